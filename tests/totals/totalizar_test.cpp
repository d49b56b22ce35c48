// The whole-voucher totals pass and the perceptions of a sale.

#include "ayuda_totales.h"

#include <QCoreApplication>
#include <QTimer>
#include <map>

// Fills grids of tasks, articles and other concepts, runs clsTotales::Totalizar over them and
// checks the amounts. A completed pass leaves its sums in UltimaPasada and the voucher total in
// mTotal: net, VAT and perception lines are gathered from the rows, and for a sale the perception
// step follows. Silencioso gives the arguments of a pass that shows no totals dialog.
// PercepcionesTest builds on the same fixture with a perception table and the agent settings.
// Configuration must be stored before the record is created.
class TotalizarTest : public TotalesBase {
protected:
    void SetUp() override {
        TotalesBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Config("PIVA", "21");
        Config("PIVARec", "10.5");
        Config("CONDIVAEMPRESA", "1");
        // The session is shared and ImportesExtraYUnidades sets unidadBL, so the units are emptied
        // here to keep that choice out of the other tests.
        gSesion().unidadM3.clear();
        gSesion().unidadBL.clear();
        gSesion().unidadKG.clear();
    }
    // Adds a row at the end and fills the named cells. The grids start with one row that holds no
    // line, so the first call writes row 1.
    static void Fila(GrillaLineas& g, const std::map<int, QString>& celdas) {
        g.SetRows(g.Rows() + 1);
        for (const auto& [col, texto] : celdas) g.SetTextMatrix(g.Rows() - 1, col, texto);
    }
    clsTotales::ArgumentosTotalizar Silencioso(const QString& letra = "A") {
        clsTotales::ArgumentosTotalizar a;
        a.Letra = letra;
        a.MuestraFormTotales = false;
        a.SoloTotalizar = true;
        return a;
    }
    GrillaLineas tareas{1, ColumnasGrilla::Tareas}, articulos{1, ColumnasGrilla::Articulos},
        otros{1, ColumnasGrilla::OtrosConceptos};
};
RENDALIA_EN_AMBOS_MOTORES(TotalizarTest);

TEST_P(TotalizarTest, SinGrillas) {
    clsTotales t(c());
    // Planted so that the check below can tell an untouched field from one reset to 0.
    t.mImporteIVA = M("5");
    auto a = Silencioso();
    t.Totalizar(nullptr, nullptr, nullptr, a);
    EXPECT_EQ(t.mTotal, M("0"));
    EXPECT_EQ(t.mAlicIVA, L("0.00"));
    EXPECT_EQ(t.mNetoGravado, M("0"));
    EXPECT_EQ(t.mImporteIVA, M("5")) << "silent mode writes no VAT by rate";
    EXPECT_NE(t.FrmMvVTotales, nullptr) << "the silent pass keeps the dialog it created";
}

TEST_P(TotalizarTest, LineasDeTareas) {
    // 1:30 at 100 is 1.5 x 100 = 150. The second line has no time and nets 0. The third, 2:00 at
    // 50, is marked exempt in column 5, so its 100 is untaxed in spite of the 10.5 in column 23.
    // The fourth has nothing in column 0 and is skipped. VAT is 21 % of 150 = 31.5, and the total
    // 250 + 31.5 = 281.5.
    Fila(tareas, {{0, "1"}, {2, "1:30"}, {6, "100"}});
    Fila(tareas, {{0, "2"}, {2, ""}, {6, "100"}});
    Fila(tareas, {{0, "3"}, {2, "2:00"}, {5, "1"}, {6, "50"}, {23, "10.5"}});
    Fila(tareas, {{0, ""}, {2, "9:00"}, {6, "999"}});
    clsTotales t(c());
    auto a = Silencioso();
    t.Totalizar(&tareas, nullptr, nullptr, a);
    const auto& p = t.UltimaPasada;
    EXPECT_EQ(p.ServiciosSinIVA, M("250"));
    EXPECT_EQ(p.NetoGravado, M("150"));
    EXPECT_EQ(p.NetoNoGravado, M("100"));
    EXPECT_EQ(p.TotalIVA, M("31.5")) << "31.5 prorated, none on a line without time, whose net is 0";
    EXPECT_EQ(p.ImporteIVARec, M("0"));
    EXPECT_EQ(p.AlicIVA1, 21.0f);
    EXPECT_EQ(p.AlicIVA2, 0.0f) << "an exempt line claims no slot";
    EXPECT_EQ(p.ImporteIVA1, M("31.5"));
    EXPECT_EQ(p.NetoGravado1, M("150"));
    EXPECT_EQ(t.mTotal, M("281.5"));
}

