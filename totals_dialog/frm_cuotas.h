#pragma once
// "Cobranzas con Tarjetas de Crédito. ": the instalments of a card payment.
// Shows the card account's tiers (instalments and surcharge percent, at most
// 24), picks the first tier at or above the typed count, computes surcharge
// and amount, takes a lower amount (with its share of the surcharge) and the card
// data. The opener sets pCuenta, pTotalTjt and pTotalPer, calls Cargar, shows
// it and reads pAceptar, pRecargoTjt and the fields.

#include "moneda.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmCuotas : public QDialog {
    Q_OBJECT
public:
    explicit FrmCuotas(QWidget* parent = nullptr);

    QString pCuenta;
    Moneda pTotalTjt, pTotalPer;
    bool pAceptar = false;
    // Percent of the chosen tier while open; the surcharge amount after Aceptar.
    Moneda pRecargoTjt;

    // By index: 0 CUOTAS, 1 IMPORTE, 2 RECARGO, 3 TOTAL, 4 SOCIO, 5 CUPONNRO,
    // 6 AUTORIZACION, 7 PERCEPCIONES.
    QList<QLineEdit*> txtfields;
    QList<QLineEdit*> TxtBilletes, TxtCantidad; // 24 tier slots
    QLabel* LBLTARJETA;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    void Cargar();
    void CargarCuotas();
    bool CuotaValida();
    void CalculaRecargo();
    // The surcharge of the whole card amount at the chosen tier, as RECARGO
    // shows it.
    Moneda RecargoDelTotal() const;
    void CampoValida(QLineEdit* Texto);
    bool ErrorValidacion() const { return error_; }

    QString Texto(const QString& dataField) const;
    void PonerTexto(const QString& dataField, const QString& texto);
    QLineEdit* Campo(const QString& dataField) const;
    void Aceptar();
    void Cancelar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool error_ = false;
    // A tier's surcharge could not be read and the operator did not go on:
    // the validation ends with no message of its own.
    bool validacionAbandonada_ = false;
    bool percepcionesExcluidas_ = false;
    bool cargado_ = false;
    QString cuotasValidadas_;
    QList<bool> pendiente_;
};
