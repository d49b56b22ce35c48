/*
 * Checks the running of a list of statements as one transaction, the lookups of a record, a period
 * and the server's date, and the explanation of data errors. The fixture creates T_REC and holds
 * the variables that GActualizarDatoScript fills, so each test calls it with a Guion and then
 * reads them. When a statement fails, the rows are undone, the failure is noted in AUX_ERR and,
 * unless a duplicate is tolerated, a box is shown.
 */
#include "base_prueba.h"
#include "recordset.h"
#include "scripts_bd.h"
#include "sesion.h"

class ScriptsBD : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip in the base SetUp only returns from that function, so this one must stop by
        // itself before it uses the connection.
        if (IsSkipped()) return;
        c().Ejecutar("CREATE TABLE T_REC (Numero INTEGER NOT NULL PRIMARY KEY, Texto VARCHAR(50))");
    }
    // Each number fills the blank statement at the end and adds a new blank after it, so the list
    // always ends in a blank one. The apostrophe in the text shows whether the values are bound
    // and logged well.
    Sentencias Guion(const QList<int>& numeros) {
        Sentencias s = NuevasSentencias();
        for (int n : numeros) {
            s.last() = Sentencia("INSERT INTO T_REC (Numero, Texto) VALUES (?, ?)", {n, "O'Neil"});
            s.append(Sentencia());
        }
        return s;
    }
    bool error = false;
    // -1 and "sin tocar" are marks: success sets nativo to 0, so a -1 left after a call means
    // nothing was sent.
    int nativo = -1;
    QString script, mensaje = "sin tocar";
};
RENDALIA_EN_AMBOS_MOTORES(ScriptsBD);

TEST_P(ScriptsBD, GuionCorrectoSeConfirma) {
    GActualizarDatoScript(Guion({1, 2, 3}), error, nativo, false, false, script, mensaje, true);
    EXPECT_FALSE(error);
    EXPECT_EQ(nativo, 0);
    EXPECT_EQ(mensaje, "sin tocar");
    EXPECT_EQ(Filas("T_REC"), 3);
    EXPECT_TRUE(script.startsWith("BEGIN TRANSACTION \r\r\rINSERT INTO T_REC"));
    // The returned script is text with the values written in, so the apostrophe is doubled there,
    // though the statement itself binds it.
    EXPECT_TRUE(script.endsWith("'O''Neil')\r"));
}

TEST_P(ScriptsBD, TerceraSentenciaFallidaNoDejaNadaYAnotaElError) {
    // The existing row 3 makes the third insert break the primary key after 1 and 2 have gone in.
    // The single row counted below is this one.
    c().Ejecutar("INSERT INTO T_REC (Numero, Texto) VALUES (3, 'ya estaba')");
    GActualizarDatoScript(Guion({1, 2, 3}), error, nativo, false, false, script, mensaje, true);
    EXPECT_TRUE(error);
    EXPECT_EQ(nativo, ErrorNativo::ClaveDuplicada);
    EXPECT_EQ(Filas("T_REC"), 1) << "las dos primeras se deshicieron";
    EXPECT_TRUE(mensaje.startsWith("2627 : ")) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.endsWith("\r\n"));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al Operador!");
    // The note outlives the undoing of the script's own rows, so it must not be part of the
    // transaction that is rolled back.
    EXPECT_EQ(Filas("AUX_ERR", "Error = ?", {2627}), 1);
    auto rs = c().AbrirRecordset("SELECT * FROM AUX_ERR");
    EXPECT_EQ(rs->Texto("Proceso"), NombrePrograma());
    EXPECT_TRUE(rs->Texto("sql").startsWith("BEGIN TRANSACTION "));
    EXPECT_EQ(rs->Texto("Usuario"), "PRUEBA");
    EXPECT_TRUE(c().Errores().isEmpty());
}

// With the fourth argument true a duplicate shows no box and the message loses its number, but it
// still counts as an error: row 1, already inserted, is undone and AUX_ERR gets its line.
TEST_P(ScriptsBD, DuplicadoToleradoSinCartelPeroIgualSeDeshace) {
    c().Ejecutar("INSERT INTO T_REC (Numero, Texto) VALUES (2, 'x')");
    GActualizarDatoScript(Guion({1, 2}), error, nativo, true, false, script, mensaje, true);
    EXPECT_TRUE(error);
    EXPECT_EQ(nativo, ErrorNativo::ClaveDuplicada);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_FALSE(mensaje.startsWith("2627")) << "la descripcion sola";
    EXPECT_FALSE(mensaje.isEmpty());
    EXPECT_EQ(Filas("T_REC"), 1);
    EXPECT_EQ(Filas("AUX_ERR"), 1);
}

