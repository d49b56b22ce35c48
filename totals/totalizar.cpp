// The whole-voucher totals pass and the perceptions of a sale.

#include "totales.h"

#include "conexiondatos.h"
#include "empresa.h"
#include "formatos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"

#include <cmath>

using namespace Totales;

namespace {

// Adds up the three grids of a voucher into one Pasada and turns it into the totals clsTotales
// keeps. Totalizar clears the state, runs the task, article and other-item passes in that order,
// then Percepciones unless the voucher is a supplier's, and ends in the silent results or in
// IntercambioDialogo. Archivar spreads VAT and net over three rate slots on the way. Steps run
// through Sentencia, whose shared flag pasoTotalizarAbandonado_ turns the remaining ones into
// no-ops once one is abandoned. ObtieneImporte and ObtieneImporteNeto run the same pass without
// the dialog and read the members it leaves.
bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }
bool IgualExacto(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Moneda Dinero(const GrillaLineas& g, int f, int c) { return Utilidades::TextoAMoneda(g.TextMatrix(f, c)); }
double Doble(const GrillaLineas& g, int f, int c) { return Utilidades::TextoADoble(g.TextMatrix(f, c)); }

// "0000" applied to a branch text: a number as four digits, anything else unchanged.
QString CuatroDigitos(const QString& texto) {
    bool ok = false;
    // The whole text must be a number: "3" gives "0003" and "12345" stays as it is, since 4 is a
    // minimum width. "A1" or an empty text fails the conversion and comes back untouched.
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok) return texto;
    return QString("%1").arg(qlonglong(std::llrint(v)), 4, 10, QChar('0'));
}

} // namespace

// Runs one step under the "Totalizar" name and returns whether the pass may go on. After an
// abandoned step the flag stays set until Totalizar clears it, so later calls return false without
// running their step. Any other outcome lets the pass continue with whatever value the step's
// target holds.
bool clsTotales::Sentencia(const std::function<void()>& f) {
    if (pasoTotalizarAbandonado_) return false;
    if (EjecutarPaso("Totalizar", f) == Desenlace::Abandonado) pasoTotalizarAbandonado_ = true;
    return !pasoTotalizarAbandonado_;
}

// The valor is worked out by the caller before the step starts, so only the addition itself is
// covered by Sentencia.
void clsTotales::Sumar(Moneda& total, Moneda valor) {
    Sentencia([&] { total += valor; });
}

// The rate is single precision and compared exactly, as the slots are kept;
// a fourth distinct rate has no slot.
void clsTotales::Archivar(Pasada& p, double tasa, Moneda iva, Moneda neto) {
    const float r = float(tasa);
    // Slots fill in order of appearance. With lines at 21, 10.5 and 21, the first takes slot 1,
    // the second slot 2, and the third finds slot 2 taken and falls to the third test, where it
    // equals slot 1 and claims nothing.
    if (p.AlicIVA1 == 0 && r != 0) p.AlicIVA1 = r;
    else if (p.AlicIVA2 == 0 && r != 0) {
        if (r != p.AlicIVA1) p.AlicIVA2 = r;
    } else if (p.AlicIVA3 == 0 && r != 0) {
        if (r != p.AlicIVA1 && r != p.AlicIVA2) p.AlicIVA3 = r;
    }
    // Adding is separate from claiming, so a line that has just opened a slot and a line that
    // repeats its rate both land here. Both sides are float, so a rate such as 10.7 equals its own
    // stored copy.
    if (r == p.AlicIVA1) {
        Sumar(p.ImporteIVA1, iva);
        Sumar(p.NetoGravado1, neto);
    } else if (r == p.AlicIVA2) {
        Sumar(p.ImporteIVA2, iva);
        Sumar(p.NetoGravado2, neto);
    } else if (r == p.AlicIVA3) {
        Sumar(p.ImporteIVA3, iva);
        Sumar(p.NetoGravado3, neto);
    }
}

