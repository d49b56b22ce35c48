#include "demo_bd.h"

#include "busqueda_contiene.h"
#include "esquema_bd.h"
#include "utilidades.h"

#include <QDir>
#include <QFile>

namespace {

QString Literal(const QDate& d) { return "'" + d.toString("yyyy-MM-dd") + "'"; }

QMap<QString, QString> Tokens(ConexionDatos& c, const QDate& hoy) {
    QMap<QString, QString> t;
    t["HOY"] = Literal(hoy);
    t["AYER"] = Literal(hoy.addDays(-1));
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

void CargarGrande(ConexionDatos& c, int clientes, int comprobantes, int ruta, const QDate& hoy, int articulos) {
    if (!QFile::exists(":/demo/grande.sql")) return;
    auto t = Tokens(c, hoy);
    t["N_CLIENTES"] = QString::number(clientes);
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
