// Line totals of the three voucher grids: the shown prices and the amounts
// of the row just edited. Each step goes through the common error handler;
// leaving keeps the cells written so far.

#include "totales.h"

#include "conexiondatos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"

#include <functional>
#include <initializer_list>

using namespace Totales;

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

Moneda Dinero(const GrillaLineas& g, int f, int c) { return Utilidades::TextoAMoneda(g.TextMatrix(f, c)); }
double Doble(const GrillaLineas& g, int f, int c) { return Utilidades::TextoADoble(g.TextMatrix(f, c)); }

// Runs the steps in order; false when the operator chose to leave.
bool Pasos(const QString& rutina, std::initializer_list<std::function<void()>> pasos) {
    // Stops at the first abandoned step. A step that fails and is passed over does not stop the
    // rest, so later steps must cope with values it never set.
    for (const auto& paso : pasos)
        if (EjecutarPaso(rutina, paso) == Desenlace::Abandonado) return false;
    return true;
}

// A cell read "as a number" that must be one: a text that is not a number
// fails the comparison, as the runtime did.
double NumeroEstricto(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok) throw std::invalid_argument("Type mismatch");
    return v;
}

} // namespace

// Works from the price in column 6 to the shown price in column 3 and the line amount in column 4.
// With TotalFinal the price, the exempt flag and column 3 stay as they are, and only column 4 is
// worked out again, from column 3 and the time in column 2.
void clsTotales::TotalizaLineaTareas(GrillaLineas& g, int Linea, const QString& Letra, const QString& IDTAREA,
                                     bool TotalFinal, bool EsExentoDeIvaServicios) {
    const QString rutina = "TotalizaLineaTareas";
    double tasa = 0;
    if (!Pasos(rutina, {[&] {
                   tasa = Doble(g, Linea, 23);
                   // A zero rate in the cell falls back to gAlicIVA, so an exempt task is
                   // recognised by its flag, not by a zero here.
                   if (tasa == 0) tasa = gAlicIVA;
               }}))
        return;
    if (!TotalFinal) {
        Moneda precio;
        std::unique_ptr<Recordset> rs;
        bool exento = false;
        if (!Pasos(rutina,
                   {[&] { precio = Dinero(g, Linea, 6); },
                    [&] {
                        rs = c_.AbrirRecordset("SELECT * FROM V_TA_TAREAS WHERE IDTAREA = ?",
                                               {Utilidades::FormatoCodigo(IDTAREA.trimmed(), 4)});
                    },
                    [&] { g.SetTextMatrix(Linea, 6, TextoDinero(precio)); },
                    [&] {
                        // rs is still null if the query step failed and was passed over. Throwing
                        // here leaves exento false and column 5 as it was.
                        if (!rs || rs->Fin()) throw std::runtime_error("No current record");
                        QString valor = Utilidades::ValorNoNulo(rs->Valor("EXENTO"));
                        exento = ValorLogico(valor, false);
                        g.SetTextMatrix(Linea, 5, exento ? "1" : "0");
                    },
                    [&] {
                        const bool conIva = Igual(Letra, "B") && !exento && !EsExentoDeIvaServicios;
                        g.SetTextMatrix(Linea, 3, Formato(conIva ? ImporteConIva(precio, tasa) : precio));
                    }}))
            return;
    }
    int minutos = 0;
    Pasos(rutina, {[&] { minutos = int(HoraAMinutos(g.TextMatrix(Linea, 2).trimmed(), "HHHH", "MM", true)); },
                   [&] {
                       // Multiplies before dividing, so the price per minute is not rounded on its
                       // own: 120 in column 3 for 90 minutes gives 10800, then 180.
                       const Moneda bruto = Producto(Dinero(g, Linea, 3), Moneda::DesdeEntero(minutos));
                       g.SetTextMatrix(Linea, 4, Formato(ADinero(bruto.ADouble() / 60)));
                   }});
}

