// Acceptance, cancel and the tab switch of the closing dialog, the values the
// opener reads back, and the numbering and account look-ups it offers.

#include "cierre_totales.h"

#include "configuracion.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "empresa.h"
#include "fechas_operativas.h"
#include "formatos.h"
#include "frm_mv_ventas.h"
#include "numeracion.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QLocale>

using Utilidades::TextoAMoneda;
using namespace cierre;

void CierreTotales::SeleccionarSolapa(int solapa) {
    if (solapa == 1 && !mSolapaMediosVisible) return;
    if (solapa == 0 && !mSolapaTotalesVisible) return;
    // Leaving the payment tab commits its editor first: a refused text keeps
    // the editor open on its cell, and the tab stays.
    if (solapa != 1 && mSolapa == 1 && !CerrarEditor()) return;
    mSolapa = solapa;
    SSTab1_Click();
}

void CierreTotales::SSTab1_Click() {
    EjecutarPaso("SSTab1_Click", [&] {
        mUsaMultiplesDescuentos = Cfg("UsaMultiplesDescuentosCompras").trimmed().compare("SI", Qt::CaseInsensitive) == 0;
        v_.PonerTexto("LblTotal", "Total :   " + Mostrado(M("TOTAL")));
        if (mSolapa == 0) {
            mCaption = "Totales";
        } else {
            mCaption = "Totales - Carga de Medios de Pago";
            if (pCotizacion > Moneda::DesdeEntero(1)) {
                pTotalCobrarComanda = pTotal.Multiplicar(pCotizacion, Redondeo::MitadPar);
                v_.PonerTexto("LblTotal", "Total :   " + Mostrado(pTotalCobrarComanda));
            }
            Foco("TxtAux1");
            MuestraVuelto();
        }
    });
    if (mSolapa == 1) g_.Col = 0;
    SolapaCambiada();
}

bool CierreTotales::ValidaAlicuotasNetoGravado() {
    const Moneda suma = M("AlicIva") + M("AlicIVARec") + M("AlicIVA2") + M("AlicIVA3");
    const int cond = gSesion().condicionIvaEmpresa;
    return !suma.EsCero() || M("NetoGravado").EsCero() || cond == 5 || cond == 7;
}

void CierreTotales::CmdAceptar_Click() {
    Cargar();
    // What the grid's editor shows is committed first, or asked about.
    if (!CerrarEditor()) return;
    if (!ValidaDescuentosOtorgados()) return;
    // The totals field still being typed in is taken before anything
    // recomputes the tab: a recomputation would write its old figure over
    // the typed one.
    if (focoEnCampo_ && mIndiceFoco >= 0 && mIndiceFoco < CamposTotales().size()) {
        const int campo = mIndiceFoco;
        CampoValida(CamposTotales()[campo]);
        const bool rechazado = mErrorValidacion;
        // Then what leaving it takes (a tab row's subtotal into the partial
        // and the net): the field a click on the button left, as Tab leaves
        // it; the field F2 was pressed in, once its text is taken.
        if (dejadoParaAceptar_) txtfields_LostFocus(campo);
        else if (!rechazado) Resalta(campo, true);
        dejadoParaAceptar_ = false;
        if (rechazado) return;
    }
    // A text refused in a totals field and still there is asked about
    // again, never taken as zero.
    for (const QString& c : CamposTotales()) {
        if (!Rechazado(c)) continue;
        CampoValida(c);
        if (mErrorValidacion) return;
    }
    if (!pEsProveedores) CampoValida("PorcentDescuento");
    mAceptando = true;
    // A refused acceptance lets later edits recompute again.
    auto rechazar = [&] { mAceptando = false; };
    if (!ValidaAlicuotasNetoGravado()) {
        MsgBox("Datos no válidos, no puede haber neto gravado sin alícuotas de iva",
               Estilo::Informacion | Estilo::SoloAceptar, "Aviso al Usuario");
        return rechazar();
    }
    bool lerror = false;
    ObtieneTotales(lerror);
    if (lerror) return rechazar();
    if (M("TxtTot_Cobrado").EsCero()) {
        ObtieneTotales(lerror);
        if (lerror) return rechazar();
        // Commits what was typed in the quick-entry boxes but not entered.
        if (!v_.Texto("TxtAux1").isEmpty()) {
            int k = 13;
            TxtAux1_KeyPress(k);
        }
        if (!v_.Texto("TxtAux2").isEmpty()) {
            int k = 13;
            TxtAux2_KeyPress(k);
        }
    }
    aceptar();
    if (mAceptando) rechazar();
}

