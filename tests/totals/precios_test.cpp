// The price-list engine over list and master rows.

#include "ayuda_totales.h"

#include <QDateTime>
#include <QScopeGuard>

#include "cartel.h"

// Checks what clsTotales::ImporteLista returns for an article and price class, and what it writes
// back: the class really used, the fields of ArgumentosLista and cells of the line grid. SetUp
// stores two master articles and one list row; the tests change that data or the configuration,
// call the engine and compare price, class, grid and messages. A list code leads to the list row,
// an empty one to the master row, and an article missing from the list can fall back to the
// master. Configuration has to be stored before the engine is created, while rows and session
// flags may change between calls.
class PreciosTest : public TotalesBase {
protected:
    // Only A1 gets a list row, so A2 serves for the fallback to the master. A1 costs 200 in the
    // list and 100 in the master, so a result tells which row it came from. A2's NULL PRECIO3 and
    // its currency 2 feed the tests of a missing offer price and of conversion.
    void SetUp() override {
        TotalesBase::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it is
        // asked again here; otherwise the inserts below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        Config("PIVA", "21");
        Config("CONDIVAEMPRESA", "1");
        // Codes stored as FormatoCodigo gives them: list "   1", article "A1".
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO, PRECIO1, PRECIO2, PRECIO3, MONEDA, "
                     "EXENTO, IMPUESTOS) VALUES ('A1', 'YERBA', 50, 100, 121, 80, '1', ?, 0), "
                     "('A2', 'SAL', 10, 20, 24.2, NULL, '2', ?, 0)",
                     {false, false});
        // PRECIO9 goes with the tier CANTIDADOF2 and PRECIO10 with CANTIDADOF3: 150 for 6 units
        // and 120 for 12. The configuration decides whether they are read as pack prices, unit
        // prices or discount percentages.
        Lista("   1", "V", {{"PRECIO1", 200}, {"PRECIO9", 150}, {"PRECIO10", 120}, {"CANTIDADOF2", 6},
                           {"CANTIDADOF3", 12}, {"COSTO", 90}, {"PRECIO3", 70}});
    }
    // Inserts one list row with just the given columns. Column names are joined into the SQL text,
    // so they must be literals written in the test, while the values are bound.
    void Lista(const QString& lista, const QString& tipo, const QList<QPair<QString, QVariant>>& valores,
               const QString& articulo = "A1") {
        QStringList columnas{"IDLISTA", "TIPOLISTA", "IDARTICULO"}, marcas{"?", "?", "?"};
        QVariantList datos{lista, tipo, articulo};
        // Column, marker and value are added together in each turn, since binding goes by position
        // and the three lists must keep the same length and order.
        for (const auto& [col, v] : valores) {
            columnas << col;
            marcas << "?";
            datos << v;
        }
        c().Ejecutar("INSERT INTO VT_MA_PRECIOS_ARTICULOS (" + columnas.join(", ") + ") VALUES (" + marcas.join(", ") +
                         ")",
                     datos);
    }
    // A purchase line of 10/03/2026 on the current row of `g`.
    static clsTotales::ArgumentosLista Compra(GrillaLineas& g) {
        // The engine writes to the grid's current row, so it must be set before pricing; row 1 is
        // the line the tests read back.
        g.Row = 1;
        clsTotales::ArgumentosLista a;
        a.FechaCPte = "10/03/2026";
        a.esproveedores = true;
        // Just the address is taken here, so the grid must outlive the returned arguments.
        a.MsFlexGrid = &g;
        return a;
    }
    // Without a WHERE this changes every list row. That suits tests that have just the row from
    // SetUp; a test that adds another with Lista would see both changed.
    void Modificar(const QString& asignacion, const QVariantList& valores = {}) {
        c().Ejecutar("UPDATE VT_MA_PRECIOS_ARTICULOS SET " + asignacion, valores);
    }
};
RENDALIA_EN_AMBOS_MOTORES(PreciosTest);

// A blank article is a quiet 0, while an invalid class is a 0 told in one dialog. 9 is refused as
// a requested class, although the engine itself returns 9 and 10 for the quantity tiers.
TEST_P(PreciosTest, ArticuloVacioYClaseInvalida) {
    clsTotales t(c());
    clsTotales::ArgumentosLista a;
    short clase = 1;
    EXPECT_EQ(t.ImporteLista("1", clase, "  ", a), M("0"));
    EXPECT_FALSE(a.FechaCPte.isEmpty()) << "the date is filled in all the same";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    for (short invalida : {short(9), short(-1)}) {
        dialogos->mostrados.clear();
        clase = invalida;
        EXPECT_EQ(t.ImporteLista("1", clase, "A1", a), M("0"));
        // Fatal on purpose: the next line indexes the first message, which must exist.
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].titulo, "Error de Carga!!!");
    }
}

