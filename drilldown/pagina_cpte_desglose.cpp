/*
 * Builds the drill-down page of a sales or purchase voucher: header, supplies, tasks,
 * observations, totals band, applications, history and a link to its accounting entry. The path
 * first settles which voucher is meant, because a purchase link without an account may fit several
 * suppliers; when more than one fits, a notice takes the place of the body and of the entry link.
 * The header row found then steers the rest: its complement (sales) or its account (purchases)
 * filters the detail sections through one shared lambda. The flag for sales picks the tables and
 * the columns throughout, so captions, queries and row cells have to change together.
 */
#include "bloques_comprobante.h"
#include "enlaces_desglose.h"
#include "marco_desglose.h"
#include "moneda.h"
#include "pagina_comprobante.h"
#include "paginas_desglose.h"
#include "utilidades.h"

#include <QLocale>

namespace desglose {

using visor::EscaparHtml;
using visor::Fec;
using visor::Num;
using visor::Txt;

// Declared ahead because the page builder below calls it between the totals band and the history;
// proveedor is empty for a sale and the header's account for a purchase.
void SeccionesAplicacion(MarcoPagina& m, const ArgsPagina& a, const Clave& k, const QString* cuenta,
                         const QString& proveedor);

namespace {

// Minutes stored, hours shown with two decimals; read as a number, so a
// stored 90.5 is 1.51 whatever the decimal separator; no hours read 0.
QString TextoHoras(const QVariant& v) {
    // 45 minutes give 0.75, and 100 minutes give 1.666..., shown as 1.67: the quotient is rounded
    // to two decimals before it becomes text.
    const Moneda horas = Moneda::DesdeVariant(v).Dividir(Moneda::DesdeEntero(60), Redondeo::MitadArriba)
                             .Redondear(2, Redondeo::MitadArriba);
    // Texto writes a decimal point, which is swapped for the separator of the default locale, so
    // 1.67 reads 1,67 where a comma is used.
    return horas.Texto(2).replace('.', QLocale().decimalPoint());
}

// The totals band of this page: internal taxes alone under IMPUESTOS, the
// caption "TOTAL $:", and every discount row written whatever its values;
// amounts and rates as stored numbers, a null leaves its place empty.
QStringList LineasPieDesglose(const Recordset& h, bool venta) {
    // The three strings returned are pieces of one table: the first opens it and ends inside a new
    // row, the second closes that row and opens another, the third closes the last row and the
    // table. They must be written in order and none left out.
    const QString vacioIzq = "<td class=TableCABpIE ></td>";
    const QString vacioDer = "<td class=TableCABpIE></td>";
    const QString ivaVacio = "<td class=TableCABpIE ALIGN=CENTER></td>";
    // The number is both the label and the suffix of the field names: 2 reads PORCDESCUENTO2 and
    // IMPDESCUENTO2, and a rate of 10 with an amount of 50 reads like "2 (10) % 50 $".
    auto dto = [&](int n) {
        const QString i = QString::number(n);
        return "<td class=TableCABpIE >" + i + " (" + Num(h, "PORCDESCUENTO" + i) + ") % " + Num(h, "IMPDESCUENTO" + i) +
               " $</td>";
    };
    auto iva = [&](const char* alic, const char* imp) {
        return "<td class=TableCABpIE ALIGN=CENTER>" + Num(h, alic) + "% " + Num(h, imp) + "</td>";
    };
    // Six cells, one under each caption of the band: the discount falls under DESCUENTOS and the
    // tax under IVA, and the empty ones keep them there.
    auto fila = [&](int n, const QString& celdaIva) { return vacioIzq + dto(n) + vacioIzq + celdaIva + vacioDer + vacioDer; };
    // Row 1 carries the subtotal, internal taxes, surcharge and total next to the first discount
    // and rate; rows 2 to 4 carry a discount and a rate each. For a purchase the third and fourth
    // rates are not read from the header at all, and their cells stay empty.
    return {"<br><hr HEIGHT=3 NOSHADE><table WIDTH=100% NOSHADE BORDER=0  CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=#C0C0C0>"
            "<td class=TableCABpIE > <B> SUBTOTAL:   </B></td><td class=TableCABpIE> <B> DESCUENTOS:   </B></td>"
            "<td class=TableCABpIE> <B> IMPUESTOS:   </B></td><td class=TableCABpIE> <B> IVA:   </B></td>"
            "<td class=TableCABpIE> <B> IVA RECARGO:   </B></td>"
            "<td class=TableCABpIE ALIGN=right> <B> TOTAL $:   </B></td></tr><TR>"
            "<td class=TableCABpIE ALIGN=CENTER >" + Num(h, "IMPORTE_S_IVA") + "</td>" + dto(1) +
                "<td class=TableCABpIE ALIGN=CENTER >" + Num(h, "IMPORTEIMPUESTOSINTERNOS") + "</td>" +
                iva("ALICIVA", "IMPORTEIVA") + "<td class=TableCABpIE ALIGN=CENTER>(" + Num(h, "ALICIVAREC") + ") % " +
                Num(h, "IMPORTEIVAREC") + " $</td><td class=TableCABpIE ALIGN=right><B>" + Num(h, "IMPORTE") +
                "</B></td></tr><TR>" + fila(2, iva("ALICIVA2", "IMPORTEIVA2")) + "</tr><TR>",
            fila(3, venta ? iva("ALICIVA3", "IMPIVA3") : ivaVacio) + "</tr><TR>",
            fila(4, venta ? iva("ALICIVA4", "IMPIVA4") : ivaVacio) + "</tr></table> <hr HEIGHT=3 NOSHADE>"};
}

} // namespace

// Returns false when the page cannot be opened or cannot be put on disk. A voucher that is not
// found, or an ambiguous link, still gives a page and no failure.
bool GenerarHTMLComprobante(ConexionDatos& c, const QString& ruta, const ArgsPagina& a) {
    MarcoPagina m(c, a.hoy);
    if (!m.Abrir(ruta, "BSC001CBTEdetalle")) return false;
    m.Titulo("V_TA_CPTE", a.tc, a.sucursal, a.numero, a.letra);
    // Queries use this normalized key, while the title, the header and the links take the parts as
    // they came in the arguments.
    const Clave k = ClaveDesglose(a.tc, a.sucursal, a.numero, a.letra);
    // A purchase voucher is known by account, type and id together. Without
    // an account the link names every supplier's voucher of that type and
    // id: one of them is shown, several are not (the page says so).
    QString cuenta = a.cuenta.trimmed();
    const bool venta = a.esVenta;
    // Stays 0 for a sale and for a link that names its account; otherwise it ends as the number of
    // different accounts found.
    int homonimos = 0;
    if (!venta && cuenta.isEmpty())
        m.Paso([&] {
            // COALESCE merges null and empty accounts into one value, so a voucher stored without
            // an account still counts as one and is found again by the header query, which
            // compares in the same way.
            Rs cuentas = m.Consulta("SELECT DISTINCT COALESCE(CUENTA, '') AS CUENTA FROM C_MV_CPTE "
                                    "WHERE TC = ? AND IDCOMPROBANTE = ?",
                                    {k.tc, k.Id()});
            // The loop keeps the last account read, which is of use when it was the sole one. With
            // accounts 100 and 200 the count is 2 and cuenta holds 200 at the end.
            for (; cuentas && !cuentas->Fin(); cuentas->Siguiente()) {
                ++homonimos;
                cuenta = cuentas->Texto("CUENTA").trimmed();
            }
            // Dropped, so that no later step can take the last account read for the one the link
            // meant.
            if (homonimos > 1) cuenta.clear();
        });
    Rs cab;
    // In this branch no header is queried: cab stays null, and the whole body below is skipped.
    if (homonimos > 1)
        m.Paso([&] {
            // The count is filled in first; type and id then go in with a single call, which
            // replaces both marks in one pass, so a percent sign inside the type is not taken for
            // a mark.
            m.Linea("<BR><B>" +
                    EscaparHtml(QString::fromUtf8("El enlace no indica la cuenta y hay %1 comprobantes %2 %3 de "
                                                  "distintas cuentas: no se muestra ninguno.")
                                    .arg(homonimos)
                                    .arg(k.tc, k.Id())) +
                    "</B><BR>");
        });
    else
        m.Paso([&] {
            QVariantList v{k.tc, k.Id()};
            if (venta) {
                cab = m.Consulta(visor::SqlCabeceraVenta(), v);
            } else {
                // The account term is the third placeholder, so its value has to follow type and
                // id. An empty account is a valid value here and matches a header whose account is
                // null.
                v << cuenta;
                cab = m.Consulta(visor::SqlCabeceraCompra(" AND COALESCE(h.CUENTA, '') = ?", "h.ID"), v);
            }
        });
    if (cab && !cab->Fin()) {
        // h reads the current row of cab, so cab must neither move nor be released while the
        // sections below use it.
        const Recordset& h = *cab;
        // The account of the rows read below: the header's own for purchases.
        const QString cuentaCpte = h.Texto("CUENTA").trimmed();
        m.Paso([&] {
            for (const QString& l : visor::LineasCabecera(h, {a.tc, a.sucursal, a.numero, a.letra}, venta, false)) m.Linea(l);
        });
        if (venta) m.Paso([&] { m.Linea(visor::LineaVendedor(m.c(), h)); });

        // Line rows: sales by the header's complement (a null complement
        // selects the rows of a null complement), purchases by the header's
        // account.
        auto filtroLineas = [&](QVariantList& v) -> QString {
            // Returns the SQL term and appends its value to v in the same call. Callers must
            // therefore put type and id in v first, and call it in a statement of its own: inside
            // the argument list of Consulta the order against the reading of v would not be fixed.
            if (venta) {
                const QVariant comp = h.Valor("IDCOMPLEMENTO");
                // In SQL a comparison with null is never true, so "= ?" would find nothing; this
                // form has no placeholder, and no value is appended.
                if (comp.isNull()) return " AND IDCOMPLEMENTO IS NULL";
                v << comp.toString();
                return " AND IDCOMPLEMENTO = ?";
            }
            // A purchase voucher's rows are its account's, as its header.
            v << cuentaCpte;
            return " AND CUENTA = ?";
        };
        // The DTO caption is for sales. The query and the row lambda below test the same flag, and
        // if one of the three differed the cells would shift against their captions.
        const QString cabInsumos = QString("<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                                           "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD>"
                                           "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD>"
                                           "<TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD>") +
                                   (venta ? "<TD CLASS=TableCABDetalle ALIGN=RIGHT >DTO</TD>" : "") +
                                   "<TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>";
        m.Seccion(
            [&] {
                // A list of its own for each call, since filtroLineas adds to it: a query run
                // again starts with type and id alone.
                QVariantList v{k.tc, k.Id()};
                const QString f = filtroLineas(v);
                return m.Consulta(QString("SELECT IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL") +
                                      (venta ? ", IMPORTEDTO FROM V_MV_CPTEINSUMOS" : " FROM C_MV_CPTEINSUMOS") +
                                      " WHERE TC = ? AND IDCOMPROBANTE = ?" + f + " ORDER BY ID",
                                  v);
            },
            kAperturaSeccion + Leyenda("INSUMOS") + kTablaSeccion + cabInsumos,
            [&](const Recordset& r) {
                // IMPORTEDTO is read for sales alone, because the purchase query does not select
                // it.
                return "<TR VALIGN=TOP>" +
                       (venta ? "<TD CLASS=TableROWDetalle>   <font color=BLACK>" + EscaparHtml(r.Texto("IDARTICULO").trimmed()) + "</TD>"
                              : "<TD CLASS=TableROWDetalle>  <font color=BLACK>" + EscaparHtml(r.Texto("IDARTICULO").trimmed()) + " </TD>") +
                       "<TD CLASS=TableROWDetalle> <font color=BLACK>" + EscaparHtml(r.Texto("DESCRIPCION").trimmed()) +
                       " </TD><TD CLASS=TableROWDetalle>" + Txt(r, "IDUNIDAD") + "</TD>" + kCeldaDerecha +
                       Num(r, "CANTIDAD") + "</TD>" + kCeldaDerecha + Num(r, "IMPORTE") + "</TD>" +
                       (venta ? kCeldaDerecha + Num(r, "IMPORTEDTO") + "</TD>" : QString()) + kCeldaDerecha +
                       Num(r, "TOTAL") + "</TD></TR>";
            });
        m.Seccion(
            [&] {
                QVariantList v{k.tc, k.Id()};
                const QString f = filtroLineas(v);
                return m.Consulta(QString("SELECT IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL FROM ") +
                                      (venta ? "V_MV_CPTETAREAS" : "C_MV_CPTETAREAS") +
                                      " WHERE TC = ? AND IDCOMPROBANTE = ?" + f + " ORDER BY ID",
                                  v);
            },
            kAperturaSeccion + Leyenda("TAREAS") + kTablaSeccion +
                "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >HORAS</TD>"
                "<TD CLASS=TableCABDetalle ALIGN=RIGHT >VALOR</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>",
            [&](const Recordset& r) {
                // HORAS holds minutes and goes through TextoHoras, unlike the rate and the total
                // beside it, which are shown as stored numbers.
                return "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   " + EscaparHtml(r.Texto("IDTAREA").trimmed()) +
                       " </TD><TD CLASS=TableROWDetalle> " + EscaparHtml(r.Texto("DESCRIPCION").trimmed()) + " </TD>" +
                       kCeldaDerecha + EscaparHtml(TextoHoras(r.Valor("HORAS"))) + "</TD>" + kCeldaDerecha +
                       Num(r, "VALORHORA") + "</TD>" + kCeldaDerecha + Num(r, "TOTAL") + "</TD></TR>";
            });
        m.Seccion(
            [&] {
                // Same key and filter as supplies and tasks, so the three sections show rows of
                // the same voucher; ORDER BY ID keeps each in stored order.
                QVariantList v{k.tc, k.Id()};
                const QString f = filtroLineas(v);
                return m.Consulta(QString("SELECT TIPO_OBS, OBSERVACION, IMPORTE FROM ") +
                                      (venta ? "V_MV_CPTE_OBSERV" : "C_MV_CPTE_OBSERV") +
                                      " WHERE TC = ? AND IDCOMPROBANTE = ?" + f + " ORDER BY ID",
                                  v);
            },
            kAperturaSeccion + Leyenda("OBSERVACIONES") + kTablaSeccion +
                "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>TIPO</TD>"
                "<TD CLASS=TableCABDetalle>OBSERVACIONES</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>",
            [&](const Recordset& r) {
                return "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>  " + EscaparHtml(r.Texto("TIPO_OBS").trimmed()) +
                       " </TD><TD CLASS=TableROWDetalle>" + Txt(r, "OBSERVACION") + "</TD>" + kCeldaDerecha +
                       Num(r, "IMPORTE") + "</TD></TR>";
            });

        m.Paso([&] {
            // The pieces go out within one step because they form a single table.
            for (const QString& l : LineasPieDesglose(h, venta)) m.Linea(l);
        });

        // Purchases: the voucher's own account, found when the link had none.
        const QString cuentaPagina = venta ? a.cuenta : cuenta;
        // The account is passed by address, so it needs a named variable that outlives the call. A
        // sale hands over the account of the link as it came, a purchase the trimmed one settled
        // above.
        SeccionesAplicacion(m, a, k, &cuentaPagina, venta ? QString() : cuentaCpte);

        // The account goes along for purchases; for a sale it is left empty, which leaves the
        // header's complement as the filter.
        m.Seccion(
            [&] { return ConsultaHistorialVenta(m, k, h, venta, venta ? QString() : cuentaCpte); },
            AperturaHistorial(), [&](const Recordset& r) { return FilaHistorial(r); });
        m.Paso([&] { m.Linea(LineaUnidadNegocio(h)); });
    }
    // An entry link of a voucher not shown would name several entries.
    if (homonimos <= 1)
        m.Paso([&] {
            // Also written when no header was found. For a purchase whose link had no account, the
            // one found above goes into this link, so the entry page can pick that supplier's
            // entry instead of the first with the same type and number.
            m.Linea("<br> <HR NOSHADE> " +
                    Ancla(DestinoAsientoCuenta(a.tc, a.sucursal, a.numero, a.letra, venta ? a.cuenta : cuenta)) +
                    " [VER ASIENTO] <HR NOSHADE>");
        });
    return m.Cerrar();
}

} // namespace desglose
