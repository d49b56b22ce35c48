#include "replicacion.h"
#include "claves_replicacion.h"
#include "configuracion_grupo.h"
#include "guardado_articulo.h"

#include "formulario_falso.h"

#include "base_prueba.h"
#include "intermediario_tcp.h"
#include "cartel.h"
#include "conexiondatos.h"
#include "esquema_bd.h"
#include "moneda.h"
#include "recordset.h"
#include "sesion.h"
#include "utilidades.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using Replicacion::ReplicadorGrupo;
using Utilidades::FormatoCodigo;

TEST(ArmaCondicion, ClavesYCondicion) {
    const QStringList claves{"IDLISTA", "TipoLista", "IDARTICULO"};
    Sentencia s = ReplicadorGrupo::ArmaCondicion(claves, {"   1"}, Sentencia());
    EXPECT_EQ(s.sql, " WHERE IDLISTA = ?");
    EXPECT_EQ(s.valores, QVariantList{"   1"});
    s = ReplicadorGrupo::ArmaCondicion(claves, {"   1", QVariant(), "  7"}, Sentencia());
    EXPECT_EQ(s.sql, " WHERE IDLISTA = ? AND IDARTICULO = ?");
    s = ReplicadorGrupo::ArmaCondicion(claves, {"   1"}, Sentencia("TIPOLISTA = ? OR TIPOLISTA = ?", {"V", "C"}));
    EXPECT_EQ(s.sql, " WHERE (TIPOLISTA = ? OR TIPOLISTA = ?) AND IDLISTA = ?");
    EXPECT_EQ(s.valores, (QVariantList{"V", "C", "   1"}));
    s = ReplicadorGrupo::ArmaCondicion(claves, {}, Sentencia(" where X = ?", {1}));
    EXPECT_EQ(s.sql, " WHERE (X = ?)");
    // A value for a key the table does not have would build a broken condition.
    EXPECT_THROW(ReplicadorGrupo::ArmaCondicion({"IDARTICULO"}, {"a", "b"}, Sentencia()), ErrorBaseDatos);
    // Bracketed key names become double-quoted identifiers; nothing else passes.
    s = ReplicadorGrupo::ArmaCondicion({"CUENTA", "[numero asiento]"}, {"1", 7}, Sentencia());
    EXPECT_EQ(s.sql, " WHERE CUENTA = ? AND \"NUMERO ASIENTO\" = ?");
    for (const char* mala : {"[A\"B]", "[]", "[x] = 1 OR [y]", "A;B"}) {
        SCOPED_TRACE(mala);
        EXPECT_THROW(ReplicadorGrupo::ArmaCondicion({mala}, {1}, Sentencia()), ErrorBaseDatos);
    }
}

namespace {

class CartelGuion : public Cartel {
public:
    QStringList lineas;
    void CartelInicio(const QString&, int) override {}
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>&, const std::optional<QVariant>& l2,
                       const std::optional<QVariant>&) override {
        cancelado = false;
        if (l2) lineas << l2->toString();
    }
    void CartelCerrar() override {}
    void Siempre_Visible(bool) override {}
};

} // namespace

