/*
 * Writes the HTML page of one stock voucher, plus the application sections it has in common with
 * the voucher page. GenerarHTMLStock opens the page, reads the header row, writes the item lines,
 * applications, history and business unit, and ends with a link to the accounting entry. The work
 * goes through MarcoPagina: Paso wraps a single step, while Seccion takes a query, an opening and
 * a row formatter. An account in the arguments narrows the stock queries; without one, the header
 * row's supplier account serves the history and the entry link.
 */
#include "enlaces_desglose.h"
#include "marco_desglose.h"
#include "paginas_desglose.h"

namespace desglose {

using visor::EscaparHtml;
using visor::Fec;
using visor::Num;
using visor::Txt;

namespace {

// Puts `texto` into the markup as it comes, so a raw database value must be escaped by the caller
// first.
QString CeldaEnlace(const QString& destino, const QString& texto) {
    return "<TD CLASS=TableRowdETALLE>" + Ancla(destino) + texto + "</TD>";
}

} // namespace

// Sections shared by the stock and voucher pages: applications both ways
// and the receptions of a purchase order. `cuenta` (voucher page), when not
// empty, is a condition of the applications. Every voucher link names the
// account: the page's, else the application row's own, so that a purchase
// voucher (account, type and id) is the one the row lists. `proveedor`, a
// purchase voucher's account, keeps other suppliers' receptions off.
void SeccionesAplicacion(MarcoPagina& m, const ArgsPagina& a, const Clave& k, const QString* cuenta,
                         const QString& proveedor);

void SeccionesAplicacion(MarcoPagina& m, const ArgsPagina& a, const Clave& k, const QString* cuenta,
                         const QString& proveedor) {
    const QString titulo = EscaparHtml(a.tc) + " " + EscaparHtml(a.sucursal) + EscaparHtml(a.numero) + " " +
                           EscaparHtml(a.letra);
    const QString cabeza = "<TR VALIGN=TOP BGCOLOR=#E0EFE0><TD CLASS=TableCABDetalle>TC</TD>"
                           "<TD CLASS=TableCABDetalle>COMPROBANTE</TD>"
                           "<TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>";
    // A null `cuenta` and a blank one both leave the SQL condition out, but they differ in the
    // links below.
    const bool porCuenta = cuenta && !cuenta->trimmed().isEmpty();
    // Picks the account of a link. With `cuenta` "123" every row links to 123; with null and a row
    // CUENTA of "456" the link names 456; with null and a blank row it is the plain voucher link.
    // A blank but non-null `cuenta` keeps the account form even when the row has none.
    auto destino = [&](const Recordset& r, const QString& tc, const QString& s, const QString& n, const QString& l) {
        const QString c = porCuenta ? cuenta->trimmed() : r.Texto("CUENTA").trimmed();
        if (c.isEmpty() && !cuenta) return DestinoComprobante(tc, s, n, l);
        return DestinoComprobanteCuenta(tc, s, n, l, c);
    };
    m.Seccion(
        [&] {
            // The account goes last because its placeholder follows the four of the key. Value and
            // condition hang on the same flag, so their counts agree: four without an account,
            // five with one.
            QVariantList v{k.tc, k.sucursal, k.numero, k.letra};
            if (porCuenta) v << cuenta->trimmed();
            return m.Consulta("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
                              "SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN AS IDCOMPROBANTE_ORIGEN, IMPORTE, CUENTA "
                              "FROM MV_APLICACION WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?" +
                                  QString(porCuenta ? " AND CUENTA = ?" : "") + " ORDER BY ID",
                              v);
        },
        kAperturaSeccion + Leyenda("COMPROBANTES APLICADOS POR " + titulo) +
            kTablaSeccion + cabeza,
        [&](const Recordset& r) {
            const QString d = destino(r, r.Texto("TCO_ORIGEN"), r.Texto("SUCURSAL_ORIGEN"), r.Texto("NUMERO_ORIGEN"),
                                      r.Texto("LETRA_ORIGEN"));
            return "<TR VALIGN=TOP>" + CeldaEnlace(d, Txt(r, "TCO_ORIGEN")) + CeldaEnlace(d, Txt(r, "IDCOMPROBANTE_ORIGEN")) +
                   kCeldaDerecha + Num(r, "IMPORTE") + "</TD></TR>";
        });
    m.Seccion(
        [&] {
            // Mirror of the section above: the page's voucher is now matched on the ORIGEN
            // columns, and the rows give the vouchers on the other side.
            QVariantList v{k.tc, k.sucursal, k.numero, k.letra};
            if (porCuenta) v << cuenta->trimmed();
            return m.Consulta("SELECT TC, SUCURSAL, NUMERO, LETRA, SUCURSAL || NUMERO || LETRA AS IDCOMPROBANTE, IMPORTE, CUENTA "
                              "FROM MV_APLICACION WHERE TCO_ORIGEN = ? AND SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ? "
                              "AND LETRA_ORIGEN = ?" + QString(porCuenta ? " AND CUENTA = ?" : "") + " ORDER BY ID",
                              v);
        },
        kAperturaSeccion + Leyenda("COMPROBANTES QUE APLICAN A " + titulo) +
            kTablaSeccion + cabeza,
        [&](const Recordset& r) {
            const QString d = destino(r, r.Texto("TC"), r.Texto("SUCURSAL"), r.Texto("NUMERO"), r.Texto("LETRA"));
            return "<TR VALIGN=TOP>" + CeldaEnlace(d, Txt(r, "TC")) + CeldaEnlace(d, Txt(r, "IDCOMPROBANTE")) +
                   kCeldaDerecha + Num(r, "IMPORTE") + "</TD></TR>";
        });
    // Trimmed and case-blind, so "oc " also gets the receptions; other types have no third
    // section.
    if (a.tc.trimmed().compare("OC", Qt::CaseInsensitive) == 0)
        m.Seccion(
            [&] {
                QVariantList v{k.tc, k.Id()};
                // A blank supplier means two bound values and no condition. Otherwise a third is
                // bound, and the IS NULL branch still lets in receptions with no supplier
                // recorded. SECUENCIA = 1 keeps a reception's later lines from listing it again.
                if (!proveedor.trimmed().isEmpty()) v << proveedor.trimmed();
                return m.Consulta("SELECT FECHA, TC, IDCOMPROBANTE, CUENTAPROVEEDOR FROM V_MV_STOCK WHERE TC_ORIGEN = ? AND "
                                  "IDCOMPROBANTE_ORIGEN = ? AND SECUENCIA = 1" +
                                      QString(proveedor.trimmed().isEmpty()
                                                  ? ""
                                                  : " AND (CUENTAPROVEEDOR = ? OR CUENTAPROVEEDOR IS NULL)") +
                                      " ORDER BY ID",
                                  v);
            },
            kAperturaSeccion + Leyenda("INFORMES DE RECEPCION") + kTablaSeccion +
                "<TR VALIGN=TOP BGCOLOR=#E0EFE0><TD CLASS=TableCABDetalle>FECHA</TD>"
                "<TD CLASS=TableCABDetalle>COMPROBANTE</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT>IMPORTE</TD></TR>",
            [&](const Recordset& r) {
                const QString id = r.Texto("IDCOMPROBANTE");
                // The reception is its supplier's: the link names it.
                QString cp = r.Texto("CUENTAPROVEEDOR").trimmed();
                if (cp.isEmpty()) cp = proveedor.trimmed();
                // Cuts the joined id by fixed widths of 4, 8 and 1: "000100001234A" gives "0001",
                // "00001234" and "A". On a shorter id mid returns what is there, so the letter may
                // come out empty.
                const QString tc = r.Texto("TC"), s = id.mid(0, 4), n = id.mid(4, 8), l = id.mid(12, 1);
                return "<TR VALIGN=TOP><TD CLASS=TableRowdETALLE>" + Fec(r, "FECHA") + "</TD>" +
                       CeldaEnlace(cp.isEmpty() ? DestinoComprobante(tc, s, n, l)
                                                : DestinoComprobanteCuenta(tc, s, n, l, cp),
                                   Txt(r, "TC") + " " + EscaparHtml(id)) +
                       "</TR>";
            });
}

bool GenerarHTMLStock(ConexionDatos& c, const QString& ruta, const ArgsPagina& a) {
    MarcoPagina m(c, a.hoy);
    if (!m.Abrir(ruta, "BSC001CBTEdetalle")) return false;
    m.Titulo("TA_COMPROBANTES", a.tc, a.sucursal, a.numero, a.letra);
    const Clave k = ClaveDesglose(a.tc, a.sucursal, a.numero, a.letra);
    // A stock voucher of a purchase is its supplier's: opened for an
    // account, only that supplier's lines and applications are read.
    const QString cuenta = a.cuenta.trimmed();
    const QString deCuenta = cuenta.isEmpty() ? QString() : " AND CUENTAPROVEEDOR = ?";
    // Both stock queries share these values, two without an account and three with one. Each query
    // puts the account condition last, so a new placeholder needs its value at the same position
    // in both.
    const QVariantList valores = cuenta.isEmpty() ? QVariantList{k.tc, k.Id()} : QVariantList{k.tc, k.Id(), cuenta};
    // Starts as the page's account and may be filled from the header row further down. It is
    // declared outside that block because the entry link at the end needs it even when no header
    // was found.
    QString cuentaAsiento = cuenta;
    Rs cab;
    m.Paso([&] {
        cab = m.Consulta("SELECT s.TC, s.IDCOMPROBANTE, s.FECHA, s.CUENTAPROVEEDOR, s.IDCOMPLEMENTO, s.CONTROLADOPOR, "
                         "s.UNEGOCIO, u.DESCRIPCION AS UNEGOCIODESCRIPCION, s.IDDEPOSITO, d.DESCRIPCION AS DESCDEP "
                         "FROM V_MV_STOCK s LEFT OUTER JOIN V_TA_DEPOSITO d ON s.IDDEPOSITO = d.IDDEPOSITO "
                         "LEFT OUTER JOIN V_TA_UNIDADNEGOCIO u ON s.UNEGOCIO = u.CODIGO "
                         "WHERE s.TC = ? AND s.IDCOMPROBANTE = ?" + QString(cuenta.isEmpty() ? "" : " AND s.CUENTAPROVEEDOR = ?") +
                             " ORDER BY s.SECUENCIA, s.ID",
                         valores);
    });
    // No header row, or no recordset at all, skips the whole body, but the step for the entry link
    // still follows.
    if (cab && !cab->Fin()) {
        const Recordset& h = *cab;
        m.Paso([&] {
            m.Linea("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>FECHA: </B></TD>"
                    "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>" + Fec(h, "FECHA") + "</TD></TR>"
                    "<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>DEPOSITO: </B></TD>"
                    "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>" + Txt(h, "IDDEPOSITO") + " - " +
                    Txt(h, "DESCDEP") + "</TD>");
            // Closes the DEPOSITO row that the previous call left open, so the two calls must stay
            // together.
            m.Linea("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP></TD></TR>");
            m.Linea("</TABLE>");
        });
        Rs lineas;
        if (m.Paso([&] {
                lineas = m.Consulta("SELECT IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, COSTO, PRECIOVENTA, ANULADO "
                                    "FROM V_MV_STOCK WHERE TC = ? AND IDCOMPROBANTE = ?" + deCuenta +
                                        " ORDER BY SECUENCIA, ID",
                                    valores);
            }) &&
            lineas && !lineas->Fin()) {
            m.Paso([&] {
                // Read from the first line, before the loop moves the cursor, and taken for the
                // whole voucher: null or 0 prints nothing, 1 or -1 prints the notice.
                const QVariant anulado = lineas->Valor("ANULADO");
                if (!anulado.isNull() && anulado.toInt() != 0)
                    m.Linea("<BR> **** ESTE COMPROBANTE SE ENCUENTRA ANULADO **** <BR>");
            });
            m.Paso([&] {
                m.Linea(kAperturaSeccion + Leyenda("INSUMOS") + kTablaSeccion +
                        "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                        "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD>"
                        "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD>"
                        "<TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD></TR>");
            });
            // The advance sits in the loop header, outside the step, so the cursor moves on
            // whatever the step returns. Abandonado is asked before each row, to end the table
            // early.
            for (; !lineas->Fin() && !m.Abandonado(); lineas->Siguiente())
                m.Paso([&] {
                    const Recordset& r = *lineas;
                    m.Linea("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font color=BLACK>" +
                            EscaparHtml(r.Texto("IDARTICULO").trimmed()) + "</TD><TD CLASS=TableROWDetalle> <font color=BLACK>" +
                            EscaparHtml(r.Texto("DESCRIPCION").trimmed()) + " </TD><TD CLASS=TableROWDetalle>" +
                            Txt(r, "IDUNIDAD") + "</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>" + Num(r, "CANTIDAD") +
                            "</TD><TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>" + Num(r, "PRECIOVENTA") + "</TD></TR>");
                });
            m.Paso([&] { m.Linea("</TABLE>"); });
        }
        // Must come before the history section, which takes this account. An account given to the
        // page is kept, not replaced by the header's.
        if (cuentaAsiento.isEmpty()) cuentaAsiento = h.Texto("CUENTAPROVEEDOR").trimmed();
        // Passes null rather than a pointer to an empty string, so a row without an account gets
        // the plain link. The empty supplier leaves the receptions of an OC unfiltered.
        SeccionesAplicacion(m, a, k, cuenta.isEmpty() ? nullptr : &cuenta, QString());
        m.Seccion(
            [&] { return ConsultaHistorialVenta(m, k, h, a.esVenta, cuentaAsiento); },
            AperturaHistorial(), [&](const Recordset& r) { return FilaHistorial(r); });
        m.Paso([&] { m.Linea(LineaUnidadNegocio(h)); });
    }
    m.Paso([&] {
        // The entry of a supplier's voucher is found by its account.
        const QString destino = cuentaAsiento.isEmpty()
                                    ? DestinoAsiento(a.tc, a.sucursal, a.numero, a.letra)
                                    : DestinoAsientoCuenta(a.tc, a.sucursal, a.numero, a.letra, cuentaAsiento);
        m.Linea("<br> <HR NOSHADE> " + Ancla(destino) + " [VER ASIENTO] <HR NOSHADE>");
    });
    return m.Cerrar();
}

} // namespace desglose
