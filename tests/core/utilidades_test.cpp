#include "archivoini.h"
#include "utilidades.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Utilidades;

TEST(Utilidades, FormatoCodigoDejaCodigosComoSeGuardan) {
    struct Caso { const char* codigo; int ancho; const char* esperado; };
    const Caso casos[] = {
        {"1", 4, "   1"}, {"  12 ", 4, "  12"}, {"FC", 4, "FC  "}, {"A1", 4, "A1  "},
        {"12345", 4, "12345"}, {"7", 8, "       7"}, {"", 4, "    "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(FormatoCodigo(c.codigo, c.ancho), c.esperado);
    }
}

TEST(Utilidades, TextosDeAnchoFijo) {
    EXPECT_EQ(AjustarAncho("abc", 5), "abc  ");
    EXPECT_EQ(AjustarAncho("abcdef", 3), "abc");
    EXPECT_EQ(AlinearDerecha("12", 5), "   12");
    EXPECT_EQ(TextoFijo(QString("ab  ") + QChar(0) + "zz"), "ab");
    EXPECT_EQ(QuitarCaracteres("20-1234/5.6", "-", "/", "."), "20123456");
    EXPECT_EQ(CantidadPalabras("  Select TOP 1 *  from x "), 6);
    EXPECT_EQ(ValorNoNulo(QVariant()), "");
    EXPECT_EQ(TextoADoble("1.234,5"), 1234.5);
    EXPECT_EQ(TextoADoble(" "), 0);
}

// A folder ends in exactly one separator, however many it came with.
TEST(Utilidades, CarpetaConBarraTerminaEnUnaSola) {
    struct Caso { const char* carpeta; const char* esperado; };
    const Caso casos[] = {
        {"/tmp/x", "/tmp/x/"}, {"/tmp/x/", "/tmp/x/"}, {"/tmp/x//", "/tmp/x/"},
        {"C:\\Temp\\", "C:\\Temp\\"}, {"C:\\Temp\\\\", "C:\\Temp\\"}, {"/", "/"}, {"", "/"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.carpeta);
        EXPECT_EQ(CarpetaConBarra(c.carpeta), c.esperado);
    }
}

TEST(Utilidades, ClavesSeGuardanComoHashConSal) {
    const QString a = CodificarTexto("secreto"), b = CodificarTexto("secreto");
    EXPECT_NE(a, b) << "cada clave lleva su propia sal";
    EXPECT_FALSE(a.contains("secreto"));
    EXPECT_TRUE(ClaveCoincide("secreto", a));
    EXPECT_TRUE(ClaveCoincide("secreto", b));
    EXPECT_FALSE(ClaveCoincide("Secreto", a));
    EXPECT_FALSE(ClaveCoincide("secreto", "secreto")) << "una clave en claro nunca coincide";
    EXPECT_FALSE(ClaveCoincide("", ""));
}

// Hashes stored by earlier versions (and PBKDF2-HMAC-SHA256's published
// vectors) still match, whatever computes them now.
TEST(Utilidades, ClavesGuardadasSiguenCoincidiendo) {
    struct Caso { const char* clave; const char* guardada; };
    const Caso casos[] = {
        {"password", "pbkdf2-sha256$1$c2FsdA==$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs="},
        {"password", "pbkdf2-sha256$4096$c2FsdA==$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o="},
        {"", "pbkdf2-sha256$20000$c2FsdA==$z62MZaYAVEmQY3sRKymQi6vait0RjljLAXj8LwKtMfI="},
        {"contraseña", "pbkdf2-sha256$20000$AAECAwQFBgcICQoLDA0ODw==$8JeZXi5e1+Wo+iPAKZojHY0dT2xOpc6mRNXTLIgcHjE="},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardada);
        EXPECT_TRUE(ClaveCoincide(QString::fromUtf8(c.clave), c.guardada));
        EXPECT_FALSE(ClaveCoincide(QString::fromUtf8(c.clave) + "x", c.guardada));
    }
    // Without the hash part nothing matches, not even an empty password.
    EXPECT_FALSE(ClaveCoincide("", "pbkdf2-sha256$1$c2FsdA==$"));
    EXPECT_FALSE(ClaveCoincide("password", "pbkdf2-sha256$1$c2FsdA==$"));
}

TEST(Utilidades, ArchivoIniSinDistinguirMayusculas) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("qt517kd.ini");
    EXPECT_EQ(ArchivoIni::LeerValor(ini, "Usuario", "Fuente", "Arial"), "Arial");
    ASSERT_TRUE(ArchivoIni::EscribirValor(ini, "ADMIN", "Fuente", "Tahoma"));
    ASSERT_TRUE(ArchivoIni::EscribirValor(ini, "CAJERO", "Skin", "2"));
    ASSERT_TRUE(ArchivoIni::EscribirValor(ini, "admin", "TAMANO", "10"));
    ASSERT_TRUE(ArchivoIni::EscribirValor(ini, "Admin", "fuente", "Verdana"));
    EXPECT_EQ(ArchivoIni::LeerValor(ini, "admin", "FUENTE"), "Verdana");
    EXPECT_EQ(ArchivoIni::LeerValor(ini, "ADMIN", "tamano"), "10");
    EXPECT_EQ(ArchivoIni::LeerValor(ini, "cajero", "skin"), "2");
    EXPECT_EQ(ArchivoIni::LeerValor(ini, "cajero", "fuente", "x"), "x");
}

// A write of the INI file killed before its rename leaves its new file
// beside it. The next write of the file removes such a file once its
// process is gone and nobody holds it; a living process's (its id in the
// name), one still locked, a link, and files the writer did not name (a
// copy the user keeps, a name that says nothing of its writer) stay.
TEST(Utilidades, ElIniBorraLoQueDejoUnaEscrituraMatada) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("qt517kd.ini");
    const pid_t hijo = ::fork();
    if (hijo == 0) ::_exit(0);
    ASSERT_GT(hijo, 0);
    ASSERT_EQ(::waitpid(hijo, nullptr, 0), hijo); // its id names no process now
    const QString muerto = QString::number(hijo), vivo = QString::number(::getppid());
    const auto crear = [&](const QString& nombre) {
        QFile f(dir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Usuario]\nFuente=a medias");
    };
    const QString huerfano = "qt517kd.ini.rendalia-" + muerto + "-abc", retenido = "qt517kd.ini.rendalia-" + muerto + "-def",
                  deOtroVivo = "qt517kd.ini.rendalia-" + vivo + "-ghi", enlace = "qt517kd.ini.rendalia-" + muerto + "-lnk";
    for (const QString& n : {huerfano, retenido, deOtroVivo, QString("qt517kd.ini.bak"), QString("qt517kd.ini.1x9f3k2"),
                             QString("destino-del-enlace")})
        crear(n);
    ASSERT_TRUE(QFile::link(dir.filePath("destino-del-enlace"), dir.filePath(enlace)));
    const int fd = ::open(QFile::encodeName(dir.filePath(retenido)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0); // a writer still at it

    ASSERT_TRUE(ArchivoIni::EscribirValor(ini, "ADMIN", "Fuente", "Tahoma"));
    ::close(fd);
    EXPECT_EQ(ArchivoIni::LeerValor(ini, "ADMIN", "Fuente"), "Tahoma");
    QStringList quedan = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    quedan.sort();
    QStringList esperados{"destino-del-enlace", "qt517kd.ini", "qt517kd.ini.1x9f3k2", "qt517kd.ini.bak",
                          deOtroVivo, enlace, retenido};
    esperados.sort();
    EXPECT_EQ(quedan, esperados);
}
