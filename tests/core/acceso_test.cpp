#include "acceso.h"
#include "apoyo_sesion.h"
#include "empresa.h"
#include "estadisticas.h"
#include "recordset.h"
#include "valor_guardado.h"

#include <QSqlDatabase>

class Acceso : public PruebaSesion {};
RENDALIA_EN_AMBOS_MOTORES(Acceso);

TEST_P(Acceso, ValidaUsuario) {
    Usuario("PERSONAL", "demo", true, "BRISEL");
    Usuario("VIEJO", "demo", true, "ORVE");
    Usuario("Ñandú", "demo", false);
    struct Caso {
        QString nombre, clave;
        bool valido;
        QString usuarioDespues;
    };
    const Caso casos[] = {
        {"admin", "demo", true, "admin"},        // names ignore case
        {" ADMIN ", "demo", true, " ADMIN "},    // the name as passed
        {"ADMIN", "DEMO", false, "ADMIN"},       // passwords do not
        {"VIEJO", "demo", true, "VIEJO"},        // the family's other code
        // letters beyond ASCII fold too; the session takes the stored
        // spelling, which later UPPER() look-ups find on every engine
        {"ñANDÚ", "demo", true, "Ñandú"},
        {"ÑANDÚ ", "demo", true, "Ñandú"},
        {"Ñandú", "demo", true, "Ñandú"},
        {"ñandu", "demo", false, "previo"},
        {"PERSONAL", "demo", false, "previo"},   // another system: not found
        {"NADIE", "demo", false, "previo"},
        {"", "", false, "previo"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre.toStdString());
        gSesion().usuario = "previo";
        gSesion().administrador = false;
        EXPECT_EQ(ValidaUsuario(caso.nombre, caso.clave), caso.valido);
        EXPECT_EQ(gSesion().usuario, caso.usuarioDespues);
    }
    gSesion().administrador = false;
    ValidaUsuario("ADMIN", "mala");
    EXPECT_TRUE(gSesion().administrador) << "a found row gives its flag even when the password fails";
    EXPECT_TRUE(c().Administrador);
    // Apostrophes are data, not SQL.
    EXPECT_FALSE(ValidaUsuario("x' OR '1'='1", "demo"));
}

// A user row whose administrator flag is Null (read as an empty text)
// cannot be read as a Boolean: the check raises the conversion error,
// which ends the start-up; the session takes nothing from the row.
TEST_P(Acceso, UnAdministradorNuloEsUnErrorDeConversion) {
    Usuario("SINMARCA", "demo", true);
    c().Ejecutar("UPDATE TA_USUARIOS SET ADMINISTRADOR = NULL WHERE NOMBRE = 'SINMARCA'");
    gSesion().administrador = true;
    try {
        ValidaUsuario("SINMARCA", "demo");
        ADD_FAILURE() << "no conversion error";
    } catch (const ValorIlegible& e) {
        EXPECT_TRUE(e.columna().startsWith("ADMINISTRADOR")) << e.columna().toStdString();
    }
    EXPECT_TRUE(gSesion().administrador) << "left as it was";
    c().Ejecutar("UPDATE TA_USUARIOS SET ADMINISTRADOR = ? WHERE NOMBRE = 'SINMARCA'", {false});
    EXPECT_TRUE(ValidaUsuario("SINMARCA", "demo"));
    EXPECT_FALSE(gSesion().administrador);
}

TEST_P(Acceso, RegistroDeAcceso) {
    gSesion().usuario.clear();
    c().Usuario = "LOGIN";
    RegistraAcceso();
    EXPECT_EQ(Filas("CONTROL_ACCESO", "USUARIO = 'LOGIN' AND NOMBREUSUARIO = 'LOGIN' AND (TAREA IS NULL OR TAREA = '')"), 1);
    EXPECT_EQ(gSesion().usuario, "LOGIN");

    RegistraAcceso("respaldo");
    EXPECT_EQ(Filas("CONTROL_ACCESO"), 1) << "the backup utility is not logged";
    RegistraAcceso("VentasPOS");
    EXPECT_EQ(Filas("CONTROL_ACCESO", "FORMULARIO = 'VENTAS'"), 1);
}

