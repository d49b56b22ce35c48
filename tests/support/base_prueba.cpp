/*
 * Builds each test's database and session, and plays the other stations that compete for it. SetUp
 * installs the scripted dialogs, points the environment at the test's own folder, resets the
 * session and connects it. Further connections are configured the same way, so they reach the same
 * data. On PostgreSQL that needs basePg_, which SetUp fills before configuring anything. TearDown
 * ends the other station before it closes the session connection.
 */
#include "base_prueba.h"

#include "esquema_bd.h"
#include "recordset.h"
#include "sesion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <future>

std::string NombreMotor(const ::testing::TestParamInfo<Motor>& info) {
    return info.param == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

namespace {

QString ServidorPg() { return qEnvironmentVariable("RENDALIA_PG").trimmed(); }

// One PostgreSQL database per test program, so programs run side by side.
QString BasePgDelPrograma() {
    // The name goes unquoted into CREATE DATABASE, where a hyphen is a syntax error and capitals
    // fold to lower case; lowering it here keeps the datname lookup matching. A program
    // Caja-Diaria gives rendalia_t_caja_diaria.
    QString nombre = "rendalia_t_" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return nombre.toLower().replace('-', '_');
}

void LlenarCredenciales(ConexionDatos& c) {
    c.Servidor = ServidorPg();
    c.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
    c.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
}

} // namespace

void BasePrueba::ConfigurarConexion(ConexionDatos& con) {
    if (GetParam() == Motor::SQLite) {
        con.Servidor.clear();
        // In the data folder, so a session string can name it "prueba".
        con.BaseDatos = dir.filePath("datos/prueba.db");
    } else {
        LlenarCredenciales(con);
        con.BaseDatos = basePg_;
    }
}

void BasePrueba::SetUp() {
    dialogos = std::make_shared<DialogosGuion>();
    InstalarDialogos(dialogos);
    ASSERT_TRUE(dir.isValid());
    qputenv("TEMP", dir.path().toLocal8Bit());
    // The test's own private temporary folder, so its error log too.
    tmpdirAntes_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    qputenv("RENDALIA_DATOS", dir.filePath("datos").toLocal8Bit());
    QDir().mkpath(dir.filePath("datos"));

    // One session serves the whole program, so values left by an earlier test are reset here.
    Sesion& s = gSesion();
    s.conexion.Desconectar();
    s.usuario = "PRUEBA";
    s.tablaConfiguracion.clear();
    s.cantidadDecimales = "2";
    s.utilizarFechaDia = false;
    s.parametroAdicional.clear();
    s.camposValores.clear();

    if (GetParam() == Motor::PostgreSQL) {
        // The skip leaves SetUp and the test body does not run, but TearDown still does, with no
        // connection opened.
        if (ServidorPg().isEmpty()) GTEST_SKIP() << "RENDALIA_PG no indica un servidor PostgreSQL";
        basePg_ = BasePgDelPrograma();
        ConexionDatos admin;
        LlenarCredenciales(admin);
        // The server's own database, to connect to while the program's may not exist yet.
        admin.BaseDatos = "postgres";
        ASSERT_TRUE(admin.Conectar()) << admin.UltimoErrorConexion().toStdString();
        // Created once and kept: later tests find it and only have its schemas dropped below.
        if (admin.Escalar("SELECT COUNT(*) FROM pg_database WHERE datname = ?", {basePg_}).toInt() == 0)
            admin.Ejecutar("CREATE DATABASE " + basePg_);
        admin.Desconectar();
        ConfigurarConexion(s.conexion);
        ASSERT_TRUE(s.conexion.Conectar()) << s.conexion.UltimoErrorConexion().toStdString();
        s.conexion.Ejecutar("DROP SCHEMA IF EXISTS admin CASCADE");
        s.conexion.Ejecutar("DROP SCHEMA IF EXISTS public CASCADE");
        s.conexion.Ejecutar("CREATE SCHEMA public");
        // Schema gone: reconnect so no cached statement or catalogue survives.
        s.conexion.Desconectar();
        ASSERT_TRUE(s.conexion.Conectar());
    } else {
        ConfigurarConexion(s.conexion);
        ASSERT_TRUE(s.conexion.Conectar()) << s.conexion.UltimoErrorConexion().toStdString();
    }
    EsquemaBD::Actualizar(s.conexion);
}

void BasePrueba::TearDown() {
    OtraEstacionLibera();
    otraEstacionSqlite_.reset();
    gSesion().conexion.Desconectar();
    InstalarDialogos(nullptr);
    proxy_.reset();
    if (!tmpdirAntes_.isNull()) qputenv("TMPDIR", tmpdirAntes_);
}

bool BasePrueba::PorProxy() {
    if (GetParam() != Motor::PostgreSQL) return false;
    proxy_ = std::make_unique<ProxyCorte>(c().Servidor);
    if (!proxy_->Iniciar()) return false;
    // Only the session connection goes through the proxy. ConfigurarConexion still takes the
    // server from RENDALIA_PG, so OtraConexion stays direct and survives a cut.
    c().Servidor = proxy_->Direccion();
    return c().Conectar();
}

void BasePrueba::EsperarEnlace() {
    // 600 tries with 50 ms pauses: 30 s of waiting, plus whatever the queries take.
    for (int i = 0; i < 600; ++i) {
        try {
            c().Escalar("SELECT 1");
            return;
        } catch (const std::exception&) {
            c().LimpiarErrores();
        }
        QThread::msleep(50);
    }
    ADD_FAILURE() << "the server could not be reached again";
}

void BasePrueba::OtraEstacionOcupa(QObject* contexto, const QString& sqlPostgres, const QVariantList& valores) {
    static constexpr auto kOcupada = std::chrono::milliseconds(1500);
    if (GetParam() == Motor::PostgreSQL) {
        OtraEstacionLibera();
        // The thread holds this promise by reference, so the wait below must not end before it is
        // set.
        std::promise<void> tomado;
        auto listo = tomado.get_future();
        otraEstacion_ = std::thread([&tomado, sqlPostgres, valores, con = ConexionSinAbrir()]() mutable {
            if (!con->Conectar()) {
                ADD_FAILURE() << con->UltimoErrorConexion().toStdString();
                // Set on failure too, or the test would wait forever.
                tomado.set_value();
                return;
            }
            Transaccion t(*con);
            // The promise is set only once the rows are locked, so the caller returns with them
            // already held and the 1.5 s start then.
            con->AbrirRecordset(sqlPostgres + con->SqlBloqueo(), valores);
            tomado.set_value();
            std::this_thread::sleep_for(kOcupada);
            t.Confirmar();
            con->Desconectar();
        });
        listo.wait();
        return;
    }
    otraEstacionSqlite_ = OtraConexion();
    otraEstacionSqlite_->IniciarTransaccion(); // BEGIN IMMEDIATE
    // Runs on the test's own thread: while that blocks without an event loop, the commit cannot
    // happen. If `contexto` dies first the timer goes with it, and the transaction lasts until
    // TearDown drops the connection.
    QTimer::singleShot(kOcupada, contexto, [this] {
        if (otraEstacionSqlite_) otraEstacionSqlite_->ConfirmarTransaccion();
    });
}

void BasePrueba::OtraEstacionLibera() {
    // Harmless when no thread was started or it was already joined. Assigning over or destroying a
    // joinable std::thread would end the program.
    if (otraEstacion_.joinable()) otraEstacion_.join();
}

ConexionDatos& BasePrueba::c() { return gSesion().conexion; }

std::unique_ptr<ConexionDatos> BasePrueba::ConexionSinAbrir() {
    auto otra = std::make_unique<ConexionDatos>();
    ConfigurarConexion(*otra);
    return otra;
}

std::unique_ptr<ConexionDatos> BasePrueba::OtraConexion() {
    auto otra = ConexionSinAbrir();
    // A failed connection fails the test, yet the object is still returned, unopened.
    if (!otra->Conectar()) ADD_FAILURE() << otra->UltimoErrorConexion().toStdString();
    return otra;
}

int BasePrueba::Filas(const QString& tabla, const QString& donde, const QVariantList& valores) {
    return c().Escalar("SELECT COUNT(*) FROM " + tabla + (donde.isEmpty() ? "" : " WHERE " + donde), valores).toInt();
}
