// Error rows kept on disk ("filas-aux-err" of the data folder) until the
// database takes them. A file there is data: the AUX_ERR row's values,
// read as text and numbers and written into AUX_ERR by the program, which
// knows the table; never a statement to run. A file that is not such a row
// (another layout, a link, not a plain file of the user's) is read no
// further, left aside and told by one line of the error log.

#include "base_prueba.h"
#include "carpetas.h"
#include "auditoria.h"
#include "registro_errores.h"
#include "recordset.h"
#include "texto_cortado.h"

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
    QByteArray Fila(const QString& sql, const QString& error = "1222", const QString& fecha = "2026-03-04T10:11:12.000",
                    const QString& descripcion = QString::fromUtf8("El conteo NO se grabó")) {
        QByteArray datos("RENDALIA AUX_ERR 2\n");
        for (const QString& campo : {Identidad(), QString("Rendalia"), fecha, error, descripcion, sql,
                                     QString("PC1"), QString("cajero")})
            datos += CampoDeFila(campo);
        return datos;
    }
    // A row kept by this version: its own identity after the database's.
    struct Valores {
        QString identidad, fecha = "2026-03-04T10:11:12.100", descripcion = "El conteo NO se grabó", sql = "BEGIN",
                        usuario = "cajero", proceso = "Rendalia";
    };
    QByteArray FilaPropia(const Valores& v) {
        QByteArray datos("RENDALIA AUX_ERR 3\n");
        for (const QString& campo : {Identidad(), v.identidad, v.proceso, v.fecha, QString("1222"), v.descripcion, v.sql,
                                     QString("PC1"), v.usuario})
            datos += CampoDeFila(campo);
        return datos;
    }
    static QString IdentidadNumero(int n) { return QString("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar('0')); }
    QString Log() {
        QFile log(RutaLogErrores());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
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
        {"fila-identidad", FilaPropia(Valores{"1'); DROP TABLE AUX_ERR; --"})},
        {"fila-sin-identidad", FilaPropia(Valores{})},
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

// Rows kept in the same second by the same process, PC and user, told
// apart by nothing but their description (10:11:12.100 and 10:11:12.900,
// the table keeping whole seconds): each is a row of its own, known by
// its identity; a later start writes none again. A file whose identity is
// in the table already (its process ended between the row and the file's
// deletion) is not written twice. Files of the earlier layout, which have
// no identity, are known by all their values: two that differ only in
// their description are two rows, one written before is not written again.
TEST_P(FilasEnDisco, CadaFilaGuardadaEsUnaFilaAunqueCoincidaEnElSegundo) {
    const int antes = Filas("AUX_ERR");
    constexpr int kPropias = 40;
    for (int i = 0; i < kPropias; ++i) {
        Valores v;
        v.identidad = IdentidadNumero(i);
        v.fecha = i % 2 ? "2026-03-04T10:11:12.900" : "2026-03-04T10:11:12.100";
        v.descripcion = QString("El conteo NO se grabó (%1)").arg(i);
        Escribir(QString("fila-propia-%1").arg(i), FilaPropia(v));
    }
    // Written by the process that kept it, which ended before deleting its file.
    Valores escrita;
    escrita.identidad = IdentidadNumero(999);
    escrita.descripcion = "ya escrita";
    c().Ejecutar("INSERT INTO AUX_ERR (Proceso, Fecha, Error, Descripcion, sql, PC, Usuario, IdFila) "
                 "VALUES ('Rendalia', ?, 1222, 'ya escrita', 'BEGIN', 'PC1', 'cajero', ?)",
                 {QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)), escrita.identidad});
    Escribir("fila-ya-escrita", FilaPropia(escrita));
    // The earlier layout: two differing in their description, and one
    // whose row the earlier version had written.
    Escribir("fila-anterior-1", Fila("x", "1222", "2026-03-04T10:11:12.100", "primera"));
    Escribir("fila-anterior-2", Fila("x", "1222", "2026-03-04T10:11:12.900", "segunda"));
    c().Ejecutar("INSERT INTO AUX_ERR (Proceso, Fecha, Error, Descripcion, sql, PC, Usuario) "
                 "VALUES ('Rendalia', ?, 1222, 'tercera', 'x', 'PC1', 'cajero')",
                 {QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))});
    Escribir("fila-anterior-3", Fila("x", "1222", "2026-03-04T10:11:12.000", "tercera"));

    auto siguiente = OtraConexion(); // the next start
    EXPECT_EQ(Filas("AUX_ERR"), antes + 2 + kPropias + 2);
    for (int i = 0; i < kPropias; ++i)
        EXPECT_EQ(Filas("AUX_ERR", "IdFila = ? AND Descripcion = ?",
                        {IdentidadNumero(i), QString("El conteo NO se grabó (%1)").arg(i)}),
                  1)
            << i;
    EXPECT_EQ(Filas("AUX_ERR", "IdFila = ?", {escrita.identidad}), 1) << "not written twice";
    for (const char* d : {"primera", "segunda", "tercera"}) EXPECT_EQ(Filas("AUX_ERR", "Descripcion = ?", {d}), 1) << d;
    EXPECT_TRUE(Nombres("fila-*").isEmpty()) << "each in the table: its file gone";
    EXPECT_FALSE(Log().contains("AUX_ERR")) << Log().toStdString();

    auto otra = OtraConexion(); // and a start after it
    EXPECT_EQ(Filas("AUX_ERR"), antes + 2 + kPropias + 2);
}

