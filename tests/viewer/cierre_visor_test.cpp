/*
 * Goes from the route closing report to a voucher's detail page: it loads demo data for today,
 * installs the viewer, finds a receipt's row in the grid and opens it. The viewer is modal, so a
 * timer callback queued beforehand reads the page while AbrirComprobante is still running.
 */
#include "base_prueba.h"
#include "demo_bd.h"
#include "frm_cons_cpte_vtas_detalle.h"
#include "frm_control_reparto.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

using namespace visor;

namespace {
class CierreVisor : public BasePrueba {};
} // namespace

// A double click on a voucher line of the route closing report opens its
// page in the installed viewer, shown modally.
TEST_P(CierreVisor, DobleClicAbreLaPaginaDelComprobante) {
    const QDate hoy = QDate::currentDate();
    DemoBD::Cargar(c(), hoy);
    DemoBD::CargarVisor(c(), hoy);
    InstalarVisorDetalle(dialogos);
    FijarInicioRepetido([] { return true; }, dialogos);

    reports::FrmControlReparto informe(c());
    informe.fhd = hoy.toString("dd/MM/yyyy");
    informe.FHH = informe.fhd;
    informe.IdVendedor = "1";
    ASSERT_TRUE(informe.Cargar());
    informe.CmdDetallado->click();
    int linea = -1;
    for (int r = 0; r < informe.Grid->rowCount(); ++r)
        if (informe.Grid->item(r, 0) && informe.Grid->item(r, 0)->text() == "CB_000100000001X") linea = r;
    ASSERT_GE(linea, 0);

    QString titulo, texto;
    // Must be queued before AbrirComprobante, whose modal loop is what runs this callback. Title
    // and text are copied out here because the checks come after the viewer has been left.
    QTimer::singleShot(0, [&] {
        auto* v = qobject_cast<FrmConsCpteVtasDetalle*>(QApplication::activeModalWidget());
        if (!v) return;
        titulo = v->windowTitle();
        texto = v->wbExplorer->toPlainText();
        v->Boton("SALIR");
    });
    EXPECT_TRUE(informe.AbrirComprobante(linea));
    EXPECT_EQ(titulo, "Detalle del Comprobante CB 000100000001X");
    EXPECT_TRUE(texto.contains("MEDIOS DE PAGOS"));
    EXPECT_TRUE(texto.contains("SUPERMERCADO EL SOL S.A."));
    EXPECT_TRUE(texto.contains("COMPROBANTES APLICADOS POR")); // the demo invoice it pays
    // Clears the installed hooks so that later tests do not reach this test's dialogos.
    reports::InstalarVisorComprobante(nullptr);
    FijarInicioRepetido(nullptr, nullptr);
}

RENDALIA_EN_AMBOS_MOTORES(CierreVisor);
