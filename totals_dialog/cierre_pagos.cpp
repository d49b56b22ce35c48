// Payment tab of the closing dialog: the grid's totals and change, the
// default cash line, the floating editor and the quick-entry boxes, cheques
// from the portfolio, card instalments and the validation of payment cells.

#include "cierre_totales.h"

#include "cantidad_tecleada.h"
#include "cheques.h"
#include "configuracion.h"
#include "conexiondatos.h"
#include "cuentas.h"
#include "consulta_tabla.h"
#include "dialogos.h"
#include "formatos.h"
#include "frm_cuotas.h"
#include "frmdatostarjeta.h"
#include "importe_tecleado.h"
#include "lib_clscons3.h"
#include "medios_pago.h"
#include "medios_pago_ui.h"
#include "modal.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "utilidades.h"

#include <QDate>

using Utilidades::TextoAMoneda;
using namespace cierre;

namespace {

// Keeps the payment grid of the closing dialog, one row per means of payment, and the totals drawn
// from it. Text comes in through the floating editor or the two quick-entry boxes. TextPropiedades
// first ties the box to a column, CasoPagos checks the text and fills the related cells, and the
// text is then committed. ObtieneTotales adds the rows up again after a change, and MuestraVuelto
// or MediosPagoDefault tells what is missing or to be given back. The grid's current row and
// column are shared state: many methods work on them, so they must stand on the right cell before
// a call.
bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }
const QColor kRojo(255, 0, 0), kBlanco(255, 255, 255), kNegro(0, 0, 0);

// Rows carry the account's CODIGOOPCIONAL, not its CODIGO, so look-ups by a row's code go through
// here. When found, the record is handed back through rs.
bool EsCuenta(const QString& codigo, std::unique_ptr<Recordset>* rs) {
    return gConexion().BuscarRegistro("MA_CUENTAS", codigo.trimmed(), "CODIGOOPCIONAL", rs);
}

// Kind of means of the account a row's code names (the code as stored,
// found trimmed as the row's other look-ups find it).
struct ClaseCuenta {
    QString medio, vista;
    // The R-codes count as cash here because, like cash, such a row needs no bank, series, number
    // or due date: the editor skips those cells for it.
    bool Efectivo() const { return QStringList{"EF", "RI", "RG", "RB", "RO"}.contains(medio); }
    bool Tarjeta() const { return medio == "TJ"; }
    bool Cheque() const { return medio == "CH"; }
    // A cheque drawn on a bank account, as opposed to one from the portfolio. CasoPagos and
    // MsflexGridEdt treat the two differently for suppliers.
    bool Banco() const { return vista == "BC" && medio == "CH"; }
};

// A blank or unknown code gives an empty class, for which every test above is false. Codes are
// upper-cased here because those tests compare exactly.
ClaseCuenta Clase(const QString& codigo) {
    ClaseCuenta c;
    std::unique_ptr<Recordset> rs;
    if (codigo.trimmed().isEmpty() || !EsCuenta(codigo, &rs)) return c;
    c.medio = rs->Texto("MEDIODEPAGO").trimmed().toUpper();
    c.vista = rs->Texto("TIPOVISTA").trimmed().toUpper();
    return c;
}

bool EsEfectivoOTarjeta(const QString& codigo) {
    const ClaseCuenta c = Clase(codigo);
    return c.Efectivo() || c.Tarjeta();
}

// A step the default line skips when it fails: it reports nothing itself.
void SinAviso(const std::function<void()>& paso) {
    // What the step did before it threw stays done, since nothing is rolled back. Only exceptions
    // derived from std::exception are held back.
    try {
        paso();
    } catch (const std::exception&) {
    }
}

bool EsFecha(const QString& t, QDate* fecha = nullptr) {
    // Day comes before month, so 5/3 is the fifth of March, and the ISO form is tried second. The
    // date is handed back even on failure, as an invalid one, so callers must test the result.
    QDate d = QDate::fromString(t.trimmed(), "d/M/yyyy");
    if (!d.isValid()) d = QDate::fromString(t.trimmed(), "yyyy-MM-dd");
    if (fecha) *fecha = d;
    return d.isValid();
}

} // namespace

// "Total Medios de Pago" already holds the discounts granted (ObtieneTotales):
// they are not taken off a second time.
Moneda CierreTotales::Saldo() const {
    // Positive means money is still missing, negative means change is due. Debits of 1000 with a
    // surcharge of 50 against 1100 collected give -50.
    return (M("TxtTot_Debitos") + M("TxtImporteRecargo")) - M("TxtTot_Cobrado");
}

Moneda CierreTotales::DescuentosOtorgados() const {
    // A text that cannot be read counts as 0 without a word, because totals are recomputed often.
    // ValidaDescuentosOtorgados applies the same reading rule and tells the operator why.
    const ImporteLeido l = LeerImporteTecleado(v_.Texto("TxtTot_Descuentos").trimmed(),
                                               ReglaImporte{true, DecimalesMostrados()});
    return l ? l.importe : Moneda();
}