TEST_P(TotalizarTest, RecargoDeIvaSegunCondicionDelCliente) {
    Fila(tareas, {{0, "1"}, {2, "1:00"}, {6, "100"}});
    Fila(otros, {{0, "Flete"}, {1, "100"}});
    // The surcharge covers both grids: 10.5 % of 100 + 100 is 21, for conditions 2 and 6 but not
    // for 1.
    for (const auto& [condicion, recargo] : QList<QPair<QString, QString>>{{"2", "21"}, {"6", "21"}, {"1", "0"}}) {
        clsTotales t(c());
        t.mAlicIVARec = "10.5";
        auto a = Silencioso();
        a.CondIVACliente = condicion;
        t.Totalizar(&tareas, nullptr, &otros, a);
        EXPECT_EQ(t.UltimaPasada.ImporteIVARec, Utilidades::TextoAMoneda(recargo)) << condicion.toStdString();
    }
}

TEST_P(TotalizarTest, TasasEnCasillas) {
    // The three slots fill in order of appearance, so the rate of 5 finds none left. Total VAT is
    // 21 + 10.5 + 27 + 5 = 63.5, while the slots add up to 58.5.
    for (const char* tasa : {"21", "10.5", "27", "5"})
        Fila(articulos, {{0, "A"}, {8, "1"}, {20, "100"}, {36, tasa}});
    clsTotales t(c());
    auto a = Silencioso();
    t.Totalizar(nullptr, &articulos, nullptr, a);
    const auto& p = t.UltimaPasada;
    EXPECT_EQ(p.AlicIVA1, 21.0f);
    EXPECT_EQ(p.AlicIVA2, 10.5f);
    EXPECT_EQ(p.AlicIVA3, 27.0f);
    EXPECT_EQ(p.TotalIVA, M("63.5")) << "the fourth rate counts in the totals";
    EXPECT_EQ(p.NetoGravado, M("400"));
    EXPECT_EQ(p.ImporteIVA1 + p.ImporteIVA2 + p.ImporteIVA3, M("58.5")) << "but in no slot";
    EXPECT_TRUE(p.VariasTasas);

    // Two lines at one rate do not count as several. The record is reused, so the flag must also
    // fall back from the true of the pass before.
    GrillaLineas una(1, ColumnasGrilla::Articulos);
    Fila(una, {{0, "A"}, {8, "1"}, {20, "100"}, {36, "21"}});
    Fila(una, {{0, "B"}, {8, "1"}, {20, "100"}, {36, "21"}});
    t.Totalizar(nullptr, &una, nullptr, a);
    EXPECT_FALSE(t.UltimaPasada.VariasTasas);
}

