// Register type of a voucher type and the next entry number.

#include "asientos.h"
#include "fixture_contable.h"
#include "numeracion_segura.h"

#include <QRegularExpression>

using namespace ast;

class Asientos : public FixtureContable {};
RENDALIA_EN_AMBOS_MOTORES(Asientos);

TEST_P(Asientos, TipoDeRegistro) {
    c().Ejecutar("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('CO', 'COBRANZAS')");
    c().Ejecutar("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('CBCT', 'CO'), ('CBFP', 'ZZ'), ('CC', NULL)");
    EXPECT_EQ(ObtieneTipoRegCont("CBCT"), "CO");
    EXPECT_EQ(ObtieneTipoRegCont(" cbct "), "CO") << "el tipo se guarda en mayusculas";
    EXPECT_EQ(ObtieneTipoRegCont("CBFP"), "    ") << "subdiario inexistente";
    EXPECT_EQ(ObtieneTipoRegCont("FC"), "    ") << "tipo sin subdiario";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    // A null sub-journal is an error; leaving gives the empty text that
    // stops the settlement save.
    dialogos->respuestas.enqueue(Respuesta::Abortar);
    EXPECT_EQ(ObtieneTipoRegCont("CC"), "");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].titulo.contains("ObtieneTipoRegCont$"));
}

TEST_P(Asientos, ProximoNumeroDeAsiento) {
    EXPECT_EQ(ValidaTCRegistraciones(3, 5, "VT"), 1) << "sin asientos";
    Renglon("FC", "0001", "00000001", "A", 41, 3, 5, "VT");
    EXPECT_EQ(ValidaTCRegistraciones("3", "5", "VT"), 42);
    EXPECT_EQ(ValidaTCRegistraciones(4, 5, "VT"), 1) << "otro mes";
    EXPECT_EQ(ValidaTCRegistraciones(3, 6, "VT"), 1) << "otro periodo";
    // The cost-centre entries already use 42 and reach 45.
    for (int n : {42, 45})
        c().Ejecutar("INSERT INTO @ADMIN_MV_ASIENTOSCCOSTO (MES_OPERATIVO, \"NUMERO ASIENTO\", PERIODO, TIPO_REG) "
                     "VALUES (3, ?, 5, 'VT')", {n});
    EXPECT_EQ(ValidaTCRegistraciones(3, 5, "VT"), 46);
}

// Each receipt asks the cost-centre entries about the next entry number:
// an index answers, however many the administration database holds.
TEST_P(Asientos, LosAsientosPorCentroDeCostoSeLeenPorIndice) {
    for (int n = 1; n <= 50; ++n)
        c().Ejecutar("INSERT INTO @ADMIN_MV_ASIENTOSCCOSTO (MES_OPERATIVO, \"NUMERO ASIENTO\", PERIODO, TIPO_REG) "
                     "VALUES (?, ?, 5, 'VT')", {n % 12 + 1, n});
    // The default register is asked for in every stored form: still by index.
    for (const QString registro : {"VT", ""}) {
        SCOPED_TRACE(registro.toStdString());
        const Sentencia columnas = ColumnasSiguienteAsiento(3, 5, registro);
        QString plan;
        if (GetParam() == Motor::SQLite) {
            for (auto rs = c().AbrirRecordset("EXPLAIN QUERY PLAN SELECT " + columnas.sql, columnas.valores); !rs->Fin();
                 rs->Siguiente())
                plan += rs->Valor(3).toString() + "\n";
            EXPECT_TRUE(plan.contains("MV_ASIENTOSCCOSTO USING COVERING INDEX")) << plan.toStdString();
            EXPECT_FALSE(plan.contains(QRegularExpression("SCAN (admin\\.)?MV_ASIENTOSCCOSTO"))) << plan.toStdString();
            EXPECT_FALSE(plan.contains(QRegularExpression("SCAN (main\\.)?MV_ASIENTOS\\b"))) << plan.toStdString();
        } else {
            // A table this small is read whole when that is cheaper: the test
            // asks whether an index could serve the question at all.
            // PostgreSQL cannot prepare an EXPLAIN: the test's own constants are written in.
            QString sql = "EXPLAIN SELECT " + columnas.sql;
            for (const QVariant& v : columnas.valores) sql.replace(sql.indexOf(u'?'), 1, LiteralParaRegistro(v));
            Transaccion t(c());
            c().Ejecutar("SET LOCAL enable_seqscan = off");
            for (auto rs = c().AbrirRecordset(sql); !rs->Fin(); rs->Siguiente())
                plan += rs->Valor(0).toString() + "\n";
            EXPECT_FALSE(plan.contains("Seq Scan on mv_asientos")) << plan.toStdString();
            EXPECT_TRUE(plan.contains("ix_mv_asientosccosto_nro")) << plan.toStdString();
        }
    }
    EXPECT_EQ(ValidaTCRegistraciones(3, 5, "VT"), 1) << "month 3's cost-centre entries (2, 14, ...) leave 1 free";
}

