// Chart-of-accounts digits, cheques and banks, tax and payment-mean accounts.

#include "cheques.h"
#include "cuentas_impuestos.h"
#include "errores.h"
#include "fixture_contable.h"
#include "medios_pago.h"
#include "plan_cuentas.h"

using namespace ast;

// Runs the chart-of-accounts, cheque, bank, tax and payment-mean functions against the test
// database and checks three things: the value returned, the arguments they fill in, and the boxes
// recorded in dialogos. Each test first stores the settings and rows that the function will read,
// mostly through the helpers below. Output arguments are often preset to a marker such as "x", so
// that one left untouched can be told from one emptied. Tests that need a failing read rename the
// table and put its name back at the end.
class Cuentas : public FixtureContable {
protected:
    // Values pair with the keys by position. A negative value, or a list shorter than six, leaves
    // that setting as an earlier call stored it, while 0 is written as a real setting.
    void Digitos(const QList<int>& d) {
        const QStringList claves{"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                                 "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};
        for (int i = 0; i < claves.size(); ++i)
            if (i < d.size() && d[i] >= 0) Config(claves[i], QString::number(d[i]));
    }
    // A null QVariant is stored as NULL, which is how an account without optional code, payment
    // mean or view is set up.
    void Cuenta(const QString& codigo, const QString& desc, const QVariant& opcional, const QVariant& medio,
                const QVariant& vista = QVariant()) {
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, MEDIODEPAGO, TIPOVISTA) VALUES (?, ?, ?, ?, ?)",
                     {codigo, desc, opcional, medio, vista});
    }
    // The bank is inserted exactly as given, so callers pass it already padded to four characters
    // ("   7"), the form in which the tables hold it.
    void Chequera(const QString& banco, const QString& serie, int desde, int hasta, const QString& cuenta = "",
                  const QString& diferido = "") {
        c().Ejecutar("INSERT INTO V_TA_CTRL_CHEQUERAS (IDBANCO, SERIE, NUMERO_DESDE, NUMERO_HASTA, CUENTABANCO, "
                     "CUENTABANCODIFERIDO) VALUES (?, ?, ?, ?, ?, ?)",
                     {banco, serie, desde, hasta, cuenta, diferido});
    }
};
RENDALIA_EN_AMBOS_MOTORES(Cuentas);

TEST_P(Cuentas, DigitosYPosicionesDelPlan) {
    CargaDigitosPlanCuentas();
    CargaPosicionesPlanCuentas();
    EXPECT_EQ(gDigitosTotal, 0);
    EXPECT_EQ(gPosTotal, 0);
    // Only the first and fifth levels get digits, 1 and 4. Positions are running totals, so a
    // level without digits repeats the one before: 1, 1, 1, 1, 5, 5. The position loader alone is
    // called here, and it must still see the new settings.
    Digitos({1, -1, -1, -1, 4, -1});
    CargaPosicionesPlanCuentas();
    EXPECT_EQ(QList<short>({gPosCapitulo, gPosSubCapitulo, gPosRubro, gPosSubRubro, gPosCuenta, gPosSubCuenta}),
              QList<short>({1, 1, 1, 1, 5, 5}));
    // With every level set the totals are 1, 1+1=2, 2+2=4, 4+2=6, 6+3=9 and 9+3=12, and the last
    // one is the full width of an account code.
    Digitos({1, 1, 2, 2, 3, 3});
    CargaDigitosPlanCuentas();
    CargaPosicionesPlanCuentas();
    EXPECT_EQ(gDigitosTotal, 12);
    EXPECT_EQ(QList<short>({gPosCapitulo, gPosSubCapitulo, gPosRubro, gPosSubRubro, gPosCuenta, gPosSubCuenta}),
              QList<short>({1, 2, 4, 6, 9, 12}));
    EXPECT_EQ(gPosTotal, 12);
    // 40000 is above 32767, the most a 16-bit short can hold, so the load has to throw rather than
    // wrap to a negative width.
    Config("Digitos_SubCuenta", "40000");
    EXPECT_THROW(CargaDigitosPlanCuentas(), ErrorBaseDatos);
}

