/*
 * Fills the work table AUX_MV_CPTE with the rows of one receipt or payment and returns the
 * report's formulas and totals. GeneraAuxiliarRecibo_PagoCobranza runs a new Generador for each
 * attempt, and Ejecutar does the whole fill in one transaction. The applied documents and the
 * entry lines are first read into two lists; the longer one sets the layout and drives the rows,
 * where a document fills the left half and a means of payment the right. Those steps add to tot_
 * as they go, so the formulas are written last. Paso records the current step, which a failure
 * reports.
 */
#include "recibo_auxiliar.h"

#include <stdexcept>

#include "conexiondatos.h"
#include "configuracion.h"
#include "dialogos.h"
#include "formatos.h"
#include "moneda_cuenta.h"
#include "recordset.h"
#include "registro_errores.h"
#include "texto_entero.h"
#include "util_general.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QDate>
#include <QHash>

namespace recibos {

namespace {

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool EnLista(const QString& v, const QStringList& l) {
    for (const QString& x : l)
        if (Igual(v, x)) return true;
    return false;
}

// An amount as the left half prints it: the configured decimals, no grouping.
QString Fmt(const Moneda& m) { return FmtMoneda(m.TextoSql(), -1, false); }
// A total as the formulas print it: two decimals, grouping.
QString Fmt2(const Moneda& m) { return FmtMoneda(m.TextoSql(), 2, true); }

// A null date prints as nothing, while a value that can't be read as a date prints as its own
// text, so it stays visible on paper.
QString TextoFecha(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    const QDate d = FechaDeVariant(v);
    return d.isValid() ? d.toString("dd/MM/yyyy") : v.toString();
}

// One applied document: t, s, n and l are its TCO_, SUCURSAL_, NUMERO_ and LETRA_ORIGEN, and
// importe is the sum applied to it. Only t is trimmed; the other three are joined to match
// IDCOMPROBANTE, so their stored widths matter.
struct Aplicacion {
    QString cuenta, t, s, n, l;
    Moneda importe;
};

struct Renglon {
    QString cuenta, detalle, debeHaber, moneda, idBanco, nroBancario, observaciones, cupon;
    // Kept as variants so that a null can still be told from a zero or an empty text when the row
    // is written.
    QVariant socio, cuotas, vencimiento, chPropio, cotizacion;
    Moneda importe;  // the line's size: the side is its DEBE-HABER
};

// existe stays false for a blank code and for one that MA_CUENTAS lacks, so medio means something
// only when existe is true.
struct Cuenta {
    bool existe = false;
    QString medio, vista, descripcion;
};

// The work row being built: column name -> value; unset columns stay null.
using Fila = QList<QPair<QString, QVariant>>;

// Good for one run: the lists, totals and formulas are members that grow and are not cleared, so a
// second Ejecutar on the same object would count everything twice. It keeps references to the
// connection and the request, and both must outlive it.
class Generador {
public:
    Generador(ConexionDatos& c, const PedidoRecibo& p) : c_(c), p_(p) {}

    // The order of the steps matters. Blank rows are added before the copies so that each copy has
    // them too, and the header's retentions are read before the formulas that print them. An
    // exception from any step ends in the handler, with paso_ still naming the step that failed.
    ResultadoRecibo Ejecutar() {
        ResultadoRecibo r;
        try {
            Transaccion t(c_);
            Preparar();
            Paso("Borrado de filas anteriores");
            // Runs before this instance's own rows are deleted, because it skips the key in use
            // and clears just those of processes that have ended.
            Impresion::BorraFilasInstanciasMuertas(c_, p_.clave);
            c_.Ejecutar("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?", {Clave()});
            Paso("Aplicaciones del comprobante");
            LeerAplicaciones();
            Paso("Renglones del asiento");
            LeerRenglones();
            if (aplicaciones_.isEmpty() && renglones_.isEmpty()) {
                // An empty voucher is still confirmed, so the deletions hold and no rows of an
                // earlier print remain under this key.
                t.Confirmar();
                r.vacio = true;
                return r;
            }
            // Layout 1 lets the applications drive the rows and layout 2 the entry lines. A tie
            // goes to layout 1: 2 documents and 2 lines print as 2 rows led by the documents.
            layout_ = aplicaciones_.size() >= renglones_.size() ? 1 : 2;
            Paso("Filas del comprobante");
            Filas();
            Paso("Otras aplicaciones");
            OtrasAplicaciones();
            Paso("Filas en blanco");
            FilasEnBlanco();
            Paso("Copias");
            Copias();
            Paso("Retenciones de la cabecera");
            RetencionesCabecera();
            Paso("Formulas");
            Formulas();
            t.Confirmar();
            r.ok = true;
        } catch (const std::exception& e) {
            error_ = ErrorDeExcepcion(e);
            r.paso = paso_;
            r.error = error_.descripcion;
        }
        // Formulas are handed over only after a complete fill; the totals go out in any case, and
        // after a failure they hold what had been added so far.
        if (r.ok) r.formulas = formulas_;
        r.totales = tot_;
        r.layout = layout_;
        return r;
    }

