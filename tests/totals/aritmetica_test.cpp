// Amount arithmetic, currency conversion and the card-surcharge removal.

#include "ayuda_totales.h"

#include "formatos.h"

#include <QDateTime>

// Checks the amounts the totals engine gives outside a full totals pass: VAT taken off or added,
// discounts, the share of perceptions per line, conversion at a recorded rate, the clearing of
// card-surcharge lines and the display of a total. A test writes the settings or rows it needs to
// the database, builds a clsTotales on that connection and compares exact Moneda values, grid
// cells or panel texts. Several calls also answer through reference arguments such as the letter,
// the rate and the error flag, so these are checked beside the returned amount.
class AritmeticaTest : public TotalesBase {};
RENDALIA_EN_AMBOS_MOTORES(AritmeticaTest);

// The amount is 121 at a rate of 21, so 100 means the VAT was taken off and 121 that it was left
// in. Under condition 1 letters B and C take it off in either case, and A does so just with final
// prices, which also turns the letter into B. Conditions 5 and 7, an exempt item or the net
// setting leave 121. An exempt customer leaves it too, unless final prices are on without the net
// setting.
TEST_P(AritmeticaTest, IvaSegunLetra) {
    struct Caso {
        const char* condicion;
        bool preciosFinales, neto;
        const char* letra;
        bool exento, clienteExento;
        const char* esperado;
        const char* letraFinal;
    };
    const Caso casos[] = {
        {"1", false, false, "B", false, false, "100", "B"},
        {"1", false, false, "b", false, false, "100", "b"},
        {"1", false, false, "C", false, false, "100", "C"},
        {"1", false, false, "A", false, false, "121", "A"},
        {"1", true, false, "A", false, false, "100", "B"},
        {"5", false, false, "B", false, false, "121", "B"},
        {" 7 ", false, false, "B", false, false, "121", "B"},
        {"1", false, false, "B", true, false, "121", "B"},
        {"1", false, false, "B", false, true, "121", "B"},
        {"1", true, false, "B", false, true, "100", "B"},
        {"1", true, true, "B", false, true, "121", "B"},
        {"1", false, true, "B", false, false, "121", "B"},
    };
    Config("PIVA", "21");
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.condicion) + " " + k.letra + (k.preciosFinales ? " finales" : "") +
                     (k.neto ? " neto" : "") + (k.exento ? " exento" : "") + (k.clienteExento ? " cliente" : ""));
        Config("CONDIVAEMPRESA", k.condicion);
        Config("PreciosFinales", k.preciosFinales ? "SI" : "NO");
        Config("PreciosFinalesNeto", k.neto ? "SI" : "NO");
        clsTotales t(c());
        // Were this 50 used, 121 would come back as 80.6667 instead of 100.
        t.gAlicIVA = 50; // the refresh overwrites whatever the caller left
        QString letra = k.letra;
        // The letter is an in-out argument, hence the local copy: the engine may change it, and
        // the caller must go on with the new one.
        EXPECT_EQ(t.ImporteSinIvaSegunLetra(M("121"), letra, k.exento, k.clienteExento), M(k.esperado));
        EXPECT_EQ(letra, k.letraFinal);
    }
}