TEST_P(Cuentas, ChequesEnCarteraYFirmados) {
    // Three cheques share bank and number, so the amount is all that can tell them apart.
    for (int imp : {100, 200, 300})
        c().Ejecutar("INSERT INTO V_CHEQUESENCARTERA (IDBANCO, NROCOMPROBANTEBANCARIO, IMPORTE) VALUES ('   7', 'A-123', ?)",
                     {imp});
    std::unique_ptr<Recordset> rs;
    // The bank is asked without its padding and the number with stray blanks. Both are brought to
    // the stored form before the search, and the recordset is left on the row of 200.
    EXPECT_TRUE(ExisteChequeEnCartera("7", " A-123 ", rs, Moneda::DesdeEntero(200)));
    EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeEntero(200));
    // True means that the cheque exists, not that the amount was matched: nobody holds 250, so a
    // caller who cares must read IMPORTE from the row it gets.
    EXPECT_TRUE(ExisteChequeEnCartera("7", "A-123", rs, Moneda::DesdeEntero(250)));
    EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeEntero(100)) << "sin coincidencia vuelve al primero";
    EXPECT_TRUE(ExisteChequeEnCartera("7", "A-123", rs, Moneda()));
    EXPECT_FALSE(ExisteChequeEnCartera("8", "A-123", rs, Moneda()));

    c().Ejecutar("INSERT INTO V_CHEQUESFIRMADOS (CUENTA, NROCOMPROBANTEBANCARIO) VALUES ('1110200001', 'B-55')");
    EXPECT_TRUE(ExisteChequeFirmado(" 1110200001 ", "B-55"));
    EXPECT_FALSE(ExisteChequeFirmado("1110200001", "B-56"));
}

TEST_P(Cuentas, NumeroDeChequera) {
    // Two ranges of one series leave a gap from 201 to 299; both ends of a range count as inside
    // it.
    Chequera("   7", "A", 100, 200);
    Chequera("   7", "A", 300, 400);
    EXPECT_TRUE(ValidaNumeroChequera("7", "A", 100, true));
    EXPECT_TRUE(ValidaNumeroChequera("7", "A", 400, true));
    // The last argument only decides whether a number outside the ranges of a known series is
    // told. An unknown series or bank shows its box even with false, as the calls further down
    // check.
    EXPECT_FALSE(ValidaNumeroChequera("7", "A", 250, false));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_FALSE(ValidaNumeroChequera("7", "A", 250, true));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Rangos Habilitados: \r\nSerie: A Desde: 300 Hasta: 400");
    EXPECT_FALSE(ValidaNumeroChequera("7", "B", 150, false)) << "otra serie: se muestran las chequeras";
    EXPECT_EQ(dialogos->mostrados[1].texto,
              "Chequeras Habilitadas:\r\nSerie: A Desde: 300 Hasta: 400\r\nSerie: A Desde: 100 Hasta: 200\r\n");
    EXPECT_FALSE(ValidaNumeroChequera("9", "A", 150, false));
    EXPECT_EQ(dialogos->mostrados[2].texto, "No hay Chequeras Habilitadas ");
    EXPECT_EQ(dialogos->mostrados[2].titulo, "Atencion!");
}

