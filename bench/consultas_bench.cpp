// The customer look-up over 200,000 customers (and the article look-up over
// 100,000 articles): opening the list form and each F5 narrowing, against
// the same query run bare through Qt SQL reading every row. Also the list's
// size and the process memory after many loads: the form holds at most the
// row limit (TopConsArt, 1000 by default) whatever the table's size.
// SQLite always; PostgreSQL when RENDALIA_PG names a server.

#include "conexiondatos.h"
#include "demo_bd.h"
#include "entorno_bench.h"
#include "esquema_bd.h"
#include "lib_clscons3.h"
#include "lib_frmcons3.h"
#include "mediana.h"
#include "recordset.h"
#include "sesion.h"
#include "sql_consulta.h"

#include <QApplication>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTreeView>
#include "modelo_consulta.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

QTemporaryDir* dirTemporal = nullptr;
// Sizes from BENCH_CLIENTES (200,000) and BENCH_ARTICULOS (100,000).
const int kClientes = EnteroDe("BENCH_CLIENTES", 200000);
const int kArticulos = EnteroDe("BENCH_ARTICULOS", 100000);

long MemoriaResidenteKB() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> partes = f.readAll().split(' ');
    return partes.size() > 1 ? partes[1].toLong() * 4 : 0;
}

// Opens (and fills once) the benchmark database of an engine.
bool Preparar(Motor motor) {
    static std::map<Motor, bool> listo;
    ConexionDatos& c = gConexion();
    c.Desconectar();
    if (motor == Motor::SQLite) {
        c.Servidor.clear();
        c.BaseDatos = dirTemporal->filePath("bench_consultas.db");
    } else {
        const QString pg = qEnvironmentVariable("RENDALIA_PG");
        if (pg.isEmpty()) return false;
        c.Servidor = pg;
        c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
        c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
        c.BaseDatos = "postgres";
        if (!listo[motor]) {
            if (!c.Conectar()) return false;
            if (c.Escalar("SELECT COUNT(*) FROM pg_database WHERE datname = 'rendalia_bench_consultas'").toInt() > 0)
                c.Ejecutar("DROP DATABASE rendalia_bench_consultas");
            c.Ejecutar("CREATE DATABASE rendalia_bench_consultas");
            c.Desconectar();
        }
        c.BaseDatos = "rendalia_bench_consultas";
    }
    if (!c.Conectar()) return false;
    if (!listo[motor]) {
        QElapsedTimer t;
        t.start();
        EsquemaBD::Actualizar(c);
        DemoBD::Cargar(c);
        DemoBD::CargarGrande(c, kClientes, 5, 5, QDate::currentDate(), kArticulos);
        c.Ejecutar("ANALYZE");
        std::fprintf(stderr, "%s: %d clientes y %d articulos cargados en %.1f s\n",
                     motor == Motor::SQLite ? "SQLite" : "PostgreSQL", kClientes, kArticulos, t.elapsed() / 1000.0);
        listo[motor] = true;
    }
    PreparaConsultas(c);
    return true;
}

QString SqlDe(const QString& tabla) {
    QString w;
    return gConsulta().ArmarConsulta(tabla, QString(), w, QString()).sql;
}

// The same statement, prepared and bound by hand, every value of every row read.
int Directo(ConexionDatos& c, const QString& sql, const QVariantList& valores) {
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    q.prepare(c.AdaptarSQL(sql));
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (!q.exec()) return -1;
    const int n = q.record().count();
    int filas = 0;
    QString suma;
    while (q.next()) {
        for (int i = 0; i < n; ++i) suma = q.value(i).toString();
        ++filas;
    }
    return filas;
}

void AbrirDirecto(benchmark::State& estado, Motor motor, const char* tabla) {
    if (!Preparar(motor)) { estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)"); return; }
    const QString sql = SqlDe(tabla);
    int filas = 0;
    for (auto _ : estado) filas = Directo(gConexion(), sql, {});
    estado.counters["filas"] = filas;
}

// As the look-up service opens it: the session's form, reset and filled.
int AbrirUnaVez(const char* tabla) {
    QString w;
    const ConsultaArmada a = gConsulta().ArmarConsulta(tabla, QString(), w, QString());
    AperturaConsulta apertura;
    Lib_FrmCons3& f = *apertura;
    f.sql = a.sql;
    f.valores = a.valores;
    f.OrdenarPorLwv = a.ordenarPorLwv;
    f.Form_Load();
    const int filas = f.CantidadFilas();
    f.Form_Unload();
    return filas;
}

void AbrirFormulario(benchmark::State& estado, Motor motor, const char* tabla) {
    if (!Preparar(motor)) { estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)"); return; }
    int filas = 0;
    for (auto _ : estado) filas = AbrirUnaVez(tabla);
    estado.counters["filas"] = filas;
}

