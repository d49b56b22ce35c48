// Files the program writes over an old one, on a disk that fills up while
// they are written (a tiny file system of the test's own): the write is a
// failure, said as a full disk, and the old file stays whole. Needs the right
// to mount one (root); skipped without it.

#include "archivoini.h"
#include "carpetas.h"
#include "dialogos_guion.h"
#include "registro_errores.h"
#include "traducciones_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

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
    // Fills the disk with a file of its own, leaving `libres` bytes free
    // (whole pages): what a write then finds is the disk's last room.
    void Llenar(qint64 libres) {
        const QByteArray relleno = QFile::encodeName(En(".relleno"));
        const int fd = ::open(relleno.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray bloque(4096, 'r');
        qint64 escritos = 0;
        for (ssize_t n; (n = ::write(fd, bloque.constData(), size_t(bloque.size()))) > 0;) escritos += n;
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(::ftruncate(fd, std::max<qint64>(0, (escritos / 4096) * 4096 - libres)), 0);
        ::close(fd);
    }
    // What the disk holds besides the filler.
    QStringList Archivos() const {
        QStringList l = QDir(disco_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        l.removeAll(".relleno");
        return l;
    }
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

// The writes that fit in the disk's buffers but not on the disk: 8 KB over a
// 6-byte file with no room left, or with one page left. The write is no
// success, the old file stays whole and nothing is left beside it.
TEST_F(DiscoLleno, UnaEscrituraChicaTampocoPasaPorHecha) {
    const QString ruta = En("pagina.htm");
    ASSERT_TRUE(Carpetas::GuardarArchivo(ruta, "seis b", "No se pudo generar el archivo " + ruta, "Prueba"));
    for (const qint64 libres : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(libres);
        Llenar(libres);
        QString dicho;
        EXPECT_FALSE(Carpetas::GuardarArchivo(ruta, QByteArray(8 * 1024, 'x'), "No se pudo generar el archivo " + ruta,
                                              "Prueba", &dicho));
        EXPECT_EQ(dicho, "No se pudo generar el archivo " + ruta + ": no queda espacio en el disco");
        EXPECT_EQ(Leer(ruta), "seis b");
        EXPECT_EQ(Archivos(), QStringList{"pagina.htm"});
    }
}

// An INI file with a second section and 4 KB free: a 9,000-character value
// is not written, the file stays byte for byte (its other section too), and
// the operator is told why in a box.
TEST_F(DiscoLleno, ElIniSinLugarNoPierdeSusSeccionesYLoDice) {
    auto guion = std::make_shared<DialogosGuion>();
    InstalarDialogos(guion);
    const auto restaurar = qScopeGuard([] { InstalarDialogos(nullptr); });
    const QString ruta = En("qt517kd.ini");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Prueba]\nClave=uno\n[Otra]\nClave=importante\n");
    }
    const QByteArray antes = Leer(ruta);
    Llenar(4096);
    EXPECT_FALSE(ArchivoIni::EscribirValor(ruta, "Prueba", "Largo", QString(9000, 'x')));
    EXPECT_EQ(Leer(ruta), antes);
    EXPECT_EQ(ArchivoIni::LeerValor(ruta, "Otra", "Clave"), "importante");
    EXPECT_EQ(Archivos(), QStringList{"qt517kd.ini"});
    ASSERT_EQ(guion->mostrados.size(), 1);
    EXPECT_EQ(guion->mostrados[0].texto,
              "No se pudo guardar el valor Largo en el archivo " + ruta + ": no queda espacio en el disco");
    EXPECT_EQ(guion->mostrados[0].estilo & 0x70, Estilo::Exclamacion);
}

namespace {
// Qt's Spanish catalogue loaded as the program loads it, for one test.
class CatalogoEspanol {
public:
    CatalogoEspanol() : t_(InstalarTraduccionesQt()) {}
    ~CatalogoEspanol() {
        if (!t_) return;
        QCoreApplication::removeTranslator(t_);
        delete t_;
    }
    bool Cargado() const { return t_ != nullptr; }

private:
    QTranslator* t_;
};

// File-system checks made as another user (a root test process otherwise
// passes every permission): this thread's file-system identity, while it lives.
class ComoNadie {
public:
    ComoNadie() {
        ::setfsgid(65534);
        ::setfsuid(65534);
    }
    ~ComoNadie() {
        ::setfsuid(0);
        ::setfsgid(0);
    }
};
} // namespace