bool CierreTotales::ValidaDescuentosOtorgados() {
    const ImporteLeido l = LeerImporteTecleado(v_.Texto("TxtTot_Descuentos").trimmed(),
                                               ReglaImporte{true, DecimalesMostrados()});
    if (l) return true;
    MsgBox(l.motivo, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador!!");
    return false;
}

void CierreTotales::InicializaGrids() {
    Cargar();
    EjecutarPaso("InicializaGrids", [&] {
        // Shrinking to the heading row first drops the old payments. Going straight to two rows
        // would keep the first of them.
        g_.SetRows(1);
        g_.SetRows(2);
        g_.Row = 1;
        g_.Col = 0;
    });
    mEditorVisible = false;
    MostrarEditor(false);
    EjecutarPaso("InicializaGrids", [&] {
        // Reads back the check box value that aceptar() stores under the same key. A value outside
        // 0 to 2 leaves the current state alone.
        const int n = int(std::nearbyint(NumeroInicial(Cfg("ImprimeRecibo_" + NombrePrograma()))));
        if (n >= 0 && n <= 2) mImprimeCobranza = n;
    });
    Refrescar();
}

// Recomputes everything that depends on the rows: collected, surcharge, advance, withholdings and
// the total label. It sets lerror to true on a bad row and does not set it to false, so callers
// must start it as false.
void CierreTotales::ObtieneTotales(bool& lerror) {
    Cargar();
    Moneda cobrado, recargo;
    for (int i = 1; i < g_.Rows(); ++i) {
        cobrado += TextoAMoneda(g_.TextMatrix(i, 7));
        const QString obs = g_.TextMatrix(i, 13);
        // A card surcharge has no column of its own: CuotasTarjeta stores it in column 13 as "@"
        // followed by the amount. "@150" adds 150 here, while other text in that cell is ignored.
        if (obs.startsWith('@')) recargo += TextoAMoneda(obs.mid(1));
        g_.SetTextMatrix(i, 7, Mostrado(TextoAMoneda(g_.TextMatrix(i, 7))));
    }
    cobrado += DescuentosOtorgados();
    v_.PonerTexto("TxtTot_Cobrado", Mostrado(cobrado));
    v_.PonerTexto("TxtTot_Creditos", Mostrado(Moneda()));
    v_.PonerTexto("TxtImporteRecargo", Mostrado(recargo));
    // What was collected beyond debits and surcharge counts as an advance. With 1000 of debits, 50
    // of surcharge and 1200 collected it is 150, and a shortfall gives 0.
    Moneda anticipo = cobrado - (M("TxtTot_Debitos") + recargo);
    if (anticipo < Moneda()) anticipo = Moneda();
    v_.PonerTexto("TxtAnticipo", Mostrado(anticipo));
    Tot_Retenciones();
    v_.PonerTexto("LblTotal", "Total :   " + Mostrado(M("TOTAL") + recargo));
    const Moneda debitos = M("TxtTot_Debitos");
    for (int i = 1; i < g_.Rows(); ++i) {
        const Moneda m = TextoAMoneda(g_.TextMatrix(i, 7));
        // A negative row as large as the whole debit would cancel the voucher's amount, so it is
        // refused. With debits of 500, a row of -500 stops here and a row of -100 passes.
        if (m < Moneda() && m.Abs() == debitos) {
            MsgBox("Medios de pago incorrectos, verifique duplicados.", Estilo::Critico | Estilo::SoloAceptar, "Aviso");
            lerror = true;
            break;
        }
    }
    Refrescar();
}

// Rows are told apart by column 15, the means code CasoPagos copies from the account when the code
// is accepted, so a row without that copy adds nothing here.
void CierreTotales::Tot_Retenciones() {
    Moneda iva, ib, gan;
    for (int i = 1; i < g_.Rows(); ++i) {
        const QString k = g_.TextMatrix(i, 15).trimmed().toUpper();
        const Moneda m = TextoAMoneda(g_.TextMatrix(i, 7));
        if (k == "RI") iva += m;
        else if (k == "RB") ib += m;
        else if (k == "RG") gan += m;
    }
    mTotalRetIVA = iva;
    mTotalRetIB = ib;
    mTotalRetGan = gan;
}

void CierreTotales::MuestraVuelto() {
    bool e = false;
    // Totals come first because Saldo reads the boxes ObtieneTotales fills. Its error result is
    // not used here.
    ObtieneTotales(e);
    const Moneda s = Saldo();
    if (s > Moneda()) {
        // VerCuotas reads this label back and looks for the word "Faltante" before the colon, so a
        // change of wording here must be made there too.
        v_.PonerTexto("lblVuelto", "Faltante: " + Mostrado(s.Abs()));
        v_.Colores("lblVuelto", kNegro, kBlanco);
    } else if (s.EsCero()) {
        v_.PonerTexto("lblVuelto", "Su vuelto: 0");
        v_.Colores("lblVuelto", kNegro, kBlanco);
    } else {
        v_.PonerTexto("lblVuelto", "Su vuelto: " + Mostrado(s.Abs()));
        v_.Colores("lblVuelto", kRojo, kBlanco);
    }
}

// Offers the configured cash means for what is still open: a shortfall fills the quick-entry boxes
// while the grid has one payment row, and change is written as a negative row. It does nothing
// during acceptance, when the rows are being checked and must not change.
void CierreTotales::MediosPagoDefault() {
    Cargar();
    if (mAceptando) return;
    bool e = false;
    Moneda saldo;
    SinAviso([&] {
        ObtieneTotales(e);
        saldo = Saldo();
    });
    // An amount handed in to be collected replaces both the balance and the debits until YaPaso is
    // set.
    if (pTotalCobrarComanda > Moneda() && !YaPaso) {
        saldo = pTotalCobrarComanda;
        v_.PonerTexto("TxtTot_Debitos", TextoPlano(pTotalCobrarComanda));
    }
    bool terminar = false;
    SinAviso([&] {
        // This return, like the ones below, leaves only the step. The label at the end is still
        // written.
        if (saldo.EsCero() || pEsProveedores || mMedioDePagoContado.trimmed().isEmpty()) return;
        // The line goes on an empty row: the current one or the next empty
        // one below it; the change, failing both, on a row appended. A row
        // that holds a payment is never written over.
        const int N = g_.Rows();
        int fila = -1;
        for (int i = qMax(g_.Row, 1); i < N && fila < 0; ++i)
            if (g_.TextMatrix(i, 0).trimmed().isEmpty()) fila = i;
        // Only change gets a new row. For a shortfall without an empty row nothing is added, and
        // the operator enters the next payment.
        if (fila < 0 && saldo < Moneda()) {
            g_.SetRows(N + 1);
            fila = N;
        }
        if (fila < 0) return;
        g_.Row = fila;
        std::unique_ptr<Recordset> rs;
        const QString contado = mMedioDePagoContado.trimmed();
        if (g_.Rows() == 2) {
            v_.PonerTexto("TxtAux1", mMedioDePagoContado);
            if (EsCuenta(contado, &rs)) {
                v_.PonerTexto("LblDescAux", rs->Texto("DESCRIPCION"));
                v_.PonerTexto("TxtAux2", TextoPlano(saldo).trimmed());
            }
        }
        // Change goes in as a negative payment: 1100 collected against 1000 gives a row of -100,
        // which brings the collected total back to 1000.
        if (saldo < Moneda()) {
            g_.SetTextMatrix(g_.Row, 0, mMedioDePagoContado);
            if (EsCuenta(contado, &rs)) {
                g_.SetTextMatrix(g_.Row, 1, rs->Texto("DESCRIPCION"));
                if (Igual(rs->Texto("TIPOVISTA"), "BC"))
                    g_.SetTextMatrix(g_.Row, 2, ast::ObtieneBancoDeCuenta(rs->Texto("CODIGO")));
                g_.SetTextMatrix(g_.Row, 7, TextoPlano(saldo));
            }
            PintarImportes();
            bool error = false;
            ObtieneTotales(error);
            // A total refused after the change row was written marks the validation as failed and
            // ends the method, so the change label is not rewritten.
            if (error) {
                mErrorValidacion = true;
                terminar = true;
                return;
            }
            g_.Col = 0;
        } else {
            PintarImportes();
            bool x = false;
            ObtieneTotales(x);
        }
    });
    if (terminar) return;
    // Uses the balance taken before the change row was added. Read again now it would be 0, and
    // the operator would no longer see how much to give back.
    if (saldo > Moneda()) {
        v_.PonerTexto("lblVuelto", "Faltante: " + Mostrado(saldo.Abs()));
        v_.Colores("lblVuelto", kNegro, kBlanco);
    } else {
        v_.PonerTexto("lblVuelto", "Su vuelto: " + Mostrado(saldo.Abs()));
        v_.Colores("lblVuelto", kRojo, kBlanco);
    }
    Refrescar();
}

// Paints negative amounts apart from the others. It leaves the current cell on the last row,
// column 7, so a caller that still needs its row has to set it again, as CasoPagos does.
void CierreTotales::PintarImportes() {
    for (int i = 1; i < g_.Rows(); ++i) {
        const Moneda m = TextoAMoneda(g_.TextMatrix(i, 7));
        g_.Col = 7;
        g_.Row = i;
        if (m < Moneda()) g_.PintarCelda(i, 7, kRojo, kBlanco);
        else g_.PintarCelda(i, 7, kBlanco, kNegro);
    }
}

// The three parts are compared apart: run together, bank 1, series 23,
// number 4 would equal bank 12, series 3, number 4.
bool CierreTotales::PagoCpteMPDuplicado(const QString& /*Tco*/, const QString& Banco, const QString& Serie,
                                        const QString& Numero, int& Enfila) {
    // The current row is left out, as it holds the payment being compared. Enfila is written only
    // when a match is found, with the first matching row.
    for (int i = 1; i < g_.Rows(); ++i) {
        if (i == g_.Row) continue;
        if (Igual(g_.TextMatrix(i, 2), Banco) && Igual(g_.TextMatrix(i, 4), Serie) &&
            Igual(g_.TextMatrix(i, 5), Numero)) {
            Enfila = i;
            return true;
        }
    }
    return false;
}

void CierreTotales::PagoCpteMPVaciaLinea(int Enfila) {
    // The grid keeps at least one payment row: the last one is blanked, not removed.
    if (g_.Rows() > 2) {
        g_.QuitarFila(Enfila);
        // Keeps the current row on the same payment. With row 3 current, removing row 1 makes it
        // 2. If the current row now lies past the end, the last row is taken.
        if (g_.Row >= g_.Rows()) g_.Row = g_.Rows() - 1;
        else if (Enfila < g_.Row) --g_.Row;
    } else {
        BlanqueaFila(g_, Enfila);
    }
    bool e = false;
    ObtieneTotales(e);
}

// A row counts as a payment only when its account cell holds a code; a row
// that cannot be read counts as none.
bool CierreTotales::CargoMediosDePago() {
    // Only the code decides. An amount on a row without a code does not count, and DatosValidos
    // asks for its means instead.
    for (int i = 1; i < g_.Rows(); ++i)
        if (!g_.TextMatrix(i, 0).trimmed().isEmpty()) return true;
    return false;
}

void CierreTotales::BlanqueaFila(GrillaPagos& grilla, int Fila, int Desde) {
    for (int c = Desde; c < grilla.Cols(); ++c) grilla.SetTextMatrix(Fila, c, "");
}

// Fills the current row from a cheque in the portfolio. NroCheque is series and number joined by a
// hyphen, as stored, and is split at the first one: "A-123" gives series A and number 123. An
// unknown cheque leaves the row as it was.
void CierreTotales::AgregaCheque(const QString& CodBanco, const QString& NroCheque) {
    const int guion = NroCheque.indexOf('-');
    // Of several cheques sharing bank and number, the first loaded, the one
    // the portfolio check stood on: the same on both engines, every time.
    auto rs = gConexion().AbrirRecordset(
        "SELECT IMPORTE, FECHAVENCIMIENTO, CLEARING, CUENTA, CUENTAORIGEN FROM V_CHEQUESENCARTERA WHERE IDBANCO = ? "
        "AND NROCOMPROBANTEBANCARIO = ? ORDER BY ID",
        {Utilidades::FormatoCodigo(CodBanco.trimmed(), 4), NroCheque.trimmed()});
    if (rs->Fin()) return;
    const int R = g_.Row;
    g_.SetTextMatrix(R, 2, CodBanco);
    g_.SetTextMatrix(R, 4, guion >= 0 ? NroCheque.left(guion) : NroCheque);
    g_.SetTextMatrix(R, 5, guion >= 0 ? NroCheque.mid(guion + 1) : QString());
    g_.SetTextMatrix(R, 7, TextoPlano(rs->Importe("IMPORTE")));
    const QDate venc = rs->Fecha("FECHAVENCIMIENTO");
    g_.SetTextMatrix(R, 6, venc.isValid() ? venc.toString("dd/MM/yyyy") : QString());
    g_.SetTextMatrix(R, 8, rs->Texto("CLEARING"));
    g_.SetTextMatrix(R, 3, Utilidades::ValorNoNulo(gConexion().BuscarValor(
                                     "V_TA_BANCOS", Utilidades::FormatoCodigo(CodBanco.trimmed(), 4), "DESCRIPCION",
                                     "IDBANCO")));
    // The cheque stores the account's CODIGO, but column 0 holds CODIGOOPCIONAL, so the code is
    // translated before it is written.
    g_.SetTextMatrix(R, 0, Utilidades::ValorNoNulo(gConexion().BuscarValor("MA_CUENTAS", rs->Texto("CUENTA"),
                                                                           "CODIGOOPCIONAL", "CODIGO")));
    g_.SetTextMatrix(R, 14, rs->Texto("CUENTAORIGEN"));
    // Leaves an empty row after the payments. CmdConsultar relies on it when it moves down after
    // picking a cheque.
    g_.SetRows(g_.Rows() + 1);
    int n = 0;
    if (PagoCpteMPDuplicado(g_.TextMatrix(R, 0).trimmed(), g_.TextMatrix(R, 2).trimmed(),
                            g_.TextMatrix(R, 4).trimmed(), g_.TextMatrix(R, 5).trimmed(), n)) {
        MsgBox("El Cheque Informado Ya fue Cargado en la Fila " + QString::number(n), Estilo::SoloAceptar);
        // The row that already held the same cheque is the one removed, and the row just filled
        // stays. The row number is told before the removal, while it still matches what is on
        // screen.
        PagoCpteMPVaciaLinea(n);
    }
    Refrescar();
}

// Opens the instalment dialog only when the account has at least one plan with a surcharge above
// 0. Without one, after an abandoned step or when the dialog is cancelled, the arguments returned
// by reference keep the instalments, amounts and card data they came with.
void CierreTotales::VerCuotas(const QString& pCuenta, short& Cuotas, Moneda& ImporteTJT, Moneda& ImporteRecargoTJT,
                              Moneda& SaldoPagar, QString& lSocio, QString& lCupon, QString& lAutorizo) {
    bool conRecargo = false;
    if (EjecutarPaso("VerCuotas", [&] {
            auto rs = gConexion().AbrirRecordset(
                "SELECT RECARGO FROM TA_MONEDAS_BILLETE WHERE CUENTA = ? ORDER BY DENOMINACION", {pCuenta});
            for (; !rs->Fin(); rs->Siguiente())
                if (TextoAMoneda(rs->Texto("RECARGO")) > Moneda()) {
                    conRecargo = true;
                    break;
                }
        }) == Desenlace::Abandonado ||
        !conRecargo)
        return;
    // The shortfall as the change label tells it ("Faltante: 1500,00"); 0
    // when it tells the change.
    Moneda faltante;
    const QString rotulo = v_.Texto("lblVuelto");
    const qsizetype dosPuntos = rotulo.indexOf(':');
    if (dosPuntos >= 0 && rotulo.left(dosPuntos).compare("Faltante", Qt::CaseInsensitive) == 0)
        faltante = TextoAMoneda(rotulo.mid(dosPuntos + 1).trimmed());
    // The amount offered for instalments cannot exceed the voucher's total. A row that already has
    // an amount goes before the shortfall, which serves when that amount is 0.
    if (SaldoPagar > pTotal) SaldoPagar = pTotal;
    FrmCuotas f;
    f.pCuenta = pCuenta;
    f.pTotalTjt = TextoAMoneda(Mostrado(faltante));
    f.pTotalPer = TextoAMoneda(Mostrado(M("PercepIb") + M("PercepIVA")));
    if (!SaldoPagar.EsCero()) f.pTotalTjt = TextoAMoneda(Mostrado(SaldoPagar));
    f.Cargar();
    f.PonerTexto("SOCIO", lSocio);
    f.PonerTexto("CUPONNRO", lCupon);
    f.PonerTexto("AUTORIZACION", lAutorizo);
    controles::MostrarModal()(f);
    if (!f.pAceptar) return;
    ImporteRecargoTJT = TextoAMoneda(Mostrado(f.pRecargoTjt));
    ImporteTJT = TextoAMoneda(Mostrado(TextoAMoneda(f.Texto("IMPORTE"))));
    // The count as the dialog took it (whole, within a short's range).
    Cuotas = short(LeerCantidadTecleada(f.Texto("CUOTAS"), 1, 32767).cantidad);
    lSocio = f.Texto("SOCIO");
    lCupon = f.Texto("CUPONNRO");
    lAutorizo = f.Texto("AUTORIZACION");
    if (esSolicitudCredito) {
        scCuotas = Cuotas;
        scImporte = ImporteTJT;
    }
}

// ---------------------------------------------------------------------------
// Editing.

void CierreTotales::TextPropiedades(const QString& control, int Columna) {
    const QString n = control.trimmed().toUpper();
    if (n != "TXTEDIT2" && n != "TXTAUX1" && n != "TXTAUX2") return;
    Propiedades p;
    switch (Columna) {
    case 0: p = {"MP_Cuenta", "", 4}; break;
    case 1: p = {"MP_Descripcion", "", 0}; break;
    case 2: p = {"MP_Banco", "V_TA_BANCOS", 4}; break;
    case 4: p = {"MP_Serie", "Serie", 8}; break;
    case 5: p = {"MP_Comprobante", "", 0}; break;
    case 6: p = {"MP_Vencimiento", "FECHA", 10}; break;
    case 7: p = {"MP_Importe", "", 0}; break;
    case 8: p = {"MP_CLEARING", "", 0}; break;
    default: break;
    }
    prop_[n] = p;
    AplicarPropiedades(n, p.maxLength);
}

void CierreTotales::SiguienteFila() {
    if (g_.Row < g_.Rows() - 1) ++g_.Row;
    else {
        g_.SetRows(g_.Rows() + 1);
        g_.Row = g_.Rows() - 1;
    }
    g_.Col = 0;
}

// Opens the floating editor on the current cell, or returns false when the row's means does not
// use that cell. The rules differ for suppliers and for sales.
bool CierreTotales::MsflexGridEdt(int KeyAscii, const QString& tecleado) {
    const int col = g_.Col;
    const QString codigo = g_.TextMatrix(g_.Row, 0);
    const bool efTj = !codigo.trimmed().isEmpty() && EsEfectivoOTarjeta(codigo);
    // The amount of a row in foreign currency comes from the rate dialog, together with its rate.
    // Typing over it would part the two, so the cursor moves on to the next row.
    const bool extranjera = col == 7 && NumeroInicial(g_.TextMatrix(g_.Row, 16)) > 1;
    auto en = [&](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), col) != l.end(); };
    if (pEsProveedores) {
        const ClaseCuenta clase = Clase(codigo);
        const bool cartera = clase.Cheque() && !clase.Banco();
        if (en({1, 3, 15})) return false;
        if (efTj && en({2, 4, 5, 6, 8})) return false;
        // For a supplier paid with a portfolio cheque, due date, amount and clearing are filled by
        // AgregaCheque and are not typed.
        if (cartera && en({6, 7, 8})) return false;
        if ((Igual(codigo, "PG") || Igual(codigo, "NCC")) && en({4, 8})) return false;
        if (extranjera) {
            SiguienteFila();
            Refrescar();
            return false;
        }
    } else {
        if (en({1, 3})) return false;
        if (efTj && en({2, 4, 5, 6, 8})) return false;
        if ((Igual(codigo, "CB") || Igual(codigo, "NC")) && en({4, 8})) return false;
        if (extranjera) {
            SiguienteFila();
            if (pEsFacturaContado) MediosPagoDefault();
            Refrescar();
            return false;
        }
    }
    TextPropiedades("txtEdit2", col);
    mControl = "txtEdit2";
    // Codes up to 32, such as Enter or space, open the editor with the cell's text. Any printable
    // key starts a new text from what was typed.
    const bool conCelda = KeyAscii >= 0 && KeyAscii <= 32;
    v_.PonerTexto("txtEdit2", conCelda ? g_.TextMatrix(g_.Row, col) : tecleado);
    // A code, bank, series or due date opened with the cell's text offers
    // it selected, to be typed over; a typed key stays as the box's text.
    seleccionarEditor_ =
        conCelda && (Igual(DataFieldDe("txtEdit2"), "MP_Cuenta") || !TagDe("txtEdit2").isEmpty());
    // Remembered because the current cell can move while the editor is open. CerrarEditor and
    // txtEdit2_KeyDown go back to this cell before they check the text.
    filaEditor_ = g_.Row;
    columnaEditor_ = col;
    mEditorVisible = true;
    MostrarEditor(true);
    return true;
}