// Two configuration keys select how a quantity meets a tier. In pack mode the quantity must be an
// exact multiple of the tier, and the tier price is divided by its size. In unit mode reaching the
// tier is enough and its price is taken as it is. In discount mode price and class stay as they
// were.
TEST_P(PreciosTest, ModosDeOfertaPorCantidad) {
    struct Caso {
        const char* modo;
        double cantidad;
        const char* precio;
        short clase;
    };
    // With 12 units in pack mode both tiers divide evenly and the larger wins: 120 / 12 = 10,
    // class 10. 18 is no multiple of 12 but is one of 6, so 150 / 6 = 25, class 9. 7 fits neither
    // and stays at 200, though in unit mode it reaches the tier of 6 and costs 150.
    const Caso casos[] = {
        {"pack", 12, "10", 10},     {"pack", 18, "25", 9},      {"pack", 7, "200", 1},
        {"pack", 0, "200", 1},      {"unitario", 7, "150", 9},  {"unitario", 12, "120", 10},
        {"unitario", 5, "200", 1},  {"descuento", 6, "200", 1}, {"descuento", 12, "200", 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.modo) + " " + std::to_string(k.cantidad));
        // Both keys are written on each pass because the value of an earlier case stays stored;
        // the engine is created afterwards so that it reads them.
        Config("OfertaCantidadPrecioUnitario", QString(k.modo) == "unitario" ? "SI" : "NO");
        Config("OfertaPorDescuento", QString(k.modo) == "descuento" ? "SI" : "NO");
        clsTotales t(c());
        clsTotales::ArgumentosLista a;
        a.FechaCPte = "10/03/2026";
        a.CantidadOferta = k.cantidad;
        // clase goes in as the class asked for and comes out as the one applied, so it starts
        // again at 1 for each case.
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("1", clase, "A1", a), M(k.precio));
        EXPECT_EQ(clase, k.clase);
    }
}

// In this mode PRECIO9 and PRECIO10 are percentages that go to grid column 14, and the price
// itself stays at 200.
TEST_P(PreciosTest, ModoDescuentoEscribeLaColumna14) {
    Config("OfertaPorDescuento", "SI");
    clsTotales t(c());
    Modificar("PRECIO9 = 5, PRECIO10 = 8");
    struct Caso {
        double cantidad, dtoGlobal;
        const char* antes;
        const char* despues;
    };
    // 6 units write 5 and 12 write 8. With 4 units no tier is reached, so the 5 left by an earlier
    // quantity is wiped. A global discount of 10 keeps the tier from being written, and the 3
    // already in the cell stays.
    const Caso casos[] = {{6, 0, "", "5"}, {12, 0, "", "8"}, {4, 0, "5", ""}, {6, 10, "3", "3"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.cantidad) + " dto " + std::to_string(k.dtoGlobal));
        GrillaLineas g(2, ColumnasGrilla::Articulos);
        g.Row = 1;
        g.SetTextMatrix(1, 14, k.antes);
        // An old offer label is planted so that the check below proves the call clears it, and not
        // just that it was never there.
        g.SetTextMatrix(1, 90, "Precio Oferta");
        clsTotales::ArgumentosLista a;
        a.FechaCPte = "10/03/2026";
        a.MsFlexGrid = &g;
        a.CantidadOferta = k.cantidad;
        a.DtoGlobal = k.dtoGlobal;
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("1", clase, "A1", a), M("200"));
        EXPECT_EQ(clase, 1);
        EXPECT_EQ(g.TextMatrix(1, 14), L(k.despues));
        EXPECT_TRUE(g.TextMatrix(1, 90).isEmpty());
        EXPECT_EQ(g.TextMatrix(1, 104), L("6")) << "tier quantities shown";
    }
}

