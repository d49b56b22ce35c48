// The list's "Cancelar carga..." during an export, clicked as the operator
// clicks it: through the window the list lives in.

#include "base_prueba.h"
#include "exportar_excel_reportes.h"
#include "lector_xlsx.h"
#include "operador.h"
#include "puerta_eventos.h"
#include "xqdbgrid.h"

#include <QDate>
#include <QPushButton>
#include <QTimer>

namespace {

class GrillaPorVentana : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        grilla = std::make_unique<XqDbGrid>();
        grilla->abrirArchivo = [this](const QString& r) { abiertos << r; };
        ModExportarExcel::EstablecerAbridor([this](const QString& r) {
            abiertos << r;
            return true;
        });
    }
    void TearDown() override {
        ModExportarExcel::EstablecerAbridor([](const QString&) { return true; });
        grilla.reset();
        BasePrueba::TearDown();
    }
    std::unique_ptr<XqDbGrid> grilla;
    QStringList abiertos;
};
RENDALIA_EN_AMBOS_MOTORES(GrillaPorVentana);

} // namespace

// An export of a million rows; once its "Cancelar carga..." shows, the
// operator clicks it through the list's window: the export stops there,
// its workbook holding the rows read until then.
TEST_P(GrillaPorVentana, CancelarCargaDetieneLaExportacion) {
    // A list on screen, loaded, as the operator exports it.
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                 "VALUES (?, 'FC', '000100000001A', '0001', '00000001', 'A', 'CLIENTE', 10)",
                 {QDate(2026, 1, 2)});
    grilla->setSql("SELECT TC, NOMBRE, IMPORTE, ID FROM V_MV_CPTE ORDER BY ID");
    grilla->setPrimaryKey("ID");
    grilla->LoadXqDBGrid();
    grilla->resize(800, 500);
    grilla->show();
    const QString ruta = dir.filePath("grande.xlsx");
    auto* cancelar = grilla->findChild<QPushButton*>("CmdCancel");
    ASSERT_TRUE(cancelar);
    int clics = 0, pulsado = 0;
    QObject::connect(cancelar, &QPushButton::clicked, [&] { ++pulsado; });
    bool dentro = false;
    QTimer reloj;
    reloj.setInterval(10);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        QPushButton* b = cancelar;
        if (clics > 0 || !DejandoPasarEventos() || !b->isVisible()) return;
        // Laid out where the operator sees it.
        if (b->window()->childAt(b->mapTo(b->window(), b->rect().center())) != b) return;
        ++clics;
        dentro = DejandoPasarEventos();
        ClicEnVentana(b);
    });
    reloj.start();
    grilla->ExportarExcelPorRsOSCX("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                                   "SELECT i AS NUMERO FROM n",
                                   false, "Titulo", "", ruta);
    reloj.stop();
    EXPECT_EQ(clics, 1) << "clicked while the export let events run";
    EXPECT_TRUE(dentro);
    EXPECT_EQ(pulsado, 1) << "the button got the click";
    ASSERT_EQ(grilla->UltimoLibro(), ruta);
    const auto celdas = CeldasXlsx(ruta);
    EXPECT_EQ(celdas.value("A3").valor, "1");
    EXPECT_FALSE(celdas.contains("A1000002")) << "stopped before the last row";
    EXPECT_TRUE(abiertos.isEmpty());
    EXPECT_FALSE(cancelar->isVisible());
}