// A kept row with a text longer than its column (a description of 300
// characters, a user of 51; the cut falling inside an emoji) goes in cut to
// the column between whole characters, with a mark, its whole text in the
// error log; a row the database refuses for itself (here a trigger) holds
// back neither the others nor the session's own, stays on disk, is told
// once, and goes in at a later start once the database takes it.
TEST_P(FilasEnDisco, UnaFilaLargaOUnaRechazadaNoDetieneALasOtras) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    if (servidor) {
        c().EjecutarEntero("CREATE FUNCTION F_AUX_ERR_RECHAZA() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                           "'fila rechazada'; END $$ LANGUAGE plpgsql");
        c().EjecutarEntero("CREATE TRIGGER TR_AUX_ERR_RECHAZA BEFORE INSERT ON AUX_ERR FOR EACH ROW WHEN "
                           "(NEW.Proceso = 'rechazada') EXECUTE FUNCTION F_AUX_ERR_RECHAZA()");
    } else {
        c().EjecutarEntero("CREATE TRIGGER TR_AUX_ERR_RECHAZA BEFORE INSERT ON AUX_ERR WHEN NEW.Proceso = "
                           "'rechazada' BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END");
    }
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    Valores larga;
    larga.identidad = IdentidadNumero(1);
    larga.descripcion = QString(246, 'd') + emoji + QString(53, 'e') + "FIN"; // 303 characters
    larga.usuario = QString(51, 'u');
    Valores rechazada;
    rechazada.identidad = IdentidadNumero(2);
    rechazada.proceso = "rechazada";
    Valores buena;
    buena.identidad = IdentidadNumero(3);
    Escribir("fila-0-rechazada", FilaPropia(rechazada)); // read first
    Escribir("fila-1-larga", FilaPropia(larga));
    Escribir("fila-2-buena", FilaPropia(buena));
    const int antes = Filas("AUX_ERR");

    auto siguiente = OtraConexion();
    QString proceso = "de la sesion";
    GrabaErrorAux("UPDATE X", proceso, 1222, "la fila de la sesion", *siguiente);
    EXPECT_EQ(Filas("AUX_ERR"), antes + 3) << "the long one, the good one and the session's own";
    const QString descripcion =
        c().Escalar("SELECT Descripcion FROM AUX_ERR WHERE IdFila = ?", {larga.identidad}).toString();
    EXPECT_EQ(descripcion, QString(246, 'd') + emoji + QString::fromUtf8("[…]"))
        << "cut to the column with the mark, the emoji whole";
    EXPECT_EQ(CaracteresDe(descripcion), 250);
    const QString usuario = c().Escalar("SELECT Usuario FROM AUX_ERR WHERE IdFila = ?", {larga.identidad}).toString();
    EXPECT_EQ(usuario, QString(47, 'u') + QString::fromUtf8("[…]"));
    EXPECT_EQ(Filas("AUX_ERR", "IdFila = ?", {buena.identidad}), 1);
    EXPECT_EQ(Filas("AUX_ERR", "Proceso = ?", {"de la sesion"}), 1);
    EXPECT_EQ(Filas("AUX_ERR", "Proceso = ?", {"rechazada"}), 0);
    EXPECT_EQ(Nombres("fila-*"), QStringList{"fila-0-rechazada"}) << "only the refused one stays";
    const QString log = Log();
    EXPECT_TRUE(log.contains(larga.descripcion + "'")) << "the whole description in the log: " << log.toStdString();
    EXPECT_TRUE(log.contains(larga.usuario)) << log.toStdString();
    EXPECT_EQ(log.count("Fila de AUX_ERR rechazada"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("fila rechazada")) << "the database's reason";

    // Closed while still refused: kept on disk, not logged again.
    siguiente.reset();
    EXPECT_EQ(Nombres("fila-*"), QStringList{"fila-0-rechazada"});
    c().EjecutarEntero(servidor ? "DROP TRIGGER TR_AUX_ERR_RECHAZA ON AUX_ERR" : "DROP TRIGGER TR_AUX_ERR_RECHAZA");
    auto despues = OtraConexion(); // the database takes it now
    EXPECT_EQ(Filas("AUX_ERR", "IdFila = ?", {rechazada.identidad}), 1);
    EXPECT_TRUE(Nombres("fila-*").isEmpty());
    EXPECT_EQ(Log().count("Fila de AUX_ERR"), 1);
}

// The rows a command keeps of what it could not do (one per receipt of a
// stopped save) each reach the disk before anything tries the database
// with any of them: no statement is sent while they are made, so a signal
// or a kill that comes then finds them all kept. The command's end writes
// them, in the order they were made. Kept while another station holds the
// table, they reach it at the next start in that order too, the table's
// ids telling it.
TEST_P(FilasEnDisco, LasFilasDeUnaOrdenLleganAlDiscoAntesQueALaBaseYEnSuOrden) {
    const auto enOrden = [&](const QString& prefijo, int cuantas) {
        QStringList leidas;
        auto rs = c().AbrirRecordset("SELECT Descripcion FROM AUX_ERR WHERE Descripcion LIKE ? ORDER BY Id",
                                     {prefijo + "%"});
        for (; !rs->Fin(); rs->Siguiente()) leidas << rs->Valor(0).toString();
        c().CerrarRecordset(rs);
        QStringList hechas;
        for (int i = 1; i <= cuantas; ++i) hechas << QString("%1 %2").arg(prefijo).arg(i);
        EXPECT_EQ(leidas, hechas);
    };
    {
        EsperaUnica orden(c());
        const qint64 enviadas = c().SentenciasEnviadas();
        for (int i = 1; i <= 3; ++i) {
            QString proceso = "Rendalia";
            GrabaErrorAux("BEGIN", proceso, 1222, QString("Libre %1").arg(i), c());
        }
        EXPECT_EQ(c().SentenciasEnviadas(), enviadas) << "nothing tried before every row was kept";
        EXPECT_EQ(Nombres("fila-*").size(), 3);
    }
    enOrden("Libre", 3);
    EXPECT_TRUE(Nombres("fila-*").isEmpty()) << "each in the table: its file gone";

    constexpr int kRetenidas = 6;
    auto otra = OtraConexion();
    otra->IniciarTransaccion(); // SQLite: the write lock
    if (GetParam() == Motor::PostgreSQL) otra->Ejecutar("LOCK TABLE AUX_ERR IN EXCLUSIVE MODE");
    {
        auto programa = OtraConexion();
        EsperaUnica orden(*programa);
        for (int i = 1; i <= kRetenidas; ++i) {
            QString proceso = "Rendalia";
            GrabaErrorAux("BEGIN", proceso, 1222, QString("Retenida %1").arg(i), *programa);
        }
    }
    EXPECT_EQ(Nombres("fila-*").size(), kRetenidas) << "the program ended with the table held";
    otra->DeshacerTransaccion();
    otra.reset();
    auto siguiente = OtraConexion(); // the next start
    enOrden("Retenida", kRetenidas);
    EXPECT_TRUE(Nombres("fila-*").isEmpty());
}