// No yield to the event loop inside the pass: a pass is never re-entered
// half way through its running totals.
void clsTotales::PasadaTareas(const GrillaLineas& g, Pasada& p, const ArgumentosTotalizar& a) {
    // Row 0 is skipped as the heading, and a row with a blank first cell is no line. The flag is
    // tested on each turn because an abandoned step does not leave the loop by itself.
    for (int f = 1; f < g.Rows() && !pasoTotalizarAbandonado_; ++f) {
        if (g.TextMatrix(f, 0).trimmed().isEmpty()) continue;
        double tasa = gAlicIVA, col23 = 0, minutos = 0;
        Moneda precio, importe, iva, mitad;
        Sentencia([&] { col23 = Doble(g, f, 23); });
        // The row's own rate in column 23 replaces the general one. col23 is kept apart from tasa
        // because the filing at the end of the row depends on whether the row brought a rate of
        // its own.
        if (col23 != 0) tasa = col23;
        Sentencia([&] { precio = Dinero(g, f, 6); });
        Sentencia([&] { minutos = HoraAMinutos(g.TextMatrix(f, 2), "HHHH", "MM", true); });
        // The price is per hour and the time is in minutes: 1200 an hour for 90 minutes gives 1200
        // * 90 / 60 = 1800.
        Sentencia([&] { importe = ADinero(precio.ADouble() * minutos / 60); });
        Sumar(p.Parcial, importe);
        Sumar(p.ServiciosSinIVA, importe);
        // An exempt line, by its own mark or by the argument for all services, counts in the
        // partial and the untaxed net but yields no VAT and reaches no rate slot.
        if (g.TextMatrix(f, 5).trimmed() == "1" || a.ExIvaServicios) {
            Sumar(p.NetoNoGravado, importe);
            Sumar(p.NetoNOGravadoServicios, importe);
            continue;
        }
        const Moneda neto = importe;
        Sumar(p.NetoGravado, neto);
        Sumar(p.NetoGravadoServicios, neto);
        Sentencia([&] { mitad = ADinero(tasa / 2); });
        // A task without time is a line of 0: no VAT on a net it does not have.
        if (minutos > 0 && precio > Moneda()) {
            // The VAT of one hour's price is brought to the minutes worked. At 21 percent, 1200
            // carries 252, and 252 / 60 * 90 = 378, which matches 21 percent of the 1800 line.
            Sentencia([&] { iva = ADinero(ImporteIVA(precio, tasa) / 60 * minutos); });
            Sumar(p.TotalIVA, iva);
            Sumar(p.ImporteIvaServicios, iva);
            Sentencia([&] { p.ImporteIVARec += ADinero(ImporteIVAREC(precio, mitad).ADouble() / 60 * minutos); });
        }
        // A row with its own rate is filed even when its VAT is 0, so its net still shows under
        // that rate. A row on the general rate is filed only when it produced VAT.
        if (col23 != 0) Archivar(p, col23, iva, neto);
        else if (iva > Moneda()) Archivar(p, gAlicIVA, iva, neto);
    }
}

