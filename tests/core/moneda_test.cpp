#include "moneda.h"

#include <gtest/gtest.h>

TEST(Moneda, LeeTextosEnCualquierFormato) {
    struct Caso { const char* texto; std::int64_t diezmilesimos; };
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
    EXPECT_THROW(Moneda::DesdeTexto("1234567890123456789"), std::domain_error);
    EXPECT_THROW(Moneda::DesdeTexto("1,23456", Redondeo::Nunca), std::domain_error);
    EXPECT_EQ(Moneda::DesdeTextoOCero("no es importe"), Moneda());
    EXPECT_THROW(Moneda::DesdeDiezmilesimos(INT64_MAX - 1) + Moneda::DesdeEntero(1), std::domain_error);
}

TEST(Moneda, RedondeaConElModoNombrado) {
    struct Caso { const char* texto; int decimales; Redondeo modo; const char* esperado; };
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
    EXPECT_EQ(Moneda::DesdeVariant(QVariant()), Moneda());
}
