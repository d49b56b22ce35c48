/*
 * Builds the HTML pieces that the voucher pages share: style sheet lines, page head, company line
 * and title table. The title functions form a chain: LineaTitulo looks up the type's description,
 * TituloComprobante picks that description or the bare code, and TablaTitulo wraps the text in
 * markup. TablaTitulo writes its text as given, so the step before it must escape. Whether the
 * title table comes back open depends on the row found, and the caller's next rows rely on that.
 */
#include "cons_cptes_vtas.h"

#include "configuracion.h"
#include "estilo_paginas.h"

namespace visor {

const QStringList& LineasEstiloCss() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList lineas = EstiloPaginas::Lineas(
        "/* Documentador HTML style sheet */",
        {
            ".TableRow{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
            ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
            ".TableRow3{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        });
    return lineas;
}

QString CabeceraHTML(const QString& titulo, bool conFrames, const QDate& fecha) {
    return EstiloPaginas::Cabecera("Documentador HTML", "Style.css", EscaparHtml(titulo), conFrames, fecha);
}

QString LineaEmpresa(const QString& empresa, const QDate& fecha) {
    return "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
           "<TR VALIGN=TOP>"
           "<TD COLSPAN=40 ROWSPAN=2 NOWRAP><FONT SIZE=4 COLOR=#0000FF FACE=' Times New Roman '><B><I>" +
           EscaparHtml(empresa) +
           "</I></B></FONT></TD> "
           "<TD COLSPAN=15> </TD>"
           "<TD COLSPAN=10><FONT SIZE=1 FACE=' Times New Roman'><I>Fecha</I></FONT></TD>"
           "<TD> </TD> "
           "<TD COLSPAN=7 NOWRAP><FONT SIZE=2 FACE=' Times New Roman'><I>" +
           fecha.toString("dd/MM/yyyy") +
           "</I></FONT></TD> "
           "</TR> "
           "<TR VALIGN=TOP> "
           "</TR> </TABLE>";
}

QString NombreEmpresa(ConexionDatos&) { return Cfg("NOMBRE"); }

void clsConsCptesVtas::writeStyleCSS(const QString& carpeta) { EscribirHoja(carpeta, "Style.css", LineasEstiloCss()); }

} // namespace visor

#include "recordset.h"

namespace visor {

QString TablaTitulo(const QString& textoHtml, bool abierta) {
    // Two columns: the title and a narrow one at its right, the same in a
    // browser and in the viewer (spans over columns no row has made the
    // viewer's table wider than the page).
    return "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
           "<TR VALIGN=TOP><TD COLSPAN=2><FONT SIZE=1>&nbsp;</FONT></TD></TR>"
           "<TR VALIGN=TOP><TD ALIGN=CENTER ROWSPAN=2><FONT SIZE=4 FACE=' Times New Roman '><B><I><U>" +
           textoHtml +
           "</U></I></B></FONT></TD></TR><TR VALIGN=TOP></TR><TR VALIGN=TOP BGCOLOR=#E8E8E8>"
           "<TD ALIGN=CENTER><FONT SIZE=2 FACE=' Garamond '>(Detallado)</FONT></TD>" +
           (abierta ? "<TD><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=2><FONT SIZE=1>&nbsp;"
                      "</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=2><FONT SIZE=1>&nbsp;</FONT></TD></TR>"
                    : "</TR></TABLE>");
}

QString LineaTitulo(ConexionDatos& c, const QString& tc, const QString& sucursal, const QString& numero,
                    const QString& letra, bool cerrada) {
    // Several rows may share a code; the order decides which one comes first and so gives the
    // title. The code is trimmed and upper-cased for the search alone: a type that is not found is
    // printed as the caller wrote it.
    auto rs = c.AbrirRecordset("SELECT DESCRIPCION FROM TA_COMPROBANTES WHERE CODIGO = ? ORDER BY SISTEMA, TALONARIO",
                               {tc.trimmed().toUpper()});
    return cerrada ? TituloComprobanteCerrado(*rs, tc, sucursal, numero, letra)
                   : TituloComprobante(*rs, tc, sucursal, numero, letra, false);
}

QString TituloComprobanteCerrado(Recordset& rs, const QString& tc, const QString& sucursal, const QString& numero,
                                 const QString& letra) {
    // Only a title built from a row comes back open and needs the closing tag. Without a row, the
    // false argument below has already made TablaTitulo close its table.
    const bool conFila = !rs.Fin();
    return TituloComprobante(rs, tc, sucursal, numero, letra, false) + (conFila ? "</TABLE>" : "");
}

QString TituloComprobante(Recordset& rs, const QString& tc, const QString& sucursal, const QString& numero,
                          const QString& letra, bool abiertaSinFila) {
    // Branch and number are joined without a separator: 0001, 00000123 and A give "000100000123
    // A".
    const QString id = EscaparHtml(sucursal) + EscaparHtml(numero) + " " + EscaparHtml(letra);
    if (!rs.Fin()) return TablaTitulo(Txt(rs, "DESCRIPCION") + " - " + id, true);
    return TablaTitulo(EscaparHtml(tc) + " " + id, abiertaSinFila);
}

} // namespace visor
