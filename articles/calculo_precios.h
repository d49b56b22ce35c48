#pragma once
// Cost, margin over cost and sale price of the article form follow one
// another: a new margin or cost gives a new price, a new price a new margin.
// The price carries VAT when sale prices include it and the article is not
// exempt. Amounts are 4-decimal money; each product and quotient is worked
// in double precision and rounded to 4 decimals at the marked steps.

#include "moneda.h"

#include <QString>
#include <optional>

struct EntradaPrecios {
    Moneda costo;
    Moneda precio;
    Moneda tasaIva;        // percent; zero takes the general rate
    Moneda tasaGeneral;    // configured "PIVA"
    Moneda margen;         // percent over cost
    bool conIva = false;   // sale prices include VAT and the article is not exempt
};

// Price from cost and margin; nothing when the margin is zero or negative.
std::optional<Moneda> PrecioDesdeMargen(const EntradaPrecios& e);

// Margin from price and cost, rounded to the shown decimals; zero when the
// cost is not below the net price or is zero.
Moneda MargenDesdePrecio(const EntradaPrecios& e, int decimalesMostrados);

// A 4-decimal value rounded to the nearest.
Moneda Redondear4(double v);

// An amount in plain text: the locale's decimal point, no grouping, no
// trailing fractional zeros ("25", "33,33" in Spanish, "10,5").
QString TextoNumeroSimple(Moneda m);
