#pragma once
// The voucher closing dialog without its widgets: the totals tab's
// computation and field validation, the payment grid's totals, default line,
// cheques and card instalments, the perceptions and the acceptance. It reads
// and writes the controls through a VistaCierre and a GrillaPagos, so tests
// run it on plain memory; FrmMvVentasTotales puts Qt widgets behind both.
//
// Controls are named as the dialog names them: totals fields by their data
// field ("PorcentDescuento", "TOTAL" ...), the payment boxes by object name
// ("TxtTot_Debitos", "TxtAux1", "txtEdit2", "lblVuelto" ...), compared
// without regard to case.

#include "dialogo_totales.h"
#include "importe_tecleado.h"
#include "moneda.h"
#include "vista_cierre.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class CierreTotales : public DialogoTotales {
public:
    CierreTotales(VistaCierre& vista, GrillaPagos& grilla);
    ~CierreTotales() override = default;

    // The 38 totals fields by index, as the control array holds them.
    static const QStringList& CamposTotales();
    static int IndiceCampo(const QString& dataField); // -1 when none

    // Further public members of the dialog.
    QString pFechaCpte, apTC, apCpte, TcCtrol, pCtaPercepcionesOtras, MpNombreEfectivo, MpNombreTarjeta, pAlicIVA1;
    bool pesModificacion = false, PEnControladorFiscal = false, IvaComputable = false, EnvioEmail = false;
    Moneda pPercepcionGan, mTotalDebitos, mTotalCobrado, mTotalCreditos, mTotalAnticipo, mTotalDescuentos,
        mTotalRetOTRAS;

    // Loading (runs once, at the first operation that needs the controls).
    void Cargar();
    bool Cargado() const { return cargado_; }

    // Totals tab.
    void CalcularTotales(bool CalcularIVA, bool ReCalcularNeto) override;
    void CampoValida(const QString& control);
    bool CampoInvalido() const { return mErrorValidacion; }
    void RecalculaPercepcion(bool ForzarRecalcular = false);
    void Resalta(int lIndex, bool Resaltado);
    static Moneda ImportePorcentajeDto(Moneda Importe, double PorcDto);
    static Moneda ImporteMenosPorcDto(Moneda Importe, double PorcDto);
    // Enter or another advance key in a totals field.
    void txtFields_KeyDown(int Index, int KeyCode);
    void txtfields_GotFocus(int Index);
    void txtfields_LostFocus(int Index);

    // Payment tab.
    void InicializaGrids() override;
    void ObtieneTotales(bool& lerror) override;
    void Tot_Retenciones();
    void MuestraVuelto();
    void MediosPagoDefault() override;
    void PintarImportes();
    bool PagoCpteMPDuplicado(const QString& Tco, const QString& Banco, const QString& Serie, const QString& Numero,
                             int& Enfila);
    void PagoCpteMPVaciaLinea(int Enfila);
    bool CargoMediosDePago();
    void AgregaCheque(const QString& CodBanco, const QString& NroCheque);
    void VerCuotas(const QString& pCuenta, short& Cuotas, Moneda& ImporteTJT, Moneda& ImporteRecargoTJT,
                   Moneda& SaldoPagar, QString& lSocio, QString& lCupon, QString& lAutorizo);
    void TextPropiedades(const QString& control, int Columna);
    void TxtAux1_KeyPress(int& KeyAscii);
    void TxtAux2_KeyPress(int& KeyAscii);
    void TxtAux1_GotFocus();
    void CmdConsultar();
    // The payment grid's floating editor.
    bool MsflexGridEdt(int KeyAscii, const QString& tecleado = QString());
    void EditKeyCode(int KeyCode);
    void txtEdit2_KeyDown(int KeyCode);
    void MsflexKey(int KeyCode);
    void GrillaTomaFoco();
    bool EditorVisible() const { return mEditorVisible; }
    // Leaves the grid's editor, whichever way it is left (a click elsewhere,
    // the quick-entry boxes, acceptance): what it shows goes to its cell,
    // checked as Enter checks it, and the totals and the change follow.
    // False when the text is refused: the operator was told, and the editor
    // stays open on its cell with the text to correct.
    bool CerrarEditor();
    // Amount still due on the payment tab (negative: change to give back).
    Moneda Saldo() const;
    // The discounts granted typed in TxtTot_Descuentos, read by the one
    // reader of typed amounts: false, with the operator told, when the
    // text is refused (it then counts as none until corrected).
    bool ValidaDescuentosOtorgados();

    // Acceptance and cancel.
    void CmdAceptar_Click();
    void aceptar();
    bool DatosValidos();
    void CargarValores();
    void CmdCancelar_Click();
    void SSTab1_Click();
    void SeleccionarSolapa(int solapa);

    // Numbering and account look-ups offered to openers.
    struct NumeroRecibo {
        QString sucursal, numero, letra;
        bool tomado = false;
    };
    NumeroRecibo AsignarNumeroComprobante(const QString& cuentaCliente);
    static QString FNTC() { return "CB"; }
    static void BlanqueaFila(GrillaPagos& grilla, int Fila, int Desde = 0);
    static QString ObtieneEQCpteCont(const QString& TC);
    static QString ObtieneTipoRegCont();
    static QString NumerarEnBaseA(const QString& TC);
    static bool EsBiendeUso(const QString& QueCuenta, QString* CDAcum = nullptr, QString* CdEjer = nullptr);

    // Controls the opener touches (DialogoTotales).
    void HabilitarCampo(const QString& dataField, bool habilitado) override;
    void PonerTextoCampo(const QString& dataField, const QString& texto) override;
    QString TextoControl(const QString& nombre) override;
    void PonerTextoControl(const QString& nombre, const QString& texto) override;
    int ValorNoPasarACosto() override;
    void OcultarSolapaTotales() override;

    // Private state, named as the dialog names it; public for the Qt face
    // and the tests.
    int mIndiceFoco = -1;
    bool mErrorValidacion = false;
    bool mAceptando = false;
    QString mUltimoDescuento; // the percentage last taken, as a C number ("0" forces a change)
    int mContadorSolapa = 0;
    QString mControl;
    bool mRecalcularIVA = false, mRecalcularIVARec = false, mRecalcularIVA2 = false, mRecalcularIVA3 = false;
    QString mAntPorcentDescuento1, mAntPorcentDescuento2, mAntPorcentDescuento3, mAntAlicIva, mAntAlicIvaRec,
        mAntAlicIVA2, mAntAlicIVA3, mAntImporteIVA, mAntImpIVARec, mAntImpIVA2, mAntImpIVA3, mAntImpuestoInt,
        mAntPercepIVA, mAntPercepIb;
    bool mUsaMultiplesDescuentos = false;
    Moneda mParcialBase, mNetoGravadoBase, mNetoGravado2Base, mNetoGravado3Base, mNetoNoGravadoBase, mServiciosBase,
        mArticulosBase, mOtrosConceptosBase;
    QString mMedioDePagoContado;
    Moneda mRecargoTjtConIVA, mRecargoTjtNeto;
    short mCuotasTjt = 0;
    Moneda mImporteTjt;
    bool mDescuentoPorSolapa = false;
    // Tabs: 0 totals, 1 payments.
    int mSolapa = 0;
    bool mSolapaMediosVisible = true, mSolapaTotalesVisible = true;
    int mImprimeCobranza = 0; // ChkImprimeCobranza: 0, 1 or 2 (greyed)
    int mNoPasarACosto = 0;   // ChkNoPasarACosto
    QString mCaption = "Totales";
    // The tile codes (ImgMP tags), captions of LblCod and LblMPDesc.
    QStringList mTilesTag = QStringList(10, QString()), mTilesCod = QStringList(10, "1"),
                mTilesDesc = QStringList(10, "...");

