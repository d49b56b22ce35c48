// The private temporary folder: "rendalia-<uid>" of TMPDIR only when it is
// the user's own (a folder, not a link, writable by no one else, left at
// 0700); otherwise a fresh one of the session. Whatever was found there, the
// folder handed out is the user's, mode 0700, and nothing lands in another's.

#include "carpetas.h"
#include "registro_errores.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNadie = 65534; // "nobody"

// What the user's would-be folder is when the program starts.
enum class Hallada { Ninguna, Propia, PropiaLegible, PropiaAbierta, AjenaAbierta, AjenaCerrada, Enlace, EnlaceAjeno, Archivo };

struct Caso {
    const char* nombre;
    Hallada hallada;
    bool usaLaFija; // "rendalia-<uid>" itself is used
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

struct Estado {
    bool existe = false, enlace = false, carpeta = false;
    uid_t dueno = 0;
    mode_t modo = 0;
};

Estado EstadoDe(const QString& ruta) {
    struct stat st {};
    Estado e;
    QString r = ruta;
    while (r.size() > 1 && r.endsWith('/')) r.chop(1);
    if (::lstat(QFile::encodeName(r).constData(), &st) != 0) return e;
    e.existe = true;
    e.enlace = S_ISLNK(st.st_mode);
    e.carpeta = S_ISDIR(st.st_mode);
    e.dueno = st.st_uid;
    e.modo = st.st_mode & 07777;
    return e;
}

class CarpetaTemporal : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        antes_ = qgetenv("TMPDIR");
        ASSERT_TRUE(dir_.isValid());
        sistema_ = dir_.filePath("tmp");
        ASSERT_TRUE(QDir().mkpath(sistema_));
        // A shared temporary folder: anyone may make entries in it.
        ::chmod(QFile::encodeName(sistema_).constData(), 01777);
        qputenv("TMPDIR", QFile::encodeName(sistema_));
        fija_ = sistema_ + QString("/rendalia-%1").arg(::getuid());
        otra_ = dir_.filePath("del-otro");
        ASSERT_TRUE(QDir().mkpath(otra_));
    }
    void TearDown() override { qputenv("TMPDIR", antes_); }

    // `ruta` as another user would leave it.
    static bool DeOtro(const QString& ruta, mode_t modo) {
        const QByteArray r = QFile::encodeName(ruta);
        return ::lchown(r.constData(), kNadie, kNadie) == 0 && (modo == 0 || ::chmod(r.constData(), modo) == 0);
    }

    QByteArray antes_;
    QTemporaryDir dir_;
    QString sistema_, fija_, otra_;
};

const Caso kCasos[] = {
    {"ninguna", Hallada::Ninguna, true},
    {"propia", Hallada::Propia, true},
    {"propia legible por otros", Hallada::PropiaLegible, true},
    {"propia abierta a todos", Hallada::PropiaAbierta, false},
    {"de otro usuario, abierta", Hallada::AjenaAbierta, false},
    {"de otro usuario, cerrada", Hallada::AjenaCerrada, false},
    {"enlace a una carpeta de otro", Hallada::Enlace, false},
    {"enlace de otro usuario", Hallada::EnlaceAjeno, false},
    {"un archivo", Hallada::Archivo, false},
};

} // namespace