// Commits the open editor into the current cell, hides it and recomputes the totals. It writes to
// wherever the grid stands, so callers first return to the editor's cell. With no editor open it
// only resets the box's properties.
void CierreTotales::GrillaTomaFoco() {
    mControl = "txtEdit2";
    TextPropiedades("txtEdit2", g_.Col);
    if (!mEditorVisible) return;
    const QString texto = v_.Texto("txtEdit2");
    if (Igual(DataFieldDe("txtEdit2"), "MP_IMPORTE") && !texto.trimmed().isEmpty()) {
        // An amount left by a click is read as Enter reads it: the cell
        // keeps what it held when the text is refused.
        const ImporteLeido leido = ImportePagoTecleado(texto);
        if (leido) g_.SetTextMatrix(g_.Row, g_.Col, texto.trimmed());
        else MsgBox(MotivoImportePago(leido), Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador!!");
    } else {
        // Text of the other columns goes in as it is. A blank amount also comes this way and
        // clears the cell.
        g_.SetTextMatrix(g_.Row, g_.Col, texto);
    }
    mEditorVisible = false;
    MostrarEditor(false);
    bool e = false;
    ObtieneTotales(e);
}

// Settles an open editor before something else takes over, such as acceptance or a tab change.
// Returns false when the text is refused, and the caller must then stop.
bool CierreTotales::CerrarEditor() {
    if (!mEditorVisible) return true;
    // The editor's own cell, wherever the operator went.
    const int fila = g_.Row, columna = g_.Col;
    g_.Row = filaEditor_;
    g_.Col = columnaEditor_;
    TextPropiedades("txtEdit2", columnaEditor_);
    mControl = "txtEdit2";
    CampoValida("txtEdit2");
    if (mErrorValidacion) {
        // Back to the editor on its cell (on its tab), the text kept to correct.
        if (mSolapa != 1) SeleccionarSolapa(1);
        g_.Row = filaEditor_;
        g_.Col = columnaEditor_;
        MostrarEditor(true);
        Refrescar();
        return false;
    }
    GrillaTomaFoco();
    // The operator's row is restored only if it still exists, because the validation can remove a
    // row when a cheque was loaded twice.
    if (fila >= 1 && fila < g_.Rows()) g_.Row = fila;
    g_.Col = columna;
    MuestraVuelto();
    return true;
}

void CierreTotales::EditKeyCode(int KeyCode) {
    switch (KeyCode) {
    case 13: {
        GrillaTomaFoco();
        // The row's means as committed: a code just typed decides the next cell.
        const QString codigo = g_.TextMatrix(g_.Row, 0);
        const bool efTj = !codigo.trimmed().isEmpty() && EsEfectivoOTarjeta(codigo);
        const bool ncCb = Igual(codigo, "NC") || Igual(codigo, "CB");
        // Enter walks through the cells the means needs. Cash and cards go from 0 to 7 and on to
        // the next row. A cheque goes 0, 2, 4, 5, 6, 7, 8. NC and CB go from 5 straight to 7 and
        // then to the next row.
        switch (g_.Col) {
        case 8: SiguienteFila(); break;
        case 0: g_.Col = efTj ? 7 : 2; break;
        case 2: g_.Col = 4; break;
        case 5: g_.Col = ncCb ? 7 : 6; break;
        case 7:
            if (efTj || ncCb) SiguienteFila();
            else g_.Col = 8;
            break;
        default: ++g_.Col; break;
        }
        break;
    }
    case 27:
        // Escape drops the text: with the editor already marked as closed, GrillaTomaFoco finds
        // nothing to commit.
        mEditorVisible = false;
        MostrarEditor(false);
        GrillaTomaFoco();
        break;
    case 38:
        GrillaTomaFoco();
        if (g_.Row > 1) --g_.Row;
        break;
    case 40:
        // The commit comes before the row changes, otherwise the text would land in the row below.
        GrillaTomaFoco();
        if (g_.Row < g_.Rows() - 1) {
            ++g_.Row;
            g_.Col = 0;
        }
        break;
    default: break;
    }
    Refrescar();
}

void CierreTotales::txtEdit2_KeyDown(int KeyCode) {
    // Only Enter, Up and Down commit the text. Escape goes on without a check, so a wrong text can
    // be left, and other keys just edit.
    if (KeyCode != 13 && KeyCode != 38 && KeyCode != 40) {
        if (KeyCode == 27) EditKeyCode(27);
        return;
    }
    // The text is checked on the editor's own cell, wherever the grid went.
    if (mEditorVisible) {
        g_.Row = filaEditor_;
        g_.Col = columnaEditor_;
    }
    CampoValida("txtEdit2");
    // Read before EditKeyCode, which sets the box's properties again and moves the cell.
    const QString df = DataFieldDe("txtEdit2");
    if (mErrorValidacion) {
        // A refused text keeps its editor on its own cell: the default line
        // would move the current cell to another row under it.
        Refrescar();
        return;
    }
    EditKeyCode(KeyCode);
    // An accepted amount changes the balance, so the default line is offered for what is left.
    if (Igual(df, "MP_IMPORTE")) MediosPagoDefault();
}

void CierreTotales::MsflexKey(int KeyCode) {
    // Delete clears or removes the current row, and Insert adds one below it.
    if (KeyCode == 46) PagoCpteMPVaciaLinea(g_.Row);
    else if (KeyCode == 45) g_.InsertarFila(g_.Row + 1);
    Refrescar();
}

void CierreTotales::TxtAux1_GotFocus() {
    // Quick entry works on the last row, whatever row the operator had selected in the grid.
    g_.Row = g_.Rows() - 1;
    g_.Col = 0;
    TextPropiedades("TxtAux1", 0);
    mControl = "TxtAux1";
}

void CierreTotales::TxtAux1_KeyPress(int& KeyAscii) {
    const QString codigo = v_.Texto("TxtAux1").trimmed();
    // A code longer than 10 characters is not accepted, and Enter is swallowed by setting the key
    // to 0.
    if (KeyAscii == 13 && codigo.size() > 10) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii != 13 || codigo.isEmpty()) return;
    g_.Row = g_.Rows() - 1;
    g_.Col = 0;
    // If the last row already holds a payment a new one is added, so quick entry does not write
    // over it.
    if (!g_.TextMatrix(g_.Row, 0).trimmed().isEmpty()) {
        g_.SetRows(g_.Rows() + 1);
        g_.Row = g_.Rows() - 1;
    }
    TextPropiedades("TxtAux1", 0);
    mControl = "TxtAux1";
    g_.SetTextMatrix(g_.Row, 0, codigo);
    CampoValida("TxtAux1");
    if (mErrorValidacion) {
        // The code was put in the row before the check. It is taken out on refusal, or
        // CargoMediosDePago would count the row as a payment.
        g_.SetTextMatrix(g_.Row, 0, "");
        Refrescar();
        return;
    }
    g_.SetTextMatrix(g_.Row, 0, Utilidades::FormatoCodigo(codigo, 4));
    Foco("TxtAux2");
    v_.PonerTexto("LblDescAux", g_.TextMatrix(g_.Row, 1));
    Refrescar();
    // An instalment plan with surcharge has already fixed the amount and put it in the second box,
    // so it is entered at once without waiting for the operator.
    if (g_.TextMatrix(g_.Row, 13).startsWith('@')) {
        int k = 13;
        TxtAux2_KeyPress(k);
    }
}

