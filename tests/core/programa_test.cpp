// The real executable, started as an operator starts it, offscreen, on a
// demo database made by the demo generator.
#include "base_prueba.h"
#include "proxy_corte.h"
#include "recordset.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/types.h>

#include <unistd.h>

namespace {

QString ServidorPg() { return qEnvironmentVariable("RENDALIA_PG").trimmed(); }

class Programa : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("RENDALIA_DATOS", dir.filePath("datos"));
        entorno.insert("TMPDIR", dir.path());
        entorno.insert("TEMP", dir.path());
        entorno.insert("QT_QPA_PLATFORM", "offscreen");
        entorno.insert("RENDALIA_CONTROL_PRUEBA", "1");
        entorno.remove("RENDALIA_TOKEN_SESION");
        QDir().mkpath(dir.filePath("datos"));
        QStringList demo;
        if (GetParam() == Motor::PostgreSQL) {
            if (ServidorPg().isEmpty()) GTEST_SKIP() << "RENDALIA_PG no indica un servidor PostgreSQL";
            const QString usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
            ConexionDatos admin;
            admin.Servidor = ServidorPg();
            admin.Usuario = usuario;
            admin.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
            admin.BaseDatos = "postgres";
            ASSERT_TRUE(admin.Conectar()) << admin.UltimoErrorConexion().toStdString();
            admin.Ejecutar("DROP DATABASE IF EXISTS rendalia_t_programa");
            admin.Ejecutar("CREATE DATABASE rendalia_t_programa");
            servidor = ServidorPg();
            base = "rendalia_t_programa";
            entorno.insert("RENDALIA_USUARIO_BD", usuario);
            entorno.insert("RENDALIA_CLAVE_BD", qEnvironmentVariable("RENDALIA_PG_CLAVE", "x"));
            demo = {"--servidor", servidor, "--base", base, "--usuario", usuario, "--clave",
                    qEnvironmentVariable("RENDALIA_PG_CLAVE", "x")};
        } else {
            servidor = "sqlite";
            base = "rendalia_demo";
            demo = {"--base", base};
        }
        QProcess generador;
        generador.setProcessEnvironment(entorno);
        generador.start(RENDALIA_GENERADOR_DEMO, demo);
        ASSERT_TRUE(generador.waitForFinished(120000));
        ASSERT_EQ(generador.exitCode(), 0) << generador.readAllStandardError().toStdString();
    }

    // Starts the program and waits until its main window shows.
    bool Arrancar(QProcess& p, const QStringList& argumentos) {
        p.setProcessEnvironment(entorno);
        p.start(RENDALIA_PROGRAMA, argumentos);
        if (!p.waitForStarted(10000)) return false;
        QByteArray salida;
        while (!salida.contains("lista") && p.waitForReadyRead(60000)) salida += p.readAllStandardOutput();
        return salida.contains("lista");
    }

    // Closes the main window (as its close button does) and waits for the end.
    void Cerrar(QProcess& p) {
        p.write("cerrar\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
    }

    // Starts the program on the demo session and closes its window: the
    // exit code (-1 when it did not start).
    int ArrancarYCerrar() {
        QProcess p;
        const bool arranco = Arrancar(p, {Sesion("demo")});
        EXPECT_TRUE(arranco) << p.readAllStandardError().toStdString();
        if (!arranco) return -1;
        Cerrar(p);
        return p.exitCode();
    }
    QString Sesion(const QString& clave, const QString& caja = "1") const {
        return "orve@;@server=" + servidor + ";@dbname=" + base + ";@usuario=ADMIN;@Password=" + clave +
               ";@Caja=" + caja + ";";
    }

    // The demo database, as the program opened it.
    std::unique_ptr<ConexionDatos> Base() const {
        auto c = std::make_unique<ConexionDatos>();
        if (GetParam() == Motor::PostgreSQL) {
            c->Servidor = servidor;
            c->Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
            c->Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
            c->BaseDatos = base;
        } else {
            c->BaseDatos = dir.filePath("datos/" + base + ".db");
        }
        EXPECT_TRUE(c->Conectar()) << c->UltimoErrorConexion().toStdString();
        return c;
    }

    // Rows of every table of the database and of its administration part
    // (the engine's own bookkeeping left out).
    QMap<QString, int> Recuento() const {
        auto c = Base();
        QStringList tablas;
        const QString sql = GetParam() == Motor::PostgreSQL
                                ? "SELECT table_schema || '.' || table_name FROM information_schema.tables "
                                  "WHERE table_schema IN ('public', 'admin') AND table_type = 'BASE TABLE'"
                                : "SELECT 'main.' || name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                  "'sqlite%' UNION ALL SELECT 'admin.' || name FROM admin.sqlite_master "
                                  "WHERE type = 'table' AND name NOT LIKE 'sqlite%'";
        auto rs = c->AbrirRecordset(sql);
        for (; !rs->Fin(); rs->Siguiente()) tablas << rs->Valor(0).toString();
        c->CerrarRecordset(rs);
        QMap<QString, int> filas;
        for (const QString& t : tablas) {
            const QString esquema = t.section('.', 0, 0), nombre = t.section('.', 1);
            filas[t.toUpper()] = c->Escalar("SELECT COUNT(*) FROM " + esquema + ".\"" + nombre + "\"").toInt();
        }
        c->Desconectar();
        return filas;
    }

    // Error rows told by the program's error log, and those in AUX_ERR
    // stopped by a lock.
    int FilasEnElLog() const {
        QFile f(dir.filePath(QString("rendalia-%1/XQERR.LOG").arg(::getuid())));
        return f.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(f.readAll()).count("Fila de AUX_ERR")) : 0;
    }
    // Error rows kept on disk for the database.
    int FilasGuardadas() const {
        return int(QDir(dir.filePath("datos/filas-aux-err")).entryList({"fila-*"}, QDir::Files).size());
    }
    int FilasDeBloqueo() const {
        return Base()->Escalar("SELECT COUNT(*) FROM AUX_ERR WHERE ERROR = ?", {ErrorNativo::Bloqueo}).toInt();
    }
    // No cash count opened yet, so that "Billetes" writes one.
    void SinConteoAbierto() const {
        auto c = Base();
        c->Ejecutar("DELETE FROM V_MV_CIERRECAJA00");
        c->Ejecutar("DELETE FROM V_MV_CIERRECAJA"); // the opening creates the closing
    }
    // Another station holding what the "Billetes" opening writes.
    std::unique_ptr<ConexionDatos> OtraEstacionRetiene() const {
        auto otra = Base();
        otra->IniciarTransaccion(); // SQLite: the write lock
        if (GetParam() == Motor::PostgreSQL)
            for (const char* t : {"TA_NUMERACION_BLOQUEO", "V_MV_CIERRECAJA", "V_MV_COMANDACAB", "AUX_ERR"})
                otra->Ejecutar(QString("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(t));
        return otra;
    }
    // What a "Billetes" opening that waited for another station came to.
    struct EsperaDeBilletes {
        bool enviadas = false, termino = false;
        int lineasEnElLog = 0, guardadas = 0; // counted while the station still held
    };
    // Starts the program on the demo session, has another station hold the
    // database, opens "Billetes" and sends `senales` at the banner of its wait;
    // the station lets go once the program has ended.
    void SenalesEnLaEsperaDeBilletes(QProcess& p, std::initializer_list<int> senales, EsperaDeBilletes& espera);

    QTemporaryDir dir;
    QProcessEnvironment entorno;
    QString servidor, base;
};
RENDALIA_EN_AMBOS_MOTORES(Programa);

} // namespace

