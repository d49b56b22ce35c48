// One receipt's statement script (header, two entry lines, application, route
// link, book advance) through GActualizarDatoScript, against the same
// statements run bare through prepared Qt SQL queries in one transaction.
// SQLite always; PostgreSQL when RENDALIA_PG names a server.

#include "conexiondatos.h"
#include "scripts_bd.h"
#include "esquema_bd.h"
#include "sesion.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "informe_cociente.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Borrowed from main's local QTemporaryDir, since the benchmark functions take no folder argument.
// It must be set before the benchmarks run, and the folder goes when main returns.
QTemporaryDir* dirTemporal = nullptr;

// Numero is the primary key of B_CPTE and part of B_ASIENTO's, so a receipt number can go in only
// once per set of tables.
const char* kTablas[] = {
    "CREATE TABLE B_CPTE (Numero INTEGER PRIMARY KEY, Cliente VARCHAR(10), Fecha DATE, Importe NUMERIC(19,4), Obs VARCHAR(100))",
    "CREATE TABLE B_ASIENTO (Numero INTEGER, Renglon INTEGER, Cuenta VARCHAR(20), DH VARCHAR(1), Importe NUMERIC(19,4), PRIMARY KEY (Numero, Renglon))",
    "CREATE TABLE B_APLIC (Recibo INTEGER, Documento VARCHAR(13), Importe NUMERIC(19,4))",
    "CREATE TABLE B_RUTA (Recibo INTEGER, Vendedor VARCHAR(4), Fecha DATE)",
    "CREATE TABLE B_TALON (Codigo VARCHAR(4) PRIMARY KEY, Ultimo INTEGER)",
};

// Gives eight entries for receipt n, of which the first and last are empty and six carry SQL. Both
// benchmarks build their work here, so a change to the statements reaches both sides alike.
Sentencias ScriptRecibo(int n) {
    const QDate hoy(2026, 12, 13);
    // Held as text, so the amount keeps its four decimals and is not turned into a double on the
    // way.
    const QVariant importe = QString("1234.5000");
    return {
        Sentencia(),
        Sentencia("INSERT INTO B_CPTE (Numero, Cliente, Fecha, Importe, Obs) VALUES (?,?,?,?,?)",
                  {n, "   1", hoy, importe, "Cobranza de reparto"}),
        Sentencia("INSERT INTO B_ASIENTO (Numero, Renglon, Cuenta, DH, Importe) VALUES (?,?,?,?,?)",
                  {n, 1, "1.1.01.001", "D", importe}),
        Sentencia("INSERT INTO B_ASIENTO (Numero, Renglon, Cuenta, DH, Importe) VALUES (?,?,?,?,?)",
                  {n, 2, "1.1.03.001", "H", importe}),
        Sentencia("INSERT INTO B_APLIC (Recibo, Documento, Importe) VALUES (?,?,?)", {n, "000100000001A", importe}),
        Sentencia("INSERT INTO B_RUTA (Recibo, Vendedor, Fecha) VALUES (?,?,?)", {n, "   1", hoy}),
        Sentencia("UPDATE B_TALON SET Ultimo = ? WHERE Codigo = ?", {n, "CBCT"}),
        Sentencia(),
    };
}

// Leaves an open connection with empty tables, or returns false when no server is named or the
// connection fails. Google Benchmark may call a benchmark function several times with growing
// iteration counts, and each call numbers its receipts from 1 again, so the tables must be made
// anew.
bool Preparar(ConexionDatos& c, Motor motor) {
    c.Desconectar();
    if (motor == Motor::SQLite) {
        // A new file each run: the connection refuses to write into a file of
        // tables that is not a Rendalia database, as this one's are.
        c.Servidor.clear();
        c.BaseDatos = dirTemporal->filePath("bench.db");
        for (const char* archivo : {"bench.db", "bench_admin.db"}) QFile::remove(dirTemporal->filePath(archivo));
    } else {
        const QString pg = qEnvironmentVariable("RENDALIA_PG");
        if (pg.isEmpty()) return false;
        c.Servidor = pg;
        c.BaseDatos = "postgres";
        c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
    }
    if (!c.Conectar()) return false;
    // A PostgreSQL server keeps the tables of an earlier run, and their receipt numbers would
    // clash with the new ones. On SQLite the file has just been removed.
    for (const char* t : {"B_CPTE", "B_ASIENTO", "B_APLIC", "B_RUTA", "B_TALON"})
        c.Ejecutar(QString("DROP TABLE IF EXISTS ") + t);
    for (const char* sql : kTablas) c.Ejecutar(sql);
    c.Ejecutar("CREATE TABLE IF NOT EXISTS AUX_ERR (Proceso VARCHAR(255), Fecha TIMESTAMP, Error INTEGER, "
               "Descripcion VARCHAR(250), sql TEXT, PC VARCHAR(100), Usuario VARCHAR(50))");
    // The script's UPDATE looks for this row; without it the statement would match nothing and
    // write nothing.
    c.Ejecutar("INSERT INTO B_TALON (Codigo, Ultimo) VALUES ('CBCT', 0)");
    return true;
}

