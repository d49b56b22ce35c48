// Failures met by the connection layer: a script that fails inside its own
// transaction, a row looked up for change, files that are not ours or
// cannot be opened, and a server link lost between two saves.
#include "base_prueba.h"
#include "esquema_bd.h"
#include "recordset.h"
#include "scripts_bd.h"
#include "proxy_corte.h"
#include "servidor_propio.h"
#include "sesion.h"
#include "estadisticas.h"
#include "soporte_sesion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>

class ConexionFallas : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped()) return;
        c().Ejecutar("CREATE TABLE T_GUION (Numero INTEGER NOT NULL PRIMARY KEY, Texto VARCHAR(50))");
    }
};
RENDALIA_EN_AMBOS_MOTORES(ConexionFallas);

TEST_P(ConexionFallas, GuionConTransaccionPropiaQueFallaSeDeshaceEnElActo) {
    c().Ejecutar("INSERT INTO T_GUION (Numero, Texto) VALUES (3, 'ya estaba')");
    const QString guion = "BEGIN TRANSACTION\n"
                          "INSERT INTO T_GUION (Numero, Texto) VALUES (1, 'uno');\n"
                          "INSERT INTO T_GUION (Numero, Texto) VALUES (3, 'repetido');\n"
                          "INSERT INTO T_GUION (Numero, Texto) VALUES (4, 'cuatro');\n"
                          "COMMIT TRANSACTION";
    c().LimpiarErrores();
    EXPECT_THROW(c().Ejecutar(guion), ErrorBaseDatos);
    // The server's error stays in the connection's list for the caller to read.
    ASSERT_FALSE(c().Errores().isEmpty());
    EXPECT_EQ(c().Errores()[0].numero, ErrorNativo::ClaveDuplicada);
    EXPECT_FALSE(c().EnTransaccion()) << "no transaction waits for the caller's ROLLBACK";
    // Another station writes at once: no lock was left behind.
    auto otra = OtraConexion();
    otra->FijarTiempoEspera(5);
    otra->Ejecutar("INSERT INTO T_GUION (Numero, Texto) VALUES (5, 'otra estacion')");
    EXPECT_EQ(Filas("T_GUION"), 2) << "nothing of the script stayed";
    EXPECT_EQ(Filas("T_GUION", "Numero = 1"), 0);
    // The caller's own ROLLBACK afterwards is harmless; its COMMIT is a failure.
    EXPECT_NO_THROW(c().Ejecutar("ROLLBACK TRANSACTION"));
    EXPECT_THROW(c().Ejecutar("COMMIT TRANSACTION"), ErrorBaseDatos);

    // Inside a caller's transaction the failure spoils the whole of it.
    {
        Transaccion t(c());
        c().Ejecutar("INSERT INTO T_GUION (Numero, Texto) VALUES (6, 'fuera')");
        EXPECT_THROW(c().Ejecutar("BEGIN TRANSACTION\nINSERT INTO T_GUION (Numero, Texto) VALUES (3, 'x');\n"
                                  "COMMIT TRANSACTION"),
                     ErrorBaseDatos);
        EXPECT_THROW(t.Confirmar(), ErrorBaseDatos);
    }
    EXPECT_FALSE(c().EnTransaccion());
    EXPECT_EQ(Filas("T_GUION", "Numero = 6"), 0);
}

