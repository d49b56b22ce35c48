/*
 * Passes account and rate look-ups on to the routines in ast, and decides which payment accounts
 * the session user may pick or type. Both user functions build the same condition on
 * MA_CUENTAS_USUARIOS with SqlEsUsuario and count its rows; a count of zero means that no
 * restriction applies. One then shows a list through gConsulta(), the other checks a single typed
 * code.
 */
#include "cuentas.h"

#include "acceso.h"
#include "cotizaciones.h"
#include "medios_pago.h"

#include "lib_clscons3.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QDateTime>

bool ExisteCuenta(QString& codigo, std::unique_ptr<Recordset>* rs, bool soloLectura, bool& porOpcional) {
    return ast::ExisteCuenta(codigo, rs, soloLectura, porOpcional);
}

Moneda ObtieneCotizacion(QString& moneda, QString& fecha) { return ast::ObtieneCotizacion(moneda, fecha); }

QString ConsultaCuentasUsuario() {
    ConexionDatos& c = gConexion();
    const QString usuario = gSesion().usuario;
    // The condition is SQL text plus its bound values, and the two must travel together. The
    // column is given with its table name because the text is also used in the join below.
    const Sentencia delUsuario =
        SqlEsUsuario(c, "MA_CUENTAS_USUARIOS", "GRUPOUSER", usuario, "MA_CUENTAS_USUARIOS.GRUPOUSER");
    const bool conFilas =
        c.Escalar("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE " + delUsuario.sql, delUsuario.valores).toInt() > 0;
    Lib_ClsCons3& g = gConsulta();
    // Must be set before the search, which reads it to know what to return and clears it
    // afterwards.
    g.CampoDevuelto = "CodigoOpcional";
    QVariantList parametros;
    QString sql;
    if (!conFilas) {
        sql = "SELECT DESCRIPCION, CODIGOOPCIONAL, CODIGO FROM MA_CUENTAS "
              "WHERE (MEDIODEPAGO IS NOT NULL AND MEDIODEPAGO <> '') ORDER BY UPPER(DESCRIPCION), CODIGOOPCIONAL";
    } else {
        // The accounts listed for the user that exist with a payment mean
        // that is not NULL (an empty one too: the user's list names it).
        sql = "SELECT MA_CUENTAS.DESCRIPCION, MA_CUENTAS.CODIGOOPCIONAL, MA_CUENTAS_USUARIOS.CUENTA, "
              "MA_CUENTAS_USUARIOS.GRUPOUSER, MA_CUENTAS.MEDIODEPAGO "
              "FROM MA_CUENTAS_USUARIOS LEFT OUTER JOIN MA_CUENTAS ON MA_CUENTAS_USUARIOS.CUENTA = MA_CUENTAS.CODIGO "
              "WHERE (MA_CUENTAS.MEDIODEPAGO <> '' OR NOT (MA_CUENTAS.MEDIODEPAGO IS NULL)) "
              "AND " + delUsuario.sql;
        // Only the restricted list has placeholders; the other statement goes out with an empty
        // parameter list.
        parametros << delUsuario.valores;
    }
    g.ConsultaSearch(sql, &g.CmpsDevueltos, QString(), nullptr, nullptr, QString(), false, QString(), parametros);
    return g.ValorDevuelto.toString();
}

bool ValidaCuentaUsuario(QString& cuenta) {
    cuenta = cuenta.trimmed();
    if (cuenta.isEmpty()) return false;
    ConexionDatos& c = gConexion();
    // The typed code is replaced before the permission check, so the caller sees the change even
    // when the answer is false.
    cuenta = Utilidades::ValorNoNulo(c.BuscarValor("MA_CUENTAS", cuenta, "CODIGO", "CODIGOOPCIONAL"));
    const QString usuario = gSesion().usuario;
    const Sentencia delUsuario = SqlEsUsuario(c, "MA_CUENTAS_USUARIOS", "GRUPOUSER", usuario);
    // Values are bound in the order of the placeholders: first those of the user's condition, then
    // the account.
    if (c.Escalar("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE " + delUsuario.sql + " AND CUENTA = ?",
                  delUsuario.valores + QVariantList{cuenta}).toInt() > 0)
        return true;
    // Reached when the account is not in the user's list. With two rows for other accounts the
    // count is 2 and the answer false; with no rows it is 0 and the answer true.
    return c.Escalar("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE " + delUsuario.sql, delUsuario.valores).toInt() == 0;
}
