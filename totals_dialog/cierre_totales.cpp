// Totals tab of the closing dialog: loading and the computation of every
// field. The validation of a typed field, the highlight of its row and the
// perceptions are in cierre_validacion.cpp.

#include "cierre_totales.h"
#include "cierre_totales_p.h"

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

// Trailing zeros are cut only when the text has a point: 48.4000 becomes 48.4 and 100.0000 becomes
// 100. Without that check a whole amount such as 100 would lose its own zeros. The locale's
// separator goes in last, because the trimming looks for a point.
QString TextoPlano(Moneda m) {
    QString t = m.Texto(4);
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    return t.replace('.', QLocale().decimalPoint());
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3. Values of 1e15 or more,
// or under 0.0001, come out in exponent form.
QString TextoPlano(double d) { return QString::number(d, 'g', 15).replace('.', QLocale().decimalPoint()); }

// Reads as far as the text makes a number and drops the rest: "12.5abc" gives 12.5, "1.2.3" gives
// 1.2 and "12,5" gives 12, because a comma ends the scan. Spaces are removed first, even between
// digits. A lone sign fails the conversion and gives 0.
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

// Tells only that some reading exists, not which one: a text the locale refuses may still pass
// with a point. A caller that needs the value must choose the reader itself.
bool EsNumero(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    QLocale().toDouble(t, &ok);
    if (!ok) QLocale::c().toDouble(t, &ok);
    return ok;
}

// The product is worked out in floating point and rounded once, on the way back to Moneda, with
// ties going to the even digit. 200 at 10.5 gives 21.
Moneda Porcion(Moneda a, double porcentaje) {
    return Moneda::DesdeDouble(a.ADouble() * porcentaje / 100.0, Redondeo::MitadPar);
}

int DecimalesMostrados() { return DecimalesConfigurados(); }

ImporteLeido ImportePagoTecleado(const QString& texto) {
    // No more decimals than the grid shows an amount with.
    return LeerImporteTecleado(texto, ReglaImporte{true, DecimalesMostrados()});
}

QString MotivoImportePago(const ImporteLeido& leido) {
    return leido.sinNumero ? QString("Campo Importe: Se requiere un valor numerico") : leido.motivo;
}

bool& gAceptarTotalesAlCargar() {
    static bool b = false;
    return b;
}
bool& gAceptarTotalesAlActivar() {
    static bool b = false;
    return b;
}
// Returns a reference to a single shared value, so the call itself can be assigned to, as Cargar
// does to clear the flag.
bool& gEnviarEmail() {
    static bool b = false;
    return b;
}
QString& gPercepcionIBOnLine() {
    static QString s;
    return s;
}

// Rounds twice, first the product of base and rate and then the division by 100, both with ties to
// even: 1000 at 21 goes through 21000 to 210. Merging the two steps could change the last digit of
// some amounts.
Moneda Iva(Moneda base, const QString& alicuota) {
    const Moneda producto = base.Multiplicar(TextoAMoneda(alicuota), Redondeo::MitadPar);
    return Moneda::DesdeDouble(producto.ADouble() / 100.0, Redondeo::MitadPar);
}

// Goes through the shown text and back, so the result holds just the digits the operator sees. The
// chain of multiple discounts adds these figures, which keeps its sum equal to the displayed
// parts.
Moneda Redondeado(Moneda m) { return TextoAMoneda(Mostrado(m)); }

} // namespace cierre

using namespace cierre;

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }
// Settings are compared without outer blanks or case, so " si " counts as yes; any other text
// counts as no.
bool EsSi(const QString& v) { return Igual(v, "SI"); }

// A percentage written with a point, turned into an amount and shown.
QString PorcentajeMostrado(double p) {
    // Fixed notation with ten decimals keeps an exponent out of the text given to the money
    // reader. The shown percentage may be shorter than the double behind it, which is left as it
    // was.
    return Mostrado(TextoAMoneda(QString::number(p, 'f', 10)));
}

} // namespace