// A look-up form as F5 finds it: the list of `tabla` shown whole, "contains"
// searches (the typed text inside wildcards), `texto` typed in the first box
// (each key searches the list shown).
void FormularioParaF5(Lib_FrmCons3& f, const char* tabla, const char* texto) {
    f.CfgUsaConsultaLIKE = true;
    f.sql = SqlDe(tabla);
    f.Form_Load();
    f.CmbSearch[0]->setText(texto);
}

// The look-up's statement after F5 on its first search box.
struct F5 {
    QString sql;
    QVariantList valores;
    QString seek;          // the same list's rows read by their key
    QVariantList claves;
};

F5 ArmarF5(const char* tabla, const char* texto) {
    static std::map<std::pair<Motor, std::string>, F5> hechos;
    const auto clave = std::make_pair(gConexion().motor(), std::string(tabla) + "|" + texto);
    auto it = hechos.find(clave);
    if (it != hechos.end()) return it->second;
    F5 r;
    Lib_FrmCons3 f;
    FormularioParaF5(f, tabla, texto);
    f.BusquedaServidor(0);
    r.sql = f.sql;
    r.valores = f.valores;
    // The floor: an index seek of the very rows F5 finds, by primary key,
    // same columns and order.
    const QString campoClave = QString(tabla) == "VT_CLIENTES" ? "CODIGO" : "IDARTICULO";
    auto rs = gConexion().AbrirRecordset(r.sql, r.valores);
    int k = -1;
    for (int i = 0; i < rs->CantidadCampos(); ++i)
        if (rs->Campo(i).nombre.compare(campoClave, Qt::CaseInsensitive) == 0) k = i;
    QStringList marcas, textos;
    for (; !rs->Fin() && k >= 0; rs->Siguiente()) {
        r.claves << rs->Valor(k);
        textos << rs->Valor(k).toString();
        marcas << "?";
    }
    QString base = SqlDe(tabla);
    QVariantList v;
    if (gConexion().motor() == Motor::PostgreSQL && !textos.isEmpty()) {
        // One list bound, each key sought through the key's index. A list
        // of a thousand parameters costs PostgreSQL more to plan than the
        // search to run, and "= ANY(array)" of a thousand keys it reads by
        // walking the table.
        SqlConsulta::AgregarCondicion(base, v, campoClave + " IN (SELECT unnest(string_to_array(?, chr(31))))",
                                      {textos.join(QChar(31))});
    } else {
        SqlConsulta::AgregarCondicion(base, v, campoClave + " IN (" + (marcas.isEmpty() ? "NULL" : marcas.join(", ")) + ")",
                                      r.claves);
    }
    r.seek = base;
    r.claves = v;
    if (qEnvironmentVariable("BENCH_DETALLE") == "1")
        std::printf("F5 %s \"%s\": %s (%d filas)\n", tabla, texto, qPrintable(r.sql), int(marcas.size()));
    hechos[clave] = r;
    return r;
}

void F5Directo(benchmark::State& estado, Motor motor, const char* tabla, const char* texto) {
    if (!Preparar(motor)) { estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)"); return; }
    const F5 f5 = ArmarF5(tabla, texto);
    int filas = 0;
    for (auto _ : estado) filas = Directo(gConexion(), f5.sql, f5.valores);
    estado.counters["filas"] = filas;
}

void F5Indice(benchmark::State& estado, Motor motor, const char* tabla, const char* texto) {
    if (!Preparar(motor)) { estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)"); return; }
    const F5 f5 = ArmarF5(tabla, texto);
    int filas = 0;
    for (auto _ : estado) filas = Directo(gConexion(), f5.seek, f5.claves);
    estado.counters["filas"] = filas;
}

void F5Formulario(benchmark::State& estado, Motor motor, const char* tabla, const char* texto) {
    if (!Preparar(motor)) { estado.SkipWithError("sin servidor PostgreSQL (RENDALIA_PG)"); return; }
    Lib_FrmCons3 f;
    FormularioParaF5(f, tabla, texto);
    int filas = 0;
    for (auto _ : estado) {
        f.BusquedaServidor(0);
        filas = f.CantidadFilas();
        estado.PauseTiming();
        f.CmdNueva_Click();
        f.CmbSearch[0]->setText(texto);
        estado.ResumeTiming();
    }
    estado.counters["filas"] = filas;
}

// What a user types: a common surname, a trade and a street, an article.
struct CasoF5 {
    const char* nombre;
    const char* tabla;
    const char* texto;
};
const CasoF5 kCasosF5[] = {{"Clientes_FERREYRA", "VT_CLIENTES", "FERREYRA"},
                           {"Clientes_KIOSCO_BELGRANO", "VT_CLIENTES", "KIOSCO BELGRANO"},
                           {"Articulos_DULCE_DE_LECHE", "V_MA_ARTICULOS", "DULCE DE LECHE"}};

