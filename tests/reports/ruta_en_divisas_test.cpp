// The route reports over salesman 5's route of the demo, whose vouchers are
// in dollars and euros (their header and lines in their currency, their
// entry in pesos) and whose count is of dollar notes: the closing report's
// detail and "Control Liquidacion" through their windows add one currency,
// and their workbooks hold the same numbers.

#include "../grid/lector_xlsx.h"
#include "base_prueba.h"
#include "carga_ruta.h"
#include "celda_importe.h"
#include "demo_bd.h"
#include "dialogos_guion.h"
#include "exportar_excel_reportes.h"
#include "frm_control_fenwald.h"
#include "frm_control_reparto.h"
#include "informe_cierre.h"
#include "operador.h"
#include "utilidades.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include "qstring_gtest.h"

using namespace reports;

namespace {

const QDate kDiaDivisas(2026, 3, 10);
const QString kFechaDivisas = "10/03/2026";

class RutaEnDivisas : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c(), kDiaDivisas);
        DemoBD::CargarDivisas(c(), kDiaDivisas);
    }
    void TearDown() override {
        ModExportarExcel::EstablecerAbridor(nullptr);
        BasePrueba::TearDown();
    }
    // The workbook an export writes, its preview removed.
    QString Exportar(QPushButton* boton) {
        QString libro;
        ModExportarExcel::EstablecerAbridor([&](const QString& a) {
            if (a.endsWith(".xlsx")) libro = a;
            else QFile::remove(a);
            return true;
        });
        ClicEnVentana(boton);
        ModExportarExcel::EstablecerAbridor(nullptr);
        return libro;
    }
    // The entry line of a voucher's sales account: its net in pesos.
    Moneda NetoEnPesos(const QString& tc, const QString& id) {
        return Moneda::DesdeVariant(c().Escalar(
            "SELECT ABS(IMPORTE) FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL || NUMERO || LETRA = ? AND CUENTA = "
            "'4110100001'",
            {tc, id}));
    }
};
RENDALIA_EN_AMBOS_MOTORES(RutaEnDivisas);

} // namespace

// "Informe Cierre de Reparto", "Ver detallado", over the route as the main
// form loads it: each collection line is its receipt's pesos (the dollar
// proforma's receipt as the load applied it), each owing document its
// balance in pesos, the dollar notes at the day's rate; "Exportar a Excel"
// writes the same figures as numbers.
TEST_P(RutaEnDivisas, CierreDetalladoEnPesos) {
    PlanillaRuta planilla;
    CargaRuta carga(c(), planilla);
    carga.vendedor = "5";
    carga.fecha = kFechaDivisas;
    carga.tcGasto = "CC";
    ASSERT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);

    FrmControlReparto f(c());
    f.fhd = f.FHH = kFechaDivisas;
    f.IdVendedor = "5";
    f.idCierre = IdCierreDeRuta(c(), "5", kFechaDivisas);
    f.documentos = DocumentosDeRuta(planilla.documentos);
    ASSERT_TRUE(f.Cargar());
    MostrarActiva(&f);
    ClicEnVentana(f.CmdDetallado);
    ASSERT_EQ(f.Grid->columnCount(), 3);
    QHash<QString, QString> pantalla;
    bool enCtaCte = false;
    QHash<QString, QString> ctaCte;
    for (int r = 0; r < f.Grid->rowCount(); ++r) {
        const QString rotulo = f.Grid->item(r, 0) ? f.Grid->item(r, 0)->text() : QString();
        const QString importe = f.Grid->item(r, 1) ? f.Grid->item(r, 1)->text().trimmed() : QString();
        if (rotulo == "CTA CTE") enCtaCte = true;
        else if (rotulo == "TOTAL CTA CTE") enCtaCte = false;
        else if (enCtaCte) ctaCte[rotulo] = importe;
        pantalla[rotulo] = importe;
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    // Collections as plain numbers, the report's totals formatted.
    const struct {
        const char* rotulo;
        const char* pantalla;
        double libro;
    } filas[] = {
        {"CBCT_000200000001X", "178535,5", 178535.5},
        {"CBCT_000200000002X", "200000", 200000},
        {"CBFP_000600000001X", "59020", 59020},
        {"TOTAL CB DEL REPARTO", "437.555,50", 437555.5},
        {"BILLETES", "324.610,00", 324610},
        {"DIFERENCIA", "-90.245,50", -90245.5},
        {"TOTAL CTA CTE", "1.524.544,05", 1524544.05},
    };
    for (const auto& k : filas) EXPECT_EQ(pantalla.value(k.rotulo, "(falta)"), k.pantalla) << k.rotulo;
    // The documents still owing, each with its balance in pesos.
    const QHash<QString, QString> deben{{"ND_000600000002A", "17.853,55"},
                                        {"FC_000600000004A", "213.880,50"},
                                        {"FC_000600000007A", "1.210.000,00"},
                                        {"FC_000600000008A", "52.560,00"},
                                        {"TKFC_000600000009B", "30.250,00"}};
    EXPECT_EQ(ctaCte, deben);

    const QString libro = Exportar(f.CmdExcel);
    ASSERT_FALSE(libro.isEmpty());
    const auto celdas = CeldasXlsx(libro);
    QHash<QString, CeldaXlsx> porRotulo;
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        if (it.key().startsWith('A')) porRotulo[it.value().valor] = celdas.value("B" + it.key().mid(1));
    for (const auto& k : filas) {
        SCOPED_TRACE(k.rotulo);
        ASSERT_TRUE(porRotulo.contains(k.rotulo));
        const CeldaXlsx x = porRotulo.value(k.rotulo);
        EXPECT_TRUE(x.tipo.isEmpty() || x.tipo == "n") << x.tipo.toStdString();
        EXPECT_DOUBLE_EQ(x.valor.toDouble(), k.libro) << x.valor.toStdString();
    }
    for (auto it = deben.cbegin(); it != deben.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(porRotulo.contains(it.key()));
        EsperarImporteCelda(libro, porRotulo.value(it.key()), Utilidades::TextoAMoneda(it.value()).ADouble());
    }
    QFile::remove(libro);
}