void clsTotales::PasadaArticulos(const GrillaLineas* g, Pasada& p, const ArgumentosTotalizar& a) {
    // Cleared before the null test, so a voucher without an article grid leaves zeros and not the
    // quantities of an earlier pass.
    mTotalBL = mTotalM3 = mTotalKG = Moneda();
    Moneda extras;
    if (!g) return;
    // Decides whether lines are reconciled with their final price further down. It takes a "B"
    // letter or final prices, is switched off by mPreciosFinalesNeto, and leaves out the voucher
    // types FP, NCFP and NP.
    const bool chequeoFinal = !mPreciosFinalesNeto && (Igual(a.Letra, "B") || mPreciosFinales) && !Igual(mTc, "FP") &&
                              !Igual(mTc, "NCFP") && !Igual(mTc, "NP");
    for (int f = 1; f < g->Rows() && !pasoTotalizarAbandonado_; ++f) {
        const bool exento = ValorInicial(g->TextMatrix(f, 19).trimmed()) != 0 || a.ExIvaArticulos;
        if (g->TextMatrix(f, 0).trimmed().isEmpty()) continue;
        if (!gSesion().unidadM3.isEmpty()) Sumar(mTotalM3, Utilidades::TextoAMoneda(g->TextMatrix(f, 65).trimmed()));
        // Without a BL unit in the session the plain quantity of column 8 is added up instead. The
        // M3 and KG totals have no such fallback and stay at 0.
        if (!gSesion().unidadBL.isEmpty()) Sumar(mTotalBL, Utilidades::TextoAMoneda(g->TextMatrix(f, 66).trimmed()));
        else Sumar(mTotalBL, Dinero(*g, f, 8));
        if (!gSesion().unidadKG.isEmpty()) Sumar(mTotalKG, Utilidades::TextoAMoneda(g->TextMatrix(f, 67).trimmed()));

        Moneda finalUnitario = Dinero(*g, f, 17), precio, internoUnitario, iva, extra, bruto, s;
        double cantidad = 0, porcDto = 0, tasa = 0;
        Sentencia([&] { cantidad = Dinero(*g, f, 8).ADouble(); });
        Sentencia([&] { porcDto = Doble(*g, f, 14); });
        // The discount is taken off the unit price here, so VAT and gross are computed on the
        // discounted price. finalUnitario, read from column 17, does not get the discount.
        Sentencia([&] { precio = ImporteMenosPorcDto(Dinero(*g, f, 20), porcDto); });
        Sentencia([&] { internoUnitario = Dinero(*g, f, 43); });
        // Internal tax is totalled on its own below, so it is taken out of the final unit price
        // before that price is compared with net plus VAT.
        if (mPreciosFinales) Sentencia([&] { finalUnitario -= internoUnitario; });
        if (!exento) {
            Sentencia([&] { tasa = Doble(*g, f, 36); });
            Sentencia([&] { iva = ADinero(ImporteIVA(precio, tasa) * cantidad); });
            Sumar(p.TotalIVA, iva);
            Sumar(p.ImporteIvaInsumos, iva);
            Sentencia([&] { s = ADinero(Utilidades::TextoADoble(mAlicIVARec)); });
            Sentencia([&] { p.ImporteIVARec += ADinero(ImporteIVAREC(precio, s).ADouble() * cantidad); });
        }
        Sentencia([&] { extra = Dinero(*g, f, 99); });
        // Extras join the partial and the parts total line by line, but their place in the net is
        // known only after the loop, when it is clear whether the voucher has any taxed net.
        Sumar(extras, extra);
        Sentencia([&] { bruto = ADinero(precio.ADouble() * cantidad); });
        Sentencia([&] { p.Parcial += bruto + extra; });
        Sentencia([&] { p.RepuestosSinIVA += bruto + extra; });
        Sentencia([&] { p.ImpuestoInterno += ADinero(internoUnitario.ADouble() * cantidad); });
        Sentencia([&] { p.ImpuestoITC += ADinero(Dinero(*g, f, 96).ADouble() * cantidad); });
        Sumar(mImporteIVAInsumos, iva);
        if (exento) {
            Sumar(p.NetoNoGravado, bruto);
            Sumar(p.NetoNOGravadoInsumos, bruto);
            continue;
        }
        Moneda neto = bruto;
        // Rounding per unit can leave net plus VAT off the final price the line shows. Lines with
        // a discount are left out, since finalUnitario does not carry it.
        if (chequeoFinal && !(porcDto > 0)) {
            Moneda finalLinea, diferencia;
            Sentencia([&] { finalLinea = ADinero(finalUnitario.ADouble() * cantidad); });
            Sentencia([&] { diferencia = neto + iva - finalLinea; });
            if (std::fabs(diferencia.ADouble()) > 0.001 && tasa > 0) {
                // The line is rebuilt from its final price. A final line of 121 at 21 percent
                // gives 121 / 1.21 = 100 net, and VAT is the remainder, 21, so both add up to the
                // final figure exactly. The VAT already in TotalIVA is taken out first, or the
                // line would count twice.
                Sentencia([&] { p.TotalIVA -= iva; });
                Sentencia([&] { neto = ADinero(finalUnitario.ADouble() * cantidad / (tasa / 100 + 1)); });
                Sentencia([&] { iva = finalLinea - neto; });
                Sumar(p.TotalIVA, iva);
            }
        }
        Sumar(p.NetoGravado, neto);
        Sumar(p.NetoGravadoInsumos, bruto);
        // The test is for VAT other than zero, not above zero, so a negative line still reduces
        // the slot of its own rate.
        if (tasa != 0 && !iva.EsCero()) Archivar(p, tasa, iva, neto);
        else if (iva > Moneda()) Archivar(p, gAlicIVA, iva, neto);
    }
    if (pasoTotalizarAbandonado_) return;
    // Extras go whole to one side: to the taxed net when the voucher has some, otherwise to the
    // untaxed net. No VAT is computed on them here.
    if (extras > Moneda()) {
        if (p.NetoGravado > Moneda()) Sumar(p.NetoGravado, extras);
        else Sumar(p.NetoNoGravado, extras);
    }
}

