// Start-up as the operator meets it: the real program (build/app/rendalia)
// started with the session string, timed from the launch until its main
// window has painted for the first time (the test control's "pintada"),
// median of BENCH_VECES starts (5). SQLite always; PostgreSQL when
// RENDALIA_PG names a server. Under the X server DISPLAY names; without one,
// under an Xvfb of its own when Xvfb is installed, else offscreen. Aim:
// 500 ms.
//
// The database is the demo's, or with BENCH_ARRANQUE_GRANDE=1 the large set
// (BENCH_COMPROBANTES vouchers, 1,000,000; BENCH_CLIENTES customers,
// 200,000), kept for a later run with RENDALIA_BENCH_CONSERVAR=1 (SQLite's
// in BENCH_CARPETA). Each start prints what the session's connection sent
// up to the paint (its opening included) and the links tried before it.
//
// BENCH_PROGRAMA names another build of the program to start instead.
//
// BENCH_ACTUALIZACION=1 also opens, BENCH_VECES times, a copy of that
// database taken back to before the search fragments (migration 262 and
// every one after it, as the schema's files list them: what they made
// dropped or reset, their versions forgotten), as a database made by the
// version before them: the program's start to its first paint, the
// upgrade's banner shown meanwhile, against the same upgrade run by the
// library alone on another such copy.

#include "entorno_bench.h"
#include "esquema_bd.h"
#include "mediana.h"
#include "conexiondatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <vector>
#include <unistd.h>

namespace {

struct Inicio {
    double ms = -1;
    // Where the wait went: until the banner before the link ("cartel
    // Conectando..."; the libraries, Qt and the form's making), until the
    // window shows ("lista"; the session's link and the start-up's reads),
    // and the processor time the program had used at its first paint.
    double enlace = -1, lista = -1, cpu = -1;
    QString cuenta; // "sentencias n viajes m enlaces k"
};

// The processor time (user and system) a running process has used, ms.
double TiempoCpu(qint64 pid) {
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray t = f.readAll();
    // Fields after the command's name (which may hold spaces): the 14th and
    // 15th of the line are the 12th and 13th after it.
    const QList<QByteArray> campos = t.mid(t.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13) return -1;
    return (campos[11].toLongLong() + campos[12].toLongLong()) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// One start: ms until the first paint, or -1.
Inicio Arranque(const QProcessEnvironment& entorno, const QString& sesion) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    QElapsedTimer reloj;
    reloj.start();
    // BENCH_PROGRAMA: another build of the program (the one before a change),
    // started on the same databases in turn with this one.
    p.start(qEnvironmentVariable("BENCH_PROGRAMA", RENDALIA_PROGRAMA), {sesion});
    QByteArray salida;
    Inicio r;
    while (p.waitForReadyRead(600000)) {
        salida += p.readAllStandardOutput();
        const double ahora = reloj.nsecsElapsed() / 1e6;
        if (r.enlace < 0 && salida.contains("cartel Conectando")) r.enlace = ahora;
        if (r.lista < 0 && salida.contains("lista")) r.lista = ahora;
        if (r.ms < 0 && salida.contains("pintada")) {
            r.ms = ahora;
            r.cpu = TiempoCpu(p.processId());
        }
        if (salida.contains("enlaces")) break;
    }
    const auto m = QRegularExpression(R"(sentencias \d+ viajes \d+ enlaces \d+)").match(QString::fromUtf8(salida));
    if (m.hasMatch()) r.cuenta = m.captured(0);
    p.write("\n");
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) p.kill();
    return r;
}

// Where the large set and its copies live, per engine.
struct Base {
    bool pg = false;
    QString servidor, nombre, carpeta; // carpeta: SQLite's data folder
    QString usuario, clave;
    QString Archivo(const QString& n) const { return QDir(carpeta).filePath(n + ".db"); }
    QString Admin(const QString& n) const { return QDir(carpeta).filePath(n + "_admin.db"); }

