/*
 * Produces the text of generated HTML pages: Lineas gives the style sheet line by line, and
 * Cabecera the start of a page that links to such a sheet. Both just build and return text;
 * writing it out is left to the caller. Nothing passed in is escaped.
 */
#include "estilo_paginas.h"

namespace EstiloPaginas {

// The caller's comentario comes first and must carry its own CSS comment marks, since it is copied
// as it stands.
QStringList Lineas(const QString& comentario, const QStringList& filas) {
    QStringList l{
        comentario,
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
    };
    // The caller's rows go between the general table rules and the row rules. In CSS the later of
    // two equally specific rules wins, so filas can override .TableCaption above but not
    // .TableRowColor below.
    l << filas;
    l << ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"
      << ".TableRowColor { background: #FFFFFF; }"
      << ".RowHeader { background: #EEEEFF;}"
      << ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"
      << ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}"
      << ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"
      << ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}"
      << ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}"
      << QString::fromUtf8("/* Barra de navegación */")
      << ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}"
      << ".BotonDisabled {background-color:#CCCCFF; color:#000000;}";
    return l;
}

// Returns one unbroken line of HTML. The caller adds the content and closes what is left open
// here: HTML, and BODY when there is one.
QString Cabecera(const QString& programa, const QString& hoja, const QString& tituloHtml, bool conFrames,
                 const QDate& fecha) {
    QString t = "<HTML>";
    t += "<HEAD>";
    t += R"(<META NAME=""; GENERATOR; ""; CONTENT = "")";
    t += kNombreProducto;
    t += R"("" > )";
    t += R"(<META HTTP-EQUIV=""Content-Type""; CONTENT = ""; Text / html; Charset = iso - 8859 - 1; "" > )";
    t += "<!-- Generado por " + programa + " - ";
    // 5 March 2024 is written as 05-03-2024; an invalid date gives an empty text.
    t += fecha.toString("dd-MM-yyyy");
    t += "-->";
    t += "<TITLE> ";
    // Inserted as HTML, so the caller must already have turned characters such as & and < into
    // entities.
    t += tituloHtml;
    t += "</TITLE>";
    // The HREF value has no quotes, so hoja must contain no spaces.
    t += "<LINK REL =stylesheet TYPE=text/css HREF=" + hoja + " TITLE=Style>";
    t += "</HEAD>";
    // A page with frames needs a FRAMESET in place of BODY, and the caller writes it.
    if (!conFrames) t += "<BODY>";
    return t;
}

} // namespace EstiloPaginas
