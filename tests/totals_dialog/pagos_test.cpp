// The payment tab's figures: totals and retentions of the grid, the change
// or shortfall, the default cash line, the quick-entry boxes and the row
// clean-up.

#include "ayuda_cierre.h"

class TotalesPagos : public CierreBase {
protected:
    void SetUp() override {
        CierreBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MediosBasicos();
        Config("MedioDePagoContado", "EF");
    }
    // A sale of 1000 (net 1000 at 0 %), on the payment tab.
    void Cargar(CierreMemoria& m) {
        Config("PIVA", "0");
        m.d.pParcial = M("1000");
        m.d.pNetoGravado = M("1000");
        m.d.pAlicIVA = "0";
        m.d.Cargar();
    }
    static void Fila(CierreMemoria& m, int f, const char* codigo, const char* importe, const char* medio = "",
                     const char* obs = "") {
        if (m.g.Rows() <= f) m.g.SetRows(f + 1);
        m.g.SetTextMatrix(f, 0, codigo);
        m.g.SetTextMatrix(f, 7, L(importe));
        m.g.SetTextMatrix(f, 15, medio);
        m.g.SetTextMatrix(f, 13, obs);
    }
};
RENDALIA_EN_AMBOS_MOTORES(TotalesPagos);

TEST_P(TotalesPagos, SinPagosSeProponeElEfectivo) {
    CierreMemoria m;
    Cargar(m);
    ASSERT_EQ(m.d.pTotal, M("1000"));
    EXPECT_EQ(m.g.Rows(), 2) << "the grid is unchanged";
    EXPECT_EQ(m.v.Texto("TxtAux1"), "EF");
    EXPECT_EQ(m.v.Texto("LblDescAux"), "Efectivo");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.v.Texto("TxtAux2")), M("1000"));
    EXPECT_EQ(m.v.Texto("lblVuelto"), "Faltante: " + L("1000.00"));
    EXPECT_EQ(m.d.mSolapa, 1) << "with the payment tab visible it opens on it";
}

TEST_P(TotalesPagos, ExcesoDejaLineaDeVuelto) {
    CierreMemoria m;
    Cargar(m);
    Fila(m, 1, "  EF", "1200", "EF");
    m.g.Row = 1;
    m.d.MediosPagoDefault();
    ASSERT_EQ(m.g.Rows(), 3);
    EXPECT_EQ(m.g.TextMatrix(2, 0), "EF");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(2, 7)), M("-200"));
    EXPECT_EQ(m.g.pintadas.value({2, 7}).first, QColor(255, 0, 0));
    EXPECT_EQ(m.v.Texto("lblVuelto"), "Su vuelto: " + L("200.00"));
    m.d.MuestraVuelto();
    EXPECT_EQ(m.v.Texto("lblVuelto"), "Su vuelto: 0");
}

TEST_P(TotalesPagos, TotalesYRetenciones) {
    CierreMemoria m;
    Cargar(m);
    Fila(m, 1, "  EF", "300", "ef");
    Fila(m, 2, "  RB", "50", " rb ");
    Fila(m, 3, "  RO", "20", "RO");
    Fila(m, 4, "  TJ", "800", "TJ", "@150");
    m.v.PonerTexto("TxtTot_Descuentos", L("30"));
    bool error = false;
    m.d.ObtieneTotales(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(m.v.Texto("TxtTot_Cobrado"), L("1200.00"));
    EXPECT_EQ(m.v.Texto("TxtImporteRecargo"), L("150.00"));
    EXPECT_EQ(m.v.Texto("TxtAnticipo"), L("50.00")) << "1200 - (1000 + 150)";
    EXPECT_EQ(m.v.Texto("LblTotal"), "Total :   " + L("1150.00"));
    EXPECT_EQ(m.d.mTotalRetIB, M("50"));
    EXPECT_EQ(m.d.mTotalRetIVA, M("0"));
    EXPECT_EQ(m.g.TextMatrix(2, 7), L("50.00")) << "amounts rewritten as money text";
    EXPECT_TRUE(m.d.CargoMediosDePago());
}

TEST_P(TotalesPagos, PagoQueAnulaElTotalEsRechazado) {
    CierreMemoria m;
    Cargar(m);
    Fila(m, 1, "  EF", "-999");
    bool error = false;
    m.d.ObtieneTotales(error);
    EXPECT_FALSE(error);
    Fila(m, 1, "  EF", "-1000");
    m.d.ObtieneTotales(error);
    EXPECT_TRUE(error);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, "Medios de pago incorrectos, verifique duplicados.");
}

