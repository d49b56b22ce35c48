#include "cuentas.h"
#include "acceso.h"

#include "lib_clscons3.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QDateTime>

bool ExisteCuenta(QString& codigo, std::unique_ptr<Recordset>* rs, bool soloLectura, bool& porOpcional) {
    const Cursor cursor = soloLectura ? Cursor::Adelante : Cursor::Dinamico;
    const QString porCodigo = "SELECT * FROM MA_CUENTAS WHERE CODIGO = ?";
    const QString porCodigoOpcional = "SELECT * FROM MA_CUENTAS WHERE CODIGOOPCIONAL = ?";
    std::unique_ptr<Recordset> r;
    auto abrir = [&](const QString& sql) {
        return EjecutarPaso("ExisteCuenta", [&] { r = gConexion().AbrirRecordset(sql, {codigo}, cursor); }) ==
               Desenlace::Hecho;
    };
    bool hallada = false;
    if (abrir(porOpcional ? porCodigoOpcional : porCodigo) && r) {
        if (!r->Fin()) {
            codigo = r->Texto("CODIGO");
            hallada = true;
        } else if (porOpcional) {
            hallada = abrir(porCodigo) && r && !r->Fin();
        } else if (abrir(porCodigoOpcional) && r && !r->Fin()) {
            porOpcional = true;
            codigo = r->Texto("CODIGO");
            hallada = true;
        }
    }
    if (rs) *rs = std::move(r);
    return hallada;
}

namespace {

// The moment a text names, and whether it carried a time.
QDateTime Momento(const QString& texto, bool* conHora) {
    const QString t = texto.trimmed();
    *conHora = true;
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm",
                          "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime d = QDateTime::fromString(t, f);
        if (d.isValid()) return d;
    }
    *conHora = false;
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yy"}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid()) return d.startOfDay();
    }
    return {};
}

Moneda Columna(Recordset& rs, int numero) {
    const QString col = "MONEDA" + QString::number(numero);
    if (!rs.TieneCampo(col) || rs.Valor(col).isNull()) return Moneda();
    return rs.Importe(col);
}

} // namespace

Moneda ObtieneCotizacion(QString& moneda, QString& fecha) {
    moneda = moneda.trimmed();
    if (moneda.isEmpty()) return Moneda::DesdeEntero(1);
    if (fecha.trimmed().isEmpty()) fecha = QDate::currentDate().toString("dd/MM/yyyy");
    Moneda resultado;
    try {
        bool conHora = true;
        const QDateTime momento = Momento(fecha, &conHora);
        if (!momento.isValid()) return resultado;
        ConexionDatos& c = gConexion();
        if (conHora) {
            auto rs = c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA = ?", {momento});
            if (!rs->Fin()) {
                static const QStringList columnas{"2", "3", "4", "5"};
                const int i = columnas.indexOf(moneda);
                return i < 0 ? Moneda::DesdeEntero(1) : Columna(*rs, i + 2);
            }
        }
        // Without a time the day counts whole: its latest rate, else an earlier day's.
        const QDateTime limite = conHora ? momento : momento.addDays(1);
        auto rs = c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA < ? ORDER BY FECHA_HORA DESC, ID DESC LIMIT 1",
                                   {limite});
        if (rs->Fin()) return Moneda::DesdeEntero(1);
        bool ok = false;
        const int numero = moneda.toInt(&ok);
        if (ok && numero >= 1 && numero <= 5) resultado = Columna(*rs, numero);
    } catch (const std::exception&) {
    }
    return resultado;
}

QString ConsultaCuentasUsuario() {
    ConexionDatos& c = gConexion();
    const QString usuario = gSesion().usuario;
    const Sentencia delUsuario =
        SqlEsUsuario(c, "MA_CUENTAS_USUARIOS", "GRUPOUSER", usuario, "MA_CUENTAS_USUARIOS.GRUPOUSER");
    const bool conFilas =
        c.Escalar("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE " + delUsuario.sql, delUsuario.valores).toInt() > 0;
    Lib_ClsCons3& g = gConsulta();
    g.CampoDevuelto = "CodigoOpcional";
    QVariantList parametros;
    QString sql;
    if (!conFilas) {
        sql = "SELECT DESCRIPCION, CODIGOOPCIONAL, CODIGO FROM MA_CUENTAS "
              "WHERE (MEDIODEPAGO IS NOT NULL AND MEDIODEPAGO <> '') ORDER BY DESCRIPCION, CODIGOOPCIONAL";
    } else {
        // Only real payment means: a listed account without one is not offered.
        sql = "SELECT MA_CUENTAS.DESCRIPCION, MA_CUENTAS.CODIGOOPCIONAL, MA_CUENTAS_USUARIOS.CUENTA, "
              "MA_CUENTAS_USUARIOS.GRUPOUSER, MA_CUENTAS.MEDIODEPAGO "
              "FROM MA_CUENTAS_USUARIOS LEFT OUTER JOIN MA_CUENTAS ON MA_CUENTAS_USUARIOS.CUENTA = MA_CUENTAS.CODIGO "
              "WHERE (MA_CUENTAS.MEDIODEPAGO IS NOT NULL AND MA_CUENTAS.MEDIODEPAGO <> '') "
              "AND " + delUsuario.sql;
        parametros << delUsuario.valores;
    }
    g.ConsultaSearch(sql, &g.CmpsDevueltos, QString(), nullptr, nullptr, QString(), false, QString(), parametros);
    return g.ValorDevuelto.toString();
}

bool ValidaCuentaUsuario(QString& cuenta) {
    cuenta = cuenta.trimmed();
    if (cuenta.isEmpty()) return false;
    ConexionDatos& c = gConexion();
    cuenta = Utilidades::ValorNoNulo(c.BuscarValor("MA_CUENTAS", cuenta, "CODIGO", "CODIGOOPCIONAL"));
    const QString usuario = gSesion().usuario;
    const Sentencia delUsuario = SqlEsUsuario(c, "MA_CUENTAS_USUARIOS", "GRUPOUSER", usuario);
    if (c.Escalar("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE " + delUsuario.sql + " AND CUENTA = ?",
                  delUsuario.valores + QVariantList{cuenta}).toInt() > 0)
        return true;
    return c.Escalar("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE " + delUsuario.sql, delUsuario.valores).toInt() == 0;
}
