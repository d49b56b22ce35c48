// Letter case compared for every letter, on both engines: SQLite's own
// UPPER and LOWER changed A-Z alone, so "ñandú" and "ÑANDÚ" were two texts
// there and one on PostgreSQL. Every connection replaces them in its own
// statements, while nothing stored in the file depends on them: the stock
// sqlite3 shell finds a file the program wrote sound, and the look-ups
// that read an index keep reading it.

#include "base_prueba.h"
#include "configuracion.h"
#include "esquema_bd.h"
#include "recordset.h"

#include <sqlite3.h>
#include "qstring_gtest.h"
#include "shell_sqlite.h"

namespace {

class Mayusculas : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(Mayusculas);

struct Par {
    const char* minusculas;
    const char* mayusculas;
};
const Par kPares[] = {
    {"ñandú relleno", "ÑANDÚ RELLENO"}, {"á é í ó ú", "Á É Í Ó Ú"}, {"pingüino", "PINGÜINO"},
    {"façade", "FAÇADE"},               {"smørrebrød", "SMØRREBRØD"}, {"ästhetik", "ÄSTHETIK"},
    {"ελλάδα", "ΕΛΛΆΔΑ"},               {"москва", "МОСКВА"},       {"abc 123 xyz", "ABC 123 XYZ"},
};

} // namespace

TEST_P(Mayusculas, CadaLetraCambiaComoEnElServidor) {
    for (const Par& p : kPares) {
        const QString min = QString::fromUtf8(p.minusculas), may = QString::fromUtf8(p.mayusculas);
        SCOPED_TRACE(p.minusculas);
        EXPECT_EQ(c().Escalar("SELECT UPPER(?)", {min}).toString(), may);
        EXPECT_EQ(c().Escalar("SELECT LOWER(?)", {may}).toString(), min);
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) WHERE UPPER(?) = UPPER(?)", {min, may}).toInt(), 1);
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) WHERE UPPER(?) LIKE UPPER(?)", {may, "%" + min.mid(1, 3) + "%"}).toInt(), 1);
    }
    // An emoji and the characters that have no case stay as they are.
    const QString otros = QString::fromUtf8("x😀 €ß");
    EXPECT_EQ(c().Escalar("SELECT UPPER(?)", {otros}).toString(), QString::fromUtf8("X😀 €ß"));
    EXPECT_TRUE(c().Escalar("SELECT UPPER(CAST(NULL AS VARCHAR(10)))").isNull());
}

// A look-up ignoring the case of every letter, as the program builds it,
// finds the same rows on both engines; on SQLite it reads its index.
TEST_P(Mayusculas, LaBusquedaSinMayusculasLeeSuIndice) {
    struct Caso {
        const char* guardada;
        const char* buscada;
        bool halla;
    };
    const Caso casos[] = {
        {"ñandú relleno", "ÑANDÚ RELLENO", true},
        {"über", "ÜBER", true},
        {"NÚÑEZ E HIJOS", "núñez e hijos", true},
        {"MUÑOZ", "MUNOZ", false},
        {"ελλάδα", "ΕΛΛΆΔΑ", true},
        // More spellings than are asked for one by one: a range of the beginning.
        {"ñáéíóú ñáéíóú ñáéíóú", "ÑÁÉÍÓÚ ÑÁÉÍÓÚ ÑÁÉÍÓÚ", true},
        {"ñáéíóú ñáéíóú ñáéíóú", "ÑÁÉÍÓÚ ÑÁÉÍÓÚ ÑÁÉÍÓX", false},
        {"señal", "SEÑAL  ", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.buscada);
        c().Ejecutar("DELETE FROM V_MA_ARTICULOS");
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('1', ?), ('2', 'OTRO')",
                     {QString::fromUtf8(k.guardada)});
        const Sentencia s = c().SqlIgualSinMayusculas("DESCRIPCION", QString::fromUtf8(k.buscada));
        const QString sql = "SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE " + s.sql;
        EXPECT_EQ(c().Escalar(sql, s.valores).toInt(), k.halla ? 1 : 0);
        if (GetParam() != Motor::SQLite) continue;
        QString plan;
        for (auto rs = c().AbrirRecordset("EXPLAIN QUERY PLAN " + sql, s.valores); !rs->Fin(); rs->Siguiente())
            plan += rs->Texto("detail") + "\n";
        EXPECT_TRUE(plan.contains("IX_V_MA_ARTICULOS_UDESC")) << plan.toStdString();
        EXPECT_FALSE(plan.contains("SCAN")) << plan.toStdString();
    }
}