class ReplicacionPrueba : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped()) return;
        if (GetParam() == Motor::PostgreSQL) {
            qputenv("RENDALIA_USUARIO_REPLICACION", qgetenv("RENDALIA_PG_USUARIO").isEmpty()
                                                         ? QByteArray("postgres")
                                                         : qgetenv("RENDALIA_PG_USUARIO"));
            qputenv("RENDALIA_CLAVE_REPLICACION", qgetenv("RENDALIA_PG_CLAVE"));
        }
        tpv = CrearDestino("tpv1", &servidorTpv, &baseTpv);
        grupo = CrearDestino("grupo", &servidorGrupo, &baseGrupo);
        // The banner only from here: making the two databases' schema shows its own steps.
        cartel = std::make_shared<CartelGuion>();
        InstalarCartel(cartel);
        // A point of sale without server is a SQLite file, as a session is.
        if (GetParam() == Motor::SQLite) servidorTpv.clear();
        // Point of sale 2 cannot be reached; 1 can. Codes are served in order.
        c().Ejecutar("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, USUARIO, INTERNET, BAJA) "
                     "VALUES ('   2', 'Sucursal Dos', ?, ?, 'nadie', 0, 0)",
                     {servidorTpv, baseTpv + "_no_existe"});
        c().Ejecutar("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, USUARIO, INTERNET, BAJA) "
                     "VALUES ('   1', 'Sucursal Uno', ?, ?, 'nadie', 0, 0)",
                     {servidorTpv, baseTpv});
        c().Ejecutar("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, INTERNET, BAJA) "
                     "VALUES ('   3', 'De baja', ?, ?, 0, 1)",
                     {servidorTpv, baseTpv});
        Cfg("GRP_Deshabilitado", "0");
        Cfg("GRP_Tablas", "", "|V_MA_ARTICULOS|V_TA_FAMILIAS|");
        Cfg("GRP_Tipos", "111");
        Cfg("GRP_Server", servidorGrupo);
        Cfg("GRP_Base", baseGrupo);
        Cfg("GRP_User", "otro");
    }
    void TearDown() override {
        if (tpv) tpv->Desconectar();
        if (grupo) grupo->Desconectar();
        gSesion().conexionRemota.Desconectar();
        if (GetParam() == Motor::PostgreSQL && !IsSkipped()) {
            ConexionDatos admin;
            admin.Servidor = qEnvironmentVariable("RENDALIA_PG");
            admin.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
            admin.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
            admin.BaseDatos = "postgres";
            if (admin.Conectar())
                for (const QString& b : QStringList{baseTpv, baseGrupo} + otrasBases)
                    if (!b.isEmpty()) admin.Ejecutar("DROP DATABASE IF EXISTS " + b);
        }
        InstalarCartel(nullptr);
        qunsetenv("RENDALIA_USUARIO_REPLICACION");
        qunsetenv("RENDALIA_CLAVE_REPLICACION");
        BasePrueba::TearDown();
    }
    void Cfg(const QString& clave, const QString& valor, const QString& aux = QString()) {
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, valoraux) VALUES ('DATOS', ?, ?, ?)",
                     {clave.toUpper(), valor, aux});
    }
    std::unique_ptr<ConexionDatos> CrearDestino(const QString& nombre, QString* servidor, QString* base) {
        auto d = std::make_unique<ConexionDatos>();
        if (GetParam() == Motor::SQLite) {
            *servidor = "sqlite";
            *base = dir.filePath(nombre + ".db");
            d->BaseDatos = *base;
        } else {
            *servidor = qEnvironmentVariable("RENDALIA_PG");
            *base = "rendalia_t_replica_" + nombre;
            ConexionDatos admin;
            admin.Servidor = *servidor;
            admin.Usuario = qEnvironmentVariable("RENDALIA_PG_USUARIO", "postgres");
            admin.Clave = qEnvironmentVariable("RENDALIA_PG_CLAVE");
            admin.BaseDatos = "postgres";
            EXPECT_TRUE(admin.Conectar());
            admin.Ejecutar("DROP DATABASE IF EXISTS " + *base);
            admin.Ejecutar("CREATE DATABASE " + *base);
            d->Servidor = *servidor;
            d->Usuario = admin.Usuario;
            d->Clave = admin.Clave;
            d->BaseDatos = *base;
        }
        EXPECT_TRUE(d->Conectar()) << d->UltimoErrorConexion().toStdString();
        EsquemaBD::Actualizar(*d);
        return d;
    }
    void ArticuloLocal(const QString& codigo, const QString& descripcion) {
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDFAMILIA, PRECIO1, EXENTO, PESABLE) "
                     "VALUES (?, ?, NULL, 10.5, ?, ?)",
                     {FormatoCodigo(codigo, 25), descripcion, true, false});
    }
    static void ArticuloEn(ConexionDatos& d, const QString& codigo, const QString& descripcion) {
        d.Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDFAMILIA, PRECIO1, EXENTO, PESABLE) "
                   "VALUES (?, ?, '01', 3, ?, ?)",
                   {FormatoCodigo(codigo, 25), descripcion, false, false});
    }
    bool Replicar(int operacion, const QString& codigo) {
        ReplicadorGrupo r(c());
        return r.ActualizaGEmpresas("V_MA_ARTICULOS", operacion, {FormatoCodigo(codigo, 25)});
    }
    int FilasEn(ConexionDatos& d, const QString& donde = "1 = 1") {
        return d.Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE " + donde).toInt();
    }
    QStringList Mensajes() const {
        QStringList r;
        for (const auto& m : dialogos->mostrados) r << m.texto;
        return r;
    }

    // The link to the target drops at the first read of the table (PostgreSQL:
    // the server ends the session, and again after the reconnection; SQLite:
    // the read fails), after the connection and the catalogue read went well.
    void CortarEnlace(ConexionDatos& d) {
        d.Ejecutar("ALTER TABLE V_MA_ARTICULOS RENAME TO V_MA_ARTICULOS_T");
        if (GetParam() == Motor::SQLite) {
            ASSERT_TRUE(QSqlQuery(d.Base()).exec("CREATE VIEW V_MA_ARTICULOS AS SELECT * FROM V_MA_ARTICULOS_T "
                                                 "WHERE abs(-9223372036854775807 - 1) > 0"));
        } else {
            d.Ejecutar("CREATE FUNCTION corta() RETURNS boolean LANGUAGE sql AS "
                       "'SELECT pg_terminate_backend(pg_backend_pid())'");
            d.Ejecutar("CREATE VIEW V_MA_ARTICULOS AS SELECT * FROM V_MA_ARTICULOS_T WHERE corta()");
        }
    }

    std::shared_ptr<CartelGuion> cartel;
    std::unique_ptr<ConexionDatos> tpv, grupo;
    QString servidorTpv, baseTpv, servidorGrupo, baseGrupo;
    QStringList otrasBases;
};

