// Next voucher number: the book's proposal moved past the vouchers already
// stored where vouchers of that kind live.

#include "comun_p.h"
#include "configuracion.h"
#include "numeracion.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "talonarios_p.h"
#include "utilidades.h"

#include <QStringList>

namespace ast {

namespace detalle {

namespace {

// Goes through the money conversion to a double, which holds eight-digit numbers exactly, so
// zero-padded texts such as "00000123" can be compared and increased as numbers.
double NumeroDe(const QString& n) { return Utilidades::TextoAMoneda(n).ADouble(); }

// Trips and stock vouchers: past the highest key of branch and letter when
// the proposed one exists.
QString PasarExistentes(ConexionDatos& c, const QString& tabla, const QString& tc, const QString& suc,
                        const QString& num, const QString& letra) {
    // A key is branch (4), number (8) and letter (1), as in "0001" + "00000123" + "X". When that
    // exact key is free the proposal comes back unchanged, even if higher numbers exist.
    auto existe = c.AbrirRecordset("SELECT 1 FROM " + tabla + " WHERE TC = ? AND IDCOMPROBANTE = ?",
                                   {tc, suc + num + letra});
    if (existe->Fin()) return num;
    existe.reset();
    // SUBSTR counts from 1 and mid() from 0, so the letter is position 13 here and the number is
    // mid(4, 8) below. With branch and letter fixed and the number zero-padded, the highest text
    // is also the highest number: "000100000123X" gives 123, and the next is "00000124".
    auto rs = c.AbrirRecordset("SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM " + tabla +
                                   " WHERE TC = ? AND SUBSTR(IDCOMPROBANTE, 1, 4) = ? AND SUBSTR(IDCOMPROBANTE, 13, 1) = ?",
                               {tc, suc, letra});
    // MAX without GROUP BY yields a row even when nothing matches, so the empty case shows up as
    // NULL and not as Fin().
    if (rs->Fin() || rs->Valor("ULTIMO").isNull()) return num;
    const double mayor = NumeroDe(rs->Texto("ULTIMO").mid(4, 8));
    return NumeroDe(num) <= mayor ? Ocho(EnteroRedondeado(mayor) + 1) : num;
}

} // namespace

// The list is built once and shared by reference. Its lookup is case-sensitive, so callers pass
// the type trimmed and in upper case, as RevisarNumero does.
const QStringList& TiposDeStock() {
    static const QStringList tipos{"AJP", "AJN", "VS", "IR", "TR"};
    return tipos;
}

// True for the types whose existing vouchers RevisarNumero looks up outside MV_ASIENTOS: VJ in
// MV_VIAJES, OC in C_MV_CPTE and the stock types in V_MV_STOCK. It expects the type trimmed and in
// upper case.
bool RevisionPropia(const QString& tc) { return tc == "VJ" || tc == "OC" || TiposDeStock().contains(tc); }

// Looks for entry lines of the voucher and describes the first one by ID in mesYAsiento: month 3
// and entry 125 give "03 - 000125". When it returns false mesYAsiento is left as it came. An empty
// cuenta matches lines of any account. OC is answered false at once, which is what lets
// RevisarNumero reach its own OC branch.
bool ExisteComprobanteContableEn(ConexionDatos& c, const QString& tc, const QString& suc, const QString& num,
                                 const QString& letra, QString& mesYAsiento, const QString& cuenta) {
    if (Igual(tc, "OC")) return false;
    QString sql = "SELECT MES_OPERATIVO, \"NUMERO ASIENTO\" FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND "
                  "NUMERO = ? AND LETRA = ?";
    QVariantList v{TipoGuardado(tc), suc, num, letra};
    if (!cuenta.isEmpty()) {
        sql += " AND CUENTA = ?";
        v << cuenta;
    }
    auto rs = c.AbrirRecordset(sql + " ORDER BY ID", v);
    if (rs->Fin()) return false;
    const QString mes = Plano(rs->Valor(0)), asiento = Plano(rs->Valor(1));
    mesYAsiento = (mes.isEmpty() ? QString() : mes.rightJustified(2, '0')) + " - " +
                  (asiento.isEmpty() ? QString() : asiento.rightJustified(6, '0'));
    return true;
}

// Moves a proposed number past existing vouchers, looking in the table where that type is stored.
// pasarControles tells the caller whether the result still has to go through PasarNumerosTomados.
// It is set only when the type has no branch of its own here, is not in sinSeguimiento and has no
// entry lines under the number.
NumeroRevisado RevisarNumero(ConexionDatos& c, const QString& tcEntrada, const QString& suc, const QString& num,
                             const QString& letra) {
    NumeroRevisado r{num, false};
    const QString tc = tcEntrada.trimmed().toUpper();
    if (tc == "VJ") {
        r.num = PasarExistentes(c, "MV_VIAJES", tc, suc, num, letra);
        return r;
    }
    if (TiposDeStock().contains(tc)) {
        r.num = PasarExistentes(c, "V_MV_STOCK", tc, suc, num, letra);
        return r;
    }
    QString descarte;
    if (ExisteComprobanteContableEn(c, tc, suc, num, letra, descarte, QString())) {
        // The new number follows the highest one stored for type, branch and letter, not the next
        // gap: if 00000005 is taken and the highest is 00000120, the result is 00000121.
        auto rs = c.AbrirRecordset("SELECT MAX(NUMERO) AS ULTIMO FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND "
                                   "LETRA = ?",
                                   {tc, suc, letra});
        if (rs->Fin() || rs->Valor("ULTIMO").isNull()) {
            r.num = "00000001";
            return r;
        }
        r.num = Ocho(EnteroRedondeado(NumeroDe(rs->Texto("ULTIMO"))) + 1);
        // CBFP vouchers may have headers numbered above their entry lines, so the higher of the
        // two counts: lines up to 40 propose 41, but a header numbered 45 moves it to 46.
        if (tc == "CBFP") {
            auto cab = c.AbrirRecordset("SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM V_MV_CPTE WHERE TC = ? AND "
                                        "SUBSTR(IDCOMPROBANTE, 1, 4) = ? AND SUBSTR(IDCOMPROBANTE, 13, 1) = ?",
                                        {tc, suc, letra});
            if (!cab->Fin() && !cab->Valor("ULTIMO").isNull()) {
                const double mayor = NumeroDe(cab->Texto("ULTIMO").mid(4, 8));
                if (NumeroDe(r.num) <= mayor) r.num = Ocho(EnteroRedondeado(mayor) + 1);
            }
        }
        return r;
    }
    static const QStringList sinSeguimiento{"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM",
                                            "TK", "TKFC", "FP", "EEFC", "EEND", "EENC", "SI", "TRP"};
    // Reached only when no entry lines use the number, so for these types the proposal stands and
    // control rows are not consulted.
    if (sinSeguimiento.contains(tc)) return r;
    if (tc == "OC") {
        auto existe = c.AbrirRecordset("SELECT 1 FROM C_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?",
                                       {tc, suc + num + letra});
        if (existe->Fin()) return r;
        existe.reset();
        // Leaving 99999999 out of the maximum keeps a voucher stored with that number from pushing
        // the next one to 100000000, which no longer fits in eight digits.
        auto rs = c.AbrirRecordset("SELECT MAX(NUMERO) AS ULTIMO FROM C_MV_CPTE WHERE TC = ? AND SUCURSAL = ? AND "
                                   "NUMERO < ? AND LETRA = ?",
                                   {tc, suc, QString("99999999"), letra});
        r.num = (rs->Fin() || rs->Valor("ULTIMO").isNull())
                    ? QString("00000001")
                    : Ocho(EnteroRedondeado(NumeroDe(rs->Texto("ULTIMO"))) + 1);
        return r;
    }
    r.pasarControles = true;
    return r;
}

bool ExisteControl(ConexionDatos& c, const QString& tipo, const QString& suc, const QString& num, const QString& L) {
    auto rs = c.AbrirRecordset("SELECT 1 FROM " + c.SqlPorClave("V_MV_CTROL_CPTE") +
                                   " WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?",
                               {tipo, suc, num, L});
    return !rs->Fin();
}

// Steps forward until a number has neither a control row nor entry lines. Control rows are
// searched under the numbering type (tipo), entry lines under the voucher's own type (tc). The
// starting number is not checked again for entry lines, because RevisarNumero has just done so.
// With a control row on 57 and entry lines on 58, starting at 57 gives 59. A result above 99999999
// means nothing was free, and callers must test for it.
qint64 PasarNumerosTomados(ConexionDatos& c, const QString& tipo, const QString& tc, const QString& suc,
                           qint64 revisado, const QString& letra) {
    qint64 n = revisado;
    QString descarte;
    while (n <= 99999999 &&
           (ExisteControl(c, tipo, suc, Ocho(n), letra) ||
            (n != revisado && ExisteComprobanteContableEn(c, tc, suc, Ocho(n), letra, descarte, QString()))))
        ++n;
    return n;
}

} // namespace detalle

using namespace detalle;

// Reads through Cfg, without a connection argument; TCNumeracionEn does the same lookup on a given
// connection. A blank setting means the type numbers itself.
QString ObtieneTCNumeracion(const QString& tc) {
    const QString alias = Cfg("NUM_" + tc.trimmed(), nullptr, "DATOS").trimmed();
    return alias.isEmpty() ? tc : alias;
}

// Runs on the session's connection. The last argument is accepted but has no effect.
bool ExisteComprobanteContable(const QString& tc, const QString& suc, const QString& num, const QString& letra,
                               QString& mesYAsiento, const QString& cuenta, bool) {
    return ExisteComprobanteContableEn(gConexion(), tc, suc, num, letra, mesYAsiento, cuenta);
}

// Proposes a number for the screen without reserving it. tc is both input and working variable: it
// holds the numbering type while the book is chosen and is put back afterwards, also when the step
// is abandoned, because vouchers are stored under their own type. The unnamed text argument is
// ignored and no date is passed on, so the expiry of the books does not count here.
void Obtener_Nro_Comprobante(QString& tc, QString& suc, QString& num, QString& letra, bool& editable, bool chequear,
                             const QString&, const QString& unegocio, bool propiaSerie) {
    if (tc.isEmpty()) return;
    const QString rutina = "Obtener_Nro_Comprobante";
    const QString pasado = tc;
    if (!propiaSerie && EjecutarPaso(rutina, [&] { tc = ObtieneTCNumeracion(tc); }) == Desenlace::Abandonado) {
        tc = pasado;
        return;
    }
    QString hasta = "99999999";
    Obtener_Nro_Comprobante_Contable(tc, suc, num, letra, editable, QString(), unegocio, hasta);
    const QString numeracion = tc;
    tc = pasado;
    if (!chequear) return;

    // Starts out as the book's proposal, so num stays as it is if the revision ends without
    // assigning a result.
    NumeroRevisado r{num, false};
    if (EjecutarPaso(rutina, [&] { r = RevisarNumero(gConexion(), tc, suc, num, letra); }) == Desenlace::Abandonado)
        return;
    num = r.num;
    if (!r.pasarControles) return;
    // A control row without voucher lines may be another station's save in
    // flight or a sibling's voucher: its number is passed over, as the save
    // passes over it, never freed here.
    EjecutarPaso(rutina, [&] {
        const qint64 n = PasarNumerosTomados(gConexion(), TipoGuardado(numeracion), tc, suc,
                                             EnteroRedondeado(ValNumero(num)), letra);
        // When every number up to 99999999 is taken, num keeps the revised value.
        if (n <= 99999999) num = Ocho(n);
    });
}

} // namespace ast
