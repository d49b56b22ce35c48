/*
 * Checks the pieces a viewer page is made of, byte by byte: the style sheet, the HTML header, the
 * writer that puts the page on disk, and the number and date texts. Each test runs without a
 * database; the file tests use a temporary folder of their own and read the result back raw, so
 * encoding and line ends count. The writer test swaps in scripted dialogs for its duration, and
 * the formatting test relies on the default locale having a decimal comma.
 */
#include "cons_cptes_vtas.h"
#include "dialogos_guion.h"
#include "pagina_html.h"

#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace visor;

// Declared by hand at global scope, so a change to its parameters or namespace in the definition
// shows up here as a link error.
void EscribirEstilo(const QString& carpeta); // apoyo.cpp

TEST(EstiloCss, TreintaYUnaLineasByteAByte) {
    QTemporaryDir dir;
    // An older, longer sheet is replaced, not appended to; a folder with and
    // without its trailing separator gives the same file.
    {
        QFile f(dir.path() + "/Style.css");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("una hoja vieja mucho mas larga que se reemplaza y no se agrega ...............................");
    }
    // Both writes come before the single read below, so if either one appended, the extra bytes
    // would break the comparison.
    EscribirEstilo(dir.path());
    EscribirEstilo(dir.path() + "/");
    QFile f(dir.path() + "/Style.css");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The accented letters are single Latin-1 bytes (E1, F3), not UTF-8 pairs. The file is opened
    // without text mode, so the CR LF ends are compared too.
    const QByteArray esperado =
        "/* Documentador HTML style sheet */\r\n"
        "/* Define colores, fuentes y atributos de estilo  */\r\n"
        "/* Background de p\xe1gina */\r\n"
        "body { background-color: #FFFFFF }\r\n"
        "/* Colores de los enlaces */\r\n"
        "A:active { COLOR: red; text-decoration: none}\r\n"
        "A:link { COLOR: black; text-decoration: none }\r\n"
        "A:visited { COLOR: black; text-decoration: none }\r\n"
        "A {COLOR: black; text-decoration: none }\r\n"
        "/* Colores generales */\r\n"
        ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}\r\n"
        ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}\r\n"
        "/* Colores de tabla */\r\n"
        ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }\r\n"
        ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}\r\n"
        ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}\r\n"
        ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}\r\n"
        ".TableRow{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r\n"
        ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r\n"
        ".TableRow3{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r\n"
        ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r\n"
        ".TableRowColor { background: #FFFFFF; }\r\n"
        ".RowHeader { background: #EEEEFF;}\r\n"
        ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}\r\n"
        ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}\r\n"
        ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}\r\n"
        ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}\r\n"
        ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}\r\n"
        "/* Barra de navegaci\xf3n */\r\n"
        ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}\r\n"
        ".BotonDisabled {background-color:#CCCCFF; color:#000000;}\r\n";
    EXPECT_EQ(f.readAll(), esperado);
    // The count takes in the sheet's own comment lines as well as its rules.
    EXPECT_EQ(LineasEstiloCss().size(), 31);
}

TEST(CabeceraHtml, PiezasExactas) {
    // The date is passed in, which keeps the expected text fixed: 7 March 2026 comes out as
    // 07-03-2026, day first and with dashes.
    const QString h = CabeceraHTML("BSC001CBTEdetalle", false, QDate(2026, 3, 7));
    EXPECT_EQ(h,
              "<HTML><HEAD><META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"Rendalia\"\" > "
              "<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - 1; \"\" > "
              "<!-- Generado por Documentador HTML - 07-03-2026--><TITLE> BSC001CBTEdetalle</TITLE>"
              "<LINK REL =stylesheet TYPE=text/css HREF=Style.css TITLE=Style></HEAD><BODY>");
    // These two checks measure literals typed here, not a call's result. Raw strings let the
    // doubled quotes stand without escapes.
    EXPECT_EQ(QString(R"(<META NAME=""; GENERATOR; ""; CONTENT = "")").size(), 42);
    EXPECT_EQ(QString(R"(<META HTTP-EQUIV=""Content-Type""; CONTENT = ""; Text / html; Charset = iso - 8859 - 1; "" > )").size(), 93);
    // Frames: no BODY; an empty title leaves nothing between the tags; a
    // title with markup is escaped.
    EXPECT_TRUE(CabeceraHTML("", true, QDate(2026, 3, 7)).endsWith("<TITLE> </TITLE><LINK REL =stylesheet TYPE=text/css HREF=Style.css TITLE=Style></HEAD>"));
    EXPECT_TRUE(CabeceraHTML("<b>&", false, QDate(2026, 3, 7)).contains("<TITLE> &lt;b&gt;&amp;</TITLE>"));
}