    std::unique_ptr<ConexionDatos> Conexion(const QString& n) const {
        auto c = std::make_unique<ConexionDatos>();
        if (pg) {
            c->Servidor = servidor;
            c->Usuario = usuario;
            c->Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
            c->BaseDatos = n;
        } else {
            c->BaseDatos = Archivo(n);
        }
        return c;
    }
    bool Existe(const QString& n) const {
        if (!pg) return QFile::exists(Archivo(n));
        auto c = Conexion("postgres");
        return c->Conectar() && c->Escalar("SELECT COUNT(*) FROM pg_database WHERE datname = ?", {n}).toInt() > 0;
    }
    // `destino` becomes a copy of `origen` (nothing connected to either).
    bool Copiar(const QString& origen, const QString& destino) const {
        if (pg) {
            auto c = Conexion("postgres");
            if (!c->Conectar()) return false;
            c->FijarTiempoEspera(0);
            c->Ejecutar("DROP DATABASE IF EXISTS " + destino);
            c->Ejecutar("CREATE DATABASE " + destino + " TEMPLATE " + origen);
            return true;
        }
        for (const auto& [de, a] : {std::pair{Archivo(origen), Archivo(destino)}, std::pair{Admin(origen), Admin(destino)}}) {
            QFile::remove(a);
            if (QFile::exists(de) && !QFile::copy(de, a)) return false;
        }
        return true;
    }
};

constexpr int kPrimeraDeLosFragmentos = 262;

// The schema's versions from the fragments on, read from its migration
// files: a migration added later is forgotten too, and its work timed.
QList<int> VersionesDesdeLosFragmentos() {
    QList<int> versiones;
    static const QRegularExpression re(R"(^(\d+)_.*\.sql$)");
    for (const QString& a : QDir(":/esquema").entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        const auto m = re.match(a);
        const int v = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (v >= kPrimeraDeLosFragmentos && !versiones.contains(v)) versiones << v;
    }
    return versiones;
}

QString Lista(const QList<int>& versiones) {
    QStringList t;
    for (int v : versiones) t << QString::number(v);
    return t.join(", ");
}