void clsTotales::PasadaOtros(const GrillaLineas* g, Pasada& p, const ArgumentosTotalizar& a) {
    p.RecargoTarjeta = Moneda();
    if (!g) return;
    QString cuenta = Cfg("CtaRecargo").trimmed();
    if (cuenta.isEmpty()) cuenta = "43101";
    for (int f = 1; f < g->Rows() && !pasoTotalizarAbandonado_; ++f) {
        // Matched by account before the blank-row test, so the surcharge counts even on a row
        // whose first cell is empty. Percepciones later takes this sum out of its base.
        if (IgualExacto(cuenta, g->TextMatrix(f, 3).trimmed())) Sumar(p.RecargoTarjeta, Dinero(*g, f, 1));
        if (g->TextMatrix(f, 0).trimmed().isEmpty()) continue;
        const QString marca = g->TextMatrix(f, 4);
        // Rows marked RB or RI are perceptions entered by hand. They start the perception totals
        // and stay out of the partial, the net and the VAT.
        if (IgualExacto(marca, "RB")) {
            Sumar(p.PercepcionIBrutos, Dinero(*g, f, 1));
            continue;
        }
        if (IgualExacto(marca, "RI")) {
            Sumar(p.PercepcionIVA, Dinero(*g, f, 1));
            continue;
        }
        const Moneda importe = Dinero(*g, f, 1);
        Sumar(p.OtrosSinIVA, importe);
        Sumar(p.Parcial, importe);
        Moneda iva;
        const bool exento = a.ExIvaOtros || g->TextMatrix(f, 6) == "-1";
        if (exento) {
            Sumar(p.NetoNoGravado, importe);
            Sumar(p.NetoNOGravadoOtrosC, importe);
        } else {
            Sumar(p.NetoGravado, importe);
            Sumar(p.NetoGravadoOtrosC, importe);
            Sentencia([&] { iva = ADinero(ImporteIVA(importe, 0)); });
            Sumar(p.TotalIVA, iva);
            Sumar(p.ImporteIvaOtrosC, iva);
            Sumar(mImporteIVAOtros, iva);
            Sentencia([&] { p.ImporteIVARec += ImporteIVAREC(importe, Moneda()); });
        }
        if (!iva.EsCero()) {
            const double col6 = Doble(*g, f, 6);
            // The slot is chosen by the rate in column 6, or by the general rate when that cell
            // reads as 0.
            Archivar(p, col6 != 0 ? col6 : gAlicIVA, iva, exento ? Moneda() : importe);
        }
    }
}

