#pragma once
// Order tickets on the serial ticket printer (ESC/POS): a plain ticket with
// prices and total, a kitchen ticket (what is still to be prepared, marked
// "** COCINA **") or a bar ticket ("** BARRA **"), for the workstation's
// record of "Comanderas.cfg". The whole ticket is built first, then written,
// waited for until it has left the port, and the port closed; the caller
// learns whether it printed. Texts from the database lose their control
// bytes. A weighed article prints the quantity computed for its line.

#include "moneda.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class ConexionDatos;

namespace recibos {

struct PedidoComandera {
    QString tc;                 // as stored in the voucher tables ("PE" for every order)
    QString idComprobante;
    QString destino;            // "Comandera :" and the printer's name
    bool esCocina = false;
    bool esBarra = false;
    QDateTime momento = QDateTime::currentDateTime();
};

// The voucher printer's call for a type: PECO the kitchen, PEBA and PEBR the
// bar, any other PE* a plain order ticket of type "PE"; other types unchanged.
PedidoComandera PedidoDeTipo(const QString& tc, const QString& idComprobante, const QString& destino);

struct ResultadoComandera {
    bool impreso = false;
    QString motivo;
    QByteArray bytes;           // what went to the port
};

ResultadoComandera ImprimeEnComandera(ConexionDatos& c, const PedidoComandera& pedido);

// Makes the voucher printer send the types whose default destination names
// a "Comandera" to ImprimeEnComandera, on the session's connection.
void InstalarImpresoraComandas();

// The amount line of an item: the description cut or filled to ancho - 9,
// "$ " and the amount as "###0.00" right-aligned in 7.
QString ArmaLineaImporte(const QString& descripcion, const Moneda& importe, int ancho = 33);
// The description block of kitchen and bar tickets: pieces of 27 characters,
// at most three; the first after the quantity, the others after six blanks.
QStringList PiezasDescripcion(const Moneda& cantidad, const QString& descripcion);

} // namespace recibos