// The network cuts the link once the trip with the writes and the COMMIT
// went (a proxy between program and server): the driver pins the failure on
// the first answer it waited for, the writes' as often as not, yet what is
// unknown is the COMMIT's outcome. It is told so, in Spanish first, and the
// database asked afterwards says what was done.
TEST_P(ConexionFallas, ElEnlaceCortadoTrasElViajeDelCommitDejaSuDesenlaceIncierto) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    ProxyCorte proxy(c().Servidor);
    ASSERT_TRUE(proxy.Iniciar());
    c().Servidor = proxy.Direccion();
    ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
    using C = ProxyCorte::Corte;
    struct Caso {
        const char* nombre;
        C corte;
        int mensajes; // of the answer that reach the program
        bool hecho;   // what the server did
    };
    const Caso casos[] = {
        {"respuesta tragada", C::RespuestaTragada, 0, true},
        {"respuesta a medias, antes del fin de las escrituras", C::RespuestaAMedias, 1, true},
        {"respuesta a medias, con las escrituras hechas", C::RespuestaAMedias, 4, true},
        {"viaje sin su COMMIT", C::ViajeAMedias, 0, false},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ++n;
        try {
            // As a save: the BEGIN with a read, then the writes with the COMMIT.
            Transaccion t(c(), true);
            c().Escalar("SELECT COUNT(*) FROM T_GUION");
            c().Encolar(Sentencia("INSERT INTO T_GUION (Numero, Texto) VALUES (?, ?)", {n, "uno"}));
            c().Encolar(Sentencia("UPDATE T_GUION SET Texto = ? WHERE Numero = ?", {"dos", n}));
            proxy.Armar(caso.corte, caso.mensajes);
            t.Confirmar();
            ADD_FAILURE() << "the link was cut";
        } catch (const ErrorBaseDatos& e) {
            EXPECT_EQ(e.error().numero, ErrorNativo::Conexion) << e.error().descripcion.toStdString();
            EXPECT_TRUE(e.error().descripcion.startsWith(QString::fromUtf8("No se sabe si se grabó")))
                << e.error().descripcion.toStdString();
            EXPECT_TRUE(c().ConfirmacionIncierta());
            EXPECT_TRUE(c().FallidaEnCola().Vacia()) << "no write is blamed: its outcome is the COMMIT's";
        }
        EXPECT_EQ(proxy.Cortes(), n);
        EXPECT_FALSE(c().EnTransaccion());
        c().LimpiarErrores();
        // Asked on a new link, the database says what the server did.
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM T_GUION WHERE Numero = ? AND Texto = 'dos'", {n}).toInt(),
                  caso.hecho ? 1 : 0);
        // The next unit of work starts knowing nothing uncertain.
        Transaccion t(c(), true);
        c().Encolar(Sentencia("INSERT INTO T_GUION (Numero, Texto) VALUES (?, ?)", {100 + n, "siguiente"}));
        EXPECT_FALSE(c().ConfirmacionIncierta());
        t.Confirmar();
    }
    EXPECT_EQ(Filas("T_GUION", "Numero > 100"), n);
}

TEST_P(ConexionFallas, BuscaRegistroConCondicionParaModificarHallaLaFila) {
    c().Ejecutar("INSERT INTO T_GUION (Numero, Texto) VALUES (1, '   7')");
    c().Ejecutar("INSERT INTO T_GUION (Numero, Texto) VALUES (2, 'otro')");
    std::unique_ptr<Recordset> rs;
    ASSERT_TRUE(BuscaRegistro("T_GUION", "", "", &rs, TipoClave::Texto, " where Numero = ?", false, {1}));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Entero("Numero"), 1);
    rs->Asignar("Texto", "cambiado");
    rs->Actualizar();
    rs.reset();
    EXPECT_EQ(Filas("T_GUION", "Texto = 'cambiado'"), 1);
    EXPECT_EQ(Filas("T_GUION", "Numero = 2 AND Texto = 'otro'"), 1) << "only the row of the condition";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    // By key for change: the key column is trimmed and must be a column.
    ASSERT_TRUE(BuscaRegistro("T_GUION", "otro", "Texto", &rs, TipoClave::Texto, QString(), false));
    EXPECT_EQ(rs->Entero("Numero"), 2);
    rs.reset();
    struct Caso { const char* columna; };
    for (const Caso& caso : {Caso{"NoExiste"}, Caso{""}, Caso{"Texto) OR (1=1"}}) {
        SCOPED_TRACE(caso.columna);
        dialogos->mostrados.clear();
        dialogos->respuestas.enqueue(Respuesta::Abortar);
        EXPECT_FALSE(BuscaRegistro("T_GUION", "otro", caso.columna, &rs, TipoClave::Texto, QString(), false));
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_FALSE(dialogos->mostrados[0].texto.contains("TRIM()")) << dialogos->mostrados[0].texto.toStdString();
    }
}

// A session's SQLite file: inside the data folder, ours or empty, and an
// honest reason when it cannot be opened.
class AperturaSQLite : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("RENDALIA_DATOS", dir.filePath("datos").toLocal8Bit());
        QDir().mkpath(dir.filePath("datos"));
    }
    void TearDown() override { c.Desconectar(); }
    static QByteArray Huella(const QString& archivo) {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    QString Datos(const QString& nombre) const { return dir.filePath("datos/" + nombre); }
    QTemporaryDir dir;
    ConexionDatos c;
};