void CierreTotales::TxtAux2_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    // The first box left the row open with its code, and the amount goes to that same last row.
    // After an accepted amount an empty row is added and both boxes are cleared for the next
    // payment.
    g_.Row = g_.Rows() - 1;
    g_.Col = 7;
    TextPropiedades("TxtAux2", 7);
    mControl = "TxtAux2";
    // The validation writes the amount it reads; a refused text never reaches the row.
    CampoValida("TxtAux2");
    if (mErrorValidacion) return;
    MediosPagoDefault();
    g_.SetRows(g_.Rows() + 1);
    g_.Row = g_.Rows() - 1;
    Foco("TxtAux1");
    v_.PonerTexto("TxtAux1", "");
    v_.PonerTexto("TxtAux2", "");
    Refrescar();
}

// Opens the look-up that belongs to the tag of the control last in use. What is chosen goes into
// that control, and in the grid's editor it is then validated as if Enter had been pressed.
void CierreTotales::CmdConsultar() {
    if (mControl.isEmpty()) return;
    const QString tag = TagDe(mControl).trimmed().toUpper();
    QString elegido;
    if (tag.isEmpty()) {
        elegido = ConsultaCuentasUsuario();
    } else if (tag == "SERIE") {
        // Portfolio cheques are only offered for paying suppliers. Leaving the list without a
        // choice changes nothing.
        if (!pEsProveedores) return;
        Lib_ClsCons3& q = gConsulta();
        q.CampoDevuelto = "NROCOMPROBANTEBANCARIO";
        QStringList extra{"Banco", "ChPropio"};
        q.ConsultaSearch(
            "SELECT V_CHEQUESENCARTERA.FECHAVENCIMIENTO AS VENCIMIENTO, V_CHEQUESENCARTERA.IMPORTE, "
            "V_CHEQUESENCARTERA.IDBANCO AS BANCO, COALESCE(V_CHEQUESENCARTERA.CUENTAORIGEN, V_CHEQUESENCARTERA.CUENTA) "
            "AS CUENTA, COALESCE(MA_CUENTAS1.DESCRIPCION, MA_CUENTAS.DESCRIPCION) AS CDESCRIPCION, "
            "V_CHEQUESENCARTERA.NROCOMPROBANTEBANCARIO, V_CHEQUESENCARTERA.CHPROPIO FROM V_CHEQUESENCARTERA LEFT OUTER "
            "JOIN MA_CUENTAS MA_CUENTAS1 ON V_CHEQUESENCARTERA.CUENTAORIGEN = MA_CUENTAS1.CODIGO LEFT OUTER JOIN "
            "MA_CUENTAS ON V_CHEQUESENCARTERA.CUENTA = MA_CUENTAS.CODIGO ORDER BY V_CHEQUESENCARTERA.FECHAVENCIMIENTO",
            &extra);
        const QString numero = Utilidades::ValorNoNulo(q.ValorDevuelto);
        if (numero.isEmpty()) return;
        // The first extra column asked for is the bank, which AgregaCheque needs together with the
        // number to find the cheque.
        const QString banco = q.Valores && !q.Valores->isEmpty() ? q.Valores->first() : QString();
        AgregaCheque(banco, numero);
        if (!numero.trimmed().isEmpty()) {
            // The series the cheque just filled stays: the editor is put
            // away unread before it moves on.
            mEditorVisible = false;
            MostrarEditor(false);
            v_.PonerTexto(mControl, g_.TextMatrix(g_.Row, 0));
            // Down moves on to the empty row the cheque took; the Insert
            // that follows is no key the editor moves on, so no row is added.
            txtEdit2_KeyDown(40);
            return;
        }
    } else if (tag == "V_TA_BANCOS") {
        Lib_ClsCons3& q = gConsulta();
        q.CampoDevuelto = "IDBANCO";
        q.ConsultaSearch("SELECT DESCRIPCION, IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION");
        elegido = Utilidades::ValorNoNulo(q.ValorDevuelto);
    } else if (tag == "FECHA") {
        // A date opens no look-up.
    } else {
        // Only code tables of a fixed list are opened by their tag.
        static const QStringList tablas{"TA_MONEDAS", "TA_ESTADOS"};
        if (!tablas.contains(tag)) return;
        QString tabla = tag, muestra, clave, extra, condicion;
        ConsultaTabla(tabla, muestra, clave, extra, true, condicion);
        elegido = Utilidades::ValorNoNulo(gConsulta().ValorDevuelto);
    }
    if (tag != "FECHA" && tag != "SERIE") v_.PonerTexto(mControl, elegido.trimmed());
    if (Igual(mControl, "txtEdit2")) {
        // The editor is tied to the current cell again before Enter is simulated, since
        // txtEdit2_KeyDown validates on the remembered cell.
        filaEditor_ = g_.Row;
        columnaEditor_ = g_.Col;
        mEditorVisible = true;
        MostrarEditor(true);
        txtEdit2_KeyDown(13);
    }
    Refrescar();
}