// A tier quantity that rounds to no whole unit is no tier (it divided by zero).
TEST_P(PreciosTest, EscalonQueRedondeaACeroNoEsEscalon) {
    // 0.4 is greater than zero as stored, so testing the stored value alone would let it pass as a
    // tier. The 0 in CANTIDADOF3 covers the plain empty tier in the same call.
    Modificar("CANTIDADOF2 = 0.4, CANTIDADOF3 = 0");
    clsTotales t(c());
    clsTotales::ArgumentosLista a;
    a.FechaCPte = "10/03/2026";
    a.CantidadOferta = 3;
    short clase = 1;
    EXPECT_EQ(t.ImporteLista("1", clase, "A1", a), M("200"));
    EXPECT_EQ(clase, 1);
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << "no error reached the handler";
}

// The offer is judged on the voucher's date against FHOFERTADESDE and FHOFERTAHASTA, and swaps the
// requested class for the configured one.
TEST_P(PreciosTest, OfertasFechadas) {
    Config("ClasePrecioOferta", "3");
    struct Caso {
        QVariant desde, hasta;
        const char* fecha;
        const char* precio;
        short clase;
    };
    const QDateTime d10(QDate(2026, 3, 10), QTime(0, 0));
    // The first day counts, so 10/03 with a start of 10/03 gives PRECIO3, 70, as class 3. An end
    // before the start holds on no day, and a null end leaves the offer open, still good in
    // January 2027. A text that is no date gets the normal 200.
    const Caso casos[] = {
        {d10, QDateTime(QDate(2026, 3, 20), QTime(0, 0)), "10/03/2026", "70", 3},
        {d10, QDateTime(QDate(2026, 3, 9), QTime(0, 0)), "10/03/2026", "200", 1},
        {d10, QVariant(QMetaType::fromType<QDateTime>()), "01/01/2027", "70", 3},
        {d10, QVariant(QMetaType::fromType<QDateTime>()), "09/03/2026", "200", 1},
        {d10, QVariant(QMetaType::fromType<QDateTime>()), "no es fecha", "200", 1},
    };
    clsTotales t(c());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.fecha);
        // The open end travels as a null variant that still carries the QDateTime type, so a typed
        // NULL is bound.
        Modificar("FHOFERTADESDE = ?, FHOFERTAHASTA = ?", {k.desde, k.hasta});
        clsTotales::ArgumentosLista a;
        a.FechaCPte = k.fecha;
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("1", clase, "A1", a), M(k.precio));
        EXPECT_EQ(clase, k.clase);
    }
    // Without an offer class the dated offer selects the cost.
    Config("ClasePrecioOferta", "0");
    Modificar("FHOFERTADESDE = ?, FHOFERTAHASTA = NULL", {d10});
    // A new engine is needed here, because the first one read the offer class when it was created.
    clsTotales sinClase(c());
    clsTotales::ArgumentosLista a;
    a.FechaCPte = "10/03/2026";
    short clase = 1;
    EXPECT_EQ(sinClase.ImporteLista("1", clase, "A1", a), M("90"));
    EXPECT_EQ(clase, 0);
    // A reached tier wins over the dated offer.
    a.CantidadOferta = 12;
    // The call before left 0 in clase. With 12 units the tier gives 120 / 12 = 10 in place of the
    // dated cost of 90.
    clase = 1;
    EXPECT_EQ(sinClase.ImporteLista("1", clase, "A1", a), M("10"));
    EXPECT_EQ(clase, 10);
}