TEST_P(ReplicacionPrueba, InsertaLoQueFaltaYActualizaLoQueDifiere) {
    ArticuloLocal("5", "O'Brien Mate");
    ArticuloEn(*grupo, "5", "o'brien mate");
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));

    // Points of sale in code order (the unreachable one told once in an OK
    // box, and the others still served), then the group.
    EXPECT_EQ(cartel->lineas, (QStringList{"Punto de venta Sucursal Uno", "Punto de venta Sucursal Dos",
                                           "Base del grupo " + baseGrupo}));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "No se pudo conectar al Punto de ventas Sucursal Dos");
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador");
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::SoloAceptar);
    EXPECT_EQ(dialogos->mostrados[0].estilo & 0x70, Estilo::Informacion);
    EXPECT_EQ(c().Escalar("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '   2'").toInt(), 0);
    EXPECT_EQ(c().Escalar("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '   1'").toInt(), 1);

    for (ConexionDatos* d : {tpv.get(), grupo.get()}) {
        SCOPED_TRACE(d->BaseDatos.toStdString());
        const bool insertada = d == tpv.get();
        auto rs = d->AbrirRecordset("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {FormatoCodigo("5", 25)});
        ASSERT_FALSE(rs->Fin());
        // The insert writes the text as it is, apostrophe kept; the update
        // leaves a text that differs only in letter case.
        EXPECT_EQ(rs->Texto("DESCRIPCION"), insertada ? "O'Brien Mate" : "o'brien mate");
        // The insert writes a null as NULL; the update never writes NULL: the empty text.
        if (insertada) EXPECT_TRUE(rs->Valor("IDFAMILIA").isNull());
        else {
            EXPECT_FALSE(rs->Valor("IDFAMILIA").isNull());
            EXPECT_EQ(rs->Texto("IDFAMILIA"), "");
        }
        EXPECT_EQ(rs->Importe("PRECIO1"), Moneda::DesdeTexto("10.5"));
        EXPECT_TRUE(rs->Logico("EXENTO"));
        d->CerrarRecordset(rs);
        EXPECT_EQ(FilasEn(*d), 1);
    }
    EXPECT_EQ(Filas("AUX_ERR"), 0);

    // Equal but for letter case and a null against '': nothing more to write.
    dialogos->mostrados.clear();
    grupo->Ejecutar("UPDATE V_MA_ARTICULOS SET PRECIO1 = 1");
    const QString antes = grupo->Escalar("SELECT DESCRIPCION FROM V_MA_ARTICULOS").toString();
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(grupo->Escalar("SELECT DESCRIPCION FROM V_MA_ARTICULOS").toString(), antes);
    EXPECT_EQ(Moneda::DesdeVariant(grupo->Escalar("SELECT PRECIO1 FROM V_MA_ARTICULOS")), Moneda::DesdeTexto("10.5"));
}

