#include "ctrl_diff_htm.h"

#include "cons_cptes_vtas.h"
#include "pagina_html.h"
#include "utilidades.h"

#include <QDir>

namespace desglose {

const QStringList& LineasEstiloCtrlDiff() {
    static const QStringList lineas = {
        "/* Control de Diferencias: style sheet */",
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
        ".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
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

QString CabeceraCtrlDiff(const QString& titulo, bool conFrames, const QDate& fecha) {
    QString t = "<HTML>";
    t += "<HEAD>";
    t += R"(<META NAME=""; GENERATOR; ""; CONTENT = "")";
    t += visor::kNombreProducto;
    t += R"("" > )";
    t += R"(<META HTTP-EQUIV=""Content-Type""; CONTENT = ""; Text / html; Charset = iso - 8859 - 1; "" > )";
    t += "<!-- Generado por Control de Diferencias - ";
    t += fecha.toString("dd-MM-yyyy");
    t += "-->";
    t += "<TITLE> ";
    t += visor::EscaparHtml(titulo);
    t += "</TITLE>";
    t += "<LINK REL =stylesheet TYPE=text/css HREF=Style_CtrlDIFF.css TITLE=Style>";
    t += "</HEAD>";
    if (!conFrames) t += "<BODY>";
    return t;
}

void clsCtrlDiff_HTM::writeStyleCSS(const QString& carpeta) const {
    visor::EscritorPagina f(Utilidades::CarpetaConBarra(QDir::fromNativeSeparators(carpeta)) + kArchivoEstilo);
    for (const QString& l : LineasEstiloCtrlDiff()) f.Linea(l);
    f.Cerrar();
}

QString clsCtrlDiff_HTM::ObtenerColorNivel(const QString& cuenta) { return visor::ObtenerColorNivel(cuenta); }
int clsCtrlDiff_HTM::ObtenerProximaCuenta(const QString& cuenta) { return visor::ObtenerProximaCuenta(cuenta); }
int clsCtrlDiff_HTM::ObtenerAnteriorCuenta(const QString& cuenta) { return visor::ObtenerAnteriorCuenta(cuenta); }

} // namespace desglose