// The order matters: IndiceCampo returns positions in this list (TOTAL is 12), so an entry
// inserted in the middle renumbers those after it.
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

// The view and the grid are held by reference and must outlive this object. Only the design state
// is set here; settings and voucher figures wait for Cargar, so the opener can fill the public
// members first.
CierreTotales::CierreTotales(VistaCierre& vista, GrillaPagos& grilla) : v_(vista), g_(grilla) {
    EstadoInicial();
    // Keys are stored in upper case, so a lookup has to convert the control's name the same way.
    for (const char* c : {"txtEdit2", "TxtAux1", "TxtAux2"}) prop_[QString(c).toUpper()] = Propiedades{};
    prop_["TXTAUX1"].dataField = "codigo";
    prop_["TXTAUX1"].maxLength = 250;
    prop_["TXTAUX2"].dataField = "Cantidad";
}

// Fields left out of the two lock lists, such as the percentages and rates, keep whatever lock the
// view gives them. Cargar later opens some of the locked amounts for supplier vouchers.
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

// A field's amount: typed text is read by the one reader of typed amounts;
// a text it does not take is the computation's own plain text ("1.234"
// written with the C locale's point).
Moneda CierreTotales::M(const QString& nombre) const {
    const QString t = v_.Texto(nombre);
    // A refused text counts as none until corrected (acceptance asks about
    // it again); it is never read a second way, as "48.400" would be 48,40.
    const ImporteLeido l = LeerImporteTecleado(t, ReglaImporte{true, 4});
    return l ? l.importe : Moneda();
}

// The typed amount is used only while pDescuento is still the percentage it produced; once that
// changes, the plain percentage applies. With 100 typed against a total of 300, a share of 300
// gives back exactly 100 and a share of 150 gives 50, where 33.33 percent would lose cents.
Moneda CierreTotales::PorcionGeneral(Moneda importe) const {
    if (descuentoTecleado_ && descuentoTecleado_->porcentaje == pDescuento && !descuentoTecleado_->total.EsCero()) {
        // importe x typed amount / total, in integers: the typed amount comes
        // back to the cent whatever the percentage's decimals.
        __int128 a = __int128(importe.Diezmilesimos()) * descuentoTecleado_->importe.Diezmilesimos();
        // The product above needs 128 bits: two amounts of 1,000,000 are 10^10 ten-thousandths
        // each, and their product, 10^20, does not fit in 64. If the total is negative both signs
        // are flipped, which leaves the quotient the same and the divisor positive.
        __int128 b = descuentoTecleado_->total.Diezmilesimos();
        if (b < 0) a = -a, b = -b;
        return Moneda::DesdeDiezmilesimos(DividirRedondeando(a, b, Redondeo::MitadPar));
    }
    return Porcion(importe, pDescuento);
}
// The mark holds only while the box shows the very text that was refused, outer blanks aside. Once
// the text changes the field counts as a normal one, even if its entry is still in the table.
bool CierreTotales::Rechazado(const QString& campo) const {
    const auto it = rechazados_.constFind(campo.trimmed().toUpper());
    return it != rechazados_.constEnd() && v_.Texto(campo).trimmed() == *it;
}

void CierreTotales::Mostrar(const QString& campo, Moneda importe) {
    // A refused text stays for the operator to correct (acceptance asks about
    // it again); a recomputation never writes its own figure over it.
    if (Rechazado(campo)) return;
    v_.PonerTexto(campo, Mostrado(importe));
}