namespace {

// Accented texts written through the program into every table whose SQLite
// index or trigger folds letter case.
void EscribirAcentos(ConexionDatos& c) {
    GrabaDfg(QString::fromUtf8("Depósito_ñandú"), "SI");
    c.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES (?, 'QT517KD')", {QString::fromUtf8("MUÑOZ")});
    c.Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (?, ?)",
               {QString::fromUtf8("ñ1"), QString::fromUtf8("Caja Ñandú")});
    c.Ejecutar("INSERT INTO MA_CUENTAS_USUARIOS (GRUPOUSER, CUENTA) VALUES (?, ?)",
               {QString::fromUtf8("núñez"), QString::fromUtf8("ñ1")});
    c.Ejecutar("INSERT INTO TA_REPORTES (NOMBRE) VALUES (?)", {QString::fromUtf8("pc|núñez|fc-a")});
    c.Ejecutar("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('  90', ?)", {QString::fromUtf8("Ñoquis")});
    c.Ejecutar("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('  90', ?)", {QString::fromUtf8("über")});
    c.Ejecutar("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('  90', ?)", {QString::fromUtf8("Paquete ñ")});
    c.Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('1', ?), ('2', ?)",
               {QString::fromUtf8("ñandú relleno"), QString::fromUtf8("über")});
    c.Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, NOMBRE, IMPORTE) VALUES (?, 'FC', ?, ?, 10)",
               {QDate(2026, 1, 2), QString::fromUtf8("0001ñ0000001"), QString::fromUtf8("ñandú hnos")});
}

// What the stock shell says of the file, and whether it can delete and
// change the accented rows.
void ShellLaHallaSana(const QString& archivo) {
    const SalidaShellSqlite sana = ShellSqlite(archivo, "PRAGMA integrity_check");
    ASSERT_TRUE(sana.hallado) << "sqlite3 is installed by scripts/instalar-dependencias";
    EXPECT_EQ(sana.salida, "ok");
    const SalidaShellSqlite escrita = ShellSqlite(
        archivo, QString::fromUtf8("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'ñandú x' WHERE IDARTICULO = '1';"
                                   "DELETE FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE 'ñandú%';"
                                   "DELETE FROM V_TA_RUBROS; DELETE FROM V_TA_TIPOARTICULO; DELETE FROM V_TA_UNIDAD;"
                                   "DELETE FROM TA_USUARIOS; DELETE FROM MA_CUENTAS; DELETE FROM MA_CUENTAS_USUARIOS;"
                                   "DELETE FROM TA_REPORTES; DELETE FROM TA_CONFIGURACION WHERE Clave LIKE 'DEP%';"
                                   "UPDATE V_MV_CPTE SET NOMBRE = 'Ñu srl', IDCOMPROBANTE = '0001Ñ0000002';"
                                   "DELETE FROM V_MV_CPTE; PRAGMA integrity_check;"));
    EXPECT_EQ(escrita.codigo, 0) << escrita.salida.toStdString();
    EXPECT_EQ(escrita.salida, "ok");
}

} // namespace

// The stock sqlite3 shell (the engine's own UPPER and LOWER) finds a file
// the program wrote accented texts into sound, deletes and changes those
// rows; the program still finds them without regard to case.
TEST_P(Mayusculas, ElShellDelMotorHallaSanaLaBase) {
    EscribirAcentos(c());
    EXPECT_EQ(Cfg(QString::fromUtf8("DEPÓSITO_ÑANDÚ")), "SI");
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM TA_USUARIOS WHERE UPPER(NOMBRE) = UPPER(?)", {QString::fromUtf8("muñoz")})
                  .toInt(),
              1);
    for (const char* d : {"ÑANDÚ RELLENO", "ÜBER"}) {
        const Sentencia s = c().SqlIgualSinMayusculas("DESCRIPCION", QString::fromUtf8(d));
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE " + s.sql, s.valores).toInt(), 1) << d;
    }
    if (GetParam() != Motor::SQLite) return;
    // The file holds no call of UPPER or LOWER: the shell would compute them otherwise.
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM sqlite_master WHERE UPPER(sql) LIKE '%UPPER(%' OR "
                          "UPPER(sql) LIKE '%LOWER(%'").toInt(),
              0);
    ShellLaHallaSana(c().Base().databaseName());
}

