#include "demo_bd.h"

#include "busqueda_contiene.h"
#include "esquema_bd.h"
#include "soporte_sesion.h"
#include "utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace {

QString Literal(const QDate& d) { return "'" + d.toString("yyyy-MM-dd") + "'"; }

QMap<QString, QString> Tokens(ConexionDatos& c, const QDate& hoy) {
    QMap<QString, QString> t;
    t["HOY"] = Literal(hoy);
    t["AYER"] = Literal(hoy.addDays(-1));
    t["HOY_MAS_10"] = Literal(hoy.addDays(10)); // an electronic invoice's CAE due date
    // A moment's columns (TIMESTAMP) take the day's midnight as the program
    // binds a moment: SQLite compares them as text, and a bare date sorts
    // before the day's first moment.
    t["HOY_CERO"] = "'" + hoy.toString("yyyy-MM-dd") + " 00:00:00'";
    t["AYER_CERO"] = "'" + hoy.addDays(-1).toString("yyyy-MM-dd") + " 00:00:00'";
    t["FECHA_EXPR_I"] = c.motor() == Motor::SQLite
                            ? "date(" + Literal(hoy) + ", '-' || (i % 365) || ' days')"
                            : "(DATE " + Literal(hoy) + " - (i % 365))";
    return t;
}

} // namespace