void CierreTotales::Cargar() {
    if (cargado_) return;
    // Set before the work, not after: CalcularTotales calls Cargar on entry and Cargar calls
    // CalcularTotales below, so a later assignment would make them call each other without end. It
    // also means an abandoned load is not tried again.
    cargado_ = true;
    const QString rutina = "Form_Load";
    // Each step runs through EjecutarPaso; when one is abandoned the callers below return, so
    // later steps do not run on half-loaded data.
    auto paso = [&](const std::function<void()>& f) { return EjecutarPaso(rutina, f) != Desenlace::Abandonado; };
    const Sesion& s = gSesion();
    // Read before any step runs, so it records the perceptions the opener passed in.
    percepcionesAlCargar_ = !pPercepcionIVA.EsCero() || !pPercepcionIBrutos.EsCero();
    if (!paso([&] {
            mContadorSolapa = 0;
            // The configured rate is a default: a rate other than zero set by the opener is kept.
            if (TextoAMoneda(pAlicIVA).EsCero()) pAlicIVA = Cfg("PIVA");
            pAlicIVARec = Cfg("PIVARec");
            // Must follow the two configuration reads above, which would otherwise put the rates
            // back.
            if (s.condicionIvaEmpresa == 5 || s.condicionIvaEmpresa == 7) pAlicIVA = pAlicIVARec = "0";
            gEnviarEmail() = false;
            mMedioDePagoContado = Cfg("MedioDePagoContado");
            mDescuentoPorSolapa = EsSi(Cfg("UsaDescuentoDiferencialPorSolapa"));
            mAceptando = false;
            YaPaso = false;
            const QString cond = pCondicionIVA.trimmed();
            // Only customer conditions 2 and 6 keep the configured pAlicIVARec; for the others it
            // becomes zero.
            if (cond != "2" && cond != "6") pAlicIVARec = TextoPlano(TextoAMoneda("0.00"));
            if (pEsProveedores) {
                // CalcularTotales lowers these members in its multiple-discount branch and first
                // restores them from these copies. Without them each recalculation would discount
                // an already discounted figure.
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
            // Opens on the payment tab when it is available; otherwise the dialog stays on its
            // current tab.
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
            // For a supplier voucher these amounts are unlocked, undoing the design state; for
            // other vouchers they stay computed and locked.
            for (const char* c : montos) v_.Bloquear(c, !pEsProveedores);
            // Seventeen significant digits bring back the same double, so a later comparison is
            // not misled by a shortened text.
            mUltimoDescuento = QString::number(pDescuento, 'g', 17);
            // These copies are taken after CalcularTotales has filled the fields; earlier they
            // would hold the "0.00" of the design state.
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
            // With the default rounding mode halves go to the even number, so 1.5 and 2.5 both
            // give 2. A result outside 0 to 2 throws and leaves mImprimeCobranza as it was; a
            // setting with no leading number reads as 0.
            const int n = int(std::nearbyint(v));
            if (n >= 0 && n <= 2) mImprimeCobranza = n;
            else throw std::invalid_argument("Valor de propiedad no valido");
        }))
        return;
    // The quick payment-means tiles.
    paso([&] {
        // Configured codes keep their position, so a blank one leaves a gap among the tiles. The
        // account list further down is used only when all ten are blank.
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
        // Leaves this step only; AlCargar still runs afterwards.
        if (!ninguno) return;
        // By description without regard to case, as the accounts' server
        // compared them ("agua y gas" before "Banco Nacion"); both engines
        // here compare bytes.
        auto rs = gConexion().AbrirRecordset("SELECT CODIGOOPCIONAL, DESCRIPCION FROM MA_CUENTAS WHERE NOT MEDIODEPAGO "
                                             "IS NULL AND MEDIODEPAGO <> '' ORDER BY UPPER(DESCRIPCION), CODIGO");
        int n = 0;
        // The counter moves only when a tile is filled, so accounts without a code use up no
        // place. With fewer than ten usable accounts the remaining tiles keep the blank code set
        // by the loop above.
        for (; !rs->Fin() && n <= 9; rs->Siguiente()) {
            const QString codigo = rs->Texto("CODIGOOPCIONAL").trimmed();
            if (codigo.isEmpty()) continue;
            mTilesTag[n] = codigo;
            mTilesCod[n] = Utilidades::AjustarAncho(codigo, 4);
            mTilesDesc[n] = "  " + rs->Texto("DESCRIPCION").trimmed();
            ++n;
        }
    });
    // The result of the tiles step is not checked, so the widget side is completed even if that
    // step was abandoned. An earlier abandoned step returns before reaching this.
    AlCargar();
}

// ---------------------------------------------------------------------------
// Computation of the totals tab.

void CierreTotales::CalcularTotales(bool CalcularIVA, bool ReCalcularNeto) {
    // On first use this runs the whole load, including a nested full calculation, before going on
    // with the caller's arguments.
    Cargar();
    const double tasaGeneral = TextoAMoneda(Cfg("PIVA")).ADouble();
    // Card-surcharge lines of the other-concepts grid.
    mRecargoTjtConIVA = mRecargoTjtNeto = Moneda();
    GrillaLineas& otros = FrmMvVentas::Instancia().MSFlexGrid3;
    // Adds column 2, with tax, and column 1, net, of the rows marked "Recargo". The loop moves the
    // grid's current row and leaves it on the last one.
    for (int i = 0; i < otros.Rows(); ++i) {
        otros.Row = i;
        if (otros.TextMatrix(i, 0).compare("Recargo", Qt::CaseInsensitive) == 0) {
            mRecargoTjtConIVA += TextoAMoneda(otros.TextMatrix(i, 2));
            mRecargoTjtNeto += TextoAMoneda(otros.TextMatrix(i, 1));
        }
    }
    const bool recargoSinIva = EsSi(Cfg("cfgRecargoTJTSinIVA"));
    // A working copy that is used up along the way: the taxed net absorbs it first and the untaxed
    // net takes what remains. pImporteFCAnticipo itself keeps the full advance for the subtotal
    // and the label.
    Moneda anticipo = pImporteFCAnticipo;
    mUsaMultiplesDescuentos = EsSi(Cfg("UsaMultiplesDescuentosCompras"));
    auto todas = [&] { mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = true; };

    if (pEsProveedores && mUsaMultiplesDescuentos) {
        mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = true;
        const double porc[] = {PorcMDescuento1, PorcMDescuento2, PorcMDescuento3, PorcMDescuento4, PorcMDescuento5};
        Moneda* imp[] = {&ImpMDescuento1, &ImpMDescuento2, &ImpMDescuento3, &ImpMDescuento4, &ImpMDescuento5};
        for (int k = 0; k < 5; ++k) v_.PonerTexto("PorcMDescuento" + QString::number(k + 1), TextoPlano(porc[k]));
        // Starts again from the loaded figures, so calling this repeatedly does not pile up
        // discounts.
        pParcial = mParcialBase;
        pNetoGravado = mNetoGravadoBase;
        pNetoGravado2 = mNetoGravado2Base;
        pNetoGravado3 = mNetoGravado3Base;
        pNetoNoGravado = mNetoNoGravadoBase;
        Moneda descontado;
        // Each discount applies to what the earlier ones left. On 1000 with 10 and 5 percent the
        // first takes 100 and the second 45, not 50, leaving 855 and a total discount of 145.
        for (int k = 0; k < 5; ++k) {
            *imp[k] = Redondeado(ImportePorcentajeDto(pParcial, porc[k]));
            descontado += *imp[k];
            pParcial = mParcialBase - descontado;
            // The box shows the balance after this discount, 900 and then 855 in that example.
            v_.PonerTexto("ImpMDescuento" + QString::number(k + 1), TextoPlano(pParcial));
            pNetoGravado = ImporteMenosPorcDto(pNetoGravado, porc[k]);
            pNetoNoGravado = ImporteMenosPorcDto(pNetoNoGravado, porc[k]);
        }
        v_.PonerTexto("lblTotalDescontado", TextoPlano(descontado));
        if (porc[0] + porc[1] + porc[2] + porc[3] + porc[4] > 0) todas();
    }

    // Line-tab discounts.
    pParcial = mParcialBase;
    // Each of these discounts has its own base: services of 1000 at 10 percent and articles of 500
    // at 20 percent take 100 each, so a partial of 1500 becomes 1300.
    pImporteDescuento1 = Porcion(mServiciosBase, pDescuento1);
    pParcial -= pImporteDescuento1;
    pImporteDescuento2 = Porcion(mArticulosBase, pDescuento2);
    pParcial -= pImporteDescuento2;
    pImporteDescuento3 = Porcion(mOtrosConceptosBase, pDescuento3);
    pParcial -= pImporteDescuento3;
    // With differing rates no single percentage gives the tax, so it is built from the tax of each
    // group less that group's discount. If the tax is recalculated further down, that result
    // replaces this one.
    if (pTieneTasaIVADiferencial)
        pImporteIVA = (pImporteIvaServicios - Porcion(pImporteIvaServicios, pDescuento1)) +
                      (pImporteIvaInsumos - Porcion(pImporteIvaInsumos, pDescuento2)) +
                      (pImporteIvaOtrosC - Porcion(pImporteIvaOtrosC, pDescuento3));
    if (pDescuento1 != 0 || pDescuento2 != 0 || pDescuento3 != 0 || pTotalManual) todas();

    auto porcentaje = [&](const char* campo, double p) {
        const QString texto = PorcentajeMostrado(p);
        v_.PonerTexto(campo, texto);
        porcentajesEscritos_[QString(campo).toUpper()] = texto;
    };
    Mostrar("Parcial", pParcial);
    porcentaje("PorcentDescuento", pDescuento);
    // The general discount comes after the line-tab ones: on the 1300 left by them, 10 percent is
    // 130.
    pImporteDescuento = PorcionGeneral(pParcial);
    if (pDescuento != 0) todas();
    if (pImporteFCAnticipo > Moneda()) todas();
    Mostrar("ImpDescuento", pImporteDescuento);
    porcentaje("PorcentDescuento1", pDescuento1);
    porcentaje("PorcentDescuento2", pDescuento2);
    porcentaje("PorcentDescuento3", pDescuento3);
    Mostrar("ImpDescuento1", pImporteDescuento1);
    Mostrar("ImpDescuento2", pImporteDescuento2);
    Mostrar("ImpDescuento3", pImporteDescuento3);
    Mostrar("SubTOTAL", pParcial - pImporteDescuento - pImporteFCAnticipo);

    // Net taxed.
    Moneda N = pNetoGravado, N1 = pNetoGravado1, N2 = pNetoGravado2, N3 = pNetoGravado3;
    // With a manual total, or when the caller asks for no recalculation, the nets go on as the
    // opener gave them.
    if (!pTotalManual && ReCalcularNeto) {
        // A card surcharge that carries tax is not to be discounted: its net is taken out before
        // the discounts and the advance, and put back after them under this same condition.
        const bool fuera = mRecargoTjtNeto > Moneda() && !recargoSinIva;
        // Finds which partial nets include the surcharge, namely those taxed at the general rate.
        // Both sides are compared as amounts, so "21" and "21.00" match.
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
        N -= PorcionGeneral(N);
        for (Moneda* n : nets)
            if (!n->EsCero()) *n -= PorcionGeneral(*n);
        // With an advance of 500, a taxed net of 300 drops to 0 and leaves 200 to be taken from
        // the untaxed net below.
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
    // Results go to separate members and the source nets are not overwritten here, so another call
    // starts from the same figures.
    pNetoGravado1CDto = N1;
    pNetoGravado2CDto = N2;
    pNetoGravado3CDto = N3;

    // Net untaxed.
    Moneda U = pNetoNoGravado;
    // The counterpart for a surcharge without tax, which lies in the untaxed net with its full
    // amount.
    const bool fueraU = mRecargoTjtConIVA > Moneda() && recargoSinIva;
    if (fueraU && U >= mRecargoTjtConIVA) U -= mRecargoTjtConIVA;
    if (pDescuento1 != 0 && !U.EsCero()) U -= Porcion(pNetoNOGravadoServicios, pDescuento1);
    if (pDescuento2 != 0 && !U.EsCero()) U -= Porcion(pNetoNOGravadoInsumos, pDescuento2);
    if (pDescuento3 != 0 && !U.EsCero()) U -= Porcion(pNetoNOGravadoOtrosC, pDescuento3);
    U -= PorcionGeneral(U);
    if (!U.EsCero() && !anticipo.EsCero()) {
        if (U < anticipo) {
            anticipo -= U;
            U = Moneda();
        } else {
            U -= anticipo;
            anticipo = Moneda();
        }
    }
    // Tests the original net, the value U had when the surcharge was taken out, because U has
    // since been lowered. Testing U here could leave the surcharge out for good.
    if (fueraU && pNetoNoGravado >= mRecargoTjtConIVA) U += mRecargoTjtConIVA;
    Mostrar("NetoNoGravado", U);

    // The group discounts are already in this tax; for sales the general one is still to be taken.
    if (pTieneTasaIVADiferencial && !pEsProveedores) pImporteIVA -= PorcionGeneral(pImporteIVA);
    // Sales with a single rate may always recalculate; supplier vouchers and differing rates do so
    // only when the caller asks. Each tax also needs its own flag raised, which keeps an amount
    // nothing has changed.
    const bool vat = (!pTieneTasaIVADiferencial && !pEsProveedores) || CalcularIVA;
    v_.PonerTexto("AlicIva", FmtMoneda(ConexionDatos::Entrecomillar(pAlicIVA, "@"), -1, false));
    if (vat && mRecalcularIVA) {
        // Uses the partial net for this rate when it is positive, and the whole taxed net when the
        // voucher brings no split.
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
    // A box still holding a refused text counts with the figure that stands
    // behind it, as it would be shown, never as 0.
    pTotal = Moneda();
    const std::pair<const char*, Moneda> sumandos[] = {
        {"NetoGravado", N},          {"NetoNoGravado", U},          {"ImporteIVA", pImporteIVA},
        {"ImpIVARec", pImporteIVARec}, {"ImpIVA2", pImporteIVA2},      {"ImpIVA3", pImporteIVA3},
        {"ImpuestoInt", pImpuestoInterno}, {"ITC", pimpuestoITC}, {"PercepIVA", pPercepcionIVA},
        {"PercepIb", pPercepcionIBrutos}};
    // Adding the shown figures makes the total match the sum the operator can do from the screen.
    for (const auto& [c, vigente] : sumandos) pTotal += Rechazado(c) ? TextoAMoneda(Mostrado(vigente)) : M(c);
    const Moneda D = M("TxtTot_Debitos");
    // The small margin lets a difference of exactly two cents pass despite binary rounding. A sum
    // of 1210.01 against 1210.00 in the payment tab becomes 1210.00; one of 1210.05 stays.
    if (std::abs((D - pTotal).ADouble()) <= 0.02 + 1e-9) pTotal = D;
    Mostrar("TOTAL", pTotal);
    Mostrar("TxtTot_Debitos", pTotal);
    // The flags serve a single calculation. Until something raises them again, later calls keep
    // the tax amounts they find.
    mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = false;
    if (pImporteFCAnticipo > Moneda())
        v_.PonerTexto("lblTotales_2", "(Incluye Anticipo: " + Mostrado(pImporteFCAnticipo) + ")  SUBTOTAL: ");
    Refrescar();
}

// The result keeps Moneda's precision, not the shown decimals; the multiple-discount loop applies
// Redondeado to it for that.
Moneda CierreTotales::ImportePorcentajeDto(Moneda Importe, double PorcDto) {
    if (PorcDto == 0 || Importe.EsCero()) return Moneda();
    return Moneda::DesdeDouble(Importe.ADouble() * PorcDto / 100.0, Redondeo::MitadPar);
}

// For a supplier's net under successive discounts, each call takes the previous result: 1000 less
// 10 percent is 900, and that less 5 percent is 855.
Moneda CierreTotales::ImporteMenosPorcDto(Moneda Importe, double PorcDto) {
    if (PorcDto == 0 || Importe.EsCero()) return Importe;
    return Importe - ImportePorcentajeDto(Importe, PorcDto);
}