TEST_P(AritmeticaTest, TasasYDescuentos) {
    Config("PIVA", "21");
    clsTotales t(c());
    struct Caso {
        const char* nombre;
        Moneda obtenido, esperado;
    };
    // The initialisers run all the calls before the first check. Results hold four decimals: 100 /
    // 1.21 is 82.6446, and 82.6446 * 1.21 = 99.99997 comes back to 100. A half goes to the even
    // digit, so 10 % of 0.0025 = 0.00025 gives 0.0002. A negative discount adds: -10 % on 100 is
    // 110.
    const Caso casos[] = {
        {"con IVA B", t.ImporteConIvaSegunLetra(M("100"), "B"), M("121")},
        {"con IVA B exento", t.ImporteConIvaSegunLetra(M("100"), "b", true), M("100")},
        {"con IVA cliente exento", t.ImporteConIvaSegunLetra(M("100"), "B", false, true), M("100")},
        {"con IVA C", t.ImporteConIvaSegunLetra(M("100"), "C"), M("100")},
        {"con IVA alicuota propia", t.ImporteConIvaSegunLetra(M("100"), "B", false, false, 10.5), M("110.5")},
        {"sin alicuota 21", clsTotales::ImporteSinAlicIva(M("100"), 21), M("82.6446")},
        {"sin alicuota 0", clsTotales::ImporteSinAlicIva(M("100"), 0), M("100")},
        {"con IVA 21", clsTotales::ImporteConIva(M("82.6446"), 21), M("100")},
        {"dto de 0", clsTotales::ImportePorcentajeDto(M("0"), 10), M("0")},
        {"dto 0 %", clsTotales::ImportePorcentajeDto(M("100"), 0), M("0")},
        {"dto 10 %", clsTotales::ImportePorcentajeDto(M("100"), 10), M("10")},
        {"dto mitad par", clsTotales::ImportePorcentajeDto(M("0.0025"), 10), M("0.0002")},
        {"menos 0 %", clsTotales::ImporteMenosPorcDto(M("100"), 0), M("100")},
        {"menos -10 %", clsTotales::ImporteMenosPorcDto(M("100"), -10), M("110")},
        {"menos 15 %", clsTotales::ImporteMenosPorcDto(M("80"), 15), M("68")},
        {"percepcion 5329", clsTotales::ImportePercep5329(), M("0")},
    };
    for (const Caso& k : casos) EXPECT_EQ(k.obtenido, k.esperado) << k.nombre;
    // ImporteIVA returns a double, not a Moneda, so it is compared with a floating-point
    // tolerance. Without a second argument the rate is the configured 21.
    EXPECT_DOUBLE_EQ(t.ImporteIVA(M("100")), 21.0);
    EXPECT_DOUBLE_EQ(t.ImporteIVA(M("100"), 10.5), 10.5);
}

// The condition is read from the dialog's pCondicionIVA and compared as it stands: " 2" with a
// leading blank gets no surcharge. Before a condition is set the result is 0, not an error.
TEST_P(AritmeticaTest, RecargoDeIvaSoloParaCondiciones2y6) {
    Config("PIVA", "21");
    Config("PIVARec", "10.5");
    clsTotales t(c());
    EXPECT_EQ(t.ImporteIVAREC(M("100")), M("0")) << "before any totals pass";
    for (const auto& [condicion, esperado] :
         QList<QPair<QString, QString>>{{"2", "10.5"}, {"6", "10.5"}, {"1", "0"}, {" 2", "0"}}) {
        t.Dialogo()->pCondicionIVA = condicion;
        EXPECT_EQ(t.ImporteIVAREC(M("100")), Utilidades::TextoAMoneda(esperado)) << condicion.toStdString();
    }
    t.Dialogo()->pCondicionIVA = "2";
    // An amount given as second argument comes back as it is, in place of the 10.5 that the rate
    // would give. The condition is put back to 2 first because the loop ended on " 2".
    EXPECT_EQ(t.ImporteIVAREC(M("100"), M("5")), M("5"));
}

// The perceptions are split evenly over the lines with a positive amount, read from column 4 for
// tasks, 18 for articles and 2 for other concepts. Here 10 and 7 count, while -5, 0 and the
// heading's 500 do not, so the divisor is 2. Counting the heading would make it 3 and give 3.3334.
TEST_P(AritmeticaTest, PercepcionProporcionalPorLinea) {
    clsTotales t(c());
    GrillaLineas g1(3, ColumnasGrilla::Tareas), g2(3, ColumnasGrilla::Articulos), g3(2, ColumnasGrilla::OtrosConceptos);
    g1.SetTextMatrix(0, 4, "500"); // a heading with a number is no line
    g1.SetTextMatrix(1, 4, "10");
    g1.SetTextMatrix(2, 4, "-5");
    g2.SetTextMatrix(1, 18, "7");
    g3.SetTextMatrix(1, 2, "0");
    EXPECT_EQ(t.ImporteProporcionalPercep(g1, g2, g3), M("0")) << "no perceptions";
    t.mPercepcionIVA = M("10");
    t.mPercepcionIBrutos = M("0.0001");
    // 10.0001 / 2 is 5.00005, halfway between two four-decimal values, and the even one is 5.0000.
    EXPECT_EQ(t.ImporteProporcionalPercep(g1, g2, g3), M("5")) << "two lines: 10.0001 / 2 halves to even";
    // With both positive amounts gone the divisor would be 0. The perceptions are still set, so
    // the 0 comes from having no line to share them.
    g1.SetTextMatrix(1, 4, "0");
    g2.SetTextMatrix(1, 18, "");
    EXPECT_EQ(t.ImporteProporcionalPercep(g1, g2, g3), M("0")) << "no positive line";
}

