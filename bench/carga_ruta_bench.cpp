// Loading today's 500-document route of salesman 1 ("&Cargar Datos >>>":
// salesman assignment, automatic application, the three lists and the
// delivery-note summary) from a database of 1,000,000 vouchers and from one of
// 10,000, against the same statements run bare through prepared Qt SQL
// queries. Both databases are built and read once before anything is timed;
// then the three runs alternate (load, bare, small load), so none of them
// meets a colder cache than another, and the medians are compared. Prints,
// per engine, the load over the bare statements (floor: at most 3), the small
// database's speed-up over the large one (at most 1.5: the load reads by
// index and never scans) and the statements the load sends; then a
// session's first load, on a new connection that prepares its statements.
// SQLite always; PostgreSQL when RENDALIA_PG names a server.

#include "entorno_bench.h"
#include "mediana.h"
#include "carga_ruta.h"
#include "consultas_ruta.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "sesion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>
#include <map>
#include <memory>
#include <tuple>

namespace {

QTemporaryDir* dirTemporal = nullptr;
constexpr int kRuta = 500;

struct Base {
    std::unique_ptr<ConexionDatos> c;
    bool lista = false;
};
std::map<std::string, Base> bases;

std::string Nombre(Motor motor, int comprobantes) {
    return std::string(motor == Motor::SQLite ? "SQLite" : "PostgreSQL") + "/" + std::to_string(comprobantes);
}

// Builds each database once per run: schema, demo company, generated set.
// With RENDALIA_BENCH_CONSERVAR set, a PostgreSQL database left by an earlier
// run of the same day is upgraded and used again.
ConexionDatos* Preparar(Motor motor, int comprobantes, std::string* error) {
    Base& b = bases[Nombre(motor, comprobantes)];
    if (b.lista) return b.c.get();
    const QString base = QString("rendalia_bench_ruta_%1").arg(comprobantes);
    b.c = std::make_unique<ConexionDatos>();
    ConexionDatos& c = *b.c;
    if (motor == Motor::SQLite) {
        c.BaseDatos = dirTemporal->filePath(base + ".db");
    } else {
        const QString pg = qEnvironmentVariable("RENDALIA_PG");
        if (pg.isEmpty()) { *error = "sin servidor PostgreSQL (RENDALIA_PG)"; return nullptr; }
        ConexionDatos admin;
        admin.Servidor = c.Servidor = pg;
        admin.Usuario = c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        admin.Clave = c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        admin.BaseDatos = "postgres";
        if (!admin.Conectar()) { *error = admin.UltimoErrorConexion().toStdString(); return nullptr; }
        c.BaseDatos = base;
        const bool existe = admin.Escalar("SELECT COUNT(*) FROM pg_database WHERE datname = ?", {base}).toInt() > 0;
        if (existe && !qEnvironmentVariableIsEmpty("RENDALIA_BENCH_CONSERVAR") && c.Conectar() &&
            c.ExisteTabla("MV_ASIENTOS") &&
            c.Escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA = " + c.SqlHoy()).toInt() > kRuta) {
            EsquemaBD::Actualizar(c);
            c.Ejecutar("ANALYZE");
            b.lista = true;
            return &c;
        }
        c.Desconectar();
        admin.Ejecutar("DROP DATABASE IF EXISTS " + base);
        admin.Ejecutar("CREATE DATABASE " + base);
    }
    if (!c.Conectar()) { *error = c.UltimoErrorConexion().toStdString(); return nullptr; }
    QElapsedTimer reloj;
    reloj.start();
    EsquemaBD::Actualizar(c);
    DemoBD::Cargar(c);
    DemoBD::CargarGrande(c, comprobantes > 10000 ? EnteroDe("BENCH_CLIENTES", 200000) : 20 * kRuta, comprobantes, kRuta);
    if (motor == Motor::PostgreSQL) c.Ejecutar("ANALYZE"); // as autovacuum leaves a loaded database
    std::fprintf(stderr, "Base %s: %d comprobantes en %.1f s\n", Nombre(motor, comprobantes).c_str(), comprobantes,
                 reloj.elapsed() / 1000.0);
    b.lista = true;
    return &c;
}

QString Hoy() { return QDate::currentDate().toString("dd/MM/yyyy"); }

// One load; the documents it read and the statements it sent.
int Carga(ConexionDatos& c, qint64* sentencias) {
    const qint64 antes = c.SentenciasEnviadas();
    PlanillaRuta planilla;
    CargaRuta carga(c, planilla);
    carga.vendedor = "1";
    carga.fecha = Hoy();
    carga.tcGasto = "CC";
    if (carga.CargarDatos() != CargaRuta::Resultado::Completa) return -1;
    *sentencias = c.SentenciasEnviadas() - antes;
    return planilla.documentos.size() - 1;
}

// The statements the load runs, each prepared once, bound and read whole.
class Directo {
public:
    explicit Directo(ConexionDatos& c) : c_(c) {
        asientos = Preparar(SqlRuta::AsignarVendedorAsientos);
        cabeceras = Preparar(SqlRuta::AsignarVendedorComprobantes);
        proformas = Preparar(SqlRuta::ProformasImpagas);
        recibos = Preparar(SqlRuta::RecibosPendientesDelDia);
        ruta = Preparar(SqlRuta::Ruta(c_, true, true));
        remitos = Preparar(SqlRuta::ResumenRemitos(c_));
    }
    bool Correr() {
        const QString fecha = QDate::currentDate().toString("yyyy-MM-dd");
        if (!Ejecutar(*asientos, {fecha}) || !Ejecutar(*cabeceras, {fecha}) || !Ejecutar(*proformas, {fecha}))
            return false;
        LeerTodo(*proformas, 7);
        // The pending receipts of those proformas' accounts, in one read.
        if (!Ejecutar(*recibos, {fecha, fecha})) return false;
        LeerTodo(*recibos, 7);
        // The route with each document's payment and lines, in one read.
        if (!Ejecutar(*ruta, {"CC", "   1", fecha})) return false;
        LeerTodo(*ruta, 14);
        if (!Ejecutar(*remitos, {"   1", fecha})) return false;
        LeerTodo(*remitos, 7);
        return true;
    }

private:
    std::unique_ptr<QSqlQuery> Preparar(const QString& sql) {
        auto q = std::make_unique<QSqlQuery>(c_.Base());
        q->setForwardOnly(true);
        q->prepare(c_.AdaptarSQL(sql));
        return q;
    }
    static bool Ejecutar(QSqlQuery& q, const QVariantList& valores) {
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
        return q.exec();
    }
    static void LeerTodo(QSqlQuery& q, int campos) {
        QVariant v;
        while (q.next())
            for (int i = 0; i < campos; ++i) v = q.value(i);
        q.finish();
    }
    ConexionDatos& c_;
    std::unique_ptr<QSqlQuery> asientos, cabeceras, proformas, recibos, ruta, remitos;
};

double Medir(const std::function<bool()>& f, bool* ok) {
    QElapsedTimer r;
    r.start();
    *ok = f() && *ok;
    return r.nsecsElapsed() / 1e6;
}

void MedirMotor(Motor motor, int grande, int veces) {
    const char* m = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
    std::string error;
    ConexionDatos* g = Preparar(motor, grande, &error);
    ConexionDatos* ch = g ? Preparar(motor, 10000, &error) : nullptr;
    if (!g || !ch) {
        std::printf("%s: %s\n", m, error.c_str());
        return;
    }
    Directo directo(*g);
    qint64 sentencias = 0, descarte = 0;
    bool ok = true;
    // Each side once, untimed: every page the runs read is warm for all.
    ok = Carga(*g, &descarte) >= 0 && directo.Correr() && Carga(*ch, &descarte) >= 0;
    std::vector<double> carga, bare, chica;
    int documentos = 0;
    for (int i = 0; i < veces; ++i) {
        carga.push_back(Medir([&] { return (documentos = Carga(*g, &sentencias)) >= 0; }, &ok));
        bare.push_back(Medir([&] { return directo.Correr(); }, &ok));
        chica.push_back(Medir([&] { return Carga(*ch, &descarte) >= 0; }, &ok));
    }
    // A session's first load: a new connection, which prepares each
    // statement on its first use (what the warm runs above no longer pay).
    std::vector<double> primeras;
    qint64 sentenciasPrimera = 0, viajesPrimera = 0;
    for (int i = 0; i < veces; ++i) {
        ConexionDatos nueva;
        nueva.Servidor = g->Servidor;
        nueva.BaseDatos = g->BaseDatos;
        nueva.Usuario = g->Usuario;
        nueva.Clave = g->Clave;
        if (!nueva.Conectar()) {
            ok = false;
            break;
        }
        const qint64 viajes = nueva.ViajesAlServidor();
        primeras.push_back(Medir([&] { return Carga(nueva, &sentenciasPrimera) >= 0; }, &ok));
        viajesPrimera = nueva.ViajesAlServidor() - viajes;
        nueva.Desconectar();
    }
    if (!ok) std::printf("%s: una carga no se completo\n", m);
    const double tg = Mediana(carga), td = Mediana(bare), tc = Mediana(chica);
    std::printf("%s: carga %.1f ms / sentencias solas %.1f ms = %.2f (piso <= 3.00)\n", m, tg, td, td > 0 ? tg / td : 0);
    std::printf("%s: %d comprobantes %.1f ms / 10000 comprobantes %.1f ms = %.2f (piso <= 1.50)\n", m, grande, tg, tc,
                tc > 0 ? tg / tc : 0);
    // What the load costs in round trips on a server across a network.
    std::printf("%s: carga de %d documentos en %lld sentencias (objetivo <= 20)\n", m, documentos,
                static_cast<long long>(sentencias));
    std::printf("%s: primera carga de una sesion %.1f ms en %lld sentencias y %lld viajes al servidor (conexion "
                "nueva; las siguientes %.1f ms)\n",
                m, Mediana(primeras), static_cast<long long>(sentenciasPrimera), static_cast<long long>(viajesPrimera),
                tg);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    dirTemporal = &dir;
    // The large database's size from BENCH_COMPROBANTES (1,000,000), the
    // small one 10,000; BENCH_VECES runs of each (5), the medians compared.
    // BENCH_MOTOR=PostgreSQL (or SQLite) measures one engine only.
    const int grande = EnteroDe("BENCH_COMPROBANTES", 1000000), veces = EnteroDe("BENCH_VECES", 5);
    const QString solo = qEnvironmentVariable("BENCH_MOTOR");
    for (Motor motor : {Motor::SQLite, Motor::PostgreSQL}) {
        const QString nombre = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
        if (solo.isEmpty() || solo.compare(nombre, Qt::CaseInsensitive) == 0) MedirMotor(motor, grande, veces);
    }
    bases.clear();
    return 0;
}
