#include "base_prueba.h"
#include "carpetas.h"
#include "moneda.h"
#include "recordset.h"
#include "registro_errores.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QRegularExpression>

#include <chrono>
#include <future>
#include <thread>

class Conexion : public BasePrueba {
protected:
    void CrearTablas() {
        c().Ejecutar("CREATE TABLE T_PADRE (Codigo VARCHAR(4) NOT NULL PRIMARY KEY, Nombre VARCHAR(60) NOT NULL)");
        c().Ejecutar("CREATE TABLE T_HIJO (Id INTEGER NOT NULL PRIMARY KEY, Padre VARCHAR(4) REFERENCES T_PADRE(Codigo), "
                     "Importe NUMERIC(19,4), Fecha DATE, Activo BOOLEAN)");
    }
};
RENDALIA_EN_AMBOS_MOTORES(Conexion);

TEST_P(Conexion, ValoresHostilesViajanEnlazadosYVuelvenIguales) {
    CrearTablas();
    const QString hostiles[] = {"O'Neil", "'; DROP TABLE T_PADRE; --", QString::fromUtf8("Ñandú Güemes €"), "a\"b\\c"};
    int i = 0;
    for (const QString& h : hostiles) {
        SCOPED_TRACE(h.toStdString());
        const QString codigo = QString::number(++i);
        c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {codigo, h});
        EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = ?", {codigo}).toString(), h);
        EXPECT_EQ(c().Escalar("SELECT Codigo FROM T_PADRE WHERE Nombre = ?", {h}).toString(), codigo);
    }
    EXPECT_TRUE(c().ExisteTabla("T_PADRE"));
}

TEST_P(Conexion, BlancosFinalesNoCuentanLosInicialesSi) {
    CrearTablas();
    c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"FC  ", "con blancos"});
    c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"   1", "uno"});
    EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = ?", {"FC"}).toString(), "con blancos");
    EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = ?", {"FC    "}).toString(), "con blancos");
    EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = ?", {"   1"}).toString(), "uno");
    EXPECT_FALSE(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = ?", {"1"}).isValid());
    EXPECT_TRUE(c().BuscarRegistro("T_PADRE", "1", "Codigo")) << "BuscarRegistro compara el campo recortado";
    EXPECT_EQ(c().BuscarValor("T_PADRE", "   1", "Nombre", "Codigo").toString(), "uno");
    EXPECT_EQ(c().BuscarValor("T_PADRE", "9", "Nombre", "Codigo").toString(), "");
    // A condition narrows the row of the key: no row left is an empty value.
    EXPECT_EQ(c().BuscarValor("T_PADRE", "   1", "Nombre", "Codigo", "Nombre = ?", {"uno"}).toString(), "uno");
    const QVariant ninguno = c().BuscarValor("T_PADRE", "   1", "Nombre", "Codigo", "Nombre <> ?", {"uno"});
    EXPECT_TRUE(ninguno.isValid() && ninguno.toString().isEmpty());
}

TEST_P(Conexion, ErroresNativosSeMapeanAlNumeroQueSeConsulta) {
    CrearTablas();
    c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"A", "x"});
    c().Ejecutar("CREATE TABLE T_CHEQUEO (N INTEGER CHECK (N > 0))");
    struct Caso { QString sql; QVariantList valores; int nativo; };
    const Caso casos[] = {
        {"INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"A", "y"}, ErrorNativo::ClaveDuplicada},
        {"INSERT INTO T_HIJO (Id, Padre) VALUES (?, ?)", {1, "ZZ"}, ErrorNativo::ClaveForanea},
        {"INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"B", QVariant()}, ErrorNativo::NuloNoPermitido},
        // A refused statement on a working file is no lost link.
        {"INSERT INTO T_CHEQUEO (N) VALUES (?)", {-1}, ErrorNativo::Otro},
        {"SELECT N FROM T_QUE_NO_EXISTE", {}, ErrorNativo::Otro},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql.toStdString());
        c().LimpiarErrores();
        try {
            c().Ejecutar(caso.sql, caso.valores);
            ADD_FAILURE() << "debia fallar";
        } catch (const ErrorBaseDatos& e) {
            EXPECT_EQ(e.nativo(), caso.nativo);
            ASSERT_EQ(c().Errores().size(), 1);
            EXPECT_EQ(c().Errores()[0].numero, caso.nativo);
            EXPECT_FALSE(c().Errores()[0].descripcion.trimmed().isEmpty());
        }
    }
    c().LimpiarErrores();
    EXPECT_TRUE(c().Errores().isEmpty());
}

