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

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }
bool IgualExacto(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Moneda Dinero(const GrillaLineas& g, int f, int c) { return Utilidades::TextoAMoneda(g.TextMatrix(f, c)); }
double Doble(const GrillaLineas& g, int f, int c) { return Utilidades::TextoADoble(g.TextMatrix(f, c)); }

// Files a taxed line under one of three rate slots. The rate is single
// precision and compared exactly, as the slots are kept; a fourth distinct
// rate has no slot.
void Archivar(clsTotales::Pasada& p, double tasa, Moneda iva, Moneda neto) {
    const float r = float(tasa);
    if (p.AlicIVA1 == 0 && r != 0) p.AlicIVA1 = r;
    else if (p.AlicIVA2 == 0 && r != 0) {
        if (r != p.AlicIVA1) p.AlicIVA2 = r;
    } else if (p.AlicIVA3 == 0 && r != 0) {
        if (r != p.AlicIVA1 && r != p.AlicIVA2) p.AlicIVA3 = r;
    }
    if (r == p.AlicIVA1) {
        p.ImporteIVA1 += iva;
        p.NetoGravado1 += neto;
    } else if (r == p.AlicIVA2) {
        p.ImporteIVA2 += iva;
        p.NetoGravado2 += neto;
    } else if (r == p.AlicIVA3) {
        p.ImporteIVA3 += iva;
        p.NetoGravado3 += neto;
    }
}

// "0000" applied to a branch text: a number as four digits, anything else unchanged.
QString CuatroDigitos(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok) return texto;
    return QString("%1").arg(qlonglong(std::llrint(v)), 4, 10, QChar('0'));
}

} // namespace

// No yield to the event loop inside the pass: a pass is never re-entered
// half way through its running totals.
void clsTotales::PasadaTareas(const GrillaLineas& g, Pasada& p, const ArgumentosTotalizar& a) {
    for (int f = 1; f < g.Rows() && !pasoTotalizarAbandonado_; ++f) {
        if (EjecutarPaso("Totalizar", [&] {
                if (g.TextMatrix(f, 0).trimmed().isEmpty()) return;
                double tasa = gAlicIVA;
                const double col23 = Doble(g, f, 23);
                if (col23 != 0) tasa = col23;
                const Moneda precio = Dinero(g, f, 6);
                const double minutos = HoraAMinutos(g.TextMatrix(f, 2), "HHHH", "MM", true);
                const Moneda importe = ADinero(precio.ADouble() * minutos / 60);
                p.Parcial += importe;
                p.ServiciosSinIVA += importe;
                const bool exento = g.TextMatrix(f, 5).trimmed() == "1" || a.ExIvaServicios;
                if (exento) {
                    p.NetoNoGravado += importe;
                    p.NetoNOGravadoServicios += importe;
                    return;
                }
                Moneda iva;
                const Moneda neto = importe;
                p.NetoGravado += neto;
                p.NetoGravadoServicios += neto;
                const Moneda mitad = ADinero(tasa / 2);
                if (minutos > 0 && precio > Moneda()) {
                    iva = ADinero(ImporteIVA(precio, tasa) / 60 * minutos);
                    p.TotalIVA += iva;
                    p.ImporteIvaServicios += iva;
                    p.ImporteIVARec += ADinero(ImporteIVAREC(precio, mitad).ADouble() / 60 * minutos);
                } else if (minutos <= 0) {
                    iva = ADinero(ImporteIVA(precio, 0));
                    p.TotalIVA += iva;
                    p.ImporteIvaServicios += iva;
                    p.ImporteIVARec += ImporteIVAREC(precio, mitad);
                }
                if (col23 != 0) Archivar(p, col23, iva, neto);
                else if (iva > Moneda()) Archivar(p, gAlicIVA, iva, neto);
            }) == Desenlace::Abandonado)
            pasoTotalizarAbandonado_ = true;
    }
}