// The return value is the price without VAT when the stored one includes it; TieneIVA and
// PrecioConIVA carry the price with VAT back to the caller.
TEST_P(PreciosTest, IvaIncluidoEnListaYMaestro) {
    clsTotales t(c());
    struct Caso {
        const char* nombre;
        QString lista;
        bool conIva;
        double tasa;
        short clase;
        const char* precio;
        bool tieneIva;
        const char* conIvaPrecio;
    };
    // A list price of 200 with VAT at 21 % returns 200 / 1.21 = 165.2893 and reports 200 as the
    // price with VAT; at rate 0 both are 200. Class 0 is the cost, returned as stored, 90, even in
    // a list with VAT. The master path resets both outputs.
    const Caso casos[] = {
        {"lista con IVA, tasa 0", "1", true, 0, 1, "200", true, "200"},
        {"lista con IVA, tasa 21", "1", true, 21, 1, "165.2893", true, "200"},
        {"lista con IVA, costo", "1", true, 21, 0, "90", true, "7"},
        {"lista sin IVA", "1", false, 21, 1, "200", true, "7"},
        {"maestro sin IVA", "", false, 21, 1, "100", false, "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Modificar("CONIVA = ?", {k.conIva});
        clsTotales::ArgumentosLista a;
        a.FechaCPte = "10/03/2026";
        a.TasaIVA = k.tasa;
        // The outputs start as true and an odd 7, so the results show what the engine writes: a 7
        // that comes back was left untouched.
        a.TieneIVA = true;
        a.PrecioConIVA = M("7");
        short clase = k.clase;
        EXPECT_EQ(t.ImporteLista(k.lista, clase, "A1", a), M(k.precio));
        EXPECT_EQ(a.TieneIVA, k.tieneIva);
        EXPECT_EQ(a.PrecioConIVA, M(k.conIvaPrecio));
    }
    // This key makes the master's PRECIO2 of 121 count as a price with VAT, so 121 / 1.21 = 100 is
    // returned.
    Config("Clase2ConIVA", "SI");
    clsTotales clase2(c());
    clsTotales::ArgumentosLista a;
    a.TasaIVA = 21;
    short clase = 2;
    EXPECT_EQ(clase2.ImporteLista("", clase, "A1", a), M("100"));
    EXPECT_TRUE(a.TieneIVA);
    EXPECT_EQ(a.PrecioConIVA, M("121"));
}

// Discounts apply one after another and not as a sum: 100 less 10 % is 90, and less 10 % again is
// 81. Just DTO4 depends on the period; DTO7 still applies once it is over, which leaves 90.
TEST_P(PreciosTest, DescuentosYRecargosDeProveedorEnCascada) {
    struct Caso {
        const char* nombre;
        QVariant desde, hasta;
        bool noCalcula;
        const char* precio;
        const char* dto4; // what the grid shows as applied
        const char* dto7;
    };
    const QVariant nula(QMetaType::fromType<QDate>());
    // The purchase is of 10/03/2026 (Compra): the period is judged on that
    // day, by whole days, whatever today is.
    auto dia = [](int mes, int d) { return QVariant(QDate(2026, mes, d)); };
    // Two empty ends mean no limit. One end alone, or an end before the start, is no period in
    // force and drops DTO4. NoCalculaDescuentos is the reverse: DTO4 stays and DTO7 goes. That
    // gives 90 too, so the grid columns are what tells the two cases apart.
    const Caso casos[] = {
        {"sin periodo", nula, nula, false, "81", "10", "10"},
        {"periodo vigente", dia(3, 1), dia(3, 31), false, "81", "10", "10"},
        {"termina el dia del comprobante", dia(3, 1), dia(3, 10), false, "81", "10", "10"},
        {"empieza el dia del comprobante", dia(3, 10), dia(3, 31), false, "81", "10", "10"},
        {"periodo vencido", dia(2, 1), dia(3, 9), false, "90", "0", "10"},
        {"periodo futuro", dia(3, 11), dia(4, 30), false, "90", "0", "10"},
        {"un solo extremo", dia(3, 1), nula, false, "90", "0", "10"},
        {"periodo invertido", dia(3, 10), dia(3, 9), false, "90", "0", "10"},
        {"sin calcular 7 a 9", nula, nula, true, "90", "10", "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Modificar("PRECIO1 = 100, DTO4 = 10, DTO7 = 10, REC1 = 0, FHDTODESDE = ?, FHDTOHASTA = ?", {k.desde, k.hasta});
        clsTotales t(c());
        t.NoCalculaDescuentos = k.noCalcula;
        GrillaLineas g(2, ColumnasGrilla::Articulos);
        clsTotales::ArgumentosLista a = Compra(g);
        a.TasaIVA = 21;
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("1", clase, "A1", a), M(k.precio));
        EXPECT_EQ(a.Precio_Lista, M("100"));
        // Columns 53, 56 and 59 hold the percentages applied for DTO4, DTO7 and REC1, so a
        // discount outside its period shows 0 and not the stored 10.
        EXPECT_EQ(g.TextMatrix(1, 53), k.dto4);
        EXPECT_EQ(g.TextMatrix(1, 56), k.dto7);
        EXPECT_EQ(g.TextMatrix(1, 59), "0");
        // The price with VAT starts from the discounted price: 81 plus 21 % is 98.01.
        EXPECT_EQ(a.PrecioConIVA, clsTotales::ImporteConIva(M(k.precio), 21));
    }
    // Surcharges cascade too: 100 x 1.10 x 1.10 = 121, not 120. The loop's last case left both
    // dates null. No grid is given this time, so pricing has to work without one.
    Modificar("DTO4 = 0, DTO7 = 0, REC1 = 10, REC2 = 10");
    clsTotales t(c());
    clsTotales::ArgumentosLista a;
    a.esproveedores = true;
    short clase = 1;
    EXPECT_EQ(t.ImporteLista("1", clase, "A1", a), M("121"));

    Config("CompraImporteListaBruto", "SI");
    clsTotales bruto(c());
    clsTotales::ArgumentosLista b;
    b.esproveedores = true;
    // Gross mode returns the list price of 100 before REC1 and REC2, and this 50 must not change
    // it either.
    b.MPorcRecargo = 50;
    clase = 1;
    EXPECT_EQ(bruto.ImporteLista("1", clase, "A1", b), M("100"));
    EXPECT_EQ(b.Precio_Lista, M("100"));
    EXPECT_EQ(b.PrecioConIVA, M("0"));
}

// A purchase priced from the master row, by the master path or by the
// fallback of a list that lacks the article, takes the master row's
// supplier discounts and surcharges: 100 less 10 and 10, plus 5.
TEST_P(PreciosTest, CompraDelMaestroConSusDescuentosYRecargos) {
    // Step by step: 100 less 10 % is 90, less 10 % is 81, plus 5 % is 85.05.
    c().Ejecutar("UPDATE V_MA_ARTICULOS SET PRECIO1 = 100, COSTO = 100, DTO4 = 10, DTO7 = 10, REC1 = 5 "
                 "WHERE IDARTICULO = 'A2'");
    // The empty code goes straight to the master row. List 1 has no row for A2 and reaches the
    // same master row through the fallback.
    for (const char* lista : {"", "1"}) {
        SCOPED_TRACE(std::string("list '") + lista + "'");
        dialogos->mostrados.clear();
        clsTotales t(c());
        GrillaLineas g(2, ColumnasGrilla::Articulos);
        clsTotales::ArgumentosLista a = Compra(g);
        short clase = 1;
        EXPECT_EQ(t.ImporteLista(lista, clase, "A2", a), M("85.05"));
        EXPECT_EQ(a.Precio_Lista, M("100"));
        EXPECT_EQ(g.TextMatrix(1, 53), "10");
        EXPECT_EQ(g.TextMatrix(1, 56), "10");
        EXPECT_EQ(g.TextMatrix(1, 59), "5");
        // The first character of an empty code is the terminating zero, so no message is expected
        // there.
        EXPECT_EQ(dialogos->mostrados.size(), *lista ? 1 : 0) << "the list's fallback asks once";
    }
}

// A list row's dated discount is the one in force on the purchase's day: a
// line of 10/03/2026 takes March's 20 % (160), one of April does not, and
// the grid shows the discount applied, never the master row's, which a
// list row stands in for.
TEST_P(PreciosTest, DescuentoFechadoSeJuzgaAlDiaDelComprobante) {
    // These master values must stay out: if they leaked in, columns 56 and 59 would show 10 and 5.
    c().Ejecutar("UPDATE V_MA_ARTICULOS SET PRECIO1 = 100, DTO4 = 10, DTO7 = 10, REC1 = 5 WHERE IDARTICULO = 'A2'");
    Lista("   1", "V", {{"PRECIO1", 200}, {"DTO4", 20}, {"FHDTODESDE", QDate(2026, 3, 1)},
                       {"FHDTOHASTA", QDate(2026, 3, 31)}},
          "A2");
    // The times prove that the day alone decides. 31/03 at 18:30 is later than midnight of the
    // last day and still counts, while 28/02 at 23:59 is a minute short of March and does not.
    const struct {
        const char* fecha;
        const char* precio;
        const char* dto4;
    } casos[] = {
        {"10/03/2026", "160", "20"},
        {"31/03/2026 18:30:00", "160", "20"},
        {"10/04/2026", "200", "0"},
        {"28/02/2026 23:59:00", "200", "0"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.fecha);
        clsTotales t(c());
        GrillaLineas g(2, ColumnasGrilla::Articulos);
        clsTotales::ArgumentosLista a = Compra(g);
        a.FechaCPte = k.fecha;
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("1", clase, "A2", a), M(k.precio));
        EXPECT_EQ(g.TextMatrix(1, 53), k.dto4);
        for (int col : {54, 55, 56, 57, 58, 59, 60, 61}) EXPECT_EQ(g.TextMatrix(1, col), "0") << col;
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
}

// The list's currency is converted at the voucher's moment: the rate
// recorded then, else the latest before it, never one recorded later.
TEST_P(PreciosTest, MonedaDeLaLista) {
    // Two rates on one day make the hour matter, not just the date.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2026-03-10 09:00:00', 900), "
                 "('2026-03-10 15:00:00', 1000)");
    struct Caso {
        bool multiples;
        const char* monedaLista;
        const char* monedaCpte;
        const char* fecha;
        const char* precio;
    };
    // With the list in currency 2, 18:00 takes the rate of 15:00, 200 x 1000 = 200000, and 12:00
    // takes the one of 09:00, 200 x 900 = 180000. At 15:00 exactly the new rate already counts. A
    // list in currency 1 or 0, one in the voucher's own currency, or a session without multiple
    // currencies leaves the 200 unconverted.
    const Caso casos[] = {
        {true, "1", "2", "10/03/2026 18:00:00", "200"},
        {true, "2", "1", "10/03/2026 18:00:00", "200000"},
        {true, "2", "1", "10/03/2026 12:00:00", "180000"},
        {true, "2", "1", "10/03/2026 15:00:00", "200000"},
        {true, "2", "1", "10/03/2026 08:00:00", "0"}, // no rate up to then: told, never at 1
        {true, "0", "1", "10/03/2026 18:00:00", "200"},
        {true, "2", "2", "10/03/2026 18:00:00", "200"},
        {false, "2", "1", "10/03/2026 18:00:00", "200"},
    };
    clsTotales t(c());
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.monedaLista) + " -> " + k.monedaCpte + " at " + k.fecha);
        // The engine was created before the loop, so it has to consult this flag at each call,
        // unlike the configuration keys.
        gSesion().usaMultiplesMonedas = k.multiples;
        Modificar("IDMONEDA = ?", {k.monedaLista});
        clsTotales::ArgumentosLista a;
        a.FechaCPte = k.fecha;
        a.MonedaCpte = k.monedaCpte;
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("1", clase, "A1", a), M(k.precio));
    }
}