TEST_P(Conexion, TransaccionSinConfirmarSeDeshaceYLaAnidadaFallidaArrastraALaExterna) {
    CrearTablas();
    {
        Transaccion t(c());
        c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES ('1', 'x')");
    }
    EXPECT_EQ(Filas("T_PADRE"), 0);
    {
        Transaccion externa(c());
        c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES ('2', 'x')");
        { Transaccion interna(c()); } // left without confirming
        EXPECT_THROW(externa.Confirmar(), ErrorBaseDatos);
    }
    EXPECT_EQ(Filas("T_PADRE"), 0);
    {
        Transaccion t(c());
        c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES ('3', 'x')");
        t.Confirmar();
    }
    EXPECT_EQ(Filas("T_PADRE"), 1);
    EXPECT_FALSE(c().EnTransaccion());
}

// A text is a text on both engines, alone and inside a transaction's batch,
// a null QString too: it is stored and compared as the empty text, and an
// error row's script writes it so. NULL is an empty QVariant only.
TEST_P(Conexion, TextoNuloSeEnlazaComoTextoVacioYNuloSoloSiSeDice) {
    c().Ejecutar("CREATE TABLE T_NULOS (Codigo VARCHAR(4) NOT NULL PRIMARY KEY, Nombre VARCHAR(60))");
    c().Ejecutar("INSERT INTO T_NULOS (Codigo, Nombre) VALUES ('1', ?)", {QString()});
    {
        Transaccion t(c());
        c().Ejecutar("INSERT INTO T_NULOS (Codigo, Nombre) VALUES ('2', ?)", {QString()});
        c().Ejecutar("INSERT INTO T_NULOS (Codigo, Nombre) VALUES ('3', ?)", {QVariant()});
        t.Confirmar();
    }
    EXPECT_EQ(Filas("T_NULOS", "Nombre = ''"), 2);
    EXPECT_EQ(Filas("T_NULOS", "Nombre IS NULL"), 1);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM T_NULOS WHERE COALESCE(Nombre, '') = ?", {QString()}).toInt(), 3);
    EXPECT_EQ(Sentencia("UPDATE T_NULOS SET Nombre = ? WHERE Codigo = ?", {QString(), QVariant()}).TextoParaRegistro(),
              "UPDATE T_NULOS SET Nombre = '' WHERE Codigo = Null");
}

TEST_P(Conexion, GuionConPalabrasDeTransaccion) {
    CrearTablas();
    c().Ejecutar("BEGIN TRANSACTION\nINSERT INTO T_PADRE (Codigo, Nombre) VALUES ('1', 'a;b');\n"
                 "INSERT INTO T_PADRE (Codigo, Nombre) VALUES ('2', 'c')\nROLLBACK TRANSACTION");
    EXPECT_EQ(Filas("T_PADRE"), 0);
    c().Ejecutar("BEGIN TRANSACTION\nINSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?);\n"
                 "INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, 'it''s')\nCOMMIT TRANSACTION",
                 {"1", "a;b", "2"});
    EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = '1'").toString(), "a;b");
    EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = '2'").toString(), "it's");
}

