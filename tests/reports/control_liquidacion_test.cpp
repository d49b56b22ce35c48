/*
 * Checks the settlement control's summary, its detail by voucher and its detail by customer
 * against a few vouchers whose figures can be worked out by hand. The fixture inserts articles,
 * voucher headers and voucher lines; ControlLiquidacion reads them back through its vendedor and
 * fecha filters, which a test sets, or leaves blank, before it loads a list. The lists come back
 * as rows of cells, compared by position for text, colour and bold. The fixture's rows are shared,
 * so one more voucher there for salesman 12 on the same day shifts the expected totals of several
 * tests.
 */
#include "control_liquidacion.h"

#include "base_prueba.h"
#include "informe_cierre.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// The vouchers cover one case each: delivery notes, an invoice with repeated lines, a return, a
// credit note, another salesman and another day.
class ControlLiq : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        c().Ejecutar("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('T1', 'Secos')", {});
        Articulo("A1", "ARROZ", "R1", "T1");
        // Type T9 gets no description here, unlike T1, so A2 and A3 must still be listed, with a
        // blank type cell.
        Articulo("A2", "BEBIDA", "R2", "T9");
        Articulo("A3", "VINO", "R2", "T9");
        Cpte("RM", "000100000001R", "  12", hoy);
        Linea("RM", "000100000001R", "A1", 10, 100, 10, 1);
        Linea("RM", "000100000001R", "A2", 5, 50, 5, 1);
        Cpte("FC", "000100000002A", "  12", hoy);
        Linea("FC", "000100000002A", "A1", 5, 50, 5, 2);
        Linea("FC", "000100000002A", "A1", 3, 30, 3, 2);
        Linea("FC", "000100000002A", "A2", 2, 20, 2, 3);
        Linea("FC", "000100000002A", "A2", 2, 20, 2, 3);  // identical: both count
        Cpte("FP", "000100000004A", "  12", hoy);
        // The negative quantity marks the return: the summary shows 2 packages in the returned
        // column and -2 in the difference.
        Linea("FP", "000100000004A", "A3", 2, 0, -2, 1);  // a return row
        Cpte("NC", "000100000003A", "  12", hoy, "000100000002A", "FC");
        // Packages and quantity differ on purpose: the summary must take off 3 packages, 8 - 3 = 5
        // invoiced. Taking the quantity would give 8 - 30 = -22.
        Linea("NC", "000100000003A", "A1", 3, 30, 30, 1);  // 3 packages, 30 kilograms
        // This voucher, of another salesman, and the next one, of the day before, must stay out of
        // salesman 12's lists; they count only when both filters are blank.
        Cpte("RM", "000100000009R", "   7", hoy);
        Linea("RM", "000100000009R", "A1", 1, 10, 1, 1);
        Cpte("RM", "000100000010R", "  12", hoy.addDays(-1));
        Linea("RM", "000100000010R", "A1", 50, 500, 50, 1);
    }
    void Articulo(const char* id, const char* desc, const char* rubro, const char* tipo) {
        c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO, IDTIPO) VALUES (?, ?, ?, ?)",
                     {id, desc, rubro, tipo});
    }
    // Every voucher goes to account C1, which is why the customer detail has a single group. An
    // empty origin is stored as NULL, not as an empty text.
    void Cpte(const char* tc, const char* id, const char* vend, QDate f, const QString& origen = {},
              const QString& tcOrigen = {}) {
        c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, IDVENDEDOR, FECHA, COMPROBANTEORIGEN, "
                     "TCORIGEN) VALUES (?, ?, 'C1', 'ACME', ?, ?, ?, ?)",
                     {tc, id, vend, f, origen.isEmpty() ? QVariant() : QVariant(origen),
                      tcOrigen.isEmpty() ? QVariant() : QVariant(tcOrigen)});
    }
    // The line's description is just the article code, so a name such as ARROZ in the summary can
    // only come from the article table.
    void Linea(const char* tc, const char* id, const char* art, int bl, int kg, int cant, int importe) {
        c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANT_BL, CANT_KG, "
                     "CANTIDAD, IMPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {tc, id, art, art, bl, kg, cant, importe});
    }
    // Expected figures go through CeldaNumero, so the tests state values and decimals without
    // spelling out separators.
    static QString N(int v, int dec = 0) { return CeldaNumero(Moneda::DesdeEntero(v), dec); }
    // The tests write this day out as "28/04/2026" in their filters; the two must change together.
    const QDate hoy{2026, 4, 28};
};

} // namespace