// The condition of a table whose key has a bracketed name runs as written on
// each engine, straight through the driver (no adapter in between).
TEST_P(ReplicacionPrueba, ClaveEntreCorchetesEnLaCondicionDeCadaMotor) {
    c().Ejecutar("INSERT INTO admin.MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA) "
                 "VALUES (2025, 3, 77, '1110')");
    const QStringList claves = Replicacion::CamposClave("MV_ASIENTOSCCOSTO");
    ASSERT_EQ(claves.value(2), "[NUMERO ASIENTO]");
    for (const int asiento : {77, 78}) {
        SCOPED_TRACE(asiento);
        const Sentencia cond = ReplicadorGrupo::ArmaCondicion(claves, {2025, 3, asiento}, Sentencia());
        QSqlQuery q(c().Base());
        ASSERT_TRUE(q.prepare("SELECT COUNT(*) FROM admin.MV_ASIENTOSCCOSTO" + cond.sql)) << cond.sql.toStdString();
        for (const QVariant& v : cond.valores) q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), asiento == 77 ? 1 : 0);
    }
}

TEST_P(ReplicacionPrueba, BorraYRespetaLaMascaraDelGrupo) {
    ArticuloEn(*tpv, "5", "X");
    ArticuloEn(*grupo, "5", "X");
    ArticuloEn(*grupo, "6", "VIEJA");
    c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = '100' WHERE Clave = 'GRP_TIPOS'");
    // The unreachable point of sale is told each time and left out.
    // Deleted locally: the point of sale deletes, the group (mask 100) does not.
    ASSERT_TRUE(Replicar(Replicacion::Borrar, "5"));
    EXPECT_EQ(FilasEn(*tpv), 0);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'X'"), 1);
    // Mask 100: a missing row is inserted, a differing one is not updated.
    ArticuloLocal("6", "NUEVA");
    ArticuloLocal("7", "SIETE");
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "6"));
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "7"));
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'VIEJA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'SIETE'"), 1);
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'NUEVA'"), 1);
}

TEST_P(ReplicacionPrueba, DestinoQueRechazaSeAnotaYLosDemasSeSirven) {
    ArticuloLocal("5", "NUEVA");
    ArticuloEn(*tpv, "5", "VIEJA");
    ArticuloEn(*grupo, "5", "VIEJA");
    if (GetParam() == Motor::SQLite)
        ASSERT_TRUE(QSqlQuery(tpv->Base())
                        .exec("CREATE TRIGGER RECHAZA BEFORE UPDATE ON V_MA_ARTICULOS BEGIN "
                              "SELECT RAISE(ABORT, 'cambio rechazado'); END"));
    else
        tpv->Ejecutar("ALTER TABLE V_MA_ARTICULOS ADD CONSTRAINT RECHAZA CHECK (DESCRIPCION <> 'NUEVA')");
    c().Ejecutar("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO = '   2'");
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'VIEJA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    ASSERT_EQ(Filas("AUX_ERR"), 1);
    EXPECT_TRUE(c().Escalar("SELECT sql FROM AUX_ERR").toString().startsWith("UPDATE V_MA_ARTICULOS SET"));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("No se pudo actualizar la base de datos " + baseTpv));
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Atención");
}