namespace DemoBD {

QString ClaveDemo() { return "demo"; }

void Cargar(ConexionDatos& c, const QDate& hoy) {
    if (!QFile::exists(":/demo/demo.sql")) return;
    if (c.ExisteTabla("TA_USUARIOS") && c.Escalar("SELECT COUNT(*) FROM TA_USUARIOS").toInt() > 0) return;
    auto t = Tokens(c, hoy);
    t["CLAVE_DEMO"] = "'" + Utilidades::CodificarTexto(ClaveDemo()) + "'";
    Transaccion tr(c);
    EsquemaBD::EjecutarArchivo(c, ":/demo/demo.sql", t);
    // Each subsystem adds its own rows in demo_<subsystem>.sql, loaded after.
    for (const QString& extra : QDir(":/demo").entryList({"demo_*.sql"}, QDir::Files, QDir::Name))
        EsquemaBD::EjecutarArchivo(c, ":/demo/" + extra, t);
    tr.Confirmar();
}

void CargarVisor(ConexionDatos& c, const QDate& hoy) {
    if (!QFile::exists(":/demo/visor.sql")) return;
    if (c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000102A'").toInt() == 0) return;
    if (c.Escalar("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = '000100000102A'").toInt() > 0) return;
    Transaccion tr(c);
    EsquemaBD::EjecutarArchivo(c, ":/demo/visor.sql", Tokens(c, hoy));
    tr.Confirmar();
}

void CargarRecibos(ConexionDatos& c, const QDate& hoy) {
    if (!QFile::exists(":/demo/recibos.sql")) return;
    if (c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'").toInt() == 0) return;
    if (c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CB' AND IDCOMPROBANTE = '000100000050X'").toInt() > 0) return;
    Transaccion tr(c);
    EsquemaBD::EjecutarArchivo(c, ":/demo/recibos.sql", Tokens(c, hoy));
    tr.Confirmar();
}

void CargarDesglose(ConexionDatos& c, const QDate& hoy) {
    if (!QFile::exists(":/demo/desglose.sql")) return;
    if (c.Escalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '1120100002'").toInt() == 0) return;
    if (c.Escalar("SELECT COUNT(*) FROM C_MV_CPTE WHERE TC = 'OC' AND IDCOMPROBANTE = '000100000077X'").toInt() > 0) return;
    Transaccion tr(c);
    EsquemaBD::EjecutarArchivo(c, ":/demo/desglose.sql", Tokens(c, hoy));
    tr.Confirmar();
}

void CargarDivisas(ConexionDatos& c, const QDate& hoy) {
    if (!QFile::exists(":/demo/divisas.sql")) return;
    if (c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000102A'").toInt() == 0) return;
    if (c.Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000600000001A'").toInt() > 0) return;
    Transaccion tr(c);
    EsquemaBD::EjecutarArchivo(c, ":/demo/divisas.sql", Tokens(c, hoy));
    tr.Confirmar();
}

QDate DiaDeLaDemo(ConexionDatos& c) {
    if (!c.ExisteTabla("V_MV_CPTE")) return {};
    const QVariant v =
        c.Escalar("SELECT MIN(FECHA) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000102A'");
    return v.isNull() ? QDate() : v.toDate();
}

Renovacion GuardarDemoAnterior(ConexionDatos& c, const QDate& hoy) {
    Renovacion r;
    if (!EsServidorSQLite(c.Servidor)) return r;
    r.dia = DiaDeLaDemo(c);
    if (!r.dia.isValid() || r.dia >= hoy) return r;
    const QString ruta = RutaBaseSQLite(c.BaseDatos);
    const QFileInfo fi(ruta);
    auto admin = [](const QString& archivo) {
        QString a = archivo;
        return a.insert(a.lastIndexOf('.'), "_admin");
    };
    c.Desconectar();
    // The last connection to close removes the write-ahead log: one still
    // there belongs to another program that has the demo open.
    for (const QString& f : {ruta, admin(ruta)})
        if (QFileInfo::exists(f + "-wal") || QFileInfo::exists(f + "-shm")) {
            r.resultado = Renovacion::Resultado::EnUso;
            c.Conectar();
            return r;
        }
    QString destino;
    for (int n = 1;; ++n) {
        destino = fi.path() + "/" + fi.completeBaseName() + "-" + r.dia.toString("yyyyMMdd") +
                  (n > 1 ? "-" + QString::number(n) : QString()) + "." + fi.suffix();
        if (!QFileInfo::exists(destino) && !QFileInfo::exists(admin(destino))) break;
    }
    if (!QFile::rename(ruta, destino))
        throw std::runtime_error(("No se pudo guardar la demo anterior como " + destino).toStdString());
    if (QFileInfo::exists(admin(ruta)) && !QFile::rename(admin(ruta), admin(destino))) {
        QFile::rename(destino, ruta); // both or neither
        throw std::runtime_error(("No se pudo guardar la demo anterior como " + admin(destino)).toStdString());
    }
    r.resultado = Renovacion::Resultado::Guardada;
    r.guardada = destino;
    if (!c.Conectar()) throw std::runtime_error(c.UltimoErrorConexion().toStdString());
    return r;
}

void CargarGrande(ConexionDatos& c, int clientes, int comprobantes, int ruta, const QDate& hoy, int articulos) {
    if (!QFile::exists(":/demo/grande.sql")) return;
    // Every voucher is of a customer made here: none without customers.
    if (clientes < 1 && (comprobantes > 0 || ruta > 0))
        throw std::invalid_argument("El conjunto grande necesita al menos un cliente para sus comprobantes");
    auto t = Tokens(c, hoy);
    t["N_CLIENTES"] = QString::number(clientes);
    // Today's route is salesman 1's customers (every twentieth), taken again
    // from the first when the route has more documents than they are; with
    // fewer than twenty customers, all of them.
    t["RUTA_PASO"] = QString::number(clientes >= 20 ? 20 : 1);
    t["RUTA_CLIENTES"] = QString::number(std::max(1, clientes >= 20 ? clientes / 20 : clientes));
    t["N_COMPROBANTES"] = QString::number(comprobantes);
    t["N_RUTA"] = QString::number(ruta);
    t["N_ARTICULOS"] = QString::number(articulos);
    // Generating a million rows (and keeping the search indexes of the
    // customers) takes longer than a command may: no time-out meanwhile.
    const int espera = c.TiempoEspera();
    c.FijarTiempoEspera(0);
    try {
        // As an import would: the search indexes take the rows in batches.
        EmpezarCargaMasiva(c);
        Transaccion tr(c);
        EsquemaBD::EjecutarArchivo(c, ":/demo/grande.sql", t);
        tr.Confirmar();
        TerminarCargaMasiva(c);
    } catch (...) {
        try {
            TerminarCargaMasiva(c); // the load's own error is the one to report
        } catch (...) {
        }
        c.FijarTiempoEspera(espera);
        throw;
    }
    c.FijarTiempoEspera(espera);
}

} // namespace DemoBD