// Hands each line the program prints to `linea` until it ends, two minutes
// at the most (the caller kills it if it is still running).
static void LineasDelPrograma(QProcess& p, const std::function<void(const QString&)>& linea) {
    QByteArray salida;
    QElapsedTimer reloj;
    reloj.start();
    while (p.state() != QProcess::NotRunning && reloj.elapsed() < 120000) {
        p.waitForReadyRead(500);
        salida += p.readAllStandardOutput();
        for (qsizetype fin; (fin = salida.indexOf('\n')) >= 0; salida.remove(0, fin + 1))
            linea(QString::fromUtf8(salida.left(fin)));
    }
}

// Sends `senales`, one right after another, to the program when it shows
// the banner of a wait for another station, then reads its lines until it
// ends (killed if it is still running then). Whether they were sent;
// `termino`: whether the program had ended by itself. `linea` sees every
// line too.
static bool SenalEnLaEspera(QProcess& p, std::initializer_list<int> senales, bool* termino,
                            const std::function<void(const QString&)>& linea = {}) {
    bool enviada = false;
    LineasDelPrograma(p, [&](const QString& l) {
        if (linea) linea(l);
        if (l == QString::fromUtf8("cartel Esperando a otra estación") && !enviada) {
            enviada = true;
            for (const int senal : senales) ::kill(pid_t(p.processId()), senal);
        }
    });
    *termino = p.state() == QProcess::NotRunning;
    if (!*termino) {
        p.kill();
        p.waitForFinished(10000);
    }
    return enviada;
}

void Programa::SenalesEnLaEsperaDeBilletes(QProcess& p, std::initializer_list<int> senales, EsperaDeBilletes& espera) {
    ASSERT_TRUE(Arrancar(p, {Sesion("demo")})) << p.readAllStandardError().toStdString();
    auto otra = OtraEstacionRetiene();
    p.write("clic CmdBilletes\n");
    espera.enviadas = SenalEnLaEspera(p, senales, &espera.termino);
    espera.lineasEnElLog = FilasEnElLog();
    espera.guardadas = FilasGuardadas();
    otra->DeshacerTransaccion();
    otra.reset();
}

