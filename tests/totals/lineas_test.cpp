// Line totals of the three voucher grids.

#include "ayuda_totales.h"

#include <map>

// Checks how the engine fills in one grid row of tasks, articles or other concepts: it reads the
// price, quantity and flags from fixed columns and writes the amounts back into others. The
// fixture sets a rate of 21 and company condition 1, and the tests fill row 1, run the matching
// TotalizaLinea call and compare the cells as text in the locale's format. A final recomputation
// is tested for each grid, as it must keep what the operator already sees.
class LineasTest : public TotalesBase {
protected:
    void SetUp() override {
        TotalesBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Config("PIVA", "21");
        Config("CONDIVAEMPRESA", "1");
    }
};
RENDALIA_EN_AMBOS_MOTORES(LineasTest);

TEST_P(LineasTest, LineaDeTareas) {
    c().Ejecutar("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, EXENTO) VALUES ('   7', 'MANO DE OBRA', ?), "
                 "('   8', 'CURSO', ?)",
                 {false, true});
    struct Caso {
        const char* letra;
        const char* tarea;
        bool exentoServicios;
        const char* col3;
        const char* col4;
        const char* col5;
    };
    // Column 3 is the price with VAT where it applies, and column 4 is that price times the time:
    // 1:30 counts as 1.5, so 121 gives 181.50. Only letter B adds VAT here. Task 8 is exempt in
    // its own record, which also sets column 5 to 1, while the exempt-services argument drops the
    // VAT and leaves the flag at 0.
    const Caso casos[] = {
        {"B", "7", false, "121.00", "181.50", "0"},  {"b", " 7", false, "121.00", "181.50", "0"},
        {"A", "7", false, "100.00", "150.00", "0"},  {"C", "7", false, "100.00", "150.00", "0"},
        {"B", "8", false, "100.00", "150.00", "1"},  {"B", "7", true, "100.00", "150.00", "0"},
    };
    clsTotales t(c());
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.letra) + " tarea " + k.tarea);
        GrillaLineas g(2, ColumnasGrilla::Tareas);
        g.SetTextMatrix(1, 0, k.tarea);
        g.SetTextMatrix(1, 2, "1:30");
        g.SetTextMatrix(1, 6, "100.00");
        t.TotalizaLineaTareas(g, 1, k.letra, k.tarea, false, k.exentoServicios);
        EXPECT_EQ(g.TextMatrix(1, 3), L(k.col3));
        EXPECT_EQ(g.TextMatrix(1, 4), L(k.col4));
        EXPECT_EQ(g.TextMatrix(1, 5), k.col5);
        EXPECT_EQ(g.TextMatrix(1, 6), L("100"));
    }

    // A final recomputation keeps the shown price and takes the new time.
    GrillaLineas g(2, ColumnasGrilla::Tareas);
    g.SetTextMatrix(1, 2, "0:30");
    g.SetTextMatrix(1, 3, "200.00");
    g.SetTextMatrix(1, 6, "1");
    // Half an hour at the shown 200.00 gives 100.00. The 1 in column 6 is not used as the price,
    // and column 5 is not written.
    t.TotalizaLineaTareas(g, 1, "B", "7", true);
    EXPECT_EQ(g.TextMatrix(1, 3), "200.00");
    EXPECT_EQ(g.TextMatrix(1, 4), L("100.00"));
    EXPECT_EQ(g.TextMatrix(1, 6), L("1"));
    EXPECT_TRUE(g.TextMatrix(1, 5).isEmpty());
}

TEST_P(LineasTest, TareaInexistentePasaPorElManejadorDeErrores) {
    clsTotales t(c());
    GrillaLineas g(2, ColumnasGrilla::Tareas);
    g.SetTextMatrix(1, 2, "2");
    g.SetTextMatrix(1, 6, "10");
    // Answers are queued before the call, because the box takes its answer while the call is
    // running.
    dialogos->respuestas << Respuesta::Ignorar;
    t.TotalizaLineaTareas(g, 1, "A", "99");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(g.TextMatrix(1, 4), L("20.00")) << "ignore goes on with the next step";
    dialogos->respuestas << Respuesta::Abortar;
    // Blanked because the first call left 20.00 there, which would hide whether the second one
    // wrote it.
    g.SetTextMatrix(1, 4, "");
    t.TotalizaLineaTareas(g, 1, "A", "99");
    EXPECT_TRUE(g.TextMatrix(1, 4).isEmpty()) << "abort leaves";
}

