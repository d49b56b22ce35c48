// Start-up as the operator meets it: the real program (build/app/rendalia)
// started with the session string on the demo database, timed from the
// launch until its main window has painted for the first time (the test
// control's "pintada"), median of BENCH_VECES starts (5). SQLite always;
// PostgreSQL when RENDALIA_PG names a server. Under the X server DISPLAY
// names; without one, under an Xvfb of its own when Xvfb is installed, else
// offscreen. Aim: 500 ms.

#include "entorno_bench.h"
#include "mediana.h"
#include "conexiondatos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <vector>

namespace {

// One start: ms until the first paint, or -1.
double Arranque(const QProcessEnvironment& entorno, const QString& sesion) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    QElapsedTimer reloj;
    reloj.start();
    p.start(RENDALIA_PROGRAMA, {sesion});
    QByteArray salida;
    double ms = -1;
    while (p.waitForReadyRead(60000)) {
        salida += p.readAllStandardOutput();
        if (salida.contains("pintada")) {
            ms = reloj.nsecsElapsed() / 1e6;
            break;
        }
    }
    p.write("\n");
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) p.kill();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    const int veces = EnteroDe("BENCH_VECES", 5);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("RENDALIA_DATOS", dir.filePath("datos"));
    entorno.insert("TMPDIR", dir.path());
    entorno.insert("TEMP", dir.path());
    entorno.insert("RENDALIA_CONTROL_PRUEBA", "1");
    QDir().mkpath(dir.filePath("datos"));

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

    for (const bool postgres : {false, true}) {
        const char* m = postgres ? "PostgreSQL" : "SQLite";
        QString servidor = "sqlite", base = "rendalia_demo";
        QStringList demo{"--base", base};
        QProcessEnvironment e = entorno;
        if (postgres) {
            servidor = qEnvironmentVariable("RENDALIA_PG").trimmed();
            if (servidor.isEmpty()) continue;
            const QString usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
            const QString clave = qEnvironmentVariable("RENDALIA_PG_CLAVE", "x");
            ConexionDatos admin;
            admin.Servidor = servidor;
            admin.Usuario = usuario;
            admin.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
            admin.BaseDatos = "postgres";
            if (!admin.Conectar()) {
                std::printf("%s: %s\n", m, qPrintable(admin.UltimoErrorConexion()));
                continue;
            }
            base = "rendalia_bench_arranque";
            admin.Ejecutar("DROP DATABASE IF EXISTS " + base);
            admin.Ejecutar("CREATE DATABASE " + base);
            admin.Desconectar();
            e.insert("RENDALIA_USUARIO_BD", usuario);
            e.insert("RENDALIA_CLAVE_BD", clave);
            demo = {"--servidor", servidor, "--base", base, "--usuario", usuario, "--clave", clave};
        }
        QProcess generador;
        generador.setProcessEnvironment(e);
        generador.start(RENDALIA_GENERADOR_DEMO, demo);
        if (!generador.waitForFinished(300000) || generador.exitCode() != 0) {
            std::printf("%s: sin base de demostracion\n", m);
            continue;
        }
        const QString sesion = "orve@;@server=" + servidor + ";@dbname=" + base + ";@usuario=ADMIN;@Password=demo;@Caja=1;";
        Arranque(e, sesion); // untimed: the program's files in the page cache, as on an operator's machine
        std::vector<double> tiempos;
        for (int i = 0; i < veces; ++i) {
            const double t = Arranque(e, sesion);
            if (t >= 0) tiempos.push_back(t);
        }
        if (tiempos.empty()) {
            std::printf("%s: el programa no llego a pintar su ventana\n", m);
            continue;
        }
        std::printf("Arranque %s: primera pintura de la ventana %.0f ms (mediana de %zu, %s, objetivo <= 500 ms)\n", m,
                    Mediana(tiempos), tiempos.size(), qPrintable(plataforma));
    }
    if (servidorX.state() != QProcess::NotRunning) {
        servidorX.terminate();
        servidorX.waitForFinished(10000);
    }
    return 0;
}