void clsTotales::PasadaArticulos(const GrillaLineas* g, Pasada& p, const ArgumentosTotalizar& a) {
    mTotalBL = mTotalM3 = mTotalKG = Moneda();
    Moneda extras;
    if (!g) return;
    const bool chequeoFinal = !mPreciosFinalesNeto && (Igual(a.Letra, "B") || mPreciosFinales) && !Igual(mTc, "FP") &&
                              !Igual(mTc, "NCFP") && !Igual(mTc, "NP");
    for (int f = 1; f < g->Rows() && !pasoTotalizarAbandonado_; ++f) {
        if (EjecutarPaso("Totalizar", [&] {
                const bool exento = ValorInicial(g->TextMatrix(f, 19).trimmed()) != 0 || a.ExIvaArticulos;
                if (g->TextMatrix(f, 0).trimmed().isEmpty()) return;
                if (!gSesion().unidadM3.isEmpty()) mTotalM3 += Utilidades::TextoAMoneda(g->TextMatrix(f, 65).trimmed());
                if (!gSesion().unidadBL.isEmpty()) mTotalBL += Utilidades::TextoAMoneda(g->TextMatrix(f, 66).trimmed());
                else mTotalBL += Dinero(*g, f, 8);
                if (!gSesion().unidadKG.isEmpty()) mTotalKG += Utilidades::TextoAMoneda(g->TextMatrix(f, 67).trimmed());

                Moneda finalUnitario = Dinero(*g, f, 17);
                const double cantidad = Dinero(*g, f, 8).ADouble();
                const double porcDto = Doble(*g, f, 14);
                const Moneda precio = ImporteMenosPorcDto(Dinero(*g, f, 20), porcDto);
                const Moneda internoUnitario = Dinero(*g, f, 43);
                if (mPreciosFinales) finalUnitario -= internoUnitario;
                const double tasa = Doble(*g, f, 36);
                Moneda iva;
                if (!exento) {
                    iva = ADinero(ImporteIVA(precio, tasa) * cantidad);
                    p.TotalIVA += iva;
                    p.ImporteIvaInsumos += iva;
                    const Moneda s = ADinero(Utilidades::TextoADoble(mAlicIVARec));
                    p.ImporteIVARec += ADinero(ImporteIVAREC(precio, s).ADouble() * cantidad);
                }
                const Moneda extra = Dinero(*g, f, 99);
                extras += extra;
                const Moneda bruto = ADinero(precio.ADouble() * cantidad);
                p.Parcial += bruto + extra;
                p.RepuestosSinIVA += bruto + extra;
                p.ImpuestoInterno += ADinero(internoUnitario.ADouble() * cantidad);
                p.ImpuestoITC += ADinero(Dinero(*g, f, 96).ADouble() * cantidad);
                mImporteIVAInsumos += iva;
                if (exento) {
                    p.NetoNoGravado += bruto;
                    p.NetoNOGravadoInsumos += bruto;
                    return;
                }
                Moneda neto = bruto;
                if (chequeoFinal && !(porcDto > 0)) {
                    const Moneda finalLinea = ADinero(finalUnitario.ADouble() * cantidad);
                    const Moneda diferencia = neto + iva - finalLinea;
                    if (std::fabs(diferencia.ADouble()) > 0.001 && tasa > 0) {
                        p.TotalIVA -= iva;
                        neto = ADinero(finalUnitario.ADouble() * cantidad / (tasa / 100 + 1));
                        iva = finalLinea - neto;
                        p.TotalIVA += iva;
                    }
                }
                p.NetoGravado += neto;
                p.NetoGravadoInsumos += bruto;
                if (tasa != 0 && !iva.EsCero()) Archivar(p, tasa, iva, neto);
                else if (iva > Moneda()) Archivar(p, gAlicIVA, iva, neto);
            }) == Desenlace::Abandonado)
            pasoTotalizarAbandonado_ = true;
    }
    if (extras > Moneda()) {
        if (p.NetoGravado > Moneda()) p.NetoGravado += extras;
        else p.NetoNoGravado += extras;
    }
}

