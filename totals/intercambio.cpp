// The exchange of a totals pass with the closing dialog: purchase VAT-book
// prefill, imported totals, the hand-over, the supplier's purchase-condition
// discounts, showing, read-back and keeping or releasing the dialog.

#include "totales.h"
#include "acceso.h"

#include "conexiondatos.h"
#include "formatos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"

#include <QLocale>

using namespace Totales;

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

Moneda A(Moneda m, int dec) { return Redondeado(m, dec); }

// A number as plain text in the locale's format, no fixed decimals.
QString TextoNumero(double d) { return QString::number(d, 'g', 7).replace('.', QLocale().decimalPoint()); }

} // namespace

// Runs the exchange as a chain of steps over p and a, which the steps change in place for the
// caller too. Later steps read what earlier ones wrote to the members, p or the dialog d, so their
// order matters. The abandoned flag is tested between the stages: once it is set, control returns
// at the next test and the dialog is not released.
void clsTotales::IntercambioDialogo(Pasada& p, ArgumentosTotalizar& a) {
    bool abandonado = false;
    // Runs one step through EjecutarPaso. Only Abandonado stops the chain: a step that fails and
    // is passed over keeps whatever it wrote before the error, and the next one starts from there.
    // After abandonment the remaining calls return false without running anything.
    auto paso = [&](const std::function<void()>& f) {
        if (abandonado) return false;
        if (EjecutarPaso("Totalizar", f) == Desenlace::Abandonado) abandonado = true;
        return !abandonado;
    };
    DialogoTotales* d = Dialogo();
    // Decimals argument for the rounding and formatting calls below: letter B passes 4, the other
    // letters pass -1.
    const int dec = Igual(a.Letra, "B") ? 4 : -1;
    // Taken once, before any step runs, because the prefill step and the hand-over must agree on
    // it. It needs a zero mTotal, so a supplier voucher that already has a total skips the
    // VAT-book query.
    const bool prefill = mTotal.EsCero() && mEsProveedores && mEsModificacion;

    // Purchase VAT-book prefill: a supplier voucher being modified.
    paso([&] {
        if (!prefill) return;
        auto rs = c_.AbrirRecordset("SELECT * FROM LIBROIVACOMPRAS WHERE CUENTA = ? AND TC = ? AND SUCURSAL = ? "
                                    "AND NUMERO = ? AND LETRA = ? LIMIT 1",
                                    {mProveedor, mTc, mSucursal, mNumero, mLetra});
        // Without a stored row p, the rate members and a.Totalmanual stay as they came in.
        if (rs->Fin()) return;
        auto imp = [&](const char* campo) { return Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(rs->Valor(campo))); };
        auto txt = [&](const char* campo) { return Utilidades::ValorNoNulo(rs->Valor(campo)); };
        // A stored total other than zero switches the pass to manual totals, and the next step
        // already tests the new value.
        a.Totalmanual = !imp("LIVA_TOTAL").EsCero();
        p.NetoGravado = imp("LIVA_IMPNETOGRAV");
        p.NetoNoGravado = imp("LIVA_IMPNETONGRAV");
        mAlicIVA = txt("LIVA_ALICIVA");
        // The rate is kept twice: as the stored text, which the hand-over gives to the dialog
        // unchanged, and as a number in p.
        p.AlicIVA1 = float(Utilidades::TextoADoble(mAlicIVA));
        mAlicIVA2 = txt("LIVA_ALICIVA2");
        mAlicIVA3 = txt("LIVA_ALICIVA3");
        p.ImporteIVA1 = imp("LIVA_IMPIVA");
        p.ImporteIVA2 = imp("LIVA_IMPIVA2");
        p.ImporteIVA3 = imp("LIVA_IMPIVA3");
        mAlicIVARec = txt("LIVA_ALICIVAREC");
        p.ImporteIVARec = imp("LIVA_IMPIVAREC");
        // The stored exempt amount is handed over as internal taxes.
        p.ImpuestoInterno = imp("LIVA_EXENTO");
        p.PercepcionIBrutos = imp("LIVA_RET_IBTOS");
        p.PercepcionIVA = imp("LIVA_RET_PERC");
    });
    paso([&] {
        // The ia_ totals win over the VAT-book amounts because this step comes second. It also
        // runs for a supplier voucher that was not prefilled, provided the caller asked for manual
        // totals. Only the net amount, two VAT amounts and two rate texts are replaced; the other
        // amounts in p stay.
        if (a.Totalmanual && ia_TotFinal > 0 && mEsProveedores) {
            p.NetoGravado = ADinero(ia_TotNetoGravado);
            p.ImporteIVA1 = ADinero(ia_TotIVA21);
            p.ImporteIVA2 = ADinero(ia_TotIVA105);
            mAlicIVA = "21";
            mAlicIVA2 = TextoNumero(10.5);
        }
    });
    if (abandonado) return;

    // Hand-over.
    paso([&] {
        d->pIdPercepIVA = a.IdPercIVA;
        d->pIdPercepIB = a.IDPercIB;
        d->pTotalManual = a.Totalmanual;
        d->pParcial = A(p.Parcial, dec);
        d->pImpuestoInterno = A(p.ImpuestoInterno, dec);
        d->pimpuestoITC = A(p.ImpuestoITC, dec);
        d->pNetoGravado = A(p.NetoGravado, dec);
        d->pNetoGravado1 = A(p.NetoGravado1, dec);
        d->pNetoGravado2 = A(p.NetoGravado2, dec);
        d->pNetoGravado3 = A(p.NetoGravado3, dec);
        d->pNetoNoGravado = A(p.NetoNoGravado, dec);
        if (prefill) {
            d->pAlicIVA = mAlicIVA;
            d->pAlicIVA2 = mAlicIVA2;
            d->pAlicIVA3 = mAlicIVA3;
        } else {
            d->pAlicIVA = FmtMoneda(QString::number(double(p.AlicIVA1)), -1, false);
            d->pAlicIVA2 = FmtMoneda(QString::number(double(p.AlicIVA2)), -1, false);
            d->pAlicIVA3 = FmtMoneda(QString::number(double(p.AlicIVA3)), -1, false);
        }
        d->pImporteIVA = A(p.ImporteIVA1, dec);
        d->pImporteIVARec = A(p.ImporteIVARec, dec);
        d->pImporteIVA2 = A(p.ImporteIVA2, dec);
        d->pImporteIVA3 = A(p.ImporteIVA3, dec);
        d->pImporteFCAnticipo = A(mImporteFCAnticipo, -1);
        // Rounds a double by way of text. Fifteen significant digits drop binary noise first, so
        // 0.1 + 0.2, held as 0.30000000000000004, is formatted from "0.3".
        auto desc = [&](double v) { return Utilidades::TextoADoble(FmtMoneda(QString::number(v, 'g', 15), dec, false)); };
        d->pDescuento = desc(mDescuento);
        d->pDescuento1 = desc(mDescuento1);
        d->pDescuento2 = desc(mDescuento2);
        d->pDescuento3 = desc(mDescuento3);
        d->pServiciosSinIVA = A(p.ServiciosSinIVA, -1);
        d->pRepuestosSinIVA = A(p.RepuestosSinIVA, -1);
        d->pOtrosSinIVA = A(p.OtrosSinIVA, -1);
        d->pNoHabilitarMediosDePago = mNoMostrarMediosDePago;
        d->pEsProveedores = mEsProveedores;
        d->pEsFacturaContado = mEsFacturaContado;
        d->pTieneTasaIVADiferencial = false;
        d->pImporteIvaServicios = p.ImporteIvaServicios;
        d->pNetoGravadoServicios = p.NetoGravadoServicios;
        d->pNetoNOGravadoServicios = p.NetoNOGravadoServicios;
        d->pImporteIvaInsumos = p.ImporteIvaInsumos;
        d->pNetoGravadoInsumos = p.NetoGravadoInsumos;
        d->pNetoNOGravadoInsumos = p.NetoNOGravadoInsumos;
        mNetoNOGravadoInsumos = p.NetoNOGravadoInsumos;
        d->pImporteIvaOtrosC = p.ImporteIvaOtrosC;
        d->pNetoGravadoOtrosC = p.NetoGravadoOtrosC;
        d->pNetoNOGravadoOtrosC = p.NetoNOGravadoOtrosC;
        if (mEsProveedores) {
            p.PercepcionIBrutos = mPercepcionIBrutos;
            p.PercepcionIVA = mPercepcionIVA;
            d->pPercepcionOTRAS = mPercepcionOTRAS;
        }
        d->pTotalCobrarComanda = mTotalCobrarComanda > Moneda() ? mTotalCobrarComanda : Moneda();
        // The rate goes over as a number, never through a text.
        d->pCotizacion = mCotizacion;
        d->pPercepcionIVA = p.PercepcionIVA;
        d->pPercepcionIBrutos = p.PercepcionIBrutos;
    });

    // Supplier purchase-condition discounts.
    paso([&] {
        // All four conditions must hold. When one fails, the step ends before the copies below,
        // and the dialog keeps the five percentages it already had.
        if (!(mEsProveedores && !a.CondicionCpra.trimmed().isEmpty() && !Igual(a.Proveedor, "NOENVIADO") &&
              mUsaMultiplesDescuentosCompras))
            return;
        auto rs = c_.AbrirRecordset("SELECT * FROM C_PROVEEDORES_CCOMPRA WHERE IDPROVEEDOR = ? AND IDCOND_CPRA_VTA = ?",
                                    {a.Proveedor, Utilidades::FormatoCodigo(a.CondicionCpra, 4)});
        // With no row for this supplier and condition the members keep their earlier percentages,
        // and those are what the dialog receives.
        if (!rs->Fin()) {
            // Pointers tie the separate members to the numbered columns, so i = 0 reads PORDTO1
            // into MPorcMDescuento1. The trip through an amount and a four-decimal text limits
            // each percentage to four decimals.
            double* destino[] = {&MPorcMDescuento1, &MPorcMDescuento2, &MPorcMDescuento3, &MPorcMDescuento4,
                                 &MPorcMDescuento5};
            for (int i = 0; i < 5; ++i)
                *destino[i] = Utilidades::TextoADoble(
                    Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(rs->Valor("PORDTO" + QString::number(i + 1))))
                        .Texto(4));
        }
        d->PorcMDescuento1 = MPorcMDescuento1;
        d->PorcMDescuento2 = MPorcMDescuento2;
        d->PorcMDescuento3 = MPorcMDescuento3;
        d->PorcMDescuento4 = MPorcMDescuento4;
        d->PorcMDescuento5 = MPorcMDescuento5;
    });
    if (abandonado) return;

    if (a.MuestraFormTotales) {
        paso([&] {
            const QString usuario = gSesion().usuario;
            // Applies to sales with a known user name. A missing user row or a null V_DESCUENTOS
            // leaves the five fields as they are; zero disables them and another number enables
            // them.
            if (usuario.isEmpty() || mEsProveedores) return;
            const ::Sentencia delUsuario = SqlEsUsuario(c_, "TA_USUARIOS", "NOMBRE", usuario);
            auto rs = c_.AbrirRecordset("SELECT V_DESCUENTOS FROM TA_USUARIOS WHERE " + delUsuario.sql + " LIMIT 1",
                                        delUsuario.valores);
            if (rs->Fin() || rs->Valor(0).isNull()) return;
            const bool habilitado = Utilidades::TextoADoble(Utilidades::ValorNoNulo(rs->Valor(0))) != 0;
            for (const char* campo : {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2"})
                d->HabilitarCampo(campo, habilitado);
        });
        paso([&] {
            if (!mEsProveedores) return;
            // For suppliers this replaces the rate text of the hand-over, in the dialog's variable
            // and in its field, so that the two hold the same value.
            d->pAlicIVA = TextoNumero(double(p.AlicIVA1));
            d->PonerTextoCampo("AlicIVA", d->pAlicIVA);
        });
        paso([&] {
            if (!mOcultarTotales) return;
            d->OcultarSolapaTotales();
            d->CalcularTotales(true, true);
            d->InicializaGrids();
            d->MediosPagoDefault();
            d->OcultarSolapaTotales();
        });
        paso([&] {
            // Runs after the hidden calculation above, so pTotal ends as mTotalCobrarComanda
            // whatever that calculation left in it.
            d->pTotalCobrarComanda = mTotalCobrarComanda;
            d->pTotal = mTotalCobrarComanda;
            d->YaPaso = true;
        });
        paso([&] {
            // With TotalizaTarjeta the pass counts as accepted without showing the dialog; the
            // read-back then takes the values the dialog holds at this point.
            if (a.TotalizaTarjeta) {
                aceptar = true;
                return;
            }
            // A dialog still on screen is hidden before it is shown modally
            // again: never shown twice.
            if (d->Visible()) d->Ocultar();
            d->MostrarModal();
            aceptar = d->pAcepto;
        });
    } else {
        paso([&] {
            bool lerror = false;
            d->ObtieneTotales(lerror);
            // No operator answers here, so the pass is accepted once ObtieneTotales returns.
            aceptar = true;
        });
    }
    if (abandonado) return;

    // Without acceptance the members keep their values from before the showing, and the release
    // below still runs. The read-back must come first, because the dialog may be destroyed there.
    if (aceptar)
        paso([&] {
            mDescuento = d->pDescuento;
            mDescuento1 = d->pDescuento1;
            mDescuento2 = d->pDescuento2;
            mDescuento3 = d->pDescuento3;
            QString chk = QString::number(d->ValorNoPasarACosto());
            mNoTrasladarDtoACosto = ValorLogico(chk, true);
            scCuotas = d->scCuotas;
            esSolicitudCredito = d->esSolicitudCredito;
            scImporte = d->scImporte;
            // Amounts rounded with dec keep four decimals on letter B, while the total, the
            // withholdings and the amounts without VAT use -1 whatever the letter.
            mImporteFCAnticipo = A(d->pImporteFCAnticipo, dec);
            mImporteDescuento = A(d->pImporteDescuento, dec);
            mImporteDescuento1 = A(d->pImporteDescuento1, dec);
            mImporteDescuento2 = A(d->pImporteDescuento2, dec);
            mImporteDescuento3 = A(d->pImporteDescuento3, dec);
            mSubtotal = A(d->pSubtotal, dec);
            mAlicIVA = d->pAlicIVA;
            mAlicIVARec = d->pAlicIVARec;
            mAlicIVA2 = d->pAlicIVA2;
            mAlicIVA3 = d->pAlicIVA3;
            mImporteIVA = A(d->pImporteIVA, dec);
            mImporteIVARec = A(d->pImporteIVARec, dec);
            mImporteIVA2 = A(d->pImporteIVA2, dec);
            mImporteIVA3 = A(d->pImporteIVA3, dec);
            mImporteNetoDelIVA = A(d->pNetoGravado, dec);
            mImporteNetoDelIVA1 = A(d->pNetoGravado1, dec);
            mImporteNetoDelIVA2 = A(d->pNetoGravado2, dec);
            mImporteNetoDelIVA3 = A(d->pNetoGravado3, dec);
            mNetoGravado1CDto = A(d->pNetoGravado1CDto, dec);
            mNetoGravado2CDto = A(d->pNetoGravado2CDto, dec);
            mNetoGravado3CDto = A(d->pNetoGravado3CDto, dec);
            // This member and a few below are reset, not read, so values from an earlier pass do
            // not survive acceptance.
            mCtaPercepcionesOTRAS.clear();
            mPercepcionIVA = A(d->pPercepcionIVA, dec);
            mPercepcionOTRAS = A(d->pPercepcionOTRAS, dec);
            // Rounded with -1 first and with dec second: decimals lost in the first rounding do
            // not return on letter B.
            mPercepcionIBrutos = A(A(d->pPercepcionIBrutos, -1), dec);
            mPercepcionGanancias = Moneda();
            mImpuestoInterno = A(d->pImpuestoInterno, dec);
            mImpuestoITC = A(d->pimpuestoITC, dec);
            mNetoGravado = A(d->pNetoGravado, dec);
            mNetoNoGravado = A(d->pNetoNoGravado, dec);
            mTotal = A(d->pTotal, -1);
            mServiciosSinIVA = A(d->pServiciosSinIVA, -1);
            mRepuestosSinIVA = A(d->pRepuestosSinIVA, -1);
            mOtrosSinIVA = A(d->pOtrosSinIVA, -1);
            auto campo = [&](const char* nombre) {
                return Utilidades::TextoAMoneda(FmtMoneda(d->TextoControl(nombre), -1, false));
            };
            mTotalDebitos = campo("TxtTot_Debitos");
            mTotalCobrado = campo("TxtTot_Cobrado");
            mTotalCreditos = campo("TxtTot_Creditos");
            // An empty box is filled with "0" in the dialog itself before it is read, so the
            // control and the member agree.
            if (d->TextoControl("TxtTot_Descuentos").isEmpty()) d->PonerTextoControl("TxtTot_Descuentos", "0");
            mTotalDescuentos = campo("TxtTot_Descuentos");
            mTotalRetGan = A(d->mTotalRetGan, -1);
            mTotalRetIB = A(d->mTotalRetIB, -1);
            mTotalRetIVA = A(d->mTotalRetIVA, -1);
            mTotalRetOTRAS = Moneda();
            mTotalAnticipo = campo("TxtAnticipo");
            // This flag decides at the end whether the dialog is kept; after a refusal it still
            // has its earlier value.
            mTienePagos = d->pCargoMediosDePago;
            mImprimirRecibo = d->pImprimirRecibo;
            MPorcMDescuento1 = d->PorcMDescuento1;
            MPorcMDescuento2 = d->PorcMDescuento2;
            MPorcMDescuento3 = d->PorcMDescuento3;
            MPorcMDescuento4 = d->PorcMDescuento4;
            MPorcMDescuento5 = d->PorcMDescuento5;
            MImpMDescuento1 = d->ImpMDescuento1;
            MImpMDescuento2 = d->ImpMDescuento2;
            MImpMDescuento3 = d->ImpMDescuento3;
            MImpMDescuento4 = d->ImpMDescuento4;
            MImpMDescuento5 = d->ImpMDescuento5;
            MpNombreEfectivo.clear();
            MpNombreTarjeta.clear();
            PIvaComputable = false;
        });
    if (abandonado) return;

    // Kept hidden with its payment lines for the next pass, else released.
    if (a.MuestraFormTotales) {
        // Hiding comes first in both cases. With payments the object in FrmMvVTotales survives;
        // without them it is unloaded, then destroyed, and d must not be used after that.
        d->Ocultar();
        if (!mTienePagos) {
            d->Descargar();
            FrmMvVTotales.reset();
        }
    } else {
        FrmMvVTotales.reset();
    }
}
