/*
 * Reruns the current test in a child process on its own Xvfb display under twm, so that windows
 * get real frames. CorrerBajoTwm starts the X server, waits for its socket, starts twm and then
 * launches this same executable filtered to the current test. A text returned is the reason the
 * run could not be set up; an empty one means it got as far as the child, whose failures count as
 * failures of the calling test. GestorEnMarcha tells whether a window manager is putting frames on
 * windows.
 */
#include "bajo_twm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

QString CorrerBajoTwm(const QString& carpeta) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb"), twm = QStandardPaths::findExecutable("twm");
    if (xvfb.isEmpty() || twm.isEmpty()) return "sin Xvfb o twm (scripts/instalar-dependencias los instala)";
    // Process 1234 starts at 534, so parallel runs seldom try the same display; lock files move it
    // past those in use.
    int numero = 500 + QCoreApplication::applicationPid() % 400;
    while (QFile::exists(QString("/tmp/.X%1-lock").arg(numero))) ++numero;
    const QString pantalla = QString(":%1").arg(numero);
    QProcess servidorX, gestor;
    // Runs on each return below, before the two QProcess objects are destroyed, and ends twm
    // before the server it depends on.
    auto terminar = qScopeGuard([&] {
        for (QProcess* p : {&gestor, &servidorX}) {
            p->terminate();
            if (!p->waitForFinished(10000)) p->kill();
        }
    });
    servidorX.start(xvfb, {pantalla, "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    if (!servidorX.waitForStarted(10000)) return "Xvfb no arranca: " + servidorX.errorString();
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(numero)) && reloj.elapsed() < 20000) QThread::msleep(50);
    // Windows placed where the program puts them, never by hand.
    const QDir dir(carpeta);
    QFile twmrc(dir.filePath("twmrc"));
    if (!twmrc.open(QIODevice::WriteOnly)) return "no se pudo escribir " + twmrc.fileName();
    twmrc.write("RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n"
                "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                "IconManagerFont \"fixed\"\n"); // the one font every X server has
    twmrc.close();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("DISPLAY", pantalla);
    QProcessEnvironment entornoGestor = entorno;
    entornoGestor.insert("LC_ALL", "C");
    gestor.setProcessEnvironment(entornoGestor);
    gestor.start(twm, {"-f", twmrc.fileName()});
    if (!gestor.waitForStarted(10000)) return "twm no arranca: " + gestor.errorString();
    QDir().mkpath(dir.filePath("run"));
    QFile(dir.filePath("run")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    entorno.insert("QT_QPA_PLATFORM", "xcb");
    entorno.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    entorno.insert("RENDALIA_PRUEBA_PANTALLA", "1");
    entorno.remove("DBUS_SESSION_BUS_ADDRESS");
    const std::string nombre = std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + nombre)});
    EXPECT_TRUE(hijo.waitForFinished(300000));
    const QString salida = QString::fromUtf8(hijo.readAll());
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    // An exit code of 0 is also what a filter that matches nothing or a skipped test gives, so one
    // passed test is required too.
    EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.toStdString();
    return QString();
}

bool GestorEnMarcha() {
    QWidget sonda;
    sonda.resize(100, 100);
    sonda.show();
    QElapsedTimer reloj;
    reloj.start();
    while (sonda.frameGeometry() == sonda.geometry() && reloj.elapsed() < 20000) QTest::qWait(50);
    // Frame and contents have the same rectangle until a manager adds its border; still equal
    // after 20 seconds means none did.
    return sonda.frameGeometry() != sonda.geometry();
}
