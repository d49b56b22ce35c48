/*
 * Builds the drill-down page of a receipt or payment order: header, means of payment, vouchers it
 * was applied to, total in words, withholdings, history and a link to its accounting entry. One
 * header query feeds nearly all of it, and the sections are skipped when it finds no row. The
 * title's table is left open so that the header rows can go into it, which means that either path,
 * with or without a header, has to close it. The currency of the header decides whether amounts
 * name their currency, in the payment lines as well as in the applied vouchers and the total.
 */
#include "enlaces_desglose.h"
#include "formatos.h"
#include "importe_letras.h"
#include "marco_desglose.h"
#include "moneda.h"
#include "paginas_desglose.h"
#include "utilidades.h"
#include "valor_guardado.h"

namespace desglose {

using visor::EscaparHtml;
using visor::Fec;
using visor::Num;
using visor::Txt;

namespace {
// Asks whether the column exists before reading it: the purchase query does not select the
// withholdings, and this leaves their cells empty where a sale without any shows a zero.
QString Retencion(const Recordset& h, const char* campo) { return h.TieneCampo(campo) ? Num(h, campo) : QString(); }
} // namespace

// Returns false when the page cannot be opened or cannot be put on disk; a receipt without a
// header row still gets a page with title, entry link and closing tags.
bool GenerarHTMLRecibo(ConexionDatos& c, const QString& ruta, const ArgsPagina& a) {
    MarcoPagina m(c, a.hoy);
    if (!m.Abrir(ruta, "BSC001RECIBOdetalle")) return false;
    // The last argument keeps the title's table open: the header step adds its rows to it and
    // closes it, and the branch for a missing header closes it instead.
    m.Titulo("TA_COMPROBANTES", a.tc, a.sucursal, a.numero, a.letra, true);
    const Clave k = ClaveDesglose(a.tc, a.sucursal, a.numero, a.letra);
    const bool venta = a.esVenta;
    // A null discount or withholding counts as 0, each discount too; the
    // total is read as stored. Purchase headers carry no withholdings: they
    // show empty there.
    const QString descuentos = "(COALESCE(h.IMPDESCUENTO1, 0) + COALESCE(h.IMPDESCUENTO2, 0) + "
                               "COALESCE(h.IMPDESCUENTO3, 0) + COALESCE(h.IMPDESCUENTO4, 0)) AS DESCUENTOS, "
                               "h.IMPORTE" +
                               QString(venta ? ", COALESCE(h.RETGAN_IMPORTE, 0) AS RETGAN_IMPORTE, "
                                               "COALESCE(h.RETIBR_IMPORTE, 0) AS RETIBR_IMPORTE, "
                                               "COALESCE(h.RETIVA_IMPORTE, 0) AS RETIVA_IMPORTE "
                                             : " ");
    // Filled inside the step and read by everything after it; null when that step ended before the
    // assignment.
    Rs cab;
    m.Paso([&] {
        const QString tabla = venta ? "V_MV_CPTE" : "C_MV_CPTE";
        // The complement is selected for sales alone, and the header row below reads it under the
        // same condition. The text ends in a comma because it sits in the middle of the column
        // list.
        const QString propias = venta ? "h.IDCOMPLEMENTO, " : "";
        // The outer joins keep a header whose account has no additional data or whose unit is
        // unknown. The currency name comes from a subquery with MAX, so a code entered twice
        // cannot double the receipt, and TRIM on both sides matches codes padded differently. In
        // both variants descuentos ends in a blank, since FROM follows it directly. Discounts of
        // 10, null, 5 and null give 15.
        cab = m.Consulta("SELECT h.NOMBRE, h.COMENTARIOS, h.DOMICILIO, h.LOCALIDAD, h.CUENTA, " + propias +
                             "h.CODIGOPOSTAL, h.FECHA, h.TELEFONO, a.CONTACTO, h.UNEGOCIO, "
                             "u.DESCRIPCION AS UNEGOCIODESCRIPCION, h.MONEDA, (SELECT MAX(mo.DESCRIPCION) FROM "
                             "TA_MONEDAS mo WHERE TRIM(mo.CODIGO) = TRIM(h.MONEDA)) AS MONEDA_DESCRIPCION, " +
                             descuentos + "FROM " + tabla +
                             " h LEFT OUTER JOIN MA_CUENTASADIC a ON h.CUENTA = a.CODIGO "
                             "LEFT OUTER JOIN V_TA_UNIDADNEGOCIO u ON h.UNEGOCIO = u.CODIGO "
                             "WHERE h.TC = ? AND h.IDCOMPROBANTE = ? ORDER BY h.ID",
                         {k.tc, k.Id()});
    });
    // The pointer is tested first, then the row; with several rows the first by ID is the one
    // shown, as nothing below moves cab.
    if (cab && !cab->Fin()) {
        const Recordset& h = *cab;
        // A receipt in another currency totals in it; its valuables and
        // applications are in pesos: where the two meet each names its own.
        const bool reciboEnPesos = visor::EnPesos(h.Valor("MONEDA"));
        // Empty for a receipt in pesos, whose amounts need no mark; for any other currency it
        // marks the peso amounts of the sections below.
        const QString pesosDelRecibo = reciboEnPesos ? QString() : QString("$ ");
        auto nombreMoneda = [](const Recordset& r) {
            // Without a description the code stands in: code 2 gives "Moneda 2". The result is
            // already escaped and ends in a blank, so an amount can follow it directly, and it
            // must not be escaped again.
            const QString nombre = r.Texto("MONEDA_DESCRIPCION").trimmed();
            return EscaparHtml(nombre.isEmpty() ? "Moneda " + r.Texto("MONEDA").trimmed() : nombre) + " ";
        };
        m.Paso([&] {
            // This piece leaves its table row open; the next one adds the complement cell and
            // closes it, so the two belong together and in this order.
            m.Linea("<TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Sr/s.:</B></TD>"
                    "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>" + Txt(h, "NOMBRE") +
                    "</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>" + Txt(h, "CUENTA") +
                    "</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>" + EscaparHtml(a.tc) + " " +
                    EscaparHtml(a.sucursal) + EscaparHtml(a.numero) + EscaparHtml(a.letra) + "</B></TD>");
            // The cell is written for purchases too, only empty, which keeps the columns of the
            // row in place.
            m.Linea("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>" +
                    (venta ? Txt(h, "IDCOMPLEMENTO") : QString()) + "</TD></TR>");
            m.Linea("<TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption COLSPAN=8><B>Domicilio:</B></TD>"
                    "<TD class=TableCabeceravalor COLSPAN=15 NOWRAP>" + Txt(h, "DOMICILIO") +
                    "</TD></TR><TR VALIGN=TOP><TD> </TD><TD class=TableCabeceraCaption COLSPAN=8><B>Localidad:</B></TD>"
                    "<TD class=TableCabeceravalor COLSPAN=27 NOWRAP>" + Txt(h, "LOCALIDAD") +
                    "</TD><TD cOLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Cp.</B></TD>"
                    "<TD class=TableCabeceraValor COLSPAN=4 NOWRAP>" + Txt(h, "CODIGOPOSTAL") +
                    "</TD><TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11><B>Fecha:</B></TD>"
                    "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>" + Fec(h, "FECHA") + "</TD></TR>");
            m.Linea("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD>"
                    "<TD class=TableCabeceraValor COLSPAN=1><B>" + Txt(h, "COMENTARIOS") +
                    "</B></TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=4><B>Contacto:</B></TD>"
                    "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=19>" + Txt(h, "CONTACTO") +
                    "</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD>"
                    "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>" + Txt(h, "TELEFONO") +
                    "</TD><TD COLSPAN=3> </TD></TR>");
            // Closes the table that Titulo left open; the sections below open tables of their own.
            m.Linea("</TABLE>");
        });

        // Payment details: the entry's lines other than the customer's; the
        // side as stored, the size from ABS(IMPORTE).
        m.Seccion(
            [&] {
                // COALESCE matters for lines without an account: null <> ? is not true in SQL, and
                // such a line would vanish from a receipt that has one. Sorting by SECUENCIA and
                // then by ID gives lines of equal sequence a fixed order.
                return m.Consulta("SELECT m.CUENTA, c.DESCRIPCION, m.NROCOMPROBANTEBANCARIO, b.IDBANCO, m.TJ_CUOTAS, "
                                  "b.DESCRIPCION AS DESCRIPCIONBANCO, m.VENCIMIENTO, m.\"DEBE-HABER\" AS DH, "
                                  "ABS(m.IMPORTE) AS IMPORTE FROM MV_ASIENTOS m "
                                  "LEFT JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA "
                                  "LEFT JOIN V_TA_BANCOS b ON b.IDBANCO = m.IDBANCO "
                                  "WHERE m.TC = ? AND m.SUCURSAL = ? AND m.NUMERO = ? AND m.LETRA = ? "
                                  "AND COALESCE(m.CUENTA, '') <> ? ORDER BY m.SECUENCIA, m.ID",
                                  {k.tc, k.sucursal, k.numero, k.letra, h.Texto("CUENTA").trimmed()});
            },
            kAperturaSeccion + Leyenda("DETALLES DEL PAGO ") + kTablaSeccion +
                "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>MEDIO DE PAGO</TD>"
                "<TD CLASS=TableCABDetalle>NUMERO</TD><TD CLASS=TableCABDetalle >BANCO</TD>"
                "<TD CLASS=TableCABDetalle >VENCIMIENTO</TD><TD CLASS=TableCABDetalle >CUOTAS</TD>"
                "<TD CLASS=TableCABDetalle ALIGN=RIGHT ></TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>",
            [&](const Recordset& r) {
                const QString d = "<TD CLASS=TableRowdETALLE>";
                // As ABS drops the sign, the DH cell is what tells a debit from a credit here: a
                // stored -500 on side H reads H and 500. The amount gets "$ " in front when the
                // receipt is in another currency.
                return "<TR VALIGN=TOP>" + d + Txt(r, "CUENTA") + " - " + Txt(r, "DESCRIPCION") + "</TD>" + d +
                       Txt(r, "NROCOMPROBANTEBANCARIO") + "</TD>" + d + Txt(r, "IDBANCO") + " " +
                       Txt(r, "DESCRIPCIONBANCO") + "</TD>" + d + Fec(r, "VENCIMIENTO") + "</TD>" + d +
                       EscaparHtml(Utilidades::ValorNoNulo(r.Valor("TJ_CUOTAS"))) + "</TD>" + d + Txt(r, "DH") +
                       "</TD>" + kCeldaDerecha + pesosDelRecibo + Num(r, "IMPORTE") + "</TD></TR>";
            });

        // Applied vouchers: a payment order applies purchase vouchers; the
        // application's account picks the voucher when suppliers share one.
        const QString tcRecibido = a.tc.trimmed().toUpper();
        // The type can overrule the flag: " opg " becomes "OPG" and is looked up among purchase
        // vouchers even when the page was asked for as a sale. Table and link target below both
        // follow this value.
        const bool compras = !venta || tcRecibido == "PG" || tcRecibido == "OPG" || tcRecibido == "PGFP";
        m.Seccion(
            [&] {
                const QString t = compras ? "C_MV_CPTE" : "V_MV_CPTE";
                // The three stored parts are joined to match IDCOMPROBANTE, for example 0001,
                // 00000012 and A into 000100000012A. The inner join leaves out an application
                // whose voucher is not in the chosen table. One without an account matches every
                // voucher of that type and id, so it can give several rows, which ORDER BY keeps
                // together. APLICADO needs its alias because both tables have an IMPORTE.
                return m.Consulta("SELECT h.FECHA, h.IMPORTE, h.CUENTA, h.MONEDA, (SELECT MAX(mo.DESCRIPCION) FROM "
                                  "TA_MONEDAS mo WHERE TRIM(mo.CODIGO) = TRIM(h.MONEDA)) AS MONEDA_DESCRIPCION, "
                                  "a.TCO_ORIGEN, a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, "
                                  "a.LETRA_ORIGEN, a.SUCURSAL_ORIGEN || a.NUMERO_ORIGEN || a.LETRA_ORIGEN AS "
                                  "IDCOMPROBANTE_ORIGEN, a.IMPORTE AS APLICADO FROM MV_APLICACION a INNER JOIN " + t +
                                      " h ON h.TC = a.TCO_ORIGEN AND h.IDCOMPROBANTE = a.SUCURSAL_ORIGEN || "
                                      "a.NUMERO_ORIGEN || a.LETRA_ORIGEN AND (a.CUENTA IS NULL OR h.CUENTA = a.CUENTA) "
                                      "WHERE a.TC = ? AND a.SUCURSAL = ? AND a.NUMERO = ? AND a.LETRA = ? ORDER BY a.ID, h.ID",
                                  {k.tc, k.sucursal, k.numero, k.letra});
            },
            kAperturaSeccion + Leyenda("COMPROBANTES AFECTADOS") + kTablaSeccion +
                "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>FECHA</TD>"
                "<TD CLASS=TableCABDetalle>COMPROBANTE</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT>IMPORTE ORIGINAL</TD>"
                "<TD CLASS=TableCABDetalle ALIGN =RIGHT >APLICADO</TD></TR>",
            [&](const Recordset& r) {
                // A purchase voucher is its account's: the link names the
                // one listed, not any supplier's of that type and number.
                const QString destino =
                    compras ? DestinoComprobanteCuenta(r.Texto("TCO_ORIGEN"), r.Texto("SUCURSAL_ORIGEN"),
                                                       r.Texto("NUMERO_ORIGEN"), r.Texto("LETRA_ORIGEN"),
                                                       r.Texto("CUENTA").trimmed())
                            : DestinoComprobante(r.Texto("TCO_ORIGEN"), r.Texto("SUCURSAL_ORIGEN"),
                                                 r.Texto("NUMERO_ORIGEN"), r.Texto("LETRA_ORIGEN"));
                // A document in another currency totals in it, its application
                // in pesos: where the two meet each amount names its own.
                QString original = pesosDelRecibo, aplicado = pesosDelRecibo;
                // Receipt and voucher both in pesos: neither amount is marked. Receipt in another
                // currency, voucher in pesos: both carry "$ ". Voucher in another currency: the
                // original amount carries that currency's name and the applied one "$ ", whatever
                // the receipt is in.
                if (!visor::EnPesos(r.Valor("MONEDA"))) {
                    original = nombreMoneda(r);
                    aplicado = "$ ";
                }
                // The first amount is the voucher's own total and the second the part this receipt
                // applied to it, so they differ when it was paid in parts.
                return "<TR VALIGN=TOP><TD CLASS=TableRowdETALLE>" + Fec(r, "FECHA") + "</TD><TD CLASS=TableRowdETALLE>" +
                       Ancla(destino) + Txt(r, "TCO_ORIGEN") + " " + Txt(r, "IDCOMPROBANTE_ORIGEN") + "</TD>" +
                       kCeldaDerecha + original + Num(r, "IMPORTE") + "</TD>" + kCeldaDerecha + aplicado +
                       Num(r, "APLICADO") + "</TD></TR>";
            });

        // The total is worked out before anything is written, so an unreadable one costs its own
        // text and not the rest of the band.
        m.Paso([&] {
            // The figure beside the words is the amount they say: to the cent.
            // A total that cannot be read (null, no number) is not a receipt
            // of zero: its place stays empty, as every page leaves a null.
            QString enTotal;
            const QVariant importe = h.Valor("IMPORTE");
            // A blank text is treated like null: enTotal stays empty, and the TOTAL caption is
            // written with nothing beside it.
            if (!importe.isNull() && !importe.toString().trimmed().isEmpty()) {
                try {
                    // Rounded half to even: 10.125 becomes 10.12 and 10.135 becomes 10.14. Words
                    // and figure are both made from this one text, so they cannot disagree by a
                    // cent.
                    const QString total = visor::TextoNumero(
                        ImporteGuardado(importe, "IMPORTE").Redondear(2, Redondeo::MitadPar).TextoSql());
                    // Assigned last within the try, so a ValorIlegible thrown earlier leaves the
                    // text empty and never half built. The currency name goes in front for a
                    // receipt that is not in pesos.
                    enTotal = (reciboEnPesos ? QString() : nombreMoneda(h)) +
                              EscaparHtml(Utilidades::ImporteEnLetras(total)) + " (" + EscaparHtml(total) + ")";
                } catch (const ValorIlegible&) {
                }
            }
            m.Linea("<br><hr HEIGHT=3 NOSHADE><table  NOSHADE BORDER=0  CELLSPACING=0 CELLPADDING=0>"
                    "<tr BGCOLOR=#FFFFFF><td class=TableCABpIE ><B> TOTAL:   </B></td><td class=TableCABpIE>&nbsp;&nbsp;" +
                    enTotal + "</td> </TR></TABLE>");
            // The same COMENTARIOS already shown under Observaciones in the header, here as the
            // concept of the payment.
            m.Linea("<table NOSHADE BORDER=0  CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=#FFFFFF>"
                    "<td class=TableCABpIE ><B> EN CONCEPTO DE:   </B></td><td class=TableCABpIE>&nbsp;&nbsp;" +
                    Txt(h, "COMENTARIOS") + "</td> </TR></TABLE>");
            // DESCUENTOS is the sum of the four header discounts worked out by the query. For a
            // sale a withholding that is null arrives as 0 and is shown as such; for a purchase
            // the three cells stay empty.
            m.Linea("<BR><table  NOSHADE BORDER=1 CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=#FFFFFF>"
                    "<td class=TableCABpIE > <B> DESCUENTOS OTORGADOS &nbsp;</B></td><td class=TableCABpIE>&nbsp;" +
                    Num(h, "DESCUENTOS") + "</td></TR><TR>"
                    "<td class=TableCABpIE> <B> RETENCION GANACIAS   </B></td><td class=TableCABpIE>&nbsp;" +
                    Retencion(h, "RETGAN_IMPORTE") + "</td></TR><TR>"
                    "<td class=TableCABpIE> <B> RETENCION I. BRUTOS  </B></td><td class=TableCABpIE>&nbsp;" +
                    Retencion(h, "RETIBR_IMPORTE") + "</td></TR><TR>"
                    "<td class=TableCABpIE> <B> RETENCION IVA   </B></td><td class=TableCABpIE>&nbsp;" +
                    Retencion(h, "RETIVA_IMPORTE") + "</td></TR></table> <hr HEIGHT=3 NOSHADE>");
        });

        m.Seccion(
            [&] { return ConsultaHistorialVenta(m, k, h, venta); },
            AperturaHistorial(), [&](const Recordset& r) { return FilaHistorial(r); });
        // Uses the unit and its description that the header query brought along, so no further
        // query is needed here.
        m.Paso([&] { m.Linea(LineaUnidadNegocio(h)); });
    }
    // Without a header row the title's table is still open.
    if (!cab || cab->Fin()) m.Paso([&] { m.Linea("</TABLE>"); });
    // Written with or without a header row, after the title's table has been closed on either
    // path. The target carries no account, so the entry page is asked for the voucher as a whole.
    m.Paso([&] {
        m.Linea("<br> <HR NOSHADE> " + Ancla(DestinoAsiento(a.tc, a.sucursal, a.numero, a.letra)) +
                " [VER ASIENTO] <HR NOSHADE>");
    });
    return m.Cerrar();
}

} // namespace desglose
