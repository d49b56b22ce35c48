// Totals tab of the closing dialog: loading, the computation of every field,
// the validation of a typed field, the highlight of its row and the
// perceptions.

#include "cierre_totales.h"

#include "configuracion.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "formatos.h"
#include "frm_mv_ventas.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

using Utilidades::TextoAMoneda;

namespace cierre {

QString Mostrado(Moneda m) { return FmtMoneda(m.TextoSql(), -1, false); }

QString TextoPlano(Moneda m) {
    QString t = m.Texto(4);
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    return t.replace('.', QLocale().decimalPoint());
}

QString TextoPlano(double d) { return QString::number(d, 'g', 15).replace('.', QLocale().decimalPoint()); }

double NumeroInicial(const QString& texto) {
    QString t = texto;
    t.remove(' ');
    int i = 0;
    QString n;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) n += t[i++];
    bool punto = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit()) n += t[i];
        else if (t[i] == '.' && !punto) {
            punto = true;
            n += t[i];
        } else break;
    }
    bool ok = false;
    const double d = n.toDouble(&ok);
    return ok ? d : 0;
}

bool EsNumero(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    QLocale().toDouble(t, &ok);
    if (!ok) QLocale::c().toDouble(t, &ok);
    return ok;
}

Moneda Porcion(Moneda a, double porcentaje) {
    return Moneda::DesdeDouble(a.ADouble() * porcentaje / 100.0, Redondeo::MitadPar);
}

bool& gAceptarTotalesAlCargar() {
    static bool b = false;
    return b;
}
bool& gAceptarTotalesAlActivar() {
    static bool b = false;
    return b;
}
bool& gEnviarEmail() {
    static bool b = false;
    return b;
}
QString& gPercepcionIBOnLine() {
    static QString s;
    return s;
}

} // namespace cierre

using namespace cierre;

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }
bool EsSi(const QString& v) { return Igual(v, "SI"); }

// A percentage written with a point, turned into an amount and shown.
QString PorcentajeMostrado(double p) {
    return Mostrado(TextoAMoneda(QString::number(p, 'f', 10)));
}

Moneda Iva(Moneda base, const QString& alicuota) {
    const Moneda producto = base.Multiplicar(TextoAMoneda(alicuota), Redondeo::MitadPar);
    return Moneda::DesdeDouble(producto.ADouble() / 100.0, Redondeo::MitadPar);
}

Moneda Redondeado(Moneda m) { return TextoAMoneda(Mostrado(m)); }

} // namespace

const QStringList& CierreTotales::CamposTotales() {
    static const QStringList campos{
        "Parcial",           "PorcentDescuento",  "ImpDescuento",      "AlicIva",           "ImporteIVA",
        "AlicIVARec",        "ImpIVARec",         "PercepIVA",         "PercepIb",          "ImpuestoInt",
        "NetoGravado",       "NetoNoGravado",     "TOTAL",             "SubTOTAL",          "SubServicios",
        "SubArticulos",      "SubOtrosConceptos", "ImpMDescuento1",    "ImpMDescuento2",    "ImpMDescuento3",
        "ImpMDescuento4",    "ImpMDescuento5",    "PorcMDescuento1",   "PorcMDescuento2",   "PorcMDescuento3",
        "PorcMDescuento4",   "PorcMDescuento5",   "AlicIVA2",          "ImpIVA2",           "PorcentDescuento1",
        "PorcentDescuento2", "PorcentDescuento3", "ImpDescuento1",     "ImpDescuento2",     "ImpDescuento3",
        "AlicIVA3",          "ImpIVA3",           "ITC"};
    return campos;
}