protected:
    // Hooks of the Qt face; plain memory does nothing.
    virtual void Foco(const QString& /*control*/) {}
    virtual void ResaltarEtiqueta(const QString& /*etiqueta*/, bool /*resaltado*/) {}
    virtual void MostrarEditor(bool /*visible*/) {}
    virtual void AplicarPropiedades(const QString& /*control*/, int /*maxLength*/) {}
    virtual void SolapaCambiada() {}
    virtual void Ocultarse() {}
    virtual void Refrescar() {}
    // The widget side of the loading (captions, visibility), after it.
    virtual void AlCargar() {}
    // The design state of the fields (texts "0.00", computed amounts locked).
    void EstadoInicial();

    VistaCierre& v_;
    GrillaPagos& g_;
    // The editor just opened is to show its text selected (MostrarEditor).
    bool seleccionarEditor_ = false;
    // The focused totals field was left for an accepting button: the
    // acceptance checks it first, then leaves it.
    bool dejadoParaAceptar_ = false;

private:
    struct Propiedades {
        QString dataField, tag;
        int maxLength = 0;
    };
    QString DataFieldDe(const QString& control) const;
    QString TagDe(const QString& control) const;
    Moneda M(const QString& nombre) const;
    Moneda DescuentosOtorgados() const;
    void Mostrar(const QString& campo, Moneda importe);
    // The totals field still holds the text it was refused with.
    bool Rechazado(const QString& campo) const;
    bool ValidaAlicuotasNetoGravado();
    void CasoTotales(const QString& df, const QString& control, const QString& t, bool bloqueado,
                     bool netosEditados, QString& mensaje, bool& hecho);
    void CasoPagos(const QString& df, const QString& control, const QString& t, QString& mensaje, bool& hecho);
    void CuotasTarjeta(const QString& codigoCuenta, bool noPideDatos, bool noPideDatosNulo);
    void CompletarDatosTarjeta();
    void SiguienteFila();
    QHash<QString, Propiedades> prop_;
    // A percentage typed in a totals field, read once by the amounts' reader
    // into `p`; false (with `mensaje`) when it is refused.
    // What the operator reads when a figure the recomputation wrote in a
    // totals field lies beyond the money range; empty when none does.
    QString CalculoFueraDeRango() const;
    bool LeerPorcentaje(const QString& t, const QString& noNumero, bool rango, double& p, QString& mensaje) const;
    // The general discount's share of an amount: exact to the typed amount
    // when the discount was typed as an amount.
    Moneda PorcionGeneral(Moneda importe) const;
    bool mEditorVisible = false;
    int filaEditor_ = 0, columnaEditor_ = 0; // the cell the editor was opened on
    bool cargado_ = false;
    bool descuentoCambiado_ = false;
    // The voucher came with perceptions: one the discount took to zero (its
    // net at or under the minimum) comes back when the net does.
    bool percepcionesAlCargar_ = false;
    bool focoEnCampo_ = false; // a totals field has the focus (mIndiceFoco)
    // The texts the computation last wrote in the percentage fields: left
    // as written, a field keeps the value behind its rounded text.
    QHash<QString, QString> porcentajesEscritos_;
    // The general discount typed as an amount, and the total it was typed
    // against: its percentage is their ratio, never a rounded text.
    struct DescuentoTecleado {
        Moneda importe, total;
        double porcentaje = 0; // importe x 100 / total, as pDescuento holds it
    };
    std::optional<DescuentoTecleado> descuentoTecleado_;
    // Totals fields whose text was refused, with that text: acceptance asks
    // about a text still there, never takes it as zero.
    QHash<QString, QString> rechazados_;
};

