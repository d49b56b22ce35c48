// Loading today's 500-document route of salesman 1 ("&Cargar Datos >>>":
// salesman assignment, automatic application, the three lists and the
// delivery-note summary) from a database of 1,000,000 vouchers and from one of
// 10,000, against the same statements run bare through prepared Qt SQL
// queries. Prints, per engine, the load over the bare statements (floor: at
// most 3) and the small database's speed-up over the large one (at most 1.5:
// the load reads by index and never scans). SQLite always; PostgreSQL when
// RENDALIA_PG names a server.

#include "entorno_bench.h"
#include "carga_ruta.h"
#include "consultas_ruta.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "sesion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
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

void Carga(benchmark::State& estado, Motor motor, int comprobantes) {
    std::string error;
    ConexionDatos* c = Preparar(motor, comprobantes, &error);
    if (!c) { estado.SkipWithError(error.c_str()); return; }
    int documentos = 0;
    for (auto _ : estado) {
        PlanillaRuta planilla;
        CargaRuta carga(*c, planilla);
        carga.vendedor = "1";
        carga.fecha = Hoy();
        carga.tcGasto = "CC";
        if (carga.CargarDatos() != CargaRuta::Resultado::Completa) { estado.SkipWithError("carga incompleta"); return; }
        documentos = planilla.documentos.size() - 1;
        benchmark::DoNotOptimize(planilla);
    }
    estado.counters["documentos"] = documentos;
}

// The statements the load runs, each prepared once, bound and read whole.
void Directo(benchmark::State& estado, Motor motor, int comprobantes) {
    std::string error;
    ConexionDatos* c = Preparar(motor, comprobantes, &error);
    if (!c) { estado.SkipWithError(error.c_str()); return; }
    QSqlDatabase& db = c->Base();
    auto preparar = [&](const QString& sql) {
        auto q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        q->prepare(c->AdaptarSQL(sql));
        return q;
    };
    auto asientos = preparar(SqlRuta::AsignarVendedorAsientos);
    auto cabeceras = preparar(SqlRuta::AsignarVendedorComprobantes);
    auto proformas = preparar(SqlRuta::ProformasImpagas);
    auto recibos = preparar(SqlRuta::RecibosPendientes);
    auto ruta = preparar(SqlRuta::Ruta(true, true));
    auto pago = preparar(SqlRuta::PagoDocumento);
    auto cantidades = preparar(SqlRuta::CantidadesComprobante);
    auto remitos = preparar(SqlRuta::ResumenRemitos);
    const QString fecha = QDate::currentDate().toString("yyyy-MM-dd");
    auto ejecutar = [&](QSqlQuery& q, const QVariantList& valores) {
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
        if (!q.exec()) throw std::runtime_error("fallo directo");
    };
    auto leerTodo = [](QSqlQuery& q, int campos) {
        int n = 0;
        while (q.next())
            for (int i = 0; i < campos; ++i) benchmark::DoNotOptimize(q.value(i)), ++n;
        q.finish();
        return n;
    };
    try {
        for (auto _ : estado) {
            ejecutar(*asientos, {fecha});
            ejecutar(*cabeceras, {fecha});
            ejecutar(*proformas, {fecha});
            QStringList cuentas;
            while (proformas->next()) cuentas << proformas->value(0).toString();
            proformas->finish();
            for (const QString& cuenta : cuentas) {
                ejecutar(*recibos, {cuenta, fecha});
                leerTodo(*recibos, 6);
            }
            ejecutar(*ruta, {"CC", "   1", fecha});
            struct Doc { QString cuenta, tc, suc, num, let, id; };
            QVector<Doc> docs;
            while (ruta->next()) {
                const QString tc = ruta->value(2).toString();
                for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(ruta->value(i));
                if (tc != "CC" && tc != "CB" && tc != "CBFP" && tc != "CBCT")
                    docs.append({ruta->value(0).toString(), tc, ruta->value(3).toString(), ruta->value(4).toString(),
                                 ruta->value(5).toString(), ruta->value(8).toString()});
            }
            ruta->finish();
            for (const Doc& d : docs) {
                ejecutar(*pago, {d.cuenta, d.tc, d.suc, d.num, d.let});
                leerTodo(*pago, 1);
                ejecutar(*cantidades, {d.id, d.tc});
                leerTodo(*cantidades, 3);
            }
            ejecutar(*remitos, {"   1", fecha});
            leerTodo(*remitos, 7);
        }
    } catch (const std::exception& e) {
        estado.SkipWithError(e.what());
    }
}

} // namespace


namespace {

// Prints each engine's two ratios after the table.
class InformeRuta : public benchmark::ConsoleReporter {
public:
    explicit InformeRuta(int grande) : grande_(grande) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions: the machine may be shared.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            std::string nombre = r.run_name.str(); // "Carga/SQLite/1000000/repeats:5"
            nombre = nombre.substr(0, nombre.find("/repeats:"));
            tiempos_[nombre] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* motor : {"SQLite", "PostgreSQL"}) {
            const std::string m(motor);
            const std::string n = "/" + std::to_string(grande_);
            const double grande = Tiempo("Carga/" + m + n), chica = Tiempo("Carga/" + m + "/10000"),
                         directo = Tiempo("Directo/" + m + n);
            if (grande <= 0) continue;
            if (directo > 0)
                std::printf("%s: carga %.1f ms / sentencias solas %.1f ms = %.2f (piso <= 3.00)\n", motor, grande, directo,
                            grande / directo);
            if (chica > 0)
                std::printf("%s: %d comprobantes %.1f ms / 10000 comprobantes %.1f ms = %.2f (piso <= 1.50)\n",
                            motor, grande_, grande, chica, grande / chica);
        }
    }

private:
    double Tiempo(const std::string& nombre) const {
        auto it = tiempos_.find(nombre);
        return it == tiempos_.end() ? 0 : it->second;
    }
    std::map<std::string, double> tiempos_;
    int grande_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    dirTemporal = &dir;
    benchmark::Initialize(&argc, argv);
    // The large database's size from BENCH_COMPROBANTES (1,000,000), the
    // small one 10,000; BENCH_VECES repetitions (5), the median reported.
    const int grande = EnteroDe("BENCH_COMPROBANTES", 1000000), veces = EnteroDe("BENCH_VECES", 5);
    for (Motor motor : {Motor::SQLite, Motor::PostgreSQL}) {
        const std::string m = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
        for (auto [nombre, tamano, funcion] : {std::tuple{"Directo/", grande, &Directo}, std::tuple{"Carga/", grande, &Carga},
                                               std::tuple{"Carga/", 10000, &Carga}}) {
            benchmark::RegisterBenchmark((nombre + m + "/" + std::to_string(tamano)).c_str(),
                                         [funcion, motor, tamano](benchmark::State& s) { funcion(s, motor, tamano); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(veces)
                ->ReportAggregatesOnly(true);
        }
    }
    InformeRuta informe(grande);
    benchmark::RunSpecifiedBenchmarks(&informe);
    benchmark::Shutdown();
    bases.clear();
    return 0;
}
