// Every key read of the frequent paths (the collections' save, the route
// load, the look-ups, the cash box) can be served by an index on both
// engines: none of them reads its table whole.

#include "base_prueba.h"
#include "recordset.h"
#include "sentencia.h"

#include <QRegularExpression>

// PostgreSQL cannot prepare an EXPLAIN: the test's own constants are written in.
static QString ConLiterales(QString sql, const QVariantList& valores) {
    for (const QVariant& v : valores) sql.replace(sql.indexOf(u'?'), 1, LiteralParaRegistro(v));
    return sql;
}

class ClavesIndexadas : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(ClavesIndexadas);

TEST_P(ClavesIndexadas, NingunaLecturaPorClaveRecorreLaTabla) {
    struct Caso {
        QString sql;
        QVariantList valores;
    };
    // A key compared without regard to case, as the program asks for it.
    const auto sinMayusculas = [&](const QString& antes, const QString& expr, const QString& valor,
                                   const QString& despues = {}) {
        const Sentencia s = c().SqlIgualSinMayusculas(expr, valor);
        return Caso{antes + s.sql + despues, s.valores};
    };
    const Caso casos[] = {
        // The customer of each receipt, as BuscarRegistro compares it.
        {"SELECT * FROM VT_CLIENTES WHERE TRIM(CODIGO) = ?", {"11201000001"}},
        {"SELECT * FROM VT_PROVEEDORES WHERE TRIM(CODIGO) = ?", {"21101000001"}},
        // Payment accounts and accounts by their optional code.
        {"SELECT * FROM MA_CUENTAS WHERE TRIM(CODIGO) = ?", {"1110100001"}},
        {"SELECT * FROM MA_CUENTAS WHERE TRIM(CODIGOOPCIONAL) = ?", {"CAJA"}},
        {"SELECT CODIGO FROM MA_CUENTAS WHERE CODIGOOPCIONAL = ?", {"CAJA"}},
        // The cash count's denominations and accounts.
        {"SELECT * FROM TA_MONEDAS_BILLETE WHERE TRIM(CUENTA) = ?", {"1110100001"}},
        sinMayusculas("SELECT b.DESCRIPCION FROM MA_CUENTAS b WHERE ", "b.CODIGO", "1110100001"),
        {"SELECT MAX(FECHA) AS FH FROM V_MV_CPTE WHERE TC IN ('TK', 'TKFC', 'FP', 'FC')", {}},
        // The session: settings, the user's box, payment accounts per user, the unit.
        sinMayusculas("SELECT Valor, valoraux FROM TA_CONFIGURACION WHERE ", "Clave", "NUM_CBCT"),
        sinMayusculas("SELECT IDCAJA FROM TA_USUARIOS WHERE ", "NOMBRE", "cajero", " AND UPPER(SISTEMA) = 'QT517KD'"),
        sinMayusculas("SELECT IDCAJA FROM TA_USUARIOS WHERE ", "NOMBRE", QString::fromUtf8("muñoz"),
                      " AND UPPER(SISTEMA) = 'QT517KD'"),
        sinMayusculas("SELECT COUNT(*) FROM MA_CUENTAS_USUARIOS WHERE ", "GRUPOUSER", "cajero"),
        {"SELECT * FROM V_TA_UNIDADNEGOCIO WHERE TRIM(CODIGO) = ?", {"1"}},
        // Articles by their trimmed code.
        {"SELECT * FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = ?", {"1000001"}},
        // The route load's statements by type and date.
        {"SELECT ID FROM V_MV_CPTE WHERE TC = 'RM' AND IDVENDEDOR = ? AND FECHA = ?", {"   1", QDate(2026, 3, 10)}},
        {"SELECT ID FROM V_MV_CPTE WHERE TC = 'FP' AND FECHA = ?", {QDate(2026, 3, 10)}},
    };
    const bool pg = GetParam() == Motor::PostgreSQL;
    // Empty tables: the plan is asked with the table scan priced out, so
    // only a statement no index can serve still scans.
    if (pg) c().Ejecutar("SET enable_seqscan = off");
    for (const Caso& k : casos) {
        QString plan;
        auto rs = pg ? c().AbrirRecordset("EXPLAIN " + ConLiterales(k.sql, k.valores))
                     : c().AbrirRecordset("EXPLAIN QUERY PLAN " + k.sql, k.valores);
        for (; !rs->Fin(); rs->Siguiente())
            plan += rs->Valor(pg ? 0 : 3).toString() + "\n";
        if (pg) EXPECT_FALSE(plan.contains("Seq Scan")) << k.sql.toStdString() << "\n" << plan.toStdString();
        else EXPECT_FALSE(plan.contains(QRegularExpression("(^|\\n)SCAN "))) << k.sql.toStdString() << "\n" << plan.toStdString();
    }
    if (pg) c().Ejecutar("RESET enable_seqscan");
}
