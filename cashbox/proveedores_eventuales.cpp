/*
 * Reads, updates and deletes one row of V_TA_PROVEVENTUALES on the caller's connection. An ID that
 * is no number ends in two ways: the read answers none, the writes throw from Clave before their
 * statement is sent.
 */
#include "proveedores_eventuales.h"

#include "recordset.h"
#include "utilidades.h"

namespace caja {

namespace {

// The whole trimmed text must be a number: " 15 " gives 15, while "15a" or an empty text throws.
qlonglong Clave(const QString& id) {
    bool ok = false;
    const qlonglong n = id.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Conversion, "ID de proveedor no valido: " + id, "ProveedoresEventuales"});
    return n;
}

} // namespace

std::optional<ProveedorEventual> LeerProveedor(ConexionDatos& c, const QString& id) {
    bool ok = false;
    const qlonglong n = id.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    auto rs = c.AbrirRecordset("SELECT NOMBRE, CONDIVA, CUIT FROM V_TA_PROVEVENTUALES WHERE ID = ?", {n});
    if (rs->Fin()) return std::nullopt;
    return ProveedorEventual{Utilidades::ValorNoNulo(rs->Valor("NOMBRE")), Utilidades::ValorNoNulo(rs->Valor("CONDIVA")),
                             Utilidades::ValorNoNulo(rs->Valor("CUIT"))};
}

void ActualizarProveedor(ConexionDatos& c, const QString& id, const QString& nombre, const QString& condIva,
                         const QString& cuit) {
    // Converted before the transaction opens, so a refused ID leaves nothing begun.
    const qlonglong n = Clave(id);
    Transaccion t(c);
    c.Ejecutar("UPDATE V_TA_PROVEVENTUALES SET NOMBRE = ?, CONDIVA = ?, CUIT = ? WHERE ID = ?",
               {nombre, Utilidades::FormatoCodigo(condIva.trimmed(), 4), cuit, n});
    t.Confirmar();
}

void EliminarProveedor(ConexionDatos& c, const QString& id) {
    c.Ejecutar("DELETE FROM V_TA_PROVEVENTUALES WHERE ID = ?", {Clave(id)});
}

} // namespace caja