// The rate is the one recorded at exactly the moment the date names; a
// moment with no rate recorded is told, whatever was recorded that day. A
// row whose rate is 0 or NULL holds no rate: told the same, never 1.
TEST_P(AritmeticaTest, ImporteMonedaBuscaLaCotizacionDelMomento) {
    // Codes as the program stores them: the box names the currency.
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   2', 'DOLAR'), ('   3', 'EURO')");
    const QDate dia(2026, 3, 10);
    // Column MONEDAn holds the rate of currency n. One day carries 900, 1000, a 0 and a NULL at
    // different hours, so a look-up by day alone could not satisfy all the cases below.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, 900, 0), (?, 1000, 0), (?, 5, 5), "
                 "(?, 0, 0), (?, NULL, NULL)",
                 {QDateTime(dia, QTime(9, 15)), QDateTime(dia, QTime(11, 40)), QDateTime(dia.addDays(-1), QTime(10, 0)),
                  dia.startOfDay(), QDateTime(dia, QTime(13, 0))});
    clsTotales t(c());

    // The default date is the server's moment, at which no rate was recorded.
    bool error = false;
    // The list of shown boxes grows with each message, so it is emptied before a step that counts
    // them.
    dialogos->mostrados.clear();
    EXPECT_EQ(t.ImporteMoneda(M("2"), error, "2"), M("0"));
    EXPECT_TRUE(error);
    EXPECT_EQ(dialogos->mostrados.size(), 1);

    struct Caso {
        const char* moneda;
        const char* cotizacion;
        QString fecha;
        const char* esperado;
        const char* cotizacionFinal;
        bool hayError;
        const char* descripcion = "DOLAR";
    };
    const QString d = dia.toString("dd/MM/yyyy");
    // The amount is 3. Currency 1 converts at 1 and ignores the 7 passed in. For the others a rate
    // of 0 or more is used as given, without a look-up: 4 gives 12 and 0 gives 0, though 2001 has
    // no rate stored. A rate of -1 asks for the look-up: 11:40 finds 1000 and gives 3000. When
    // nothing is found the amount is 0 and the rate stays -1.
    const Caso casos[] = {
        {"1", "-1", "01/01/2001", "3", "1", false},
        {" 1 ", "7", "", "3", "1", false},
        {"2", "0", "01/01/2001", "0", "0", false},
        {"2", "4", "01/01/2001", "12", "4", false},
        {"2", "-1", d + " 11:40:00", "3000", "1000", false},
        {"2", "-1", d + " 09:15:00", "2700", "900", false},
        {"2", "-1", dia.addDays(-1).toString("dd/MM/yyyy") + " 10:00:00", "15", "5", false},
        {"3", "-1", d + " 11:40:00", "0", "-1", true, "EURO"},    // a stored 0
        {"2", "-1", d, "0", "-1", true},                           // a stored 0 at midnight
        {"2", "-1", d + " 00:00:00", "0", "-1", true},
        {"2", "-1", d + " 13:00:00", "0", "-1", true},             // NULL
        {"3", "-1", d + " 13:00:00", "0", "-1", true, "EURO"},
        {"2", "-1", d + " 12:00:00", "0", "-1", true},
        {"2", "-1", dia.addDays(-2).toString("dd/MM/yyyy"), "0", "-1", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.moneda) + " " + k.cotizacion + " " + k.fecha.toStdString());
        dialogos->mostrados.clear();
        bool hayError = false;
        Moneda cotizacion = M(k.cotizacion);
        // A value the engine would not hand back by itself, so the 0 expected on failure proves
        // that it was written.
        int id = -7;
        QString fecha = k.fecha;
        EXPECT_EQ(t.ImporteMoneda(M("3"), hayError, k.moneda, cotizacion, id, fecha), M(k.esperado));
        EXPECT_EQ(cotizacion, M(k.cotizacionFinal));
        EXPECT_EQ(hayError, k.hayError);
        // The date is an in-out argument as well: the case with an empty one must come back filled
        // in.
        EXPECT_FALSE(fecha.trimmed().isEmpty());
        if (k.hayError) {
            EXPECT_EQ(id, 0);
            // An ASSERT, since the next checks index the first box. The message quotes the date as
            // the engine handed it back, not as the case gave it.
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto,
                      QString::fromUtf8("No se ha informado la cotización de ") + k.descripcion + ", para el dia " + fecha +
                          " por favor carguelo y vuelvalo a intentar!!!");
            EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador!!!");
        } else {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
        }
    }
    // A currency the rate table has no column for: the failed read reaches
    // the caller, never a conversion at 1.
    bool hayError = false;
    Moneda cotizacion = M("-1");
    int id = 0;
    QString fecha = d + " 11:40:00";
    // A try block rather than EXPECT_THROW, because the error text must name the absent column.
    try {
        t.ImporteMoneda(M("50"), hayError, "7", cotizacion, id, fecha);
        ADD_FAILURE() << "converted without a rate column";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("MONEDA7")) << e.what();
    }
    EXPECT_EQ(cotizacion, M("-1")) << "no rate handed back";
    // A date that is no date fails the look-up, with no box.
    dialogos->mostrados.clear();
    fecha = "31/02/2026";
    // The rate is still -1 here, so the look-up is really tried. A rate of 0 or more would be used
    // without looking up the date.
    EXPECT_THROW(t.ImporteMoneda(M("50"), hayError, "2", cotizacion, id, fecha), std::exception);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// Lines whose account in column 3 matches the setting are blanked in every column but not removed,