// Two sides timed as pairs run one after the other (alternating which goes
// first), each after `reponer` (untimed), so that the shared machine's drift
// falls on both; the medians of each side and of the pairs' ratios.
struct Pares {
    double programa = 0, base = 0, cociente = 0;
    std::size_t cantidad = 0;
};

Pares MedirPares(const std::function<void()>& reponer, const std::function<void()>& programa,
                 const std::function<void()>& base) {
    auto medir = [&](const std::function<void()>& paso) {
        reponer();
        QElapsedTimer t;
        t.start();
        paso();
        return t.nsecsElapsed() / 1e6;
    };
    std::vector<double> ladoPrograma, ladoBase, cocientes;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < 300 && (i < 11 || total.elapsed() < 1500); ++i) {
        double p, b;
        if (i % 2 == 0) {
            p = medir(programa);
            b = medir(base);
        } else {
            b = medir(base);
            p = medir(programa);
        }
        ladoPrograma.push_back(p);
        ladoBase.push_back(b);
        cocientes.push_back(p / b);
    }
    return {Mediana(ladoPrograma), Mediana(ladoBase), Mediana(cocientes), cocientes.size()};
}

// The aims, in pairs. An opening: the session's form reset and filled
// against its query run bare. An F5: the form's F5 against the same form
// filled from an index seek of the same rows, both from the full list with
// the text typed.
void MedirObjetivos(Motor motor) {
    if (!Preparar(motor)) return;
    const char* nombreMotor = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
    for (const auto& [tabla, nombre] : {std::pair{"VT_CLIENTES", "Clientes"}, {"V_MA_ARTICULOS", "Articulos"}}) {
        const QString sql = SqlDe(tabla);
        const Pares p = MedirPares([] {}, [&] { AbrirUnaVez(tabla); }, [&] { Directo(gConexion(), sql, {}); });
        std::printf("Cociente Apertura %s_%s: %.2f (formulario %.3f ms / consulta directa %.3f ms, mediana de %zu "
                    "pares, objetivo <= 2.00)\n",
                    nombre, nombreMotor, p.cociente, p.programa, p.base, p.cantidad);
    }
    for (const CasoF5& caso : kCasosF5) {
        const F5 f5 = ArmarF5(caso.tabla, caso.texto);
        Lib_FrmCons3 f;
        FormularioParaF5(f, caso.tabla, caso.texto);
        auto reponer = [&] {
            f.CmdNueva_Click();
            f.CmbSearch[0]->setText(caso.texto);
        };
        auto buscar = [&] { f.BusquedaServidor(0); };
        auto porClave = [&] {
            f.sql = f5.seek;
            f.valores = f5.claves;
            f.Form_Load();
        };
        reponer();
        buscar();
        const int filasBusqueda = f.CantidadFilas();
        porClave();
        const int filasClave = f.CantidadFilas();
        const Pares p = MedirPares(reponer, buscar, porClave);
        std::printf("Cociente F5 %s_%s frente al indice: %.2f (formulario %.3f ms / el formulario con las mismas "
                    "filas por clave %.3f ms, mediana de %zu pares, %d filas%s, objetivo <= 2.00)\n",
                    caso.nombre, nombreMotor, p.cociente, p.programa, p.base, p.cantidad, filasBusqueda,
                    filasBusqueda == filasClave ? "" : " (el indice trajo otra cantidad)");
    }
}

// BENCH_DETALLE=1: where an opening's time goes (a form built, filled and
// destroyed each time, as before the session kept one; the kept form reset).
void Detalle(Motor motor) {
    if (qEnvironmentVariable("BENCH_DETALLE") != "1" || !Preparar(motor)) return;
    double construir = 0, cargar = 0, destruir = 0, consulta = 0, reiniciar = 0;
    const int veces = 200;
    const QString sql = SqlDe("VT_CLIENTES");
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        auto f = std::make_unique<Lib_FrmCons3>();
        construir += t.nsecsElapsed();
        t.restart();
        f->sql = sql;
        f->Form_Load();
        cargar += t.nsecsElapsed();
        t.restart();
        f.reset();
        destruir += t.nsecsElapsed();
        t.restart();
        Directo(gConexion(), sql, {});
        consulta += t.nsecsElapsed();
        t.restart();
        { AperturaConsulta apertura; }
        reiniciar += t.nsecsElapsed();
    }
    std::printf("Detalle %s: construir %.3f ms, Form_Load %.3f ms, destruir %.3f ms, consulta %.3f ms; "
                "tomar y devolver el formulario de la sesion %.3f ms\n",
                motor == Motor::SQLite ? "SQLite" : "PostgreSQL", construir / veces / 1e6, cargar / veces / 1e6,
                destruir / veces / 1e6, consulta / veces / 1e6, reiniciar / veces / 1e6);
}