// Every look-up of the session user by name follows the login's rule:
// blanks around the name and the case of every letter ignored, whatever the
// engine's UPPER does with "Ñ" or "É".
TEST_P(Acceso, ElUsuarioSeBuscaComoEnElIngreso) {
    for (const char* n : {"COBRADOR", "Peña", "JOSÉ"}) Usuario(QString::fromUtf8(n), "demo", false);
    const struct {
        const char* buscado;
        const char* hallado; // null: none
    } casos[] = {{"cobrador", "COBRADOR"}, {" Cobrador ", "COBRADOR"}, {"PEÑA", "Peña"}, {"peña", "Peña"},
                 {"josé", "JOSÉ"},     {"jose", nullptr},      {"PENA", nullptr}, {"", nullptr},
                 {"x' OR '1'='1", nullptr}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.buscado);
        const Sentencia s = SqlEsUsuario(c(), "TA_USUARIOS", "NOMBRE", QString::fromUtf8(k.buscado), "u.NOMBRE");
        QStringList hallados;
        for (auto rs = c().AbrirRecordset("SELECT u.NOMBRE FROM TA_USUARIOS u WHERE " + s.sql, s.valores); !rs->Fin();
             rs->Siguiente())
            hallados << rs->Valor(0).toString();
        EXPECT_EQ(hallados, k.hallado ? QStringList{QString::fromUtf8(k.hallado)} : QStringList());
        if (k.hallado) {
            EXPECT_TRUE(MismoUsuario(QString::fromUtf8(k.buscado), QString::fromUtf8(k.hallado)));
        }
    }
    // The central administrator's flag and the task of the access log, for
    // a name spelt otherwise in each table.
    c().Ejecutar("UPDATE TA_USUARIOS SET ADMINCENTRAL = ? WHERE NOMBRE = ?", {true, QString::fromUtf8("Peña")});
    EXPECT_TRUE(EsAdminCentral(QString::fromUtf8("PEÑA")));
    EXPECT_FALSE(EsAdminCentral("cobrador"));
    c().Ejecutar("INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES ('M', 'T1', 'Cobranzas', ?)",
                 {"c:\\xq\\" + NombrePrograma().toLower() + ".exe"});
    c().Ejecutar("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES (?, 'QT517KD', 'T1')", {QString::fromUtf8("PEÑA")});
    gSesion().usuario = QString::fromUtf8("peña");
    ASSERT_TRUE(RegistraAcceso());
    EXPECT_EQ(Filas("CONTROL_ACCESO", "TAREA = 'COBRANZAS'"), 1);
}

