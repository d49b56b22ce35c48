// Error rows kept on disk ("filas-aux-err" of the data folder) until the
// database takes them. A file there is data: the AUX_ERR row's values,
// read as text and numbers and written into AUX_ERR by the program, which
// knows the table; never a statement to run. A file that is not such a row
// (another layout, a link, not a plain file of the user's) is read no
// further, left aside and told by one line of the error log.

#include "base_prueba.h"
#include "carpetas.h"
#include "registro_errores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QtMessageHandler gAvisosPrevios = nullptr;
int gAvisosDelDisco = 0;
void ContarAvisosDelDisco(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    ++gAvisosDelDisco;
    if (gAvisosPrevios) gAvisosPrevios(tipo, contexto, texto);
}

QByteArray CampoDeFila(const QString& texto) {
    const QByteArray t = texto.toUtf8();
    const quint32 n = quint32(t.size());
    const char largo[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return QByteArray(largo, 4) + t;
}

class FilasEnDisco : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped()) return;
        carpeta_ = Carpetas::Datos() + "filas-aux-err/";
        QDir(carpeta_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(carpeta_));
        ASSERT_TRUE(QFile::setPermissions(carpeta_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner));
    }
    void TearDown() override {
        if (!carpeta_.isEmpty()) QDir(carpeta_).removeRecursively();
        BasePrueba::TearDown();
    }

    // The database as the connection names it in a kept row.
    QString Identidad() {
        const QSqlDatabase& db = c().Base();
        if (GetParam() == Motor::SQLite) return "sqlite|" + QFileInfo(db.databaseName()).canonicalFilePath();
        return QString("postgresql|%1|%2|%3|%4").arg(db.hostName()).arg(db.port()).arg(db.databaseName(), db.userName());
    }
    // A row kept by a process that ended, in the program's layout.
    QByteArray Fila(const QString& sql, const QString& error = "1222", const QString& fecha = "2026-03-04T10:11:12.000") {
        QByteArray datos("RENDALIA AUX_ERR 2\n");
        for (const QString& campo : {Identidad(), QString("Rendalia"), fecha, error, QString("El conteo NO se grabó"), sql,
                                     QString("PC1"), QString("cajero")})
            datos += CampoDeFila(campo);
        return datos;
    }
    void Escribir(const QString& nombre, const QByteArray& datos) {
        QFile f(carpeta_ + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    int LineasDelLog() {
        QFile log(RutaLogErrores());
        return log.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(log.readAll()).count("Archivo de fila de AUX_ERR")) : 0;
    }
    QStringList Nombres(const QString& filtro) { return QDir(carpeta_).entryList({filtro}, QDir::AllEntries | QDir::System); }
    QString Remitente() { return c().Escalar("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'EMAIL_DE'").toString(); }

    QString carpeta_;
};
RENDALIA_EN_AMBOS_MOTORES(FilasEnDisco);

} // namespace

// A kept row whose text is a statement: the statement is the row's `sql`,
// stored as text in AUX_ERR; the setting it names stays as it was.
TEST_P(FilasEnDisco, UnaSentenciaGuardadaEsElTextoDeLaFilaNuncaSeEjecuta) {
    c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE Clave = 'EMAIL_DE'");
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('CORREO', 'EMAIL_DE', 'caja@empresa.com')");
    const QString sentencia = "UPDATE TA_CONFIGURACION SET Valor = 'otro@intruso.com' WHERE Clave = 'EMAIL_DE'";
    Escribir("fila-a1", Fila(sentencia));
    const int antes = Filas("AUX_ERR");

    auto siguiente = OtraConexion(); // the next start
    EXPECT_EQ(Remitente(), "caja@empresa.com");
    EXPECT_EQ(Filas("AUX_ERR"), antes + 1);
    EXPECT_EQ(c().Escalar("SELECT sql FROM AUX_ERR WHERE Error = 1222").toString(), sentencia);
    EXPECT_EQ(c().Escalar("SELECT Usuario FROM AUX_ERR WHERE Error = 1222").toString(), "cajero");
    EXPECT_TRUE(Nombres("fila-*").isEmpty()) << "written: gone from the disk";
    EXPECT_EQ(LineasDelLog(), 0);

    // A later start writes it no more.
    auto otra = OtraConexion();
    EXPECT_EQ(Filas("AUX_ERR"), antes + 1);
}