// ---------------------------------------------------------------------------
// Validation of payment cells.

void CierreTotales::CompletarDatosTarjeta() {
    const int R = g_.Row;
    const QString codigo = g_.TextMatrix(R, 0).trimmed();
    auto rs = gConexion().AbrirRecordset("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE TRIM(CODIGOOPCIONAL) = ?",
                                         {codigo});
    QString cta = rs->Fin() ? QString() : rs->Texto("CODIGO");
    QString desc = rs->Fin() ? QString() : rs->Texto("DESCRIPCION");
    QString socio = g_.TextMatrix(R, 9).trimmed(), cupon = g_.TextMatrix(R, 10).trimmed(),
            cuotas = g_.TextMatrix(R, 11).trimmed(), aut = g_.TextMatrix(R, 12).trimmed(),
            obs = g_.TextMatrix(R, 13).trimmed();
    const QString flag =
        Utilidades::ValorNoNulo(gConexion().BuscarValor("MA_CUENTAS", codigo, "NOPIDEDATOSTARJETA", "CODIGOOPCIONAL"))
            .trimmed();
    // Card data is asked for only when the account's flag is clearly off. A blank flag takes the
    // other branch, which fills in defaults.
    if (Igual(flag, "Falso") || Igual(flag, "False") || Igual(flag, "0")) {
        // An "@" in column 13 means the instalment dialog already gave the card data, so it is not
        // asked for twice.
        if (!g_.TextMatrix(R, 13).startsWith('@'))
            ModMediosDePago::PideDatosTarjetaCredito(cta, desc, socio, cupon, cuotas, aut, obs);
    } else {
        socio = g_.TextMatrix(R, 9);
        cupon = g_.TextMatrix(R, 10);
        cuotas = g_.TextMatrix(R, 11);
        aut = g_.TextMatrix(R, 12);
        obs = g_.TextMatrix(R, 13);
        if (socio.trimmed().isEmpty()) socio = "1";
        if (cupon.trimmed().isEmpty()) cupon = "1";
        if (aut.trimmed().isEmpty()) aut = "1";
        // Without a surcharge plan the row is a single payment, so the count goes back to 1. With
        // one, the count and the "@" amount are kept, because ObtieneTotales reads the surcharge
        // from there.
        if (!obs.startsWith('@')) {
            cuotas = "1";
            if (obs.trimmed().isEmpty()) obs = "1";
        }
    }
    g_.SetTextMatrix(R, 9, socio.trimmed());
    g_.SetTextMatrix(R, 10, cupon.trimmed());
    g_.SetTextMatrix(R, 11, cuotas.trimmed());
    g_.SetTextMatrix(R, 12, aut.trimmed());
    g_.SetTextMatrix(R, 13, obs.trimmed());
}