int CierreTotales::IndiceCampo(const QString& dataField) {
    const QStringList& c = CamposTotales();
    for (int i = 0; i < c.size(); ++i)
        if (c[i].compare(dataField.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

CierreTotales::CierreTotales(VistaCierre& vista, GrillaPagos& grilla) : v_(vista), g_(grilla) {
    EstadoInicial();
    for (const char* c : {"txtEdit2", "TxtAux1", "TxtAux2"}) prop_[QString(c).toUpper()] = Propiedades{};
    prop_["TXTAUX1"].dataField = "codigo";
    prop_["TXTAUX1"].maxLength = 250;
    prop_["TXTAUX2"].dataField = "Cantidad";
}

void CierreTotales::EstadoInicial() {
    for (const QString& c : CamposTotales()) v_.PonerTexto(c, "0.00");
    // Locked as designed: the computed amounts.
    for (const char* c : {"Parcial", "ImporteIVA", "ImpIVARec", "PercepIVA", "PercepIb", "ImpuestoInt", "NetoGravado",
                          "NetoNoGravado", "TOTAL", "SubTOTAL", "SubServicios", "SubArticulos", "SubOtrosConceptos",
                          "ImpMDescuento1", "ImpMDescuento2", "ImpMDescuento3", "ImpMDescuento4", "ImpMDescuento5",
                          "ImpIVA2", "ImpDescuento1", "ImpDescuento2", "ImpDescuento3", "ImpIVA3", "ITC"})
        v_.Bloquear(c, true);
    for (const char* c : {"TxtTot_Debitos", "TxtTot_Cobrado", "TxtTot_Creditos", "TxtAnticipo", "TxtImporteRecargo"})
        v_.Bloquear(c, true);
}

Moneda CierreTotales::M(const QString& nombre) const { return TextoAMoneda(v_.Texto(nombre)); }
void CierreTotales::Mostrar(const QString& campo, Moneda importe) { v_.PonerTexto(campo, Mostrado(importe)); }

void CierreTotales::Cargar() {
    if (cargado_) return;
    cargado_ = true;
    const QString rutina = "Form_Load";
    auto paso = [&](const std::function<void()>& f) { return EjecutarPaso(rutina, f) != Desenlace::Abandonado; };
    const Sesion& s = gSesion();
    if (!paso([&] {
            mContadorSolapa = 0;
            if (TextoAMoneda(pAlicIVA).EsCero()) pAlicIVA = Cfg("PIVA");
            pAlicIVARec = Cfg("PIVARec");
            if (s.condicionIvaEmpresa == 5 || s.condicionIvaEmpresa == 7) pAlicIVA = pAlicIVARec = "0";
            gEnviarEmail() = false;
            mMedioDePagoContado = Cfg("MedioDePagoContado");
            mDescuentoPorSolapa = EsSi(Cfg("UsaDescuentoDiferencialPorSolapa"));
            mAceptando = false;
            YaPaso = false;
            const QString cond = pCondicionIVA.trimmed();
            if (cond != "2" && cond != "6") pAlicIVARec = TextoPlano(TextoAMoneda("0.00"));
            if (pEsProveedores) {
                mParcialBase = pParcial;
                mNetoGravadoBase = pNetoGravado;
                mNetoGravado2Base = pNetoGravado2;
                mNetoGravado3Base = pNetoGravado3;
                mNetoNoGravadoBase = pNetoNoGravado;
                mNoPasarACosto = 0;
            }
            mParcialBase = pParcial;
            mServiciosBase = pServiciosSinIVA;
            mArticulosBase = pRepuestosSinIVA;
            mOtrosConceptosBase = pOtrosSinIVA;
            mRecalcularIVA = mRecalcularIVA2 = true;
        }))
        return;
    if (!paso([&] { CalcularTotales(true, true); })) return;
    if (!paso([&] {
            mSolapaMediosVisible = !pNoHabilitarMediosDePago;
            if (mSolapaMediosVisible) mSolapa = 1;
        }))
        return;
    if (!paso([&] { InicializaGrids(); })) return;
    if (!paso([&] {
            SSTab1_Click();
            pCargoMediosDePago = false;
            const char* montos[] = {"ImporteIVA",    "ImpIVARec",    "ImpIVA2",      "ImpuestoInt",
                                    "NetoGravado",   "NetoNoGravado", "PercepIVA",    "PercepIb",
                                    "SubServicios",  "SubArticulos", "SubOtrosConceptos"};
            for (const char* c : montos) v_.Bloquear(c, !pEsProveedores);
            mUltimoDescuento = v_.Texto("PorcentDescuento");
            mAntPorcentDescuento1 = v_.Texto("PorcentDescuento1");
            mAntPorcentDescuento2 = v_.Texto("PorcentDescuento2");
            mAntPorcentDescuento3 = v_.Texto("PorcentDescuento3");
            mAntAlicIva = v_.Texto("AlicIva");
            mAntImporteIVA = v_.Texto("ImporteIVA");
            mAntImpIVARec = v_.Texto("ImpIVARec");
            mAntImpIVA2 = v_.Texto("ImpIVA2");
            mAntImpIVA3 = v_.Texto("ImpIVA3");
            mAntImpuestoInt = v_.Texto("ImpuestoInt");
            mAntPercepIVA = v_.Texto("PercepIVA");
            mAntPercepIb = v_.Texto("PercepIb");
            mAntAlicIvaRec = v_.Texto("AlicIVARec");
            mAntAlicIVA2 = v_.Texto("AlicIVA2");
            mAntAlicIVA3 = v_.Texto("AlicIVA3");
            v_.PonerTexto("LblTotal", "Total :   " + Mostrado(M("TOTAL")));
        }))
        return;
    if (!paso([&] {
            if (mSolapaMediosVisible || pEsFacturaContado) MediosPagoDefault();
        }))
        return;
    if (!paso([&] { RecalculaPercepcion(false); })) return;
    if (!paso([&] {
            const double v = NumeroInicial(Cfg("ImprimeRecibo_" + NombrePrograma()));
            const int n = int(std::nearbyint(v));
            if (n >= 0 && n <= 2) mImprimeCobranza = n;
            else throw std::invalid_argument("Valor de propiedad no valido");
        }))
        return;
    // The quick payment-means tiles.
    paso([&] {
        bool ninguno = true;
        for (int i = 0; i < 10; ++i) {
            const QString codigo = Cfg("MpMasUtilizados" + QString::number(i));
            if (!codigo.trimmed().isEmpty()) {
                ninguno = false;
                mTilesTag[i] = codigo;
                mTilesCod[i] = Utilidades::AjustarAncho(codigo, 4);
                mTilesDesc[i] = " " + Utilidades::ValorNoNulo(gConexion().BuscarValor(
                                          "MA_CUENTAS", Utilidades::FormatoCodigo(codigo.trimmed(), 4), "DESCRIPCION",
                                          "CODIGOOPCIONAL"));
            } else {
                mTilesCod[i] = "";
            }
        }
        if (!ninguno) return;
        auto rs = gConexion().AbrirRecordset("SELECT CODIGOOPCIONAL, DESCRIPCION FROM MA_CUENTAS WHERE NOT MEDIODEPAGO "
                                             "IS NULL AND MEDIODEPAGO <> '' ORDER BY DESCRIPCION");
        int n = 0;
        for (; !rs->Fin() && n <= 9; rs->Siguiente()) {
            const QString codigo = rs->Texto("CODIGOOPCIONAL").trimmed();
            if (codigo.isEmpty()) continue;
            mTilesTag[n] = codigo;
            mTilesCod[n] = Utilidades::AjustarAncho(codigo, 4);
            mTilesDesc[n] = "  " + rs->Texto("DESCRIPCION").trimmed();
            ++n;
        }
    });
    AlCargar();
}

// ---------------------------------------------------------------------------
// Computation of the totals tab.

void CierreTotales::CalcularTotales(bool CalcularIVA, bool ReCalcularNeto) {
    Cargar();
    const double tasaGeneral = TextoAMoneda(Cfg("PIVA")).ADouble();
    // Card-surcharge lines of the other-concepts grid.
    mRecargoTjtConIVA = mRecargoTjtNeto = Moneda();
    GrillaLineas& otros = FrmMvVentas::Instancia().MSFlexGrid3;
    for (int i = 0; i < otros.Rows(); ++i) {
        otros.Row = i;
        if (otros.TextMatrix(i, 0).compare("Recargo", Qt::CaseInsensitive) == 0) {
            mRecargoTjtConIVA += TextoAMoneda(otros.TextMatrix(i, 2));
            mRecargoTjtNeto += TextoAMoneda(otros.TextMatrix(i, 1));
        }
    }
    const bool recargoSinIva = EsSi(Cfg("cfgRecargoTJTSinIVA"));
    Moneda anticipo = pImporteFCAnticipo;
    mUsaMultiplesDescuentos = EsSi(Cfg("UsaMultiplesDescuentosCompras"));
    auto todas = [&] { mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = true; };

    if (pEsProveedores && mUsaMultiplesDescuentos) {
        mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = true;
        const double porc[] = {PorcMDescuento1, PorcMDescuento2, PorcMDescuento3, PorcMDescuento4, PorcMDescuento5};
        Moneda* imp[] = {&ImpMDescuento1, &ImpMDescuento2, &ImpMDescuento3, &ImpMDescuento4, &ImpMDescuento5};
        for (int k = 0; k < 5; ++k) v_.PonerTexto("PorcMDescuento" + QString::number(k + 1), TextoPlano(porc[k]));
        pParcial = mParcialBase;
        pNetoGravado = mNetoGravadoBase;
        pNetoGravado2 = mNetoGravado2Base;
        pNetoGravado3 = mNetoGravado3Base;
        pNetoNoGravado = mNetoNoGravadoBase;
        Moneda descontado;
        for (int k = 0; k < 5; ++k) {
            *imp[k] = Redondeado(ImportePorcentajeDto(pParcial, porc[k]));
            descontado += *imp[k];
            pParcial = mParcialBase - descontado;
            v_.PonerTexto("ImpMDescuento" + QString::number(k + 1), TextoPlano(pParcial));
            pNetoGravado = ImporteMenosPorcDto(pNetoGravado, porc[k]);
            pNetoNoGravado = ImporteMenosPorcDto(pNetoNoGravado, porc[k]);
        }
        v_.PonerTexto("lblTotalDescontado", TextoPlano(descontado));
        if (porc[0] + porc[1] + porc[2] + porc[3] + porc[4] > 0) todas();
    }

    // Line-tab discounts.
    pParcial = mParcialBase;
    pImporteDescuento1 = Porcion(mServiciosBase, pDescuento1);
    pParcial -= pImporteDescuento1;
    pImporteDescuento2 = Porcion(mArticulosBase, pDescuento2);
    pParcial -= pImporteDescuento2;
    pImporteDescuento3 = Porcion(mOtrosConceptosBase, pDescuento3);
    pParcial -= pImporteDescuento3;
    if (pTieneTasaIVADiferencial)
        pImporteIVA = (pImporteIvaServicios - Porcion(pImporteIvaServicios, pDescuento1)) +
                      (pImporteIvaInsumos - Porcion(pImporteIvaInsumos, pDescuento2)) +
                      (pImporteIvaOtrosC - Porcion(pImporteIvaOtrosC, pDescuento3));
    if (pDescuento1 != 0 || pDescuento2 != 0 || pDescuento3 != 0 || pTotalManual) todas();

    Mostrar("Parcial", pParcial);
    v_.PonerTexto("PorcentDescuento", PorcentajeMostrado(pDescuento));
    pImporteDescuento = Porcion(pParcial, pDescuento);
    if (pDescuento != 0) todas();
    if (pImporteFCAnticipo > Moneda()) todas();
    Mostrar("ImpDescuento", pImporteDescuento);
    v_.PonerTexto("PorcentDescuento1", PorcentajeMostrado(pDescuento1));
    v_.PonerTexto("PorcentDescuento2", PorcentajeMostrado(pDescuento2));
    v_.PonerTexto("PorcentDescuento3", PorcentajeMostrado(pDescuento3));
    Mostrar("ImpDescuento1", pImporteDescuento1);
    Mostrar("ImpDescuento2", pImporteDescuento2);
    Mostrar("ImpDescuento3", pImporteDescuento3);
    Mostrar("SubTOTAL", pParcial - pImporteDescuento - pImporteFCAnticipo);

    // Net taxed.
    Moneda N = pNetoGravado, N1 = pNetoGravado1, N2 = pNetoGravado2, N3 = pNetoGravado3;
    if (!pTotalManual && ReCalcularNeto) {
        const bool fuera = mRecargoTjtNeto > Moneda() && !recargoSinIva;
        auto igualGeneral = [&](const QString& alic) {
            return TextoAMoneda(alic) == Moneda::DesdeDouble(tasaGeneral, Redondeo::MitadPar);
        };
        if (fuera) {
            N -= mRecargoTjtNeto;
            if (igualGeneral(pAlicIVA)) N1 -= mRecargoTjtNeto;
            if (igualGeneral(pAlicIVA2)) N2 -= mRecargoTjtNeto;
            if (igualGeneral(pAlicIVA3)) N3 -= mRecargoTjtNeto;
        }
        if (pDescuento1 != 0 && !N.EsCero()) N -= Porcion(pNetoGravadoServicios, pDescuento1);
        if (pDescuento2 != 0 && !N.EsCero()) N -= Porcion(pNetoGravadoInsumos, pDescuento2);
        if (pDescuento3 != 0 && !N.EsCero()) N -= Porcion(pNetoGravadoOtrosC, pDescuento3);
        Moneda* nets[] = {&N1, &N2, &N3};
        const Moneda bases[] = {pNetoGravado1, pNetoGravado2, pNetoGravado3};
        for (int k = 0; k < 3; ++k)
            for (double d : {pDescuento1, pDescuento2, pDescuento3})
                if (d != 0 && !nets[k]->EsCero()) *nets[k] -= Porcion(bases[k], d);
        N -= Porcion(N, pDescuento);
        for (Moneda* n : nets)
            if (!n->EsCero()) *n -= Porcion(*n, pDescuento);
        if (!N.EsCero() && !anticipo.EsCero()) {
            if (N < anticipo) {
                anticipo -= N;
                N = Moneda();
            } else {
                N -= anticipo;
                anticipo = Moneda();
            }
        }
        if (fuera) {
            N += mRecargoTjtNeto;
            if (igualGeneral(pAlicIVA)) N1 += mRecargoTjtNeto;
            if (igualGeneral(pAlicIVA2)) N2 += mRecargoTjtNeto;
            if (igualGeneral(pAlicIVA3)) N3 += mRecargoTjtNeto;
        }
    }
    Mostrar("NetoGravado", N);
    pNetoGravado1CDto = N1;
    pNetoGravado2CDto = N2;
    pNetoGravado3CDto = N3;

    // Net untaxed.
    Moneda U = pNetoNoGravado;
    const bool fueraU = mRecargoTjtConIVA > Moneda() && recargoSinIva;
    if (fueraU && U >= mRecargoTjtConIVA) U -= mRecargoTjtConIVA;
    if (pDescuento1 != 0 && !U.EsCero()) U -= Porcion(pNetoNOGravadoServicios, pDescuento1);
    if (pDescuento2 != 0 && !U.EsCero()) U -= Porcion(pNetoNOGravadoInsumos, pDescuento2);
    if (pDescuento3 != 0 && !U.EsCero()) U -= Porcion(pNetoNOGravadoOtrosC, pDescuento3);
    U -= Porcion(U, pDescuento);
    if (!U.EsCero() && !anticipo.EsCero()) {
        if (U < anticipo) {
            anticipo -= U;
            U = Moneda();
        } else {
            U -= anticipo;
            anticipo = Moneda();
        }
    }
    if (fueraU && pNetoNoGravado >= mRecargoTjtConIVA) U += mRecargoTjtConIVA;
    Mostrar("NetoNoGravado", U);

    if (pTieneTasaIVADiferencial && !pEsProveedores) pImporteIVA -= Porcion(pImporteIVA, pDescuento);
    const bool vat = (!pTieneTasaIVADiferencial && !pEsProveedores) || CalcularIVA;
    v_.PonerTexto("AlicIva", FmtMoneda(ConexionDatos::Entrecomillar(pAlicIVA, "@"), -1, false));
    if (vat && mRecalcularIVA) {
        pImporteIVA = Iva(N1 > Moneda() ? N1 : N, pAlicIVA);
        mAntImporteIVA = TextoPlano(pImporteIVA);
    }
    Mostrar("ImporteIVA", pImporteIVA);
    v_.PonerTexto("AlicIVARec", pAlicIVARec);
    if (vat && mRecalcularIVARec) {
        pImporteIVARec = Iva(N, pAlicIVARec);
        mAntImpIVARec = TextoPlano(pImporteIVARec);
    }
    Mostrar("ImpIVARec", pImporteIVARec);
    v_.PonerTexto("AlicIVA2", pAlicIVA2);
    if (vat && mRecalcularIVA2) {
        pImporteIVA2 = Iva(!N2.EsCero() ? N2 : N, pAlicIVA2);
        mAntImpIVA2 = TextoPlano(pImporteIVA2);
    }
    Mostrar("ImpIVA2", pImporteIVA2);
    v_.PonerTexto("AlicIVA3", pAlicIVA3);
    if (vat && mRecalcularIVA3) {
        pImporteIVA3 = Iva(!N3.EsCero() ? N3 : N, pAlicIVA3);
        mAntImpIVA3 = TextoPlano(pImporteIVA3);
    }
    Mostrar("ImpIVA3", pImporteIVA3);
    Mostrar("PercepIVA", pPercepcionIVA);
    Mostrar("PercepIb", pPercepcionIBrutos);
    Mostrar("ImpuestoInt", pImpuestoInterno);
    Mostrar("ITC", pimpuestoITC);
    Mostrar("SubServicios", pServiciosSinIVA);
    Mostrar("SubArticulos", pRepuestosSinIVA);
    Mostrar("SubOtrosConceptos", pOtrosSinIVA);

    // Total: the amounts as displayed, snapped to the payment tab's figure
    // when they differ by two cents at most.
    pTotal = Moneda();
    for (const char* c : {"NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3",
                          "ImpuestoInt", "ITC", "PercepIVA", "PercepIb"})
        pTotal += M(c);
    const Moneda D = M("TxtTot_Debitos");
    if (std::abs((D - pTotal).ADouble()) <= 0.02 + 1e-9) pTotal = D;
    Mostrar("TOTAL", pTotal);
    Mostrar("TxtTot_Debitos", pTotal);
    mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = false;
    if (pImporteFCAnticipo > Moneda())
        v_.PonerTexto("lblTotales_2", "(Incluye Anticipo: " + Mostrado(pImporteFCAnticipo) + ")  SUBTOTAL: ");
    Refrescar();
}

Moneda CierreTotales::ImportePorcentajeDto(Moneda Importe, double PorcDto) {
    if (PorcDto == 0 || Importe.EsCero()) return Moneda();
    return Moneda::DesdeDouble(Importe.ADouble() * PorcDto / 100.0, Redondeo::MitadPar);
}

Moneda CierreTotales::ImporteMenosPorcDto(Moneda Importe, double PorcDto) {
    if (PorcDto == 0 || Importe.EsCero()) return Importe;
    return Importe - ImportePorcentajeDto(Importe, PorcDto);
}

// ---------------------------------------------------------------------------
// Field validation.

QString CierreTotales::DataFieldDe(const QString& control) const {
    const auto it = prop_.constFind(control.trimmed().toUpper());
    if (it != prop_.constEnd()) return it->dataField;
    return control;
}

QString CierreTotales::TagDe(const QString& control) const { return prop_.value(control.trimmed().toUpper()).tag; }

void CierreTotales::CampoValida(const QString& control) {
    Cargar();
    const bool netosEditados = M("SubTOTAL") != M("NetoGravado") + M("NetoNoGravado") + M("ImpuestoInt");
    const QString df = DataFieldDe(control).trimmed();
    const QString t = v_.Texto(control).trimmed();
    const bool bloqueado = v_.Bloqueado(control);
    mErrorValidacion = false;
    QString mensaje;
    bool hecho = false;
    const Desenlace d = EjecutarPaso("CampoValida", [&] {
        hecho = false;
        mensaje.clear();
        CasoTotales(df, control, t, bloqueado, netosEditados, mensaje, hecho);
        if (!hecho) CasoPagos(df, control, t, mensaje, hecho);
    });
    if (d != Desenlace::Hecho || mensaje.isEmpty()) return;
    mErrorValidacion = true;
    MsgBox(mensaje, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador!!");
}

void CierreTotales::CasoTotales(const QString& df, const QString& control, const QString& t, bool bloqueado,
                                bool netosEditados, QString& mensaje, bool& hecho) {
    auto es = [&](const char* n) { return df.compare(n, Qt::CaseInsensitive) == 0; };
    auto cambio = [&](const QString& anterior) { return TextoAMoneda(t) != TextoAMoneda(anterior); };
    auto tres = [&] { mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = true; };
    auto almacenada = [&] { return FmtMoneda(TextoAMoneda(t).TextoSql(), -1, false); };
    auto alicuotaValida = [&] {
        const double n = NumeroInicial(t);
        if (n < 0 || n > 100) {
            mensaje = "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100";
            return false;
        }
        return true;
    };
    auto numerico = [&](const char* texto) {
        if (EsNumero(t)) return true;
        mensaje = texto;
        return false;
    };
    hecho = true;
    if (es("AlicIva")) {
        if (!alicuotaValida()) return;
        pAlicIVA = almacenada();
        if (cambio(mAntAlicIva)) {
            mRecalcularIVA = true;
            mAntAlicIva = t;
            if (!mAceptando) CalcularTotales(true, M("PorcentDescuento") > Moneda());
        }
    } else if (es("ImporteIVA") || es("ImpIVARec") || es("ImpIVA2") || es("ImpIVA3") || es("ImpuestoInt")) {
        if (!numerico("El campo debe ser numerico!!!")) return;
        const Moneda m = TextoAMoneda(t);
        QString anterior;
        if (es("ImporteIVA")) pImporteIVA = m, anterior = mAntImporteIVA;
        else if (es("ImpIVARec")) pImporteIVARec = m, anterior = mAntImpIVARec;
        else if (es("ImpIVA2")) pImporteIVA2 = m, anterior = mAntImpIVA2;
        else if (es("ImpIVA3")) pImporteIVA3 = m, anterior = mAntImpIVA3;
        else pImpuestoInterno = m, anterior = mAntImpuestoInt;
        if (pEsProveedores && !mAceptando && cambio(anterior)) CalcularTotales(false, false);
    } else if (es("AlicIVARec")) {
        if (!alicuotaValida()) return;
        pAlicIVARec = almacenada();
        if (cambio(mAntAlicIvaRec)) {
            mRecalcularIVARec = true;
            mAntAlicIvaRec = t;
            if (!mAceptando) CalcularTotales(false, false);
        }
    } else if (es("AlicIVA2")) {
        if (!alicuotaValida()) return;
        if (cambio(mAntAlicIVA2)) {
            mRecalcularIVA2 = true;
            mAntAlicIVA2 = t;
            pAlicIVA2 = almacenada();
            if (!mAceptando) CalcularTotales(false, false);
        }
    } else if (es("AlicIVA3")) {
        if (!alicuotaValida()) return;
        if (cambio(mAntAlicIVA3)) {
            mRecalcularIVA3 = true;
            mAntAlicIVA3 = t;
            pAlicIVA3 = almacenada();
            if (!mAceptando) CalcularTotales(false, false);
        }
        pAlicIVA3 = almacenada();
    } else if (es("TOTAL")) {
        if (!numerico("Debe Ingresar un valor numérico.")) return;
        if (!bloqueado && TextoAMoneda(t) < Moneda()) {
            mensaje = "Debe ingresar un positivo.";
            return;
        }
        v_.PonerTexto(control, almacenada());
    } else if (es("ImpDescuento")) {
        if (t.isEmpty()) return;
        if (!numerico("El Campo debe ser numerico")) return;
        if (mAceptando || Mostrado(pImporteDescuento) == almacenada()) return;
        const Moneda total = M("TOTAL");
        if (total.EsCero()) {
            // No percentage can be taken of a zero total.
            mensaje = "El TOTAL es cero: no se puede calcular el porcentaje de un importe de descuento.";
            return;
        }
        const double porc = TextoAMoneda(t).ADouble() * 100.0 / total.ADouble();
        v_.PonerTexto("PorcentDescuento", Moneda::DesdeDouble(porc, Redondeo::MitadPar).Texto(4).replace(
                                              '.', QLocale().decimalPoint()));
        CampoValida("PorcentDescuento");
        hecho = true;
        mensaje.clear();
    } else if (es("PorcentDescuento")) {
        if (!numerico("El Campo debe ser numerico")) return;
        const double n = NumeroInicial(t);
        if (n < 0 || n > 100) {
            mensaje = "El Porcentaje debe ser >= 0 y <= 100";
            return;
        }
        pDescuento = Utilidades::TextoADoble(t);
        if (cambio(mUltimoDescuento)) {
            tres();
            descuentoCambiado_ = true;
            mUltimoDescuento = t;
        }
        const Moneda m = TextoAMoneda(t);
        const Moneda maximo = gSesion().maxDto;
        if (!pEsProveedores && m > Moneda() && m != Moneda::DesdeEntero(100) && m > maximo) {
            QString txt = maximo.Texto(4);
            while (txt.contains('.') && (txt.endsWith('0') || txt.endsWith('.'))) txt.chop(1);
            if (txt.startsWith("0.")) txt.remove(0, 1);
            else if (txt.startsWith("-0.")) txt.remove(1, 1);
            if (!txt.startsWith('-')) txt.prepend(' ');
            mensaje = "* No se puede ingresar un descuento mayor al " + txt + " %";
            return;
        }
        if (!mAceptando && (m <= Moneda() || mRecalcularIVA)) {
            CalcularTotales(true, true);
            if (!pEsProveedores && (pPercepcionIVA > Moneda() || pPercepcionIBrutos > Moneda())) {
                const bool forzar = descuentoCambiado_;
                descuentoCambiado_ = false;
                RecalculaPercepcion(forzar);
            }
        }
    } else if (es("PorcentDescuento1") || es("PorcentDescuento2") || es("PorcentDescuento3")) {
        if (!numerico("El Campo debe ser numerico")) return;
        const double n = NumeroInicial(t);
        if (n < 0 || n > 100) {
            mensaje = "El Porcentaje debe ser >= 0 y <= 100";
            return;
        }
        const int k = df.right(1).toInt();
        const Moneda base = k == 1 ? mServiciosBase : k == 2 ? mArticulosBase : mOtrosConceptosBase;
        static const char* mensajes[] = {"", "No puede descontar Servicios porque el Importe es 0.00",
                                         "No puede descontar Articulos porque el Importe es 0.00",
                                         "No puede descontar Otros Conceptos porque el Importe es 0.00"};
        if (n > 0 && base.EsCero()) {
            v_.PonerTexto(control, Mostrado(Moneda()));
            mensaje = mensajes[k];
            return;
        }
        double& var = k == 1 ? pDescuento1 : k == 2 ? pDescuento2 : pDescuento3;
        QString& ant = k == 1 ? mAntPorcentDescuento1 : k == 2 ? mAntPorcentDescuento2 : mAntPorcentDescuento3;
        var = Utilidades::TextoADoble(t);
        if (cambio(ant)) {
            tres();
            ant = t;
        }
        if (!mAceptando) CalcularTotales(false, false);
    } else if (es("NetoGravado")) {
        if (!numerico("El Campo debe ser numerico")) return;
        if (netosEditados && !bloqueado) {
            if (TextoAMoneda(Mostrado(pNetoGravado)) != TextoAMoneda(t)) {
                tres();
                pNetoGravado = TextoAMoneda(t);
                mNetoGravadoBase = pNetoGravado;
                mNetoGravado2Base = pNetoGravado2;
                mNetoGravado3Base = pNetoGravado3;
            }
            CalcularTotales(false, false);
        }
    } else if (es("NetoNoGravado")) {
        if (!numerico("El Campo debe ser numerico")) return;
        if (netosEditados && !bloqueado) {
            if (pNetoNoGravado != TextoAMoneda(t)) tres();
            pNetoNoGravado = TextoAMoneda(t);
            mNetoNoGravadoBase = pNetoNoGravado;
            if (!mAceptando) CalcularTotales(false, false);
        }
    } else if (es("Parcial")) {
        if (!v_.Habilitado(control)) return;
        if (!numerico("El Campo debe ser numerico")) return;
        if (pParcial != TextoAMoneda(t)) tres();
        pParcial = TextoAMoneda(t);
        mParcialBase = pParcial;
        if (!mAceptando) CalcularTotales(false, false);
    } else if (es("PercepIVA") || es("PercepIb")) {
        if (!numerico("El Campo debe ser numerico")) return;
        const Moneda m = TextoAMoneda(t);
        if (es("PercepIVA")) pPercepcionIVA = mTotalRetIVA = m;
        else pPercepcionIBrutos = mTotalRetIB = m;
        if (pEsProveedores && !mAceptando && cambio(es("PercepIVA") ? mAntPercepIVA : mAntPercepIb))
            CalcularTotales(false, false);
    } else if (df.startsWith("PorcMDescuento", Qt::CaseInsensitive) && df.size() == 15) {
        if (!numerico("El Campo debe ser numerico")) return;
        const int k = df.right(1).toInt();
        double* porc[] = {nullptr, &PorcMDescuento1, &PorcMDescuento2, &PorcMDescuento3, &PorcMDescuento4,
                          &PorcMDescuento5};
        if (k >= 1 && k <= 5) *porc[k] = Utilidades::TextoADoble(t);
        if (!mAceptando) CalcularTotales(true, false);
    } else if (es("SubServicios") || es("SubArticulos") || es("SubOtrosConceptos")) {
        if (!pEsProveedores) return;
        const Moneda m = TextoAMoneda(t);
        if (es("SubServicios")) pServiciosSinIVA = m;
        else if (es("SubArticulos")) pRepuestosSinIVA = m;
        else pOtrosSinIVA = m;
    } else {
        hecho = false;
    }
}

void CierreTotales::txtfields_GotFocus(int Index) {
    mIndiceFoco = Index;
    Resalta(Index, true);
}

void CierreTotales::txtfields_LostFocus(int Index) { Resalta(Index, false); }

void CierreTotales::txtFields_KeyDown(int Index, int KeyCode) {
    if (KeyCode != 13 && KeyCode != 40 && KeyCode != 38) return;
    if (Index < 0 || Index >= CamposTotales().size()) return;
    const QString campo = CamposTotales()[Index];
    CampoValida(campo);
    if (!mErrorValidacion) {
        if (Igual(campo, "PercepIb") && !v_.Bloqueado(campo)) Foco("TOTAL");
        else if (Igual(campo, "TOTAL")) Foco("CmdAceptar");
        else Foco(QString("+") + QString::number(KeyCode)); // advance as the key asks
    }
    if (Igual(campo, "TOTAL") && !v_.Bloqueado(campo)) {
        Moneda r = M("TOTAL");
        for (const char* c :
             {"PercepIb", "PercepIVA", "ImpuestoInt", "ImpIVA3", "ImpIVA2", "ImpIVARec", "ImporteIVA", "NetoNoGravado"})
            r -= M(c);
        if (r < Moneda()) r = Moneda();
        Mostrar("NetoGravado", r);
    }
}

void CierreTotales::Resalta(int lIndex, bool Resaltado) {
    if (mAceptando) return;
    if (lIndex < 0 || lIndex > 36) return;
    static const QHash<int, QString> etiquetas{
        {0, "lblTotales_0"},       {4, "lblTotales_3"},       {6, "lblTotales_4"},       {7, "lblTotales_5"},
        {8, "lblTotales_6"},       {9, "lblTotales_7"},       {10, "lblTotales_8"},      {11, "lblTotales_9"},
        {13, "lblTotales_1"},      {14, "lbldescServicios"}, {29, "lbldescServicios"}, {32, "lbldescServicios"},
        {15, "lbldescArticulos"}, {30, "lbldescArticulos"}, {33, "lbldescArticulos"}, {16, "LblOtrosConceptos"},
        {31, "LblOtrosConceptos"}, {34, "LblOtrosConceptos"}, {28, "lblTotales_21"},   {36, "lblTotales_2"}};
    const auto it = etiquetas.constFind(lIndex);
    if (it == etiquetas.constEnd()) return;
    ResaltarEtiqueta(*it, Resaltado);
    if (lIndex == 10 && pEsProveedores) {
        pNetoGravado = M("NetoGravado");
        mNetoGravadoBase = pNetoGravado;
    }
    if (lIndex == 11 && pEsProveedores) {
        pNetoNoGravado = M("NetoNoGravado");
        mNetoNoGravadoBase = pNetoNoGravado;
    }
    static const QList<int> solapas{14, 15, 16, 29, 30, 31, 32, 33, 34};
    if (solapas.contains(lIndex) && pTotalManual) {
        v_.Bloquear("TOTAL", false);
        pDescuento1 = M("PorcentDescuento1").ADouble();
        pDescuento2 = M("PorcentDescuento2").ADouble();
        pDescuento3 = M("PorcentDescuento3").ADouble();
        mServiciosBase = M("SubServicios");
        mArticulosBase = M("SubArticulos");
        mOtrosConceptosBase = M("SubOtrosConceptos");
        pParcial = mServiciosBase + mArticulosBase + mOtrosConceptosBase;
        mParcialBase = pParcial;
        v_.PonerTexto("Parcial", TextoPlano(pParcial));
        pNetoGravado = pParcial;
        v_.PonerTexto("NetoGravado", TextoPlano(pNetoGravado));
        CalcularTotales(false, false);
    }
}

// ---------------------------------------------------------------------------
// Perceptions.

void CierreTotales::RecalculaPercepcion(bool ForzarRecalcular) {
    if (M("PorcentDescuento").EsCero() && !ForzarRecalcular) return;
    if (pEsProveedores) return;
    if (pPercepcionIVA.EsCero() && pPercepcionIBrutos.EsCero()) return;
    auto base = [&] { return M("NetoGravado") + M("ImpuestoInt") + M("ITC"); };
    auto leer = [&](const QString& codigo, QVariant& tasa, Moneda& minimo) {
        auto rs = gConexion().AbrirRecordset("SELECT PERCEPCION, MINIMONOIMPONIBLE FROM V_TA_PERCEPCION WHERE "
                                             "IDPERCEPCION = ?",
                                             {Utilidades::FormatoCodigo(codigo.trimmed(), 4)});
        if (rs->Fin()) return false;
        tasa = rs->Valor("PERCEPCION");
        minimo = TextoAMoneda(Utilidades::ValorNoNulo(rs->Valor("MINIMONOIMPONIBLE")));
        return true;
    };
    if (!pIdPercepIVA.trimmed().isEmpty()) {
        QVariant tasa;
        Moneda minimo, importe;
        if (leer(pIdPercepIVA, tasa, minimo) && Moneda::DesdeVariant(tasa) > Moneda()) {
            importe = Moneda::DesdeVariant(tasa).Multiplicar(base(), Redondeo::MitadPar).Dividir(
                Moneda::DesdeEntero(100), Redondeo::MitadPar);
        } else {
            minimo = Moneda();
        }
        if (M("NetoGravado").Abs() <= minimo.Abs()) importe = Moneda();
        pPercepcionIVA = importe;
        v_.PonerTexto("PercepIVA", TextoPlano(importe));
    }
    if (!pIdPercepIB.trimmed().isEmpty()) {
        QVariant tasaV;
        Moneda minimo, importe;
        if (leer(pIdPercepIB, tasaV, minimo)) {
            const QString enLinea = gPercepcionIBOnLine();
            const Moneda tasa = !enLinea.isEmpty() ? TextoAMoneda(enLinea) : Moneda::DesdeVariant(tasaV);
            if (tasa > Moneda())
                importe = Moneda::DesdeDouble(base().Multiplicar(tasa, Redondeo::MitadPar).ADouble() / 100.0,
                                              Redondeo::MitadPar);
        }
        if (M("NetoGravado").Abs() <= minimo) importe = Moneda();
        pPercepcionIBrutos = Redondeado(importe);
        v_.PonerTexto("PercepIb", TextoPlano(pPercepcionIBrutos));
    }
    pTotal = Moneda();
    for (const char* c : {"NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3",
                          "ImpuestoInt", "ITC", "PercepIVA", "PercepIb"})
        pTotal += M(c);
    Mostrar("TOTAL", pTotal);
    Refrescar();
}