TEST_P(ControlLiq, ResumenConDevolucionYNotaDeCredito) {
    ControlLiquidacion cl(c());
    cl.vendedor = "12";
    cl.fecha = "28/04/2026";
    const ListaControl l = cl.CargarResumen();
    ASSERT_EQ(l.columnas.size(), 11);
    EXPECT_EQ(l.columnas[6].titulo, "Cant Bl Deduelto");
    // Three articles, the salesman's subtotal and the grand total.
    ASSERT_EQ(l.filas.size(), 5);
    // Cells 0..10 of each row.
    const QVector<QStringList> esperado{
        {"R1", "Secos", "ARROZ", N(10), N(100), N(5), N(0), N(80), N(2), N(20), "  12"},
        {"R2", "", "BEBIDA", N(5), N(50), N(4), N(0), N(40), N(1), N(10), "  12"},
        {"R2", "", "VINO", N(0), N(0), N(0), N(2), N(0), N(-2), N(0), "  12"},
        {"  12", "", "TOTALES   12", N(15), N(150), N(9), N(2), N(120), N(1), N(30), ""},
        {"Total", "", "TOTALES ", N(15), N(150), N(9), N(2), N(120), N(1), N(30), ""}};
    // ARROZ: 10 packages delivered, 5 + 3 = 8 invoiced, 3 credited. Cell 5 shows 8 - 3 = 5, while
    // the differences leave the note out: 10 - 8 = 2 packages and 100 - 80 = 20 kilograms.
    for (int r = 0; r < esperado.size(); ++r)
        for (int k = 0; k < 11; ++k) {
            SCOPED_TRACE(QString("fila %1 celda %2").arg(r).arg(k).toStdString());
            EXPECT_EQ(l.Texto(r, k).toStdString(), esperado[r][k].toStdString());
        }
    // The difference is red at -2 and blue at 2.
    EXPECT_EQ(l.filas[2][8].color, kRojoTexto);
    EXPECT_EQ(l.filas[0][8].color, kAzulTexto);
    EXPECT_EQ(l.filas[0][3].color, kAzulTexto);
    // Bold moves between row kinds: the kilogram difference is bold on an article row but not on
    // the subtotal, where the package difference is.
    EXPECT_TRUE(l.filas[0][9].negrita);
    EXPECT_TRUE(l.filas[3][8].negrita);
    EXPECT_FALSE(l.filas[3][9].negrita);
}

// A credit note's return comes off the invoiced packages of its row once,
// in packages: on a return row (a proforma given back, its note giving back
// one more) as on an invoiced one; the subtotal and total carry both.
TEST_P(ControlLiq, NotaDeCreditoSobreUnaFilaDeDevolucion) {
    Articulo("DRVX1", "VINO", "DRV", "T9");
    Articulo("DRVX2", "VINO BLANCO", "DRV", "T9");
    // Salesman 77 has nothing in the shared set-up, so the four rows expected below come from
    // these vouchers alone.
    Cpte("FP", "000199990001A", "  77", hoy);
    Linea("FP", "000199990001A", "DRVX1", 2, 0, -2, 1);
    Cpte("NCFP", "000199990002A", "  77", hoy, "000199990001A", "FP");
    Linea("NCFP", "000199990002A", "DRVX1", 1, 0, 1, 1);
    Cpte("FC", "000199990003A", "  77", hoy);
    Linea("FC", "000199990003A", "DRVX2", 5, 0, 5, 1);
    Cpte("NC", "000199990004A", "  77", hoy, "000199990003A", "FC");
    Linea("NC", "000199990004A", "DRVX2", 2, 0, 2, 1);
    ControlLiquidacion cl(c());
    cl.vendedor = "77";
    cl.fecha = "28/04/2026";
    const ListaControl l = cl.CargarResumen();
    ASSERT_EQ(l.filas.size(), 4);
    // VINO: nothing invoiced less 1 credited gives -1, with 2 returned and a difference of 0 - 2 =
    // -2. VINO BLANCO: 5 - 2 = 3 invoiced, yet the difference is 0 - 5 = -5, as the note does not
    // enter it. The totals add up: -1 + 3 = 2 and -2 - 5 = -7.
    const QVector<QStringList> esperado{
        {"DRV", "", "VINO", N(0), N(0), N(-1), N(2), N(0), N(-2), N(0), "  77"},
        {"DRV", "", "VINO BLANCO", N(0), N(0), N(3), N(0), N(0), N(-5), N(0), "  77"},
        {"  77", "", "TOTALES   77", N(0), N(0), N(2), N(2), N(0), N(-7), N(0), ""},
        {"Total", "", "TOTALES ", N(0), N(0), N(2), N(2), N(0), N(-7), N(0), ""}};
    for (int r = 0; r < esperado.size(); ++r)
        for (int k = 0; k < 11; ++k) {
            SCOPED_TRACE(QString("fila %1 celda %2").arg(r).arg(k).toStdString());
            EXPECT_EQ(l.Texto(r, k).toStdString(), esperado[r][k].toStdString());
        }
}

