// Totals tab of the closing dialog: the validation of a typed field, the
// highlight of its row and the perceptions.

#include "cierre_totales.h"
#include "cierre_totales_p.h"

#include "configuracion.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

using Utilidades::TextoAMoneda;
using namespace cierre;

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

} // namespace

// ---------------------------------------------------------------------------
// Field validation.

QString CierreTotales::DataFieldDe(const QString& control) const {
    // prop_ is keyed by the trimmed upper-case name; a control without an entry stands for itself,
    // so its own name picks the case.
    const auto it = prop_.constFind(control.trimmed().toUpper());
    if (it != prop_.constEnd()) return it->dataField;
    return control;
}

QString CierreTotales::TagDe(const QString& control) const { return prop_.value(control.trimmed().toUpper()).tag; }

// Validates one control: CasoTotales tries its text first, CasoPagos only if no totals case
// claimed it. A non-empty mensaje is the refusal: it is shown, sets mErrorValidacion, which
// txtFields_KeyDown reads before moving the focus, and for a totals field the text is kept.
void CierreTotales::CampoValida(const QString& control) {
    Cargar();
    // Taken before the cases run, because they rewrite these fields. With SubTOTAL 100, nets 80 +
    // 10 and internal tax 10 it is false; a taxed net typed as 90 makes 110 and turns it true. The
    // two net cases take a typed figure only then.
    const bool netosEditados = M("SubTOTAL") != M("NetoGravado") + M("NetoNoGravado") + M("ImpuestoInt");
    const QString df = DataFieldDe(control).trimmed();
    const QString t = v_.Texto(control).trimmed();
    const bool bloqueado = v_.Bloqueado(control);
    // Reset only here. The ImpDescuento case calls this method again for PorcentDescuento, and a
    // refusal in that inner call must still stand when the outer one decides whether to remember
    // its text.
    mErrorValidacion = false;
    QString mensaje;
    bool hecho = false;
    const Desenlace d = EjecutarPaso("CampoValida", [&] {
        hecho = false;
        mensaje.clear();
        CasoTotales(df, control, t, bloqueado, netosEditados, mensaje, hecho);
        if (!hecho) CasoPagos(df, control, t, mensaje, hecho);
    });
    // A figure the recomputation wrote beyond the money range (a total of a
    // huge net and its VAT) refuses the field that made it, now: it would
    // otherwise be read as nothing when it is handed back.
    bool porCalculo = false;
    if (d == Desenlace::Hecho && mensaje.isEmpty() && IndiceCampo(control) >= 0) {
        mensaje = CalculoFueraDeRango();
        porCalculo = !mensaje.isEmpty();
    }
    if (d == Desenlace::Hecho && !mensaje.isEmpty()) {
        mErrorValidacion = true;
        MsgBox(mensaje, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador!!");
    }
    // A totals field's refused text is remembered until it is taken.
    // A figure refused for what it computes is no typed text to keep: the
    // next computation writes over it, and acceptance refuses the total.
    if (IndiceCampo(control) >= 0) {
        const QString clave = control.trimmed().toUpper();
        if (mErrorValidacion && !porCalculo) rechazados_[clave] = t;
        else rechazados_.remove(clave);
    }
}

// Finds the first totals field whose text has the form of a number but fits no amount, and returns
// its name with the range message; empty means none was found. Each test below rules out another
// reason for the text not being read, so only its size is left.
QString CierreTotales::CalculoFueraDeRango() const {
    for (const QString& c : CamposTotales()) {
        const QString t = v_.Texto(c).trimmed();
        // A text the operator typed and was refused is that field's own matter.
        if (Rechazado(c)) continue;
        if (t.isEmpty() || ImporteEscrito(t) || !NumeroAmbiguo(t).isEmpty() || !DigitoAjeno(t).isEmpty() ||
            !EsNumeroTecleado(t))
            continue;
        return c + ": " + MensajeFueraDeRango(t);
    }
    return QString();
}

bool CierreTotales::LeerPorcentaje(const QString& t, const QString& noNumero, bool rango, double& p,
                                   QString& mensaje) const {
    // Blank is no number here; no more decimals than the field shows, so
    // the field shows the percentage applied.
    const ImporteLeido l = LeerImporteTecleado(t, ReglaImporte{true, DecimalesMostrados()});
    // p is written at the very end, so after a refusal the caller's percentage stands. Text
    // without a number gets the field's own words, other refusals the reader's reason.
    if (t.isEmpty() || !l) {
        mensaje = t.isEmpty() || l.sinNumero ? noNumero : l.motivo;
        return false;
    }
    if (rango && (l.importe < Moneda() || l.importe > Moneda::DesdeEntero(100))) {
        mensaje = "El Porcentaje debe ser >= 0 y <= 100";
        return false;
    }
    p = l.importe.ADouble();
    return true;
}

// The df name picks one case, which reads t, stores it in the members and calls CalcularTotales
// where needed. A refusal fills mensaje and returns with hecho still true, so CasoPagos does not
// try the field; only the last branch sets it false.
void CierreTotales::CasoTotales(const QString& df, const QString& control, const QString& t, bool bloqueado,
                                bool netosEditados, QString& mensaje, bool& hecho) {
    auto es = [&](const char* n) { return df.compare(n, Qt::CaseInsensitive) == 0; };
    // Every typed text of the tab is read once, by the reader of typed
    // amounts; `leido` is what it gave. A last text is read the same way.
    Moneda leido;
    auto valorDe = [](const QString& texto) {
        const ImporteLeido l = LeerImporteTecleado(texto.trimmed(), ReglaImporte{true, 4});
        return l ? l.importe : TextoAMoneda(texto);
    };
    // Compares values, not texts: 21 and 21,00 are the same, so retyping a figure in another form
    // starts no computation. leido must be set before this is called.
    auto cambio = [&](const QString& anterior) { return leido != valorDe(anterior); };
    auto tres = [&] { mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = true; };
    auto almacenada = [&] { return Mostrado(leido); };
    // A VAT rate: a number of 0 to 100 (blank is 0).
    auto alicuotaValida = [&] {
        static const char* kRango = "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100";
        const ImporteLeido l = LeerImporteTecleado(t, ReglaImporte{true, 4});
        if (!l) {
            mensaje = l.sinNumero ? QString(kRango) : l.motivo;
            return false;
        }
        if (l.importe < Moneda() || l.importe > Moneda::DesdeEntero(100)) {
            mensaje = kRango;
            return false;
        }
        leido = l.importe;
        return true;
    };
    // A typed amount of the tab, read the way the program writes amounts:
    // one that reads two ways is asked about, text that is no amount is
    // refused in the field's own words, and so is a fraction the field
    // cannot show. A blank is no number here.
    auto importe = [&](const char* texto) {
        const ImporteLeido l = LeerImporteTecleado(t, ReglaImporte{true, DecimalesMostrados()});
        if (l && !t.isEmpty()) {
            leido = l.importe;
            return true;
        }
        mensaje = t.isEmpty() || l.sinNumero ? QString(texto) : l.motivo;
        return false;
    };
    // A percentage field left as the computation wrote it keeps the value
    // behind its rounded text (a typed amount's exact share).
    auto escrito = [&] {
        // Holds only while the field shows the very text noted in porcentajesEscritos_. An equal
        // number written in another form counts as typed and is read anew.
        const auto it = porcentajesEscritos_.constFind(df.toUpper());
        return it != porcentajesEscritos_.constEnd() && it->trimmed() == t;
    };
    hecho = true;
    if (es("AlicIva")) {
        if (!alicuotaValida()) return;
        pAlicIVA = almacenada();
        if (cambio(mAntAlicIva)) {
            mRecalcularIVA = true;
            mAntAlicIva = t;
            // The discount itself: its field may show a share under a cent as 0.
            if (!mAceptando) CalcularTotales(true, pDescuento > 0);
        }
    } else if (es("ImporteIVA") || es("ImpIVARec") || es("ImpIVA2") || es("ImpIVA3") || es("ImpuestoInt")) {
        if (!importe("El campo debe ser numerico!!!")) return;
        const Moneda m = leido;
        QString anterior;
        if (es("ImporteIVA")) pImporteIVA = m, anterior = mAntImporteIVA;
        else if (es("ImpIVARec")) pImporteIVARec = m, anterior = mAntImpIVARec;
        else if (es("ImpIVA2")) pImporteIVA2 = m, anterior = mAntImpIVA2;
        else if (es("ImpIVA3")) pImporteIVA3 = m, anterior = mAntImpIVA3;
        else pImpuestoInterno = m, anterior = mAntImpuestoInt;
        // The amount is stored in any case; a computation follows only for suppliers, outside
        // acceptance and when the value differs from the remembered text.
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
        if (!importe("Debe Ingresar un valor numérico.")) return;
        if (!bloqueado && leido < Moneda()) {
            mensaje = "Debe ingresar un positivo.";
            return;
        }
        // Puts the figure back in its display form. The taxed net is not touched here:
        // txtFields_KeyDown derives it from this total afterwards.
        v_.PonerTexto(control, almacenada());
    } else if (es("ImpDescuento")) {
        if (t.isEmpty()) {
            // No effect: the box shows again the discount that stands, the
            // one handed back.
            v_.PonerTexto(control, Mostrado(pImporteDescuento));
            return;
        }
        // A negative amount is a negative percentage, refused in its words.
        if (!importe("El Campo debe ser numerico")) return;
        // An amount equal to the one shown changes nothing. Going on would replace the percentage
        // in force by one worked back from a rounded amount.
        if (mAceptando || Mostrado(pImporteDescuento) == almacenada()) return;
        const Moneda total = M("TOTAL");
        if (total.EsCero()) {
            // No percentage can be taken of a zero total.
            mensaje = "El TOTAL es cero: no se puede calcular el porcentaje de un importe de descuento.";
            return;
        }
        // The percentage is the ratio itself, never a rounded text read back:
        // the discount computed from it is the amount typed.
        const double porc = leido.ADouble() * 100.0 / total.ADouble();
        // A discount of 50 on a TOTAL of 200 gives 50 * 100 / 200 = 25. One of 250 gives 125 and
        // is refused.
        if (porc < 0 || porc > 100) {
            mensaje = "El Porcentaje debe ser >= 0 y <= 100";
            return;
        }
        pDescuento = porc;
        descuentoTecleado_ = DescuentoTecleado{leido, total, porc};
        // For 10 on a total of 300 the ratio is 3.3333... and the field gets four decimals of it.
        // The same text goes into porcentajesEscritos_ before the inner CampoValida, so escrito()
        // holds there and pDescuento keeps the full ratio; read back from the text, the discount
        // would be 9.9999.
        const QString texto = Moneda::DesdeDouble(porc, Redondeo::MitadPar).Texto(4).replace('.', QLocale().decimalPoint());
        v_.PonerTexto("PorcentDescuento", texto);
        porcentajesEscritos_["PORCENTDESCUENTO"] = texto;
        CampoValida("PorcentDescuento");
        hecho = true;
        // The inner call has already shown any message of its own, so this one ends without one;
        // mErrorValidacion carries the refusal.
        mensaje.clear();
    } else if (es("PorcentDescuento")) {
        double p = pDescuento;
        if (!escrito()) {
            if (!LeerPorcentaje(t, "El Campo debe ser numerico", true, p, mensaje)) return;
            descuentoTecleado_.reset();
        }
        pDescuento = p;
        bool ok = false;
        const double ultimo = mUltimoDescuento.toDouble(&ok);
        // An unreadable mUltimoDescuento, such as an empty one, counts as a change. With 17
        // significant digits a double reads back to the same value, so an untouched percentage
        // does not look changed.
        if (!ok || p != ultimo) {
            tres();
            descuentoCambiado_ = true;
            mUltimoDescuento = QString::number(p, 'g', 17);
        }
        const Moneda m = Moneda::DesdeDouble(p, Redondeo::MitadPar);
        const Moneda maximo = gSesion().maxDto;
        // The limit does not bind suppliers, a zero discount or exactly 100: with a limit of 10,
        // both 10 and 100 pass and 15 is refused.
        if (!pEsProveedores && m > Moneda() && m != Moneda::DesdeEntero(100) && m > maximo) {
            // Shapes the limit for the message: 10.0000 loses its zeros, then the point, and stops
            // at 10 because no point is left; 0.5000 becomes 0.5 and then .5.
            QString txt = maximo.Texto(4);
            while (txt.contains('.') && (txt.endsWith('0') || txt.endsWith('.'))) txt.chop(1);
            if (txt.startsWith("0.")) txt.remove(0, 1);
            else if (txt.startsWith("-0.")) txt.remove(1, 1);
            if (!txt.startsWith('-')) txt.prepend(' ');
            mensaje = "* No se puede ingresar un descuento mayor al " + txt + " %";
            return;
        }
        // Outside acceptance, a positive percentage with no VAT recomputation pending skips the
        // work; zero goes through it each time.
        if (!mAceptando && (p <= 0 || mRecalcularIVA)) {
            // The totals come first, because RecalculaPercepcion reads its base from the fields.
            CalcularTotales(true, true);
            if (!pEsProveedores &&
                (pPercepcionIVA > Moneda() || pPercepcionIBrutos > Moneda() || percepcionesAlCargar_)) {
                // Read and cleared before the call. It lets a discount taken back from 10 to 0
                // recompute the perceptions, which RecalculaPercepcion would otherwise skip at
                // zero.
                const bool forzar = descuentoCambiado_;
                descuentoCambiado_ = false;
                RecalculaPercepcion(forzar);
            }
        }
    } else if (es("PorcentDescuento1") || es("PorcentDescuento2") || es("PorcentDescuento3")) {
        const int k = df.right(1).toInt();
        double& var = k == 1 ? pDescuento1 : k == 2 ? pDescuento2 : pDescuento3;
        double n = var;
        if (!escrito() && !LeerPorcentaje(t, "El Campo debe ser numerico", true, n, mensaje)) return;
        const Moneda base = k == 1 ? mServiciosBase : k == 2 ? mArticulosBase : mOtrosConceptosBase;
        static const char* mensajes[] = {"", "No puede descontar Servicios porque el Importe es 0.00",
                                         "No puede descontar Articulos porque el Importe es 0.00",
                                         "No puede descontar Otros Conceptos porque el Importe es 0.00"};
        // Tested before var is assigned, so a refused percentage leaves the member as it was and
        // only the field goes back to zero.
        if (n > 0 && base.EsCero()) {
            v_.PonerTexto(control, Mostrado(Moneda()));
            mensaje = mensajes[k];
            return;
        }
        QString& ant = k == 1 ? mAntPorcentDescuento1 : k == 2 ? mAntPorcentDescuento2 : mAntPorcentDescuento3;
        var = n;
        // LeerPorcentaje does not fill leido, and cambio compares leido, so it is set here from
        // the percentage.
        leido = Moneda::DesdeDouble(n, Redondeo::MitadPar);
        if (cambio(ant)) {
            tres();
            ant = t;
        }
        if (!mAceptando) CalcularTotales(false, false);
    } else if (es("NetoGravado")) {
        if (!importe("El Campo debe ser numerico")) return;
        if (netosEditados && !bloqueado) {
            // The stored net may carry more decimals than the field. With two shown, a stored
            // 100.1234 against 100.12 in the field is no change, so passing through does not cut
            // the figure.
            if (Redondeado(pNetoGravado) != leido) {
                tres();
                pNetoGravado = leido;
                mNetoGravadoBase = pNetoGravado;
                mNetoGravado2Base = pNetoGravado2;
                mNetoGravado3Base = pNetoGravado3;
            }
            CalcularTotales(false, false);
        }
    } else if (es("NetoNoGravado")) {
        if (!importe("El Campo debe ser numerico")) return;
        if (netosEditados && !bloqueado) {
            if (pNetoNoGravado != leido) tres();
            pNetoNoGravado = leido;
            mNetoNoGravadoBase = pNetoNoGravado;
            if (!mAceptando) CalcularTotales(false, false);
        }
    } else if (es("Parcial")) {
        if (!v_.Habilitado(control)) return;
        if (!importe("El Campo debe ser numerico")) return;
        if (pParcial != leido) tres();
        pParcial = leido;
        mParcialBase = pParcial;
        if (!mAceptando) CalcularTotales(false, false);
    } else if (es("PercepIVA") || es("PercepIb")) {
        if (!importe("El Campo debe ser numerico")) return;
        const Moneda m = leido;
        if (es("PercepIVA")) pPercepcionIVA = mTotalRetIVA = m;
        else pPercepcionIBrutos = mTotalRetIB = m;
        if (pEsProveedores && !mAceptando && cambio(es("PercepIVA") ? mAntPercepIVA : mAntPercepIb))
            CalcularTotales(false, false);
    } else if (df.startsWith("PorcMDescuento", Qt::CaseInsensitive) && df.size() == 15) {
        // No range here; the field shows the percentage as typed.
        const ImporteLeido l = LeerImporteTecleado(t, ReglaImporte{true, 4});
        if (t.isEmpty() || !l) {
            mensaje = t.isEmpty() || l.sinNumero ? QString("El Campo debe ser numerico") : l.motivo;
            return;
        }
        // The prefix has 14 letters, so a length of 15 leaves one character. A non-digit turns
        // into 0 and, like 6 to 9, stores nothing, which keeps the null entry of porc from being
        // written through.
        const int k = df.right(1).toInt();
        double* porc[] = {nullptr, &PorcMDescuento1, &PorcMDescuento2, &PorcMDescuento3, &PorcMDescuento4,
                          &PorcMDescuento5};
        if (k >= 1 && k <= 5) *porc[k] = l.importe.ADouble();
        if (!mAceptando) CalcularTotales(true, false);
    } else if (es("SubServicios") || es("SubArticulos") || es("SubOtrosConceptos")) {
        if (!pEsProveedores) return;
        // A blank tab is none.
        if (!t.isEmpty() && !importe("El Campo debe ser numerico")) return;
        // After a blank text leido still holds its initial zero, so the member is cleared. No
        // computation starts here; under pTotalManual, Resalta does it when the focus moves.
        const Moneda m = leido;
        if (es("SubServicios")) pServiciosSinIVA = m;
        else if (es("SubArticulos")) pRepuestosSinIVA = m;
        else pOtrosSinIVA = m;
    } else {
        hecho = false;
    }
}

// The old field is left before mIndiceFoco is overwritten, since its index is still needed. Coming
// back to the same field is no departure.
void CierreTotales::txtfields_GotFocus(int Index) {
    // A field left for an accepting button that did not accept is left now.
    if (dejadoParaAceptar_ && focoEnCampo_ && mIndiceFoco != Index) txtfields_LostFocus(mIndiceFoco);
    dejadoParaAceptar_ = false;
    mIndiceFoco = Index;
    focoEnCampo_ = true;
    Resalta(Index, true);
}

void CierreTotales::txtfields_LostFocus(int Index) {
    focoEnCampo_ = false;
    Resalta(Index, false);
}

// A refusal keeps the focus in the field. Otherwise an unlocked PercepIb leads to TOTAL, TOTAL to
// the accept button, and other fields hand the key code to Foco, for example as +13.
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
    // The net follows a total that was taken: a refused text is never read
    // a second way into it.
    if (Igual(campo, "TOTAL") && !v_.Bloqueado(campo) && !mErrorValidacion) {
        // Works back from the total: with 121 typed and 21 of VAT the taxed net becomes 100.
        // Deductions above the total give 0, not a negative net.
        Moneda r = M("TOTAL");
        for (const char* c :
             {"PercepIb", "PercepIVA", "ImpuestoInt", "ImpIVA3", "ImpIVA2", "ImpIVARec", "ImporteIVA", "NetoNoGravado"})
            r -= M(c);
        if (r < Moneda()) r = Moneda();
        Mostrar("NetoGravado", r);
    }
}