TEST_P(Conexion, RecordsetActualizableAgregaCambiaYBorra) {
    CrearTablas();
    c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES ('P', 'padre')");
    {
        auto rs = c().AbrirRecordset("SELECT * FROM T_HIJO WHERE 1 = 0", {}, Cursor::Dinamico);
        EXPECT_TRUE(rs->Vacio());
        EXPECT_TRUE(rs->Inicio()) << "an empty recordset stands at BOF";
        rs->AgregarNuevo();
        rs->Asignar("Id", 7);
        rs->Asignar("padre", "P");
        rs->Asignar("Importe", QVariant::fromValue(Moneda::DesdeTexto("1234,5678")));
        rs->Asignar("Fecha", QDate(2026, 12, 13));
        rs->Asignar("Activo", true);
        rs->Actualizar();
        EXPECT_EQ(rs->Texto("Padre"), "P");
    }
    {
        auto rs = c().AbrirRecordset("SELECT * FROM T_HIJO", {}, Cursor::Dinamico);
        ASSERT_FALSE(rs->Fin());
        EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeTexto("1234.5678"));
        EXPECT_EQ(rs->Fecha("Fecha"), QDate(2026, 12, 13));
        EXPECT_TRUE(rs->Logico("Activo"));
        EXPECT_EQ(rs->Campo("Padre")->tamano, 4);
        rs->Asignar("Importe", QVariant::fromValue(Moneda::DesdeEntero(5)));
        rs->Actualizar();
    }
    EXPECT_EQ(Moneda::DesdeVariant(c().Escalar("SELECT Importe FROM T_HIJO WHERE Id = 7")), Moneda::DesdeEntero(5));
    // Each column's class, the same for either cursor; a forward-only
    // read-only recordset stands on its first row and refuses a change.
    for (Cursor cursor : {Cursor::Dinamico, Cursor::Adelante}) {
        auto rs = c().AbrirRecordset("SELECT * FROM T_HIJO", {}, cursor);
        ASSERT_FALSE(rs->Fin());
        EXPECT_FALSE(rs->Inicio());
        EXPECT_EQ(rs->Entero("Id"), 7);
        struct Clase { const char* campo; bool (*es)(TipoDato); };
        for (const Clase& k : {Clase{"Id", ConexionDatos::EsTipoNumerico}, Clase{"Padre", ConexionDatos::EsTipoTexto},
                               Clase{"Importe", ConexionDatos::EsTipoDecimal}, Clase{"Fecha", ConexionDatos::EsTipoFecha},
                               Clase{"Activo", ConexionDatos::EsTipoLogico}}) {
            SCOPED_TRACE(k.campo);
            EXPECT_TRUE(k.es(rs->Campo(k.campo)->tipo));
        }
        if (cursor == Cursor::Adelante) EXPECT_THROW(rs->Asignar("Importe", 1), ErrorBaseDatos);
        c().CerrarRecordset(rs);
        EXPECT_FALSE(rs);
    }
    // The row read is gone (another station deleted it): neither the change
    // nor the deletion passes for done.
    {
        auto rs = c().AbrirRecordset("SELECT * FROM T_HIJO", {}, Cursor::Dinamico);
        OtraConexion()->Ejecutar("DELETE FROM T_HIJO WHERE Id = 7");
        rs->Asignar("Importe", QVariant::fromValue(Moneda::DesdeEntero(6)));
        EXPECT_THROW(rs->Actualizar(), ErrorBaseDatos);
        EXPECT_THROW(rs->Eliminar(), ErrorBaseDatos);
    }
    EXPECT_EQ(Filas("T_HIJO"), 0);
    c().Ejecutar("INSERT INTO T_HIJO (Id, Padre) VALUES (8, 'P')");
    {
        auto rs = c().AbrirRecordset("SELECT * FROM T_HIJO", {}, Cursor::Dinamico);
        rs->Eliminar();
        EXPECT_TRUE(rs->Fin());
    }
    EXPECT_EQ(Filas("T_HIJO"), 0);
}

// An updatable recordset opened while statements wait in the queue (on
// PostgreSQL they travel with its read) still writes its change.
TEST_P(Conexion, RecordsetActualizableTrasLoEncoladoGrabaSuCambio) {
    CrearTablas();
    c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES ('P', 'padre')");
    c().Ejecutar("INSERT INTO T_HIJO (Id, Padre, Importe) VALUES (7, 'P', 1)");
    {
        Transaccion t(c(), true);
        c().Encolar(Sentencia("UPDATE T_PADRE SET Nombre = ? WHERE Codigo = ?", {"encolado", "P"}));
        auto rs = c().AbrirRecordset("SELECT * FROM T_HIJO WHERE Id = ?", {7}, Cursor::Dinamico);
        ASSERT_FALSE(rs->Fin());
        rs->Asignar("Importe", QVariant::fromValue(Moneda::DesdeEntero(9)));
        rs->Actualizar();
        c().Encolar(Sentencia("UPDATE T_PADRE SET Nombre = ? WHERE Codigo = ?", {"otra vez", "P"}));
        auto soloLectura = c().AbrirRecordset("SELECT * FROM T_HIJO WHERE Id = ?", {7});
        EXPECT_THROW(soloLectura->Asignar("Importe", 1), ErrorBaseDatos);
        t.Confirmar();
    }
    EXPECT_EQ(Moneda::DesdeVariant(c().Escalar("SELECT Importe FROM T_HIJO WHERE Id = 7")), Moneda::DesdeEntero(9));
    EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = 'P'").toString(), "otra vez");
}

// "'" gives a text literal that the engine reads back as the value; "@"
// gives the value bare.
TEST_P(Conexion, EntrecomillarDaUnLiteralQueElMotorLeeIgual) {
    const QString valores[] = {"O'Neil", "'; DROP TABLE T_PADRE; --", "''", "a\\'b\\", QString::fromUtf8("Ñandú €"), ""};
    for (const QString& v : valores) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(c().Escalar("SELECT " + ConexionDatos::Entrecomillar(v, "'")).toString(), v);
        EXPECT_EQ(ConexionDatos::Entrecomillar(v, "@"), v);
    }
    EXPECT_EQ(ConexionDatos::Entrecomillar("it's", "'"), "'it''s'");
}