// A target whose link drops mid-way raises to the error box, whose first
// button is Abort: the targets not yet served get nothing; with Ignore only
// that target goes without. Neither writes an error row.
TEST_P(ReplicacionPrueba, EnlaceCaidoOfreceLaEleccion) {
    QString servidor4, base4;
    auto tpv4 = CrearDestino("tpv4", &servidor4, &base4);
    otrasBases << base4;
    c().Ejecutar("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO = '   2'");
    c().Ejecutar("INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, USUARIO, INTERNET, BAJA) "
                 "VALUES ('   4', 'Sucursal Cuatro', ?, ?, 'nadie', 0, 0)",
                 {servidorTpv, base4});
    ArticuloLocal("5", "NUEVA");
    ArticuloEn(*tpv, "5", "VIEJA");
    CortarEnlace(*tpv);

    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*tpv4), 0);
    EXPECT_EQ(FilasEn(*grupo), 0);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(Filas("AUX_ERR"), 0);

    dialogos->mostrados.clear();
    dialogos->respuestas.enqueue(Respuesta::Ignorar);
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*tpv4, "DESCRIPCION = 'NUEVA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(Filas("AUX_ERR"), 0);
    tpv4->Desconectar();
}

TEST_P(ReplicacionPrueba, InsercionRechazadaSeAvisaSinFilaDeError) {
    c().Ejecutar("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO = '   2'");
    ArticuloLocal("6", "NUEVA");
    if (GetParam() == Motor::SQLite)
        ASSERT_TRUE(QSqlQuery(tpv->Base())
                        .exec("CREATE TRIGGER RECHAZA BEFORE INSERT ON V_MA_ARTICULOS BEGIN "
                              "SELECT RAISE(ABORT, 'alta rechazada'); END"));
    else
        tpv->Ejecutar("ALTER TABLE V_MA_ARTICULOS ADD CONSTRAINT RECHAZA CHECK (DESCRIPCION <> 'NUEVA')");
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "6"));
    EXPECT_EQ(FilasEn(*tpv), 0);
    EXPECT_EQ(FilasEn(*grupo), 1);
    EXPECT_EQ(Filas("AUX_ERR"), 0);
    // The refusal in the words the target gave, and nothing else.
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("Error en base de datos "));
    EXPECT_GT(dialogos->mostrados[0].texto.size(), QString("Error en base de datos ").size());
    EXPECT_FALSE(dialogos->mostrados[0].texto.contains("No se pudo actualizar"));
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Atencion");
    EXPECT_EQ(dialogos->mostrados[0].estilo & 0x70, Estilo::Informacion);
}

TEST_P(ReplicacionPrueba, SinClaveNiCondicionSeRechaza) {
    ArticuloLocal("5", "NUEVA");
    ArticuloEn(*tpv, "5", "VIEJA");
    ReplicadorGrupo r(c());
    EXPECT_FALSE(r.ActualizaGEmpresas("V_MA_ARTICULOS", Replicacion::Borrar, {}));
    EXPECT_FALSE(r.ActualizaGEmpresas("V_MA_ARTICULOS", Replicacion::Actualizar, {QString()}));
    EXPECT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'VIEJA'"), 1);
    EXPECT_TRUE(cartel->lineas.isEmpty());
}

TEST_P(ReplicacionPrueba, ExcepcionesPorPuntoDeVentaYFilaLocalAusente) {
    c().Ejecutar("UPDATE V_TA_TPV SET OL_EXCEPTOARTICULOS = 1 WHERE CODIGO = '   2'");
    c().Ejecutar("UPDATE V_TA_TPV SET OL_EXCEPTOPRECIOS = 1 WHERE CODIGO = '   1'");
    // No local row: the INSERT goes with no values and each target's
    // refusal is told as a refused INSERT (no error row).
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "9"));
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    for (const auto& m : dialogos->mostrados) {
        EXPECT_TRUE(m.texto.startsWith("Error en base de datos ")) << m.texto.toStdString();
        EXPECT_EQ(m.titulo, "Atencion");
    }
    EXPECT_EQ(FilasEn(*tpv), 0);
    EXPECT_EQ(FilasEn(*grupo), 0);
    EXPECT_EQ(Filas("AUX_ERR"), 0);
    // The excepted point of sale is neither tested nor served.
    EXPECT_TRUE(c().Escalar("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '   2'").isNull());
    EXPECT_EQ(cartel->lineas, (QStringList{"Punto de venta Sucursal Uno", "Base del grupo " + baseGrupo}));
}

