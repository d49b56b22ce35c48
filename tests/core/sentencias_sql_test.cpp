/*
 * Checks how SQL statements are built with bound values. AgregaCampo gathers columns and values in
 * a list of the session, and ArmaSentencia turns that list into an INSERT or UPDATE with one
 * marker per value and adds it to the statements, followed by a blank one. The fields must
 * therefore be added before the statement is built, and the first of them must restart the list.
 * The tests with a database check the conversion by column type and that a text full of SQL is
 * stored unchanged.
 */
#include "base_prueba.h"
#include "recordset.h"
#include "sentencias_sql.h"
#include "sesion.h"
#include "texto_exacto.h"

TEST(SentenciasSql, InsertYUpdateEnElOrdenAgregado) {
    QString a = "O'Neil", b = "12,5", n = "nUlL";
    // The last argument restarts the list when true and adds to it when false. The mark before it
    // chooses the conversion: "'" keeps a text, "@" makes a number.
    AgregaCampo("Nombre", a, "'", true);
    AgregaCampo("Importe", b, "@", false);
    AgregaCampo("[NUMERO ASIENTO]", n, "'", false);
    EXPECT_EQ(a, "O'Neil") << "con valores enlazados el apostrofo se conserva";
    Sentencias s = NuevasSentencias();
    ArmaSentencia(s, "T", false);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[1].sql, "INSERT INTO T (Nombre,Importe,[NUMERO ASIENTO]) VALUES (?,?,?)");
    // "12,5" with "@" is bound with a decimal point and four decimals, and the word null, in any
    // mix of case, becomes an invalid QVariant, which is bound as NULL.
    EXPECT_EQ(s[1].valores, (QVariantList{"O'Neil", "12.5000", QVariant()}));
    EXPECT_TRUE(s[2].Vacia());

    QString x = "1";
    AgregaCampo("A", x, "@", true);
    AgregaCampo("B", x, "'", false);
    QString cond = " where idcontacto = ?";
    // The condition's own values go after those of the fields, in the order of the markers: 1 and
    // "1" for SET, then 5 for the WHERE.
    ArmaSentencia(gSesion().camposValores, s, "T", true, cond, false, {5});
    EXPECT_EQ(s[3].sql, "UPDATE T SET A = ?,B = ?  where idcontacto = ?");
    EXPECT_EQ(s[3].valores, (QVariantList{1, "1", 5}));
    QString sinWhere = "Id = ?";
    AgregaCampo("A", x, "@", true);
    ArmaSentencia(gSesion().camposValores, s, "T", true, sinWhere, false, {1});
    // The condition is also an output: the missing WHERE is written into the caller's string.
    EXPECT_EQ(sinWhere, " WHERE Id = ?");
    QString conLaPalabra = "Id = ? AND Origen <> 'SOMEWHERE'";
    AgregaCampo("A", x, "@", true);
    ArmaSentencia(gSesion().camposValores, s, "T", true, conLaPalabra, false, {1});
    EXPECT_EQ(conLaPalabra, "Id = ? AND Origen <> 'SOMEWHERE'") << "the word anywhere keeps the condition as passed";
    // Takes away the last statement and its blank, 9 entries down to 7, so the next statement
    // built lands at index 7.
    s.removeLast();
    s.removeLast();
    EXPECT_EQ(s.size(), 7) << "vacio, sentencia, vacio, sentencia, vacio, sentencia, vacio";
    EXPECT_TRUE(s.last().Vacia());

    // A statement begun without a restart keeps the empty pair the last
    // one left, and is refused as written.
    QString y = "2";
    AgregaCampo("B", y, "@", false);
    ArmaSentencia(s, "T", false);
    EXPECT_EQ(s[7].sql, "INSERT INTO T (,B) VALUES (?,?)");

    // Only the word itself, as typed, is a null: with blanks it is a text.
    QString conBlancos = " null ", palabra = "NULL";
    AgregaCampo("A", conBlancos, "'", true);
    AgregaCampo("B", palabra, "'", false);
    // dato is the value that is bound, Valor the same value written as SQL text.
    EXPECT_EQ(gSesion().camposValores[0].dato, QVariant(" null "));
    EXPECT_EQ(gSesion().camposValores[0].Valor, "' null '");
    EXPECT_FALSE(gSesion().camposValores[1].dato.isValid());
    EXPECT_EQ(gSesion().camposValores[1].Valor, "Null");

    // What the operator typed is the word, never the marker.
    AgregaCampoTecleado("Detalle", "NULL", true);
    AgregaCampoTecleado("Nota", "D'Angelo", false);
    ASSERT_EQ(gSesion().camposValores.size(), 2);
    EXPECT_EQ(gSesion().camposValores[0].dato, QVariant("NULL"));
    EXPECT_EQ(gSesion().camposValores[0].Valor, "'NULL'");
    EXPECT_EQ(gSesion().camposValores[1].dato, QVariant("D'Angelo"));
}

