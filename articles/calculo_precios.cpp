/*
 * Computes a price from a margin and a margin from a price, each undoing the other apart from
 * rounding.
 */
#include "calculo_precios.h"

#include <QLocale>

namespace {
Moneda Tasa(const EntradaPrecios& e) { return e.tasaIva.EsCero() ? e.tasaGeneral : e.tasaIva; }
double Factor(const EntradaPrecios& e) { return Tasa(e).ADouble() / 100.0 + 1.0; }
} // namespace

Moneda Redondear4(double v) { return Moneda::DesdeDouble(v, Redondeo::MitadPar); }

std::optional<Moneda> PrecioDesdeMargen(const EntradaPrecios& e) {
    if (e.margen <= Moneda()) return std::nullopt;
    const Moneda parcial = Redondear4(e.margen.ADouble() * e.costo.ADouble());
    // Cost 100 and margin 25 give parcial 2500 and a net price of 125; with 21 percent VAT the
    // result is 151.25.
    Moneda p = e.costo + Redondear4(parcial.ADouble() / 100.0);
    if (e.conIva) p = Redondear4(p.ADouble() * Factor(e));
    return p;
}

Moneda MargenDesdePrecio(const EntradaPrecios& e, int decimalesMostrados) {
    Moneda neto = e.precio;
    if (e.conIva) neto = Redondear4(neto.ADouble() / Factor(e));
    if (e.costo.EsCero()) return Moneda();
    const Moneda cien = Redondear4(100.0 * neto.ADouble());
    const Moneda m = Redondear4(cien.ADouble() / e.costo.ADouble() - 100.0);
    // A net price equal to or below cost yields zero, never a negative margin.
    if (!(e.costo < neto)) return Moneda();
    return m.Redondear(std::clamp(decimalesMostrados, 0, 4), Redondeo::MitadPar);
}

QString TextoNumeroSimple(Moneda m) {
    // The loop stops at the point, so "100.0000" becomes "100", not "1".
    QString t = m.Texto(4);
    while (t.contains(u'.') && t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t.replace(u'.', QLocale().decimalPoint());
}
