#pragma once
// Database fixture: every test gets a fresh database with the current schema,
// on SQLite and on PostgreSQL. PostgreSQL runs when RENDALIA_PG names a server
// ("host:port"; user RENDALIA_PG_USUARIO, default postgres; password
// RENDALIA_PG_CLAVE); without it those cases are skipped.

#include "conexiondatos.h"
#include "dialogos_guion.h"
#include "proxy_corte.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

class BasePrueba : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The session connection (gConexion) the code under test uses.
    ConexionDatos& c();
    // Another operator's connection to the same database.
    std::unique_ptr<ConexionDatos> OtraConexion();
    // The same, not yet opened: for a thread that must connect on its own.
    std::unique_ptr<ConexionDatos> ConexionSinAbrir();
    // Rows of a table (COUNT(*)), optionally filtered.
    int Filas(const QString& tabla, const QString& donde = QString(), const QVariantList& valores = {});

    // PostgreSQL: the session connection reopened through a proxy that can
    // cut its link (ProxyCorte), which lives until the test ends; false on
    // SQLite (an embedded file has no link to cut).
    bool PorProxy();
    ProxyCorte& Proxy() { return *proxy_; }
    // Waits until the session connection reaches the server again (a proxy
    // that refused new links for a while).
    void EsperarEnlace();

    // Another station holds the database for about 1.5 s from now: SQLite, a
    // write transaction (BEGIN IMMEDIATE) that a timer of `contexto` commits,
    // so the test's own event loop ends it; PostgreSQL, a session on a thread
    // of its own holding the rows `sqlPostgres` selects FOR UPDATE.
    void OtraEstacionOcupa(QObject* contexto, const QString& sqlPostgres, const QVariantList& valores = {});
    // Waits until the PostgreSQL session has let go.
    void OtraEstacionLibera();

    std::shared_ptr<DialogosGuion> dialogos;
    QTemporaryDir dir;
    QByteArray tmpdirAntes_;

private:
    void ConfigurarConexion(ConexionDatos& con);
    QString basePg_;
    std::unique_ptr<ProxyCorte> proxy_;
    std::thread otraEstacion_;
    std::unique_ptr<ConexionDatos> otraEstacionSqlite_;
};

std::string NombreMotor(const ::testing::TestParamInfo<Motor>& info);

#define RENDALIA_EN_AMBOS_MOTORES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::Values(Motor::SQLite, Motor::PostgreSQL), NombreMotor)
