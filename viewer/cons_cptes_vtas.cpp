#include "cons_cptes_vtas.h"

#include "configuracion.h"
#include "utilidades.h"

#include <QDir>

namespace visor {

const QStringList& LineasEstiloCss() {
    static const QStringList lineas = {
        "/* Documentador HTML style sheet */",
        "/* Define colores, fuentes y atributos de estilo  */",
        QString::fromUtf8("/* Background de página */"),
        "body { background-color: #FFFFFF }",
        "/* Colores de los enlaces */",
        "A:active { COLOR: red; text-decoration: none}",
        "A:link { COLOR: black; text-decoration: none }",
        "A:visited { COLOR: black; text-decoration: none }",
        "A {COLOR: black; text-decoration: none }",
        "/* Colores generales */",
        ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
        ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}",
        "/* Colores de tabla */",
        ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }",
        ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
        ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
        ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
        ".TableRow{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRow3{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
        ".TableRowColor { background: #FFFFFF; }",
        ".RowHeader { background: #EEEEFF;}",
        ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
        ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}",
        ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
        ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
        ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
        QString::fromUtf8("/* Barra de navegación */"),
        ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
        ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
    };
    return lineas;
}

QString CabeceraHTML(const QString& titulo, bool conFrames, const QDate& fecha) {
    QString t = "<HTML>";
    t += "<HEAD>";
    t += R"(<META NAME=""; GENERATOR; ""; CONTENT = "")";
    t += kNombreProducto;
    t += R"("" > )";
    t += R"(<META HTTP-EQUIV=""Content-Type""; CONTENT = ""; Text / html; Charset = iso - 8859 - 1; "" > )";
    t += "<!-- Generado por Documentador HTML - ";
    t += fecha.toString("dd-MM-yyyy");
    t += "-->";
    t += "<TITLE> ";
    t += EscaparHtml(titulo);
    t += "</TITLE>";
    t += "<LINK REL =stylesheet TYPE=text/css HREF=Style.css TITLE=Style>";
    t += "</HEAD>";
    if (!conFrames) t += "<BODY>";
    return t;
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

void clsConsCptesVtas::writeStyleCSS(const QString& carpeta) {
    EscritorPagina f(Utilidades::CarpetaConBarra(QDir::fromNativeSeparators(carpeta)) + "Style.css");
    for (const QString& l : LineasEstiloCss()) f.Linea(l);
    f.Cerrar();
}

} // namespace visor

#include "recordset.h"

namespace visor {

QString LineaTitulo(ConexionDatos& c, const QString& tc, const QString& sucursal, const QString& numero,
                    const QString& letra) {
    auto rs = c.AbrirRecordset("SELECT DESCRIPCION FROM TA_COMPROBANTES WHERE CODIGO = ? ORDER BY SISTEMA, TALONARIO",
                               {tc.trimmed().toUpper()});
    const QString id = EscaparHtml(sucursal) + EscaparHtml(numero);
    const QString inicio =
        "<TABLE ALIGN=BLEEDLEFT WIDTH=100% CELLSPACING=0 CELLPADDING=0 BORDER=0>"
        "<TR VALIGN=TOP><TD COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD></TR>"
        "<TR VALIGN=TOP><TD ALIGN=CENTER COLSPAN=76 ROWSPAN=2><FONT SIZE=4 FACE=' Times New Roman '><B><I><U>";
    const QString medio = "</U></I></B></FONT></TD></TR><TR VALIGN=TOP></TR><TR VALIGN=TOP BGCOLOR=#E8E8E8>"
                          "<TD ALIGN=CENTER COLSPAN=76><FONT SIZE=2 FACE=' Garamond '>(Detallado)</FONT></TD>";
    if (!rs->Fin())
        return inicio + Txt(*rs, "DESCRIPCION") + " - " + id + " " + EscaparHtml(letra) + medio +
               "<TD><FONT SIZE=1>&nbsp;</FONT></TD></TR><TR VALIGN=TOP><TD COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD>"
               "</TR><TR VALIGN=TOP><TD COLSPAN=77><FONT SIZE=1>&nbsp;</FONT></TD></TR>";
    return inicio + EscaparHtml(tc) + " " + id + " " + EscaparHtml(letra) + medio + "</TR></TABLE>";
}

} // namespace visor
