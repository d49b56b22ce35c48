/*
 * Exercises a decimal type holding a magnitude of up to 96 bits with at most 28 decimals, mostly
 * by going from text to value and back to text. Comparing text rather than values matters because
 * the number of decimals is part of the result, so 30,00 and 30 count as different outcomes.
 * Malformed text, overflow and division by zero must all surface as std::domain_error.
 */
#include "decimal.h"

#include "ayuda_formulas.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

Decimal D(const char16_t* texto) { return Decimal::DesdeTexto(texto, u','); }
QString T(const Decimal& d) { return d.Texto(u','); }

} // namespace

TEST(Decimal, LeeYEscribeConSuEscala) {
    struct Caso { const char16_t* entrada; const char* esperado; };
    // Trailing zeros survive the round trip, but the sign of zero does not. In units of the 28th
    // decimal, the rounding cases are 1,5 and 2,5, ties that both go to 2, and 2,51, which is past
    // the tie and goes to 3.
    const Caso casos[] = {
        {u"0", "0"},
        {u"-0", "0"},
        {u"1,50", "1,50"},
        {u"-1234,5", "-1234,5"},
        {u",5", "0,5"},
        {u"007", "7"},
        {u"2E+20", "200000000000000000000"},
        {u"1,5e-03", "0,0015"},
        {u"79228162514264337593543950335", "79228162514264337593543950335"},
        // more than 28 decimals: rounded half to even at scale 28
        {u"0,00000000000000000000000000015", "0,0000000000000000000000000002"},
        {u"0,00000000000000000000000000025", "0,0000000000000000000000000002"},
        {u"0,000000000000000000000000000251", "0,0000000000000000000000000003"},
        {u"1E-40", "0"},
        // 29 significant digits with a fraction: as many as fit in 96 bits
        {u"3,1415926535897932384626433832795", "3,1415926535897932384626433833"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.entrada).toStdString());
        EXPECT_EQ(T(D(c.entrada)), QString::fromUtf8(c.esperado));
    }
}

TEST(Decimal, TextoQueNoEsNumeroODesborda) {
    for (const char16_t* malo : {u"", u"-", u"1,2,3", u"abc", u"1E", u"1 2", u"1.5"}) {
        SCOPED_TRACE(QString::fromUtf16(malo).toStdString());
        EXPECT_THROW(D(malo), std::domain_error);
    }
    // One above the largest 96-bit magnitude. The last exponent below does not fit in 32 bits, and
    // must be rejected rather than wrap.
    EXPECT_THROW(D(u"79228162514264337593543950336"), std::domain_error);
    EXPECT_THROW(D(u"1E+29"), std::domain_error);
    EXPECT_THROW(D(u"1E+999999999999"), std::domain_error);
    EXPECT_TRUE(Decimal::EsTextoDecimal(u"-12,5", u','));
    // This check is stricter than DesdeTexto about exponents, which it refuses even when the value
    // would fit.
    EXPECT_FALSE(Decimal::EsTextoDecimal(u"12,", u','));
    EXPECT_FALSE(Decimal::EsTextoDecimal(u"1E+05", u','));
}

TEST(Decimal, Operaciones) {
    EXPECT_EQ(T(D(u"0,1") + D(u"0,2")), "0,3");
    EXPECT_EQ(T(D(u"1,5") - D(u"2,25")), "-0,75");
    // Multiplying adds the scales: 200 x 15 at scale 0 + 2 gives 3000, written 30,00, until
    // Normalizado drops the zeros.
    EXPECT_EQ(T(D(u"200") * D(u"0,15")), "30,00");
    EXPECT_EQ(T((D(u"200") * D(u"0,15")).Normalizado()), "30");
    EXPECT_EQ(T(D(u"8") / D(u"2")), "4");
    EXPECT_EQ(T(D(u"1") / D(u"4")), "0,25");
    EXPECT_EQ(T(D(u"1") / D(u"3")), "0,3333333333333333333333333333");
    EXPECT_EQ(T(D(u"2") / D(u"3")), "0,6666666666666666666666666667");
    // Only 27 decimals remain, since a 28th would need a 30-digit magnitude.
    EXPECT_EQ(T(D(u"100") / D(u"3")), "33,333333333333333333333333333");
    EXPECT_EQ(T(D(u"-7") / D(u"2")), "-3,5");
    // a product that needs more than 96 bits loses decimals, not integers
    EXPECT_EQ(T(D(u"12345678901234,5678901234567") * D(u"1000,5")), "12351851740685185,174068518428");
    EXPECT_EQ(Comparar(D(u"1,50"), D(u"1,5")), 0);
    EXPECT_LT(Comparar(D(u"-2"), D(u"1")), 0);
    // Subtracting these two would overflow, so the order has to come out without that.
    EXPECT_GT(Comparar(D(u"79228162514264337593543950335"), D(u"-79228162514264337593543950335")), 0);
}

TEST(Decimal, DesbordamientoYDivisionPorCero) {
    const Decimal maximo = D(u"79228162514264337593543950335");
    EXPECT_THROW(maximo + D(u"1"), std::domain_error);
    EXPECT_THROW(maximo * D(u"2"), std::domain_error);
    EXPECT_THROW(maximo / D(u"0,5"), std::domain_error);
    EXPECT_EQ(T(maximo - maximo), "0");
    try {
        D(u"1") / D(u"0");
        FAIL();
    } catch (const std::domain_error& e) {
        // The exact message is part of the contract.
        EXPECT_STREQ(e.what(), "División por cero");
    }
}

TEST(Decimal, RedondeoAEnteroMitadPar) {
    struct Caso { const char16_t* entrada; int esperado; };
    const Caso casos[] = {{u"2,5", 2}, {u"3,5", 4}, {u"-2,5", -2}, {u"2,51", 3}, {u"0,4", 0}, {u"-2147483648", INT32_MIN}};
    for (const auto& c : casos) EXPECT_EQ(D(c.entrada).AEntero32(), c.esperado);
    EXPECT_THROW(D(u"2147483648").AEntero32(), std::domain_error);
    // Rounding comes before the range check: the tie goes to even 2147483648, which no longer
    // fits.
    EXPECT_THROW(D(u"2147483647,5").AEntero32(), std::domain_error);
}
