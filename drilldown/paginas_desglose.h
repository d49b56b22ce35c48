#pragma once
// The four drill-down page builders. Each writes its page into `ruta`
// (replacing it) and returns false only when the file could not be opened
// (the operator was told); a failure further on leaves the page as far as
// it was written, after the operator's answer. Every value is escaped,
// every query binds its values.

#include <QDate>
#include <QString>

class ConexionDatos;

namespace desglose {

struct ArgsPagina {
    QString tc, sucursal, numero, letra;   // as the link gave them
    bool esVenta = true;                   // sales tables (true) or purchase tables
    QString cuenta;                        // an account; empty: no account condition
    QDate hoy = QDate::currentDate();      // the date the page prints as today
};

// An accounting entry (with an account: the entry that holds its first line).
bool GenerarHTMLAsiento(ConexionDatos& c, const QString& ruta, const ArgsPagina& a);
// A stock voucher of V_MV_STOCK.
bool GenerarHTMLStock(ConexionDatos& c, const QString& ruta, const ArgsPagina& a);
// A sales or purchase voucher, optionally of one account.
bool GenerarHTMLComprobante(ConexionDatos& c, const QString& ruta, const ArgsPagina& a);
// A receipt or payment order.
bool GenerarHTMLRecibo(ConexionDatos& c, const QString& ruta, const ArgsPagina& a);

} // namespace desglose