void ScriptPorElNucleo(benchmark::State& estado, Motor motor) {
    ConexionDatos& c = gConexion();
    if (!Preparar(c, motor)) {
        estado.SkipWithError(motor == Motor::SQLite ? qPrintable(c.UltimoErrorConexion())
                                                    : "sin servidor PostgreSQL (RENDALIA_PG)");
        return;
    }
    int n = 0;
    // The script is built inside the timed loop, here and in ScriptDirecto, so its cost falls on
    // both sides.
    for (auto _ : estado) {
        bool error = false;
        int nativo = 0;
        QString script, mensaje;
        GActualizarDatoScript(ScriptRecibo(++n), error, nativo, false, false, script, mensaje, false, c);
        // SkipWithError does not leave the loop by itself. The break does, and still reaches the
        // disconnection below.
        if (error) { estado.SkipWithError(qPrintable(mensaje)); break; }
    }
    c.Desconectar();
}

void ScriptDirecto(benchmark::State& estado, Motor motor) {
    ConexionDatos& c = gConexion();
    if (!Preparar(c, motor)) {
        estado.SkipWithError(motor == Motor::SQLite ? qPrintable(c.UltimoErrorConexion())
                                                    : "sin servidor PostgreSQL (RENDALIA_PG)");
        return;
    }
    QSqlDatabase& db = c.Base();
    // Only the SQL texts of this script are used; receipt 0 is never written.
    const Sentencias modelo = ScriptRecibo(0);
    std::vector<std::unique_ptr<QSqlQuery>> consultas;
    for (const Sentencia& s : modelo) {
        if (s.Vacia()) continue;
        // One query per non-empty statement, prepared before timing starts. The two B_ASIENTO
        // inserts share a text but get a query each, which keeps positions in step with the
        // script.
        auto q = std::make_unique<QSqlQuery>(db);
        q->prepare(s.sql);
        consultas.push_back(std::move(q));
    }
    // SQLite's IMMEDIATE takes the write lock at the start, not at the first insert; PostgreSQL
    // has no such form.
    const char* inicio = motor == Motor::SQLite ? "BEGIN IMMEDIATE" : "BEGIN";
    int n = 0;
    for (auto _ : estado) {
        const Sentencias s = ScriptRecibo(++n);
        QSqlQuery(inicio, db);
        size_t k = 0;
        for (const Sentencia& st : s) {
            if (st.Vacia()) continue;
            // k advances only on non-empty statements, so the script's entry 1 uses query 0 and
            // its entry 6 uses query 5.
            QSqlQuery& q = *consultas[k++];
            for (int i = 0; i < st.valores.size(); ++i) {
                const QVariant& v = st.valores[i];
                // Dates are bound as ISO text, here 2026-12-13; other values go as they are.
                q.bindValue(i, v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString("yyyy-MM-dd")) : v);
            }
            if (!q.exec()) { estado.SkipWithError("fallo directo"); return; }
        }
        // Inside the loop, so the cost of committing each receipt is part of the time.
        QSqlQuery("COMMIT", db);
    }
    c.Desconectar();
}

} // namespace

BENCHMARK_CAPTURE(ScriptDirecto, SQLite, Motor::SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScriptPorElNucleo, SQLite, Motor::SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScriptDirecto, PostgreSQL, Motor::PostgreSQL)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScriptPorElNucleo, PostgreSQL, Motor::PostgreSQL)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Must come before the benchmarks run, as Preparar reads the pointer for SQLite.
    dirTemporal = &dir;
    benchmark::Initialize(&argc, argv);
    InformeCociente informe("ScriptDirecto", "nucleo", 1.3, "us");
    benchmark::RunSpecifiedBenchmarks(&informe);
    benchmark::Shutdown();
    return 0;
}