TEST_P(Conexion, TablasDeAdministracionYSqlAdaptado) {
    c().Ejecutar("CREATE TABLE admin.EMPRESAS (Codigo VARCHAR(4), Nombre VARCHAR(50))");
    c().Ejecutar("INSERT INTO @Admin_EMPRESAS (Codigo, Nombre) VALUES (?, ?)", {"1", "Central"});
    EXPECT_EQ(c().Escalar("SELECT TOP 1 Nombre FROM @ADMIN_EMPRESAS with(nolock) WHERE ISNULL(Codigo, '') = ?", {"1"})
                  .toString(),
              "Central");
    EXPECT_TRUE(c().ExisteTabla("@admin_EMPRESAS"));
    // A name the administration database lacks is the company's own table.
    c().Ejecutar("CREATE TABLE SOLO_EMPRESA (Codigo VARCHAR(4))");
    c().Ejecutar("INSERT INTO @Admin_SOLO_EMPRESA (Codigo) VALUES ('7')");
    EXPECT_EQ(c().Escalar("SELECT Codigo FROM SOLO_EMPRESA").toString(), "7");
    // Every operation that takes a table's name resolves it the same way.
    EXPECT_TRUE(c().ExisteTabla("@ADMIN_solo_empresa"));
    EXPECT_TRUE(c().BuscarRegistro("@Admin_SOLO_EMPRESA", "7", "Codigo"));
    EXPECT_EQ(c().BuscarValor("@admin_EMPRESAS", "1", "Nombre", "Codigo").toString(), "Central");
    EXPECT_TRUE(c().BuscarRegistro("@aDmIn_EMPRESAS", "1", "Codigo"));
    EXPECT_FALSE(c().ExisteTabla("@Admin_NO_HAY"));
    // Bracketed names read as the upper-case quoted column.
    c().Ejecutar("CREATE TABLE T_CORCHETE (\"DEBE-HABER\" VARCHAR(1))");
    c().Ejecutar("INSERT INTO T_CORCHETE ([Debe-Haber]) VALUES ('D')");
    EXPECT_EQ(c().Escalar("SELECT [debe-haber] FROM T_CORCHETE").toString(), "D");
    EXPECT_TRUE(c().Escalar("SELECT getdate()").isValid());
    // Text inside literals is never rewritten.
    EXPECT_EQ(c().Escalar("SELECT '@Admin_x with(nolock) [a]'").toString(), "@Admin_x with(nolock) [a]");
}

TEST_P(Conexion, NombresDeObjetosSeVerificanAntesDeUsarse) {
    EXPECT_TRUE(ConexionDatos::NombreValido("MV_ASIENTOS"));
    EXPECT_TRUE(ConexionDatos::NombreValido("[NUMERO ASIENTO]"));
    EXPECT_TRUE(ConexionDatos::NombreValido("admin.TA_EMPRESAS"));
    EXPECT_FALSE(ConexionDatos::NombreValido("T; DROP TABLE X"));
    EXPECT_FALSE(ConexionDatos::NombreValido("T WHERE 1=1"));
    EXPECT_THROW(c().BuscarRegistro("TA_CONFIGURACION x; --", "1", "Clave"), ErrorBaseDatos);
}

TEST_P(Conexion, DosOperadoresVenLosMismosDatos) {
    CrearTablas();
    auto otro = OtraConexion();
    otro->Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"9", "del otro"});
    EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = ?", {"9"}).toString(), "del otro");
}

TEST_P(Conexion, SinConexionFallaConError) {
    ConexionDatos mala;
    mala.Servidor = GetParam() == Motor::SQLite ? "" : "127.0.0.1:1";
    mala.BaseDatos = GetParam() == Motor::SQLite ? "/no/existe/x.db" : "nada";
    mala.Usuario = " alguien ";
    mala.Clave = "cl;ave ";
    bool conectada = true;
    EXPECT_NO_THROW(conectada = mala.Conectar()) << "a failure raises nothing";
    EXPECT_FALSE(conectada);
    EXPECT_FALSE(mala.Conectado());
    EXPECT_EQ(mala.Usuario, " alguien ");
    EXPECT_EQ(mala.Clave, "cl;ave ");
    EXPECT_THROW(mala.Ejecutar("SELECT 1"), ErrorBaseDatos);
}