TEST(EscritorPagina, Latin1ReferenciasYFinesDeLinea) {
    QTemporaryDir dir;
    const QString ruta = dir.path() + "/p.htm";
    {
        QFile viejo(ruta);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("pagina vieja");
    }
    auto guion = std::make_shared<DialogosGuion>();
    InstalarDialogos(guion);
    // Runs even when an ASSERT leaves the test early, so later tests do not inherit the script.
    // Being declared before the second writer, it fires after that writer is destroyed.
    const auto restaurar = qScopeGuard([] { InstalarDialogos(nullptr); });
    auto leer = [&] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        EscritorPagina f(ruta);
        // Linea keeps markup as given: the bare < passes through, and only the part sent through
        // EscaparHtml is escaped.
        f.Linea(QString::fromUtf8("Matrícula € 😀 <") + EscaparHtml("<b>&\"'"));
        // A list is joined with no separator into one line, giving ab.
        f.Linea({"a", "b"});
        // Nothing reaches the path before the page is whole.
        EXPECT_EQ(leer(), "pagina vieja");
        EXPECT_TRUE(f.Cerrar());
    }
    // Latin-1 has no euro sign or emoji, so each becomes a decimal reference: U+20AC is 8364, and
    // the emoji, two UTF-16 units, is the single code 128512. The literal is split after \xed
    // because the c of cula is a hex digit and would be read as part of the escape.
    EXPECT_EQ(leer(), QByteArray("Matr\xed" "cula &#8364; &#128512; <&lt;b&gt;&amp;&quot;&#39;\r\nab\r\n"));
    EXPECT_TRUE(guion->mostrados.isEmpty());

    // A page that cannot be put in place is said with its reason, once.
    EscritorPagina f(dir.path() + "/no/existe/p.htm");
    f.Linea("x");
    // Queued before Cerrar, so the answer is waiting when the box appears. Ignoring the error does
    // not turn it into success: Cerrar still returns false.
    guion->respuestas.enqueue(Respuesta::Ignorar);
    EXPECT_FALSE(f.Cerrar());
    ASSERT_EQ(guion->mostrados.size(), 1);
    // Compared by its start, since the reason after the last colon depends on the system.
    EXPECT_TRUE(guion->mostrados[0].texto.startsWith("Ha ocurrido el Siguiente Error (50000) No se pudo escribir el archivo " +
                                                     dir.path() + "/no/existe/p.htm: "))
        << guion->mostrados[0].texto.toStdString();
    EXPECT_FALSE(guion->mostrados[0].texto.contains(QString::fromUtf8("número 0")));
}

TEST(FormatoValores, NumerosYFechas) {
    // The session's separators (the program runs with Spanish (Argentina)).
    ASSERT_EQ(QLocale().decimalPoint(), ",");
    struct Caso { QVariant v; QString numero; };
    // Stored decimals arrive as text with a point and padded zeros: -0.2500 loses the padding and
    // gives -0,25. Null gives an empty text but zero gives 0, and 128260 gets no thousands
    // separator.
    const Caso casos[] = {
        {QVariant(), ""}, {QVariant("128260.0000"), "128260"}, {QVariant(31.5), "31,5"},
        {QVariant(qlonglong(7)), "7"}, {QVariant("-0.2500"), "-0,25"}, {QVariant("0.0000"), "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.v.toString().toStdString());
        EXPECT_EQ(TextoNumero(c.v), c.numero);
    }
    EXPECT_EQ(TextoFecha(QVariant("2026-03-07")), "07/03/2026");
    // The time appears only when the stored value carries one; the date alone, above, gets no
    // midnight added.
    EXPECT_EQ(TextoFecha(QVariant("2026-03-07 14:05:09")), "07/03/2026 14:05:09");
    EXPECT_EQ(TextoFecha(QVariant()), "");
}