TEST(NombreServidor, Formas) {
    struct Caso { const char* entrada; const char* nombre; const char* conexion; };
    const Caso casos[] = {
        {"srv01", "srv01", "srv01"},
        {"tcp/srv01", "srv01", "srv01"},
        {"srv01:1433", "srv01", "srv01:1433"},
        {"tcp/srv01\\sql2019:1433", "srv01\\sql2019", "srv01\\sql2019:1433"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(NombreServidor(c.entrada), QString(c.nombre));
        EXPECT_EQ(ServidorConexion(c.entrada), QString(c.conexion));
    }
}

class Estadisticas : public PruebaSesion {
protected:
    void SetUp() override {
        PruebaSesion::SetUp();
        if (IsSkipped()) return;
        // The test database stands in for the statistics database.
        qputenv("RENDALIA_BASE_ESTADISTICAS", base.toUtf8());
        qputenv("RENDALIA_USUARIO_ESTADISTICAS", c().Usuario.toUtf8());
        qputenv("RENDALIA_CLAVE_ESTADISTICAS", c().Clave.toUtf8());
        qputenv("RENDALIA_SERVIDOR_REMOTO", "sqlite");
        qputenv("RENDALIA_SERVIDOR_REMOTO_ALTERNO", "sqlite");
        qputenv("RENDALIA_BASE_REMOTA", dir.filePath("remota_inexistente").toUtf8());
    }
    void TearDown() override {
        for (const char* v : {"RENDALIA_BASE_ESTADISTICAS", "RENDALIA_USUARIO_ESTADISTICAS", "RENDALIA_CLAVE_ESTADISTICAS",
                              "RENDALIA_SERVIDOR_REMOTO", "RENDALIA_SERVIDOR_REMOTO_ALTERNO", "RENDALIA_BASE_REMOTA"})
            qunsetenv(v);
        gSesion().conexionEstadisticas.Desconectar();
        gSesion().conexionRemota.Desconectar();
        PruebaSesion::TearDown();
    }
    QString TimeOut() {
        return c().Escalar("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'TIMEOUT' AND Grupo = 'BaseDeDatos'").toString();
    }
};
RENDALIA_EN_AMBOS_MOTORES(Estadisticas);

TEST_P(Estadisticas, TiempoDeEspera) {
    ConectaEstadisticas();
    EXPECT_EQ(gSesion().timeOut, 45);
    EXPECT_EQ(TimeOut(), "0") << "a missing key is written as 0";
    c().Ejecutar("UPDATE TA_CONFIGURACION SET Valor = '120' WHERE Clave = 'TIMEOUT'");
    ConectaEstadisticas();
    EXPECT_EQ(gSesion().timeOut, 120);

    qputenv("RENDALIA_BASE_ESTADISTICAS", dir.filePath("no_hay").toUtf8());
    ConectaEstadisticas();
    EXPECT_EQ(gSesion().timeOut, 45);
    EXPECT_FALSE(QFile::exists(dir.filePath("no_hay.db")));
}

TEST_P(Estadisticas, ConexionRemota) {
    c().Ejecutar("INSERT INTO V_TA_TPV (CODIGO, CONECTADO) VALUES ('   7', 1)");
    EXPECT_FALSE(ConexionBaseRemota("srv", "db", "u", "p", "7", "3306"));
    EXPECT_EQ(Filas("V_TA_TPV", "CONECTADO = 1"), 1) << "port 3306 touches nothing";

    // Given server, unreachable: the terminal is marked as not reached.
    const QString lejos = GetParam() == Motor::SQLite ? QString("sqlite") : QString("127.0.0.1:1");
    EXPECT_FALSE(ConexionBaseRemota(lejos, dir.filePath("no_hay"), "u", "p", "7", ""));
    EXPECT_EQ(Filas("V_TA_TPV", "CODIGO = '   7' AND CONECTADO = 0 AND ULTIMA_DETECCION IS NOT NULL"), 1);
    EXPECT_EQ(Filas("V_TA_TPV", "PEND_CLIENTES = 1 OR PEND_ARTICULOS = 1"), 0) << "this program leaves nothing pending";

    // Reached (the test database itself) with a terminal code.
    EXPECT_TRUE(ConexionBaseRemota(servidor.isEmpty() ? "sqlite" : servidor, base, c().Usuario, c().Clave, "7", ""));
    EXPECT_TRUE(gSesion().conexionRemota.Conectado());
    EXPECT_EQ(Filas("V_TA_TPV", "CONECTADO = 1"), 1);

    // Configured servers: the missing keys are written with their defaults.
    gSesion().conexionEstadisticas.Servidor = servidor;
    gSesion().conexionEstadisticas.BaseDatos = base;
    gSesion().conexionEstadisticas.Usuario = c().Usuario;
    gSesion().conexionEstadisticas.Clave = c().Clave;
    ASSERT_TRUE(gSesion().conexionEstadisticas.Conectar());
    EXPECT_FALSE(ConexionBaseRemota("", "", "", "", "", ""));
    EXPECT_EQ(Filas("TA_CONFIGURACION", "Clave IN ('GRSERVER','GRDBNAME','GRUSER','GRPASS','GRSERVER1','GRDBNAME1',"
                                        "'GRUSER1','GRPASS1')"),
              8);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}