// Besides highlighting the label this stores figures, both on entering and on leaving a field: for
// suppliers it takes the nets from their fields, and with pTotalManual it rebuilds the totals from
// the three tabs. While mAceptando is set it does nothing.
void CierreTotales::Resalta(int lIndex, bool Resaltado) {
    if (mAceptando) return;
    if (lIndex < 0 || lIndex > 36) return;
    // Several fields share a label: 14, 29 and 32 all light the Servicios one. A field missing
    // here returns early, so an index used by the code below must also be listed in this table.
    static const QHash<int, QString> etiquetas{
        {0, "lblTotales_0"},       {4, "lblTotales_3"},       {6, "lblTotales_4"},       {7, "lblTotales_5"},
        {8, "lblTotales_6"},       {9, "lblTotales_7"},       {10, "lblTotales_8"},      {11, "lblTotales_9"},
        {13, "lblTotales_1"},      {14, "lbldescServicios"}, {29, "lbldescServicios"}, {32, "lbldescServicios"},
        {15, "lbldescArticulos"}, {30, "lbldescArticulos"}, {33, "lbldescArticulos"}, {16, "LblOtrosConceptos"},
        {31, "LblOtrosConceptos"}, {34, "LblOtrosConceptos"}, {28, "lblTotales_21"},   {36, "lblTotales_2"}};
    const auto it = etiquetas.constFind(lIndex);
    if (it == etiquetas.constEnd()) return;
    ResaltarEtiqueta(*it, Resaltado);
    // A net left refused is no net: the one that stands stays the base.
    if (lIndex == 10 && pEsProveedores && !Rechazado("NetoGravado")) {
        pNetoGravado = M("NetoGravado");
        mNetoGravadoBase = pNetoGravado;
    }
    if (lIndex == 11 && pEsProveedores && !Rechazado("NetoNoGravado")) {
        pNetoNoGravado = M("NetoNoGravado");
        mNetoNoGravadoBase = pNetoNoGravado;
    }
    static const QList<int> solapas{14, 15, 16, 29, 30, 31, 32, 33, 34};
    // The subtotals become the bases, and their sum both Parcial and the taxed net: 100, 50 and 0
    // give 150. Members and fields are filled before CalcularTotales, so that it starts from the
    // new figures.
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
    // Without a discount this runs only when forced, never for suppliers, and only if there is a
    // perception now or percepcionesAlCargar_ is set. A perception with an id becomes rate times
    // base, or zero up to the minimum net, and TOTAL is summed again at the end.
    if (pDescuento == 0 && !ForzarRecalcular) return;
    if (pEsProveedores) return;
    if (pPercepcionIVA.EsCero() && pPercepcionIBrutos.EsCero() && !percepcionesAlCargar_) return;
    auto base = [&] { return M("NetoGravado") + M("ImpuestoInt") + M("ITC"); };
    // Gives false when the code has no row, leaving tasa and minimo untouched.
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
        // A rate of 3 on a base of 1000 gives 3000 / 100 = 30. With no row or no positive rate the
        // amount stays zero and overwrites the earlier perception.
        if (leer(pIdPercepIVA, tasa, minimo) && Moneda::DesdeVariant(tasa) > Moneda()) {
            importe = Moneda::DesdeVariant(tasa).Multiplicar(base(), Redondeo::MitadPar).Dividir(
                Moneda::DesdeEntero(100), Redondeo::MitadPar);
        } else {
            minimo = Moneda();
        }
        // Sizes are compared, so a negative net is measured like a positive one. A net equal to
        // the minimum still gives no perception.
        if (M("NetoGravado").Abs() <= minimo.Abs()) importe = Moneda();
        pPercepcionIVA = importe;
        v_.PonerTexto("PercepIVA", TextoPlano(importe));
    }
    if (!pIdPercepIB.trimmed().isEmpty()) {
        QVariant tasaV;
        Moneda minimo, importe;
        if (leer(pIdPercepIB, tasaV, minimo)) {
            // A rate in gPercepcionIBOnLine replaces the table's, yet the table row must exist,
            // since without it this block is not reached.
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
    // Summed from the fields once both perceptions are written, so TOTAL agrees with the figures
    // shown: 1000 net, 210 VAT and 30 of perception make 1240.
    pTotal = Moneda();
    for (const char* c : {"NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3",
                          "ImpuestoInt", "ITC", "PercepIVA", "PercepIb"})
        pTotal += M(c);
    Mostrar("TOTAL", pTotal);
    Refrescar();
}
