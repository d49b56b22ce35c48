// The report exports as the operator meets their failures and stored texts:
// a file that cannot be written says why in his words (the system's own in
// XQERR.LOG) and leaves no half file behind; a full disk is said to be full;
// a stored name holding direction controls reorders nothing in the RTF and
// HTML files, as on the printed page.

#include "exportar_html.h"
#include "exportar_rtf.h"
#include "exportar_xlsx.h"
#include "pintor.h"
#include "registro_errores.h"
#include "traducciones_qt.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTranslator>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace Reportes;

namespace {

Trazo TextoEn(double y, const QString& texto) {
    Trazo t;
    t.rect = QRectF(10, y, 120, 5);
    t.texto = texto;
    t.fuente = "DejaVu Sans";
    return t;
}

// A page with a customer's name and, after it, his account: the name holds
// a RIGHT-TO-LEFT OVERRIDE, as a careless or hostile entry may.
Documento ConNombreInvertido() {
    Documento d;
    d.nombre = "Clientes";
    Pagina p;
    p.tamano = QSizeF(210, 297);
    p.trazos << TextoEn(10, QString::fromUtf8("ACME \u202ESA HNOS")) << TextoEn(20, "Cuenta 1120100001");
    d.paginas << p;
    return d;
}

// A page that does not fit a tiny disk: a picture of noise (no format
// squeezes it) and some text.
Documento Grande() {
    Documento d;
    d.nombre = "Grande";
    Pagina p;
    p.tamano = QSizeF(210, 297);
    QImage ruido(400, 400, QImage::Format_RGB32);
    QRandomGenerator azar(7);
    for (int y = 0; y < ruido.height(); ++y)
        for (int x = 0; x < ruido.width(); ++x) ruido.setPixel(x, y, azar.generate());
    Trazo imagen;
    imagen.tipo = Trazo::Tipo::Imagen;
    imagen.rect = QRectF(10, 40, 100, 100);
    QBuffer b(&imagen.imagen);
    b.open(QIODevice::WriteOnly);
    ruido.save(&b, "PNG");
    p.trazos << TextoEn(10, "Informe") << imagen;
    d.paginas << p;
    return d;
}

struct Formato {
    const char* nombre;
    const char* extension;
    std::function<bool(const Documento&, const QString&, QString*)> exportar;
    const char* que; // how the failure starts
};
const Formato kFormatos[] = {
    {"PDF", "pdf", [](const Documento& d, const QString& r, QString* f) { return ExportarPdf(d, r, f); },
     "No se pudo generar el archivo "},
    {"HTML", "htm", [](const Documento& d, const QString& r, QString* f) { return ExportarHtml(d, r, f); },
     "No se pudo generar el archivo "},
    {"RTF", "rtf", [](const Documento& d, const QString& r, QString* f) { return ExportarRtf(d, r, f); },
     "No se pudo generar el archivo "},
    {"XLSX", "xlsx", [](const Documento& d, const QString& r, QString* f) { return ExportarXlsx(d, r, f); },
     "No se pudo escribir el libro "},
};

QByteArray LeerLog() {
    QFile f(RutaLogErrores());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The name stands isolated in both files: FIRST STRONG ISOLATE before it,
// POP DIRECTIONAL ISOLATE after it, its override left out, so the account
// after it reads in its place.
TEST(ExportarAislado, RtfYHtmlAislanElNombreGuardado) {
    const Documento d = ConNombreInvertido();
    const QString aislado = QString::fromUtf8("\u2068ACME SA HNOS\u2069");
    QTextDocument html;
    html.setHtml(TextoHtml(d));
    const QString leido = html.toPlainText();
    EXPECT_TRUE(leido.contains(aislado)) << leido.toStdString();
    EXPECT_FALSE(leido.contains(QChar(0x202E))) << "the override is not in the file";
    EXPECT_TRUE(leido.contains("Cuenta 1120100001"));

    const QByteArray rtf = TextoRtf(d);
    EXPECT_TRUE(rtf.contains("\\u8296?ACME SA HNOS\\u8297?")) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("\\u8238?")) << "the override is not in the file";
}

// An export to a folder that is not there: each format says so, in Spanish,
// and names the file; the system's words go to the error log.
TEST(ExportarFalla, UnaCarpetaQueNoExisteSeDice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Formato& f : kFormatos) {
        SCOPED_TRACE(f.nombre);
        const QString ruta = dir.filePath(QString("no-existe/informe.") + f.extension);
        const QByteArray logAntes = LeerLog();
        QString fallo;
        EXPECT_FALSE(f.exportar(ConNombreInvertido(), ruta, &fallo));
        EXPECT_TRUE(fallo.startsWith(QString(f.que) + ruta + ": ")) << fallo.toStdString();
        EXPECT_TRUE(fallo.endsWith("la carpeta no existe")) << fallo.toStdString();
        EXPECT_FALSE(fallo.contains("No such file")) << "the system's words are for the log";
        const QByteArray log = LeerLog();
        EXPECT_GT(log.size(), logAntes.size()) << "a line in XQERR.LOG";
        EXPECT_FALSE(QFileInfo::exists(ruta));
    }
}

