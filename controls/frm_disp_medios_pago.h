#pragma once
// "Medios de Pago disponibles": picks a payment-mean account and hands back
// its optional code in capitals (pValorRetorno; empty when nothing chosen).

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QTreeWidget;

namespace mediospago {
// Class of a payment mean as the three account look-ups tell it:
// 1 cash (EF, RI, RG, RB, RO), 2 cheque (CH), 3 card (TJ), 4 other.
int ClaseMedioPago(const QString& medioDePago);

struct Fila {
    QString opcional;      // in capitals, as stored otherwise
    QString descripcion;   // in capitals
    QString cuenta;
    int clase = 4;
};
// Accounts with a payment mean and an optional code, by optional code. Of
// two optional codes equal in capitals only the first is listed.
QList<Fila> Leer();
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
