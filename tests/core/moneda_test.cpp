/*
 * Pins down the money type, which holds an amount as a 64-bit count of ten-thousandths, so 1234.56
 * is 12345600. The tests go from reading text, through rounding and arithmetic, to doubles as a
 * database driver hands them over. Results are mostly compared with amounts read from text, so the
 * first test, which checks the raw counts, supports the others.
 */
#include "moneda.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>

TEST(Moneda, LeeTextosEnCualquierFormato) {
    struct Caso { const char* texto; std::int64_t diezmilesimos; };
    // With both separators present the last one marks the decimals, and one that repeats groups
    // thousands. The default rounding is half to even: 0,00005 is half a ten-thousandth and gives
    // 0, while 0,00015 is one and a half and gives 2.
    const Caso casos[] = {
        {"1234.56", 12345600},   {"1234,56", 12345600},  {"1.234,56", 12345600}, {"1,234.56", 12345600},
        {"1.234.567", 12345670000}, {" -5 ", -50000},    {"$ 10", 100000},       {"0,00005", 0},
        {"0,00015", 2},          {"-0,00015", -2},       {",5", 5000},           {"7.", 70000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Moneda::DesdeTexto(c.texto).Diezmilesimos(), c.diezmilesimos);
    }
}

TEST(Moneda, TextoInvalidoOFueraDeRango) {
    EXPECT_THROW(Moneda::DesdeTexto("abc"), std::invalid_argument);
    EXPECT_THROW(Moneda::DesdeTexto(""), std::invalid_argument);
    // The text is a valid number, but times 10000 it exceeds 64 bits, hence a range error and not
    // an invalid argument.
    EXPECT_THROW(Moneda::DesdeTexto("1234567890123456789"), std::domain_error);
    // Five decimals do not fit in ten-thousandths, and this mode refuses to round them.
    EXPECT_THROW(Moneda::DesdeTexto("1,23456", Redondeo::Nunca), std::domain_error);
    EXPECT_EQ(Moneda::DesdeTextoOCero("no es importe"), Moneda());
    // Digits of other scripts are no amount: never read as zeros or left out.
    for (const char* t : {"250,\u0665\u0660", "\uFF11\uFF10\uFF10", "\u0967\u0968", "12\u0663"}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(Moneda::DesdeTexto(QString::fromUtf8(t)), std::invalid_argument);
    }
    // One unit is 10000 ten-thousandths, so the sum would pass INT64_MAX by 9999; it must throw,
    // not wrap around.
    EXPECT_THROW(Moneda::DesdeDiezmilesimos(INT64_MAX - 1) + Moneda::DesdeEntero(1), std::domain_error);
}

TEST(Moneda, RedondeaConElModoNombrado) {
    struct Caso { const char* texto; int decimales; Redondeo modo; const char* esperado; };
    // MitadArriba takes ties away from zero, so -2.5 gives -3. With MitadPar the tie goes to the
    // even digit: 1234.505 falls to 1234.50 and 1234.515 rises to 1234.52.
    const Caso casos[] = {
        {"2.5", 0, Redondeo::MitadPar, "2"},     {"3.5", 0, Redondeo::MitadPar, "4"},
        {"-2.5", 0, Redondeo::MitadPar, "-2"},   {"2.5", 0, Redondeo::MitadArriba, "3"},
        {"-2.5", 0, Redondeo::MitadArriba, "-3"}, {"1.239", 2, Redondeo::Truncar, "1.23"},
        {"1234.505", 2, Redondeo::MitadPar, "1234.5"}, {"1234.515", 2, Redondeo::MitadPar, "1234.52"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Moneda::DesdeTexto(c.texto).Redondear(c.decimales, c.modo), Moneda::DesdeTexto(c.esperado));
    }
}