    const ErrorApp& Error() const { return error_; }

private:
    QString Clave() const { return p_.clave.Texto(); }
    void Paso(const QString& p) { paso_ = p; }
    bool EsReciboTc() const { return EsRecibo(tc_); }

    void Preparar() {
        Paso("Preparacion");
        // tc_ has to be set before CuentaDescuento is called below, as that method chooses the
        // receipt or the payment account by it.
        tc_ = p_.tc.trimmed().toUpper();
        // The same join of branch, number and letter that IDCOMPROBANTE holds; the parts are not
        // trimmed here.
        id_ = p_.sucursal + p_.numero + p_.letra;
        cuenta_ = p_.cuenta.trimmed();
        incluirCuit_ = Igual(Cfg("IncluirCuitLibrador").trimmed(), "SI");
        cuentaDescuento_ = CuentaDescuento();
    }

    // The discount account of TA_CUENTASIVA's one row (receipts CB_, payments
    // PG_), else the configured one; without a row the "obtained" key.
    QString CuentaDescuento() {
        const bool recibo = EsReciboTc();
        // The table is meant to hold one row; should there be more, the lowest ID decides.
        auto rs = c_.AbrirRecordset("SELECT CB_DESCUENTO, PG_DESCUENTO FROM TA_CUENTASIVA ORDER BY ID");
        if (rs->Fin()) return Cfg("CuentaDesCuentosObtenidos").trimmed();
        const QString propia = rs->Texto(recibo ? "CB_DESCUENTO" : "PG_DESCUENTO").trimmed();
        if (!propia.isEmpty()) return propia;
        return Cfg(recibo ? "CuentaDesCuentosOtorgados" : "CuentaDesCuentosObtenidos").trimmed();
    }

    // The route link a save writes beside the receipt's application names the
    // receipt itself: it is no document the receipt pays.
    static QString SinEnlaceRuta() { return "COALESCE(TC, '') <> 'VJ'"; }

    // What the voucher applied: the applications printed under it, and its
    // own applications written with no printing voucher (the route load's
    // automatic one, keyed "AutoConc"): without them a receipt the load
    // applied would print as an advance.
    void LeerAplicaciones() {
        static const QString columnas =
            "CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE FROM MV_APLICACION WHERE ";
        // UNION ALL keeps two equal applications that UNION would merge into one, losing an
        // amount. The halves don't overlap, as the first needs TC_PRINT to be this voucher's type
        // and the second needs it blank. The grouping then adds up several applications to one
        // document: 100 and 50 give one row of 150. The same document under two accounts stays as
        // two rows.
        auto rs = c_.AbrirRecordset(
            "SELECT CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, SUM(IMPORTE) AS IMPORTE FROM ("
            "SELECT " + columnas + "TC_PRINT = ? AND IDCOMPROBANTE_PRINT = ? AND " + SinEnlaceRuta() +
                " UNION ALL SELECT " + columnas + "TC IN (?, ?) AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? AND "
                "COALESCE(TRIM(TC_PRINT), '') = ''"
            ") a GROUP BY CUENTA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN "
            "ORDER BY TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA",
            {tc_, id_, tc_, Utilidades::FormatoCodigo(tc_, 4), p_.sucursal, p_.numero, p_.letra});
        for (; !rs->Fin(); rs->Siguiente())
            aplicaciones_ << Aplicacion{rs->Texto("CUENTA"),         rs->Texto("TCO_ORIGEN").trimmed(),
                                        rs->Texto("SUCURSAL_ORIGEN"), rs->Texto("NUMERO_ORIGEN"),
                                        rs->Texto("LETRA_ORIGEN"),    Moneda::DesdeVariant(rs->Valor("IMPORTE"))};
    }

    void LeerRenglones() {
        auto rs = c_.AbrirRecordset("SELECT * FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND "
                                    "LETRA = ? ORDER BY ID",
                                    {tc_, p_.sucursal, p_.numero, p_.letra});
        for (; !rs->Fin(); rs->Siguiente()) {
            Renglon r;
            r.cuenta = rs->Texto("CUENTA");
            r.detalle = rs->Texto("DETALLE");
            r.debeHaber = rs->Texto("DEBE-HABER").trimmed();
            r.moneda = rs->Texto("MONEDA");
            r.cotizacion = rs->Valor("COTIZACION");
            // A line without an amount, or with one that is no number, is
            // never printed as 0: the fill stops at it, naming it.
            if (rs->Valor("IMPORTE").isNull())
                throw ValorIlegible("IMPORTE de MV_ASIENTOS", "NULL", QString::fromUtf8("no es un número"));
            // The sign is dropped here and given back by Negar from debeHaber, so a stored
            // negative amount can't turn the side round twice.
            r.importe = rs->Importe("IMPORTE").Abs();
            r.idBanco = rs->Texto("IDBANCO");
            r.nroBancario = rs->Texto("NROCOMPROBANTEBANCARIO");
            r.observaciones = rs->Texto("TJ_OBSERVACIONES");
            r.cupon = rs->Texto("TJ_NROCUPON");
            r.socio = rs->Valor("TJ_NROSOCIO");
            r.cuotas = rs->Valor("TJ_CUOTAS");
            r.vencimiento = rs->Valor("VENCIMIENTO");
            r.chPropio = rs->Valor("CHPROPIO");
            renglones_ << r;
        }
    }