// What migration 262 and those after it made, undone: a database as the
// version before them left it. Their versions are forgotten from the list
// of files; what they made is dropped here (264: the voucher table's
// parallel workers on PostgreSQL; 265: triggers of 262's tables, gone with
// them; 270's and 275's indexes; 271's and 273's put back as 235 and 260
// made them). 268, 269 and 272 only reset, rebuild or replace what was
// there, and 274 analyses: they run again on what they find.
void AntesDeLosFragmentos(ConexionDatos& c, const QList<int>& versiones) {
    c.FijarTiempoEspera(0);
    if (c.motor() == Motor::SQLite) {
        for (const char* t : {"NOMBRE", "IDCOMPROBANTE"})
            for (const char* d : {"AI", "AD", "AU"}) c.Ejecutar(QString("DROP TRIGGER IF EXISTS NG_V_MV_CPTE_%1_%2").arg(t, d));
        c.Ejecutar("DROP TABLE IF EXISTS NG_V_MV_CPTE_NOMBRE");
        c.Ejecutar("DROP TABLE IF EXISTS NG_V_MV_CPTE_IDCOMPROBANTE");
        c.Ejecutar("DROP TABLE IF EXISTS NUMEROS_NGRAMAS");
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_IDCPTE_FUERA");
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_IDCPTE");
        c.Ejecutar("CREATE INDEX IX_V_MV_CPTE_IDCPTE ON V_MV_CPTE (IDCOMPROBANTE)");
    } else {
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_IDCPTE_PATRON");
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_NOMBRE_NG");
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_IDCPTE_NG");
        c.Ejecutar("DROP FUNCTION IF EXISTS NGRAMAS_BUSQUEDA(TEXT)");
        c.Ejecutar("ALTER TABLE V_MV_CPTE RESET (parallel_workers)");
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_NOMBRE");
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_IDCPTE");
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_ID_IMPORTE");
        c.Ejecutar("DROP INDEX IF EXISTS IX_V_MV_CPTE_IMPORTE_TRI");
        c.Ejecutar("CREATE INDEX IX_V_MV_CPTE_IMPORTE_TRI ON V_MV_CPTE USING gin (UPPER(CAST(IMPORTE AS TEXT)) "
                   "gin_trgm_ops) WITH (fastupdate = off)");
    }
    for (int v : versiones) c.Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version = ?", {v});
    if (c.motor() == Motor::SQLite) c.Ejecutar("VACUUM");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    const int veces = EnteroDe("BENCH_VECES", 5);
    const bool grande = qEnvironmentVariable("BENCH_ARRANQUE_GRANDE") == "1";
    const bool actualizacion = qEnvironmentVariable("BENCH_ACTUALIZACION") == "1";
    const bool conservar = !qEnvironmentVariableIsEmpty("RENDALIA_BENCH_CONSERVAR");
    const int comprobantes = EnteroDe("BENCH_COMPROBANTES", 1000000), clientes = EnteroDe("BENCH_CLIENTES", 200000);
    const QString datos = grande ? qEnvironmentVariable("BENCH_CARPETA", dir.filePath("datos")) : dir.filePath("datos");
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("RENDALIA_DATOS", datos);
    entorno.insert("TMPDIR", dir.path());
    entorno.insert("TEMP", dir.path());
    entorno.insert("RENDALIA_CONTROL_PRUEBA", "1");
    QDir().mkpath(datos);
    QProcess servidorX;
    QString plataforma = "xcb";
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) {
            plataforma = "offscreen";
        } else {
            int numero = 100 + QCoreApplication::applicationPid() % 400;
            while (QFile::exists(QString("/tmp/.X%1-lock").arg(numero))) ++numero;
            servidorX.start(xvfb, {QString(":%1").arg(numero), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
            QElapsedTimer espera;
            espera.start();
            while (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(numero)) && espera.elapsed() < 20000)
                QThread::msleep(50);
            entorno.insert("DISPLAY", QString(":%1").arg(numero));
            plataforma = "xcb (Xvfb)";
        }
    }
    entorno.insert("QT_QPA_PLATFORM", plataforma.startsWith("xcb") ? "xcb" : "offscreen");
    std::printf("Arranque: %s, %s\n", qPrintable(plataforma),
                grande ? qPrintable(QString("%1 comprobantes, %2 clientes").arg(comprobantes).arg(clientes))
                       : "base de demostracion");

    for (const bool postgres : {false, true}) {
        const char* m = postgres ? "PostgreSQL" : "SQLite";
        Base b;
        b.pg = postgres;
        b.servidor = "sqlite";
        b.carpeta = datos;
        b.nombre = grande ? "rendalia_bench_arranque" : "rendalia_demo";
        QStringList demo{"--base", b.nombre};
        QProcessEnvironment e = entorno;
        if (postgres) {
            b.servidor = qEnvironmentVariable("RENDALIA_PG").trimmed();
            if (b.servidor.isEmpty()) continue;
            b.usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
            b.clave = qEnvironmentVariable("RENDALIA_PG_CLAVE", "x");
            b.nombre = "rendalia_bench_arranque";
            e.insert("RENDALIA_USUARIO_BD", b.usuario);
            e.insert("RENDALIA_CLAVE_BD", b.clave);
            demo = {"--servidor", b.servidor, "--base", b.nombre, "--usuario", b.usuario, "--clave", b.clave};
        }
        if (grande) demo << "--grande" << "--comprobantes" << QString::number(comprobantes) << "--clientes" << QString::number(clientes);
        const bool conservada = grande && conservar && b.Existe(b.nombre);
        if (!conservada) {
            if (postgres) {
                auto admin = b.Conexion("postgres");
                if (!admin->Conectar()) {
                    std::printf("%s: %s\n", m, qPrintable(admin->UltimoErrorConexion()));
                    continue;
                }
                admin->Ejecutar("DROP DATABASE IF EXISTS " + b.nombre);
                admin->Ejecutar("CREATE DATABASE " + b.nombre);
            }
            QElapsedTimer generado;
            generado.start();
            QProcess generador;
            generador.setProcessEnvironment(e);
            generador.start(RENDALIA_GENERADOR_DEMO, demo);
            if (!generador.waitForFinished(-1) || generador.exitCode() != 0) {
                std::printf("%s: sin base (%s)\n", m, generador.readAllStandardError().constData());
                continue;
            }
            if (grande) {
                // As a database in use: the planner's statistics there.
                auto c = b.Conexion(b.nombre);
                c->Conectar();
                c->FijarTiempoEspera(0);
                c->Ejecutar(postgres ? "ANALYZE" : "PRAGMA optimize");
            }
            if (grande) std::printf("%s: base generada en %.0f s\n", m, generado.elapsed() / 1000.0);
        } else {
            std::printf("%s: base conservada %s\n", m, qPrintable(b.nombre));
        }
        const auto sesion = [&](const QString& nombre) {
            return "orve@;@server=" + b.servidor + ";@dbname=" + nombre + ";@usuario=ADMIN;@Password=demo;@Caja=1;";
        };
        Arranque(e, sesion(b.nombre)); // untimed: the program's files in the page cache, as on an operator's machine
        std::vector<double> tiempos, enlaces, listas, cpus;
        QString cuenta;
        for (int i = 0; i < veces; ++i) {
            const Inicio t = Arranque(e, sesion(b.nombre));
            if (t.ms >= 0) tiempos.push_back(t.ms);
            if (t.ms >= 0 && t.enlace >= 0 && t.lista >= t.enlace) {
                enlaces.push_back(t.enlace);
                listas.push_back(t.lista - t.enlace);
            }
            if (t.cpu >= 0) cpus.push_back(t.cpu);
            cuenta = t.cuenta;
        }
        if (tiempos.empty()) {
            std::printf("%s: el programa no llego a pintar su ventana\n", m);
            continue;
        }
        std::printf("Arranque %s: primera pintura de la ventana %.0f ms (mediana de %zu, %s, objetivo <= 500 ms); "
                    "hasta ella %s\n",
                    m, Mediana(tiempos), tiempos.size(), qPrintable(plataforma), qPrintable(cuenta));
        if (!enlaces.empty())
            std::printf("Arranque %s, por tramos (medianas): hasta el enlace %.0f ms, del enlace a la ventana %.0f ms; "
                        "procesador usado hasta pintar %.0f ms\n",
                        m, Mediana(enlaces), Mediana(listas), cpus.empty() ? -1.0 : Mediana(cpus));
        if (!actualizacion) continue;

        // A database of the version before the fragments, opened by the program.
        const QString antes = b.nombre + "_antes", copia = b.nombre + "_act";
        const QList<int> versiones = VersionesDesdeLosFragmentos();
        if (!b.Copiar(b.nombre, antes)) {
            std::printf("%s: no se pudo copiar la base\n", m);
            continue;
        }
        {
            auto c = b.Conexion(antes);
            c->Conectar();
            AntesDeLosFragmentos(*c, versiones);
        }
        std::vector<double> programa, biblioteca;
        for (int i = 0; i < veces; ++i) {
            // The two sides take turns going first.
            for (int lado = 0; lado < 2; ++lado) {
                if (!b.Copiar(antes, copia)) break;
                if ((lado + i) % 2 == 0) {
                    const Inicio t = Arranque(e, sesion(copia));
                    if (t.ms >= 0) programa.push_back(t.ms);
                } else {
                    auto c = b.Conexion(copia);
                    if (!c->Conectar()) break;
                    QElapsedTimer reloj;
                    reloj.start();
                    EsquemaBD::Actualizar(*c);
                    biblioteca.push_back(reloj.nsecsElapsed() / 1e6);
                }
            }
        }
        if (programa.empty() || biblioteca.empty()) {
            std::printf("%s: la actualizacion no se pudo medir\n", m);
            continue;
        }
        std::printf("Actualizacion %s (migraciones %s): arranque hasta la primera pintura %.1f s, la "
                    "actualizacion sola %.1f s (medianas de %zu); sin actualizar %.1f s\n",
                    m, qPrintable(Lista(versiones)), Mediana(programa) / 1000, Mediana(biblioteca) / 1000, programa.size(),
                    Mediana(tiempos) / 1000);
        if (postgres) {
            auto c = b.Conexion("postgres");
            if (c->Conectar()) {
                c->Ejecutar("DROP DATABASE IF EXISTS " + copia);
                c->Ejecutar("DROP DATABASE IF EXISTS " + antes);
            }
        } else {
            for (const QString& n : {antes, copia}) {
                QFile::remove(b.Archivo(n));
                QFile::remove(b.Admin(n));
            }
        }
    }
    if (servidorX.state() != QProcess::NotRunning) {
        servidorX.terminate();
        servidorX.waitForFinished(10000);
    }
    return 0;
}