// Runs the instalment dialog for the current row and writes its outcome to the card columns. When
// noPideDatos is set, blank card data is completed with "1" so that nothing more is asked.
void CierreTotales::CuotasTarjeta(const QString& codigoCuenta, bool noPideDatos, bool /*noPideDatosNulo*/) {
    const int R = g_.Row;
    QString socio = g_.TextMatrix(R, 9), cupon = g_.TextMatrix(R, 10), aut = g_.TextMatrix(R, 12);
    Moneda saldoPagar = TextoAMoneda(g_.TextMatrix(R, 7));
    VerCuotas(codigoCuenta, mCuotasTjt, mImporteTjt, mRecargoTjtConIVA, saldoPagar, socio, cupon, aut);
    if (mCuotasTjt == 0) mCuotasTjt = 1;
    if (socio.trimmed().isEmpty()) socio = "1";
    if (cupon.trimmed().isEmpty()) cupon = "1";
    if (aut.trimmed().isEmpty()) aut = "1";
    if (noPideDatos) {
        g_.SetTextMatrix(R, 9, socio);
        g_.SetTextMatrix(R, 10, cupon);
        g_.SetTextMatrix(R, 12, aut);
        g_.SetTextMatrix(R, 13, "1");
    }
    if (mRecargoTjtConIVA > Moneda()) {
        // Written after the plain "1" above, which it must replace: this mark carries the
        // surcharge to the totals and tells later steps that a plan was chosen.
        g_.SetTextMatrix(R, 13, "@" + TextoPlano(mRecargoTjtConIVA));
        g_.SetTextMatrix(R, 11, QString::number(mCuotasTjt));
        g_.SetTextMatrix(R, 7, TextoPlano(mImporteTjt));
        g_.SetTextMatrix(R, 12, aut);
        g_.SetTextMatrix(R, 9, socio);
        g_.SetTextMatrix(R, 10, cupon);
        v_.PonerTexto("TxtAux2", g_.TextMatrix(R, 7));
    } else {
        // A row without an amount is offered what is still to be collected: debits of 1000 with
        // 400 collected give 600. An amount already there is kept.
        if (TextoAMoneda(g_.TextMatrix(R, 7)).EsCero())
            g_.SetTextMatrix(R, 7,
                             TextoPlano(M("TxtTot_Debitos") - M("TxtTot_Cobrado")));
        v_.PonerTexto("TxtAux2", g_.TextMatrix(R, 7));
    }
}

