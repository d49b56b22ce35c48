// The totals record: its creation (every setting in one query) against that
// one query run bare, and one silent totals pass over a 200-line voucher.
// SQLite always; PostgreSQL when RENDALIA_PG names a server.

#include "conexiondatos.h"
#include "esquema_bd.h"
#include "sesion.h"
#include "totales.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "informe_cociente.h"

#include <benchmark/benchmark.h>

namespace {

// Set by main to its own QTemporaryDir before any benchmark runs; Preparar makes its numbered
// folders inside it.
QTemporaryDir* dirTemporal = nullptr;

bool Preparar(ConexionDatos& c, Motor motor) {
    c.Desconectar();
    if (motor == Motor::SQLite) {
        c.Servidor.clear();
        // A fresh folder each time: the administration database lies beside it.
        static int n = 0;
        // The first SQLite call uses folder 1, the next folder 2. The folder has to exist before
        // connecting, because SQLite creates a missing file but not a missing directory.
        const QString carpeta = dirTemporal->filePath(QString::number(++n));
        QDir().mkpath(carpeta);
        c.BaseDatos = carpeta + "/totales.db";
    } else {
        const QString pg = qEnvironmentVariable("RENDALIA_PG");
        if (pg.isEmpty()) return false;
        c.Servidor = pg;
        c.BaseDatos = "postgres";
        c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
    }
    if (!c.Conectar()) return false;
    // Drops whatever the public and admin schemas hold in the server's postgres database, so that
    // PostgreSQL starts as empty as SQLite does in its new folder.
    if (motor == Motor::PostgreSQL) {
        c.Ejecutar("DROP SCHEMA IF EXISTS public CASCADE");
        c.Ejecutar("CREATE SCHEMA public");
        c.Ejecutar("DROP SCHEMA IF EXISTS admin CASCADE");
    }
    // Has to run before the inserts below, which need TA_CONFIGURACION to be there.
    EsquemaBD::Actualizar(c);
    // A configuration table of realistic size: the keys read plus many others.
    for (int i = 0; i < 400; ++i)
        c.Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, 'NO')",
                   {QString("CLAVE_%1").arg(i)});
    // Six of these seven keys are among the fourteen in Claves(). The seventh, CTARECARGO, holds
    // the account that TotalizarVoucher puts on its last other concept.
    for (const auto& [k, v] : QList<QPair<QString, QString>>{
             {"PIVA", "21"}, {"PIVAREC", "10.5"}, {"CONDIVAEMPRESA", "1"}, {"PRECIOSFINALES", "NO"},
             {"CLASEPRECIOOFERTA", "3"}, {"OFERTAPORDESCUENTO", "SI"}, {"CTARECARGO", "43101"}})
        c.Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, ?)", {k, v});
    gSesion().cantidadDecimales = "2";
    return true;
}

// The list is built once and supplies both the number of markers and the bound values, so the two
// cannot drift apart. The keys must stay in upper case, because the query compares them with
// UPPER(Clave).
const QStringList& Claves() {
    static const QStringList claves{"CLASEPRECIOOFERTA", "OFERTACANTIDADPRECIOUNITARIO", "OFERTAPORDESCUENTO",
                                    "USAMULTIPLESDESCUENTOSCOMPRAS", "CLASE2CONIVA", "MAESTROARTICULOCONIVA",
                                    "COMPRASOLOLODELISTA", "PRECIOSFINALES", "PRECIOSFINALESPERC",
                                    "PRECIOSFINALESNETO", "COMPRAIMPORTELISTABRUTO", "CONDIVAEMPRESA", "PIVA",
                                    "PIVAREC"};
    return claves;
}

// The bare side of the ratio: the query is prepared once outside the loop, and only binding,
// running and reading it are timed.
void CreacionDirecta(benchmark::State& estado, Motor motor) {
    ConexionDatos& c = gConexion();
    if (!Preparar(c, motor)) { estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)"); return; }
    QStringList marcas;
    // One marker per key, joined below into a list of fourteen question marks.
    for (int i = 0; i < Claves().size(); ++i) marcas << "?";
    QSqlQuery q(c.Base());
    q.prepare("SELECT UPPER(Clave), Valor FROM TA_CONFIGURACION WHERE UPPER(Clave) IN (" + marcas.join(", ") + ")");
    for (auto _ : estado) {
        for (int i = 0; i < Claves().size(); ++i) q.bindValue(i, Claves()[i]);
        if (!q.exec()) { estado.SkipWithError("fallo directo"); return; }
        while (q.next()) benchmark::DoNotOptimize(q.value(1));
    }
    c.Desconectar();
}