// Computes the VAT and gross income perceptions, each in three stages: add the rate over the base,
// drop the result when the net does not exceed the minimum, and with final prices work the net
// back out of the total. It needs mTotal already set without perceptions and VariasTasas already
// decided, as Totalizar does before the call.
void clsTotales::Percepciones(Pasada& p, const QString& IdPercIVA, const QString& IDPercIB, const QString& Sucursal) {
    const double a = gAlicIVA / 100;
    Moneda base, internos, minimo;
    Sentencia([&] { base = p.NetoGravado + p.ImpuestoInterno + p.ImpuestoITC - p.RecargoTarjeta; });
    Sentencia([&] { internos = p.ImpuestoInterno + p.ImpuestoITC; });
    auto fila = [&](const QString& codigo) {
        std::unique_ptr<Recordset> rs;
        Sentencia([&] {
            rs = c_.AbrirRecordset("SELECT * FROM V_TA_PERCEPCION WHERE IDPERCEPCION = ? LIMIT 1",
                                   {Utilidades::FormatoCodigo(codigo.trimmed(), 4)});
        });
        return rs;
    };
    auto campo = [](const Recordset& rs, const char* nombre) { return Utilidades::ValorNoNulo(rs.Valor(nombre)); };
    // Replaces the net with a derived one and rebuilds what hangs on it: partial, parts total, VAT
    // and slot 1. It uses the general rate alone, which is why callers require that the voucher
    // does not mix rates. An abandoned calculation writes nothing.
    auto netoDesde = [&](const std::function<Moneda()>& total) {
        Moneda t;
        if (!Sentencia([&] { t = total(); })) return;
        p.RepuestosSinIVA = p.Parcial = p.NetoGravado = t;
        Sentencia([&] { p.TotalIVA = ADinero(p.NetoGravado.ADouble() * (a + 1)) - p.NetoGravado; });
        p.ImporteIVA1 = p.TotalIVA;
        p.NetoGravado1 = p.NetoGravado;
    };

    if (!IdPercIVA.trimmed().isEmpty() && EsAgenteRetGan() && !pasoTotalizarAbandonado_) {
        auto rs = fila(IdPercIVA);
        const bool hay = rs && !rs->Fin();
        double tasa = 0;
        if (hay) {
            bool excluida = false;
            Sentencia([&] { tasa = Utilidades::TextoADoble(campo(*rs, "PERCEPCION")); });
            Sentencia([&] { excluida = campo(*rs, "CIVA_EXCLUIR3") == "1"; });
            if (tasa > 0 && !excluida) {
                Sentencia([&] { minimo = Utilidades::TextoAMoneda(campo(*rs, "MINIMONOIMPONIBLE")); });
                Sentencia([&] { p.PercepcionIVA = ADinero(p.PercepcionIVA.ADouble() + base.ADouble() * tasa / 100); });
            }
        }
        // A net equal to the minimum or below it sets the perception to 0, including what the RI
        // rows had put there. With no record found the minimum is 0, so entered amounts survive on
        // any net other than 0.
        if (p.NetoGravado.Abs() > minimo.Abs()) {
            if (hay) {
                Sentencia([&] { mPorcentajeRetIVA = ADinero(tasa); });
                if (mPreciosFinales && !p.VariasTasas) {
                    const double q = tasa / 100;
                    // The total is read as already holding the perception: total = net * (1 + q +
                    // a) + internal taxes * (1 + q). With no internal taxes, 3 percent and VAT of
                    // 21, a total of 124 gives 124 / 1.24 = 100 net, 3 of perception and 21 of
                    // VAT.
                    netoDesde([&] {
                        const Moneda t = ADinero(mTotal.ADouble() - internos.ADouble() * (1 + q));
                        return ADinero(t.ADouble() / (1 + q + a));
                    });
                    Sentencia([&] { p.PercepcionIVA = ADinero((p.NetoGravado + internos).ADouble() * q); });
                }
            }
        } else {
            p.PercepcionIVA = Moneda();
        }
    }

    if (!IDPercIB.trimmed().isEmpty() && EsAgenteRetPerc() && !pasoTotalizarAbandonado_) {
        auto rs = fila(IDPercIB);
        const bool hay = rs && !rs->Fin();
        Moneda r;
        if (hay) {
            Sentencia([&] {
                // A rate obtained online takes precedence over the table's, but a table record
                // must still exist for it to be used.
                r = !gPercepcionIBOnLine.isEmpty() ? Utilidades::TextoAMoneda(gPercepcionIBOnLine)
                                                   : Utilidades::TextoAMoneda(campo(*rs, "PERCEPCION"));
            });
            if (r > Moneda()) {
                Sentencia([&] { minimo = Utilidades::TextoAMoneda(campo(*rs, "MINIMONOIMPONIBLE")); });
                Sentencia([&] { p.PercepcionIBrutos += ADinero(Producto(base, r).ADouble() / 100); });
            }
        }
        if (p.NetoGravado.Abs() > minimo) {
            if (hay) {
                mPorcentajeRetIB = r;
                if ((mPreciosFinales || mPreciosFinalesPerc) && !p.VariasTasas) {
                    const double q = r.ADouble() / 100;
                    // Compared as written: a missing key (one blank) never equals a
                    // branch, not even an empty one, so it takes another point's derivation.
                    const bool otroPunto = !IgualExacto(CuatroDigitos(Cfg("PuntoVentaRentas")), CuatroDigitos(Sucursal));
                    if (otroPunto && r > Moneda()) {
                        // Here the perception falls on the net alone, so internal taxes come off
                        // the total unscaled. With 3 and 21 percent and internal taxes of 10, a
                        // total of 134 gives 124 / 1.24 = 100 and a perception of 3.
                        netoDesde([&] { return ADinero((mTotal - internos).ADouble() / (q + 1 + a)); });
                        Sentencia([&] { p.PercepcionIBrutos = ADinero(Producto(p.NetoGravado, r).ADouble() / 100); });
                    } else if (!otroPunto && !mPreciosFinalesPerc && r > Moneda()) {
                        // Here internal taxes bear the perception too, so they come off with it. A
                        // total of 134.30 with internal taxes of 10 gives (134.30 - 10.30) / 1.24
                        // = 100, and the perception is 3 percent of 110, or 3.30.
                        netoDesde([&] {
                            return ADinero((mTotal - ADinero((q + 1) * internos.ADouble())).ADouble() / (q + 1 + a));
                        });
                        Sentencia([&] {
                            p.PercepcionIBrutos = ADinero(Producto(p.NetoGravado + internos, r).ADouble() / 100);
                        });
                    }
                }
            }
        } else {
            p.PercepcionIBrutos = Moneda();
        }
    }
    // Rounded even when neither block ran, because entered RB and RI rows can have filled both
    // amounts.
    Sentencia([&] { p.PercepcionIBrutos = Redondeado(p.PercepcionIBrutos); });
    Sentencia([&] { p.PercepcionIVA = Redondeado(p.PercepcionIVA); });
}