TEST_P(PreciosTest, ArticuloFueraDeLaLista) {
    clsTotales t(c());
    struct Caso {
        const char* nombre;
        const char* articulo;
        bool silencio;
        const char* precio;
        const char* mensaje;
    };
    // A2 is just in the master, so its 20 comes with a notice. In silent mode the fallback is not
    // taken and the price is 0, without a word. An article found nowhere is told even when silence
    // was asked.
    const Caso casos[] = {
        {"toma el maestro", "A2", false, "20",
         "El Artículo informado no existe en la lista de precios especificada, se tomaran los precios de la lista base"},
        {"en silencio", "A2", true, "0", nullptr},
        {"ni en el maestro", "ZZ", true, "0", "El Artículo informado no existe!!!"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->mostrados.clear();
        clsTotales::ArgumentosLista a;
        a.FechaCPte = "10/03/2026";
        a.SinMensajeError = k.silencio;
        // 12 would reach a tier if there were a list row; next to a master price it must change
        // neither price nor class.
        a.CantidadOferta = 12;
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("1", clase, k.articulo, a), M(k.precio));
        EXPECT_EQ(clase, 1) << "no row, no tier";
        if (k.mensaje) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, QString::fromUtf8(k.mensaje));
        } else {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
        }
    }
    dialogos->mostrados.clear();
    clsTotales::ArgumentosLista a;
    short clase = 1;
    EXPECT_EQ(t.ImporteLista("", clase, "ZZ", a), M("0"));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Error de Carga!!!");
    // Master path: the master price, the offer class when it has a price.
    dialogos->mostrados.clear();
    Config("ClasePrecioOferta", "3");
    // A1 has a PRECIO3 of 80 in the master, so offer class 3 replaces class 1. A2 has NULL there
    // and keeps its PRECIO1 of 20.
    clsTotales oferta(c());
    GrillaLineas g(2, ColumnasGrilla::Articulos);
    g.Row = 1;
    a.MsFlexGrid = &g;
    clase = 1;
    EXPECT_EQ(oferta.ImporteLista("", clase, "A1", a), M("80"));
    EXPECT_EQ(clase, 3);
    EXPECT_EQ(g.TextMatrix(1, 90), "Precio Oferta");
    // The call before set clase to 3 and left its label in the grid, so this one also shows that
    // the label goes away when there is no offer.
    clase = 1;
    EXPECT_EQ(oferta.ImporteLista("", clase, "A2", a), M("20")) << "a Null offer price is no offer";
    EXPECT_EQ(clase, 1);
    EXPECT_TRUE(g.TextMatrix(1, 90).isEmpty());
}

