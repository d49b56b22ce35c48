#pragma once
// "Medios de Pago disponibles": picks a payment-mean account and hands back
// its optional code in capitals (pValorRetorno; empty when nothing chosen).

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QTreeWidget;

namespace mediospago {
struct Fila {
    QString opcional;      // as stored
    QString descripcion;   // in capitals
    QString cuenta;
};
// Accounts with a payment mean and an optional code, by optional code.
QList<Fila> Leer();
// Whether the account of that optional code is of the class the look-up
// asks for: 1 cash, 2 cheque, 3 card.
bool EsDeClase(int clase, const QString& opcional);
}

class FrmDispMediosDePago : public QDialog {
public:
    explicit FrmDispMediosDePago(QWidget* padre = nullptr);

    QString pValorRetorno;
    QTreeWidget* ListView1;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    void CargarMPS();
    void Aceptar();
    void Cancelar();
};
