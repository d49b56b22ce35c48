/*
 * Builds the list in two passes over the connection from gConexion(). The first looks for a single
 * unit, by its code when one is given and otherwise through the user's row, and puts it at the
 * head. The second adds the units under A, leaving out the one already placed.
 */
#include "unidades_negocio.h"
#include "acceso.h"

#include "recordset.h"
#include "sesion.h"
#include "utilidades.h"

namespace caja {

// When unidad is given, usuario plays no part. hayPropia may be null; otherwise it is cleared
// before any query, so it turns true only once a first unit has been found.
QStringList UnidadesNegocio(const QString& unidad, const QString& usuario, bool* hayPropia) {
    if (hayPropia) *hayPropia = false;
    ConexionDatos& c = gConexion();
    QStringList items;
    QString primera;
    auto agregar = [&](const QString& codigo, const QString& descripcion) {
        items << Utilidades::AjustarAncho(codigo, 4) + " " + descripcion;
    };
    {
        std::unique_ptr<Recordset> rs;
        if (!unidad.isEmpty()) {
            rs = c.AbrirRecordset("SELECT CODIGO, DESCRIPCION FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ?",
                                  {Utilidades::FormatoCodigo(unidad, 4)});
        } else {
            const Sentencia delUsuario = SqlEsUsuario(c, "TA_USUARIOS", "NOMBRE", usuario, "u.NOMBRE");
            // The user's own unit, or none: never another unit in its place
            // (the save refuses without one).
            rs = c.AbrirRecordset("SELECT u.UNEGOCIO AS CODIGO, n.DESCRIPCION FROM TA_USUARIOS u "
                                  "INNER JOIN V_TA_UNIDADNEGOCIO n ON UPPER(u.UNEGOCIO) = UPPER(n.CODIGO) "
                                  "WHERE " + delUsuario.sql + " ORDER BY u.ID",
                                  delUsuario.valores);
        }
        // Only the first row counts: a user matched by several rows gets the unit of the lowest
        // u.ID.
        if (!rs->Fin()) {
            agregar(rs->Texto("CODIGO"), rs->Texto("DESCRIPCION"));
            primera = Utilidades::FormatoCodigo(rs->Texto("CODIGO"), 4);
            if (hayPropia) *hayPropia = true;
        }
    }
    auto rs = c.AbrirRecordset("SELECT CODIGO, DESCRIPCION FROM V_TA_UNIDADNEGOCIO WHERE CODIGO LIKE 'A%' ORDER BY CODIGO");
    // When no first unit was found, primera is still empty and no unit under A is skipped.
    for (; !rs->Fin(); rs->Siguiente())
        if (rs->Texto("CODIGO").compare(primera, Qt::CaseInsensitive) != 0)
            agregar(rs->Texto("CODIGO"), rs->Texto("DESCRIPCION"));
    return items;
}

} // namespace caja
