/*
 * Pins the exact text of the style sheet, the page head, stored codes and amounts in words. The
 * sheet is checked first as lines, then as encoded bytes, then as the file written to a temporary
 * folder, while the other tests compare returned strings. No test here opens the database
 * connection.
 */
#include "conexiondatos.h"
#include "ctrl_diff_htm.h"
#include "formatos.h"
#include "importe_letras.h"
#include "utilidades.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace desglose;

TEST(EstiloCtrlDiff, VeintinueveLineasTalCual) {
    const QStringList& l = LineasEstiloCtrlDiff();
    // Stops the test on a wrong count, since the indexed reads below could run past the end of a
    // shorter list.
    ASSERT_EQ(l.size(), 29);
    EXPECT_EQ(l.first(), "/* Control de Diferencias: style sheet */");
    EXPECT_EQ(l[2], QString::fromUtf8("/* Background de página */"));
    EXPECT_EQ(l[16], ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}");
    EXPECT_EQ(l[17], ".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(l.last(), ".BotonDisabled {background-color:#CCCCFF; color:#000000;}");
    // Written with CR LF in Latin-1, to the same path with or without a
    // trailing separator on the folder; a second write replaces the first.
    QTemporaryDir dir;
    QByteArray bytes;
    for (const QString& x : l) bytes += x.toLatin1() + "\r\n";
    // The published sheet: 1854 bytes with this digest.
    EXPECT_EQ(bytes.size(), 1854);
    // The digest also covers the lines that are not compared one by one above.
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex(), "d96f6333c35c15bfca9bc3041fc1f88f980c558c");
    ConexionDatos sinAbrir;
    clsCtrlDiff_HTM cls(sinAbrir);
    for (const QString& carpeta : {dir.path(), dir.path() + "/"}) {
        cls.writeStyleCSS(carpeta);
        QFile f(dir.filePath("Style_CtrlDIFF.css"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(EstiloCtrlDiff, CabeceraPorPiezas) {
    const QString h = CabeceraCtrlDiff("BSC001<x>", false, QDate(2026, 3, 7));
    // In these raw strings the doubled quotes and odd spacing are literal characters of the
    // expected head.
    const QString p2 = R"(<META NAME=""; GENERATOR; ""; CONTENT = "")";
    const QString p5 = R"(<META HTTP-EQUIV=""Content-Type""; CONTENT = ""; Text / html; Charset = iso - 8859 - 1; "" > )";
    EXPECT_EQ(p2.size(), 42);
    EXPECT_EQ(p5.size(), 93);
    EXPECT_EQ(h, "<HTML><HEAD>" + p2 + "Rendalia" + R"("" > )" + p5 +
                     "<!-- Generado por Control de Diferencias - 07-03-2026--><TITLE> BSC001&lt;x&gt;</TITLE>"
                     "<LINK REL =stylesheet TYPE=text/css HREF=Style_CtrlDIFF.css TITLE=Style></HEAD><BODY>");
    // With true the head ends before the body is opened, unlike the full text compared above.
    EXPECT_TRUE(CabeceraCtrlDiff("t", true).endsWith("</HEAD>"));
}

TEST(ServiciosComunes, FormatoCodigoEnSuFormaGuardada) {
    // Codes of digits alone are right-aligned with blanks and keep their own zeros: 1 at width 4
    // becomes three blanks and 1. Others are trimmed and left-aligned, so fc with a blank on each
    // side becomes fc and two blanks.
    struct Caso { const char* codigo; int ancho; const char* esperado; };
    const Caso casos[] = {
        {"1", 4, "   1"},          {"0001", 4, "0001"},        {"00001234", 8, "00001234"},
        {"1234", 8, "    1234"},   {"A", 4, "A   "},          {" fc ", 4, "fc  "},
        {"101", 25, "                      101"},                {"AB-1", 25, "AB-1                     "},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.codigo);
        EXPECT_EQ(Utilidades::FormatoCodigo(k.codigo, k.ancho), k.esperado);
    }
}

TEST(ServiciosComunes, ImporteEnLetrasEnElObjetoDeUtilidades) {
    // The class method must give the same words as the free function.
    EXPECT_EQ(Utilidades::ImporteEnLetras("100"), ImporteEnLetras("100"));
    EXPECT_TRUE(Utilidades::ImporteEnLetras("0").startsWith("cero"));
}