namespace {
// A banner that tells whether it was open when each message was shown.
class CartelAbiertoAlPreguntar : public Cartel {
public:
    // True between CartelInicio and CartelCerrar; the dialogs below read it when a message is
    // shown.
    bool abierto = false;
    void CartelInicio(const QString&, int) override { abierto = true; }
    // Writes false to the output so that a caller who checks it sees no cancellation.
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>&, const std::optional<QVariant>&,
                       const std::optional<QVariant>&) override {
        cancelado = false;
    }
    void CartelCerrar() override { abierto = false; }
    void Siempre_Visible(bool) override {}
};
// Notes the banner's state at each message and then lets the scripted base answer, so the question
// gets its usual reply.
class DialogosConCartel : public DialogosGuion {
public:
    // Must be assigned before the first message, because Mensaje dereferences it.
    std::shared_ptr<CartelAbiertoAlPreguntar> cartel;
    QList<bool> cartelAbierto;
    int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
        cartelAbierto << cartel->abierto;
        return DialogosGuion::Mensaje(texto, estilo, titulo);
    }
};
} // namespace

// The fallback to the master prices closes the progress banner before it
// asks, so the question is not left under it.
TEST_P(PreciosTest, LaListaBaseCierraElCartelAntesDePreguntar) {
    auto cartel = std::make_shared<CartelAbiertoAlPreguntar>();
    auto guion = std::make_shared<DialogosConCartel>();
    guion->cartel = cartel;
    InstalarCartel(cartel);
    InstalarDialogos(guion);
    // Dialogs and banner are installed for the whole program, so they must be put back even when
    // the ASSERT below leaves the test early; the guard runs when the scope ends, by whichever
    // path.
    const auto restaurar = qScopeGuard([&] {
        InstalarDialogos(dialogos);
        InstalarCartel(nullptr);
    });
    // The banner must be open before pricing, or the final check for false would pass without
    // proving anything.
    gCartel().CartelInicio("Cargando", 0);
    clsTotales t(c());
    clsTotales::ArgumentosLista a;
    a.FechaCPte = "10/03/2026";
    short clase = 1;
    EXPECT_EQ(t.ImporteLista("1", clase, "A2", a), M("20"));
    ASSERT_EQ(guion->cartelAbierto.size(), 1);
    EXPECT_FALSE(guion->cartelAbierto[0]) << "the banner was still over the question";
}