TEST_P(CarpetaTemporal, SoloLaPropiaSeUsa) {
    const Caso& caso = GetParam();
    const bool root = ::geteuid() == 0;
    const QByteArray fija = QFile::encodeName(fija_);
    switch (caso.hallada) {
    case Hallada::Ninguna: break;
    case Hallada::Propia: ASSERT_EQ(::mkdir(fija.constData(), 0700), 0); break;
    case Hallada::PropiaLegible:
        ASSERT_EQ(::mkdir(fija.constData(), 0700), 0);
        ASSERT_EQ(::chmod(fija.constData(), 0755), 0);
        break;
    case Hallada::PropiaAbierta:
        ASSERT_EQ(::mkdir(fija.constData(), 0700), 0);
        ASSERT_EQ(::chmod(fija.constData(), 0777), 0);
        break;
    case Hallada::AjenaAbierta:
    case Hallada::AjenaCerrada:
        if (!root) GTEST_SKIP() << "making a folder of another user needs root";
        ASSERT_EQ(::mkdir(fija.constData(), 0700), 0);
        ASSERT_TRUE(DeOtro(fija_, caso.hallada == Hallada::AjenaAbierta ? 0777 : 0700));
        break;
    case Hallada::Enlace:
    case Hallada::EnlaceAjeno:
        ASSERT_EQ(::symlink(QFile::encodeName(otra_).constData(), fija.constData()), 0);
        if (caso.hallada == Hallada::EnlaceAjeno) {
            if (!root) GTEST_SKIP() << "making a link of another user needs root";
            ASSERT_TRUE(DeOtro(fija_, 0));
            ASSERT_TRUE(DeOtro(otra_, 0777));
        }
        break;
    case Hallada::Archivo: {
        QFile f(fija_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        break;
    }
    }
    const Estado hallada = EstadoDe(fija_);

    const QString carpeta = Carpetas::TemporalPrivada();
    ASSERT_TRUE(carpeta.endsWith('/'));
    const Estado e = EstadoDe(carpeta);
    EXPECT_TRUE(e.existe && e.carpeta && !e.enlace) << carpeta.toStdString();
    EXPECT_EQ(e.dueno, ::geteuid());
    EXPECT_EQ(e.modo, mode_t(0700));
    EXPECT_EQ(carpeta == fija_ + "/", caso.usaLaFija) << carpeta.toStdString();
    EXPECT_TRUE(carpeta.startsWith(sistema_ + "/rendalia-")) << carpeta.toStdString();

    // A document written there lands in the user's folder, nothing in the other's.
    QFile doc(carpeta + "FC_000100000001A.pdf");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("%PDF-1.4\n");
    doc.close();
    EXPECT_EQ(EstadoDe(doc.fileName()).dueno, ::geteuid());
    EXPECT_TRUE(QDir(otra_).isEmpty()) << "written into the folder a link named";
    if (!caso.usaLaFija) {
        // What was found is left as it was.
        const Estado despues = EstadoDe(fija_);
        EXPECT_EQ(despues.enlace, hallada.enlace);
        EXPECT_EQ(despues.dueno, hallada.dueno);
        EXPECT_EQ(despues.modo, hallada.modo);
        if (hallada.carpeta) {
            EXPECT_TRUE(QDir(fija_).isEmpty());
        }
    }

    // The session keeps its folder.
    EXPECT_EQ(Carpetas::TemporalPrivada(), carpeta);
    // A folder of the session that stopped being private is not used again.
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0777), 0);
    const QString otraVez = Carpetas::TemporalPrivada();
    EXPECT_NE(otraVez, carpeta);
    EXPECT_EQ(EstadoDe(otraVez).modo, mode_t(0700));
}

INSTANTIATE_TEST_SUITE_P(Casos, CarpetaTemporal, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::to_string(i.index); });

// A file of the data folder written over a link: the link is replaced, the
// file it named untouched; reading refuses a link, a large file and a pipe.
TEST(EscrituraPropia, ReemplazaElEnlaceSinSeguirloYLeeSoloLoPropio) {
    QTemporaryDir d;
    const QString fuera = d.filePath("fuera.txt"), ruta = d.filePath("datos.json");
    {
        QFile f(fuera);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(fuera).constData(), QFile::encodeName(ruta).constData()), 0);
    QByteArray leido;
    EXPECT_EQ(Carpetas::LeerPropio(ruta, 100, leido), Carpetas::Lectura::NoValido) << "read through a link";
    QString causa;
    ASSERT_TRUE(Carpetas::EscribirReemplazando(ruta, "[1]", &causa)) << causa.toStdString();
    EXPECT_FALSE(EstadoDe(ruta).enlace);
    EXPECT_EQ(EstadoDe(ruta).modo, mode_t(0600));
    QFile f(fuera);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "intacto");
    EXPECT_EQ(Carpetas::LeerPropio(ruta, 100, leido), Carpetas::Lectura::Leido);
    EXPECT_EQ(leido, "[1]");
    EXPECT_EQ(Carpetas::LeerPropio(ruta, 2, leido), Carpetas::Lectura::Grande);
    EXPECT_TRUE(leido.isEmpty());
    EXPECT_EQ(Carpetas::LeerPropio(d.filePath("no-hay"), 100, leido), Carpetas::Lectura::NoExiste);
    const QString tubo = d.filePath("tubo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0600), 0);
    EXPECT_EQ(Carpetas::LeerPropio(tubo, 100, leido), Carpetas::Lectura::NoValido) << "a pipe is no file";
    // Nothing left beside it.
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 3);
    // A folder it cannot write in: false, with the cause in Spanish and the
    // system's number.
    int numero = 0;
    EXPECT_FALSE(Carpetas::EscribirReemplazando(fuera + "/x.json", "[]", &causa, &numero));
    EXPECT_EQ(numero, ENOTDIR);
    EXPECT_EQ(causa, Carpetas::CausaEnCastellano(ENOTDIR));
}

