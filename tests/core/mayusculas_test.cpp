// Letter case compared for every letter, on both engines: SQLite's own
// UPPER and LOWER changed A-Z alone, so "ñandú" and "ÑANDÚ" were two texts
// there and one on PostgreSQL. Every connection replaces them; the indexes
// of upper-case expressions keep serving; a database made before is put in
// line by its schema update.

#include "base_prueba.h"
#include "esquema_bd.h"
#include "recordset.h"

#include <sqlite3.h>
#include "qstring_gtest.h"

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

// The look-up by an upper-case expression still reads its index.
TEST_P(Mayusculas, ElIndiceDeLaExpresionSigueSirviendo) {
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('1', ?), ('2', 'OTRO')",
                 {QString::fromUtf8("ñandú relleno")});
    const QString sql = "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE UPPER(DESCRIPCION) = UPPER(?)";
    EXPECT_EQ(c().Escalar(sql, {QString::fromUtf8("ÑANDÚ RELLENO")}).toString(), "1");
    EXPECT_EQ(c().Escalar(sql, {QString::fromUtf8("Ñandú Relleno")}).toString(), "1");
    if (GetParam() != Motor::SQLite) return;
    QString plan;
    for (auto rs = c().AbrirRecordset("EXPLAIN QUERY PLAN " + sql, {QString("X")}); !rs->Fin(); rs->Siguiente())
        plan += rs->Texto("detail") + "\n";
    EXPECT_TRUE(plan.contains("IX_V_MA_ARTICULOS_UDESC")) << plan.toStdString();
}

// A SQLite database written before (the engine's own UPPER: "ñANDú" in the
// indexes and the fragments) answers the same once its schema update ran.
TEST_P(Mayusculas, UnaBaseEscritaAntesSePoneEnLinea) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "the server's UPPER always changed every letter";
    const QByteArray archivo = c().Base().databaseName().toUtf8();
    sqlite3* crudo = nullptr;
    ASSERT_EQ(sqlite3_open_v2(archivo.constData(), &crudo, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(crudo, 10000);
    char* error = nullptr;
    const int r = sqlite3_exec(crudo,
                               "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'Depósito_ñandú', 'SI');"
                               "INSERT INTO V_MV_CPTE_NOMBRES (NOMBRE) VALUES ('ñandú srl');",
                               nullptr, nullptr, &error);
    EXPECT_EQ(r, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(crudo);

    const QString porIndice = "SELECT COUNT(*) FROM TA_CONFIGURACION INDEXED BY IX_TA_CONFIGURACION_UCLAVE "
                              "WHERE UPPER(Clave) = UPPER(?)";
    const QString fragmento = "SELECT COUNT(*) FROM NG_V_MV_CPTE_NOMBRE WHERE NGRAMA = ?";
    // As written: the index holds the key as the engine's UPPER left it.
    EXPECT_EQ(c().Escalar(porIndice, {QString::fromUtf8("depósito_ñandú")}).toInt(), 0);
    EXPECT_EQ(c().Escalar(fragmento, {QString::fromUtf8("ÑA")}).toInt(), 0);

    c().Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version = 269");
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(c().Escalar(porIndice, {QString::fromUtf8("depósito_ñandú")}).toInt(), 1);
    EXPECT_EQ(c().Escalar(porIndice, {QString::fromUtf8("DEPÓSITO_ÑANDÚ")}).toInt(), 1);
    EXPECT_EQ(c().Escalar(fragmento, {QString::fromUtf8("ÑA")}).toInt(), 1);
    EXPECT_EQ(c().Escalar(fragmento, {QString::fromUtf8("DÚ")}).toInt(), 1);
    EXPECT_EQ(c().Escalar(fragmento, {QString::fromUtf8("ñA")}).toInt(), 0) << "the old fragments are gone";
    EXPECT_EQ(c().Escalar("PRAGMA integrity_check").toString(), "ok");
}