TEST_F(AperturaSQLite, UnArchivoAjenoNoSeTocaNiSeAbre) {
    // Someone else's database, in the data folder and outside it.
    for (const QString& archivo : {Datos("ajena.db"), dir.filePath("ajena.db")}) {
        ConexionDatos a;
        a.BaseDatos = archivo;
        ASSERT_TRUE(a.Conectar());
        a.Ejecutar("CREATE TABLE clientes (id INTEGER PRIMARY KEY, nombre TEXT)");
        a.Ejecutar("INSERT INTO clientes (nombre) VALUES ('no tocar')");
        a.Ejecutar("PRAGMA journal_mode = DELETE");
        a.Desconectar();
        QFile::remove(QString(archivo).replace(".db", "_admin.db"));
    }
    const QByteArray antes = Huella(Datos("ajena.db"));
    c.BaseDatos = "ajena";
    EXPECT_FALSE(c.Conectar());
    EXPECT_TRUE(c.UltimoErrorConexion().contains("no es una base de datos de Rendalia")) << c.UltimoErrorConexion().toStdString();
    EXPECT_TRUE(c.UltimoErrorConexion().contains(Datos("ajena.db")));
    EXPECT_EQ(Huella(Datos("ajena.db")), antes) << "not switched to WAL, not upgraded";
    EXPECT_FALSE(QFile::exists(Datos("ajena_admin.db"))) << "no administration file beside it";
    EXPECT_FALSE(QFile::exists(Datos("ajena.db-wal")));

    // Names that leave the data folder are refused before anything opens.
    for (const QString& nombre : {QString("../ajena"), QString("../../../../tmp/x"), QString("sub/base"), QString("..")}) {
        SCOPED_TRACE(nombre.toStdString());
        c.BaseDatos = nombre;
        EXPECT_FALSE(c.Conectar());
        EXPECT_TRUE(c.UltimoErrorConexion().contains(QString::fromUtf8("no es válido"))) << c.UltimoErrorConexion().toStdString();
        QString motivo;
        EXPECT_FALSE(NombreBaseSesionValido(nombre, &motivo));
    }
    EXPECT_FALSE(NombreBaseSesionValido(dir.filePath("ajena")));
    EXPECT_TRUE(NombreBaseSesionValido("rendalia_demo"));
    EXPECT_FALSE(QFile::exists(dir.filePath("ajena_admin.db")));

    // An administration file that is not ours beside one of our databases.
    {
        ConexionDatos nuestra;
        nuestra.BaseDatos = Datos("nuestra.db");
        ASSERT_TRUE(nuestra.Conectar());
        nuestra.Ejecutar("CREATE TABLE VERSION_ESQUEMA (Version INTEGER NOT NULL PRIMARY KEY, Aplicada TIMESTAMP)");
        nuestra.Ejecutar("INSERT INTO VERSION_ESQUEMA (Version) VALUES (110)");
    }
    QFile::remove(Datos("nuestra_admin.db"));
    QFile::copy(Datos("ajena.db"), Datos("nuestra_admin.db"));
    const QByteArray adminAntes = Huella(Datos("nuestra_admin.db"));
    c.BaseDatos = "nuestra";
    EXPECT_FALSE(c.Conectar());
    EXPECT_TRUE(c.UltimoErrorConexion().contains(QString::fromUtf8("no es una base de administración de Rendalia")))
        << c.UltimoErrorConexion().toStdString();
    EXPECT_EQ(Huella(Datos("nuestra_admin.db")), adminAntes);
    // An empty file is a new database: it opens.
    QFile vacio(Datos("nueva.db"));
    ASSERT_TRUE(vacio.open(QIODevice::WriteOnly));
    vacio.close();
    c.BaseDatos = "nueva";
    EXPECT_TRUE(c.Conectar()) << c.UltimoErrorConexion().toStdString();
}