    // ------------------------------------------------------------ row loop

    void Filas() {
        int ia = 0, il = 0;
        const int na = int(aplicaciones_.size()), nl = int(renglones_.size());
        while (layout_ == 1 ? ia < na : il < nl) {
            Fila f{{"USUARIO", Clave()}, {"TC", tc_}, {"IDCOMPROBANTE", id_}, {"IDCOMPLEMENTO", "0"}, {"TIPO", "1"}};
            const Aplicacion* ap = ia < na ? &aplicaciones_[ia] : nullptr;
            if (ap) MitadIzquierda(f, *ap);
            // il goes by reference: ValorLinea moves it past lines that print nothing and leaves
            // it on the line it used, which the steps below then pass.
            if (il < nl) ValorLinea(f, il, ap);
            Insertar(f);
            if (layout_ == 1) {
                ++ia;
                if (ia < na && il < nl) ++il;
            } else {
                ++il;
                if (il < nl && ia < na) ++ia;
            }
        }
    }

    // Column names go into the statement as text, so they must be names written in this class; the
    // values travel as parameters.
    void Insertar(const Fila& f) {
        QStringList columnas, marcas;
        QVariantList valores;
        for (const auto& [col, val] : f) {
            columnas << col;
            marcas << "?";
            valores << val;
        }
        c_.Ejecutar("INSERT INTO AUX_MV_CPTE (" + columnas.join(", ") + ") VALUES (" + marcas.join(", ") + ")", valores);
    }

    // Replaces a column already set, so each name appears once in the INSERT. MitadIzquierda
    // relies on this when it sets COLUMNA11 a second time for a credit.
    static void Poner(Fila& f, const QString& col, const QVariant& v) {
        for (auto& par : f)
            if (par.first == col) {
                par.second = v;
                return;
            }
        f << qMakePair(col, v);
    }
    static QString Leer(const Fila& f, const QString& col) {
        for (const auto& par : f)
            if (par.first == col) return par.second.toString();
        return QString();
    }

    // The account condition of the applied-document queries.
    QString CondCuenta(QVariantList& v) const {
        if (cuenta_.isEmpty()) return QString();
        // The value joins the list at the same moment as its "?", so call this once the parameters
        // of the markers before it are already in v. With no account in the request the query runs
        // without the condition.
        v << cuenta_;
        return " AND CUENTA = ?";
    }

    // Writes the document's half of a row: its name in COLUMNA2, date in 1, total in 9, the amount
    // applied in 3 and the balance in 11. The total is looked for in the voucher header first and
    // in the accounting entry after that; the balance comes from VE_SALDOAPLICACION.
    void MitadIzquierda(Fila& f, const Aplicacion& a) {
        const QString snl = a.s + a.n + a.l;
        Poner(f, "COLUMNA2", a.t + "-" + snl);
        QVariant fecha, importe;
        bool hallado = false;
        // Takes date and amount from the first row of a query and tells whether there was one.
        // With a preferred date column, its value wins unless it is null.
        auto primera = [&](const QString& sql, QVariantList v, const QString& colFecha, const QString& colImporte,
                           const QString& colFechaPreferida = QString()) {
            auto rs = c_.AbrirRecordset(sql, v);
            if (rs->Fin()) return false;
            fecha = rs->Valor(colFecha);
            if (!colFechaPreferida.isEmpty() && !rs->Valor(colFechaPreferida).isNull()) fecha = rs->Valor(colFechaPreferida);
            importe = rs->Valor(colImporte);
            return true;
        };
        // A purchase document lives in C_MV_CPTE, whichever list drives the
        // rows; a payment pays purchase documents, whether or not their type
        // is in V_TA_CPTE (a purchase order is not).
        const QString sistema = c_.BuscarValor("V_TA_CPTE", a.t, "SISTEMA", "CODIGO").toString().trimmed();
        const QString tabla = Igual(sistema, "COMPRAS") || EsPago(tc_) ? "C_MV_CPTE" : "V_MV_CPTE";
        // The document's total in pesos, the currency of what is applied to
        // it: a voucher in another currency keeps its own on the header.
        const QString cabecera = "SELECT c.FECHA, " + ast::SqlTotalEnPesos("c") + " AS IMPORTE FROM " + tabla +
                                 " c WHERE c.TC = ? AND c.IDCOMPROBANTE = ?";
        if (layout_ == 1) {
            QVariantList v{a.t, snl};
            const QString k = CondCuenta(v);
            hallado = primera(cabecera + k + " ORDER BY c.ID", v, "FECHA", "IMPORTE");
            if (!hallado) {
                // The header is searched by the joined id, while MV_ASIENTOS keeps branch, number
                // and letter apart and so needs its own parameter list.
                QVariantList w{a.t, a.s, a.n, a.l};
                const QString kw = CondCuenta(w);
                hallado = primera("SELECT FECHA, IMPORTE FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
                                  "AND LETRA = ?" + kw + " ORDER BY ID",
                                  w, "FECHA", "IMPORTE");
                // An entry line may be stored with a sign, but a document's total is printed by
                // its size; a credit gets its minus sign further down.
                if (hallado) importe = Moneda::DesdeVariant(importe).Abs().TextoSql();
            }
        } else {
            QVariantList v{a.t, snl};
            const QString k = CondCuenta(v);
            hallado = primera(cabecera + k + " ORDER BY c.ID", v, "FECHA", "IMPORTE");
            if (!hallado) {
                QVariantList w{a.t, a.s, a.n, a.l};
                const QString kw = CondCuenta(w);
                // In this layout the entry supplies CABIMPORTE, not the amount of a single line,
                // and FECHASUBDIARIO is used as the date when it is filled.
                hallado = primera("SELECT FECHA, CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = ? AND "
                                  "SUCURSAL = ? AND NUMERO = ? AND LETRA = ?" + kw + " ORDER BY ID",
                                  w, "FECHA", "CABIMPORTE", "FECHASUBDIARIO");
            }
        }
        // A document found nowhere leaves its date and amount empty.
        // A customer's credit (a credit note, a receipt) applied by a receipt
        // is no debt: its total prints negative and it owes nothing, as the
        // route's list shows it.
        const bool credito = EsReciboTc() && EsCreditoDelCliente(a.t);
        if (hallado) {
            Poner(f, "COLUMNA1", TextoFecha(fecha));
            const Moneda total = Moneda::DesdeVariant(importe);
            Poner(f, "COLUMNA9", Fmt(credito ? -total.Abs() : total));
        }
        QVariantList v{a.t, a.s, a.n, a.l};
        const QString k = CondCuenta(v);
        auto rs = c_.AbrirRecordset("SELECT SALDO, ILEGIBLE FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = ? AND "
                                    "SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ?" + k,
                                    v);
        // A document the balance view does not list owes 0. SaldoLegible runs for credits too,
        // before their balance is replaced by zero, so an unreadable one stops the fill in that
        // case as well.
        Poner(f, "COLUMNA11", rs->Fin() ? QString("0") : Fmt(SaldoLegible(*rs, a)));
        if (credito) Poner(f, "COLUMNA11", Fmt(Moneda()));
        Poner(f, "COLUMNA3", Fmt(a.importe));
        // The totals are read back from the printed texts, so they add up what the row shows: with
        // two configured decimals, 10.004 counts as 10.00. Formatting and reading back must
        // therefore agree on the decimal separator.
        tot_.importeCpte += Utilidades::TextoAMoneda(Leer(f, "COLUMNA9"));
        tot_.aplicado += Utilidades::TextoAMoneda(Leer(f, "COLUMNA3"));
        tot_.saldo += Utilidades::TextoAMoneda(Leer(f, "COLUMNA11"));
    }

