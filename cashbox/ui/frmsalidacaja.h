#pragma once
// "Movimientos de Caja": the data-entry form of a cash movement (a route
// expense or any other cash in or out) with its two-line entry.
//
// One instance per session (Predeterminada()). Setting its public members
// does not load it; the first access to a field loads it (Inicializa and the
// rest of the load run then, seeing TC_DEFAULT and CUENTA_DEFAULT); Descargar
// saves the layout and lets the next access load it afresh. The instance's
// own members outlive a closing: a number still to be announced waits for
// the next save that succeeds.
//
// Fields: the control array txtfields, found by DataField, at fixed indexes
// 0 TC, 1 SUCURSAL, 2 NUMERO, 3 LETRA, 4 CuentaContra, 5 Fecha, 6 Importe,
// 7 Cuenta, 8 Observaciones. Keys: F2 save, F5 look-up, Esc leave.

#include "movimiento_caja.h"

#include <QDialog>
#include <QList>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class TecladoNumerico;

class FrmSalidaCaja : public QDialog {
    Q_OBJECT
public:
    static FrmSalidaCaja& Predeterminada();
    explicit FrmSalidaCaja(QWidget* padre = nullptr);
    ~FrmSalidaCaja() override;

    // Public members (the form's parameters).
    QString TC_DEFAULT;
    QString CUENTA_DEFAULT;
    QString IdVendedor;
    QString Importe;     // the form does not read it
    QString Recepcion;
    bool aceptar = false;

    // Field access by index or DataField; the first access loads the form.
    QWidget* txtfields(int indice);
    QWidget* Campo(const QString& dataField);
    QString TextoCampo(const QString& dataField);
    void FijarTexto(QWidget* campo, const QString& texto);
    static QString Texto(const QWidget* campo);
    bool Cargado() const { return cargado_; }
    // The unload: saves the layout; members stay.
    void Descargar();

    void Inicializa();
    void CampoValida(QWidget* Texto);
    void EjecutarAccion(const QString& accion);
    // "Datos Comprobante".
    void DatosComprobante();

    // Controls.
    QGroupBox* Frame3 = nullptr;
    QComboBox* CmbTipo = nullptr;
    QComboBox* cboUNegocio = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Optdonde[2] = {};
    QCheckBox* ChkImprimir = nullptr;
    QCheckBox* ChkImprimirComandera = nullptr;
    QCheckBox* ChkImprimirFiscal = nullptr;
    QPushButton* CmdComprobantes = nullptr;
    QPushButton* CmdConsultarDatos = nullptr;
    QPushButton* cmdGuardar = nullptr;
    QPushButton* cmdSalir = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel* LblMensaje = nullptr;
    QLabel* lblTC = nullptr;
    QLabel* lblcuenta = nullptr;
    QLabel* lblCuentaContra = nullptr;
    QWidget* Codrix1 = nullptr;
    TecladoNumerico* Numvex1 = nullptr;

    // State the save reports through (read by tests and the opener).
    bool HayError = false;
    bool NumeracionDuplicada = false;
    QString NumeroAsignado;
    int Grabados = 0;    // movements saved since the instance was created
    QWidget* CampoActual = nullptr;
    int IndiceActual = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void reject() override;

private:
    void Construir();
    void Cargar();
    bool DatosValidos();
    void AsignarNumero();
    void CargarUnidadesNegocio(const QString& unidad);
    void ConsultarCampo();
    void ActualizarDatos();
    void SimularEnter(QWidget* campo);
    bool TeclaCampo(QWidget* campo, QKeyEvent* e);
    // F2 save, F5 look-up, Esc leave; true when the key was the form's.
    bool TeclaFormulario(int tecla);
    void Reiniciar();
    void Colorear(QWidget* campo, const QColor& fondo);
    caja::MovimientoCaja Movimiento() const;

    QList<QWidget*> campos_;
    QLineEdit* linea(int i) const;
    bool cargado_ = false;
    bool construido_ = false;
    bool ValidandoTodo = false;
    bool numeroEditable_ = false;
    bool eligiendoUnidad_ = false;
    std::optional<caja::DatosLibroIva> libroIvaPendiente_;
};
