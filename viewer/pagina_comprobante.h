#pragma once
// The detail page of one sales or purchase voucher: head, company line,
// title, header block, line sections, totals footer, related documents with
// their links, action history, order preparation and the entry link.
// Every value is escaped; every query binds its values.

#include <QDate>
#include <QString>

class ConexionDatos;

namespace visor {

struct ParametrosPagina {
    QString tc, sucursal, numero, letra;   // as the opener gave them
    bool esVenta = true;
    QDate hoy = QDate::currentDate();      // the date the page prints as today
};

// Writes the page into `ruta`. False when the file could not be opened (the
// operator was told); a failure further on leaves the page as far as it was
// written, after the operator's answer.
bool GenerarHTMLComprobante(ConexionDatos& c, const QString& ruta, const ParametrosPagina& p);

// The account (customer or supplier) of the voucher's header row, "" when
// there is none.
QString CuentaComprobante(ConexionDatos& c, const ParametrosPagina& p);

// The header of a sales voucher with its customer's contact and business
// unit, bound by type and id (TC, IDCOMPROBANTE), its rows in stored order.
const QString& SqlCabeceraVenta();

} // namespace visor