TEST_P(ControlLiq, CamposEnBlancoYTextosHostiles) {
    ControlLiquidacion cl(c());
    const ListaControl l = cl.CargarResumen();
    int subtotales = 0;
    // The grand total's text also begins with "TOTALES ", so its first cell tells it apart; the
    // two subtotals left are salesmen 7 and 12.
    for (const auto& f : l.filas)
        if (f[2].texto.startsWith("TOTALES ") && f[0].texto != "Total") ++subtotales;
    EXPECT_EQ(subtotales, 2);
    EXPECT_EQ(l.filas.last()[0].texto, "Total");
    // 10 + 5 of salesman 12, 1 of salesman 7 and 50 of the day before.
    EXPECT_EQ(l.filas.last()[3].texto, N(66));  // every date and salesman

    // The quotes must be matched as part of a salesman's code, which finds nobody: the list is
    // empty, without even a total row.
    cl.vendedor = "12' OR '1'='1";
    EXPECT_TRUE(cl.CargarResumen().filas.isEmpty());
    // The salesman is cleared so that the date alone causes the exceptions below.
    cl.vendedor.clear();
    cl.fecha = "28/04/2026' OR '1'='1";
    EXPECT_THROW(cl.CargarResumen(), FechaInvalida);
    EXPECT_THROW(cl.CargarDetalle(), FechaInvalida);
}

TEST_P(ControlLiq, DetallePorComprobanteYPorCliente) {
    ControlLiquidacion cl(c());
    cl.vendedor = "12";
    cl.fecha = "28/04/2026";
    const ListaControl d = cl.CargarDetalle();
    ASSERT_EQ(d.columnas.size(), 13);
    // Four invoice lines, one return line and two delivery note lines, plus a subtotal for each of
    // the three vouchers and the grand total: 7 + 3 + 1 = 11. The credit note is not listed.
    ASSERT_EQ(d.filas.size(), 11);
    EXPECT_EQ(d.Texto(0, 2), "FC");
    EXPECT_EQ(d.Texto(4, 1), "Totales");
    EXPECT_EQ(d.Texto(4, 8), N(12));
    // Each term is a line's kilograms times its amount: 50 x 2, 30 x 2, 20 x 3 and 20 x 3.
    // Subtotals carry two decimals, the grand total none.
    EXPECT_EQ(d.Texto(4, 11), N(100 + 60 + 60 + 60, 2));
    EXPECT_FALSE(d.filas[4][1].color.has_value());  // invoices are not blue
    EXPECT_EQ(d.Texto(7, 2), "RM");
    EXPECT_EQ(d.filas[7][1].color, kAzulTexto);
    EXPECT_FALSE(d.filas[7][12].color.has_value());
    EXPECT_EQ(d.filas[9][11].color, kAzulTexto);  // subtotal of delivery notes
    EXPECT_EQ(d.Texto(10, 0), "tot");
    // 12 packages invoiced, 2 returned and 15 delivered; the return adds here instead of
    // subtracting.
    EXPECT_EQ(d.Texto(10, 8), N(29));
    // Amount times kilograms: invoices 280, delivery notes 150.
    EXPECT_EQ(d.Texto(10, 11), N(430));
    EXPECT_EQ(d.Texto(0, 4), "28/04/2026");

    const ListaControl k = cl.CargarDetalleCliente();
    ASSERT_EQ(k.columnas.size(), 12);
    // The same seven lines, one subtotal for the account and the grand total.
    ASSERT_EQ(k.filas.size(), 9);  // one account: one group
    EXPECT_EQ(k.filas[7][10].color, kAzulTexto);
    EXPECT_FALSE(k.filas[7][11].color.has_value());
    EXPECT_EQ(k.filas[0].size(), 12);
}

RENDALIA_EN_AMBOS_MOTORES(ControlLiq);