TEST_P(Cuentas, CuentasDeBancos) {
    // The digits add up to 1+1+1+2+5+0 = 10, and the five-digit titles below cover the first four
    // levels.
    Digitos({1, 1, 1, 2, 5, 0});
    Config("TituloBancos", "11102");
    Config("TITULOBANCOSDIFERIDO", "11103");
    Chequera("   1", "A", 1, 100, "1110200001", "1110300001");
    EXPECT_EQ(ObtieneCuentaBanco("1", false, false), "1110200001");
    EXPECT_EQ(ObtieneCuentaBanco("1", true, false), "1110300001");
    // Bank 7 has no chequera, so its account is built from the title and the bank number filled
    // with zeros to the five digits left: 11102 + 00007.
    EXPECT_EQ(ObtieneCuentaBanco("7", false, false), "1110200007") << "la cuenta que daria el plan";
    // With the third argument set the text is taken as an account: one found in a chequera comes
    // back, an unknown one gives empty text.
    EXPECT_EQ(ObtieneCuentaBanco("1110200001", false, true), "1110200001");
    EXPECT_EQ(ObtieneCuentaBanco("1110299999", false, true), "");
    // The way back also searches the deferred accounts and returns the bank with its padding. An
    // account that no chequera holds is returned as it came.
    EXPECT_EQ(ObtieneBancoDeCuenta("1110300001"), "   1");
    EXPECT_EQ(ObtieneBancoDeCuenta("1110200009"), "1110200009");
    EXPECT_EQ(ObtieneBancoDeCuenta("12"), "12") << "mas corta que el ancho";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    // A four-digit title no longer fits the ten-digit plan. The box reports it and the account is
    // still returned unchanged.
    Config("TituloBancos", "1110");
    EXPECT_EQ(ObtieneBancoDeCuenta("1110200009"), "1110200009");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("Incoherencia en la configuracion"));
}

TEST_P(Cuentas, CuentasDeImpuestos) {
    QString iva = "x", ib = "x", gan = "x", desc = "x";
    Config("CuentaDesCuentosOtorgados", "4300000001");
    CuentaIVADF(iva, ib, gan, desc, true);
    EXPECT_EQ(QStringList({iva, ib, gan, desc}), QStringList({"", "", "", "4300000001"})) << "tabla vacia";
    CuentaIVADF(iva, ib, gan, desc, false);
    EXPECT_EQ(desc, " ") << "clave que falta";
    // The row mixes blank, NULL and padded values to exercise the fallbacks. With true, the blank
    // CB_RETIVA gives way to CFI_RETPERC, trimmed, and the empty CB_DESCUENTO to the setting. With
    // false, the two NULL columns for gan leave it empty.
    c().Ejecutar("INSERT INTO TA_CUENTASIVA (CB_RETIVA, PG_RETIVA, CFI_RETPERC, CB_RETIB, CFI_RETIBTOS, PG_RETGAN, "
                 "CFI_RETIGAN, CB_RETGAN, CB_DESCUENTO) VALUES ('   ', '2140000001', '  2130000001 ', '1150000002', "
                 "'2150000001', NULL, NULL, '1150000003', '')");
    CuentaIVADF(iva, ib, gan, desc, true);
    EXPECT_EQ(QStringList({iva, ib, gan, desc}), QStringList({"2130000001", "1150000002", "1150000003", "4300000001"}));
    CuentaIVADF(iva, ib, gan, desc, false);
    EXPECT_EQ(QStringList({iva, ib, gan}), QStringList({"2140000001", "2150000001", ""}));
}

// A table that cannot be read: one box; Ignore, as any answer, leaves the
// accounts as the caller passed them, with no box for each later step.
TEST_P(Cuentas, CuentasDeImpuestosIlegiblesUnaCaja) {
    c().Ejecutar("ALTER TABLE TA_CUENTASIVA RENAME TO TA_CUENTASIVA_APARTE");
    for (const int respuesta : {Respuesta::Ignorar, Respuesta::Abortar}) {
        SCOPED_TRACE(respuesta);
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        // The second answer is there for a box that must not appear: the count below would then be
        // 2.
        dialogos->respuestas << respuesta << Respuesta::Abortar;
        QString iva = "a", ib = "b", gan = "c", desc = "d";
        CuentaIVADF(iva, ib, gan, desc, true);
        EXPECT_EQ(QStringList({iva, ib, gan, desc}), QStringList({"a", "b", "c", "d"}));
        EXPECT_EQ(dialogos->mostrados.size(), 1);
    }
    c().Ejecutar("ALTER TABLE TA_CUENTASIVA_APARTE RENAME TO TA_CUENTASIVA");
}

