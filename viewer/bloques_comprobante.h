#pragma once
// The parts of a voucher page that the detail viewer and the drill-down's
// voucher page write alike: the header queries, the header block, the
// salesman line and the totals band. Every value is escaped; the band's
// taxes count the voucher's perceptions, so net, discounts, VAT, taxes and
// perceptions add up to its total on both pages.

#include <QString>
#include <QStringList>

class ConexionDatos;
class Recordset;

namespace visor {

// The key as the opener gave it (written escaped on the page).
struct ClaveTexto {
    QString tc, sucursal, numero, letra;
};

// The header of a purchase voucher with its supplier's contact and business
// unit, bound by type and id (TC, IDCOMPROBANTE) and then by the values of
// `filtro` (" AND h.CUENTA = ?"), its rows ordered by `orden`.
QString SqlCabeceraCompra(const QString& filtro = QString(), const QString& orden = "h.ID");

// The header block from the header row: name, account and key; complement
// (sales); (detail page) the annulled mark; address, town, postcode and date;
// comments and (detail page) remarks; contact, telephone and (sales) start;
// (sales) the service row. The drill-down voucher page passes false.
QStringList LineasCabecera(const Recordset& h, const ClaveTexto& k, bool esVenta, bool paginaDetalle = true);
// The salesman and sale condition of a sales voucher, their names looked up.
QString LineaVendedor(ConexionDatos& c, const Recordset& h);
// The totals band: captions, the net, discounts, taxes (internal taxes and,
// for sales, the perceptions; a null one counts 0), VAT rates and total;
// amounts as stored (no grouping, no fixed decimals); every discount row,
// VAT rate and the surcharge written, a null leaving its place empty.
QStringList LineasPie(ConexionDatos& c, const Recordset& h, bool esVenta);

} // namespace visor
