#pragma once
// Credit-card data of a card payment: card (member) number, coupon,
// instalments, authorization and notes, typed or read from the card's first
// stripe track by a reader that types like a keyboard.

#include <QDialog>
#include <QList>

class QLabel;
class QFrame;
class QPushButton;

class FrmDatosTarjeta : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatosTarjeta(QWidget* parent = nullptr);

    // Set by the opener before showing, read after it closes.
    QString pCodigoCta, pDescripcionCta;
    QString SocioNro, CuponNro, Cuotas, Autorizacion, Observaciones;

    QLabel* lblTarjeta;
    QFrame* Frame1;
    QList<QWidget*> txtfields; // by DataField: CUPONNRO 0, SOCIO 1, AUTORIZACION 2, OBSERVACIONES 3, CUOTAS 4
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    void AsignarDatos();
    void TomarDatos();
    void InicializaDatos();
    // Validation of one field: every field is accepted.
    bool CampoValida(QWidget* campo);
    // Runs the set-up the dialog does when it is shown (heading, fields).
    void Cargar();

    QWidget* Campo(const QString& dataField) const;
    QString TextoCampo(const QString& dataField) const;
    void AsignarCampo(const QString& dataField, const QString& texto);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* e) override;

private:
    void Aceptar();
    void AvanceEnSocio(int tecla);
    bool cargado_ = false;
};

namespace ModMediosDePago {
// Opens the card dialog preset with the account and the card values and
// gives back what the operator left (Cancel empties the five card values).
// Returns True when the operator accepted.
bool PideDatosTarjetaCredito(QString& codigoCta, QString& descripcionCta, QString& socioNro, QString& cuponNro,
                             QString& cuotas, QString& autorizacion, QString& observaciones);
}