// A target without the table: the existence check raises and the operator
// chooses (Retry, Ignore: the next target, Abort); no error row is written.
TEST_P(ReplicacionPrueba, DestinoSinLaTablaOfreceLaEleccionSinFilaDeError) {
    c().Ejecutar("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO = '   2'");
    ArticuloLocal("5", "NUEVA");
    tpv->Ejecutar(GetParam() == Motor::PostgreSQL ? "DROP TABLE V_MA_ARTICULOS CASCADE" : "DROP TABLE V_MA_ARTICULOS");
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Ignorar;
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    ASSERT_EQ(dialogos->mostrados.size(), 2) << Mensajes().join(" | ").toStdString();
    for (const auto& m : dialogos->mostrados) EXPECT_EQ(m.estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    EXPECT_EQ(Filas("AUX_ERR"), 0);

    // Abort: the group database goes without the change.
    c().Ejecutar("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'OTRA'");
    dialogos->mostrados.clear();
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    EXPECT_EQ(Filas("AUX_ERR"), 0);
}

TEST_P(ReplicacionPrueba, TablaDeAdministracionYPuertoDelServidor) {
    // Families live in the administration database on every side.
    c().Ejecutar("INSERT INTO @Admin_V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'BEBIDAS')");
    ReplicadorGrupo r(c());
    ASSERT_TRUE(r.ActualizaGEmpresas("@admin_V_TA_FAMILIAS", Replicacion::Actualizar, {"01"}));
    EXPECT_EQ(tpv->Escalar("SELECT DESCRIPCION FROM @Admin_V_TA_FAMILIAS WHERE IDFAMILIA = '01'").toString(), "BEBIDAS");
    EXPECT_EQ(grupo->Escalar("SELECT DESCRIPCION FROM @Admin_V_TA_FAMILIAS WHERE IDFAMILIA = '01'").toString(),
              "BEBIDAS");
    if (GetParam() == Motor::PostgreSQL) {
        EXPECT_TRUE(servidorGrupo.contains(':')); // reached through host:port
    }
}

// A save whose change a point of sale refuses stays saved; the refusal is
// written once and shown once, and the group database still gets the row.
TEST_P(ReplicacionPrueba, GuardadoConfirmadoAunqueUnDestinoRechace) {
    c().Ejecutar("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO = '   2'");
    ArticuloLocal("5", "VIEJA");
    ArticuloEn(*tpv, "5", "VIEJA");
    if (GetParam() == Motor::SQLite)
        ASSERT_TRUE(QSqlQuery(tpv->Base())
                        .exec("CREATE TRIGGER RECHAZA BEFORE UPDATE ON V_MA_ARTICULOS BEGIN "
                              "SELECT RAISE(ABORT, 'cambio rechazado'); END"));
    else
        tpv->Ejecutar("ALTER TABLE V_MA_ARTICULOS ADD CONSTRAINT RECHAZA CHECK (DESCRIPCION <> 'NUEVA')");
    FormularioFalso f;
    f.Fijar("IdArticulo", "5");
    f.Fijar("Descripcion", "NUEVA");
    f.Fijar("Precio", "12");
    f.Fijar("RutaImagen", "/tmp/foto.jpg");
    f.imagen = true;
    f.miembros.mExiste = true;
    GuardadoArticulo g(f, c());
    g.imagenes = std::make_shared<AlmacenFalso>();
    g.ActualizarDatos();
    EXPECT_FALSE(f.miembros.mErrorValidacion);
    EXPECT_EQ(Filas("V_MA_ARTICULOS", "DESCRIPCION = 'NUEVA'"), 1);
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'VIEJA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    EXPECT_EQ(grupo->Escalar("SELECT RUTAIMAGEN FROM V_MA_ARTICULOS").toString(), "IMAGENES\\5.jpg");
    EXPECT_EQ(Filas("AUX_ERR"), 1);
    EXPECT_EQ(dialogos->mostrados.size(), 1); // the refusal
}

// No trigger of this schema replicates: an article saved with a new price,
// with or without a picture, and a new article, leave each point of sale and
// the group database with the central prices, in the article row and in the
// price-list row.
TEST_P(ReplicacionPrueba, PreciosGuardadosLleganAlGrupoConYSinImagen) {
    c().Ejecutar("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO = '   2'");
    c().Ejecutar("UPDATE TA_CONFIGURACION SET valoraux = '|V_MA_ARTICULOS|V_MA_PRECIOS|' WHERE Clave = 'GRP_TABLAS'");
    Cfg("Tavl_ListaPR", "1");
    c().Ejecutar("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   1', 'V', 'GENERAL')");
    const QString a = FormatoCodigo("5", 25);
    for (ConexionDatos* d : {&c(), tpv.get(), grupo.get()}) {
        ArticuloEn(*d, "5", "VIEJA");
        d->Ejecutar("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, PRECIO1) "
                    "VALUES ('   1', 'V', ?, 'GENERAL', 3)",
                    {a});
    }
    auto precios = [&](ConexionDatos& d, const QString& articulo) {
        return QStringList{
            Moneda::DesdeVariant(d.Escalar("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {articulo})).Texto(2),
            Moneda::DesdeVariant(d.Escalar("SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IDLISTA = '   1' AND "
                                           "TIPOLISTA = 'V' AND IDARTICULO = ?",
                                           {articulo}))
                .Texto(2)};
    };
    for (const bool conImagen : {false, true}) {
        SCOPED_TRACE(conImagen ? "con imagen" : "sin imagen");
        FormularioFalso f;
        f.Fijar("IdArticulo", "5");
        f.Fijar("Descripcion", "NUEVA");
        f.Fijar("Precio", conImagen ? "14,50" : "12");
        f.miembros.mExiste = true;
        if (conImagen) {
            f.Fijar("RutaImagen", "/tmp/foto.jpg");
            f.imagen = true;
        }
        GuardadoArticulo g(f, c());
        g.imagenes = std::make_shared<AlmacenFalso>();
        g.ActualizarDatos();
        ASSERT_FALSE(f.miembros.mErrorValidacion) << Mensajes().join(" | ").toStdString();
        const QStringList central = precios(c(), a);
        EXPECT_EQ(central, QStringList(2, conImagen ? "14.50" : "12.00"));
        EXPECT_EQ(precios(*tpv, a), central);
        EXPECT_EQ(precios(*grupo, a), central);
    }

    // A new article, no picture: its row and its price row in every base.
    FormularioFalso f;
    f.Fijar("Descripcion", "OTRA");
    f.Fijar("Precio", "7");
    GuardadoArticulo g(f, c());
    g.imagenes = std::make_shared<AlmacenFalso>();
    g.AltaArticulos();
    ASSERT_FALSE(f.miembros.mErrorValidacion) << Mensajes().join(" | ").toStdString();
    const QString nuevo = f.miembros.CodArtNuevo;
    EXPECT_EQ(precios(c(), nuevo), QStringList(2, "7.00"));
    EXPECT_EQ(precios(*tpv, nuevo), precios(c(), nuevo));
    EXPECT_EQ(precios(*grupo, nuevo), precios(c(), nuevo));
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(" | ").toStdString();
}

// Targets that cannot be reached (a server that is down, a database that is
// not there): a point of sale whose connection test fails is told in an OK
// box and the others are served; the group database that cannot be opened
// offers Retry, Ignore and Abort. No error row either way.
TEST_P(ReplicacionPrueba, DestinoInalcanzableSeAvisaOOfreceLaEleccion) {
    std::unique_ptr<IntermediarioTcp> caido;
    QString baseCaida = baseGrupo;
    if (GetParam() == Motor::PostgreSQL) {
        // Point of sale 2 and the group database on a server that is down.
        caido = std::make_unique<IntermediarioTcp>(servidorTpv);
        caido->Apagar();
        c().Ejecutar("UPDATE V_TA_TPV SET SERVER = ?, DBNAME = ? WHERE CODIGO = '   2'", {caido->Servidor(), baseTpv});
        c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'GRP_SERVER'", {caido->Servidor()});
    } else {
        // Point of sale 2's file is not there; nor is the group's.
        baseCaida = dir.filePath("apagado/grupo.db");
        c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'GRP_BASE'", {baseCaida});
    }
    ArticuloLocal("5", "NUEVA");
    ArticuloEn(*tpv, "5", "VIEJA");

    // OK at point of sale 2; Retry and then Ignore at the group.
    dialogos->respuestas << Respuesta::Aceptar << Respuesta::Reintentar << Respuesta::Ignorar;
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'NUEVA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 3);
    EXPECT_EQ(dialogos->mostrados[0].texto, "No se pudo conectar al Punto de ventas Sucursal Dos");
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::SoloAceptar);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialogos->mostrados[i].estilo & 7, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(dialogos->mostrados[i].texto.contains("No se pudo conectar a la base de datos del grupo " +
                                                          baseCaida))
            << dialogos->mostrados[i].texto.toStdString();
    }
    EXPECT_EQ(Filas("AUX_ERR"), 0);

    // The group reachable again: it gets the change; point of sale 2 is told again.
    c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'GRP_SERVER'", {servidorGrupo});
    c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'GRP_BASE'", {baseGrupo});
    dialogos->mostrados.clear();
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::SoloAceptar);
    EXPECT_EQ(Filas("AUX_ERR"), 0);
}

