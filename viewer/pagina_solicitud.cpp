/*
 * Writes one purchase request to an HTML file: page heading, the request's header fields, then a
 * table of its items. The parameters are turned into a canonical key, and that key selects both
 * the SOLICITUDPNL row and its SOLICITUDPNLDET rows. Almost everything after the opening of the
 * file goes through one step runner, which also decides when the item loop gives up. The items are
 * queried only once a header row is found, while the closing tags and the closing of the file come
 * last in either case.
 */
#include "pagina_solicitud.h"

#include "cons_cptes_vtas.h"
#include "moneda.h"
#include "recordset.h"

#include <memory>

namespace visor {

bool GenerarHTMLSolicitud(ConexionDatos& c, const QString& ruta, const ParametrosPagina& p) {
    PasosPagina pasos;
    std::unique_ptr<EscritorPagina> f;
    // The writer is created inside a step, so the pointer is tested as well: every later step
    // dereferences f. This is the one place where a step's result ends the function.
    if (!pasos.Paso([&] { f = std::make_unique<EscritorPagina>(ruta); }) || !f) return false;
    const ClaveComprobante k = ClaveCanonica(p.tc, p.sucursal, p.numero, p.letra);
    // Drops the result of the step, so a later step that reports failure does not by itself return
    // from here.
    auto paso = [&](const std::function<void()>& x) { pasos.Paso(x); };
    paso([&] { f->Linea(CabeceraHTML("BSC001CBTEdetalle", false, p.hoy)); });
    paso([&] { f->Linea(LineaEmpresa(NombreEmpresa(c), p.hoy)); });
    paso([&] { f->Linea(LineaTitulo(c, p.tc, p.sucursal, p.numero, p.letra)); });
    // Declared outside the step that fills it, because the later steps read from it. It stays null
    // if that step does not get to the assignment.
    std::unique_ptr<Recordset> cab;
    paso([&] {
        cab = c.AbrirRecordset("SELECT NROSOLICITUD, FECHACARGA, FECHACOMPROMETIDO, USUARIO, COMENTARIO, FECHAORDENCPRA, "
                               "PROVEEDORSUG, UNEGOCIO, TRANSMISION, FINALIZADA, MODO FROM SOLICITUDPNL WHERE NROSOLICITUD = ?",
                               {k.IdComprobante()});
    });
    // With no recordset or no row, the page keeps its heading and closing tags and nothing in
    // between.
    if (cab && !cab->Fin()) {
        const Recordset& h = *cab;
        // Only the type is set apart by a blank: type NP, branch 0001, number 00000012 and letter
        // X give "NP 000100000012X". The parts are the caller's own text, not the canonical key
        // used in the queries.
        const QString voucher = EscaparHtml(p.tc) + " " + EscaparHtml(p.sucursal) + EscaparHtml(p.numero) + EscaparHtml(p.letra);
        paso([&] {
            f->Linea("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>Sr/s.:</B></TD>"
                     "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP></TD>"
                     "<TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>" + Txt(h, "PROVEEDORSUG") +
                     "</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>" + voucher + "</B></TD>");
        });
        paso([&] { f->Linea("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP></TD></TR>"); });
        paso([&] {
            const QVariant fin = h.Valor("FINALIZADA");
            // Null is ruled out before the conversion. A value equal to a default Moneda prints
            // nothing; any other one prints the notice.
            if (!fin.isNull() && Moneda::DesdeVariant(fin) != Moneda())
                f->Linea("<TD CLASS=TableRow2 ALIGN=CENTER COLSPAN=6 NOWRAP>Comprobante FINALIZADO</TD></TR>");
        });
        // The address, town and postal code cells are written empty, since the header query brings
        // no such columns; the load date is the only value here.
        paso([&] {
            f->Linea("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Domicilio:</B></TD>"
                     "<TD  class=TableCabeceravalor COLSPAN=27 NOWRAP></TD></TR><TR VALIGN=TOP>"
                     "<TD class=TableCabeceraCaption COLSPAN=8><B>Localidad:</B></TD>"
                     "<TD class=TableCabeceravalor COLSPAN=27 NOWRAP></TD><TD  COLSPAN=4> </TD>"
                     "<TD class=TableCabeceraCaption COLSPAN=5><B>Cp.</B></TD><TD class=TableCabeceraValor COLSPAN=4 NOWRAP></TD>"
                     "<TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11><B>Fecha:</B></TD>"
                     "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>" + Fec(h, "FECHACARGA") + "</TD></TR>");
        });
        paso([&] {
            f->Linea("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD>"
                     "<TD class=TableCabeceraValor COLSPAN=1><B>" + Txt(h, "COMENTARIO") +
                     "</B></TD><TD class=TableCabeceraValor COLSPAN=1><B></B></TD></TR><TR VALIGN=TOP>"
                     "<TD class=TableCabeceraCaption COLSPAN=4><B>Usuario:</B></TD><TD COLSPAN=3> </TD>"
                     "<TD class=TableCabeceraValor COLSPAN=19>" + Txt(h, "USUARIO") +
                     "</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD>"
                     "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6></TD><TD COLSPAN=3> </TD>");
        });
        paso([&] {
            f->Linea("<TD class=TableCabeceraCaption COLSPAN=7><B><I>Comprometido</I></B></TD>"
                     "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>" + Fec(h, "FECHACOMPROMETIDO") +
                     "</FONT></TD></TR>");
        });
        paso([&] { f->Linea("</TABLE>"); });
        std::unique_ptr<Recordset> det;
        paso([&] {
            // Bound to the same key as the header, so both queries speak of one request. ORDER BY
            // ID fixes the order in which the items print.
            det = c.AbrirRecordset("SELECT IDARTICULO, DESCRIPCION, UNIMED, CANTIDAD, PRECIO FROM SOLICITUDPNLDET "
                                   "WHERE NROSOLICITUD = ? ORDER BY ID",
                                   {k.IdComprobante()});
        });
        // A request without items gets neither the INSUMOS title nor an empty table.
        if (det && !det->Fin()) {
            paso([&] {
                f->Linea("<TR VALIGN=TOP><TD COLSPAN=2> </TD><TD COLSPAN=60 ROWSPAN=61><br>"
                         "<FONT SIZE=1 FACE=' Times New Roman '><B>INSUMOS</B></FONT>"
                         "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
                         "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                         "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD>"
                         "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD></TR>");
            });
            // Asks before each row whether the steps were abandoned, so a long list stops there.
            // The advance sits in the loop header, outside the row's step, and does not depend on
            // what that row wrote.
            for (; !det->Fin() && !pasos.Abandonado(); det->Siguiente())
                paso([&] {
                    const Recordset& r = *det;
                    const QString d = "<TD CLASS=TableROWDetalle ALIGN=RIGHT  NOWRAP>";
                    // Code and description are trimmed before they are escaped, so blanks stored
                    // around them do not reach the cell. Quantity and price go in right-aligned
                    // cells that do not wrap.
                    f->Linea("<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   <font color=BLACK>" +
                             EscaparHtml(r.Texto("IDARTICULO").trimmed()) + "</TD><TD CLASS=TableROWDetalle> <font color=BLACK>" +
                             EscaparHtml(r.Texto("DESCRIPCION").trimmed()) + " </TD><TD CLASS=TableROWDetalle>" +
                             Txt(r, "UNIMED") + "</TD>" + d + Num(r, "CANTIDAD") + "</TD>" + d + Num(r, "PRECIO") + "</TD></TR>");
                });
            paso([&] { f->Linea("</TABLE>"); });
        }
    }
    // Stands outside the header test, so a page without its request is closed too.
    paso([&] { f->Linea("</body></html>"); });
    // Closing comes after the last line is handed over, and its result is what the caller gets as
    // the success of the page.
    return f->Cerrar();
}

} // namespace visor