void CierreTotales::aceptar() {
    bool e = false;
    ObtieneTotales(e);
    // The check box's value as it stands: a greyed one (2) is stored as 2.
    GrabaDfg("ImprimeRecibo_" + NombrePrograma(), mImprimeCobranza, "", false, "DATOS", true, false);
    if (!DatosValidos()) {
        mAceptando = false;
        return;
    }
    CargarValores();
    pImprimirRecibo = mImprimeCobranza == 1;
    pAcepto = true;
    mAceptando = false;
    pCargoMediosDePago = CargoMediosDePago();
    if (pCargoMediosDePago && M("TxtImporteRecargo") > Moneda()) {
        Moneda recargo = M("TxtImporteRecargo");
        FrmMvVentas::Instancia().AgregoRegargo(recargo);
        v_.PonerTexto("TxtTot_Debitos", TextoPlano(M("TxtTot_Debitos") + recargo));
        v_.PonerTexto("TxtImporteRecargo", "");
        mUltimoDescuento = "0";
        CampoValida("PorcentDescuento");
        pNetoGravado = M("NetoGravado");
    }
    if (mSolapa == 0 || !CargoMediosDePago()) {
        pImprimirRecibo = false;
        mTotalDescuentos = mTotalRetGan = mTotalRetIB = mTotalRetIVA = Moneda();
        if (mSolapaMediosVisible) {
            SeleccionarSolapa(1);
            ++mContadorSolapa;
            if (mContadorSolapa < 3) {
                Refrescar();
                return;
            }
        }
    }
    Ocultarse();
}

bool CierreTotales::DatosValidos() {
    mErrorValidacion = false;
    const QStringList& campos = CamposTotales();
    for (const QString& c : campos) {
        CampoValida(c);
        if (mErrorValidacion) return false;
    }
    for (int i = 1; i < g_.Rows() && !mErrorValidacion; ++i) {
        g_.Row = i;
        g_.Col = 0;
        if (g_.TextMatrix(i, 0).trimmed().isEmpty()) {
            // An amount on a row with no means would be handed back as
            // collected by nothing: the means is asked for.
            if (TextoAMoneda(g_.TextMatrix(i, 7)).EsCero()) continue;
            v_.PonerTexto("txtEdit2", QString());
            TextPropiedades("txtEdit2", 0);
            CampoValida("txtEdit2");
            break;
        }
        v_.PonerTexto("txtEdit2", g_.TextMatrix(i, 0));
        TextPropiedades("txtEdit2", 0);
        CampoValida("txtEdit2");
        if (mErrorValidacion) break;
        TextPropiedades("txtEdit2", 5);
        v_.PonerTexto("txtEdit2", g_.TextMatrix(i, 5));
        CampoValida("txtEdit2");
        if (mErrorValidacion) break;
        v_.PonerTexto("txtEdit2", TextoImporteTecleado(TextoAMoneda(g_.TextMatrix(i, 7))));
        TextPropiedades("txtEdit2", 7);
        CampoValida("txtEdit2");
        if (mErrorValidacion) break;
        v_.PonerTexto("txtEdit2", g_.TextMatrix(i, 6));
        TextPropiedades("txtEdit2", 6);
        CampoValida("txtEdit2");
    }
    return !mErrorValidacion;
}

void CierreTotales::CargarValores() {
    // The percentages as their boxes show them. A discount typed as an
    // amount keeps its amount: the computation goes on from that amount, not
    // from the rounded percentage now handed back.
    auto mostrado = [&](const char* campo, double& p) {
        const double visto = M(campo).ADouble();
        if (&p == &pDescuento) {
            if (descuentoTecleado_ && descuentoTecleado_->porcentaje == p) descuentoTecleado_->porcentaje = visto;
            if (mUltimoDescuento == QString::number(p, 'g', 17)) mUltimoDescuento = QString::number(visto, 'g', 17);
        }
        p = visto;
    };
    mostrado("PorcentDescuento", pDescuento);
    mostrado("PorcentDescuento1", pDescuento1);
    mostrado("PorcentDescuento2", pDescuento2);
    mostrado("PorcentDescuento3", pDescuento3);
    pParcial = M("Parcial");
    pImporteDescuento = M("ImpDescuento");
    pImporteDescuento1 = M("ImpDescuento1");
    pImporteDescuento2 = M("ImpDescuento2");
    pImporteDescuento3 = M("ImpDescuento3");
    pSubtotal = M("SubTOTAL");
    pAlicIVA = v_.Texto("AlicIva");
    pAlicIVARec = v_.Texto("AlicIVARec");
    pImporteIVA = M("ImporteIVA");
    pImporteIVARec = M("ImpIVARec");
    pPercepcionIVA = M("PercepIVA");
    pPercepcionIBrutos = M("PercepIb");
    pImpuestoInterno = M("ImpuestoInt");
    pNetoGravado = M("NetoGravado");
    pNetoNoGravado = M("NetoNoGravado");
    pTotal = M("TOTAL");
}

