#pragma once
// "Datos para el Libro de Iva": the purchase VAT-book data of an expense.
// The opener presets TOTAL, CuentaDesc, FechaSubDiario and LIVA_TC, adds the
// voucher types to cboTC, shows it modally and reads `aceptar`; accepted
// data leave through Datos(). The dialog writes nothing to the database.

#include "libro_iva.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

class frmDatosLIVA : public QDialog {
    Q_OBJECT
public:
    explicit frmDatosLIVA(QWidget* padre = nullptr);

    bool aceptar = false;

    QLineEdit* txtFields(int indice) const { return campos_.value(indice); }
    QLineEdit* Campo(const QString& dataField) const;
    void FijarCampo(const QString& dataField, const QString& texto);
    void AgregarTipo(const QString& tc);
    bool DatosValidos();
    caja::DatosLibroIva Datos();
    // Tool-bar commands by caption: CONSULTAR, GRABAR, CERRAR.
    void Comando(const QString& boton);
    void ConsultarCampo();

    QComboBox* cboTC = nullptr;
    QPushButton* cmdMantenimiento = nullptr;
    QLabel* lblDesc = nullptr;
    QToolBar* Pluvex1 = nullptr;
    QLineEdit* CampoActual = nullptr;
    bool ErrorCampo = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    void Leer();
    void Escribir();
    bool ValidaCampo(QLineEdit* campo);
    void AceptarDatos(bool aceptarDatos);
    void PintarTotales();
    void Enter(QLineEdit* campo);
    // F2 accept, F5 look-up, Esc close; true when the key was the form's.
    bool TeclaFormulario(int tecla);

    QList<QLineEdit*> campos_;
    QList<bool> armado_;
    bool avisando_ = false; // a refusal is on screen: the focus it takes checks nothing again
    caja::LibroIva modelo_;
};
