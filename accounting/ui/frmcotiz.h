#pragma once
// Currency dialog of a foreign-currency payment: currency, exchange rate,
// quantity of that currency and the local amount (quantity x rate).
// The opener presets the boxes, shows it modally and reads them back.

#include "moneda.h"

#include <QDate>
#include <QDialog>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;
class QFrame;
class QLabel;
class TecladoNumerico;

class FrmCotiz : public QDialog {
    Q_OBJECT
public:
    explicit FrmCotiz(QWidget* parent = nullptr);

    QComboBox* CmbMoneda;
    QLineEdit* TxtCotiz;
    QLineEdit* TxtCantidad;
    QLineEdit* txtImporte;
    QPushButton* CmdOK;
    QPushButton* CmdCancelar;
    TecladoNumerico* Numvex1;
    QFrame* Frame1;
    QLabel* Label1[4];

    ::Moneda Cotizacion;  // the accepted rate, set on OK
    QString Moneda;       // the chosen currency's position (list index + 1), set on OK
    bool Cancelar = false;
    QDate FechaAsiento;   // set by the opener; the rate box already holds that date's rate
    QVariant ID;

    void CargarMonedas();
    void CargarCotizacionMoneda(int& indice);
    void ObtieneTxtImporte();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Aceptar();
    // The quantity at the rate as the amount box shows it; false (the box
    // emptied) when it lies beyond the money range.
    bool ImporteALaVista();
    void EscribirDesdeTeclado(const QString& texto);
    // Why the quantity or rate box's text is refused (read by the one reader
    // of typed amounts); empty when it is taken.
    QString MotivoCaja(const QLineEdit* caja) const;
    QString fueraDeRangoAvisado_; // the quantity and rate last told to lie out of range
    int mCampoTeclado = 0; // 1 rate, 2 quantity, 3 amount
};