// Without a list the master row is found by any code the article search
// accepts, not only by its key.
TEST_P(PreciosTest, MaestroPorCualquierCodigoDelArticulo) {
    // The barcodes are stored through FormatoCodigo while the loop passes plain digits, so the
    // search has to bring both to the same form.
    c().Ejecutar("UPDATE V_MA_ARTICULOS SET CODIGOBARRA = ?, CODIGOBARRADUN = ?, CODIGOBARRA2 = ? WHERE IDARTICULO = 'A1'",
                 {Utilidades::FormatoCodigo("7790000000017", 25), Utilidades::FormatoCodigo("17790000000014", 25),
                  Utilidades::FormatoCodigo("4000000000023", 25)});
    clsTotales t(c());
    for (const char* codigo : {"A1", "7790000000017", "17790000000014", "4000000000023"}) {
        SCOPED_TRACE(codigo);
        dialogos->mostrados.clear();
        clsTotales::ArgumentosLista a;
        a.FechaCPte = "10/03/2026";
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("", clase, codigo, a), M("100"));
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
    clsTotales::ArgumentosLista a;
    short clase = 1;
    // A barcode that no article has gives 0 and one message, which shows that the search does not
    // accept whatever it gets.
    EXPECT_EQ(t.ImporteLista("", clase, "7790000000099", a), M("0"));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, QString::fromUtf8("El Artículo informado no existe!!!"));
}