void CierreTotales::CmdCancelar_Click() {
    gEnviarEmail() = false;
    mAceptando = false;
    pImprimirRecibo = false;
    pAcepto = false;
    Ocultarse();
}

// ---------------------------------------------------------------------------
// The opener's side (DialogoTotales).

void CierreTotales::HabilitarCampo(const QString& dataField, bool habilitado) {
    Cargar();
    v_.Habilitar(CamposTotales().value(IndiceCampo(dataField), dataField), habilitado);
}

void CierreTotales::PonerTextoCampo(const QString& dataField, const QString& texto) {
    Cargar();
    v_.PonerTexto(CamposTotales().value(IndiceCampo(dataField), dataField), texto);
}

QString CierreTotales::TextoControl(const QString& nombre) {
    Cargar();
    return v_.Texto(nombre);
}

void CierreTotales::PonerTextoControl(const QString& nombre, const QString& texto) {
    Cargar();
    v_.PonerTexto(nombre, texto);
}

int CierreTotales::ValorNoPasarACosto() {
    Cargar();
    return mNoPasarACosto;
}

void CierreTotales::OcultarSolapaTotales() {
    Cargar();
    mSolapaTotalesVisible = false;
    if (mSolapa == 0 && mSolapaMediosVisible) SeleccionarSolapa(1);
    SolapaCambiada();
}

// ---------------------------------------------------------------------------
// Numbering and account look-ups.

CierreTotales::NumeroRecibo CierreTotales::AsignarNumeroComprobante(const QString& cuentaCliente) {
    NumeroRecibo r;
    const QString rutina = "AsignarNumeroComprobante";
    QString condEmpresa, condCliente, letra, tipo = FNTC(), sucursal, numero;
    // A VAT condition that is no number is told here; Ignore goes on with
    // the text the routine already set.
    if (EjecutarPaso(rutina, [&] {
            DatosEmpresa datos;
            ObtieneDatosEmpresa(gSesion().unidadNegocio, datos);
        }) == Desenlace::Abandonado)
        return r;
    condEmpresa = gSesion().condicionIvaEmpresaTexto;
    if (EjecutarPaso(rutina, [&] {
            condCliente = Utilidades::ValorNoNulo(gConexion().BuscarValor("VT_CLIENTES", cuentaCliente.trimmed(), "IVA",
                                                                          "CODIGO"));
        }) == Desenlace::Abandonado)
        return r;
    letra = ast::ObtieneLetraComprobante(condEmpresa, condCliente);
    if (EjecutarPaso(rutina, [&] {
            bool editable = false;
            ast::Obtener_Nro_Comprobante(tipo, sucursal, numero, letra, editable, true, QString(), QString(), false);
        }) == Desenlace::Abandonado)
        return r;
    r.sucursal = QString("%1").arg(int(Utilidades::TextoADoble(sucursal)), 4, 10, QChar('0'));
    r.numero = QString("%1").arg(qlonglong(Utilidades::TextoADoble(numero)), 8, 10, QChar('0'));
    r.letra = letra.trimmed();
    r.tomado = true;
    return r;
}

QString CierreTotales::ObtieneEQCpteCont(const QString& TC) {
    const QString t = TC.trimmed().toUpper();
    if (t == "FC" || t == "NC" || t == "ND" || t == "CB") return Cfg("EQU_" + t).trimmed();
    return QString();
}

QString CierreTotales::ObtieneTipoRegCont() { return Cfg("TIPOREGFACTURACION"); }

QString CierreTotales::NumerarEnBaseA(const QString& TC) {
    const QString v = Cfg("NUM_" + TC.trimmed()).trimmed();
    return v.isEmpty() ? TC : v;
}

bool CierreTotales::EsBiendeUso(const QString& QueCuenta, QString* CDAcum, QString* CdEjer) {
    bool resultado = false;
    if (CDAcum) CDAcum->clear();
    if (CdEjer) CdEjer->clear();
    EjecutarPaso("UsaBienesDeUso", [&] {
        const QString codigo = QString(QueCuenta).remove(QChar(0)).trimmed();
        auto rs = gConexion().AbrirRecordset("SELECT BIENES, CODIGO_DEPREC_ACUMULADA, CODIGO_DEPREC_EJERCICIO FROM "
                                             "MA_CUENTAS WHERE CODIGO = ?",
                                             {codigo});
        if (rs->Fin()) return;
        resultado = Utilidades::TextoADoble(rs->Texto("BIENES")) != 0;
        if (CDAcum) *CDAcum = rs->Texto("CODIGO_DEPREC_ACUMULADA");
        if (CdEjer) *CdEjer = rs->Texto("CODIGO_DEPREC_EJERCICIO");
    });
    return resultado;
}
