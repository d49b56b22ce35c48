// Whole numbers, number patterns and general number texts of the print
// routines, and the code page of the ticket printer.

#include "pagina_codigos.h"
#include "texto_entero.h"

#include <QLocale>
#include <gtest/gtest.h>
#include "qstring_gtest.h"

using namespace Utilidades;

namespace {
struct LocaleArgentino {
    // The initialiser copies the old default before the body replaces it.
    LocaleArgentino() : anterior(QLocale()) { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    ~LocaleArgentino() { QLocale::setDefault(anterior); }
    QLocale anterior;
};
Moneda M(const char* t) { return Moneda::DesdeTexto(t); }
} // namespace

// Reading stops at the first character that cannot belong to a whole number, so 3,5 gives 3. Text
// without a number gives 0, and a number too large gives the highest int.
TEST(TextoAEntero, LeeElNumeroInicial) {
    const struct {
        QString texto;
        int esperado;
    } casos[] = {{"12", 12}, {" 7 ", 7}, {"3,5", 3}, {"-2", -2}, {"", 0}, {" ", 0}, {"abc", 0}, {"99999999999", 2147483647}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(TextoAEntero(c.texto), c.esperado);
    }
}

// Ties go to the even digit: 0.125 gives 0,12 and 0.135 gives 0,14. The # places set no upper
// width, so 12345.5 prints whole under ###0.00, and blanks at the pattern's end are kept.
TEST(FormatoPatron, CifrasDecimalesYSigno) {
    LocaleArgentino l;
    const struct {
        const char* importe;
        QString patron, esperado;
    } casos[] = {
        {"1500.5", "########0.00", "1500,50"}, {"0", "########0.00", "0,00"},   {"-20", "########0.00", "-20,00"},
        {"12345.5", "###0.00", "12345,50"},   {"3", "###0.00  ", "3,00  "},    {"0.125", "0.00", "0,12"},
        {"0.135", "0.00", "0,14"},            {"1234.5", "#######0.00", "1234,50"}, {"7", "#", "7"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        EXPECT_EQ(FormatoPatron(M(c.importe), c.patron), c.esperado);
    }
}

TEST(TextoNumeroGeneral, SinCerosFinales) {
    LocaleArgentino l;
    EXPECT_EQ(TextoNumeroGeneral(M("250")), "250");
    EXPECT_EQ(TextoNumeroGeneral(M("1.5")), "1,5");
    EXPECT_EQ(TextoNumeroGeneral(M("-4.25")), "-4,25");
    EXPECT_EQ(TextoNumeroGeneral(M("0")), "0");
}

TEST(PaginaCodigos, Cp850Latin1YControles) {
    using namespace recibos;
    // The literal is split because a hex escape takes in the hex digits after it: the a of "and"
    // would become part of \xa5.
    EXPECT_EQ(TextoImpresora(QString::fromUtf8("Ñandú º"), PaginaCodigos::Cp850), QByteArray("\xa5" "and\xa3 \xa7"));
    EXPECT_EQ(TextoImpresora(QString::fromUtf8("Ñandú º"), PaginaCodigos::Latin1), QByteArray("\xd1" "and\xfa \xba"));
    // Control bytes of a stored text never reach the printer.
    EXPECT_EQ(TextoImpresora(QString("A\x1b@B\x1dV\x01\x7f" "C"), PaginaCodigos::Cp850), QByteArray("A@BVC"));
    // A character the page lacks becomes one question mark, so the text keeps its length.
    EXPECT_EQ(TextoImpresora(QString::fromUtf8("€ ✓"), PaginaCodigos::Cp850), QByteArray("? ?"));
    EXPECT_EQ(TextoImpresora(QString::fromUtf8("€"), PaginaCodigos::Latin1), QByteArray("?"));
}