void Memoria(Motor motor) {
    if (!Preparar(motor)) return;
    const char* nombre = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
    long antes = 0;
    int filas = 0;
    for (int i = 0; i < 30; ++i) {
        if (i == 5) antes = MemoriaResidenteKB();
        Lib_FrmCons3 f;
        f.sql = SqlDe("VT_CLIENTES");
        f.Form_Load();
        filas = f.CantidadFilas();
    }
    const long despues = MemoriaResidenteKB();
    std::printf("Memoria %s: lista de %d filas (limite 1000) sobre %d clientes; memoria residente tras 25 aperturas "
                "mas: %+ld KB\n",
                nombre, filas, kClientes, despues - antes);
    gConexion().Desconectar();
}

// Each engine's openings, then each F5 case: its seek, its statement bare, the form.
void Registrar() {
    for (const Motor motor : {Motor::SQLite, Motor::PostgreSQL}) {
        const std::string nombreMotor = motor == Motor::SQLite ? "SQLite" : "PostgreSQL";
        for (const auto& [tabla, nombre] : {std::pair{"VT_CLIENTES", "Clientes"}, {"V_MA_ARTICULOS", "Articulos"}}) {
            const std::string caso = std::string(nombre) + "_" + nombreMotor;
            benchmark::RegisterBenchmark(("AbrirDirecto/" + caso).c_str(), AbrirDirecto, motor, tabla)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("AbrirFormulario/" + caso).c_str(), AbrirFormulario, motor, tabla)
                ->Unit(benchmark::kMillisecond);
        }
        for (const CasoF5& c : kCasosF5) {
            const std::string caso = std::string(c.nombre) + "_" + nombreMotor;
            benchmark::RegisterBenchmark(("F5Indice/" + caso).c_str(), F5Indice, motor, c.tabla, c.texto)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("F5Directo/" + caso).c_str(), F5Directo, motor, c.tabla, c.texto)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("F5Formulario/" + caso).c_str(), F5Formulario, motor, c.tabla, c.texto)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

// Prints each pair of series' ratio after the table: an opening against its
// bare query; an F5 against its statement run bare, and its statement against
// an index seek of the same rows (what the index itself costs, apart from the
// form). The aims are measured in pairs by MedirObjetivos.
class InformeCociente : public benchmark::ConsoleReporter {
public:
    // Without colours: a colour reset would stick to the first ratio line,
    // and the test command keeps only lines that start with "Cociente".
    InformeCociente() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string nombre = r.benchmark_name();
            const auto barra = nombre.find('/');
            const std::string clase = nombre.substr(0, barra), caso = nombre.substr(barra + 1);
            const std::string clave = (clase.rfind("F5", 0) == 0 ? "F5 " : "Apertura ") + caso;
            tiempos_[clase][clave] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto de = [&](const char* clase, const std::string& clave) {
            const auto& t = tiempos_[clase];
            const auto it = t.find(clave);
            return it == t.end() ? 0.0 : it->second;
        };
        for (const auto& [clave, t] : tiempos_["AbrirFormulario"])
            if (const double d = de("AbrirDirecto", clave); d > 0)
                std::printf("Cociente %s, series: %.2f (formulario %.2f ms / consulta directa %.2f ms)\n",
                            clave.c_str(), t / d, t, d);
        for (const auto& [clave, t] : tiempos_["F5Formulario"]) {
            const double d = de("F5Directo", clave), i = de("F5Indice", clave);
            if (d > 0)
                std::printf("Cociente %s: %.2f (formulario %.2f ms / consulta directa %.2f ms)\n", clave.c_str(), t / d,
                            t, d);
            if (d > 0 && i > 0)
                std::printf("Cociente %s, sentencia frente al indice: %.2f (%.2f ms / las mismas filas por clave "
                            "%.2f ms)\n",
                            clave.c_str(), d / i, d, i);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> tiempos_;
};

// The offscreen platform warns on every window it cannot size or raise;
// writing those lines is no part of a look-up's cost.
void SinAvisosDePlataforma(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (texto.startsWith("This plugin does not support")) return;
    if (tipo != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(texto));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(SinAvisosDePlataforma);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    dirTemporal = &dir;
    qputenv("RENDALIA_DATOS", dir.filePath("datos").toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    Registrar();
    InformeCociente informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    MedirObjetivos(Motor::SQLite);
    MedirObjetivos(Motor::PostgreSQL);
    Detalle(Motor::SQLite);
    Detalle(Motor::PostgreSQL);
    Memoria(Motor::SQLite);
    Memoria(Motor::PostgreSQL);
    benchmark::Shutdown();
    return 0;
}