// "Control Liquidacion", salesman 5, "Detallado por comprobante": a line of
// a voucher in dollars or euros reads its price in pesos (at the voucher's
// rate), so each such voucher's subtotal is its entry's net in pesos and
// the total adds one currency; the workbook holds the same numbers.
TEST_P(RutaEnDivisas, ControlLiquidacionEnPesos) {
    FrmControlFenwald f(c());
    f.txtfields[0]->setText(kFechaDivisas);
    f.txtfields[1]->setText("5");
    MostrarActiva(&f);
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.SSTab1->mapTo(&f, f.SSTab1->tabRect(1).center()));
    ASSERT_EQ(f.SSTab1->currentIndex(), 1);
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    auto celda = [&](int fila, int col) { return f.lstResumen->topLevelItem(fila)->text(col).trimmed(); };

    // Each voucher's lines, then its subtotal; the last row the total.
    const int n = f.lstResumen->topLevelItemCount();
    ASSERT_GT(n, 2);
    QHash<QString, QString> precio, subtotal;
    QString voucher;
    Moneda suma;
    for (int r = 0; r < n - 1; ++r) {
        if (!celda(r, 3).isEmpty()) {
            voucher = celda(r, 2) + " " + celda(r, 3);
            precio[voucher] = celda(r, 10);
        } else if (celda(r, 1) == "Totales") {
            subtotal[voucher] = celda(r, 11);
            suma += Utilidades::TextoAMoneda(celda(r, 11));
        }
    }
    const struct {
        const char* tc;
        const char* id;
        const char* precio; // per kilogram, in pesos
    } divisas[] = {
        {"FC", "000600000001A", "3.688,75"}, // USD 2,50 × 1.475,50
        {"FC", "000600000004A", "4.275,62"}, // EUR 2,50 × 1.710,25 = 4.275,625, to the cent half to even
        {"FP", "000600000005X", "2.951,00"}, // USD 2,00 × 1.475,50
    };
    for (const auto& k : divisas) {
        const QString v = QString(k.tc) + " " + k.id;
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(precio.value(v), k.precio);
        EXPECT_EQ(Utilidades::TextoAMoneda(subtotal.value(v)), NetoEnPesos(k.tc, k.id));
    }
    EXPECT_EQ(celda(n - 1, 1), "Totales");
    EXPECT_EQ(Utilidades::TextoAMoneda(celda(n - 1, 11)), suma.Redondear(0, Redondeo::MitadPar));

    const QString libro = Exportar(f.CmdExcel);
    ASSERT_FALSE(libro.isEmpty());
    const auto celdas = CeldasXlsx(libro);
    int comparadas = 0;
    for (int r = 0; r < n; ++r) {
        // A title row, then the header.
        const CeldaXlsx x = celdas.value("L" + QString::number(r + 3));
        SCOPED_TRACE(r);
        EXPECT_TRUE(x.tipo.isEmpty() || x.tipo == "n") << x.tipo.toStdString() << " " << x.valor.toStdString();
        EXPECT_EQ(Moneda::DesdeTexto(x.valor).Redondear(2, Redondeo::MitadPar), Utilidades::TextoAMoneda(celda(r, 11)));
        ++comparadas;
    }
    EXPECT_EQ(comparadas, n);
    QFile::remove(libro);
}