void CreacionDelRegistro(benchmark::State& estado, Motor motor) {
    ConexionDatos& c = gConexion();
    if (!Preparar(c, motor)) { estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)"); return; }
    for (auto _ : estado) {
        // Built and destroyed in every iteration, so the time covers the record's whole life and
        // not just its query.
        clsTotales t(c);
        benchmark::DoNotOptimize(t.gAlicIVA);
    }
    c.Desconectar();
}

// 200 article lines at two rates, 10 task lines and 5 other concepts.
void TotalizarVoucher(benchmark::State& estado, Motor motor) {
    ConexionDatos& c = gConexion();
    if (!Preparar(c, motor)) { estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)"); return; }
    // Each grid has one row more than its lines, since the loops fill from row 1 and leave row 0
    // alone.
    GrillaLineas tareas(11, ColumnasGrilla::Tareas), articulos(201, ColumnasGrilla::Articulos),
        otros(6, ColumnasGrilla::OtrosConceptos);
    for (int f = 1; f <= 10; ++f) {
        tareas.SetTextMatrix(f, 0, QString::number(f));
        tareas.SetTextMatrix(f, 2, "1:30");
        tareas.SetTextMatrix(f, 6, "100");
    }
    for (int f = 1; f <= 200; ++f) {
        articulos.SetTextMatrix(f, 0, QString("ART%1").arg(f));
        articulos.SetTextMatrix(f, 8, QString::number(f % 7 + 1));
        articulos.SetTextMatrix(f, 14, f % 5 == 0 ? "5" : "");
        articulos.SetTextMatrix(f, 17, "121");
        articulos.SetTextMatrix(f, 20, QString("%1.25").arg(90 + f % 20));
        articulos.SetTextMatrix(f, 36, f % 3 == 0 ? "10.5" : "21");
        articulos.SetTextMatrix(f, 43, "0.5");
    }
    for (int f = 1; f <= 5; ++f) {
        otros.SetTextMatrix(f, 0, "Flete");
        otros.SetTextMatrix(f, 1, "50");
        // Only the fifth line carries an account, the same 43101 that Preparar stores under
        // CTARECARGO.
        otros.SetTextMatrix(f, 3, f == 5 ? "43101" : "");
    }
    // Created outside the loop, so its configuration query stays out of the timed pass; every pass
    // reuses this record and the same three grids.
    clsTotales t(c);
    for (auto _ : estado) {
        clsTotales::ArgumentosTotalizar a;
        a.Letra = "B";
        // main creates only a QCoreApplication, under which no widget can be shown, so the pass
        // has to run without its form.
        a.MuestraFormTotales = false;
        a.SoloTotalizar = true;
        t.Totalizar(&tareas, &articulos, &otros, a);
        benchmark::DoNotOptimize(t.mTotal);
    }
    c.Desconectar();
}

} // namespace

// Benchmarks run in the order they are registered, so each engine's bare query comes just before
// the record it is compared with.
BENCHMARK_CAPTURE(TotalizarVoucher, SQLite, Motor::SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TotalizarVoucher, PostgreSQL, Motor::PostgreSQL)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CreacionDirecta, SQLite, Motor::SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CreacionDelRegistro, SQLite, Motor::SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CreacionDirecta, PostgreSQL, Motor::PostgreSQL)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CreacionDelRegistro, PostgreSQL, Motor::PostgreSQL)->Unit(benchmark::kMicrosecond);

namespace {

// The 200-line pass is printed, never paired: the ratio line sets only the
// record's creation against its one query (the pass, being named neither,
// used to stand in the program's side and give a ratio of some 90).
class InformeTotales : public InformeCociente {
public:
    using InformeCociente::InformeCociente;
    // Tests whether the name begins with TotalizarVoucher, which covers both engines, as the
    // capture's name follows after a slash. The first run is enough to decide, since the runs
    // reported together belong to one benchmark.
    void ReportRuns(const std::vector<Run>& runs) override {
        if (!runs.empty() && runs.front().run_name.str().rfind("TotalizarVoucher", 0) == 0) {
            // Calls the console reporter by name to step over InformeCociente, so these runs are
            // printed without reaching its pairing.
            ConsoleReporter::ReportRuns(runs);
            return;
        }
        InformeCociente::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // dir is declared in main so that the folder outlives every run; the pointer must be set
    // before the benchmarks start.
    dirTemporal = &dir;
    benchmark::Initialize(&argc, argv);
    InformeTotales informe("CreacionDirecta", "registro", 1.5, "us", " (una consulta de configuracion)");
    benchmark::RunSpecifiedBenchmarks(&informe);
    benchmark::Shutdown();
    return 0;
}