// A SQLite file whose indexes and fragments the program built with its own
// UPPER (the schema before): the shell finds it corrupt until the schema
// update ran; then it is sound, and the program finds its rows as before.
TEST_P(Mayusculas, UnaBaseEscritaAntesSePoneEnLinea) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "the server's indexes use its own UPPER";
    const char* indices[][3] = {
        {"IX_TA_CONFIGURACION_UCLAVE", "TA_CONFIGURACION", "UPPER(Clave)"},
        {"UQ_TA_USUARIOS", "TA_USUARIOS", "UPPER(NOMBRE), UPPER(SISTEMA)"},
        {"IX_MA_CUENTAS_UCODIGO", "MA_CUENTAS", "UPPER(CODIGO)"},
        {"IX_MA_CUENTAS_USUARIOS_UGRUPO", "MA_CUENTAS_USUARIOS", "UPPER(GRUPOUSER)"},
        {"IX_TA_REPORTES_NOMBRE", "TA_REPORTES", "UPPER(NOMBRE)"},
        {"IX_V_TA_RUBROS_UDESC", "V_TA_RUBROS", "UPPER(DESCRIPCION)"},
        {"IX_V_TA_TIPOARTICULO_UDESC", "V_TA_TIPOARTICULO", "UPPER(DESCRIPCION)"},
        {"IX_V_TA_UNIDAD_UDESC", "V_TA_UNIDAD", "UPPER(DESCRIPCION)"},
        {"IX_V_MA_ARTICULOS_UDESC", "V_MA_ARTICULOS", "UPPER(DESCRIPCION)"},
    };
    for (const auto& i : indices) {
        c().Ejecutar(QString("DROP INDEX %1").arg(i[0]));
        c().Ejecutar(QString("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(QString(i[0]).startsWith("UQ") ? "UNIQUE " : "", i[0], i[1], i[2]));
    }
    for (const char* t : {"NOMBRE", "IDCOMPROBANTE"})
        for (const char* d : {"AI", "AD", "AU"}) c().Ejecutar(QString("DROP TRIGGER NG_V_MV_CPTE_%1_%2").arg(t, d));
    for (const char* t : {"NG_V_MV_CPTE_NOMBRE", "NG_V_MV_CPTE_IDCOMPROBANTE", "NUMEROS_NGRAMAS"})
        c().Ejecutar(QString("DROP TABLE %1").arg(t));
    for (const char* a : {"262_busqueda_corta", "265_fragmentos_al_escribir", "269_mayusculas_unicode"})
        EsquemaBD::EjecutarArchivo(c(), QString(":/esquema/%1.sqlite.sql").arg(a));
    c().Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version = 272");
    EscribirAcentos(c());
    const QString archivo = c().Base().databaseName();
    EXPECT_NE(ShellSqlite(archivo, "PRAGMA integrity_check").salida, "ok") << "the file as the schema before left it";

    EsquemaBD::Actualizar(c());
    EXPECT_EQ(Cfg(QString::fromUtf8("depósito_ñandú")), "SI");
    const Sentencia s = c().SqlIgualSinMayusculas("DESCRIPCION", QString::fromUtf8("ÑANDÚ RELLENO"));
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE " + s.sql, s.valores).toInt(), 1);
    // The fragments are the texts' own, as the shell's triggers write them.
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM NG_V_MV_CPTE_NOMBRE WHERE NGRAMA = ?", {QString::fromUtf8("ña")}).toInt(), 1);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM NG_V_MV_CPTE_NOMBRE WHERE NGRAMA = ?", {QString::fromUtf8("ÑA")}).toInt(), 0);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM NG_V_MV_CPTE_IDCOMPROBANTE WHERE NGRAMA = ?", {QString::fromUtf8("1ñ")})
                  .toInt(),
              1);
    ShellLaHallaSana(archivo);
}