// Column 20 holds the price the line is built from, 17 the shown price, 18 the amount after
// discount and 21 the line total. Rate, letter and line values are settled first, then the shown
// price unless TotalFinal is set, then the amounts, which build on columns written before them.
// Letra may be changed for the caller as well.
void clsTotales::TotalizaLineaArticulos(GrillaLineas& g, int Linea, QString& Letra, const QString& /*IdArticulo*/,
                                        bool TotalFinal, bool /*Compras*/, bool EsExentoDeIvaArticulos, bool Redondear,
                                        const QString& TC, bool RobaIvaProforma) {
    const QString rutina = "TotalizarLineaArticulos";
    const int R = Redondear ? -1 : -3;
    double tasa = 0;
    Moneda precio, descuento;
    double cantidad = 0;
    bool exento = false;
    // A lambda and not a stored value, because the second step can change Letra and later tests
    // must see the new letter.
    auto bc = [&] { return Igual(Letra, "B") || Igual(Letra, "C"); };
    // Column 17 or 20 rounded again: 3 decimals for an unrounded line whose
    // column 12 is above 1.
    auto reformatear = [&](int col) {
        const bool tres = R == -3 && NumeroEstricto(g.TextMatrix(Linea, 12)) > 1;
        g.SetTextMatrix(Linea, col, Formato(Dinero(g, Linea, col), tres ? 3 : R));
    };
    if (!Pasos(rutina, {[&] {
                            const double col36 = Doble(g, Linea, 36);
                            // A rate in column 36 wins: 10.5 there is used even on an FP voucher.
                            // Without it FP and NCFP get 0 unless RobaIvaProforma is set, and
                            // other vouchers get gAlicIVA.
                            if (col36 != 0) tasa = col36;
                            else if ((Igual(TC, "FP") || Igual(TC, "NCFP")) && !RobaIvaProforma) tasa = 0;
                            else tasa = gAlicIVA;
                        },
                        [&] {
                            // Letter C is worked as B from here on, and so is any other letter
                            // when mPreciosFinales is set.
                            if (Igual(Letra, "C") || (!bc() && mPreciosFinales)) Letra = "B";
                        }}))
        return;
    // The line's price, discount, quantity and exemption are read in both
    // modes: a final recomputation must not count them as zero.
    if (!Pasos(rutina, {[&] { precio = Dinero(g, Linea, 20); },
                        [&] { descuento = ImportePorcentajeDto(precio, Doble(g, Linea, 14)); },
                        [&] { cantidad = Doble(g, Linea, 8); },
                        [&] { exento = ValorInicial(g.TextMatrix(Linea, 19)) != 0; }}))
        return;
    if (!TotalFinal) {
        if (!Pasos(rutina,
                   {[&] { g.SetTextMatrix(Linea, 32, TextoDinero(descuento)); },
                    [&] {
                        // The first case that fits decides column 17: either exemption shows the
                        // plain price, a "-1" in column 29 takes over a positive column 30, and
                        // the rest go through ImporteConIva.
                        if (bc() && !mPreciosFinalesNeto) {
                            if (exento) g.SetTextMatrix(Linea, 17, TextoDinero(precio));
                            else if (EsExentoDeIvaArticulos) g.SetTextMatrix(Linea, 17, Formato(precio, R));
                            else if (g.TextMatrix(Linea, 29) == "-1") {
                                if (Dinero(g, Linea, 30) > Moneda())
                                    g.SetTextMatrix(Linea, 17, g.TextMatrix(Linea, 30));
                                else
                                    g.SetTextMatrix(Linea, 17, Formato(ImporteConIva(precio, tasa), R));
                            } else if (Dinero(g, Linea, 17).EsCero())
                                g.SetTextMatrix(Linea, 17, Formato(ImporteConIva(precio, tasa), R));
                            else
                                g.SetTextMatrix(Linea, 17, TextoDinero(ImporteConIva(precio, tasa)));
                        } else {
                            g.SetTextMatrix(Linea, 17, TextoDinero(precio));
                        }
                    },
                    [&] {
                        if (!gSesion().maderera) reformatear(17);
                    },
                    [&] {
                        // Only the cell is rounded again; precio was read before and keeps its own
                        // decimals for the sums below.
                        if (!gSesion().maderera && (!bc() || mPreciosFinalesNeto)) reformatear(20);
                    }}))
            return;
    }
    // Does not look at exento: an exempt article also takes the branch with VAT, where its rate is
    // set to 0.
    const bool conIva = bc() && !EsExentoDeIvaArticulos && !mPreciosFinalesNeto;
    if (!Pasos(rutina,
               {[&] {
                    if (conIva) {
                        // Column 17 is the price with VAT in this branch, so the discount gets VAT
                        // too before it is subtracted. From here column 32 is the discount of the
                        // whole line, not of one unit.
                        const Moneda dtoLinea = ImporteConIva(ADinero(descuento.ADouble() * cantidad), exento ? 0 : tasa);
                        g.SetTextMatrix(Linea, 32, TextoDinero(dtoLinea));
                        if (!descuento.EsCero())
                            g.SetTextMatrix(Linea, 18,
                                            TextoDinero(ADinero(Dinero(g, Linea, 17).ADouble() * cantidad) - dtoLinea));
                        else
                            g.SetTextMatrix(Linea, 18, TextoDoble(Dinero(g, Linea, 17).ADouble() * cantidad));
                    } else {
                        g.SetTextMatrix(Linea, 32, TextoDoble(descuento.ADouble() * cantidad));
                        // A shown price of 100, quantity 3 and unit discount 10 give 300 - 30 =
                        // 270, with 30 in column 32.
                        g.SetTextMatrix(Linea, 18, TextoDoble(Dinero(g, Linea, 17).ADouble() * cantidad -
                                                              descuento.ADouble() * cantidad));
                    }
                },
                [&] {
                    if (conIva) return;
                    // A "-1" in column 29 protects column 30 from being recalculated, unless there
                    // is a discount to take off. The rate here is the cell in column 36, not the
                    // fallback in tasa.
                    if (g.TextMatrix(Linea, 29) != "-1") {
                        g.SetTextMatrix(Linea, 30,
                                        TextoDinero(ImporteConIva(precio - descuento, Dinero(g, Linea, 36).ADouble())));
                    } else if (descuento > Moneda()) {
                        g.SetTextMatrix(Linea, 30,
                                        TextoDinero(ImporteConIva(precio - descuento,
                                                                  NumeroEstricto(g.TextMatrix(Linea, 36)))));
                    }
                    g.SetTextMatrix(Linea, 30, TextoDinero(Dinero(g, Linea, 30)));
                },
                [&] {
                    const Moneda total = Dinero(g, Linea, 18) + ADinero(Dinero(g, Linea, 43).ADouble() * cantidad) +
                                         ADinero(Dinero(g, Linea, 96).ADouble() * cantidad);
                    g.SetTextMatrix(Linea, 21, Formato(total, R));
                    // Column 99 is added after the rounding of the rest. With 270 in column 18, 2
                    // in 43, 1 in 96 and quantity 3 the first sum is 279; 5 in column 99 makes it
                    // 284.
                    g.SetTextMatrix(Linea, 21, TextoDinero(Dinero(g, Linea, 99) + Dinero(g, Linea, 21)));
                },
                [&] {
                    // Must follow the totals: column 21 adds 43 and 96 separately to an amount
                    // built from column 17, so putting them into column 17 earlier would count
                    // them twice.
                    if (!mPreciosFinales) return;
                    const Moneda p = Dinero(g, Linea, 17) + Dinero(g, Linea, 43) + Dinero(g, Linea, 96);
                    g.SetTextMatrix(Linea, 17, Formato(p, NumeroEstricto(g.TextMatrix(Linea, 12)) > 1 ? 3 : R));
                },
                [&] { g.SetTextMatrix(Linea, 117, TextoDinero(Producto(Dinero(g, Linea, 8), Dinero(g, Linea, 43)))); },
                [&] {
                    g.SetTextMatrix(Linea, 118, TextoDinero(Dinero(g, Linea, 21) - Dinero(g, Linea, 117)));
                }}))
        return;
}

void clsTotales::TotalizaLineaOtrosConceptos(GrillaLineas& g, int Linea, const QString& /*Letra*/, bool TotalFinal,
                                             bool /*Compras*/, bool ExentoIva) {
    const QString rutina = "TotalizaLineaOtrosConceptos";
    const double tasa = gAlicIVA;
    if (TotalFinal) return;
    Moneda importe;
    Pasos(rutina, {[&] { importe = Dinero(g, Linea, 1); },
                   [&] { g.SetTextMatrix(Linea, 1, Formato(importe)); },
                   [&] {
                       // Either exemption, the argument or "-1" in column 6, gives column 2 the
                       // same amount as column 1.
                       const bool sinIva = ExentoIva || g.TextMatrix(Linea, 6) == "-1";
                       g.SetTextMatrix(Linea, 2, Formato(sinIva ? importe : ImporteConIva(importe, tasa)));
                   }});
}