TEST_P(Cuentas, MediosDePago) {
    // Each account tries one rule: a view other than BC, a mean in lower case with a trailing
    // blank, no optional code, and no mean at all.
    Cuenta("1110100001", "Caja", "EF", "EF");
    Cuenta("1110200001", "Cheques", "CH", "CH", "BC");
    Cuenta("1110200002", "Cheques sin vista", "CH2", "CH", "XX");
    Cuenta("1130000001", "Retencion", "RG1", "rg ");
    Cuenta("1140000001", "Tarjeta", "TJ", "TJ");
    Cuenta("1160000001", "Sin opcional", QVariant(), "DC");
    Cuenta("1170000001", "No es medio", "NM", QVariant());
    QString lista, codigos;
    const QString r = ListaMediosDePago(lista, codigos);
    // Entries are ordered by optional code and each is preceded by the separator, the first
    // included. The accounts lacking an optional code or a mean are left out, and codigos follows
    // the same order.
    EXPECT_EQ(r, " , CH , CH2 , EF , RG1 , TJ");
    EXPECT_TRUE(lista.startsWith("CH: Cheques\r\nCH2: Cheques sin vista\r\nEF: Caja\r\n"));
    EXPECT_EQ(codigos, " , 1110200001 , 1110200002 , 1110100001 , 1130000001 , 1140000001");

    QString desc = "previa";
    EXPECT_TRUE(CuentaMedioPagoEfectivo("RG1", desc, ""));
    EXPECT_EQ(desc, "Retencion");
    EXPECT_TRUE(CuentaMedioPagoEfectivo("1110100001", desc, "")) << "ExisteCuenta prueba tambien el codigo";
    EXPECT_FALSE(CuentaMedioPagoCheque("1110200001", desc, "")) << "solo por codigo opcional";
    EXPECT_TRUE(CuentaMedioPagoCheque("EF", desc, "1110200001")) << "el codigo de cuenta manda";
    EXPECT_TRUE(CuentaMedioPagoTarjeta("TJ", desc, ""));
    EXPECT_FALSE(CuentaMedioPagoTarjeta("", desc, ""));

    QString cuenta;
    // The view XX makes the answer false, yet the account and description are filled in all the
    // same, so they cannot be read as a sign of success.
    EXPECT_FALSE(CuentaMedioPagoBanco("CH2", cuenta, desc));
    EXPECT_EQ(cuenta, "1110200002");
    EXPECT_EQ(desc, "Cheques sin vista");
    cuenta = "1160000001";
    EXPECT_TRUE(CuentaMedioPagoBanco("CH", cuenta, desc)) << "el opcional manda en el segundo orden";
    EXPECT_EQ(cuenta, "1110200001");
    cuenta = "1160000001";
    // Without an optional code the account passed in decides, and its mean DC satisfies only the
    // first of these two calls. With both blank nothing is looked up as found.
    EXPECT_TRUE(CuentaMedioPagoDC("", cuenta, desc));
    EXPECT_FALSE(CuentaMedioPagoDB("", cuenta, desc));
    QString vacia;
    EXPECT_FALSE(CuentaMedioPagoDC("", vacia, desc));
}

// A failing look-up goes to the caller's handler; an account that does not
// exist is no error.
TEST_P(Cuentas, UnaBusquedaFallidaLlegaAlLlamador) {
    Cuenta("1110100001", "Caja", "EF", "EF");
    QString desc;
    EXPECT_FALSE(CuentaMedioPagoEfectivo("NADA", desc, ""));
    // With the table gone the search itself fails, and the exception must reach the caller without
    // a box being shown on the way.
    c().Ejecutar("ALTER TABLE MA_CUENTAS RENAME TO MA_CUENTAS_FUERA");
    EXPECT_THROW(CuentaMedioPagoEfectivo("EF", desc, ""), ErrorBaseDatos);
    EXPECT_THROW(CuentaMedioPagoCheque("EF", desc, ""), ErrorBaseDatos);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    c().Ejecutar("ALTER TABLE MA_CUENTAS_FUERA RENAME TO MA_CUENTAS");
}

TEST_P(Cuentas, SinMediosDePagoTodoVacio) {
    QString lista = "x", codigos = "y";
    EXPECT_EQ(ListaMediosDePago(lista, codigos), "");
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_TRUE(codigos.isEmpty());
}