TEST(Moneda, AritmeticaExacta) {
    const Moneda a = Moneda::DesdeTexto("0.1"), b = Moneda::DesdeTexto("0.2");
    EXPECT_EQ(a + b, Moneda::DesdeTexto("0.3"));
    EXPECT_EQ(Moneda::DesdeTexto("10").Dividir(Moneda::DesdeTexto("3"), Redondeo::MitadPar).TextoSql(), "3.3333");
    EXPECT_EQ(Moneda::DesdeTexto("19.99").Multiplicar(Moneda::DesdeTexto("3"), Redondeo::MitadPar).Texto(2), "59.97");
    EXPECT_EQ(Moneda::DesdeVariant(QVariant(123.45)).TextoSql(), "123.4500");
    EXPECT_EQ(Moneda::DesdeVariant(QVariant(QString("99.9900"))).Texto(2), "99.99");
    // A null variant counts as zero, unlike an empty text, which throws.
    EXPECT_EQ(Moneda::DesdeVariant(QVariant()), Moneda());
}

// A double from a driver reads as the text of its ten decimals would, in the
// rounding modes that take the quick route and in those that do not.
TEST(Moneda, DobleComoSuTexto) {
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 azar(20261213);
    std::uniform_int_distribution<std::int64_t> diezmilesimos(-99999999999LL, 99999999999LL);
    std::uniform_real_distribution<double> real(-2e7, 2e7);
    for (int i = 0; i < 50000; ++i) {
        double d = i % 3 == 0 ? real(azar) : double(diezmilesimos(azar)) / 10000.0;
        // Moves to the neighbouring double, up for odd i and down for even, to imitate the noise
        // of binary arithmetic.
        if (i % 5 == 0) d = std::nextafter(d, i % 2 ? 1e300 : -1e300);
        if (i % 7 == 0) d += 0.00005; // halves of a ten-thousandth
        for (Redondeo modo : {Redondeo::MitadPar, Redondeo::MitadArriba, Redondeo::Truncar}) {
            // Ten decimals hide that noise: a double a hair under 0.00015 prints as 0.0001500000,
            // so half to even gives 2 ten-thousandths, not 1.
            const Moneda esperado = Moneda::DesdeTexto(QString::number(d, 'f', 10), modo);
            ASSERT_EQ(Moneda::DesdeDouble(d, modo), esperado) << QString::number(d, 'g', 17).toStdString();
        }
    }
    // Texts of every width and sign.
    const struct { const char* valor; int decimales; const char* texto; } casos[] = {
        {"0", 2, "0.00"}, {"-0.004", 2, "0.00"}, {"-0.005", 2, "0.00"}, {"-0.015", 2, "-0.02"},
        {"-1234.5678", 2, "-1234.57"}, {"1234.5678", 0, "1235"}, {"1234.5678", 4, "1234.5678"},
        {"922337203685477.5807", 4, "922337203685477.5807"}, {"-922337203685477.5807", 4, "-922337203685477.5807"},
        {"0.05", 1, "0.0"}, {"7", 3, "7.000"},
    };
    // An amount that rounds to zero loses its minus sign, as -0.004 does. The longest values are
    // the 64-bit limit divided by 10000.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(Moneda::DesdeTexto(c.valor).Texto(c.decimales), c.texto);
    }
}

// The largest amount a box takes, kept by SQLite as a double, reads back
// to the cent it was stored with (the double is 9999999999999.990234...).
TEST(Moneda, DobleGrandeConservaSusCentavos) {
    for (const char* t : {"9999999999999.99", "-9999999999999.99", "123456789012.34", "100000000000.01"}) {
        SCOPED_TRACE(t);
        // Near 1e13 neighbouring doubles are about 0.002 apart, so plain rounding to four decimals
        // would give .9902 where .9900 was stored.
        EXPECT_EQ(Moneda::DesdeDouble(QString(t).toDouble(), Redondeo::MitadPar), Moneda::DesdeTexto(t));
        EXPECT_EQ(Moneda::DesdeVariant(QVariant(QString(t).toDouble())), Moneda::DesdeTexto(t));
    }
}