// The link to a point of sale breaks while its UPDATE travels (the socket is
// cut at that statement, and again at every retry): the operator chooses.
// Abort leaves the group database without the change; Retry meets the cut
// again; Ignore goes on to the group. Each time the point of sale is recorded
// with its statement and named.
TEST_P(ReplicacionPrueba, EnlaceCortadoEnLaActualizacionOfreceLaEleccion) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "SQLite: no hay enlace que cortar";
    IntermediarioTcp enlace(servidorTpv);
    c().Ejecutar("UPDATE V_TA_TPV SET BAJA = 1 WHERE CODIGO = '   2'");
    c().Ejecutar("UPDATE V_TA_TPV SET SERVER = ? WHERE CODIGO = '   1'", {enlace.Servidor()});
    ArticuloLocal("5", "NUEVA");
    ArticuloEn(*tpv, "5", "VIEJA");
    ArticuloEn(*grupo, "5", "VIEJA");
    enlace.CortarAlVer("UPDATE V_MA_ARTICULOS SET");

    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5")); // Abort, the box's first button
    EXPECT_GE(enlace.Cortes(), 1);
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'VIEJA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'VIEJA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(Filas("AUX_ERR"), 0);

    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Ignorar;
    const int cortes = enlace.Cortes();
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_GT(enlace.Cortes(), cortes);
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'VIEJA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[1].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(Filas("AUX_ERR"), 0);

    // The network mended: the change goes through, nothing is shown.
    enlace.CortarAlVer({});
    dialogos->mostrados.clear();
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'NUEVA'"), 1);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