TEST_P(Asientos, RegistroEnBlancoEsElRegistroPorDefecto) {
    Renglon("CC", "0001", "00000001", "X", 7, 3, 5, "    ");
    Renglon("CC", "0001", "00000002", "X", 9, 3, 5, RegistroPorDefecto());
    Renglon("CC", "0001", "00000003", "X", 30, 3, 5, "CA");
    EXPECT_EQ(ValidaTCRegistraciones(3, 5, ""), 10);
    EXPECT_EQ(ValidaTCRegistraciones(3, 5, "    "), 10) << "cuatro blancos es el registro en blanco";
    EXPECT_EQ(ValidaTCRegistraciones(3, 5, "CA"), 31);
    EXPECT_EQ(RegistroPorDefecto(), QString::fromUtf8("ÿRS"));
}

// Other programs of the family store a register with its trailing blanks
// ('    ' for the default one, 'VT  '); the connection trims what it binds, so
// these rows are written with the blanks as literals.
TEST_P(Asientos, RegistroGuardadoConBlancosFinales) {
    const auto guardar = [&](int asiento, const QString& registroLiteral, const QString& tabla = "MV_ASIENTOS") {
        if (tabla == "MV_ASIENTOS")
            c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, "
                         "\"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG) "
                         "VALUES (?, 3, ?, '1110100001', 1, 'D', 10, 5, 'CC', '0001', ?, 'X', " +
                             registroLiteral + ")",
                         {QDate(2024, 3, 1), asiento, QString::number(asiento).rightJustified(8, u'0')});
        else
            c().Ejecutar("INSERT INTO @ADMIN_MV_ASIENTOSCCOSTO (MES_OPERATIVO, \"NUMERO ASIENTO\", PERIODO, "
                         "TIPO_REG) VALUES (3, ?, 5, " + registroLiteral + ")",
                         {asiento});
    };
    guardar(41, "'    '");
    EXPECT_EQ(c().Escalar("SELECT MAX(LENGTH(TIPO_REG)) FROM MV_ASIENTOS").toInt(), 4) << "los blancos quedaron";
    struct Caso {
        QString registro;
        int siguiente;
        const char* que;
    };
    const auto comprobar = [&](const QList<Caso>& casos) {
        for (const Caso& caso : casos) {
            EXPECT_EQ(ValidaTCRegistraciones(3, 5, caso.registro), caso.siguiente) << caso.que;
            Transaccion t(c());
            EXPECT_EQ(TomarNumeroAsiento(c(), 3, 5, caso.registro), caso.siguiente) << caso.que << " (al grabar)";
        }
    };
    comprobar({{"", 42, "cuatro blancos guardados: el registro por defecto"},
               {"    ", 42, "cuatro blancos pedidos"},
               {"VT", 1, "otro registro"}});
    guardar(50, "'VT  '");
    guardar(60, "'" + RegistroPorDefecto() + " '");
    comprobar({{"VT", 51, "'VT  ' es VT"}, {"", 61, "el codigo por defecto con un blanco"}});
    // The cost-centre entries hold the next one under blanks too.
    guardar(61, "'  '", "CCOSTO");
    guardar(70, "' '", "CCOSTO");
    comprobar({{"", 71, "centro de costo con blancos"}, {"VT", 51, "VT no los ve"}});
}

TEST_P(Asientos, MesQueNoEsNumeroDevuelveCero) {
    dialogos->respuestas.enqueue(Respuesta::Abortar);
    EXPECT_EQ(ValidaTCRegistraciones("marzo", 5, "VT"), 0);
    EXPECT_EQ(dialogos->mostrados.size(), 1);
}
