// The closing report and the settlement control as the operator sees them,
// on both demo routes and a large one: every cell reads whole as the grid or
// list draws it (a 13-digit collection, a voucher, a date, an article code),
// and on a 1366 or a 1920 pixels wide screen the report opens wide enough
// to show all its columns, names included, without a sideways scroll.

#include "anchos_columnas.h"
#include "base_prueba.h"
#include "carga_ruta.h"
#include "demo_bd.h"
#include "frm_control_fenwald.h"
#include "frm_control_reparto.h"
#include "moneda.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// The demo data, the 13-digit receipt and the filters typed into both forms share this one day, so
// the rows loaded are the rows the forms look for.
const QDate kDiaColumnas(2026, 3, 10);
const QSize kPantallas[] = {QSize(1366, 768), QSize(1920, 1080)};

// The text as the view's delegate draws it in a cell `ancho` wide: whole
// when it fits within the focus margins (and the grid line), else elided in
// the view's own way.
QString Mostrado(const QAbstractItemView* v, int ancho, const QFont& f, const QString& texto) {
    // The margin is the style's focus margin plus one pixel, taken off both sides. With a focus
    // margin of 2, a 100 pixels wide grid column leaves 100 - 6 - 1 = 93 for the text; a tree list
    // fails the table cast below and loses nothing for a grid line.
    const int margen = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const auto* t = qobject_cast<const QTableView*>(v);
    const int libre = ancho - 2 * margen - (t && t->showGrid() ? 1 : 0);
    const QFontMetrics m(f);
    // Callers compare the result with the text they passed in: a difference means the cell is cut.
    return m.horizontalAdvance(texto) <= libre ? texto : m.elidedText(texto, v->textElideMode(), libre);
}

void Mostrar(QWidget& w) {
    w.show();
    // The window handle exists only once show() has run. Exposure arrives through the event loop,
    // so up to 20 rounds are given; after that the wait ends without failing, exposed or not.
    for (int i = 0; i < 20 && !w.windowHandle()->isExposed(); ++i) QApplication::processEvents();
    QApplication::processEvents();
}

// A click as the window system delivers it: to the top-level window.
void Clic(QWidget& ventana, QWidget* w, QPoint donde = {}) {
    // A null point, which (0, 0) also is, stands for the centre of the widget.
    if (donde.isNull()) donde = w->rect().center();
    // The event goes to the window, so the point is mapped from the widget's coordinates to the
    // window's; w must be a descendant of ventana.
    QTest::mouseClick(ventana.windowHandle(), Qt::LeftButton, {}, w->mapTo(&ventana, donde));
    QApplication::processEvents();
}