// An export to a disk that fills up while it writes (a tiny file system of
// the test's own): each format says the disk is full, leaves nothing on it,
// and reports no success. Needs the right to mount one (root); skipped
// without it.
TEST(ExportarFalla, UnDiscoLlenoSeDiceLleno) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray punto = QFile::encodeName(dir.filePath("disco"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("disco")));
    if (::mount("rendalia-prueba", punto.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=48k,mode=0700") != 0)
        GTEST_SKIP() << "no tiny file system can be mounted here (errno " << errno << ")";
    const auto desmontar = qScopeGuard([&] { ::umount2(punto.constData(), MNT_DETACH); });
    const Documento d = Grande();
    for (const Formato& f : kFormatos) {
        SCOPED_TRACE(f.nombre);
        const QString ruta = dir.filePath(QString("disco/informe.") + f.extension);
        QString fallo;
        EXPECT_FALSE(f.exportar(d, ruta, &fallo)) << "a file that did not fit is no success";
        EXPECT_TRUE(fallo.startsWith(QString(f.que) + ruta + ": ")) << fallo.toStdString();
        EXPECT_TRUE(fallo.endsWith("no queda espacio en el disco")) << fallo.toStdString();
        EXPECT_TRUE(LeerLog().contains("No space left on device")) << "the system's words in XQERR.LOG";
        EXPECT_TRUE(QDir(dir.filePath("disco")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            << "no half file left: " << QDir(dir.filePath("disco")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(", ").toStdString();
    }
    // The same document where there is room is written whole.
    for (const Formato& f : kFormatos) {
        SCOPED_TRACE(f.nombre);
        const QString ruta = dir.filePath(QString("informe.") + f.extension);
        QString fallo;
        EXPECT_TRUE(f.exportar(d, ruta, &fallo)) << fallo.toStdString();
        EXPECT_GT(QFileInfo(ruta).size(), 48 * 1024);
    }
}

// An export where the file cannot go, with the program's Spanish catalogue
// loaded as it loads it: over a folder, over a read-only file of the user's,
// over a link to another user's file (both tried as an ordinary user: a
// root test passes every permission) and on a read-only disk. Each format
// says the system's reason in Spanish and leaves what was there as it was.
TEST(ExportarFalla, CadaCausaSeDiceEnCastellano) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root: another user's files and a read-only mount";
    QTranslator* catalogo = InstalarTraduccionesQt();
    ASSERT_NE(catalogo, nullptr) << "Qt's Spanish catalogue (qt6-translations-l10n) is not installed";
    const auto quitar = qScopeGuard([catalogo] {
        QCoreApplication::removeTranslator(catalogo);
        delete catalogo;
    });
    // In the system's temporary folder, so the ordinary user can reach it.
    QTemporaryDir dir("/tmp/rendalia-exportar-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("ajena")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("disco")));
    const QByteArray punto = QFile::encodeName(dir.filePath("disco"));
    if (::mount("rendalia-prueba", punto.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k,mode=0777") != 0)
        GTEST_SKIP() << "no file system can be mounted here (errno " << errno << ")";
    const auto desmontar = qScopeGuard([&] { ::umount2(punto.constData(), MNT_DETACH); });
    const auto escribir = [](const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
    };
    for (const Formato& f : kFormatos) {
        const QString ext = f.extension;
        ASSERT_TRUE(QDir().mkpath(dir.filePath("carpeta." + ext)));
        ASSERT_TRUE(escribir(dir.filePath("solo-lectura." + ext), "suyo"));
        ASSERT_EQ(::chown(QFile::encodeName(dir.filePath("solo-lectura." + ext)).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("solo-lectura." + ext)).constData(), 0444), 0);
        ASSERT_TRUE(escribir(dir.filePath("ajena/ajeno." + ext), "de otro"));
        ASSERT_TRUE(QFile::link(dir.filePath("ajena/ajeno." + ext), dir.filePath("enlace." + ext)));
        ASSERT_TRUE(escribir(dir.filePath("disco/viejo." + ext), "viejo"));
    }
    ASSERT_EQ(::mount(nullptr, punto.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << errno;
    struct Caso {
        const char* nombre;
        const char* archivo;
        bool comoOtro;
        const char* porque;
        QByteArray queda;
        QString leido; // where what stays is read
    };
    const Caso casos[] = {
        {"una carpeta", "carpeta", false, "en su lugar hay una carpeta", {}, {}},
        {"un archivo de solo lectura", "solo-lectura", true, "no hay permiso para escribir allí", "suyo", {}},
        {"un enlace al archivo de otro", "enlace", true, "no hay permiso para escribir allí", "de otro", "ajena/ajeno"},
        {"un disco de solo lectura", "disco/viejo", false, "el disco es de solo lectura", "viejo", {}},
        {"uno nuevo en un disco de solo lectura", "disco/nuevo", false, "el disco es de solo lectura", {}, {}},
    };
    for (const Formato& f : kFormatos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(f.nombre) + " sobre " + c.nombre);
            const QString ruta = dir.filePath(QString(c.archivo) + "." + f.extension);
            QString fallo;
            bool hecho = true;
            if (c.comoOtro) {
                ::setfsgid(65534);
                ::setfsuid(65534);
            }
            hecho = f.exportar(ConNombreInvertido(), ruta, &fallo);
            if (c.comoOtro) {
                ::setfsuid(0);
                ::setfsgid(0);
            }
            EXPECT_FALSE(hecho);
            EXPECT_EQ(fallo, QString(f.que) + ruta + ": " + QString::fromUtf8(c.porque));
            if (!c.queda.isEmpty()) {
                QFile queda(c.leido.isEmpty() ? ruta : dir.filePath(c.leido + "." + f.extension));
                ASSERT_TRUE(queda.open(QIODevice::ReadOnly));
                EXPECT_EQ(queda.readAll(), c.queda);
            }
        }
    }
    // Nothing left beside them: the folder holds what the test put there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(),
              2 + 3 * 4)
        << QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).join(", ").toStdString();
}