namespace {
// The maps are sparse: config lists the settings that differ from NO, celdas the cells to fill by
// column, and esperado just the columns to check.
struct CasoArticulo {
    const char* nombre;
    std::map<QString, QString> config;
    std::map<int, QString> celdas;
    const char* letra;
    QString tc;
    bool roba, redondear, maderera;
    std::map<int, QString> esperado;
    const char* letraFinal;
};
}

TEST_P(LineasTest, LineaDeArticulos) {
    // Article A1 with quantity 2 in column 8 and a price of 100 before VAT in column 20. con
    // returns a copy in which the extra cells replace or add to these.
    const std::map<int, QString> base{{0, "A1"}, {8, "2"}, {20, "100"}};
    auto con = [&](std::map<int, QString> extra) {
        auto m = base;
        for (auto& [k, v] : extra) m[k] = v;
        return m;
    };
    // Column 17 is the unit price and 18 the line amount. With a 10 % discount, 121 * 2 = 242 less
    // 24.2 (column 32) gives 217.8, and columns 43, 96 and 99 bring column 21 to 224.8. Under
    // letter A it is 200 - 20 = 180, with 90 * 1.21 = 108.9 in column 30. Unrounded, 10.1234 *
    // 1.21 = 12.249314 keeps three decimals when column 12 is 6 and four when it is 1. A -1 in
    // column 29 takes column 30 as the price with VAT.
    const CasoArticulo casos[] = {
        {"letra C es B", {}, base, "C", "", true, true, false,
         {{17, "121.00"}, {18, "242"}, {21, "242"}, {32, "0"}, {117, "0"}, {118, "242"}}, "B"},
        {"proforma sin IVA", {}, base, "B", "FP", false, true, false, {{17, "100.00"}, {18, "200"}}, "B"},
        {"proforma roba IVA", {}, base, "B", "fp", true, true, false, {{17, "121.00"}}, "B"},
        {"alicuota propia", {}, con({{36, "10.5"}}), "B", "", true, true, false, {{17, "110.50"}}, "B"},
        {"letra A neto", {}, con({{14, "10"}, {36, "21"}}), "A", "", true, true, false,
         {{17, "100.00"}, {20, "100.00"}, {18, "180"}, {32, "20"}, {30, "108.9"}, {21, "180"}}, "A"},
        {"precios finales letra A", {{"PreciosFinales", "SI"}}, base, "A", "", true, true, false,
         {{17, "121.00"}, {18, "242"}}, "B"},
        {"precios finales neto", {{"PreciosFinalesNeto", "SI"}}, con({{14, "10"}}), "B", "", true, true, false,
         {{17, "100.00"}, {20, "100.00"}, {18, "180"}, {32, "20"}}, "B"},
        {"descuento con IVA e impuestos", {}, con({{14, "10"}, {43, "1.5"}, {96, "0.5"}, {99, "3"}}), "B", "", true,
         true, false, {{17, "121.00"}, {32, "24.2"}, {18, "217.8"}, {21, "224.8"}, {117, "3"}, {118, "221.8"}}, "B"},
        {"sin redondeo, columna 12 de 6", {}, con({{20, "10.1234"}, {12, "6"}}), "B", "", true, false, false,
         {{17, "12.249"}}, "B"},
        {"sin redondeo, columna 12 de 1", {}, con({{20, "10.1234"}, {12, "1"}}), "B", "", true, false, false,
         {{17, "12.2493"}}, "B"},
        {"maderera no redondea", {}, con({{20, "10.1234"}, {17, "5"}}), "B", "", true, true, true,
         {{17, "12.2493"}}, "B"},
        {"linea exenta", {}, con({{19, "1"}}), "B", "", true, true, false, {{17, "100.00"}, {32, "0"}}, "B"},
        {"precio propio con IVA", {}, con({{29, "-1"}, {30, "130"}}), "B", "", true, true, false,
         {{17, "130.00"}, {18, "260"}}, "B"},
    };
    for (const CasoArticulo& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Settings stay in the database from one case to the next, so both go back to NO before
        // the case's own are applied.
        Config("PreciosFinales", "NO");
        Config("PreciosFinalesNeto", "NO");
        for (const auto& [clave, valor] : k.config) Config(clave, valor);
        gSesion().maderera = k.maderera;
        clsTotales t(c());
        GrillaLineas g(2, ColumnasGrilla::Articulos);
        // Written before the case's cells, so that a case can replace it.
        g.SetTextMatrix(1, 12, "0");
        for (const auto& [col, texto] : k.celdas) g.SetTextMatrix(1, col, texto);
        QString letra = k.letra;
        t.TotalizaLineaArticulos(g, 1, letra, "A1", false, false, false, k.redondear, k.tc, k.roba);
        EXPECT_EQ(letra, k.letraFinal);
        for (const auto& [col, texto] : k.esperado) EXPECT_EQ(g.TextMatrix(1, col), L(texto)) << "column " << col;
        // A failed step shows a box and may go on, so right amounts alone would not prove a clean
        // run.
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
}

// A final recomputation reads the line's price, discount and quantity: the
// amounts it writes are those of the line, not zero.
TEST_P(LineasTest, LineaDeArticulosFinalConservaLosImportes) {
    clsTotales t(c());
    GrillaLineas g(2, ColumnasGrilla::Articulos);
    for (const auto& [col, texto] : std::map<int, QString>{{0, "A1"}, {8, "2"}, {12, "0"}, {14, "10"}, {20, "100"}, {43, "1.5"}})
        g.SetTextMatrix(1, col, texto);
    QString letra = "B";
    t.TotalizaLineaArticulos(g, 1, letra, "A1");
    // Kept as copies, since the second pass works on the same row.
    const QString col18 = g.TextMatrix(1, 18), col21 = g.TextMatrix(1, 21), col32 = g.TextMatrix(1, 32);
    EXPECT_EQ(col18, L("217.8"));
    // Written with a point whatever the locale, so the last check also shows that a final pass
    // does not rewrite the price.
    g.SetTextMatrix(1, 17, "121.00");
    t.TotalizaLineaArticulos(g, 1, letra, "A1", true);
    EXPECT_EQ(g.TextMatrix(1, 18), col18);
    EXPECT_EQ(g.TextMatrix(1, 21), col21);
    EXPECT_EQ(g.TextMatrix(1, 32), col32);
    EXPECT_EQ(g.TextMatrix(1, 17), "121.00");
}

TEST_P(LineasTest, LineaDeOtrosConceptos) {
    struct Caso {
        const char* importe;
        const char* col6;
        bool exento, final;
        const char* col1;
        const char* col2;
    };
    // VAT is worked out on the amount as typed, not as rounded: 10.555 * 1.21 = 12.77155 gives
    // 12.77, whereas 10.56 would give 12.78. It is added even under letter A, unless column 6
    // holds -1 or the exempt argument is set. A final pass writes neither column.
    const Caso casos[] = {
        {"100", "", false, false, "100.00", "121.00"},
        {"100", "-1", false, false, "100.00", "100.00"},
        {"100", "", true, false, "100.00", "100.00"},
        {"10.555", "", false, false, "10.56", "12.77"},
        {"100", "", false, true, "100", ""},
    };
    clsTotales t(c());
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.importe) + " " + k.col6 + (k.exento ? " exento" : "") + (k.final ? " final" : ""));
        GrillaLineas g(2, ColumnasGrilla::OtrosConceptos);
        g.SetTextMatrix(1, 1, k.importe);
        g.SetTextMatrix(1, 6, k.col6);
        t.TotalizaLineaOtrosConceptos(g, 1, "A", k.final, false, k.exento);
        EXPECT_EQ(g.TextMatrix(1, 1), L(k.col1));
        EXPECT_EQ(g.TextMatrix(1, 2), L(k.col2));
    }
}