// so the row numbers of the others hold. Blanks around the account are ignored on both sides: "
// 43102 " in the setting matches "43102 " in the grid.
TEST_P(AritmeticaTest, EliminaRecargoTrabajaSobreLaGrillaDada) {
    Config("CtaRecargo", " 43102 ");
    clsTotales t(c());
    GrillaLineas otra(4, ColumnasGrilla::OtrosConceptos);
    otra.SetTextMatrix(0, 3, "43102");
    otra.SetTextMatrix(1, 0, "Recargo");
    otra.SetTextMatrix(1, 3, "43102 ");
    otra.SetTextMatrix(2, 0, "Flete");
    otra.SetTextMatrix(2, 3, "43101");
    otra.SetTextMatrix(3, 0, "Recargo");
    otra.SetTextMatrix(3, 3, "43102");
    t.EliminaRecargoTjt(&otra);
    EXPECT_EQ(otra.Rows(), 4) << "rows stay";
    EXPECT_EQ(otra.TextMatrix(0, 3), "43102") << "the heading is no line";
    for (int f : {1, 3})
        for (int col = 0; col < otra.Cols(); ++col) EXPECT_TRUE(otra.TextMatrix(f, col).isEmpty());
    EXPECT_EQ(otra.TextMatrix(2, 0), "Flete");
    // A null grid is accepted and does nothing that the test could see fail.
    t.EliminaRecargoTjt(nullptr);

    // The same engine object must notice that the setting is gone, so the account cannot be kept
    // from the first call. The Flete line, spared before, is now the one that matches.
    c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'CTARECARGO'");
    otra.SetTextMatrix(2, 3, "43101");
    t.EliminaRecargoTjt(&otra);
    EXPECT_TRUE(otra.TextMatrix(2, 0).isEmpty()) << "default account 43101";
}

namespace {
// The two lists run in parallel: Cantidad counts the keys while PonerTexto indexes the texts, so a
// test must fill both to the same length.
struct PanelesFalsos : PanelesImporte {
    QStringList claves, textos;
    int Cantidad() const override { return int(claves.size()); }
    QString Clave(int i) const override { return claves[i]; }
    void PonerTexto(int i, const QString& t) override { textos[i] = t; }
};
struct EtiquetaFalsa : EtiquetaImporte {
    QString texto;
    void PonerTexto(const QString& t) override { texto = t; }
};
} // namespace

// The last argument decides which panel takes the total: empty sends 1234.57 to TOTAL, and "0"
// sends it to Neto. The keys "m3" and "Neto" are recognised whatever their case, and the labels
// are written in capitals.
TEST_P(AritmeticaTest, MuestraImporteEnPanelesYEtiqueta) {
    clsTotales t(c());
    t.mTotalBL = M("12.5");
    for (const auto& [neto, panelTotal] : QList<QPair<QString, int>>{{"", 4}, {"0", 3}}) {
        PanelesFalsos p;
        p.claves = {"m3", "BL", "OTRO", "Neto", "TOTAL"};
        p.textos = {"", "", "x", "", ""};
        EtiquetaFalsa e;
        t.MuestraImporte("1234.567", &p, &e, neto);
        EXPECT_EQ(p.textos[panelTotal], L("1234.57")) << neto.toStdString();
        EXPECT_EQ(p.textos[0], L("M3: 0.00"));
        EXPECT_EQ(p.textos[1], L("BL: 12.50"));
        EXPECT_EQ(p.textos[2], "x") << "other keys are left alone";
        if (neto.isEmpty()) {
            EXPECT_EQ(p.textos[3], "NETO: " + FmtMoneda("", -1, false));
        }
        EXPECT_EQ(e.texto, FmtMoneda("1234.567", 2, true));
    }
    // Both the panels and the label are optional.
    t.MuestraImporte("1", nullptr, nullptr);
}