TEST_P(ScriptsBD, ArregloDeBlancosNoEnviaNada) {
    // A statement of blanks counts as empty, just as one without text does.
    Sentencias s{Sentencia(), Sentencia("   "), Sentencia()};
    script = "previo";
    GActualizarDatoScript(s, error, nativo, false, false, script, mensaje, true);
    EXPECT_FALSE(error);
    EXPECT_EQ(nativo, -1);
    EXPECT_EQ(script, "previo");
}

TEST_P(ScriptsBD, ConexionPerdidaEsUnFracasoNoUnExito) {
    c().Desconectar();
    GActualizarDatoScript(Guion({1}), error, nativo, false, false, script, mensaje, false);
    EXPECT_TRUE(error);
    EXPECT_NE(nativo, 0);
    // Connects again because counting the rows needs a connection.
    ASSERT_TRUE(c().Conectar());
    EXPECT_EQ(Filas("T_REC"), 0);
}

TEST_P(ScriptsBD, BuscaRegistroPeriodoYFecha) {
    // The key is stored with blanks before it: "7" finds it, but "  7", with two blanks and not
    // three, does not.
    c().Ejecutar("INSERT INTO T_REC (Numero, Texto) VALUES (1, '   7')");
    std::unique_ptr<Recordset> rs;
    EXPECT_TRUE(BuscaRegistro("T_REC", "7", "Texto", &rs));
    EXPECT_EQ(rs->Entero("Numero"), 1);
    EXPECT_FALSE(BuscaRegistro("T_REC", "  7", "Texto"));
    EXPECT_TRUE(BuscaRegistro("T_REC", "", "", nullptr, TipoClave::Texto, " where Numero = ?", true, {1}));
    EXPECT_TRUE(BuscaRegistro("T_REC", "", "", nullptr, TipoClave::Texto, "Numero = ?", true, {1}))
        << "a bare comparison gets its WHERE";
    EXPECT_TRUE(BuscaRegistro("T_REC", "1", "Numero", nullptr, TipoClave::Entero));
    EXPECT_TRUE(BuscaRegistro("T_REC", " 1 bis", "Numero", nullptr, TipoClave::Entero))
        << "the number the key starts with";
    EXPECT_FALSE(BuscaRegistro("T_REC", "bis", "Numero", nullptr, TipoClave::Doble)) << "no number reads 0";

    c().Ejecutar("INSERT INTO MV_EJERCICIOS (Periodo, \"FECHA DESDE\", \"FECHA HASTA\") VALUES (?, ?, ?)",
                 {2026, QDate(2026, 1, 1), QDate(2026, 12, 31)});
    EXPECT_EQ(ObtienePeriodo(QDate(2026, 12, 13)), 2026);
    // A date outside the stored periods gives 1.
    EXPECT_EQ(ObtienePeriodo(QDate(2031, 1, 1)), 1);

    const QDateTime f = FechaServidor();
    EXPECT_EQ(f.time().msec(), 0);
    EXPECT_LT(std::abs(f.secsTo(QDateTime::currentDateTime())), 120);
    c().Desconectar();
    // The day is read before and after the call, so a midnight between them does not fail the
    // test.
    const QDate antes = QDate::currentDate();
    const QDateTime sinServidor = FechaServidor();
    const QDate despues = QDate::currentDate();
    EXPECT_TRUE(sinServidor.date() == antes || sinServidor.date() == despues) << "sin conexion vale el reloj de la PC";
}

TEST_P(ScriptsBD, ErrorActualizarDatosExplicaCadaCaso) {
    try {
        c().Ejecutar("INSERT INTO T_REC (Numero, Texto) VALUES (1, 'a')");
        // This second insert must throw. If it did not, no box would be shown and the count after
        // the catch would fail.
        c().Ejecutar("INSERT INTO T_REC (Numero, Texto) VALUES (1, 'b')");
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(ErrorActualizarDatos(e.error(), "Numero", c()), 0);
    }
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Clave Duplicada");
    EXPECT_TRUE(c().Errores().isEmpty());
    EXPECT_EQ(ErrorActualizarDatos(ErrorApp{3421, "tipo", "x"}, "Fecha", c()), 0);
    EXPECT_TRUE(dialogos->mostrados[1].texto.endsWith("En el campo: Fecha"));
    // With the connection's list empty, the error itself is explained.
    EXPECT_EQ(ErrorActualizarDatos(ErrorApp{ErrorNativo::NuloNoPermitido, "nulo", "x"}, "Rubro", c()), 0);
    ASSERT_EQ(dialogos->mostrados.size(), 3);
    EXPECT_EQ(dialogos->mostrados[2].titulo, "Error en conversion de datos - NULOS NO PERMITIDO");
    // A number without an explanation of its own becomes a question, and its answer is returned;
    // the cases above return 0.
    dialogos->respuestas << Respuesta::Reintentar;
    EXPECT_EQ(ErrorActualizarDatos(ErrorApp{99, "otro", "x"}, "X", c()), Respuesta::Reintentar);
}