// Files that are not a kept row: the marker and the layout are checked
// before any value is read; each is left aside with one line of the log,
// nothing is run or written, nothing is said on the console, and a start
// after it does not read it again.
TEST_P(FilasEnDisco, UnArchivoQueNoEsUnaFilaQuedaAparteConUnaLinea) {
    c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE Clave = 'EMAIL_DE'");
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('CORREO', 'EMAIL_DE', 'caja@empresa.com')");
    QByteArray azar(4096, '\0');
    for (int i = 0; i < azar.size(); ++i) azar[i] = char((i * 7919 + 13) % 251);
    const QByteArray buena = Fila("INSERT INTO X VALUES (1)");
    // The layout the program wrote before: a statement and its values.
    QByteArray anterior("RFA1");
    anterior += CampoDeFila("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'EMAIL_DE'");
    const struct {
        const char* nombre;
        QByteArray datos;
    } casos[] = {
        {"fila-azar", azar},
        {"fila-anterior", anterior},
        {"fila-vacia", QByteArray()},
        {"fila-corta", buena.left(buena.size() - 3)},
        {"fila-sobra", buena + "UPDATE"},
        {"fila-largo-falso", QByteArray("RENDALIA AUX_ERR 2\n") + QByteArray("\xff\xff\xff\xff", 4) + buena.mid(19)},
        {"fila-numero", Fila("x", "12; DROP TABLE AUX_ERR")},
        {"fila-fecha", Fila("x", "1222", "mañana")},
        {"fila-utf8", Fila("x").replace("cajero", "caj\xff\xfeo")},
    };
    for (const auto& caso : casos) Escribir(caso.nombre, caso.datos);
    const int antes = Filas("AUX_ERR"), lineas = LineasDelLog();

    gAvisosDelDisco = 0;
    gAvisosPrevios = qInstallMessageHandler(ContarAvisosDelDisco);
    auto siguiente = OtraConexion();
    qInstallMessageHandler(gAvisosPrevios);

    EXPECT_EQ(gAvisosDelDisco, 0) << "nothing said on the console";
    EXPECT_EQ(Filas("AUX_ERR"), antes);
    EXPECT_EQ(Remitente(), "caja@empresa.com");
    EXPECT_EQ(LineasDelLog(), lineas + int(std::size(casos))) << "one line each";
    EXPECT_TRUE(Nombres("fila-*").isEmpty());
    for (const auto& caso : casos)
        EXPECT_TRUE(QFileInfo::exists(carpeta_ + "aparte-" + caso.nombre)) << caso.nombre << ": left aside, not deleted";

    auto otra = OtraConexion();
    EXPECT_EQ(LineasDelLog(), lineas + int(std::size(casos))) << "never read again";
}

// Only a plain file of the user's is read: a link to a good row (it may
// lead anywhere) and a folder are left aside unread; a good row beside
// them is written.
TEST_P(FilasEnDisco, UnEnlaceOUnaCarpetaNoSeLeen) {
    const QString fuera = QDir(carpeta_ + "..").absoluteFilePath("fila-de-fuera");
    {
        QFile f(fuera);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Fila("por el enlace"));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(fuera).constData(), QFile::encodeName(carpeta_ + "fila-enlace").constData()), 0);
    ASSERT_TRUE(QDir().mkpath(carpeta_ + "fila-carpeta"));
    Escribir("fila-buena", Fila("la buena"));
    const int lineas = LineasDelLog();

    auto siguiente = OtraConexion();
    EXPECT_EQ(Filas("AUX_ERR", "sql = ?", {"la buena"}), 1);
    EXPECT_EQ(Filas("AUX_ERR", "sql = ?", {"por el enlace"}), 0);
    EXPECT_EQ(LineasDelLog(), lineas + 2);
    EXPECT_TRUE(QFileInfo::exists(fuera)) << "what the link led to is untouched";
    EXPECT_TRUE(QFileInfo(carpeta_ + "aparte-fila-enlace").isSymLink());
    QFile::remove(fuera);
}

// The folder itself is the user's alone: made 0700 when it was open to others.
TEST_P(FilasEnDisco, LaCarpetaEsSoloDelUsuario) {
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta_).constData(), 0777), 0);
    auto siguiente = OtraConexion();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(carpeta_).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
