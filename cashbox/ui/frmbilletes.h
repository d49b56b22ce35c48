#pragma once
// The cash count form ("Apertura de Caja"; "Conteo de Billetes" when the
// route opens it): notes and coins counted per cash account for the cash
// box in gCaja and the operative date FechaOperativa. Loading finds or
// creates the closing header; Accept saves the selected account's count.
// The rules live in caja::ConteoBilletes; this form shows and forwards.
//
// Each opening works on a fresh form: set FechaOperativa and NroGuia, call
// Cargar(), show it modally, drop it. When the boxes of the selected account
// could not be loaded, the form says so and offers no save.

#include "conteo_billetes.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;

class FrmBilletes : public QDialog {
    Q_OBJECT
public:
    explicit FrmBilletes(QWidget* padre = nullptr);

    QString FechaOperativa;
    QString NroGuia;

    // The load (explicit: the opener sets the members first). False when the
    // closing's header could not be opened (a wait for another station
    // stopped by Cancel or the bound, a lost link, a refusal): already told,
    // nothing after it was done, and the count is not to be shown.
    bool Cargar();
    bool Cargado() const { return cargado_; }

    // Operations of the form.
    void CargarArqueo();
    void CargaBillCuenta(QString& cuenta);
    void Totaliza();
    bool GrabaBilletes(const QString& cuenta);
    void CampoValida(QWidget* control);
    QDate UltimaFecha();
    void Inicializa();
    // Closing and change fund.
    void ValidaFhOperativa();
    QDate UltimaFechaConMov();
    void CargarCierreCaja();
    QString ObtieneCambio(const Moneda& denominacion, const QString& cuenta);
    void GrabaCambio();
    bool DatosObligatorios();

    // Buttons.
    void CmdSiguiente_Click();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void Command1_Click();

    caja::ConteoBilletes& Conteo() { return conteo_; }
    caja::Casillas LeerCasillas() const;
    void MostrarCasillas(const caja::Casillas& c);
    QString CuentaElegida() const;

    // Controls.
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QLineEdit* txtFields0 = nullptr;   // hidden operative date, DataField FHOPERATIVA
    QLabel* Label2 = nullptr;
    QPushButton* CmdSearch = nullptr;
    QStatusBar* sbStatusBar = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* CmdSiguiente = nullptr;
    QGroupBox* FrmBillete = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CmdAnterior = nullptr;
    QLabel* LblEfectivo = nullptr;
    std::array<QLineEdit*, caja::kCasillas> TxtBilletes{};
    std::array<QLineEdit*, caja::kCasillas> TxtCantidad{};
    QLineEdit* TxtTotal = nullptr;
    QLineEdit* TxtTotalCambio = nullptr; // Frame1's total box, disabled
    QLabel* LblUsuario = nullptr;
    QLabel* LblFechaHora = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void Cerrar(int resultado);
    // The count in box i, checked as it is left: false, the operator told
    // once, when it is refused.
    bool CantidadTecleadaValida(int i);
    caja::ConteoBilletes conteo_;
    bool cargado_ = false;
    bool llenando_ = false;
    // The selected account's boxes were read: without them a save would
    // write nothing, so none is offered.
    bool casillasCargadas_ = false;
};
