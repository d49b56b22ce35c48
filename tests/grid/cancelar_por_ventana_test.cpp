// The list's exports stopped as the operator stops them, through the
// window the list lives in: its own "Cancelar carga..." clicked, or Esc;
// the banner's Cancel of the other programs' export, each way.

#include "base_prueba.h"
#include "dll_display.h"
#include "exportar_excel_reportes.h"
#include "lector_xlsx.h"
#include "operador.h"
#include "puerta_eventos.h"
#include "xqdbgrid.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <functional>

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
// operator clicks it through the list's window, or presses Esc where the
// keyboard is: the export stops there, its workbook holding the rows read
// until then.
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
    auto* cancelar = grilla->findChild<QPushButton*>("CmdCancel");
    ASSERT_TRUE(cancelar);
    int pulsado = 0;
    QObject::connect(cancelar, &QPushButton::clicked, [&] { ++pulsado; });
    struct Modo {
        const char* nombre;
        std::function<void(QPushButton*)> pulsar;
    };
    const Modo modos[] = {
        {"clic", [](QPushButton* b) { ClicEnVentana(b); }},
        {"Esc", [](QPushButton*) { EXPECT_TRUE(TeclaAlTeclado(Qt::Key_Escape)) << "the list's window has the keyboard"; }},
    };
    for (const Modo& modo : modos) {
        SCOPED_TRACE(modo.nombre);
        const QString ruta = dir.filePath(QString("grande_%1.xlsx").arg(modo.nombre));
        const int antes = pulsado;
        ActivarVentana(grilla.get());
        CorrerBucle(50);
        int pulsadas = 0;
        bool dentro = false;
        QTimer reloj;
        reloj.setInterval(10);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            QPushButton* b = cancelar;
            if (pulsadas > 0 || !DejandoPasarEventos() || !b->isVisible()) return;
            // Laid out where the operator sees it.
            if (b->window()->childAt(b->mapTo(b->window(), b->rect().center())) != b) return;
            ++pulsadas;
            dentro = DejandoPasarEventos();
            modo.pulsar(b);
        });
        reloj.start();
        grilla->ExportarExcelPorRsOSCX(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "SELECT i AS NUMERO FROM n",
            false, "Titulo", "", ruta);
        reloj.stop();
        EXPECT_EQ(pulsadas, 1) << "pressed while the export let events run";
        EXPECT_TRUE(dentro);
        EXPECT_EQ(pulsado, antes + 1) << "the button got the press";
        ASSERT_EQ(grilla->UltimoLibro(), ruta);
        const auto celdas = CeldasXlsx(ruta);
        EXPECT_EQ(celdas.value("A3").valor, "1");
        EXPECT_FALSE(celdas.contains("A1000002")) << "stopped before the last row";
        EXPECT_TRUE(abiertos.isEmpty());
        EXPECT_FALSE(cancelar->isVisible());
    }
}

// The same million rows through the export every other program's list uses
// (the banner "Exportando a Excel" with its Cancel), the list's window on
// screen: the banner's Cancel pressed each way stops it, the workbook
// holding the rows read until then, the banner gone.
TEST_P(GrillaPorVentana, LaExportacionConCartelSeCancelaDesdeElCartel) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    grilla->resize(800, 500);
    grilla->show();
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        const QString ruta = dir.filePath(QString("cartel_%1.xlsx").arg(int(modo)));
        DuranteLaEspera p("Exportando a Excel", [&] {
            QApplication::setActiveWindow(grilla.get()); // the operator in his list
            PulsarCancelarDelCartel(modo);
        });
        const QString libro = ModExportarExcel::ExportarExcelPorRS(
            c(),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
            "SELECT i AS NUMERO FROM n",
            {}, false, "Titulo", "", ruta);
        EXPECT_EQ(p.pulsadas, 1) << "pressed while the export let events run";
        EXPECT_TRUE(p.dentro);
        EXPECT_FALSE(gCartel().Estado().abierto) << "the banner is gone";
        ASSERT_EQ(libro, ruta);
        const auto celdas = CeldasXlsx(ruta);
        EXPECT_EQ(celdas.value("A3").valor, "1");
        EXPECT_FALSE(celdas.contains("A1000002")) << "stopped before the last row";
    }
    EXPECT_TRUE(abiertos.isEmpty());
}