// Shared conversions of the closing dialog.
namespace cierre {
// The amount as money text: configured decimals, no grouping, no width.
QString Mostrado(Moneda m);
// The decimals amounts and percentages are shown with (Mostrado).
int DecimalesMostrados();
// The amount as plain text: no fixed decimals, the locale's separator.
QString TextoPlano(Moneda m);
QString TextoPlano(double d);
// Number at the start of a text, "." as decimal separator; 0 when none.
double NumeroInicial(const QString& texto);
// Converts under the locale (or with a point); empty is not a number.
bool EsNumero(const QString& texto);
Moneda Porcion(Moneda a, double porcentaje);
// A payment amount typed in the grid or the quick-entry box: a negative
// amount is a sale's change given back; no more decimals than the grid shows.
ImporteLeido ImportePagoTecleado(const QString& texto);
// What the operator reads when it is refused.
QString MotivoImportePago(const ImporteLeido& leido);
// Session flags that serve this dialog alone: accept as soon as it is loaded
// or activated (nothing sets them), the accept-and-mail request, and an
// on-line gross-income perception rate (nothing sets it either).
bool& gAceptarTotalesAlCargar();
bool& gAceptarTotalesAlActivar();
bool& gEnviarEmail();
QString& gPercepcionIBOnLine();
}
