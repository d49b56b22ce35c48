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
    dialogos->respuestas.enqueue(Respuesta::Ignorar);
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));

    // Points of sale in code order (the unreachable one reported once, and
    // named as left without the change), then the group.
    EXPECT_EQ(cartel->lineas, (QStringList{"Punto de venta Sucursal Uno", "Punto de venta Sucursal Dos",
                                           "Base del grupo " + baseGrupo}));
    const QStringList mensajes = Mensajes();
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_TRUE(mensajes[0].contains("No se pudo conectar al Punto de ventas Sucursal Dos"));
    EXPECT_EQ(mensajes[1], "No se replicó el cambio de V_MA_ARTICULOS en:\r\nPunto de venta Sucursal Dos");
    EXPECT_EQ(c().Escalar("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '   2'").toInt(), 0);
    EXPECT_EQ(c().Escalar("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '   1'").toInt(), 1);

    for (ConexionDatos* d : {tpv.get(), grupo.get()}) {
        SCOPED_TRACE(d->BaseDatos.toStdString());
        auto rs = d->AbrirRecordset("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {FormatoCodigo("5", 25)});
        ASSERT_FALSE(rs->Fin());
        EXPECT_EQ(rs->Texto("DESCRIPCION"), "O'Brien Mate"); // apostrophe kept, letter case written
        EXPECT_TRUE(rs->Valor("IDFAMILIA").isNull());           // NULL stays NULL
        EXPECT_EQ(rs->Importe("PRECIO1"), Moneda::DesdeTexto("10.5"));
        EXPECT_TRUE(rs->Logico("EXENTO"));
        d->CerrarRecordset(rs);
        EXPECT_EQ(FilasEn(*d), 1);
    }
    EXPECT_EQ(Filas("AUX_ERR"), 1);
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
    // The unreachable point of sale is left out each time (and named).
    for (int i = 0; i < 3; ++i) dialogos->respuestas << Respuesta::Ignorar << Respuesta::Aceptar;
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
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("No se pudo actualizar la base de datos " + baseTpv));
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Atención");
    // Left without the change: named once more at the end, with no second row.
    EXPECT_EQ(dialogos->mostrados[1].texto, "No se replicó el cambio de V_MA_ARTICULOS en:\r\nPunto de venta Sucursal Uno");
}

// A target whose link drops mid-way raises to the error box, whose first
// button is Abort: the targets left without the change are named and each
// gets an error row; with Ignore only that target goes without.
TEST_P(ReplicacionPrueba, EnlaceCaidoNombraYAnotaLosDestinosSinElCambio) {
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
    const QString aviso = "No se replicó el cambio de V_MA_ARTICULOS en:\r\nPunto de venta Sucursal Uno";

    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*tpv4), 0);
    EXPECT_EQ(FilasEn(*grupo), 0);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(dialogos->mostrados[1].texto,
              aviso + "\r\nPunto de venta Sucursal Cuatro\r\nBase del grupo " + baseGrupo);
    ASSERT_EQ(Filas("AUX_ERR"), 3);
    {
        auto rs = c().AbrirRecordset("SELECT sql, Descripcion, Proceso FROM AUX_ERR ORDER BY Id");
        EXPECT_TRUE(rs->Texto("sql").startsWith("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = '"))
            << rs->Texto("sql").toStdString();
        const QString error = rs->Texto("Descripcion");
        EXPECT_FALSE(error.isEmpty());
        rs->Siguiente();
        EXPECT_TRUE(rs->Texto("Descripcion").startsWith("Replicacion anulada tras un error en Punto de venta "
                                                        "Sucursal Uno"));
        EXPECT_TRUE(rs->Texto("sql").startsWith("ActualizaGEmpresas V_MA_ARTICULOS 2 WHERE IDARTICULO = '"));
        rs->Siguiente();
        EXPECT_TRUE(rs->Texto("Proceso").endsWith("/" + servidorGrupo)) << rs->Texto("Proceso").toStdString();
        c().CerrarRecordset(rs);
    }

    c().Ejecutar("DELETE FROM AUX_ERR");
    dialogos->mostrados.clear();
    dialogos->respuestas.enqueue(Respuesta::Ignorar);
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*tpv4, "DESCRIPCION = 'NUEVA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[1].texto, aviso);
    EXPECT_EQ(Filas("AUX_ERR"), 1);
    tpv4->Desconectar();
}

