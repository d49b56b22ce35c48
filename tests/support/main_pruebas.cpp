// Test programs run with a Qt application (offscreen) and Argentine locale,
// inside a temporary folder of their own.
#include "controles_formulario.h"
#include "sesion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Everything the program writes outside a test's own folder lands here: the
// temporary folder (TMPDIR, so the private "rendalia-<uid>" too), the data
// folder, and the per-user folders a test that clears RENDALIA_DATOS falls
// back to. The folder goes with the program, so runs leave nothing behind.
void CarpetasPropias(const QString& raiz) {
    const auto fijar = [&](const char* variable, const QString& sub) {
        const QString ruta = sub.isEmpty() ? raiz : raiz + '/' + sub;
        QDir().mkpath(ruta);
        qputenv(variable, QFile::encodeName(ruta));
    };
    fijar("TMPDIR", "tmp");
    fijar("TEMP", "tmp");
    fijar("TMP", "tmp");
    fijar("RENDALIA_DATOS", "datos");
    fijar("HOME", "home");
    fijar("XDG_DATA_HOME", "home/.local/share");
    fijar("XDG_CONFIG_HOME", "home/.config");
    fijar("XDG_CACHE_HOME", "home/.cache");
    fijar("XDG_STATE_HOME", "home/.local/state");
    fijar("XDG_RUNTIME_DIR", "runtime");
    QFile::setPermissions(raiz + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Made in the temporary folder the run was given, before it is replaced.
    QTemporaryDir propia(QDir::tempPath() + "/pruebas-rendalia-XXXXXX");
    if (!propia.isValid()) return 2;
    CarpetasPropias(propia.path());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // As the program does at start: Enter presses the focused push button.
    ControlesFormulario::EnterPulsaElBotonConFoco();
    ::testing::InitGoogleTest(&argc, argv);
    int resultado = 0;
    {
        // The tests' session, ended (with its connections) before the application object.
        Sesion sesion;
        resultado = RUN_ALL_TESTS();
    }
    return resultado;
}