TEST_P(TotalesPagos, EntradaRapidaYLimpiezaDeFilas) {
    CierreMemoria m;
    Cargar(m);
    m.v.PonerTexto("TxtAux1", "EF");
    int k = 13;
    m.d.TxtAux1_KeyPress(k);
    EXPECT_EQ(m.g.TextMatrix(1, 0), "EF  ") << "the code held to four characters";
    EXPECT_EQ(m.v.Texto("LblDescAux"), "Efectivo");
    m.v.PonerTexto("TxtAux2", "400");
    m.d.TxtAux2_KeyPress(k);
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 7)), M("400"));
    EXPECT_EQ(m.g.Rows(), 3) << "a row for the next pair";
    EXPECT_TRUE(m.v.Texto("TxtAux1").isEmpty());
    // A rejected code leaves the row empty and the code in its box.
    m.v.PonerTexto("TxtAux1", "ZZ");
    m.d.TxtAux1_KeyPress(k);
    EXPECT_EQ(m.g.TextMatrix(2, 0), "");
    EXPECT_EQ(m.v.Texto("TxtAux1"), "ZZ");
    // A code longer than ten characters never reaches the grid.
    m.v.PonerTexto("TxtAux1", "ABCDEFGHIJK");
    m.d.TxtAux1_KeyPress(k);
    EXPECT_EQ(k, 0);
    // Delete removes a row while two remain, then blanks the last one.
    m.g.Row = 1;
    m.d.MsflexKey(46);
    EXPECT_EQ(m.g.Rows(), 2);
    m.g.SetTextMatrix(1, 0, "  EF");
    m.d.MsflexKey(46);
    EXPECT_EQ(m.g.Rows(), 2);
    EXPECT_FALSE(m.d.CargoMediosDePago());
}

TEST_P(TotalesPagos, EditorDeLaGrilla) {
    CierreMemoria m;
    Cargar(m);
    Fila(m, 1, "  CH", "0");
    m.g.Row = 1;
    m.g.Col = 1;
    EXPECT_FALSE(m.d.MsflexGridEdt('a', "a")) << "the description never opens";
    m.g.Col = 2;
    ASSERT_TRUE(m.d.MsflexGridEdt(32));
    m.v.PonerTexto("txtEdit2", "abc");
    m.d.EditKeyCode(27);
    EXPECT_EQ(m.g.TextMatrix(1, 2), "") << "Esc discards the typed text";
    // Enter order of a cheque row: 0 -> 2 -> 4.
    m.g.Col = 0;
    ASSERT_TRUE(m.d.MsflexGridEdt(13));
    m.d.txtEdit2_KeyDown(13);
    EXPECT_EQ(m.g.Col, 2);
    Fila(m, 1, "  EF", "0");
    m.g.Col = 5;
    EXPECT_FALSE(m.d.MsflexGridEdt('1', "1")) << "a cash row has no number";
}

// A cheque in row 1 and cash in row 2 pay 1200 of 1000; the cheque's amount
// is typed again with row 1 current: the change goes on a row of its own and
// the cheque stays as it was.
TEST_P(TotalesPagos, VueltoNoPisaUnPagoDeLaFilaActual) {
    CierreMemoria m;
    Cargar(m);
    Fila(m, 1, "CH  ", "500", "CH");
    m.g.SetTextMatrix(1, 2, "  11");
    m.g.SetTextMatrix(1, 4, "A");
    m.g.SetTextMatrix(1, 5, "123");
    Fila(m, 2, "EF  ", "700", "EF");
    m.g.Row = 1;
    m.g.Col = 7;
    ASSERT_TRUE(m.d.MsflexGridEdt(13));
    m.v.PonerTexto("txtEdit2", "500");
    m.d.txtEdit2_KeyDown(13);
    ASSERT_EQ(m.g.Rows(), 4) << "the change on a row appended";
    EXPECT_EQ(m.g.TextMatrix(1, 0), "CH  ");
    EXPECT_EQ(m.g.TextMatrix(1, 2), "  11");
    EXPECT_EQ(m.g.TextMatrix(1, 4), "A");
    EXPECT_EQ(m.g.TextMatrix(1, 5), "123");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 7)), M("500"));
    EXPECT_EQ(m.g.TextMatrix(2, 0), "EF  ");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(2, 7)), M("700"));
    EXPECT_EQ(m.g.TextMatrix(3, 0), "EF");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(3, 7)), M("-200"));
    EXPECT_EQ(m.v.Texto("lblVuelto"), "Su vuelto: " + L("200.00"));
    m.d.MuestraVuelto();
    EXPECT_EQ(m.v.Texto("lblVuelto"), "Su vuelto: 0");
}

// The default line skips a step that fails and reports nothing itself: the
// change label still follows the balance.
TEST_P(TotalesPagos, LineaPorDefectoNoAvisaDeUnPasoFallido) {
    CierreMemoria m;
    Cargar(m);
    Fila(m, 1, "  EF", "1200", "EF");
    m.g.Row = 1;
    c().Ejecutar("ALTER TABLE MA_CUENTAS RENAME TO MA_CUENTAS_APARTE");
    dialogos->mostrados.clear();
    m.d.MediosPagoDefault();
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    EXPECT_EQ(m.v.Texto("lblVuelto"), "Su vuelto: " + L("200.00"));
    c().Ejecutar("ALTER TABLE MA_CUENTAS_APARTE RENAME TO MA_CUENTAS");
}