TEST_F(AperturaSQLite, CadaFallaDiceSuCausaEnCastellanoConLaRuta) {
    QFile roto(Datos("rota.db"));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    roto.write(QByteArray(8192, 'x'));
    roto.close();
    c.BaseDatos = "rota";
    EXPECT_FALSE(c.Conectar());
    EXPECT_TRUE(c.UltimoErrorConexion().contains(QString::fromUtf8("dañado"))) << c.UltimoErrorConexion().toStdString();
    EXPECT_TRUE(c.UltimoErrorConexion().contains(Datos("rota.db")));

    struct Caso { const char* motor; const char* causa; };
    const Caso casos[] = {
        {"attempt to write a readonly database", "solo lectura"},
        {"database is locked", "bloqueado"},
        {"file is not a database", "dañado"},
        {"database disk image is malformed", "dañado"},
        {"unable to open database file", "no se puede abrir"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.motor);
        EXPECT_TRUE(CausaErrorSQLite(caso.motor).contains(QString::fromUtf8(caso.causa)));
    }
    if (::geteuid() == 0) return; // permissions do not stop root
    QDir().mkpath(dir.filePath("solo"));
    {
        ConexionDatos n;
        n.BaseDatos = dir.filePath("solo/lectura.db");
        ASSERT_TRUE(n.Conectar());
        n.Ejecutar("CREATE TABLE VERSION_ESQUEMA (Version INTEGER)");
        n.Ejecutar("PRAGMA journal_mode = DELETE");
    }
    QFile::remove(dir.filePath("solo/lectura_admin.db"));
    QFile::setPermissions(dir.filePath("solo/lectura.db"), QFile::ReadOwner);
    QFile::setPermissions(dir.filePath("solo"), QFile::ReadOwner | QFile::ExeOwner);
    c.BaseDatos = dir.filePath("solo/lectura.db");
    EXPECT_FALSE(c.Conectar());
    EXPECT_TRUE(c.UltimoErrorConexion().contains("lectura.db")) << c.UltimoErrorConexion().toStdString();
    EXPECT_FALSE(c.UltimoErrorConexion().contains("No existe"));
    QFile::setPermissions(dir.filePath("solo"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Reconexion, ElServidorReiniciadoEntreDosGrabacionesDeUnaSesion) {
    if (qEnvironmentVariable("RENDALIA_PG").trimmed().isEmpty()) GTEST_SKIP() << "RENDALIA_PG no indica un servidor PostgreSQL";
    auto guion = std::make_shared<DialogosGuion>();
    InstalarDialogos(guion);
    QTemporaryDir dir;
    qputenv("TEMP", dir.path().toLocal8Bit());
    ConexionDatos& c = gSesion().conexion;
    ServidorPropio srv;
    ASSERT_TRUE(srv.IniciarConBase("rendalia_t_reconexion", c)) << c.UltimoErrorConexion().toStdString();
    c.Ejecutar("CREATE TABLE T_R (N INTEGER NOT NULL PRIMARY KEY)");
    EsquemaBD::Actualizar(c);
    auto grabar = [&](int n) {
        bool error = false;
        int nativo = 0;
        QString script, mensaje;
        GActualizarDatoScript({Sentencia("INSERT INTO T_R (N) VALUES (?)", {n})}, error, nativo, false, false, script,
                              mensaje, false, c);
        return !error;
    };
    auto cuenta = [&] { return c.Escalar("SELECT COUNT(*) FROM T_R").toInt(); };

    ASSERT_TRUE(grabar(1));
    ASSERT_TRUE(srv.PgCtl({"-m", "fast", "restart"}));
    EXPECT_TRUE(grabar(2)) << "the second save reconnects with the session's login";
    EXPECT_EQ(cuenta(), 2);

    // Lost in the middle of a unit of work: reported as not saved, and
    // nothing of it written, not even what comes after the loss.
    {
        Transaccion t(c);
        c.Ejecutar("INSERT INTO T_R (N) VALUES (3)");
        ASSERT_TRUE(srv.PgCtl({"-m", "fast", "restart"}));
        try {
            c.Ejecutar("INSERT INTO T_R (N) VALUES (4)");
            ADD_FAILURE() << "a lost transaction must not go on";
        } catch (const ErrorBaseDatos& e) {
            EXPECT_TRUE(e.error().descripcion.contains("NO se guard")) << e.error().descripcion.toStdString();
        }
        EXPECT_THROW(c.Ejecutar("INSERT INTO T_R (N) VALUES (5)"), ErrorBaseDatos);
        EXPECT_THROW(t.Confirmar(), ErrorBaseDatos);
    }
    EXPECT_EQ(cuenta(), 2) << "nothing half-written";
    EXPECT_TRUE(grabar(6));

    // A server that does not come back: the operator is told why.
    ASSERT_TRUE(srv.PgCtl({"-m", "fast", "stop"}));
    try {
        c.Escalar("SELECT COUNT(*) FROM T_R");
        ADD_FAILURE() << "no server, no answer";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_TRUE(e.error().descripcion.contains("no se pudo restablecer")) << e.error().descripcion.toStdString();
    }
    ASSERT_TRUE(srv.Arrancar());
    EXPECT_TRUE(grabar(7)) << "and works again once it is back";

    // Stopped as a crash would (no goodbye to the clients): the driver's
    // errors carry no SQLSTATE, and the connection's state says the link is gone.
    ASSERT_TRUE(srv.PgCtl({"-m", "immediate", "stop"}));
    ASSERT_TRUE(srv.Arrancar());
    EXPECT_TRUE(grabar(8)) << "the save after an abrupt loss reconnects";
    {
        Transaccion t(c);
        c.Ejecutar("INSERT INTO T_R (N) VALUES (9)");
        ASSERT_TRUE(srv.PgCtl({"-m", "immediate", "stop"}));
        ASSERT_TRUE(srv.Arrancar());
        try {
            c.Ejecutar("INSERT INTO T_R (N) VALUES (10)");
            ADD_FAILURE() << "a lost transaction must not go on";
        } catch (const ErrorBaseDatos& e) {
            EXPECT_TRUE(e.error().descripcion.contains("NO se guard")) << e.error().descripcion.toStdString();
            EXPECT_EQ(e.error().numero, ErrorNativo::Conexion);
        }
        EXPECT_THROW(t.Confirmar(), ErrorBaseDatos);
    }
    // A catalogue read on a dropped link is a lost link, never a missing column.
    ASSERT_TRUE(srv.PgCtl({"-m", "immediate", "stop"}));
    try {
        c.ExigirColumna("T_NUEVA", "N");
        ADD_FAILURE() << "no server, no catalogue";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_FALSE(e.error().descripcion.contains("no existe")) << e.error().descripcion.toStdString();
        EXPECT_EQ(e.error().numero, ErrorNativo::Conexion);
    }
    ASSERT_TRUE(srv.Arrancar());
    EXPECT_NO_THROW(c.ExigirColumna("T_R", "N"));
    EXPECT_TRUE(grabar(11));
    EXPECT_EQ(cuenta(), 6) << "1, 2, 6, 7, 8 and 11; nothing of the lost transaction";
    c.Desconectar();
    InstalarDialogos(nullptr);
}

// The server a test stops keeps every commit it acknowledged: one run
// without fsync and with commits acknowledged before they are written loses
// the last ones at an immediate stop, and the test would blame the program.
TEST(Reconexion, ElServidorQueSeDetieneGuardaCadaCommitQueConfirmo) {
    if (qEnvironmentVariable("RENDALIA_PG").trimmed().isEmpty()) GTEST_SKIP() << "RENDALIA_PG no indica un servidor PostgreSQL";
    ServidorPropio srv;
    ConexionDatos c;
    ASSERT_TRUE(srv.IniciarConBase("rendalia_t_duradero", c)) << c.UltimoErrorConexion().toStdString();
    auto duradero = [&] {
        for (const char* ajuste : {"fsync", "synchronous_commit", "full_page_writes"})
            EXPECT_EQ(c.Escalar(QString("SHOW ") + ajuste).toString().toStdString(), "on") << ajuste;
    };
    duradero();
    c.Ejecutar("CREATE TABLE T_D (N INTEGER NOT NULL PRIMARY KEY)");
    constexpr int kCommits = 300; // each statement its own transaction
    for (int n = 1; n <= kCommits; ++n) c.Ejecutar("INSERT INTO T_D (N) VALUES (?)", {n});
    ASSERT_TRUE(srv.PgCtl({"-m", "immediate", "stop"}));
    ASSERT_TRUE(srv.Arrancar());
    c.Desconectar();
    ASSERT_TRUE(c.Conectar()) << c.UltimoErrorConexion().toStdString();
    EXPECT_EQ(c.Escalar("SELECT COUNT(*) FROM T_D").toInt(), kCommits);
    duradero();
    c.Desconectar();
}

TEST_F(AperturaSQLite, UnaBaseDeEstadisticasAjenaNoSeToca) {
    const QString archivo = Datos("estadisticas_ajenas.db");
    {
        ConexionDatos a;
        a.BaseDatos = archivo;
        ASSERT_TRUE(a.Conectar());
        a.Ejecutar("CREATE TABLE TA_CONFIGURACION (Clave VARCHAR(50), Valor VARCHAR(50), Grupo VARCHAR(50))");
        a.Ejecutar("PRAGMA journal_mode = DELETE");
    }
    QFile::remove(Datos("estadisticas_ajenas_admin.db"));
    const QByteArray antes = Huella(archivo);
    qputenv("RENDALIA_BASE_ESTADISTICAS", "estadisticas_ajenas");
    gSesion().conexion.Desconectar();
    gSesion().conexion.Servidor.clear();
    ConectaEstadisticas();
    qunsetenv("RENDALIA_BASE_ESTADISTICAS");
    EXPECT_FALSE(gSesion().conexionEstadisticas.Conectado());
    EXPECT_EQ(gSesion().timeOut, 45);
    EXPECT_EQ(Huella(archivo), antes) << "no TimeOut key written into it, no WAL";
    EXPECT_FALSE(QFile::exists(Datos("estadisticas_ajenas_admin.db")));
}