void clsTotales::PasadaOtros(const GrillaLineas* g, Pasada& p, const ArgumentosTotalizar& a) {
    p.RecargoTarjeta = Moneda();
    if (!g) return;
    for (int f = 1; f < g->Rows() && !pasoTotalizarAbandonado_; ++f) {
        if (EjecutarPaso("Totalizar", [&] {
                QString cuenta = Cfg("CtaRecargo").trimmed();
                if (cuenta.isEmpty()) cuenta = "43101";
                if (IgualExacto(cuenta, g->TextMatrix(f, 3).trimmed())) p.RecargoTarjeta += Dinero(*g, f, 1);
                if (g->TextMatrix(f, 0).trimmed().isEmpty()) return;
                const QString marca = g->TextMatrix(f, 4);
                if (IgualExacto(marca, "RB")) {
                    p.PercepcionIBrutos += Dinero(*g, f, 1);
                    return;
                }
                if (IgualExacto(marca, "RI")) {
                    p.PercepcionIVA += Dinero(*g, f, 1);
                    return;
                }
                const Moneda importe = Dinero(*g, f, 1);
                p.OtrosSinIVA += importe;
                p.Parcial += importe;
                Moneda iva;
                if (a.ExIvaOtros || g->TextMatrix(f, 6) == "-1") {
                    p.NetoNoGravado += importe;
                    p.NetoNOGravadoOtrosC += importe;
                } else {
                    p.NetoGravado += importe;
                    p.NetoGravadoOtrosC += importe;
                    iva = ADinero(ImporteIVA(importe, 0));
                    p.TotalIVA += iva;
                    p.ImporteIvaOtrosC += iva;
                    mImporteIVAOtros += iva;
                    p.ImporteIVARec += ImporteIVAREC(importe, Moneda());
                }
                if (!iva.EsCero()) {
                    const double col6 = Doble(*g, f, 6);
                    const Moneda neto = a.ExIvaOtros || g->TextMatrix(f, 6) == "-1" ? Moneda() : importe;
                    Archivar(p, col6 != 0 ? col6 : gAlicIVA, iva, neto);
                }
            }) == Desenlace::Abandonado)
            pasoTotalizarAbandonado_ = true;
    }
}

void clsTotales::Percepciones(Pasada& p, const QString& IdPercIVA, const QString& IDPercIB, const QString& Sucursal) {
    const double a = gAlicIVA / 100;
    const Moneda base = p.NetoGravado + p.ImpuestoInterno + p.ImpuestoITC - p.RecargoTarjeta;
    const Moneda internos = p.ImpuestoInterno + p.ImpuestoITC;
    Moneda minimo;
    auto fila = [&](const QString& codigo) {
        return c_.AbrirRecordset("SELECT * FROM V_TA_PERCEPCION WHERE IDPERCEPCION = ? LIMIT 1",
                                 {Utilidades::FormatoCodigo(codigo.trimmed(), 4)});
    };
    auto netoDesde = [&](Moneda t) {
        p.RepuestosSinIVA = p.Parcial = p.NetoGravado = t;
        p.TotalIVA = ADinero(p.NetoGravado.ADouble() * (a + 1)) - p.NetoGravado;
        p.ImporteIVA1 = p.TotalIVA;
        p.NetoGravado1 = p.NetoGravado;
    };

    if (!IdPercIVA.trimmed().isEmpty() && EsAgenteRetGan()) {
        auto rs = fila(IdPercIVA);
        const bool hay = !rs->Fin();
        double tasa = 0;
        if (hay) {
            tasa = Utilidades::TextoADoble(Utilidades::ValorNoNulo(rs->Valor("PERCEPCION")));
            if (tasa > 0 && Utilidades::ValorNoNulo(rs->Valor("CIVA_EXCLUIR3")) != "1") {
                minimo = Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(rs->Valor("MINIMONOIMPONIBLE")));
                p.PercepcionIVA = ADinero(p.PercepcionIVA.ADouble() + base.ADouble() * tasa / 100);
            }
        }
        if (p.NetoGravado.Abs() > minimo.Abs()) {
            if (hay) {
                mPorcentajeRetIVA = ADinero(tasa);
                if (mPreciosFinales && !p.VariasTasas) {
                    const double q = tasa / 100;
                    Moneda t = ADinero(mTotal.ADouble() - internos.ADouble() * (1 + q));
                    t = ADinero(t.ADouble() / (1 + q + a));
                    netoDesde(t);
                    p.PercepcionIVA = ADinero((p.NetoGravado + internos).ADouble() * q);
                }
            }
        } else {
            p.PercepcionIVA = Moneda();
        }
    }

    if (!IDPercIB.trimmed().isEmpty() && EsAgenteRetPerc()) {
        auto rs = fila(IDPercIB);
        const bool hay = !rs->Fin();
        Moneda r;
        if (hay) {
            r = !gPercepcionIBOnLine.isEmpty()
                    ? Utilidades::TextoAMoneda(gPercepcionIBOnLine)
                    : Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(rs->Valor("PERCEPCION")));
            if (r > Moneda()) {
                minimo = Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(rs->Valor("MINIMONOIMPONIBLE")));
                p.PercepcionIBrutos += ADinero(Producto(base, r).ADouble() / 100);
            }
        }
        if (p.NetoGravado.Abs() > minimo) {
            if (hay) {
                mPorcentajeRetIB = r;
                if ((mPreciosFinales || mPreciosFinalesPerc) && !p.VariasTasas) {
                    const double q = r.ADouble() / 100;
                    const bool otroPunto = !Igual(CuatroDigitos(Cfg("PuntoVentaRentas")), CuatroDigitos(Sucursal));
                    if (otroPunto && r > Moneda()) {
                        netoDesde(ADinero((mTotal - internos).ADouble() / (q + 1 + a)));
                        p.PercepcionIBrutos = ADinero(Producto(p.NetoGravado, r).ADouble() / 100);
                    } else if (!otroPunto && !mPreciosFinalesPerc && r > Moneda()) {
                        netoDesde(ADinero((mTotal - ADinero((q + 1) * internos.ADouble())).ADouble() / (q + 1 + a)));
                        p.PercepcionIBrutos = ADinero(Producto(p.NetoGravado + internos, r).ADouble() / 100);
                    }
                }
            }
        } else {
            p.PercepcionIBrutos = Moneda();
        }
    }
    p.PercepcionIBrutos = Redondeado(p.PercepcionIBrutos);
    p.PercepcionIVA = Redondeado(p.PercepcionIVA);
}