TEST_P(Programa, CerrarLaVentanaTerminaConEstadoCero) {
    QProcess p;
    ASSERT_TRUE(Arrancar(p, {Sesion("demo")})) << p.readAllStandardError().toStdString();
    Cerrar(p);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "no crash on the way out";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST_P(Programa, LaClaveNoQuedaEnLaListaDeProcesos) {
    // The password split across words and written in another case, as a
    // shell may pass it; and its key spelt with a long s, which the reader
    // takes for "@Password" too.
    const QString largas = QString("@Pa") + QChar(0x17F) + QChar(0x17F) + "word=";
    for (const QString& clave : {QString("@Password="), largas}) {
        SCOPED_TRACE(clave.toStdString());
        QProcess p;
        const QString cadena = Sesion("demo").replace("@Password=", clave);
        const int corte = cadena.indexOf(clave) + clave.size();
        ASSERT_TRUE(Arrancar(p, {cadena.left(corte), cadena.mid(corte)})) << p.readAllStandardError().toStdString();
        QFile f(QString("/proc/%1/cmdline").arg(p.processId()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray linea = f.readAll();
        f.close();
        EXPECT_TRUE(linea.contains("@dbname=" + base.toUtf8())) << "the rest of the string stays";
        EXPECT_FALSE(linea.contains("=demo")) << linea.toStdString();
        const qsizetype inicio = linea.indexOf(clave.toUtf8());
        ASSERT_GE(inicio, 0) << "the key stays, its value blanked";
        const qsizetype desde = inicio + clave.toUtf8().size();
        const qsizetype fin = linea.indexOf(';', desde);
        ASSERT_GT(fin, desde);
        QByteArray valor = linea.mid(desde, fin - desde);
        valor.replace('\0', ' ');
        EXPECT_EQ(valor.trimmed(), QByteArray()) << "value in the process list: " << valor.toStdString();
        EXPECT_EQ(valor.size(), 5) << "the separator and four blanks where \"demo\" was";
        Cerrar(p);
        EXPECT_EQ(p.exitCode(), 0) << "the session opened with the password read before it was blanked";
    }
}

// A start the program refuses ends with status 1 and no crash on the way out,
// having written nothing but the access-log row of a session that was opened.
// Cancel in "Control de Acceso" shows nothing more: it says why on stderr.
// Each window it opens is answered with Esc, as an operator dismisses it.
TEST_P(Programa, ArranqueRechazadoTerminaConUnoSinEscribirNadaMas) {
    struct Caso {
        const char* nombre;
        QString clave, caja;
        QStringList ventanas;
        int accesos;
        QString dicho; // on stderr, where no window says why
    };
    const QList<Caso> casos{
        {"caja que no existe", "demo", "99", {"Atencion!"}, 1, {}},
        {"caja que no es un numero", "demo", "abc", {"Atencion!"}, 1, {}},
        {"clave mala y Cancelar en el acceso", "mala", "1", {"Atencion!", "Control de Acceso"}, 0,
         QString::fromUtf8("Inicio de sesión cancelado por el operador.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QMap<QString, int> antes = Recuento();
        ASSERT_FALSE(antes.isEmpty());
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(RENDALIA_PROGRAMA, {Sesion(caso.clave, caso.caja)});
        ASSERT_TRUE(p.waitForStarted(10000));
        QStringList ventanas;
        LineasDelPrograma(p, [&](const QString& linea) {
            if (!linea.startsWith("ventana ")) return;
            ventanas << linea.mid(8);
            p.write("esc\n");
        });
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
            FAIL() << "still running; windows: " << ventanas.join(", ").toStdString();
        }
        EXPECT_EQ(ventanas, caso.ventanas);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "no crash on the way out";
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << errores.toStdString();
        if (!caso.dicho.isEmpty()) {
            EXPECT_TRUE(errores.contains(caso.dicho)) << errores.toStdString();
        }

        QMap<QString, int> despues = Recuento();
        const QString acceso = GetParam() == Motor::PostgreSQL ? "PUBLIC.CONTROL_ACCESO" : "MAIN.CONTROL_ACCESO";
        EXPECT_EQ(despues.value(acceso), antes.value(acceso) + caso.accesos);
        despues[acceso] = antes.value(acceso);
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            EXPECT_EQ(despues.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(despues.size(), antes.size());
    }
}

// The program starting while another station holds the database (SQLite:
// its write transaction; PostgreSQL: the access log's table, locked): the
// start-up's access row waits with the banner, and the operator's click on
// its Cancel, given to the banner's window, ends the start-up as Cancel in
// "Control de Acceso" does: status 1, the reason in Spanish on stderr, no
// box, no main window, and no session without its access row.
TEST_P(Programa, CancelarLaEsperaDelArranqueTerminaSinSesion) {
    const QString acceso = GetParam() == Motor::PostgreSQL ? "PUBLIC.CONTROL_ACCESO" : "MAIN.CONTROL_ACCESO";
    const int antes = Recuento().value(acceso);
    auto otra = Base();
    otra->IniciarTransaccion(); // SQLite: the write lock
    if (GetParam() == Motor::PostgreSQL) otra->Ejecutar("LOCK TABLE CONTROL_ACCESO IN EXCLUSIVE MODE");
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(RENDALIA_PROGRAMA, {Sesion("demo")});
    ASSERT_TRUE(p.waitForStarted(10000));
    QStringList carteles, ventanas;
    bool lista = false;
    LineasDelPrograma(p, [&](const QString& linea) {
        lista |= linea == "lista";
        if (linea.startsWith("ventana ")) {
            ventanas << linea.mid(8);
            p.write("esc\n");
        }
        if (!linea.startsWith("cartel ")) return;
        carteles << linea.mid(7);
        if (linea.mid(7) == QString::fromUtf8("Esperando a otra estación")) p.write("cancelar\n");
    });
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(10000);
    }
    otra->DeshacerTransaccion();
    otra->Desconectar();
    ASSERT_TRUE(carteles.contains(QString::fromUtf8("Esperando a otra estación"))) << carteles.join(", ").toStdString();
    EXPECT_EQ(carteles.first(), "Conectando Base de Datos");
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "no crash on the way out";
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << errores.toStdString();
    EXPECT_TRUE(errores.contains(QString::fromUtf8("Inicio de sesión cancelado por el operador")))
        << errores.toStdString();
    EXPECT_TRUE(errores.contains(QString::fromUtf8("Se canceló la espera"))) << errores.toStdString();
    for (const char* motor : {"lock", "locked", "1222"}) EXPECT_FALSE(errores.contains(motor)) << errores.toStdString();
    EXPECT_TRUE(ventanas.isEmpty()) << "no box: " << ventanas.join(", ").toStdString();
    EXPECT_FALSE(lista) << "no main window";
    EXPECT_EQ(Recuento().value(acceso), antes) << "no access row";
}

// Under a real display with no session bus named, nothing starts one
// (dbus-launch on the X display) for the window to wait for before it
// paints. Needs Xvfb; the engine does not matter.
TEST_P(Programa, SinBusDeSesionNoSeArrancaUnoAntesDePintar) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "the same start-up on either engine";
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) GTEST_SKIP() << "sin Xvfb (scripts/instalar-dependencias lo instala)";
    // D-Bus runs its own installed dbus-launch before looking in PATH.
    if (QFile::exists("/usr/bin/dbus-launch")) GTEST_SKIP() << "dbus-launch instalado: no se puede observar";
    // A dbus-launch of ours, first in PATH: it notes that it ran and fails.
    QDir().mkpath(dir.filePath("bin"));
    const QString falso = dir.filePath("bin/dbus-launch"), llamado = dir.filePath("dbus-launch-llamado");
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\necho \"$@\" >> '" + llamado + "'\nexit 1\n").toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    int numero = 100 + QCoreApplication::applicationPid() % 400;
    while (QFile::exists(QString("/tmp/.X%1-lock").arg(numero))) ++numero;
    QProcess servidorX;
    servidorX.start(xvfb, {QString(":%1").arg(numero), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(servidorX.waitForStarted(10000));
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(numero)) && reloj.elapsed() < 20000) QThread::msleep(50);
    QDir().mkpath(dir.filePath("run"));
    QFile(dir.filePath("run")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    entorno.insert("DISPLAY", QString(":%1").arg(numero));
    entorno.insert("QT_QPA_PLATFORM", "xcb");
    entorno.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    entorno.insert("PATH", dir.filePath("bin") + ":" + entorno.value("PATH"));
    entorno.remove("DBUS_SESSION_BUS_ADDRESS");
    QProcess p;
    const bool lista = Arrancar(p, {Sesion("demo")});
    QByteArray salida;
    while (lista && !salida.contains("pintada") && p.waitForReadyRead(30000)) salida += p.readAllStandardOutput();
    if (lista) Cerrar(p);
    servidorX.terminate();
    servidorX.waitForFinished(10000);
    ASSERT_TRUE(lista) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(salida.contains("pintada"));
    EXPECT_FALSE(QFile::exists(llamado)) << "a session bus was started at start-up";
    EXPECT_EQ(p.exitCode(), 0);
}

// What the start-up and the close cost the database, as the program counts
// them on its session's connection (the link's opening included: its set-up
// and the driver's own statements). Across a branch office's link each round trip is 10-20 ms:
// no catalogue
// read is made for a read that only takes values; the window's layout
// leaves in one statement with its deletion, in one transaction, and on
// PostgreSQL in one round trip with its BEGIN and COMMIT; the prepared
// statements are not freed one by one as the session ends.
TEST_P(Programa, ArranqueYCierreEnPocasSentencias) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(RENDALIA_PROGRAMA, {Sesion("demo")});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray salida;
    while (!salida.contains("sentencias") && p.waitForReadyRead(60000)) salida += p.readAllStandardOutput();
    ASSERT_TRUE(salida.contains("sentencias")) << p.readAllStandardError().toStdString();
    p.write("cerrar\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    salida += p.readAllStandardOutput();
    const QRegularExpression arranque(R"(\nsentencias (\d+) viajes (\d+))"),
        cierre(R"(cierre sentencias (\d+) viajes (\d+))");
    const auto a = arranque.match(QString::fromUtf8(salida)), c = cierre.match(QString::fromUtf8(salida));
    ASSERT_TRUE(a.hasMatch() && c.hasMatch()) << salida.toStdString();
    // Start-up to the first paint, from the connection to the window's
    // reads: the schema's version, the settings (one read per setting, some
    // sixty: nothing of the settings table is cached, so each is read when
    // asked for), the login check and its access row, the cash accounts, the
    // user's unit and box, the layout, the server's date, the box's name and
    // the routes left open. SQLite sends some 79; PostgreSQL some 101 (a
    // read's preparation is a statement) in 85 round trips, 7 of them the
    // link's opening (its set-up, the driver's five statements); the
    // session's settings travel in the set-up and an up-to-date schema costs
    // one read. The access row's BEGIN, its own lock bound and INSERT go in
    // one trip, its COMMIT in another. No catalogue read per table, no
    // look-up of each table's name, no three trips per administration table.
    EXPECT_LE(a.captured(1).toInt(), 105) << salida.toStdString();
    EXPECT_LE(a.captured(2).toInt(), 88);
    // Close: BEGIN, the deletion, the rows (one statement), COMMIT; on
    // PostgreSQL the bound of the layout's wait for another station's lock
    // first, and their preparations (and the pipeline's drops of older
    // ones) travel with them, in one round trip (the
    // route load's statements, readied while the window is idle, are no
    // longer readied once it closes). Before, 22 trips.
    EXPECT_LE(c.captured(1).toInt(), GetParam() == Motor::PostgreSQL ? 10 : 4) << salida.toStdString();
    EXPECT_LE(c.captured(2).toInt(), GetParam() == Motor::PostgreSQL ? 1 : 4);
    EXPECT_EQ(p.exitCode(), 0);
    // The layout is there, whole, for the next start.
    auto base = Base();
    EXPECT_GE(base->Escalar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmCobranzasReparto'").toInt(), 10);
}

// Start-up opens the statistics connection (where the session takes its
// command time-out) before the window, right after the session's link,
// whether the database is there (SQLite: its file) or cannot open
// (PostgreSQL: a database and login the server does not have, passed over).
// And the program's count of what the session's connection sent is every
// trip the server saw on it: the link's set-up and the driver's own
// statements included, as a proxy between them frames them (PostgreSQL).
TEST_P(Programa, ArranqueConLasEstadisticasAntesDePintarYCadaViajeContado) {
    std::unique_ptr<ProxyCorte> proxy;
    QString sesion = Sesion("demo");
    if (GetParam() == Motor::PostgreSQL) {
        proxy = std::make_unique<ProxyCorte>(servidor);
        ASSERT_TRUE(proxy->Iniciar());
        sesion.replace("@server=" + servidor + ";", "@server=" + proxy->Direccion() + ";");
        entorno.insert("RENDALIA_BASE_ESTADISTICAS", "rendalia_t_sin_estadisticas");
    } else {
        // An empty file is a database the program may open as its own.
        entorno.insert("RENDALIA_BASE_ESTADISTICAS", "estadisticas_t");
        QFile f(dir.filePath("datos/estadisticas_t.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(RENDALIA_PROGRAMA, {sesion});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray salida;
    while (!salida.contains("enlaces") && p.waitForReadyRead(60000)) salida += p.readAllStandardOutput();
    const auto pintada = QRegularExpression(R"(\nsentencias \d+ viajes \d+ enlaces (\d+))").match(QString::fromUtf8(salida));
    ASSERT_TRUE(pintada.hasMatch()) << salida.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_EQ(pintada.captured(1).toInt(), 2) << "the session's link and the statistics' one, before the window painted";
    Cerrar(p);
    salida += p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const auto total = QRegularExpression(R"(total sentencias \d+ viajes (\d+) enlaces (\d+))").match(QString::fromUtf8(salida));
    ASSERT_TRUE(total.hasMatch()) << salida.toStdString();
    EXPECT_EQ(total.captured(2).toInt(), 2) << "no other link afterwards";
    if (!proxy) return;
    const QList<int> viajes = proxy->ViajesPorEnlace();
    ASSERT_EQ(viajes.size(), 2) << "the session's link and the statistics' one";
    EXPECT_EQ(viajes[0], total.captured(1).toInt()) << salida.toStdString();
}

// The operator exports the closing report while the desk's opener stays
// running (as xdg-open does while its viewer is open): "Reporte", "Exportar
// a Excel", "Aceptar", then the main window's close. The program ends with
// status 0 and nothing said of the openers or of a box made after the
// application; the openers are left running, as the viewers they started.
TEST_P(Programa, UnAbridorQueSigueAbiertoNoImpideTerminar) {
    QDir().mkpath(dir.filePath("bin"));
    const QString abiertos = dir.filePath("abridores");
    QFile guion(dir.filePath("bin/xdg-open"));
    ASSERT_TRUE(guion.open(QIODevice::WriteOnly));
    guion.write(("#!/bin/sh\necho $$ >> '" + abiertos + "'\nexec sleep 300\n").toUtf8());
    guion.close();
    guion.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    entorno.insert("PATH", dir.filePath("bin") + ":" + entorno.value("PATH"));
    const auto pids = [&] {
        QList<qint64> lista;
        QFile f(abiertos);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.trimmed().isEmpty()) lista << l.trimmed().toLongLong();
        return lista;
    };
    const auto terminar = qScopeGuard([&] {
        for (const qint64 pid : pids()) ::kill(pid_t(pid), SIGKILL);
    });

    // The salesman last typed, as the window keeps it: the report loads his
    // route before it opens.
    Base()->Ejecutar("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) "
                     "VALUES ('FrmCobranzasReparto', 'ADMIN', 'TextBox', 'txtfields', 'Text', 'idvendedor', '1')");
    QProcess p;
    ASSERT_TRUE(Arrancar(p, {Sesion("demo")})) << p.readAllStandardError().toStdString();
    p.write("clic CmdReporte\n");
    const QString informe = "Informe Cierre de Reparto";
    QStringList otras, todas;
    LineasDelPrograma(p, [&](const QString& linea) {
        todas << linea;
        if (linea == "ventana " + informe) {
            p.write("clic CmdExcel\n");
            p.waitForBytesWritten(10000);
            // The workbook's and its preview's openers, both still running.
            QElapsedTimer reloj;
            reloj.start();
            while (pids().size() < 2 && reloj.elapsed() < 60000) QThread::msleep(20);
            p.write("clic CmdAceptar\n");
        } else if (linea == "cerrada " + informe) {
            p.write("cerrar\n");
            p.closeWriteChannel();
        } else if (linea.startsWith("ventana ")) {
            otras << linea.mid(8);
            p.write("esc\n");
        }
    });
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(10000);
        FAIL() << "still running; it said: " << todas.join(" | ").toStdString();
    }
    const QString errores = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(otras.isEmpty()) << otras.join(", ").toStdString();
    ASSERT_EQ(pids().size(), 2) << errores.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << errores.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << errores.toStdString();
    for (const char* dicho : {"QProcess: Destroyed", "QWidget: Must construct"})
        EXPECT_FALSE(errores.contains(dicho)) << errores.toStdString();
    // Alive, not a process that ended (a zombie no one reaped yet).
    for (const qint64 pid : pids()) {
        QFile estado(QString("/proc/%1/stat").arg(pid));
        const QByteArray linea = estado.open(QIODevice::ReadOnly) ? estado.readAll() : QByteArray();
        const qsizetype fin = linea.lastIndexOf(')');
        EXPECT_TRUE(fin > 0 && !QByteArray("ZXx").contains(linea.mid(fin + 2, 1)))
            << "opener " << pid << " left running: " << linea.toStdString();
    }
}

// A stopped write's error row still waiting for the database (another
// station holds it: the "Billetes" opening, its wait cancelled) when the
// program is ended from outside. SIGTERM ends it as closing its window
// does (status 0), SIGKILL at once: either way the row stays on disk, in
// the user's data folder, not in the error log, and the next start, the
// database free, writes it once, whatever starts follow.
TEST_P(Programa, UnaFilaPendienteNoSePierdeAlMatarElPrograma) {
    for (const int senal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(senal == SIGTERM ? "SIGTERM" : "SIGKILL");
        SinConteoAbierto();
        const int antes = FilasDeBloqueo(), enElLog = FilasEnElLog();
        QProcess p;
        ASSERT_TRUE(Arrancar(p, {Sesion("demo")})) << p.readAllStandardError().toStdString();
        auto otra = OtraEstacionRetiene();
        p.write("clic CmdBilletes\n");
        bool cancelada = false, avisada = false;
        QByteArray salida;
        QElapsedTimer reloj;
        reloj.start();
        while (!avisada && p.state() != QProcess::NotRunning && reloj.elapsed() < 120000) {
            p.waitForReadyRead(500);
            salida += p.readAllStandardOutput();
            for (qsizetype fin; (fin = salida.indexOf('\n')) >= 0; salida.remove(0, fin + 1)) {
                const QString linea = QString::fromUtf8(salida.left(fin));
                if (linea == QString::fromUtf8("cartel Esperando a otra estación") && !cancelada) {
                    cancelada = true;
                    p.write("cancelar\n");
                } else if (cancelada && linea.startsWith("ventana ")) {
                    avisada = true; // the stop told: its row waits for the database
                }
            }
        }
        ASSERT_TRUE(avisada) << "the opening waited and was cancelled";
        ASSERT_EQ(::kill(pid_t(p.processId()), senal), 0);
        ASSERT_TRUE(p.waitForFinished(60000));
        if (senal == SIGTERM) {
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        } else {
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        }
        EXPECT_EQ(FilasEnElLog(), enElLog) << "kept on disk, not logged";
        EXPECT_EQ(FilasGuardadas(), 1) << "the row on disk";
        otra->DeshacerTransaccion();
        otra.reset();
        EXPECT_EQ(FilasDeBloqueo(), antes) << "nothing written while the database was held";

        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_EQ(ArrancarYCerrar(), 0);
            EXPECT_EQ(FilasDeBloqueo(), antes + 1) << "start " << vez + 2;
        }
        EXPECT_EQ(FilasEnElLog(), enElLog) << "written, never logged as well";
        const QString sql =
            Base()->Escalar("SELECT sql FROM AUX_ERR WHERE ERROR = ? ORDER BY Id DESC", {ErrorNativo::Bloqueo}).toString();
        EXPECT_TRUE(sql.startsWith("BEGIN")) << sql.toStdString();
        EXPECT_EQ(FilasGuardadas(), 0) << "nothing left on disk";
    }
}

// A database one upgrade behind (its versions after 273 undone) while
// another station holds a row of the vouchers (an UPDATE left open): the
// step that indexes them waits as every wait does, its banner with Cancel;
// Cancel clicked through the banner's window, SIGTERM or SIGINT end the
// start-up as Cancel does (status 1, the cancelled wait on stderr, no
// window), the step rolled back: the schema is left at the version before
// it. The next start, the database free, finishes the upgrade and opens.
TEST_P(Programa, LaActualizacionEsperaConCancelarYSeTerminaAlSiguienteInicio) {
    const auto version = [&] { return Base()->Escalar("SELECT MAX(Version) FROM VERSION_ESQUEMA").toInt(); };
    const int disponible = version();
    const struct {
        const char* nombre;
        int senal;
    } casos[] = {{"Cancelar", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Base()->Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version > 273");
        auto otra = Base();
        otra->IniciarTransaccion(); // SQLite: the write lock
        otra->Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = NOMBRE WHERE ID = (SELECT MIN(ID) FROM V_MV_CPTE)");
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(RENDALIA_PROGRAMA, {Sesion("demo")});
        ASSERT_TRUE(p.waitForStarted(10000));
        QStringList carteles, ventanas;
        bool lista = false, hecho = false;
        LineasDelPrograma(p, [&](const QString& linea) {
            lista |= linea == "lista";
            if (linea.startsWith("ventana ")) {
                ventanas << linea.mid(8);
                p.write("esc\n");
            }
            if (!linea.startsWith("cartel ")) return;
            carteles << linea.mid(7);
            if (linea.mid(7) != QString::fromUtf8("Esperando a otra estación") || std::exchange(hecho, true)) return;
            if (caso.senal) ::kill(pid_t(p.processId()), caso.senal);
            else p.write("cancelar\n");
        });
        const bool termino = p.state() == QProcess::NotRunning;
        if (!termino) {
            p.kill();
            p.waitForFinished(10000);
        }
        // Ended while the other station still held: the wait ended it, not its bound.
        otra->DeshacerTransaccion();
        otra.reset();
        ASSERT_TRUE(carteles.contains("Actualizando la base de datos")) << carteles.join(", ").toStdString();
        ASSERT_TRUE(hecho) << "the upgrade waited with the banner: " << carteles.join(", ").toStdString();
        ASSERT_TRUE(termino) << "still running after " << caso.nombre;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the program, not by the signal";
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << errores.toStdString();
        EXPECT_TRUE(errores.contains(QString::fromUtf8("Se canceló la espera"))) << errores.toStdString();
        EXPECT_TRUE(errores.contains(QString::fromUtf8("no se actualizó la base de datos"))) << errores.toStdString();
        EXPECT_TRUE(ventanas.isEmpty()) << "no box: " << ventanas.join(", ").toStdString();
        EXPECT_FALSE(lista) << "no main window";
        EXPECT_EQ(Base()->Escalar("SELECT COUNT(*) FROM VERSION_ESQUEMA WHERE Version >= 275").toInt(), 0)
            << "the step that waited left undone";

        EXPECT_EQ(ArrancarYCerrar(), 0);
        EXPECT_EQ(version(), disponible) << "the upgrade finished at the next start";
    }
}

// SIGTERM, SIGINT and SIGHUP from the first moment of the start-up: one
// that comes while the start-up waits for another station's lock ends that
// wait as its Cancel does (status 1, the cancelled wait told on stderr, no
// window, no access row), while the other station still holds the database.
TEST_P(Programa, UnaSenalTerminaLaEsperaDelArranqueComoSuCancelar) {
    const QString acceso = GetParam() == Motor::PostgreSQL ? "PUBLIC.CONTROL_ACCESO" : "MAIN.CONTROL_ACCESO";
    for (const int senal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(senal));
        const int antes = Recuento().value(acceso);
        auto otra = Base();
        otra->IniciarTransaccion(); // SQLite: the write lock
        if (GetParam() == Motor::PostgreSQL) otra->Ejecutar("LOCK TABLE CONTROL_ACCESO IN EXCLUSIVE MODE");
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(RENDALIA_PROGRAMA, {Sesion("demo")});
        ASSERT_TRUE(p.waitForStarted(10000));
        bool lista = false, termino = false;
        const bool enviada = SenalEnLaEspera(p, {senal}, &termino, [&](const QString& linea) { lista |= linea == "lista"; });
        // Ended while the other station still held: the signal ended the wait, not its bound.
        otra->DeshacerTransaccion();
        otra->Desconectar();
        ASSERT_TRUE(enviada) << "the start-up waited";
        ASSERT_TRUE(termino);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the program, not by the signal";
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << errores.toStdString();
        EXPECT_TRUE(errores.contains(QString::fromUtf8("Se canceló la espera"))) << errores.toStdString();
        EXPECT_FALSE(lista) << "no main window";
        EXPECT_EQ(Recuento().value(acceso), antes) << "no access row";
    }
}

// A signal while a write waits for another station's lock (the "Billetes"
// opening) ends the wait as its Cancel does, then the program as closing
// its window does, at once, while the other station still holds: status 0,
// the write's error row kept on disk (the database still held), not in the
// error log; the next start, the database free, writes it, and the one
// after it writes it no more.
TEST_P(Programa, UnaSenalTerminaLaEsperaDeUnaEscrituraYDejaSuFila) {
    for (const int senal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(senal));
        SinConteoAbierto();
        const int antes = FilasDeBloqueo(), enElLog = FilasEnElLog();
        QProcess p;
        EsperaDeBilletes espera;
        ASSERT_NO_FATAL_FAILURE(SenalesEnLaEsperaDeBilletes(p, {senal}, espera));
        ASSERT_TRUE(espera.enviadas) << "the opening waited";
        ASSERT_TRUE(espera.termino) << "ended while the other station held";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(espera.lineasEnElLog, enElLog) << "not in the error log";
        EXPECT_EQ(espera.guardadas, 1) << "the stopped opening's row, kept on disk";
        EXPECT_EQ(FilasDeBloqueo(), antes) << "nothing written while the database was held";
        EXPECT_EQ(Base()->Escalar("SELECT COUNT(*) FROM V_MV_CIERRECAJA").toInt(), 0) << "nothing opened";
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_EQ(ArrancarYCerrar(), 0);
            EXPECT_EQ(FilasDeBloqueo(), antes + 1) << "written by the next start, once; start " << vez + 2;
        }
        EXPECT_EQ(FilasGuardadas(), 0);
        EXPECT_EQ(FilasEnElLog(), enElLog);
    }
}

// Two signals in quick succession while a write waits (the "Billetes"
// opening, another station holding): the second asks what the first asked,
// so the program still ends as closing its window does (status 0, not
// killed by the signal) and the stopped write's row is kept on disk; the
// next start writes it.
TEST_P(Programa, DosSenalesSeguidasNoPierdenLaFilaDeLaEscrituraDetenida) {
    const struct {
        const char* nombre;
        int primera, segunda;
    } casos[] = {{"SIGTERM dos veces", SIGTERM, SIGTERM}, {"SIGINT y SIGTERM", SIGINT, SIGTERM}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SinConteoAbierto();
        const int antes = FilasDeBloqueo(), enElLog = FilasEnElLog();
        QProcess p;
        EsperaDeBilletes espera;
        ASSERT_NO_FATAL_FAILURE(SenalesEnLaEsperaDeBilletes(p, {caso.primera, caso.segunda}, espera));
        ASSERT_TRUE(espera.enviadas) << "the opening waited";
        ASSERT_TRUE(espera.termino);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the program, not by the second signal";
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(espera.guardadas, 1) << "the stopped opening's row, kept on disk";
        EXPECT_EQ(FilasEnElLog(), enElLog);
        ArrancarYCerrar();
        EXPECT_EQ(FilasDeBloqueo(), antes + 1) << "written by the next start";
        EXPECT_EQ(FilasGuardadas(), 0);
    }
}

// SIGKILL right after Cancel: Cancel is pressed on the banner of the
// "Billetes" opening's wait (another station holding), and the program is
// killed the moment its stopped write's row is on disk, before the warning
// is answered and before any try of the database with it. The row is not
// lost: the next start writes it, once.
TEST_P(Programa, UnSigkillTrasCancelarNoPierdeLaFila) {
    SinConteoAbierto();
    const int antes = FilasDeBloqueo(), enElLog = FilasEnElLog();
    QProcess p;
    ASSERT_TRUE(Arrancar(p, {Sesion("demo")})) << p.readAllStandardError().toStdString();
    auto otra = OtraEstacionRetiene();
    p.write("clic CmdBilletes\n");
    bool cancelada = false;
    QByteArray salida;
    QElapsedTimer reloj;
    reloj.start();
    while (!cancelada && p.state() != QProcess::NotRunning && reloj.elapsed() < 120000) {
        p.waitForReadyRead(500);
        salida += p.readAllStandardOutput();
        for (qsizetype fin; (fin = salida.indexOf('\n')) >= 0; salida.remove(0, fin + 1))
            if (QString::fromUtf8(salida.left(fin)) == QString::fromUtf8("cartel Esperando a otra estación") && !cancelada) {
                cancelada = true;
                p.write("cancelar\n");
            }
    }
    ASSERT_TRUE(cancelada) << "the opening waited";
    ASSERT_TRUE(p.waitForBytesWritten(10000));
    // The moment the row is kept, whatever the program does next.
    while (FilasGuardadas() == 0 && p.state() != QProcess::NotRunning && reloj.elapsed() < 120000) QThread::msleep(2);
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGKILL), 0);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(FilasGuardadas(), 1) << "the row on disk";
    otra->DeshacerTransaccion();
    otra.reset();
    EXPECT_EQ(FilasDeBloqueo(), antes) << "nothing written while the database was held";
    ArrancarYCerrar();
    EXPECT_EQ(FilasDeBloqueo(), antes + 1) << "written by the next start";
    EXPECT_EQ(FilasGuardadas(), 0);
    EXPECT_EQ(FilasEnElLog(), enElLog);
}