// Runs the whole pass and leaves its results in the members. Any of the three grids may be null.
// If one of the three passes is abandoned, it returns before mTotal is assigned, so that member
// keeps its earlier value.
void clsTotales::Totalizar(GrillaLineas* MSFlexGrid1, GrillaLineas* MSFlexGrid2, GrillaLineas* MSFlexGrid3,
                           ArgumentosTotalizar& a) {
    Pasada p;
    // Must come before the first step: with the flag still set from an abandoned run, Sentencia
    // would skip everything.
    pasoTotalizarAbandonado_ = false;
    mTotalM3 = mTotalBL = mTotalKG = Moneda();
    mPorcentajeRetGan = mPorcentajeRetIB = mPorcentajeRetIVA = Moneda();
    mImporteIVAInsumos = mImporteIVAOtros = Moneda();
    mImprimirRecibo = false;
    if (a.MuestraFormTotales) mTienePagos = false;
    Dialogo()->pCondicionIVA = a.CondIVACliente;

    if (MSFlexGrid1) PasadaTareas(*MSFlexGrid1, p, a);
    if (!pasoTotalizarAbandonado_) PasadaArticulos(MSFlexGrid2, p, a);
    if (!pasoTotalizarAbandonado_) PasadaOtros(MSFlexGrid3, p, a);
    if (pasoTotalizarAbandonado_) return;

    int tasas = 0;
    for (float r : {p.AlicIVA1, p.AlicIVA2, p.AlicIVA3})
        if (r > 0) ++tasas;
    // Two or more positive rates stop Percepciones from deriving the net back from the total,
    // which works with a single rate.
    p.VariasTasas = tasas >= 2;
    Sentencia([&] {
        // This total has no perceptions in it yet. Percepciones reads it as the starting figure
        // when it derives the net from final prices.
        mTotal = p.TotalIVA + p.ImporteIVARec + p.NetoGravado + p.NetoNoGravado + p.ImpuestoInterno + p.ImpuestoITC;
    });
    if (!mEsProveedores) Percepciones(p, a.IdPercIVA, a.IDPercIB, a.Sucursal);
    if (pasoTotalizarAbandonado_) return;
    // Stored only once the steps up to here have gone through, so an abandoned pass does not
    // replace the previous one.
    UltimaPasada = p;

    if (a.SoloTotalizar || a.TotalizaTarjeta) {
        Sentencia([&] {
            // Summed again from the pass, because Percepciones may have changed net and VAT and
            // its own amounts now belong in the total.
            mTotal = Redondeado(p.TotalIVA + p.ImporteIVARec + p.NetoGravado + p.NetoNoGravado + p.PercepcionIBrutos +
                                p.PercepcionIVA + p.ImpuestoInterno + p.ImpuestoITC);
        });
        Sentencia([&] { mServiciosSinIVA = Redondeado(p.ServiciosSinIVA); });
        Sentencia([&] { mRepuestosSinIVA = Redondeado(p.RepuestosSinIVA); });
        Sentencia([&] { mOtrosSinIVA = Redondeado(p.OtrosSinIVA); });
        Sentencia([&] { mAlicIVA = FmtMoneda(QString::number(double(p.AlicIVA1)), -1, false); });
        if (pasoTotalizarAbandonado_) return;
        mTotalDebitos = mTotal;
        if (a.SoloTotalizar) {
            // A silent run stops here, before the dialog exchange. ObtieneImporteNeto reads these
            // two members.
            mNetoGravado = p.NetoGravado;
            mNetoNoGravado = p.NetoNoGravado;
            return;
        }
        mTotalCobrarComanda = mTotal;
    }
    IntercambioDialogo(p, a);
}