// Why a file was not written, as the operator reads it: in Spanish, never
// the system's English; the English, with its number, for the log.
TEST(EscrituraPropia, LaCausaSeDiceEnCastellano) {
    const std::pair<int, const char*> casos[] = {
        {EPERM, "no hay permiso para escribir allí"},     {EACCES, "no hay permiso para escribir allí"},
        {ENOSPC, "no queda espacio en el disco"},         {EROFS, "el disco es de solo lectura"},
        {ENOTDIR, "una parte de la ruta no es una carpeta"}, {12345, "error del sistema número 12345"}};
    for (const auto& [numero, esperado] : casos) {
        SCOPED_TRACE(numero);
        const QString ingles = QString::fromLocal8Bit(std::strerror(numero));
        EXPECT_EQ(Carpetas::CausaEnCastellano(numero), QString::fromUtf8(esperado));
        EXPECT_EQ(Carpetas::CausaDelSistema(numero), ingles + QString(" (errno %1)").arg(numero));
    }
}

// Read or written, each reason in words of its own.
TEST(EscrituraPropia, LaCausaDeUnaLecturaSeDiceComoLectura) {
    const std::pair<int, const char*> casos[] = {{EACCES, "no hay permiso para leerlo"},
                                                 {ENOENT, "el archivo no existe"},
                                                 {EIO, "falló la lectura del disco"},
                                                 {EISDIR, "en su lugar hay una carpeta"}};
    for (const auto& [numero, esperado] : casos) {
        SCOPED_TRACE(numero);
        EXPECT_EQ(Carpetas::CausaEnCastellano(numero, Carpetas::Uso::Leer), QString::fromUtf8(esperado));
    }
    EXPECT_EQ(Carpetas::CausaEnCastellano(ENOENT, Carpetas::Uso::Escribir), QString::fromUtf8("la carpeta no existe"));
}

// A file that cannot be opened, read or written: the operator's text says
// why in Spanish, never the system's English, which goes to the log's line.
TEST(EscrituraPropia, ElArchivoQueNoSeAbreDiceSuCausaEnCastellano) {
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QByteArray temp = qgetenv("TEMP");
    qputenv("TEMP", QFile::encodeName(d.path()));
    const auto restaurar = qScopeGuard([&] { qputenv("TEMP", temp); });
    const QString archivo = d.filePath("archivo.txt");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    using Carpetas::Uso;
    struct Caso {
        QString ruta;
        QIODevice::OpenMode modo;
        Uso uso;
        const char* porque;
    };
    const Caso casos[] = {
        {d.filePath("no-hay.txt"), QIODevice::ReadOnly, Uso::Leer, "el archivo no existe"},
        {d.path(), QIODevice::ReadOnly, Uso::Leer, "en su lugar hay una carpeta"},
        {archivo + "/x.txt", QIODevice::ReadOnly, Uso::Leer, "una parte de la ruta no es una carpeta"},
        {d.filePath("no-hay/x.txt"), QIODevice::WriteOnly, Uso::Escribir, "la carpeta no existe"},
        {d.path(), QIODevice::WriteOnly, Uso::Escribir, "en su lugar hay una carpeta"},
        {archivo + "/x.txt", QIODevice::WriteOnly, Uso::Escribir, "una parte de la ruta no es una carpeta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString() + (c.uso == Uso::Leer ? " leer" : " escribir"));
        QFile f(c.ruta);
        ASSERT_FALSE(f.open(c.modo));
        const QString ingles = f.errorString();
        ASSERT_FALSE(ingles.isEmpty());
        EXPECT_EQ(Carpetas::CausaDeArchivo(f, c.uso), QString::fromUtf8(c.porque));
        const QString que = "No se pudo usar " + c.ruta;
        const QString dicho = Carpetas::FalloDeArchivo(que, f, c.uso, "Prueba");
        EXPECT_EQ(dicho, que + ": " + QString::fromUtf8(c.porque));
        EXPECT_FALSE(dicho.contains(ingles));
        QFile log(RutaLogErrores());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(que + ": " + ingles)) << ingles.toStdString();
    }

    // A program that is not there: why in Spanish, Qt's words in the log.
    QProcess p;
    p.setProgram(d.filePath("no-hay-programa"));
    p.start();
    EXPECT_FALSE(p.waitForStarted());
    const QString dicho = Carpetas::FalloDeProceso("No se pudo iniciar el programa", p, "Prueba");
    EXPECT_EQ(dicho, QString::fromUtf8("No se pudo iniciar el programa: el programa no está en este equipo o no se "
                                       "puede ejecutar"));
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("No se pudo iniciar el programa: " + p.errorString()));
}