// What is set before Conectar reads back as it was set, open or closed;
// Conectado follows the link.
TEST_P(Conexion, LasPropiedadesVuelvenComoSeFijaronYConectadoSigueAlEnlace) {
    auto otra = ConexionSinAbrir();
    if (GetParam() == Motor::SQLite) {
        otra->Usuario = " Operador ";
        otra->Clave = "cl'a;ve ";
    }
    otra->Proveedor = "SQLOLEDB.1";
    otra->Administrador = true;
    const QString fijadas[] = {otra->Servidor, otra->BaseDatos, otra->Usuario, otra->Clave};
    auto comoSeFijaron = [&] {
        EXPECT_EQ(otra->Servidor, fijadas[0]);
        EXPECT_EQ(otra->BaseDatos, fijadas[1]);
        EXPECT_EQ(otra->Usuario, fijadas[2]);
        EXPECT_EQ(otra->Clave, fijadas[3]);
        EXPECT_EQ(otra->Proveedor, "SQLOLEDB.1");
        EXPECT_TRUE(otra->Administrador);
    };
    EXPECT_FALSE(otra->Conectado());
    ASSERT_TRUE(otra->Conectar()) << otra->UltimoErrorConexion().toStdString();
    EXPECT_TRUE(otra->Conectado());
    comoSeFijaron();
    EXPECT_EQ(otra->ProveedorActivo(), GetParam() == Motor::SQLite ? "QSQLITE" : "QPSQL");
    if (GetParam() == Motor::SQLite)
        EXPECT_FALSE(otra->CadenaConexion().contains(fijadas[3])) << "no password in the connection text";
    EXPECT_EQ(otra->Escalar("SELECT 1").toInt(), 1);
    otra->Desconectar();
    EXPECT_FALSE(otra->Conectado());
    comoSeFijaron();
    EXPECT_THROW(otra->Ejecutar("SELECT 1"), ErrorBaseDatos);
    EXPECT_FALSE(otra->Errores().isEmpty());
    // Opened again from the same properties.
    ASSERT_TRUE(otra->Conectar());
    EXPECT_TRUE(otra->Conectado());
    comoSeFijaron();
}