    // The balance view names an applied document whose total or application
    // is no number (ILEGIBLE, "columna|valor") instead of counting it as 0:
    // its balance is unknown, so the fill stops there and the box names the
    // document and the column, rather than print a balance that is wrong.
    static Moneda SaldoLegible(Recordset& rs, const Aplicacion& a) {
        const QString documento = a.t + " " + a.s + "-" + a.n + " " + a.l;
        // Puts the document's name in front of the unreadable column and value, for both ways the
        // reading can fail: the view's own mark and a balance that does not convert.
        auto ilegible = [&](const ValorIlegible& e) {
            return std::runtime_error(
                QString::fromUtf8("no se puede leer el saldo del comprobante %1: %2").arg(documento, e.Texto()).toStdString());
        };
        if (const auto e = MarcaIlegible(rs.Valor("ILEGIBLE"))) throw ilegible(*e);
        try {
            return ImporteGuardado(rs.Valor("SALDO"), "SALDO de VE_SALDOAPLICACION");
        } catch (const ValorIlegible& e) {
            throw ilegible(e);
        }
    }

    // ------------------------------------------------------------ value lines

    Cuenta LeerCuenta(const QString& codigo) {
        Cuenta r;
        const QString k = codigo.trimmed();
        if (k.isEmpty()) return r;
        // Many lines can share an account, so each code is queried once in a run. Codes without a
        // row are stored as well, with existe false, and are not asked for again.
        if (cacheCuentas_.contains(k)) return cacheCuentas_.value(k);
        auto rs = c_.AbrirRecordset("SELECT DESCRIPCION, MEDIODEPAGO, TIPOVISTA FROM MA_CUENTAS WHERE CODIGO = ?", {k});
        if (!rs->Fin()) {
            r.existe = true;
            r.descripcion = rs->Texto("DESCRIPCION").trimmed();
            r.medio = rs->Texto("MEDIODEPAGO").trimmed().toUpper();
            r.vista = rs->Texto("TIPOVISTA").trimmed().toUpper();
        }
        cacheCuentas_.insert(k, r);
        return r;
    }