// A foreign price with no rate recorded up to the voucher's day is told as
// one without its rate and priced 0, never taken at 1; a rate of an earlier
// day converts it.
TEST_P(PreciosTest, MaestroEnMonedaSinCotizacionRegistrada) {
    gSesion().usaMultiplesMonedas = true;
    clsTotales t(c());
    // Builds new arguments for each call, so nothing written back by one check reaches the next.
    auto precio = [&] {
        clsTotales::ArgumentosLista a;
        a.FechaCPte = "10/03/2026";
        short clase = 1;
        return t.ImporteLista("1", clase, "A2", a);
    };
    dialogos->mostrados.clear();
    EXPECT_EQ(precio(), M("0"));
    // The count is left open because A2 is missing from the list and the fallback's question comes
    // first; the missing rate is looked for in the last message.
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.startsWith(QString::fromUtf8("No se ha informado la cotización de ")))
        << dialogos->mostrados.last().texto.toStdString();
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2026-03-11 12:00:00', 900)");
    dialogos->mostrados.clear();
    EXPECT_EQ(precio(), M("0")) << "a later day's rate is not in force";
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2026-03-09 12:00:00', 900)");
    dialogos->mostrados.clear();
    // The rate of 09/03 is in force on 10/03: 20 x 900 = 18000.
    EXPECT_EQ(precio(), M("18000"));
}


// A stored rate of 0 or NULL is no rate: a price in another currency is
// told as one without its rate (after the master fallback's question too)
// and priced 0, never taken unconverted nor multiplied by 0 unsaid; with
// a rate the price converts.
TEST_P(PreciosTest, CotizacionCeroONulaSeAvisaComoFaltante) {
    gSesion().usaMultiplesMonedas = true;
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   2', 'DOLAR')");
    // A date without an hour is read as midnight, so 10/03/2026 meets the 0, noon meets the NULL
    // and 15:00 the 1000.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2026-03-10 00:00:00', 0), "
                 "('2026-03-10 12:00:00', NULL), ('2026-03-10 15:00:00', 1000)");
    Modificar("IDMONEDA = '2'");
    const QString lista = QString::fromUtf8(
        "El Artículo informado no existe en la lista de precios especificada, se tomaran los precios de la lista base");
    // The date is repeated as it was passed, hour included, and DOLAR comes from the TA_MONEDAS
    // row.
    auto faltante = [](const char* fecha) {
        return QString::fromUtf8("No se ha informado la cotización de DOLAR, para el dia ") + fecha +
               " por favor carguelo y vuelvalo a intentar!!!";
    };
    // Messages are listed in the order expected: for A2 the fallback's question comes before the
    // missing rate. With 1000 in force A1 gives 200 x 1000 = 200000 and A2 gives 20 x 1000 =
    // 20000. Silent mode keeps the price of 0 and drops the message.
    const struct {
        const char* nombre;
        const char* articulo; // A1 in the list (200 in currency 2), A2 in the master only (20 in currency 2)
        const char* fecha;
        bool silencio;
        const char* precio;
        QStringList mensajes;
    } casos[] = {
        {"list, rate 0", "A1", "10/03/2026", false, "0", {faltante("10/03/2026")}},
        {"list, rate NULL", "A1", "10/03/2026 12:00:00", false, "0", {faltante("10/03/2026 12:00:00")}},
        {"list, rate 0, silent", "A1", "10/03/2026", true, "0", {}},
        {"list, rate", "A1", "10/03/2026 15:00:00", false, "200000", {}},
        {"master, rate 0", "A2", "10/03/2026", false, "0", {lista, faltante("10/03/2026")}},
        {"master, rate NULL", "A2", "10/03/2026 12:00:00", false, "0", {lista, faltante("10/03/2026 12:00:00")}},
        {"master, rate", "A2", "10/03/2026 15:00:00", false, "20000", {lista}},
    };
    clsTotales t(c());
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->mostrados.clear();
        clsTotales::ArgumentosLista a;
        a.FechaCPte = k.fecha;
        a.MonedaCpte = "1";
        a.SinMensajeError = k.silencio;
        short clase = 1;
        EXPECT_EQ(t.ImporteLista("1", clase, k.articulo, a), M(k.precio));
        QStringList vistos;
        for (const auto& m : dialogos->mostrados) vistos << m.texto;
        // Comparing whole lists checks the order and catches an extra message as well as a missing
        // one.
        EXPECT_EQ(vistos, k.mensajes);
        if (!k.mensajes.isEmpty() && k.mensajes.last() != lista)
            EXPECT_EQ(dialogos->mostrados.last().titulo, "Aviso al operador!!!");
    }
}