RENDALIA_EN_AMBOS_MOTORES(ReplicacionPrueba);

TEST(CredencialesDestino, NombreDeLaBaseSalvoAjuste) {
    const QByteArray datos = qgetenv("RENDALIA_DATOS");
    qunsetenv("RENDALIA_USUARIO_REPLICACION");
    qunsetenv("RENDALIA_CLAVE_REPLICACION");
    qputenv("RENDALIA_DATOS", "/nonexistent-rendalia-datos");
    EXPECT_EQ(Replicacion::UsuarioDestino("   1", "SUCURSAL1"), "SUCURSAL1");
    EXPECT_EQ(Replicacion::ClaveDestino("", "GRUPO"), "GRUPO");
    qputenv("RENDALIA_CLAVE_REPLICACION", "comun");
    qputenv("RENDALIA_CLAVE_TPV_7", "propia");
    EXPECT_EQ(Replicacion::ClaveDestino("   1", "SUCURSAL1"), "comun");
    EXPECT_EQ(Replicacion::ClaveDestino("   7", "SUCURSAL7"), "propia");
    EXPECT_EQ(Replicacion::UsuarioDestino("   7", "SUCURSAL7"), "SUCURSAL7");
    qunsetenv("RENDALIA_CLAVE_REPLICACION");
    qunsetenv("RENDALIA_CLAVE_TPV_7");
    qputenv("RENDALIA_DATOS", datos);
}