// Why a write failed, with the program's Spanish catalogue loaded: the
// system's reason from its error number, for the writer every file goes
// through and for a file Qt failed to write (whose words are then Spanish).
// Each time the old file stays as it was.
TEST_F(DiscoLleno, LaCausaSeDiceConElCatalogoEspanolCargado) {
    CatalogoEspanol catalogo;
    ASSERT_TRUE(catalogo.Cargado()) << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
    ASSERT_EQ(::getuid(), 0u);
    const QString que = "No se pudo generar el archivo";

    // A full disk, as Qt says it in Spanish and as the writer finds it.
    {
        const QString ruta = En("lleno.pdf");
        ASSERT_TRUE(Carpetas::GuardarArchivo(ruta, "viejo", que, "Prueba"));
        Llenar(0);
        QString dicho;
        EXPECT_FALSE(Carpetas::GuardarArchivo(ruta, QByteArray(8192, 'x'), que, "Prueba", &dicho));
        EXPECT_EQ(dicho, que + ": no queda espacio en el disco");
        QFile f(En("otro.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        EXPECT_NE(f.write(QByteArray(8192, 'x')), 8192);
        EXPECT_EQ(f.errorString(), QString::fromUtf8("No queda espacio en el dispositivo")) << "the catalogue speaks";
        EXPECT_EQ(Carpetas::CausaDeArchivo(f, Carpetas::Uso::Escribir), QString::fromUtf8("no queda espacio en el disco"));
        f.close();
        QFile::remove(En("otro.pdf"));
        QFile::remove(En(".relleno"));
        EXPECT_EQ(Leer(ruta), "viejo");
    }

    // A folder the other user may write (in the system's temporary folder, so
    // he can reach it), holding a folder at the target's name, a read-only
    // file of his and a link to a file of another user.
    QTemporaryDir comun("/tmp/rendalia-permisos-XXXXXX");
    ASSERT_TRUE(comun.isValid());
    const QString carpeta = comun.path();
    ASSERT_TRUE(QDir().mkpath(carpeta + "/carpeta.pdf"));
    ASSERT_TRUE(QDir().mkpath(carpeta + "/ajena"));
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta + "/ajena").constData(), 0755), 0);
    const QString soloLectura = carpeta + "/solo-lectura.pdf", ajeno = carpeta + "/ajena/ajeno.pdf",
                  enlace = carpeta + "/enlace.pdf";
    ASSERT_TRUE(Carpetas::GuardarArchivo(soloLectura, "suyo", que, "Prueba"));
    ASSERT_EQ(::chown(QFile::encodeName(soloLectura).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(soloLectura).constData(), 0444), 0);
    ASSERT_TRUE(Carpetas::GuardarArchivo(ajeno, "de otro", que, "Prueba"));
    ASSERT_EQ(::chmod(QFile::encodeName(ajeno).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(ajeno, enlace));
    struct Caso {
        QString ruta;
        const char* porque;
        QByteArray queda; // what stays at the path
    };
    const Caso casos[] = {
        {carpeta + "/carpeta.pdf", "en su lugar hay una carpeta", {}},
        {soloLectura, "no hay permiso para escribir allí", "suyo"},
        {enlace, "no hay permiso para escribir allí", "de otro"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        QString dicho;
        {
            ComoNadie nadie;
            EXPECT_FALSE(Carpetas::GuardarArchivo(c.ruta, "nuevo", que, "Prueba", &dicho));
        }
        EXPECT_EQ(dicho, que + ": " + QString::fromUtf8(c.porque));
        if (!c.queda.isEmpty()) {
            EXPECT_EQ(Leer(c.ruta), c.queda);
        }
        EXPECT_EQ(QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(), 4)
            << "nothing left beside it";
    }
    EXPECT_EQ(Leer(ajeno), "de otro");

    // The whole disk read-only: a new file and one over an old file.
    const QString viejo = En("viejo.pdf");
    ASSERT_TRUE(Carpetas::GuardarArchivo(viejo, "viejo", que, "Prueba"));
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disco_).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << errno;
    for (const QString& ruta : {En("nuevo.pdf"), viejo}) {
        SCOPED_TRACE(ruta.toStdString());
        QString dicho;
        EXPECT_FALSE(Carpetas::GuardarArchivo(ruta, "nuevo", que, "Prueba", &dicho));
        EXPECT_EQ(dicho, que + ": el disco es de solo lectura");
        QFile f(ruta);
        EXPECT_FALSE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        EXPECT_EQ(Carpetas::CausaDeArchivo(f, Carpetas::Uso::Escribir), QString::fromUtf8("el disco es de solo lectura"));
    }
    EXPECT_EQ(Leer(viejo), "viejo");
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lineas = log.readAll();
    for (const char* sistema : {"Read-only file system (errno 30)", "No space left on device (errno 28)"})
        EXPECT_TRUE(lineas.contains(sistema)) << sistema;
}