TEST_P(ReplicacionPrueba, InsercionRechazadaTambienSeAnota) {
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
    ASSERT_EQ(Filas("AUX_ERR"), 1);
    EXPECT_TRUE(c().Escalar("SELECT sql FROM AUX_ERR").toString().startsWith("INSERT INTO V_MA_ARTICULOS"));
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    // The refusal in the words the target gave (the row keeps their start),
    // then the target named once, by the closing message.
    QString refusal = c().Escalar("SELECT Descripcion FROM AUX_ERR").toString();
    // A text longer than its column is kept cut, with its mark.
    if (refusal.endsWith(QString::fromUtf8("[…]"))) refusal.chop(3);
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("Error en base de datos " + refusal));
    EXPECT_FALSE(dialogos->mostrados[0].texto.contains("No se pudo actualizar"));
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Atencion");
    EXPECT_EQ(dialogos->mostrados[0].estilo & 0x70, Estilo::Informacion);
    EXPECT_EQ(dialogos->mostrados[1].texto, "No se replicó el cambio de V_MA_ARTICULOS en:\r\nPunto de venta Sucursal Uno");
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
    // No local row: nothing is inserted, nothing is reported.
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "9"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(FilasEn(*tpv), 0);
    EXPECT_EQ(FilasEn(*grupo), 0);
    EXPECT_EQ(Filas("AUX_ERR"), 0);
    // The excepted point of sale is neither tested nor served.
    EXPECT_TRUE(c().Escalar("SELECT CONECTADO FROM V_TA_TPV WHERE CODIGO = '   2'").isNull());
    EXPECT_EQ(cartel->lineas, (QStringList{"Punto de venta Sucursal Uno", "Base del grupo " + baseGrupo}));
}

TEST_P(ReplicacionPrueba, TablaDeAdministracionYPuertoDelServidor) {
    // Families live in the administration database on every side.
    c().Ejecutar("INSERT INTO @Admin_V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('01', 'BEBIDAS')");
    dialogos->respuestas.enqueue(Respuesta::Ignorar); // the unreachable point of sale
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
    EXPECT_EQ(dialogos->mostrados.size(), 2); // the refusal, and the target named at the end
}

// Targets that cannot be reached (a server that is down, a database that is
// not there): each one offers Retry, Ignore and Abort; each one left without
// the change gets its error row and its name in the one closing message.
TEST_P(ReplicacionPrueba, DestinoInalcanzableOfreceLaEleccionSeAnotaYSeNombra) {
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
    const QString aviso = "No se replicó el cambio de V_MA_ARTICULOS en:\r\nPunto de venta Sucursal Dos";

    // Retry and then Ignore at point of sale 2, Ignore at the group.
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Ignorar << Respuesta::Ignorar;
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'NUEVA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialogos->mostrados[i].estilo & 7, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(dialogos->mostrados[i].texto.contains(i < 2 ? "No se pudo conectar al Punto de ventas Sucursal Dos"
                                                                : "No se pudo conectar a la base de datos del grupo " +
                                                                      baseCaida))
            << dialogos->mostrados[i].texto.toStdString();
    }
    EXPECT_EQ(dialogos->mostrados[3].texto, aviso + "\r\nBase del grupo " + baseCaida);
    ASSERT_EQ(Filas("AUX_ERR"), 2);
    {
        auto rs = c().AbrirRecordset("SELECT sql, Descripcion FROM AUX_ERR ORDER BY Id");
        for (const char* destino : {"Punto de ventas Sucursal Dos", "base de datos del grupo"}) {
            SCOPED_TRACE(destino);
            ASSERT_FALSE(rs->Fin());
            EXPECT_TRUE(rs->Texto("sql").startsWith("ActualizaGEmpresas V_MA_ARTICULOS 2 WHERE IDARTICULO = '"));
            EXPECT_TRUE(rs->Texto("Descripcion").contains(destino)) << rs->Texto("Descripcion").toStdString();
            rs->Siguiente();
        }
        c().CerrarRecordset(rs);
    }

    // Abort at point of sale 2: the group database, reachable again, does not
    // get the change either, and is named with it.
    c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'GRP_SERVER'", {servidorGrupo});
    c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = ? WHERE Clave = 'GRP_BASE'", {baseGrupo});
    c().Ejecutar("DELETE FROM AUX_ERR");
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Abortar;
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_EQ(FilasEn(*grupo), 0);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(dialogos->mostrados[1].texto, aviso + "\r\nBase del grupo " + baseGrupo);
    EXPECT_EQ(Filas("AUX_ERR"), 2);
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
    const QString aviso = "No se replicó el cambio de V_MA_ARTICULOS en:\r\nPunto de venta Sucursal Uno";

    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5")); // Abort, the box's first button
    EXPECT_GE(enlace.Cortes(), 1);
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'VIEJA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'VIEJA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(dialogos->mostrados[1].texto, aviso + "\r\nBase del grupo " + baseGrupo);
    ASSERT_EQ(Filas("AUX_ERR"), 2);
    EXPECT_EQ(Filas("AUX_ERR", "sql LIKE 'UPDATE V_MA_ARTICULOS SET%'"), 1);

    c().Ejecutar("DELETE FROM AUX_ERR");
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Ignorar;
    const int cortes = enlace.Cortes();
    ASSERT_TRUE(Replicar(Replicacion::Actualizar, "5"));
    EXPECT_GT(enlace.Cortes(), cortes);
    EXPECT_EQ(FilasEn(*tpv, "DESCRIPCION = 'VIEJA'"), 1);
    EXPECT_EQ(FilasEn(*grupo, "DESCRIPCION = 'NUEVA'"), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 3);
    EXPECT_EQ(dialogos->mostrados[1].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_EQ(dialogos->mostrados[2].texto, aviso);
    ASSERT_EQ(Filas("AUX_ERR"), 1);
    EXPECT_TRUE(c().Escalar("SELECT sql FROM AUX_ERR").toString().startsWith("UPDATE V_MA_ARTICULOS SET"));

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