    // The pass over the entry lines for one work row: passes over lines that
    // print nothing; retention and discount lines only add to their totals.
    void ValorLinea(Fila& f, int& il, const Aplicacion* ap) {
        // Each return ends the row with il still on the line used; reaching the end of the loop
        // body tries the next line for the same row. Retentions and discounts return without
        // writing a column, so they leave that row's right half empty.
        const int nl = int(renglones_.size());
        while (il < nl) {
            const Renglon& r = renglones_[il];
            const QString cuenta = r.cuenta.trimmed();
            bool excluida = false;
            // The line on the voucher's own account is the counterpart of the payment, not a means
            // of payment. This test needs an application on the row with the same account; the
            // cash accounts are tested again below without one.
            if (ap && !cuenta_.isEmpty() && Igual(ap->cuenta.trimmed(), cuenta) && Igual(cuenta_, cuenta))
                excluida = true;
            const Cuenta info = LeerCuenta(cuenta);
            const bool efectivo = info.existe && EnLista(info.medio, {"EF", "RI", "RG", "RB", "RO"});
            if (!excluida && efectivo && Igual(cuenta_, cuenta)) excluida = true;
            // When the voucher is made on the discount account itself, its lines are not
            // discounts, so the account is forgotten for the rest of the run.
            if (!excluida && !cuentaDescuento_.isEmpty() && Igual(cuentaDescuento_, cuenta_)) cuentaDescuento_.clear();
            // The first detail that is not blank becomes the concept, even if its line turns out
            // to print nothing.
            if (tot_.concepto.trimmed().isEmpty()) tot_.concepto = r.detalle.trimmed();

            // An empty account is no retention and no discount.
            const bool conCuenta = !cuenta.isEmpty() && info.existe;
            // The retention tests don't look at excluida, so a retention counts even on an
            // excluded line.
            if (conCuenta && info.medio == "RO") {
                // The setting CTA_RET_OTRA_ plus the account code tells which of these accounts
                // belong to SUSS; the rest add to retOtras.
                if (Igual(Cfg("CTA_RET_OTRA_" + cuenta).trimmed(), "SU")) tot_.retSuss += r.importe;
                else tot_.retOtras += r.importe;
                return;
            }
            if (conCuenta && info.medio == "RI") {
                tot_.retIva += r.importe;
                return;
            }
            if (conCuenta && info.medio == "RB") {
                tot_.retIibb += r.importe;
                return;
            }
            if (conCuenta && info.medio == "RG") {
                tot_.retGanancias += r.importe;
                return;
            }
            // Comes after the retentions, so an account that is both a retention and the discount
            // account counts as a retention.
            if (!cuenta.isEmpty() && !cuentaDescuento_.isEmpty() && Igual(cuenta, cuentaDescuento_)) {
                tot_.descuentos += r.importe;
                return;
            }
            // The four retention means have returned by now, so of the list behind efectivo just
            // EF arrives here.
            if (!excluida && efectivo) {
                FilaEfectivo(f, r, info);
                return;
            }
            if (!excluida && info.existe && (info.medio == "CH" || info.medio == "DB")) {
                FilaCheque(f, r, info);
                return;
            }
            if (!excluida && info.existe && info.medio == "TJ") {
                FilaTarjeta(f, r, info);
                return;
            }
            if (!excluida && info.existe && info.medio == "DC") {
                FilaEfectivo(f, r, info);
                return;
            }
            // The line is excluded or its account has none of the means above, so the same row
            // goes on to the next line.
            ++il;
        }
    }

    // A means line on the voucher's other side (a receipt's credit, a
    // payment's debit: change given or taken back) prints and counts
    // negative, whatever the layout, the receipt's type or the means.
    bool Negar(const Renglon& r) const {
        // A CB line of 100 on H gives -100, and so does a PG line on D. A line with a blank side,
        // or a voucher of another type, keeps its amount positive.
        const bool h = Igual(r.debeHaber, "H"), d = Igual(r.debeHaber, "D");
        return (EsRecibo(tc_) && h) || (EnLista(tc_, {"PG", "OPG", "PGFP"}) && d);
    }

    // Used for cash and for means DC. The signed amount goes both to COLUMNA8 and to the total of
    // means, so change given back lowers the total too. Currency and rate are written in both
    // layouts, the foreign quantity in layout 2 only.
    void FilaEfectivo(Fila& f, const Renglon& r, const Cuenta& info) {
        Poner(f, "COLUMNA4", info.descripcion);
        const Moneda firmado = Negar(r) ? -r.importe : r.importe;
        Poner(f, "COLUMNA8", Utilidades::FormatoPatron(firmado, "########0.00"));
        tot_.mediosPago += firmado;
        Poner(f, "COLUMNA10", r.moneda);
        const Moneda cotizacion = Moneda::DesdeVariant(r.cotizacion);
        Poner(f, "COLUMNA12", r.cotizacion.isNull() ? QString() : Utilidades::TextoNumeroGeneral(cotizacion));
        if (layout_ != 2) return;
        // Code 1 is pesos, whose quantity is the amount itself; a higher code is a foreign
        // currency and needs the rate.
        if (Utilidades::TextoAEntero(r.moneda) > 1) {
            // A zero rate gives no foreign amount: the division fails into the
            // routine's handler, which names the voucher (never two columns
            // left empty without a word).
            if (cotizacion.EsCero())
                throw std::domain_error(QString::fromUtf8("División por cero: la línea de la cuenta %1 en moneda %2 "
                                                          "tiene cotización 0 y no se puede calcular su cantidad")
                                            .arg(r.cuenta.trimmed(), r.moneda.trimmed())
                                            .toStdString());
            // Quantity is amount divided by rate: 100000 at a rate of 1000 is 100. It uses the
            // unsigned importe, so it stays positive on a line whose COLUMNA8 is negative.
            const QString cantidad = Utilidades::TextoNumeroGeneral(r.importe.Dividir(cotizacion, Redondeo::MitadPar));
            Poner(f, "COLUMNA13", cantidad);
            Poner(f, "COLUMNA6", "Cotiz: " + Utilidades::TextoNumeroGeneral(cotizacion) + " Cant: " + cantidad);
        } else {
            Poner(f, "COLUMNA13", Utilidades::TextoNumeroGeneral(r.importe));
        }
    }