// Checks one payment cell of the current row and fills the cells that follow from it. A text left
// in mensaje means refusal. hecho is set at the start so that early returns count as handled, and
// only an unknown field name clears it.
void CierreTotales::CasoPagos(const QString& df, const QString& /*control*/, const QString& t, QString& mensaje,
                              bool& hecho) {
    auto es = [&](const char* n) { return df.compare(n, Qt::CaseInsensitive) == 0; };
    const int R = g_.Row;
    auto esCheque = [&] { return Clase(g_.TextMatrix(R, 0)).Cheque(); };
    hecho = true;
    if (es("MP_IMPORTE")) {
        if (t.isEmpty()) {
            mensaje = "Debe informar el Importe";
            return;
        }
        // One leading minus at most (a sale's change given back).
        const ImporteLeido leido = ImportePagoTecleado(t);
        if (!leido) {
            mensaje = MotivoImportePago(leido);
            return;
        }
        // As typed: a text the reading takes reads the same in every later sum.
        g_.SetTextMatrix(R, 7, t);
        // Skipped during acceptance, when the cells are validated once more and the card dialog
        // must not open again.
        if (!mAceptando && Clase(g_.TextMatrix(R, 0)).Tarjeta())
            CompletarDatosTarjeta();
        PintarImportes();
        // PintarImportes left the grid on its last row, and later steps expect the row being
        // edited.
        g_.Row = R;
    } else if (es("MP_CLEARING")) {
        if (!t.isEmpty()) {
            if (!cierre::EsNumero(t)) {
                mensaje = "Campo Clearing: Se requiere un valor numerico";
                return;
            }
            const double n = NumeroInicial(t);
            // Only multiples of 24 from 24 to 168 are taken, so 36 is refused. A blank is valid,
            // and on a row with a bank it becomes 48.
            if (n != 24 && n != 48 && n != 72 && n != 96 && n != 120 && n != 144 && n != 168) {
                mensaje = "Campo Clearing: Valor incorrecto";
                return;
            }
        } else if (!g_.TextMatrix(R, 2).trimmed().isEmpty()) {
            g_.SetTextMatrix(R, 8, "48");
        }
    } else if (es("MP_SERIE")) {
    } else if (es("MP_COMPROBANTE")) {
        if (t.isEmpty()) {
            if (esCheque()) mensaje = "Numero Comprobante: Se requiere un valor";
            return;
        }
        if (!cierre::EsNumero(t)) {
            mensaje = "Numero Comprobante: Se requiere un valor numerico";
            return;
        }
        // For a sale a numeric text is enough. The checks below concern cheques handed to a
        // supplier.
        if (!pEsProveedores) return;
        std::unique_ptr<Recordset> rs;
        if (!EsCuenta(g_.TextMatrix(R, 0), &rs)) return;
        const QString medio = rs->Texto("MEDIODEPAGO");
        if (!Igual(medio, "CH") && !Igual(medio, "DB")) return;
        const QString banco = g_.TextMatrix(R, 2).trimmed(), serie = g_.TextMatrix(R, 4).trimmed();
        // A number drawn on a bank account must fit its chequebook, must not be registered already
        // and must not stand in another row of this grid.
        if (Igual(rs->Texto("TIPOVISTA"), "BC")) {
            if (!ast::ValidaNumeroChequera(banco, serie, Utilidades::TextoADoble(t), true)) {
                mensaje = "El Numero informado no es valido, verifique el control de Chequeras";
                return;
            }
            const QString cuenta = ast::ObtieneCuentaBanco(banco, true, false);
            if (ast::ExisteChequeFirmado(cuenta, serie + "-" + t)) {
                mensaje = "El Numero de Cheque ya se encuentra registrado";
                return;
            }
            int n = 0;
            if (PagoCpteMPDuplicado(g_.TextMatrix(R, 0).trimmed(), banco, serie, t, n)) {
                mensaje = "El Cheque Informado Ya fue Cargado en la Fila " + QString::number(n);
                return;
            }
        } else {
            std::unique_ptr<Recordset> cheque;
            // A cheque not drawn on a bank account must exist in the portfolio, under the same
            // joined series and number that AgregaCheque uses to load it.
            if (!ast::ExisteChequeEnCartera(banco, serie + "-" + t, cheque, Moneda())) {
                mensaje = "El Cheque Informado es Inexistente!!";
                return;
            }
            AgregaCheque(banco, serie + "-" + t);
        }
    } else if (es("MP_BANCO")) {
        if (t.isEmpty()) {
            if (esCheque()) mensaje = "Codigo de Banco: Se requiere un valor";
            return;
        }
        // The name is written before it is tested, so an unknown bank also clears the name of the
        // previous one.
        g_.SetTextMatrix(R, 3, Utilidades::ValorNoNulo(gConexion().BuscarValor(
                                     "V_TA_BANCOS", Utilidades::FormatoCodigo(t, 4), "DESCRIPCION", "IDBANCO")));
        if (g_.TextMatrix(R, 3).trimmed().isEmpty()) {
            mensaje = "Codigo de Banco Inexistente!!1";
            return;
        }
        if (!pEsProveedores) return;
        if (Clase(g_.TextMatrix(R, 0)).Banco()) {
            const QString cuenta = ast::ObtieneCuentaBanco(t, false, false);
            if (!gConexion().BuscarRegistro("MA_CUENTAS", cuenta, "CODIGO")) {
                mensaje = "El Banco Informado no es correcto!!";
                return;
            }
        }
    } else if (es("MP_VENCIMIENTO")) {
        if (t.isEmpty()) {
            if (esCheque()) mensaje = "Campo Vencimiento: Se requiere una Fecha";
            return;
        }
        QDate venc, cpte;
        if (!EsFecha(t, &venc)) {
            mensaje = "Campo Vencimiento: Se requiere una Fecha";
            return;
        }
        // A due date equal to the voucher's date passes. When the voucher's date is blank or
        // unreadable this comparison is left out.
        if (!pFechaCpte.trimmed().isEmpty() && EsFecha(pFechaCpte, &cpte) && cpte > venc) {
            mensaje = "Campo Vencimiento: La fecha no puede ser menor a la fecha del Comprobante (" + pFechaCpte + ")";
            return;
        }
    } else if (es("MP_CUENTA")) {
        QString lista, codigos;
        if (t.isEmpty()) {
            ast::ListaMediosDePago(lista, codigos);
            mensaje = "Debe informar el Medio de Pago\r" + lista;
            return;
        }
        std::unique_ptr<Recordset> rs;
        if (!EsCuenta(t, &rs)) {
            const QString hay = ast::ListaMediosDePago(lista, codigos);
            mensaje = !hay.isEmpty() ? "Tipo de Movimiento Incorrecto!!!\r\rPosibles Valores:\r" + lista
                                     : "No se ha definido las cuentas a utilizar para medios de Pago";
            return;
        }
        QString copia = t;
        if (!ValidaCuentaUsuario(copia)) {
            mensaje = "No esta Autorizado para utilizar este Medio de Pago";
            return;
        }
        const QString medio = rs->Texto("MEDIODEPAGO").trimmed(), vista = rs->Texto("TIPOVISTA").trimmed();
        const bool tarjeta = vista.isEmpty() && Igual(medio, "TJ");
        // Acceptance checks the code again but must not open dialogs or replace the row's data. It
        // only completes a card row whose column 9 is still blank and leaves.
        if (mAceptando) {
            if (tarjeta && g_.TextMatrix(R, 9).trimmed().isEmpty())
                for (int c : {9, 10, 12, 13}) g_.SetTextMatrix(R, c, "1");
            return;
        }
        g_.SetTextMatrix(R, 1, rs->Texto("DESCRIPCION"));
        g_.SetTextMatrix(R, 15, rs->Texto("MEDIODEPAGO"));
        const QString codigo = rs->Texto("CODIGO").trimmed();
        esSolicitudCredito = Igual(medio, "TJ") && Igual(codigo, Cfg("CtaSolicitudCredito"));
        const QVariant noPide = rs->Valor("NOPIDEDATOSTARJETA");
        const QVariant moneda = rs->Valor("MONEDA");
        // What the row held before: its amount, and the quantity of the
        // currency it was taken in (the amount at the row's rate).
        const Moneda importeFila = TextoAMoneda(g_.TextMatrix(R, 7));
        const Moneda tasaFila = TextoAMoneda(g_.TextMatrix(R, 17));
        const bool mismaMoneda = g_.TextMatrix(R, 16).trimmed() == Utilidades::ValorNoNulo(moneda).trimmed();
        if (Igual(vista, "BC")) g_.SetTextMatrix(R, 2, ast::ObtieneBancoDeCuenta(codigo));
        else if (tarjeta && !noPide.isNull())
            CuotasTarjeta(codigo, Utilidades::TextoADoble(noPide.toString()) != 0, false);
        // A rate of 1 is the starting point for each accepted code. The rate dialog replaces it
        // for a foreign currency.
        g_.SetTextMatrix(R, 17, "1");
        g_.SetTextMatrix(R, 16, Utilidades::ValorNoNulo(moneda));
        if (!moneda.isNull() && NumeroInicial(moneda.toString()) > 1) {
            // The dialog opens with the row's quantity and amount.
            QString mon = Utilidades::ValorNoNulo(moneda).trimmed(), cotiz, cantidad, importe;
            if (!importeFila.EsCero()) {
                importe = TextoImporteTecleado(importeFila);
                // The quantity is the amount divided by the row's rate: 120000 taken at 1200 is
                // offered as 100. With another currency, or a rate of 1 or less, the quantity is
                // left blank.
                if (mismaMoneda && tasaFila > Moneda::DesdeEntero(1))
                    cantidad = TextoImporteTecleado(importeFila.Dividir(tasaFila, Redondeo::MitadPar));
            }
            // Paid now: the rate in force now, not the one of the day's midnight.
            const QString fecha = FechaServidor().toString("dd/MM/yyyy HH:mm:ss");
            if (ast::PideCotizacion(mon, cotiz, cantidad, importe, fecha)) {
                g_.SetTextMatrix(R, 16, mon);
                g_.SetTextMatrix(R, 17, cotiz);
                g_.SetTextMatrix(R, 7, importe);
                v_.PonerTexto("TxtAux2", importe);
            } else if (!importeFila.EsCero() && mismaMoneda) {
                // Cancelled: the row's amount keeps the rate it was taken at.
                g_.SetTextMatrix(R, 17, TextoPlano(tasaFila));
            }
        }
    } else {
        hecho = false;
    }
}
