// The list's "Excel" export with its preview on a desk without xdg-open: the
// operator is told once which workbook could not be opened and why, whether
// the export is the reports' one (the button, as this program has it) or the
// list's own (as the family's customer master has it).

#include "base_prueba.h"
#include "dialogos_guion.h"
#include "escritorio_sin_programas.h"
#include "exportar_excel_reportes.h"
#include "operador.h"
#include "xqdbgrid.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QToolButton>

namespace {

class ExportarSinAbridor : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int i = 1; i <= 3; ++i)
            c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                         "VALUES (?, 'FC', ?, '0001', ?, 'A', ?, ?)",
                         {QDate(2026, 1, 2), QString("0001%1A").arg(i, 8, 10, QChar('0')),
                          QString("%1").arg(i, 8, 10, QChar('0')), QString("CLIENTE %1").arg(i), 1234.56 * i});
        // The desk's own openers, as the program has them.
        ModExportarExcel::EstablecerAbridor(ModExportarExcel::AbridorDelEscritorio());
        grilla = std::make_unique<XqDbGrid>();
        grilla->setSql("SELECT TC, NOMBRE, IMPORTE, ID FROM V_MV_CPTE ORDER BY ID");
        grilla->setPrimaryKey("ID");
        grilla->LoadXqDBGrid();
        grilla->resize(800, 500);
        grilla->show();
        dialogos->mostrados.clear();
    }
    void TearDown() override {
        ModExportarExcel::EstablecerAbridor([](const QString&) { return true; });
        grilla.reset();
        BasePrueba::TearDown();
    }
    // The one box told, once the openers had time to tell more.
    void UnaVezElLibro(const QString& libro) {
        EscritorioSinProgramas::EsperarHasta([&] { return !dialogos->mostrados.isEmpty(); });
        EscritorioSinProgramas::EsperarHasta([&] { return dialogos->mostrados.size() > 1; }, 300);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_TRUE(texto.startsWith("No se pudo abrir el libro de Excel:\n" + libro + "\n")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("No se pudo iniciar xdg-open")) << texto.toStdString();
        EXPECT_TRUE(QFile::exists(libro)) << "the workbook stays where the box says";
    }
    std::unique_ptr<XqDbGrid> grilla;
};
RENDALIA_EN_AMBOS_MOTORES(ExportarSinAbridor);

} // namespace

TEST_P(ExportarSinAbridor, ElBotonExcelDiceQueNoAbrioElLibro) {
    EscritorioSinAbridor escritorio;
    auto* excel = grilla->findChild<QToolButton*>("Excel");
    ASSERT_NE(excel, nullptr);
    ClicEnVentana(excel);
    ASSERT_FALSE(grilla->UltimoLibro().isEmpty());
    UnaVezElLibro(grilla->UltimoLibro());
}

TEST_P(ExportarSinAbridor, LaExportacionPropiaDiceQueNoAbrioElLibro) {
    EscritorioSinAbridor escritorio;
    grilla->ExportarExcelPorRsOSCX("SELECT TC, NOMBRE, IMPORTE FROM V_MV_CPTE ORDER BY ID", true, "Clientes", "", "",
                                   grilla->findChild<QLabel*>("PicMsg"));
    ASSERT_FALSE(grilla->UltimoLibro().isEmpty());
    UnaVezElLibro(grilla->UltimoLibro());
}