    QString Banco(const QString& idBanco) {
        return idBanco + "-" + c_.BuscarValor("V_TA_BANCOS", idBanco, "DESCRIPCION", "IDBANCO").toString();
    }

    void FilaCheque(Fila& f, const Renglon& r, const Cuenta& info) {
        // A null CHPROPIO counts as not own, so the mark is printed only when the flag is stored
        // as true.
        const bool propio = r.chPropio.isValid() && !r.chPropio.isNull() && r.chPropio.toBool();
        Poner(f, "COLUMNA4", info.descripcion + (propio ? "(Propio)" : ""));
        QString numero = r.nroBancario.toUpper();
        // The bracketed text comes from TJ_OBSERVACIONES, and only when IncluirCuitLibrador is SI;
        // a blank one adds no empty brackets.
        if (incluirCuit_ && !r.observaciones.trimmed().isEmpty())
            numero += " (" + Utilidades::QuitarCaracteres(r.observaciones.trimmed(), "-", "/") + ")";
        Poner(f, "COLUMNA5", numero);
        Poner(f, "COLUMNA6", Banco(r.idBanco));
        Poner(f, "COLUMNA7", TextoFecha(r.vencimiento));
        Importe(f, r);
    }

    void FilaTarjeta(Fila& f, const Renglon& r, const Cuenta& info) {
        Poner(f, "COLUMNA4", info.descripcion + "(Propio)");
        Poner(f, "COLUMNA5", r.cupon.toUpper());
        // A null member number stores a null, so the label does not print with nothing after it.
        Poner(f, "COLUMNA6", r.socio.isNull() ? QVariant() : QVariant("Socio: " + r.socio.toString()));
        Poner(f, "COLUMNA7", QString::fromUtf8(" Nº Cuotas ") + Utilidades::ValorNoNulo(r.cuotas));
        Importe(f, r);
    }

    // Shared by cheques and cards; it signs and adds up the amount as FilaEfectivo does, but
    // writes a fixed "   1" as currency instead of the line's own.
    void Importe(Fila& f, const Renglon& r) {
        const Moneda firmado = Negar(r) ? -r.importe : r.importe;
        Poner(f, "COLUMNA8", Utilidades::FormatoPatron(firmado, "########0.00"));
        tot_.mediosPago += firmado;
        Poner(f, "COLUMNA10", "   1");
    }

    // ------------------------------------------------------------ closing steps

    void OtrasAplicaciones() {
        // Other documents used up under this voucher, such as a credit note handed in with a
        // receipt, count as means of payment and get rows of their own after the paired ones. The
        // list of types depends on the side, receipt or payment; other vouchers add nothing.
        const QStringList tipos = EsReciboTc() ? QStringList{"NC", "CB", "CBCT", "CBFP"}
                                               : QStringList{"NCC", "NCCP", "ND", "FC", "PG", "OPG", "CJA", "CC", "RC"};
        if (!EsReciboTc() && !EsPago(tc_)) return;
        QStringList marcas;
        // The values must follow the order of the markers: voucher, types, the account if there is
        // one, and the voucher again for the exclusion.
        QVariantList v{tc_, id_};
        for (const QString& t : tipos) {
            marcas << "?";
            v << t;
        }
        QString sql = "SELECT TC, SUCURSAL, NUMERO, LETRA, IMPORTE FROM MV_APLICACION WHERE TC_PRINT = ? AND "
                      "IDCOMPROBANTE_PRINT = ? AND TC IN (" + marcas.join(", ") + ")";
        if (!cuenta_.isEmpty()) {
            sql += " AND CUENTA = ?";
            v << cuenta_;
        }
        // Leaves out the applications made by the voucher itself, which are not another document
        // handed in. Without the COALESCE a null part would make the comparison null, and the row
        // would vanish from the list.
        sql += " AND NOT (COALESCE(TC, '') = ? AND COALESCE(SUCURSAL, '') || COALESCE(NUMERO, '') || "
               "COALESCE(LETRA, '') = ?) ORDER BY IDCOMPROBANTE_PRINT, ID";
        v << tc_ << id_;
        auto rs = c_.AbrirRecordset(sql, v);
        for (; !rs->Fin(); rs->Siguiente()) {
            const QString tc = rs->Texto("TC").trimmed();
            const QString id = rs->Texto("SUCURSAL") + rs->Texto("NUMERO") + rs->Texto("LETRA");
            // A null amount cannot be printed: the fill stops at it.
            if (rs->Valor("IMPORTE").isNull())
                throw std::runtime_error(QString::fromUtf8("Uso no válido de Null: la aplicación %1 %2 no tiene importe")
                                             .arg(tc, id)
                                             .toStdString());
            const Moneda importe = rs->Importe("IMPORTE");
            Fila f{{"USUARIO", Clave()}, {"TC", tc_},           {"IDCOMPROBANTE", id_},    {"IDCOMPLEMENTO", "0"},
                   {"TIPO", "1"},        {"COLUMNA4", tc},      {"COLUMNA6", tc + " " + id}, {"COLUMNA8", Fmt(importe)},
                   {"COLUMNA10", "   1"}};
            // The amount is added with its stored sign; Negar plays no part here, as an
            // application has no debit or credit side.
            tot_.mediosPago += importe;
            Insertar(f);
        }
    }

