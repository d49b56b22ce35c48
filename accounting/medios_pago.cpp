/*
 * Looks up accounts in MA_CUENTAS and tells whether they carry a given payment kind. Cash, cheque
 * and card go through PrimerOrden, which prefers the account code; bank, DC and DB go through
 * SegundoOrden, which prefers the optional code. Both write the description back even when the
 * kind does not match, so false means either no account or an account of another kind.
 * ListaMediosDePago walks the accounts with a query of its own.
 */
#include "medios_pago.h"

#include "comun_p.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"

#include <QStringList>

namespace ast {

using namespace detalle;

namespace {

// Gives the first matching row, or null when there is none, so callers test only the pointer. TRIM
// applies to the column alone, so valor must arrive trimmed. campo becomes part of the SQL text
// and must be a column name fixed in the code.
std::unique_ptr<Recordset> PorCampo(const QString& campo, const QString& valor) {
    auto rs = gConexion().AbrirRecordset("SELECT * FROM MA_CUENTAS WHERE TRIM(" + campo + ") = ?", {valor});
    if (rs->Fin()) rs.reset();
    return rs;
}

// With recortar false the stored padding counts in the comparison: "dc" still matches DC, but "DC
// " does not.
QString Clase(const Recordset& rs, const QString& campo, bool recortar = true) {
    const QString v = Plano(rs.Valor(campo));
    return (recortar ? v.trimmed() : v).toUpper();
}

// First order of arguments: the account code wins when given.
std::unique_ptr<Recordset> BuscarPrimerOrden(const QString& opcional, const QString& cuenta, bool porExisteCuenta) {
    if (!cuenta.isEmpty()) return PorCampo("CODIGO", cuenta.trimmed());
    if (opcional.trimmed().isEmpty()) return nullptr;
    if (!porExisteCuenta) return PorCampo("CODIGOOPCIONAL", opcional.trimmed());
    // ExisteCuenta overwrites its argument with the account's code, so it works on a copy. As it
    // falls back from the optional code to the account code, opcional may hold either on this
    // path.
    QString texto = opcional.trimmed();
    std::unique_ptr<Recordset> rs;
    bool opcionalPrimero = true;
    return ExisteCuenta(texto, &rs, true, opcionalPrimero) ? std::move(rs) : nullptr;
}

// When no account is found descripcion keeps the value it had on entry.
bool PrimerOrden(const QString& opcional, QString& descripcion, const QString& cuenta, const QStringList& clases,
                 bool porExisteCuenta) {
    auto rs = BuscarPrimerOrden(opcional, cuenta, porExisteCuenta);
    if (!rs) return false;
    const bool es = clases.contains(Clase(*rs, "MEDIODEPAGO"));
    descripcion = Plano(rs->Valor("DESCRIPCION")).trimmed();
    return es;
}

// cuenta is used for the search only when opcional is empty, yet a row found either way replaces
// it with the account's own code. Without a row, cuenta and descripcion stay untouched. prueba is
// told which key found the row because some kinds compare differently for each.
template <typename Prueba>
bool SegundoOrden(const QString& opcional, QString& cuenta, QString& descripcion, Prueba prueba) {
    std::unique_ptr<Recordset> rs;
    const bool porOpcional = !opcional.isEmpty();
    if (porOpcional) rs = PorCampo("CODIGOOPCIONAL", opcional.trimmed());
    else if (cuenta.trimmed().isEmpty()) return false;
    else rs = PorCampo("CODIGO", cuenta.trimmed());
    if (!rs) return false;
    const bool es = prueba(*rs, porOpcional);
    descripcion = Plano(rs->Valor("DESCRIPCION")).trimmed();
    cuenta = Plano(rs->Valor("CODIGO")).trimmed();
    return es;
}

} // namespace

// No handler of its own: a failed query reaches the caller's handler.
bool ExisteCuenta(QString& cuenta, std::unique_ptr<Recordset>* rs, bool soloLectura, bool& opcionalPrimero) {
    const Cursor cursor = soloLectura ? Cursor::Adelante : Cursor::Dinamico;
    const QString porCodigo = "SELECT * FROM MA_CUENTAS WHERE CODIGO = ?";
    const QString porOpcional = "SELECT * FROM MA_CUENTAS WHERE CODIGOOPCIONAL = ?";
    const QString texto = cuenta;
    std::unique_ptr<Recordset> r = gConexion().AbrirRecordset(opcionalPrimero ? porOpcional : porCodigo, {texto}, cursor);
    bool hallada = false;
    if (!r->Fin()) {
        cuenta = Plano(r->Valor("CODIGO"));
        hallada = true;
    } else if (opcionalPrimero) {
        // Found by its code: code and flag stay as they were.
        r = gConexion().AbrirRecordset(porCodigo, {texto}, cursor);
        hallada = !r->Fin();
    } else {
        r = gConexion().AbrirRecordset(porOpcional, {texto}, cursor);
        // Found by the second key: the flag tells the caller so, and cuenta changes from the
        // optional code to the real one. For instance, "12" matching the optional code of account
        // 1110 comes back as "1110".
        if (!r->Fin()) {
            opcionalPrimero = true;
            cuenta = Plano(r->Valor("CODIGO"));
            hallada = true;
        }
    }
    // r is empty after this move, so everything needed from the row has been read before it. When
    // rs is null the recordset is released on return.
    if (rs) *rs = std::move(r);
    return hallada;
}

QString ListaMediosDePago(QString& lista, QString& codigos) {
    lista.clear();
    codigos.clear();
    QString resultado;
    auto rs = gConexion().AbrirRecordset("SELECT CODIGO, CODIGOOPCIONAL, DESCRIPCION FROM MA_CUENTAS WHERE "
                                         "(MEDIODEPAGO IS NOT NULL AND MEDIODEPAGO <> '') ORDER BY CODIGOOPCIONAL");
    for (; !rs->Fin(); rs->Siguiente()) {
        const QString opcional = Plano(rs->Valor("CODIGOOPCIONAL"));
        // The query does not filter out blank optional codes, so such accounts are dropped here
        // from all three lists.
        if (opcional.trimmed().isEmpty()) continue;
        lista += opcional + ": " + Plano(rs->Valor("DESCRIPCION")) + "\r\n";
        // Every item carries the separator, the first one too: codes 1 and 2 give " , 1 , 2". Both
        // lists grow together, so their items match by position.
        resultado += " , " + opcional;
        codigos += " , " + Plano(rs->Valor("CODIGO"));
    }
    return resultado;
}

bool CuentaMedioPagoEfectivo(const QString& codigoOpcional, QString& descripcion, const QString& cuenta) {
    descripcion.clear();
    // descripcion was cleared first, so here a failed search leaves it empty, unlike the cheque
    // and card checks.
    return PrimerOrden(codigoOpcional, descripcion, cuenta, {"EF", "RI", "RG", "RB", "RO"}, true);
}

bool CuentaMedioPagoCheque(const QString& codigoOpcional, QString& descripcion, const QString& cuenta) {
    return PrimerOrden(codigoOpcional, descripcion, cuenta, {"CH"}, false);
}

bool CuentaMedioPagoTarjeta(const QString& codigoOpcional, QString& descripcion, const QString& cuenta) {
    return PrimerOrden(codigoOpcional, descripcion, cuenta, {"TJ"}, false);
}

bool CuentaMedioPagoBanco(const QString& codigoOpcional, QString& cuenta, QString& descripcion) {
    // A bank account needs both marks; the cheque kind alone is not enough.
    return SegundoOrden(codigoOpcional, cuenta, descripcion, [](const Recordset& rs, bool) {
        return Clase(rs, "TIPOVISTA") == "BC" && Clase(rs, "MEDIODEPAGO") == "CH";
    });
}

bool CuentaMedioPagoDC(const QString& codigoOpcional, QString& cuenta, QString& descripcion) {
    return SegundoOrden(codigoOpcional, cuenta, descripcion,
                        [](const Recordset& rs, bool porOpcional) { return Clase(rs, "MEDIODEPAGO", !porOpcional) == "DC"; });
}

bool CuentaMedioPagoDB(const QString& codigoOpcional, QString& cuenta, QString& descripcion) {
    return SegundoOrden(codigoOpcional, cuenta, descripcion,
                        [](const Recordset& rs, bool porOpcional) { return Clase(rs, "MEDIODEPAGO", !porOpcional) == "DB"; });
}

} // namespace ast