TEST(SentenciasSql, TextoParaRegistroEscribeLosValores) {
    // The quoted '?' is part of the SQL and not a marker, so two values are enough and it comes
    // out untouched.
    Sentencia s("INSERT INTO T (a,b,c) VALUES (?,?,'?')", {"it's", QVariant()});
    EXPECT_EQ(s.TextoParaRegistro(), "INSERT INTO T (a,b,c) VALUES ('it''s',Null,'?')");
    // The values as they are bound: a text without its trailing blanks, a
    // searched piece (TextoExacto) as it is.
    Sentencia padded("UPDATE T SET a = ? WHERE b = ? AND c LIKE ?",
                     {QString("Cob. FC   "), QString("CC  "), QVariant::fromValue(TextoExacto{"%x  %"})});
    EXPECT_EQ(padded.TextoParaRegistro(), "UPDATE T SET a = 'Cob. FC' WHERE b = 'CC' AND c LIKE '%x  %'");
}

TEST(SentenciasSql, ArmaCondicion) {
    // In this call the empty value is left out: three values, two comparisons. In the next one it
    // is compared as a text and "is null" is added too, which takes no marker, so there are two
    // values for three comparisons.
    EXPECT_EQ(ArmaCondicion(" mv_asientos.estado", "=", {"A", "", "B"}, " OR ", false, true).sql,
              " mv_asientos.estado=? OR  mv_asientos.estado=?");
    const Sentencia conVacio = ArmaCondicion("estado", "=", {"A", ""}, " OR ", true, false);
    EXPECT_EQ(conVacio.sql, "estado=? OR estado=? OR estado is null ");
    EXPECT_EQ(conVacio.valores.size(), 2);
    // Without values the result is a condition that holds for every row, so the statement around
    // it stays valid.
    EXPECT_EQ(ArmaCondicion("estado", "=", {}, " OR ", false, false).sql, "1=1");
    EXPECT_TRUE(ContieneApostrofe("D'Angelo"));
    EXPECT_EQ(TopSegunMotor("Select TOP 1 * from Control_Acceso"), "Select TOP 1 * from Control_Acceso");
}

// googletest does not let plain tests and tests with a fixture share a suite name, so those that
// need a database have their own.
class SentenciasSqlBD : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(SentenciasSqlBD);

TEST_P(SentenciasSqlBD, AgregaCampoValorSegunElTipoDeLaColumna) {
    c().Ejecutar("CREATE TABLE T_TIPOS (Codigo VARCHAR(4), Nombre VARCHAR(50), Cantidad INTEGER, "
                 "Importe NUMERIC(19,4), Activo BOOLEAN, Fecha DATE, Nota VARCHAR(10))");
    // The condition is never true: no rows come, but the recordset still carries the columns whose
    // types decide each conversion.
    auto rs = c().AbrirRecordset("SELECT * FROM T_TIPOS WHERE 1 = 0");
    struct Caso { QString campo, valor; QVariant esperado; QString valorDespues; };
    // The last column is the caller's text after the call. Only the empty Activo changes it, to
    // "0"; elsewhere the conversion shows in the bound value alone, as with "1" bound as "   1"
    // for the four-character Codigo. A blank text or an unreadable date is bound as null.
    const Caso casos[] = {
        {"Codigo", "1", "   1", "1"},
        {"[Nombre]", "  ab  ", "ab", "  ab  "},
        {"Nombre", "   ", QVariant(), "   "},
        {"Cantidad", "12", 12, "12"},
        {"Importe", "1234,5", "1234.5000", "1234,5"},
        {"Activo", "", false, "0"},
        {"Activo", "si", true, "si"},
        {"Fecha", "13/12/2026", QDate(2026, 12, 13), "13/12/2026"},
        {"Fecha", "no es fecha", QVariant(), "no es fecha"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE((caso.campo + "=" + caso.valor).toStdString());
        // Copies, because the call writes to both arguments: it takes the brackets off the name
        // and may change the value.
        QString campo = caso.campo, valor = caso.valor;
        CamposValores lista;
        AgregaCampoValor(*rs, campo, valor, true, lista);
        ASSERT_EQ(lista.size(), 1);
        EXPECT_EQ(lista[0].dato, caso.esperado);
        EXPECT_EQ(valor, caso.valorDespues);
        EXPECT_FALSE(campo.contains('['));
    }
}

TEST_P(SentenciasSqlBD, SentenciaArmadaConValoresHostilesSeGrabaIntacta) {
    c().Ejecutar("CREATE TABLE T_CLI (Codigo VARCHAR(10), Nombre VARCHAR(100), Saldo NUMERIC(19,4))");
    // The first quote would end a literal if the text were pasted into the SQL; bound as a value,
    // it must come back character by character.
    const QString hostil = QString::fromUtf8("'; DROP TABLE T_CLI; -- Peña O'Higgins");
    QString cod = "C1", nom = hostil, saldo = "-12,34";
    AgregaCampo("Codigo", cod, "'", true);
    AgregaCampo("Nombre", nom, "'", false);
    AgregaCampo("Saldo", saldo, "@", false);
    Sentencias s = NuevasSentencias();
    ArmaSentencia(s, "T_CLI", false);
    for (const auto& st : s)
        if (!st.Vacia()) c().Ejecutar(st);
    EXPECT_EQ(c().Escalar("SELECT Nombre FROM T_CLI WHERE Codigo = 'C1'").toString(), hostil);
    // Compared as amounts and not as texts, so the form in which an engine returns a NUMERIC(19,4)
    // does not matter.
    EXPECT_EQ(Moneda::DesdeVariant(c().Escalar("SELECT Saldo FROM T_CLI")), Moneda::DesdeTexto("-12.34"));
}