// The data folder's mask file on a full disk (a tiny file system of the
// test's own, which the file's name in the data folder leads to): the
// start-up cannot write it. None is left empty in its place, the operator is
// told in a box and the system's words go to XQERR.LOG; the start-up ends
// there, as with any error of the start-up, before the window. Needs the
// right to mount one (root).
TEST_P(Programa, ArranqueConLaCarpetaDeDatosLlenaLoDiceYTermina) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "the data folder is the same on either engine";
    const QString llena = dir.filePath("llena"), datos = dir.filePath("datos");
    ASSERT_TRUE(QDir().mkpath(llena));
    const QByteArray punto = QFile::encodeName(llena);
    if (::mount("rendalia-prueba", punto.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no tiny file system can be mounted here (errno " << errno << ")";
    const auto desmontar = qScopeGuard([&] { ::umount2(punto.constData(), MNT_DETACH); });
    {
        const int fd = ::open(QFile::encodeName(llena + "/relleno").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray bloque(4096, 'r');
        while (::write(fd, bloque.constData(), size_t(bloque.size())) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    ASSERT_TRUE(QFile::link(llena + "/consultas.kzd", datos + "/consultas.kzd"));
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(RENDALIA_PROGRAMA, {Sesion("demo")});
    ASSERT_TRUE(p.waitForStarted(10000));
    QStringList ventanas;
    bool lista = false;
    LineasDelPrograma(p, [&](const QString& linea) {
        if (linea.startsWith("ventana ")) {
            ventanas << linea.mid(8);
            p.write("esc\n");
        } else if (linea == "lista" && !lista) {
            lista = true;
            p.write("cerrar\n");
        }
    });
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(10000);
        FAIL() << "still running; windows: " << ventanas.join(", ").toStdString();
    }
    const QString error = QString::fromUtf8(p.readAllStandardError());
    EXPECT_FALSE(lista) << "the main window never shows";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(ventanas, QStringList{"Atencion!"});
    EXPECT_TRUE(error.contains("No se puede crear " + datos + "/consultas.kzd")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(llena + "/consultas.kzd")) << "no empty mask file stands for the real one";
    EXPECT_EQ(QDir(llena).entryList(QDir::Files | QDir::Hidden), QStringList{"relleno"}) << "nothing half written";
    QFile log(dir.filePath(QString("rendalia-%1/XQERR.LOG").arg(::getuid())));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lineas = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(lineas.contains("No se puede crear " + datos + "/consultas.kzd: No space left on device"))
        << lineas.toStdString();
}
