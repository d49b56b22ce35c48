/*
 * Checks the text helpers that extend a finished SELECT and read a configured number, with no
 * database involved. A condition changes the statement and its list of bound values together,
 * because markers are matched to values by position. The tables pair each input with its expected
 * result, and the trace names the case that failed.
 */
#include "sql_consulta.h"

#include <gtest/gtest.h>

// Clauses count only at the outer level and outside quotes, in either letter case.
TEST(SqlConsulta, CondicionVaAntesDeLaCola) {
    struct Caso {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT a FROM t", "SELECT a FROM t WHERE x = ?"},
        {"SELECT a FROM t WHERE b = 1 ORDER BY a", "SELECT a FROM t WHERE b = 1 AND x = ? ORDER BY a"},
        {"select zona from ma_cuentasadic group by zona order by zona",
         "select zona from ma_cuentasadic WHERE x = ? group by zona order by zona"},
        {"SELECT a FROM t ORDER BY a LIMIT 1000", "SELECT a FROM t WHERE x = ? ORDER BY a LIMIT 1000"},
        {"SELECT a FROM t LIMIT 10", "SELECT a FROM t WHERE x = ? LIMIT 10"},
        // A subquery's ORDER BY and WHERE are not the query's.
        {"SELECT a, (SELECT b FROM u WHERE u.c = t.c ORDER BY b LIMIT 1) AS r FROM t",
         "SELECT a, (SELECT b FROM u WHERE u.c = t.c ORDER BY b LIMIT 1) AS r FROM t WHERE x = ?"},
        {"SELECT a FROM t WHERE n = 'order by'", "SELECT a FROM t WHERE n = 'order by' AND x = ?"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        // Fresh per case, since the call changes both arguments.
        QString sql = c.sql;
        QVariantList v;
        SqlConsulta::AgregarCondicion(sql, v, "x = ?", {1});
        EXPECT_EQ(sql.toStdString(), c.esperado);
        EXPECT_EQ(v.size(), 1);
    }
}

TEST(SqlConsulta, ValoresEnSuLugar) {
    QString sql = "SELECT a FROM t WHERE b = ? ORDER BY a";
    QVariantList v{"b"};
    SqlConsulta::AgregarCondicion(sql, v, "c LIKE ?", {"c%"});
    // The new marker comes second, so its value must too.
    EXPECT_EQ(v, (QVariantList{"b", "c%"}));
    // A question mark inside quotes is text, not a marker.
    EXPECT_EQ(SqlConsulta::ContarMarcadores("a = '?' AND b = ?"), 1);
}

TEST(SqlConsulta, OrdenAntesDelLimite) {
    EXPECT_EQ(SqlConsulta::AgregarOrden("SELECT a FROM t LIMIT 5", "FECHA").toStdString(),
              "SELECT a FROM t ORDER BY FECHA LIMIT 5");
    EXPECT_EQ(SqlConsulta::AgregarOrden("SELECT a FROM t", "FECHA desc").toStdString(), "SELECT a FROM t ORDER BY FECHA desc");
}

// Halves go to the even number (2.5 gives 2, 3.5 gives 4), and leading digits suffice. Zero,
// blanks and plain text give the default.
TEST(SqlConsulta, NumeroConfigurado) {
    struct Caso {
        const char* valor;
        int n;
    } casos[] = {{"250", 250}, {"0", 1000}, {" ", 1000}, {"", 1000}, {"abc", 1000}, {"2.5", 2}, {"3.5", 4}, {"12abc", 12}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(SqlConsulta::NumeroConfigurado(c.valor, 1000), c.n);
    }
}