void clsTotales::Totalizar(GrillaLineas* MSFlexGrid1, GrillaLineas* MSFlexGrid2, GrillaLineas* MSFlexGrid3,
                           ArgumentosTotalizar& a) {
    Pasada p;
    pasoTotalizarAbandonado_ = false;
    auto paso = [&](const std::function<void()>& f) {
        if (pasoTotalizarAbandonado_) return false;
        if (EjecutarPaso("Totalizar", f) == Desenlace::Abandonado) pasoTotalizarAbandonado_ = true;
        return !pasoTotalizarAbandonado_;
    };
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
    p.VariasTasas = tasas >= 2;
    mTotal = p.TotalIVA + p.ImporteIVARec + p.NetoGravado + p.NetoNoGravado + p.ImpuestoInterno + p.ImpuestoITC;
    if (!mEsProveedores && !paso([&] { Percepciones(p, a.IdPercIVA, a.IDPercIB, a.Sucursal); })) return;
    UltimaPasada = p;

    if (a.SoloTotalizar || a.TotalizaTarjeta) {
        mTotal = Redondeado(p.TotalIVA + p.ImporteIVARec + p.NetoGravado + p.NetoNoGravado + p.PercepcionIBrutos +
                            p.PercepcionIVA + p.ImpuestoInterno + p.ImpuestoITC);
        mServiciosSinIVA = Redondeado(p.ServiciosSinIVA);
        mRepuestosSinIVA = Redondeado(p.RepuestosSinIVA);
        mOtrosSinIVA = Redondeado(p.OtrosSinIVA);
        mAlicIVA = FmtMoneda(QString::number(double(p.AlicIVA1)), -1, false);
        mTotalDebitos = mTotal;
        if (a.SoloTotalizar) {
            mNetoGravado = p.NetoGravado;
            mNetoNoGravado = p.NetoNoGravado;
            return;
        }
        mTotalCobrarComanda = mTotal;
    }
    IntercambioDialogo(p, a);
}

namespace {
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

Moneda clsTotales::ObtieneImporte(GrillaLineas* g1, GrillaLineas* g2, GrillaLineas* g3, const QString& CondIVACliente,
                                  const QString& Letra, const QString& IDPercIB, const QString& IdPercIVA,
                                  bool ExIvaServicios, bool ExIvaArticulos, bool ExIvaOtros) {
    auto a = Silencioso(CondIVACliente, Letra, IDPercIB, IdPercIVA, ExIvaServicios, ExIvaArticulos, ExIvaOtros);
    Totalizar(g1, g2, g3, a);
    return mTotal;
}

Moneda clsTotales::ObtieneImporteNeto(GrillaLineas* g1, GrillaLineas* g2, GrillaLineas* g3,
                                      const QString& CondIVACliente, const QString& Letra, const QString& IDPercIB,
                                      const QString& IdPercIVA, bool ExIvaServicios, bool ExIvaArticulos,
                                      bool ExIvaOtros) {
    auto a = Silencioso(CondIVACliente, Letra, IDPercIB, IdPercIVA, ExIvaServicios, ExIvaArticulos, ExIvaOtros);
    Totalizar(g1, g2, g3, a);
    return mNetoGravado + mNetoNoGravado;
}
