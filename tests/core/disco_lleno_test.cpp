// Files the program writes over an old one, on a disk that fills up while
// they are written (a tiny file system of the test's own): the write is a
// failure, said as a full disk, and the old file stays whole. Needs the right
// to mount one (root); skipped without it.

#include "archivoini.h"
#include "carpetas.h"
#include "registro_errores.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

class DiscoLleno : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        disco_ = dir_.filePath("disco");
        ASSERT_TRUE(QDir().mkpath(disco_));
        if (::mount("rendalia-prueba", QFile::encodeName(disco_).constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    "size=32k,mode=0700") != 0)
            GTEST_SKIP() << "no tiny file system can be mounted here (errno " << errno << ")";
        montado_ = true;
    }
    void TearDown() override {
        if (montado_) ::umount2(QFile::encodeName(disco_).constData(), MNT_DETACH);
    }
    QString En(const QString& nombre) const { return disco_ + "/" + nombre; }
    static QByteArray Leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString disco_;
    bool montado_ = false;
};

} // namespace

// A file that does not fit: no success, the old one as it was, the disk
// named full in Spanish and the system's words in XQERR.LOG.
TEST_F(DiscoLleno, GuardarArchivoNoDejaMedioArchivo) {
    const QString ruta = En("informe.htm");
    ASSERT_TRUE(Carpetas::GuardarArchivo(ruta, "viejo", "No se pudo generar el archivo " + ruta, "Prueba"));
    QString dicho;
    EXPECT_FALSE(Carpetas::GuardarArchivo(ruta, QByteArray(64 * 1024, 'x'), "No se pudo generar el archivo " + ruta,
                                          "Prueba", &dicho));
    EXPECT_EQ(dicho, "No se pudo generar el archivo " + ruta + ": no queda espacio en el disco");
    EXPECT_EQ(Leer(ruta), "viejo");
    EXPECT_EQ(QDir(disco_).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no half file beside it";
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("No space left on device"));
}

// An INI value that no longer fits: not written, the file as it was.
TEST_F(DiscoLleno, ElIniQueNoEntraQuedaComoEstaba) {
    const QString ruta = En("qt517kd.ini");
    ASSERT_TRUE(ArchivoIni::EscribirValor(ruta, "Rendalia", "Clave", "uno"));
    const QByteArray antes = Leer(ruta);
    EXPECT_FALSE(ArchivoIni::EscribirValor(ruta, "Rendalia", "Largo", QString(64 * 1024, 'x')));
    EXPECT_EQ(Leer(ruta), antes);
    EXPECT_EQ(ArchivoIni::LeerValor(ruta, "Rendalia", "Clave"), "uno");
}
