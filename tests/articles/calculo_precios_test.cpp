/*
 * Checks price from margin, margin from price, and plain number text, without form or database.
 * The two calculations take the same EntradaPrecios, of which each test fills the amounts it
 * needs.
 */
#include "calculo_precios.h"

#include <gtest/gtest.h>

namespace {

Moneda M(const char* t) { return Moneda::DesdeTexto(t); }

// Cost 80 with margin 35 gives 108, and 21 percent VAT makes 130.68. A rate of 0 means the general
// rate. The last case fits a net amount rounded before VAT: 44.4444 times 1.105 gives 49.1111,
// where the unrounded net would end in 49.1110.
TEST(CalculoPrecios, PrecioDesdeMargen) {
    struct Caso {
        const char* nombre;
        const char *costo, *margen, *tasa;
        bool conIva;
        const char* precio;   // nullptr: nothing changes
    };
    const QList<Caso> casos = {
        {"costo 100 margen 30 con IVA", "100", "30", "0", true, "157.3"},
        {"costo 80 margen 35 con IVA", "80", "35", "21", true, "130.68"},
        {"sin IVA en el precio", "100", "30", "21", false, "130"},
        {"costo cero", "0", "30", "21", true, "0"},
        {"margen cero", "100", "0", "21", true, nullptr},
        {"margen negativo", "100", "-5", "21", true, nullptr},
        {"tasa vacia usa la general", "100", "10", "0", true, "133.1"},
        {"redondeo a cuatro decimales", "33.3333", "33.3333", "10.5", true, "49.1111"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EntradaPrecios e;
        e.costo = M(c.costo);
        e.margen = M(c.margen);
        e.tasaIva = M(c.tasa);
        e.tasaGeneral = M("21");
        e.conIva = c.conIva;
        const auto p = PrecioDesdeMargen(e);
        if (!c.precio) {
            EXPECT_FALSE(p.has_value());
        } else {
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(p->TextoSql(), M(c.precio).TextoSql());
        }
    }
}

// 121 less 21 percent VAT is 100, which is 25 percent over 80. A loss or a zero cost gives 0.
TEST(CalculoPrecios, MargenDesdePrecio) {
    struct Caso {
        const char* nombre;
        const char *precio, *costo;
        bool conIva;
        const char* margen;
    };
    const QList<Caso> casos = {
        {"precio 121 costo 80", "121", "80", true, "25"},
        {"precio 121 costo 100: igual al costo", "121", "100", true, "0"},
        {"precio 90 costo 100: margen negativo", "90", "100", true, "0"},
        {"costo cero", "121", "0", true, "0"},
        {"costo 75 precio 100 sin IVA", "100", "75", false, "33.33"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EntradaPrecios e;
        e.precio = M(c.precio);
        e.costo = M(c.costo);
        e.tasaGeneral = M("21");
        e.conIva = c.conIva;
        EXPECT_EQ(MargenDesdePrecio(e, 2).TextoSql(), M(c.margen).TextoSql());
    }
}

TEST(CalculoPrecios, TextoNumeroSimple) {
    EXPECT_EQ(TextoNumeroSimple(M("25.00")).remove(','), QString("25"));
    EXPECT_EQ(TextoNumeroSimple(M("0")), QString("0"));
    // Sign, digit, separator and digit: counting four characters accepts either decimal separator.
    EXPECT_EQ(TextoNumeroSimple(M("-3.5")).size(), 4);
}

} // namespace