TEST_P(TotalizarTest, ChequeoDePrecioFinal) {
    struct Caso {
        const char* nombre;
        const char* letra;
        QString tc, descuento;
        const char* neto;
        const char* iva;
    };
    // Column 17 holds a final price of 120, which 100 plus 21 % = 121 does not match. On letter B,
    // in upper or lower case, the final price rules: 120 / 1.21 = 99.1736, and the VAT is the
    // rest, 20.8264. A line discount, the type FP or letter A leaves the line's own net: 100, or
    // 95 with 5 % off and 19.95 of VAT.
    const Caso casos[] = {
        {"letra B", "B", "", "", "99.1736", "20.8264"},
        {"letra b", "b", "", "", "99.1736", "20.8264"},
        {"con descuento", "B", "", "5", "95", "19.95"},
        {"proforma", "B", "FP", "", "100", "21"},
        {"letra A", "A", "", "", "100", "21"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        GrillaLineas g(1, ColumnasGrilla::Articulos);
        Fila(g, {{0, "A"}, {8, "1"}, {17, "120"}, {20, "100"}, {36, "21"}, {14, k.descuento}});
        clsTotales t(c());
        t.mTc = k.tc;
        auto a = Silencioso(k.letra);
        t.Totalizar(nullptr, &g, nullptr, a);
        EXPECT_EQ(t.UltimaPasada.NetoGravado, M(k.neto));
        EXPECT_EQ(t.UltimaPasada.TotalIVA, M(k.iva));
        EXPECT_EQ(t.UltimaPasada.ImporteIVA1, M(k.iva));
        EXPECT_EQ(t.mImporteIVAInsumos, t.UltimaPasada.ImporteIvaInsumos) << "the tab keeps the line's own VAT";
    }
}

TEST_P(TotalizarTest, ImportesExtraYUnidades) {
    // Column 99 is added once per line and not per unit: 2 x 10 + 10 and 3 x 10 + 5 make 65.
    Fila(articulos, {{0, "A"}, {8, "2"}, {19, "1"}, {20, "10"}, {99, "10"}, {66, "4"}});
    Fila(articulos, {{0, "B"}, {8, "3"}, {19, "1"}, {20, "10"}, {99, "5"}, {66, "6"}});
    clsTotales t(c());
    auto a = Silencioso();
    t.Totalizar(nullptr, &articulos, nullptr, a);
    EXPECT_EQ(t.UltimaPasada.NetoNoGravado, M("65"));
    EXPECT_EQ(t.UltimaPasada.RepuestosSinIVA, M("65"));
    EXPECT_EQ(t.mTotalBL, M("5")) << "without a package unit, the quantities";
    // Once the session names this unit the total takes column 66, 4 + 6 = 10, in place of the
    // quantities 2 + 3.
    gSesion().unidadBL = "BL";
    t.Totalizar(nullptr, &articulos, nullptr, a);
    EXPECT_EQ(t.mTotalBL, M("10"));
}

TEST_P(TotalizarTest, LineasDePercepcionYRecargoDeTarjeta) {
    // Column 4 marks a perception line, RB for gross income and RI for VAT, in upper or lower
    // case. The 43101 in column 3 makes a row a card surcharge, and -1 in column 6 makes it
    // exempt.
    Fila(otros, {{0, "Perc IB"}, {1, "7"}, {4, "rb"}});
    Fila(otros, {{0, "Perc IVA"}, {1, "3"}, {4, "RI"}});
    Fila(otros, {{0, ""}, {1, "50"}, {3, "43101"}});
    Fila(otros, {{0, "Exento"}, {1, "20"}, {6, "-1"}});
    Fila(otros, {{0, "Flete"}, {1, "100"}, {6, "10.5"}});
    clsTotales t(c());
    auto a = Silencioso();
    t.mEsProveedores = true; // perceptions as the lines made them
    t.Totalizar(nullptr, nullptr, &otros, a);
    const auto& p = t.UltimaPasada;
    EXPECT_EQ(p.PercepcionIBrutos, M("7"));
    EXPECT_EQ(p.PercepcionIVA, M("3"));
    EXPECT_EQ(p.RecargoTarjeta, M("50")) << "a surcharge row with an empty concept still counts";
    EXPECT_EQ(p.OtrosSinIVA, M("120"));
    EXPECT_EQ(p.Parcial, M("120"));
    EXPECT_EQ(p.NetoNoGravado, M("20"));
    // The 10.5 in column 6 chooses the slot, yet the VAT is 21 % of the 100.
    EXPECT_EQ(p.TotalIVA, M("21")) << "default rate";
    EXPECT_EQ(p.AlicIVA1, 10.5f) << "filed under column 6";
    // 120 of lines, 21 of VAT and 7 + 3 of perceptions; the card surcharge of 50 is not in it.
    EXPECT_EQ(t.mTotal, M("151")) << "silent total with the perception lines";
}

// A line whose ITC tax overflows the amount type: the handler's Retry runs
// that one statement again and Ignore goes on with the next, so the rest of
// the line (net, filing) still counts once and the next line is untouched.
TEST_P(TotalizarTest, ReintentarEIgnorarObranPorSentencia) {
    struct Caso {
        const char* nombre;
        QList<int> respuestas;
        int mostrados;
    };
    // A retry meets the same data and fails again, so one message is shown for each answer, until
    // Ignore lets the line go on.
    const Caso casos[] = {
        {"ignorar", {Respuesta::Ignorar}, 1},
        {"reintentar e ignorar", {Respuesta::Reintentar, Respuesta::Ignorar}, 2},
        {"reintentar dos veces e ignorar", {Respuesta::Reintentar, Respuesta::Reintentar, Respuesta::Ignorar}, 3},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        GrillaLineas g(1, ColumnasGrilla::Articulos);
        // Column 96 holds the tax that fails. The rest of the line is 2 x 5000000 = 10000000; with
        // B's 100 the net is 10000100, the VAT 2100021 and the total 12100121.
        Fila(g, {{0, "A"}, {8, "2"}, {20, "5000000"}, {36, "21"}, {96, "500000000000000"}});
        Fila(g, {{0, "B"}, {8, "1"}, {20, "100"}, {36, "21"}});
        dialogos->mostrados.clear();
        for (int r : k.respuestas) dialogos->respuestas << r;
        clsTotales t(c());
        auto a = Silencioso();
        t.Totalizar(nullptr, &g, nullptr, a);
        EXPECT_EQ(dialogos->mostrados.size(), k.mostrados);
        const auto& p = t.UltimaPasada;
        EXPECT_EQ(p.Parcial, M("10000100"));
        EXPECT_EQ(p.NetoGravado, M("10000100")) << "the net after the failing statement is counted";
        EXPECT_EQ(p.TotalIVA, M("2100021"));
        EXPECT_EQ(p.ImporteIVA1, M("2100021"));
        EXPECT_EQ(p.NetoGravado1, M("10000100"));
        EXPECT_EQ(p.ImpuestoITC, M("0"));
        EXPECT_EQ(t.mTotal, M("12100121"));
    }
    // Any other answer leaves: no total is written.
    GrillaLineas g(1, ColumnasGrilla::Articulos);
    Fila(g, {{0, "A"}, {8, "2"}, {20, "5000000"}, {36, "21"}, {96, "500000000000000"}});
    dialogos->respuestas << Respuesta::Abortar;
    clsTotales t(c());
    // A total from before the pass: finding it again at the end shows that no partial sum replaced
    // it.
    t.mTotal = M("7");
    auto a = Silencioso();
    t.Totalizar(nullptr, &g, nullptr, a);
    EXPECT_EQ(t.mTotal, M("7"));
}

class PercepcionesTest : public TotalizarTest {
protected:
    void SetUp() override {
        TotalizarTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Config("AGENTEDERETENCION", "SI");
        Config("AGENTEDERETENCIONGAN", "SI");
        // The three codes charge 3 %. Code 12 has a minimum of 1000, code 5 an exclusion in
        // CIVA_EXCLUIR3 and code 7 neither, so a perception of 0 can be traced to one cause.
        c().Ejecutar("INSERT INTO V_TA_PERCEPCION (IDPERCEPCION, PERCEPCION, MINIMONOIMPONIBLE, CIVA_EXCLUIR3) VALUES "
                     "('  12', 3, '1000', NULL), ('   5', 3, '0', '1'), ('   7', 3, '0', NULL)");
    }
};
RENDALIA_EN_AMBOS_MOTORES(PercepcionesTest);

TEST_P(PercepcionesTest, PercepcionDeIva) {
    struct Caso {
        const char* codigo;
        const char* neto;
        bool lineaRI;
        const char* percepcion;
        const char* tasa;
    };
    // 2000 is above the minimum and bears 3 %, 60. 1000 just equals it and bears nothing, and then
    // the 4 of the RI line is dropped as well. Code 5 still reports its rate of 3 although the
    // amount is 0. Code 99 is not in the table, so the 4 of the RI line stays, with rate 0.
    const Caso casos[] = {
        {" 12", "2000", false, "60", "3"}, {"12", "1000", false, "0", "0"}, {"12", "1000", true, "0", "0"},
        {"5", "2000", false, "0", "3"},    {"99", "2000", true, "4", "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.codigo) + " " + k.neto);
        GrillaLineas g(1, ColumnasGrilla::OtrosConceptos);
        Fila(g, {{0, "Flete"}, {1, k.neto}});
        if (k.lineaRI) Fila(g, {{0, "Perc"}, {1, "4"}, {4, "RI"}});
        clsTotales t(c());
        auto a = Silencioso();
        a.IdPercIVA = k.codigo;
        t.Totalizar(nullptr, nullptr, &g, a);
        EXPECT_EQ(t.UltimaPasada.PercepcionIVA, M(k.percepcion));
        EXPECT_EQ(t.mPorcentajeRetIVA, M(k.tasa));
    }
}

TEST_P(PercepcionesTest, PercepcionDeIngresosBrutos) {
    // Surcharge lines bear no perception: 3 % of 1050 - 50.
    Fila(otros, {{0, "Flete"}, {1, "1000"}});
    Fila(otros, {{0, "Recargo"}, {1, "50"}, {3, "43101"}});
    // 1.23456 is held with four decimals as 1.2346, so with the 30 it makes 31.2346, rounded to
    // 31.23.
    Fila(otros, {{0, "Perc"}, {1, "1.23456"}, {4, "RB"}});
    clsTotales t(c());
    auto a = Silencioso();
    a.IDPercIB = "7";
    t.Totalizar(nullptr, nullptr, &otros, a);
    EXPECT_EQ(t.UltimaPasada.PercepcionIBrutos, M("31.23")) << "30 plus the RB line, rounded";
    EXPECT_EQ(t.mPorcentajeRetIB, M("3"));

    // Not an agent: the RB lines stay, only rounded.
    Config("AGENTEDERETENCION", "NO");
    // The arguments still carry code 7, so it is the agent setting alone that stops the 3 % from
    // being added.
    clsTotales sinAgente(c());
    sinAgente.Totalizar(nullptr, nullptr, &otros, a);
    EXPECT_EQ(sinAgente.UltimaPasada.PercepcionIBrutos, M("1.23"));

    // A purchase: no perception step, nothing rounded.
    clsTotales compra(c());
    compra.mEsProveedores = true;
    compra.Totalizar(nullptr, nullptr, &otros, a);
    EXPECT_EQ(compra.UltimaPasada.PercepcionIBrutos, M("1.2346"));
}

TEST_P(PercepcionesTest, PreciosFinalesDerivanNetoIvaYPercepcion) {
    Config("PreciosFinales", "SI");
    Config("PuntoVentaRentas", "2");
    GrillaLineas g(1, ColumnasGrilla::Articulos);
    // Net, VAT and perception must add up to 124, so the net is 124 / (1 + 0.21 + 0.03) = 100,
    // which gives 21 and 3.
    Fila(g, {{0, "A"}, {8, "1"}, {17, "124"}, {20, "124"}, {36, "21"}});
    clsTotales t(c());
    auto a = Silencioso("B");
    a.IDPercIB = "7";
    a.Sucursal = "1";
    t.Totalizar(nullptr, &g, nullptr, a);
    // The preliminary total of 124 holds net, VAT and perception.
    EXPECT_EQ(t.UltimaPasada.NetoGravado, M("100"));
    EXPECT_EQ(t.UltimaPasada.TotalIVA, M("21"));
    EXPECT_EQ(t.UltimaPasada.PercepcionIBrutos, M("3"));
    EXPECT_EQ(t.mTotal, M("124"));

    // Two rates in use: no derivation.
    Fila(g, {{0, "B"}, {8, "1"}, {17, "110.5"}, {20, "100"}, {36, "10.5"}});
    // One divisor cannot serve lines of two rates, so the perception is plainly 3 % of the net
    // that the lines gave.
    t.Totalizar(nullptr, &g, nullptr, a);
    EXPECT_TRUE(t.UltimaPasada.VariasTasas);
    EXPECT_EQ(t.UltimaPasada.PercepcionIBrutos,
              Totales::Redondeado(Totales::ADinero(t.UltimaPasada.NetoGravado.ADouble() * 3 / 100)));
}

// Final prices with internal taxes: a total of 134 holding 10 of internal
// taxes breaks into 100 + 21 + 3 for another point of sale, 99.7581 + 3.29
// for the registered one. A missing "PuntoVentaRentas" reads as one blank,
// which equals no branch, not even an empty one.
TEST_P(PercepcionesTest, PuntoDeVentaDeRentas) {
    Config("PreciosFinales", "SI");
    struct Caso {
        const char* punto; // nullptr: key missing
        const char* sucursal;
        const char* neto;
        const char* percepcion;
    };
    // Without the 10 of internal taxes 124 is left, and 124 / 1.24 = 100. At the registered point
    // those 10 bear the perception too: their 0.30 comes off first, 123.7 / 1.24 = 99.7581, and 3
    // % of 109.7581 is 3.29. 0001 matches 1 and 0003 matches 3, so leading zeros do not count.
    const Caso casos[] = {
        {nullptr, "", "100", "3"},          {nullptr, "1", "100", "3"},
        {"2", "1", "100", "3"},             {"1", "1", "99.7581", "3.29"},
        {"1", "0001", "99.7581", "3.29"},   {"0003", "3", "99.7581", "3.29"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.punto ? k.punto : "(sin clave)") + " / " + k.sucursal);
        if (k.punto) Config("PuntoVentaRentas", k.punto);
        else c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'PUNTOVENTARENTAS'");
        GrillaLineas g(1, ColumnasGrilla::Articulos);
        Fila(g, {{0, "A"}, {8, "1"}, {17, "134"}, {20, "100"}, {36, "21"}, {43, "10"}});
        clsTotales t(c());
        auto a = Silencioso("B");
        a.IDPercIB = "7";
        a.Sucursal = k.sucursal;
        t.Totalizar(nullptr, &g, nullptr, a);
        EXPECT_EQ(t.UltimaPasada.NetoGravado, M(k.neto));
        EXPECT_EQ(t.UltimaPasada.PercepcionIBrutos, M(k.percepcion));
    }
}

TEST_P(PercepcionesTest, TasaEnLineaReemplazaLaDeLaTabla) {
    Fila(otros, {{0, "Flete"}, {1, "2000"}});
    clsTotales t(c());
    // The table's rate for code 12 would give 3 % of 2000 = 60. This one takes its place, 1.5 % of
    // 2000 = 30, and is also the rate reported.
    t.gPercepcionIBOnLine = "1.5";
    auto a = Silencioso();
    a.IDPercIB = "12";
    t.Totalizar(nullptr, nullptr, &otros, a);
    EXPECT_EQ(t.UltimaPasada.PercepcionIBrutos, M("30"));
    EXPECT_EQ(t.mPorcentajeRetIB, M("1.5"));
}

TEST_P(TotalizarTest, AtajosSilenciosos) {
    Fila(otros, {{0, "Flete"}, {1, "100"}});
    // 100 + 21 of VAT + 10.005 exempt is 131.005, half way between two cents, and it goes to the
    // even one, 131.00, not to 131.01.
    Fila(otros, {{0, "Exento"}, {1, "10.005"}, {6, "-1"}});
    clsTotales t(c());
    EXPECT_EQ(t.ObtieneImporte(nullptr, nullptr, &otros), M("131.00")) << "rounded to the configured decimals";
    EXPECT_EQ(t.ObtieneImporteNeto(nullptr, nullptr, &otros), M("110.005")) << "the net is not rounded";
    EXPECT_EQ(t.ObtieneImporte(nullptr, nullptr, &otros, "", "A", "", "", false, false, true), M("110"))
        << "every line exempt; 110.005 halves to even";
}

// The tasks pass lets no pending event run: nothing can enter a second pass
// half way through the running totals of the first.
TEST_P(TotalizarTest, LaPasadaDeTareasNoCedeAlBucleDeEventos) {
    // Many lines give the pass as many occasions to yield, in case it did so between one and the
    // next.
    for (int i = 0; i < 50; ++i) Fila(tareas, {{0, "1"}, {2, "1:00"}, {6, "10"}});
    clsTotales t(c());
    bool corrio = false;
    // A timer of 0 ms fires as soon as events are processed, so it gives away a pass that does so.
    // It holds corrio by reference, and processEvents below fires it while that variable still
    // exists.
    QTimer::singleShot(0, [&] { corrio = true; });
    auto a = Silencioso();
    t.Totalizar(&tareas, nullptr, nullptr, a);
    EXPECT_FALSE(corrio);
    EXPECT_EQ(t.UltimaPasada.ServiciosSinIVA, M("500"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(corrio) << "the event was pending all along";
}