    // TIPO '1' marks the first copy. FilasEnBlanco counts before Copias has run, on the rows that
    // the copies will later repeat.
    int FilasPrimeraCopia() {
        return c_.Escalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND "
                          "TIPO = '1'",
                          {Clave(), tc_, id_})
            .toInt();
    }

    void FilasEnBlanco() {
        if (p_.itemsPorPagina == -1) return;
        const int n = FilasPrimeraCopia();
        // Fills one page only: 7 rows with 20 per page get 13 blank ones, while 20 or more get
        // none. A voucher that produced no rows is not padded into an empty page.
        if (n == 0 || n >= p_.itemsPorPagina) return;
        for (int i = n; i < p_.itemsPorPagina; ++i)
            c_.Ejecutar("INSERT INTO AUX_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, USUARIO, COLUMNA4, TIPO) "
                        "VALUES (?, ?, '0', ?, '  ', '1')",
                        {tc_, id_, Clave()});
    }

    // Each further copy repeats this key's first-copy rows, every column, with
    // its number in TIPO.
    void Copias() {
        if (p_.copiasPorPagina <= 1) return;
        QStringList columnas;
        for (const InfoColumna& col : c_.Columnas("AUX_MV_CPTE")) {
            const QString n = col.nombre.toUpper();
            // ID is left for the table to assign, and TIPO is added separately with the copy's
            // number.
            if (n == "ID" || n == "TIPO") continue;
            // These names come from the database and go into the statement as text, so each is
            // checked first.
            if (!ConexionDatos::NombreValido(n)) throw std::runtime_error("Columna no valida en AUX_MV_CPTE");
            columnas << n;
        }
        const QString lista = columnas.join(", ");
        // The source is TIPO '1' each time, so copy 3 does not repeat copy 2 as well: 20 rows and
        // 3 copies make 60. The order by ID keeps the lines in their printed sequence.
        for (int copia = 2; copia <= p_.copiasPorPagina; ++copia)
            c_.Ejecutar("INSERT INTO AUX_MV_CPTE (" + lista + ", TIPO) SELECT " + lista +
                            ", ? FROM AUX_MV_CPTE WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND TIPO = '1' "
                            "ORDER BY ID",
                        {QString::number(copia), Clave(), tc_, id_});
    }

    void RetencionesCabecera() {
        // Runs the given function on the voucher's first header row; with no header it does
        // nothing and the totals stay as they were.
        auto leer = [&](auto&& usar) {
            auto rs = c_.AbrirRecordset("SELECT RETGAN_IMPORTE, RETIVA_IMPORTE, RETIBR_IMPORTE, IMPDESCUENTO1, "
                                        "RETSUSS_IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY ID",
                                        {tc_, id_});
            if (!rs->Fin()) usar(*rs);
        };
        auto m = [](Recordset& rs, const char* col) { return Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(rs.Valor(col))); };
        // A voucher without entry lines has nothing to add its retentions and discount from, so
        // the header supplies them. Where there are lines, zero totals are taken as true and left
        // alone.
        if ((tot_.retGanancias + tot_.retIva + tot_.retIibb + tot_.descuentos).EsCero() && renglones_.isEmpty())
            leer([&](Recordset& rs) {
                tot_.retGanancias = m(rs, "RETGAN_IMPORTE");
                tot_.retIva = m(rs, "RETIVA_IMPORTE");
                tot_.retIibb = m(rs, "RETIBR_IMPORTE");
                tot_.descuentos = m(rs, "IMPDESCUENTO1");
                tot_.retSuss = m(rs, "RETSUSS_IMPORTE");
            });
        // SUSS is treated differently: it is taken from the header whenever the lines gave none,
        // even if the voucher has lines.
        if (tot_.retSuss.EsCero()) leer([&](Recordset& rs) { tot_.retSuss = m(rs, "RETSUSS_IMPORTE"); });
    }