// Statements queued in a transaction travel with the next one (PostgreSQL:
// one round trip) and run before it, in order; what comes back is what the
// driver would give for the same read.
TEST_P(Conexion, LoEncoladoViajaConLaSiguienteYVuelveComoElDriver) {
    CrearTablas();
    const QString lectura = "SELECT h.Id, h.Padre, p.Nombre, h.Importe, h.Fecha, h.Activo, COUNT(*) OVER () AS N, "
                            "CAST(NULL AS INTEGER) AS NADA FROM T_HIJO h JOIN T_PADRE p ON p.Codigo = h.Padre "
                            "WHERE h.Id >= ? ORDER BY h.Id";
    auto leer = [&](Recordset& rs) {
        QList<QVariantList> filas;
        for (; !rs.Fin(); rs.Siguiente()) {
            QVariantList fila;
            for (int i = 0; i < rs.CantidadCampos(); ++i) fila << rs.Valor(i);
            filas << fila;
        }
        return filas;
    };
    const qint64 viajes = c().ViajesAlServidor(), sentencias = c().SentenciasEnviadas();
    QList<QVariantList> juntas;
    {
        Transaccion t(c(), true);
        c().Encolar(Sentencia("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"P1", "O'Neil ñ"}));
        c().Encolar(Sentencia("INSERT INTO T_HIJO (Id, Padre, Importe, Fecha, Activo) VALUES (?, ?, ?, ?, ?)",
                              {1, "P1", QVariant::fromValue(Moneda::DesdeTexto("1234.5678")), QDate(2026, 12, 14), true}));
        c().Encolar(Sentencia("INSERT INTO T_HIJO (Id, Padre, Importe, Fecha, Activo) VALUES (?, ?, ?, ?, ?)",
                              {2, "P1", QVariant(), QVariant(), false}));
        auto rs = c().AbrirRecordset(lectura, {1});
        juntas = leer(*rs);
        t.Confirmar();
    }
    if (GetParam() == Motor::PostgreSQL)
        EXPECT_LE(c().ViajesAlServidor() - viajes, 3) << "BEGIN, inserts and read; COMMIT";
    else
        EXPECT_EQ(c().ViajesAlServidor() - viajes, c().SentenciasEnviadas() - sentencias);
    auto rs = c().AbrirRecordset(lectura, {1});
    const QList<QVariantList> solas = leer(*rs);
    ASSERT_EQ(juntas.size(), 2);
    ASSERT_EQ(juntas.size(), solas.size());
    for (int f = 0; f < solas.size(); ++f)
        for (int i = 0; i < solas[f].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "fila " << f << " columna " << i);
            EXPECT_EQ(juntas[f][i].isNull(), solas[f][i].isNull());
            EXPECT_EQ(juntas[f][i].typeId(), solas[f][i].typeId());
            EXPECT_EQ(juntas[f][i], solas[f][i]);
        }
    EXPECT_EQ(Moneda::DesdeVariant(solas[0][3]).TextoSql(), "1234.5678");
}

// A queued statement that fails is reported by the call that carried it,
// which names it; nothing of the transaction stays.
TEST_P(Conexion, LoEncoladoQueFallaDeshaceTodoYSeNombra) {
    CrearTablas();
    c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"A", "x"});
    c().LimpiarErrores();
    const Sentencia duplicada("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"A", "y"});
    try {
        Transaccion t(c(), true);
        c().Encolar(Sentencia("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"B", "b"}));
        c().Encolar(duplicada);
        c().Encolar(Sentencia("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"C", "c"}));
        t.Confirmar();
        ADD_FAILURE() << "debia fallar";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(e.nativo(), ErrorNativo::ClaveDuplicada);
        if (GetParam() == Motor::PostgreSQL) {
            EXPECT_EQ(c().FallidaEnCola().valores, duplicada.valores);
        }
    }
    EXPECT_EQ(Filas("T_PADRE"), 1);
    EXPECT_FALSE(c().EnTransaccion());
    // The connection goes on: the next transaction works.
    Transaccion t(c(), true);
    c().Encolar(Sentencia("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"D", "d"}));
    t.Confirmar();
    EXPECT_EQ(Filas("T_PADRE"), 2);
}

// A read that travels after a lock starts once the lock is granted: it sees
// what the holder committed meanwhile, not what stood when the trip left.
TEST_P(Conexion, LaLecturaTrasUnBloqueoVeLoQueSeConfirmoMientrasEsperaba) {
    if (GetParam() != Motor::PostgreSQL) GTEST_SKIP() << "SQLite toma la base entera al empezar";
    CrearTablas();
    c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"A", "antes"});
    // Another operator changes the row and holds it a while (a connection
    // lives in the thread that opens it).
    auto otra = ConexionSinAbrir();
    std::promise<bool> tomada;
    std::thread confirma([&] {
        bool ok = otra->Conectar();
        if (ok) {
            otra->IniciarTransaccion();
            otra->Ejecutar("UPDATE T_PADRE SET Nombre = ? WHERE Codigo = ?", {"despues", "A"});
        }
        tomada.set_value(ok);
        if (!ok) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otra->ConfirmarTransaccion();
        otra->Desconectar();
    });
    if (!tomada.get_future().get()) {
        confirma.join();
        FAIL() << "la otra conexion no abrio";
    }
    QString leido;
    {
        Transaccion t(c(), true);
        c().Encolar(Sentencia("SELECT Codigo FROM T_PADRE WHERE Codigo = ? FOR UPDATE", {"A"}));
        leido = c().Escalar("SELECT Nombre FROM T_PADRE WHERE Codigo = ?", {"A"}).toString();
        t.Confirmar();
    }
    confirma.join();
    EXPECT_EQ(leido, "despues");
}

// A read between a setting and its reset: one round trip, the session left
// as it was, and a failed read undoes the setting with it.
TEST_P(Conexion, UnaLecturaEntreDosAjustesViajaEnUnViajeYDejaLaSesionComoEstaba) {
    if (GetParam() != Motor::PostgreSQL) GTEST_SKIP() << "ajustes de sesion del servidor";
    const Sentencia antes("SET work_mem = '7MB'"), despues("RESET work_mem");
    const QString original = c().Escalar("SHOW work_mem").toString();
    ASSERT_NE(original, "7MB");
    const qint64 viajes = c().ViajesAlServidor();
    auto rs = c().AbrirRecordsetEntre(antes, "SELECT current_setting('work_mem') AS W WHERE 1 = ?", {1}, despues);
    EXPECT_EQ(c().ViajesAlServidor() - viajes, 1);
    EXPECT_EQ(rs->Texto("W"), "7MB");
    EXPECT_EQ(c().Escalar("SHOW work_mem").toString(), original);
    EXPECT_THROW(c().AbrirRecordsetEntre(antes, "SELECT 1 / (? - 1) AS X", {1}, despues), ErrorBaseDatos);
    EXPECT_EQ(c().Escalar("SHOW work_mem").toString(), original);
    // Set for the trip's own transaction alone: nothing to reset after it.
    const Sentencia local("SELECT set_config('work_mem', '7MB', true)");
    const qint64 viajesLocal = c().ViajesAlServidor();
    rs = c().AbrirRecordsetEntre(local, "SELECT current_setting('work_mem') AS W WHERE 1 = ?", {1}, {});
    EXPECT_EQ(c().ViajesAlServidor() - viajesLocal, 1);
    EXPECT_EQ(rs->Texto("W"), "7MB");
    EXPECT_EQ(c().Escalar("SHOW work_mem").toString(), original);
}

// Rows for the record (a stopped save's error row) go in only where the
// database is free, and end written once: tried at once and kept while
// another station holds the database (SQLite: the file; a server: here the
// table itself), never inside a transaction, written by the next command
// or committed unit once it is free, and, when the connection closes
// first, kept on disk for the next connection to the database (the next
// start), which writes it. No try waits for the other station.
TEST_P(Conexion, LasFilasAplazadasSeEscribenUnaVezAlLiberarseOAlVolverAConectar) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    auto mia = OtraConexion();
    auto fila = [](const QString& codigo) {
        return FilaAuxErr{"prueba", QDateTime::currentDateTime(), 1222, "aplazada", codigo, "PC", "usuario"};
    };
    auto filas = [&] { return c().Escalar("SELECT COUNT(*) FROM AUX_ERR WHERE Descripcion = 'aplazada'").toInt(); };
    auto otra = OtraConexion();
    auto bloquear = [&] {
        otra->IniciarTransaccion(); // SQLite: holds the write lock
        if (servidor) otra->Ejecutar("LOCK TABLE AUX_ERR IN EXCLUSIVE MODE");
    };
    QFile log(RutaLogErrores());
    auto enElLog = [&] {
        if (!log.open(QIODevice::ReadOnly)) return 0;
        const int n = int(QString::fromUtf8(log.readAll()).count("'aplazada'"));
        log.close();
        return n;
    };

    // The database free: written at once.
    mia->AplazarFila(fila("1"));
    EXPECT_FALSE(mia->HayFilasAplazadas());
    EXPECT_EQ(filas(), 1);

    // Held: kept, through a command that starts and ends meanwhile.
    bloquear();
    mia->AplazarFila(fila("2"));
    EXPECT_TRUE(mia->HayFilasAplazadas());
    {
        EsperaUnica espera(*mia);
        EXPECT_TRUE(mia->HayFilasAplazadas());
    }
    EXPECT_TRUE(mia->HayFilasAplazadas());
    EXPECT_TRUE(mia->Errores().isEmpty()) << "the tries leave no error to the caller";
    EXPECT_EQ(enElLog(), 0) << "kept, not logged as well";
    otra->DeshacerTransaccion();
    {
        EsperaUnica espera(*mia); // free: written as the command starts
        EXPECT_FALSE(mia->HayFilasAplazadas());
    }
    EXPECT_EQ(filas(), 2);

    // Never inside a transaction, whose rollback would take it along: a
    // unit of work that commits, once the database is free, writes it.
    mia->IniciarTransaccion();
    mia->AplazarFila(fila("3"));
    EXPECT_TRUE(mia->HayFilasAplazadas());
    mia->DeshacerTransaccion();
    EXPECT_TRUE(mia->HayFilasAplazadas());
    {
        Transaccion t(*mia);
        mia->Ejecutar("UPDATE AUX_ERR SET Error = Error WHERE sql = '1'");
        t.Confirmar();
    }
    EXPECT_FALSE(mia->HayFilasAplazadas());
    EXPECT_EQ(filas(), 3);
    {
        EsperaUnica espera(*mia); // nothing is written twice
    }
    EXPECT_EQ(filas(), 3);
    EXPECT_EQ(enElLog(), 0);

    // Still held when the connection closes: kept on disk, not logged; the
    // next connection to the database writes it, once.
    mia->AplazarFila(fila("4"));
    EXPECT_FALSE(mia->HayFilasAplazadas()) << "free: written at once";
    bloquear();
    mia->AplazarFila(fila("5"));
    mia->Desconectar();
    otra->DeshacerTransaccion();
    EXPECT_EQ(filas(), 4);
    EXPECT_EQ(enElLog(), 0);
    EXPECT_EQ(QDir(Carpetas::Datos() + "filas-aux-err").entryList({"fila-*"}, QDir::Files).size(), 1);
    ASSERT_TRUE(mia->Conectar());
    EXPECT_EQ(filas(), 5);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM AUX_ERR WHERE sql = '5' AND Error = 1222").toInt(), 1);
    EXPECT_TRUE(QDir(Carpetas::Datos() + "filas-aux-err").entryList({"fila-*"}, QDir::Files).isEmpty());
    auto despues = OtraConexion();
    EXPECT_EQ(filas(), 5);
    EXPECT_EQ(enElLog(), 0);

    // Where it cannot be kept on disk (no data folder), the error log keeps
    // it, once.
    const QByteArray datos = qgetenv("RENDALIA_DATOS");
    const QString comun = Carpetas::Datos() + "archivo-comun";
    {
        QFile f(comun);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    qputenv("RENDALIA_DATOS", QFile::encodeName(comun + "/datos"));
    const auto devolver = qScopeGuard([&] { qputenv("RENDALIA_DATOS", datos); });
    bloquear();
    mia->AplazarFila(fila("6"));
    mia->Desconectar();
    otra->DeshacerTransaccion();
    EXPECT_EQ(filas(), 5);
    EXPECT_EQ(enElLog(), 1);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString escrito = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(escrito.contains("Fila de AUX_ERR no escrita")) << escrito.toStdString();
    EXPECT_TRUE(escrito.contains("(1222)")) << "the row's own error: " << escrito.toStdString();
    EXPECT_TRUE(escrito.contains("'6'")) << escrito.toStdString();
}

// A refusal of the engine reaches the operator in the engine's own words:
// never the statement as the driver prepared it ("LINE 1: PREPARE
// qpsqlpstmt_…"), the caret under it, the SQLSTATE the driver adds, or where
// in the server it happened (CONTEXT: a function's line, "while locking
// tuple (0,8) in relation …").
TEST_P(Conexion, LaNegativaDelMotorEnSusPropiasPalabras) {
    CrearTablas();
    const bool servidor = GetParam() == Motor::PostgreSQL;
    c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"1", "uno"});
    if (servidor) {
        c().EjecutarEntero("CREATE FUNCTION F_NEGATIVA() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'fila protegida' "
                           "USING DETAIL = 'la fila es de otro'; END $$ LANGUAGE plpgsql");
        c().EjecutarEntero("CREATE TRIGGER TR_NEGATIVA BEFORE UPDATE ON T_PADRE FOR EACH ROW EXECUTE FUNCTION "
                           "F_NEGATIVA()");
    } else {
        c().EjecutarEntero("CREATE TRIGGER TR_NEGATIVA BEFORE UPDATE ON T_PADRE BEGIN SELECT RAISE(ABORT, "
                           "'fila protegida'); END");
    }
    const struct {
        const char* nombre;
        std::function<void()> hacer;
        const char* dice;
    } casos[] = {
        {"tabla que no existe", [&] { c().Ejecutar("UPDATE T_NINGUNA SET Nombre = ? WHERE Codigo = ?", {"x", "1"}); },
         servidor ? "relation \"t_ninguna\" does not exist" : "no such table"},
        {"clave repetida", [&] { c().Ejecutar("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"1", "otro"}); },
         servidor ? "duplicate key value violates unique constraint" : "UNIQUE constraint failed"},
        {"columna que no existe", [&] { c().AbrirRecordset("SELECT Ninguna FROM T_PADRE WHERE Codigo = ?", {"1"}); },
         servidor ? "column \"ninguna\" does not exist" : "no such column"},
        {"desde una funcion del servidor",
         [&] { c().Ejecutar("UPDATE T_PADRE SET Nombre = ? WHERE Codigo = ?", {"otro", "1"}); }, "fila protegida"},
        {"en una transaccion", [&] {
             Transaccion t(c(), true);
             c().Encolar(Sentencia("INSERT INTO T_PADRE (Codigo, Nombre) VALUES (?, ?)", {"1", "otro"}));
             t.Confirmar();
         },
         servidor ? "duplicate key value violates unique constraint" : "UNIQUE constraint failed"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QString dicho;
        try {
            caso.hacer();
        } catch (const ErrorBaseDatos& e) {
            dicho = e.error().descripcion;
        }
        c().LimpiarErrores();
        EXPECT_TRUE(dicho.contains(caso.dice)) << dicho.toStdString();
        for (const char* interno : {"LINE ", "PREPARE", "qpsqlpstmt", "^", "\n", "CONTEXT", "PL/pgSQL"})
            EXPECT_FALSE(dicho.contains(interno)) << dicho.toStdString();
        EXPECT_FALSE(QRegularExpression(R"(\([0-9A-Z]{5}\)$)").match(dicho).hasMatch()) << dicho.toStdString();
        // The server's detail stays: it is what the function said.
        if (servidor && QString(caso.dice) == "fila protegida") {
            EXPECT_TRUE(dicho.contains("la fila es de otro")) << dicho.toStdString();
        }
    }
}