class ColumnasInformes : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip or a fatal failure returns only from the function that raised it, so without this
        // check the demo load would still run after a failed base set-up.
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c(), kDiaColumnas);
    }

    // A 13-digit collection (9.999.999.999.999) of salesman 1's electronic
    // invoice of 98.490,00, in cash, as the save stores it.
    void CobroDeTreceDigitos() {
        // The placeholders are date, line number, account, debit or credit side and amount. Both
        // lines share the receipt key CB 0001 00009999 X, and the salesman is padded to four
        // characters.
        const QString sql = "INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
                            "\"DEBE-HABER\", IMPORTE, IDVENDEDOR, DETALLE) VALUES (?, 'CB', '0001', '00009999', 'X', ?, "
                            "?, ?, ?, '   1', 'Cobranza FC A 0005-00000009')";
        const Moneda importe = Moneda::DesdeTexto("9999999999999");
        c().Ejecutar(sql, {kDiaColumnas, 1, "1120100006", "H", QVariant::fromValue(-importe)});
        c().Ejecutar(sql, {kDiaColumnas, 2, "1110100001", "D", QVariant::fromValue(importe)});
        c().Ejecutar("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                     "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('1120100006', 'CB', '0001', '00009999', 'X', 'FC', "
                     "'0005', '00000009', 'A', ?)",
                     {QVariant::fromValue(importe)});
    }

    // Every cell of the report whole; the columns in view when asked.
    void RevisarInforme(FrmControlReparto& f, const std::string& donde, bool enVista) {
        SCOPED_TRACE(donde);
        int cortados = 0;
        for (int r = 0; r < f.Grid->rowCount(); ++r)
            for (int col = 0; col < f.Grid->columnCount(); ++col) {
                const QTableWidgetItem* i = f.Grid->item(r, col);
                if (!i || i->text().isEmpty()) continue;
                const QString leido = Mostrado(f.Grid, f.Grid->columnWidth(col), f.Grid->font(), i->text());
                // The counter moves only on a cut cell, and only the first three are reported: ten
                // cut cells give three failures.
                if (leido != i->text() && ++cortados <= 3)
                    ADD_FAILURE() << "row " << r << " column " << col << ": '" << i->text().toStdString() << "' reads '"
                                  << leido.toStdString() << "'";
            }
        // A scroll bar's maximum stays at 0 only while there is nothing beyond the visible width.
        if (enVista) {
            EXPECT_EQ(f.Grid->horizontalScrollBar()->maximum(), 0) << "columns behind a sideways scroll";
        }
    }

    // Loads the route once and opens a fresh report for each screen, so no width or view carries
    // over from one size to the next. A failed ASSERT leaves only this helper; the calling test
    // goes on to its next route.
    void ProbarInforme(const QString& vendedor, bool enVista) {
        PlanillaRuta planilla;
        CargaRuta carga(c(), planilla);
        carga.vendedor = vendedor;
        carga.fecha = kDiaColumnas.toString("dd/MM/yyyy");
        carga.tcGasto = "CC";
        ASSERT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);
        for (const QSize& pantalla : kPantallas) {
            const std::string donde = QString("salesman %1 at %2 pixels").arg(vendedor).arg(pantalla.width()).toStdString();
            FrmControlReparto f(c());
            f.fhd = kDiaColumnas.toString("dd/MM/yyyy");
            f.FHH = f.fhd;
            f.IdVendedor = vendedor;
            f.idCierre = IdCierreDeRuta(c(), vendedor, f.fhd);
            f.documentos = DocumentosDeRuta(planilla.documentos);
            ASSERT_TRUE(f.Cargar());
            // Sized after Cargar, because the size is worked out from the grid, which must already
            // hold its rows and columns.
            f.resize(TamanoParaColumnas(&f, f.Grid, pantalla));
            Mostrar(f);
            RevisarInforme(f, donde + " summary", enVista);
            Clic(f, f.CmdDetallado);
            ASSERT_EQ(f.Grid->columnCount(), 3);
            // The detailed view has its own columns, so the size is worked out again. The events
            // must run before the check, which reads the scroll bar as the new layout leaves it.
            f.resize(TamanoParaColumnas(&f, f.Grid, pantalla));
            QApplication::processEvents();
            RevisarInforme(f, donde + " detailed", enVista);
            EXPECT_LE(f.width(), pantalla.width());
            f.close();
        }
    }

    // Every cell of the three lists whole; the columns in view when asked.
    void ProbarControl(const QString& vendedor, bool enVista) {
        for (const QSize& pantalla : kPantallas) {
            FrmControlFenwald f(c());
            // Both filters must be in their fields before the search button is clicked on tab 0
            // below.
            f.txtfields[0]->setText(kDiaColumnas.toString("dd/MM/yyyy"));
            f.txtfields[1]->setText(vendedor);
            Mostrar(f);
            for (int tab = 0; tab < 3; ++tab) {
                const std::string donde = QString("salesman %1, tab %2 at %3 pixels")
                                              .arg(vendedor)
                                              .arg(tab)
                                              .arg(pantalla.width())
                                              .toStdString();
                SCOPED_TRACE(donde);
                // The search button fills tab 0 and a click on the heading opens each other tab,
                // so the loop has to begin at 0. All three are read through the same lstResumen.
                if (tab == 0) Clic(f, f.CmdBuscar);
                else Clic(f, f.SSTab1, f.SSTab1->tabRect(tab).center());
                f.resize(TamanoParaColumnas(&f, f.lstResumen, pantalla));
                QApplication::processEvents();
                QTreeWidget* l = f.lstResumen;
                // Demands at least two rows, so an empty list cannot pass for want of cells to
                // measure.
                ASSERT_GT(l->topLevelItemCount(), 1);
                int cortados = 0;
                for (int col = 0; col < l->columnCount(); ++col) {
                    const QString titulo = l->headerItem()->text(col);
                    // The size hint is the width the header wants for its title; a narrower column
                    // would cut it.
                    EXPECT_GE(l->columnWidth(col), l->header()->sectionSizeHint(col)) << titulo.toStdString();
                    for (int r = 0; r < l->topLevelItemCount(); ++r) {
                        const QTreeWidgetItem* i = l->topLevelItem(r);
                        // An item may carry its own font, and a bold one is wider than the list's;
                        // measuring with the list's font would then miss a cut.
                        const QVariant letra = i->data(col, Qt::FontRole);
                        const QString leido = Mostrado(l, l->columnWidth(col),
                                                       letra.isValid() ? letra.value<QFont>() : l->font(), i->text(col));
                        if (leido != i->text(col) && ++cortados <= 3)
                            ADD_FAILURE() << titulo.toStdString() << ": '" << i->text(col).toStdString() << "' reads '"
                                          << leido.toStdString() << "'";
                    }
                }
                if (enVista) {
                    EXPECT_EQ(l->horizontalScrollBar()->maximum(), 0) << "columns behind a sideways scroll";
                }
            }
            f.close();
        }
        // Checked once, after both screens and all tabs: no search or tab change may have put up a
        // dialog.
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
};
RENDALIA_EN_AMBOS_MOTORES(ColumnasInformes);

} // namespace

// The receipt is salesman 1's; salesman 2's route is checked with its demo data alone.
TEST_P(ColumnasInformes, CierreDeLasRutasDemoConUnCobroDeTreceDigitos) {
    CobroDeTreceDigitos();
    ProbarInforme("1", true);
    ProbarInforme("2", true);
}

TEST_P(ColumnasInformes, CierreDeUnaRutaGrande) {
    DemoBD::CargarGrande(c(), 1200, 600, 300, kDiaColumnas);
    ProbarInforme("1", true);
}

TEST_P(ColumnasInformes, ControlLiquidacionDeLasRutasDemo) {
    ProbarControl("1", true);
    ProbarControl("2", true);
}

TEST_P(ColumnasInformes, ControlLiquidacionDeUnaRutaGrande) {
    DemoBD::CargarGrande(c(), 1200, 600, 300, kDiaColumnas);
    // With false, every cell and title must still read whole, but a sideways scroll is accepted.
    ProbarControl("1", false);
}