    // Needs the final totals, so it must stay the last step. Prm_RetIVA also carries retOtras,
    // which has no formula of its own, and the amount in words is that of the means of payment,
    // not of the documents applied.
    void Formulas() {
        formulas_ << FormulaReporte("Prm_ImporteCpte", Fmt2(tot_.importeCpte))
                  // As money, as the others: with its commas turned to points it
                  // would print 1.000,50 as 1.000.50.
                  << FormulaReporte("Prm_ImporteAplicado", Fmt2(tot_.aplicado))
                  << FormulaReporte("Prm_ImporteSaldo", Fmt2(tot_.saldo))
                  << FormulaReporte("Prm_ImporteEnLetras", PalabrasImporte(tot_.mediosPago))
                  << FormulaReporte("Prm_ImporteMP", Fmt2(tot_.mediosPago))
                  << FormulaReporte("Prm_RetGanancias", Fmt2(tot_.retGanancias))
                  << FormulaReporte("Prm_RetIVA", Fmt2(tot_.retIva + tot_.retOtras))
                  << FormulaReporte("Prm_RetIBrtos", Fmt2(tot_.retIibb))
                  << FormulaReporte("Prm_RetSUSS", Fmt2(tot_.retSuss))
                  << FormulaReporte("Prm_DescuentosOtorgados", Fmt2(tot_.descuentos))
                  << FormulaReporte("Prm_Concepto", Utilidades::LimpiarTextoImpreso(tot_.concepto));
        const Moneda anticipo = tot_.Anticipo();
        // Receipts print TOTAL whatever its sign. Other vouchers print an advance only when it is
        // positive, and otherwise a plain 0, so the report finds the formula defined either way.
        if (tc_.startsWith("CB")) formulas_ << FormulaReporte("TOTAL", Fmt2(anticipo), " =  ");
        else if (anticipo > Moneda()) formulas_ << FormulaReporte("Anticipo", Fmt2(anticipo), " =  ");
        else formulas_ << FormulaReporte("Anticipo", "0", " =  ");
    }

    ConexionDatos& c_;
    const PedidoRecibo& p_;
    // An empty cuenta_ means no filter by account, and an empty cuentaDescuento_ that no line is
    // taken as a discount.
    QString tc_, id_, cuenta_, cuentaDescuento_, paso_;
    bool incluirCuit_ = false;
    // 0 until both lists have been read, so a result with layout 0 was empty or failed before its
    // rows began.
    int layout_ = 0;
    QList<Aplicacion> aplicaciones_;
    QList<Renglon> renglones_;
    QHash<QString, Cuenta> cacheCuentas_;
    TotalesRecibo tot_;
    QStringList formulas_;
    ErrorApp error_;
};

} // namespace

ResultadoRecibo GeneraAuxiliarRecibo_PagoCobranza(ConexionDatos& c, const PedidoRecibo& pedido) {
    // A failed fill keeps nothing (one transaction), so Retry runs it again
    // whole; any other answer leaves without print rows: the rows still
    // under this workstation belong to the voucher printed before.
    for (;;) {
        // A fresh object for each try, so that nothing gathered by the failed one is counted
        // again.
        Generador g(c, pedido);
        ResultadoRecibo r = g.Ejecutar();
        // An empty voucher is no failure: it returns without a message, and Motivo explains it.
        if (r.ok || r.vacio) return r;
        ErrorApp e = g.Error();
        if (e.numero == 0) e.numero = ErrorNativo::Otro; // always shown
        e.descripcion = "No se prepararon los datos de impresion de " + pedido.tc.trimmed() + " " + pedido.sucursal +
                        pedido.numero + pedido.letra + " (" + r.paso + "): " + e.descripcion;
        // Marks the failure as already shown to the user, whichever button is pressed.
        r.avisado = true;
        r.respuesta = MuestraError(e, Estilo::AbortarReintentarIgnorar + Estilo::Critico, "GeneraAuxiliarRecibo_PagoCobranza");
        if (r.respuesta != Respuesta::Reintentar) return r;
    }
}

bool EsRecibo(const QString& tc) { return EnLista(tc.trimmed(), {"CB", "CBCT", "CBFP"}); }
// The receipt types plus the two credit notes; a type added to EsRecibo has to be added here too,
// or its applied total would print as a debt.
bool EsCreditoDelCliente(const QString& tc) { return EnLista(tc.trimmed(), {"NC", "NCFP", "CB", "CBCT", "CBFP"}); }
bool EsPago(const QString& tc) { return EnLista(tc.trimmed(), {"PG", "PGFP", "OPG"}); }

QString ResultadoRecibo::Motivo() const {
    // Tested first because an empty result leaves ok false and would otherwise be described as a
    // failure with no step or error.
    if (vacio) return "El comprobante no tiene aplicaciones ni renglones de asiento: no se imprime";
    if (ok) return QString();
    return "No se pudieron preparar los datos de impresion del comprobante (" + paso + "): " + error;
}

// The value is a quoted text within the formula, so a quote inside it is doubled: a'b is written
// as 'a''b' and does not end the text early.
QString FormulaReporte(const QString& nombre, const QString& valor, const QString& igual) {
    return nombre + igual + "'" + QString(valor).replace("'", "''") + "'";
}

QString PalabrasImporte(const Moneda& importe) {
    // The words are given the amount as it stands, every decimal of it.
    const QString palabras = ImporteEnLetras(Impresion::TextoImporteEnLetras(importe), 0, " Pesos ");
    QString r;
    bool inicio = true;
    // Capitalises each word and lowers the rest, so "MIL pesos" becomes "Mil Pesos". Blanks are
    // copied one by one, which keeps the spacing as it was given.
    for (QChar ch : palabras) {
        if (ch.isSpace()) {
            inicio = true;
            r += ch;
        } else {
            r += inicio ? ch.toUpper() : ch.toLower();
            inicio = false;
        }
    }
    return r;
}

} // namespace recibos