namespace {
// SoloTotalizar makes Totalizar return before the dialog, and MuestraFormTotales off keeps it from
// clearing mTienePagos.
clsTotales::ArgumentosTotalizar Silencioso(const QString& cond, const QString& letra, const QString& ib,
                                           const QString& iva, bool s, bool ar, bool o) {
    clsTotales::ArgumentosTotalizar a;
    a.CondIVACliente = cond;
    a.Letra = letra;
    a.ExIvaServicios = s;
    a.ExIvaArticulos = ar;
    a.ExIvaOtros = o;
    a.MuestraFormTotales = false;
    a.Proveedor = "NOENVIADO";
    a.SoloTotalizar = true;
    a.IDPercIB = ib;
    a.IdPercIVA = iva;
    return a;
}
} // namespace

// Returns the rounded total with perceptions. It runs the full pass, so the members describing the
// previous totals are overwritten by the call.
Moneda clsTotales::ObtieneImporte(GrillaLineas* g1, GrillaLineas* g2, GrillaLineas* g3, const QString& CondIVACliente,
                                  const QString& Letra, const QString& IDPercIB, const QString& IdPercIVA,
                                  bool ExIvaServicios, bool ExIvaArticulos, bool ExIvaOtros) {
    auto a = Silencioso(CondIVACliente, Letra, IDPercIB, IdPercIVA, ExIvaServicios, ExIvaArticulos, ExIvaOtros);
    Totalizar(g1, g2, g3, a);
    return mTotal;
}

// Same run as ObtieneImporte, but returns taxed plus untaxed net, without VAT, internal taxes or
// perceptions.
Moneda clsTotales::ObtieneImporteNeto(GrillaLineas* g1, GrillaLineas* g2, GrillaLineas* g3,
                                      const QString& CondIVACliente, const QString& Letra, const QString& IDPercIB,
                                      const QString& IdPercIVA, bool ExIvaServicios, bool ExIvaArticulos,
                                      bool ExIvaOtros) {
    auto a = Silencioso(CondIVACliente, Letra, IDPercIB, IdPercIVA, ExIvaServicios, ExIvaArticulos, ExIvaOtros);
    Totalizar(g1, g2, g3, a);
    return mNetoGravado + mNetoNoGravado;
}
