// "+ Gasto" from the route's window with the invoice's VAT-book data: the
// expense stays the route's. Both its lines carry the salesman, the first
// one the book, and the window's "GASTOS DEL REPARTO" and TOTAL GASTOS show
// it once the route is read again.

#include "fixture_espera.h"
#include "frmdatosliva.h"
#include "frmsalidacaja.h"
#include "operador.h"
#include "ruta_en_formulario.h"
#include "traducciones_qt.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>

// Drives the route window as an operator would: it clicks CmdGasto, fills in the dialogs that open
// through the replaceable hook caja::MostrarModal, then checks the saved entry lines and the
// window's list and total. The hook answers both dialogs, telling them apart by type, and hands
// what it saw back to the test through captured locals. Counts and totals are taken before the
// click, so the final checks measure only what this expense added.
class GastoConLibroPorVentana : public FixtureEsperaCobranzas {
protected:
    void TearDown() override {
        // The test's hook captures its locals by reference, so it must not outlive the test body.
        // Restoring it here also covers a test that an ASSERT ends early.
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureEsperaCobranzas::TearDown();
    }
};
RENDALIA_EN_AMBOS_MOTORES(GastoConLibroPorVentana);

TEST_P(GastoConLibroPorVentana, ElGastoConLibroDeIvaSigueSiendoDelReparto) {
    QTranslator* traduccion = InstalarTraduccionesQt();
    // Runs on every exit, including a failed ASSERT. Being declared before the form, it is
    // destroyed after it, so the form never outlives its translator.
    const auto quitar = qScopeGuard([traduccion] {
        if (!traduccion) return;
        QCoreApplication::removeTranslator(traduccion);
        delete traduccion;
    });
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    const int listados = f.ListView2->topLevelItemCount();
    const Moneda totalAntes = TotalGastosMostrado(f);
    ASSERT_GE(totalAntes, Moneda());

    QStringList partido;
    bool libroAceptado = false, gastoVisto = false;
    caja::MostrarModal() = [&](QDialog& d) {
        if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
            MostrarActiva(l);
            TeclearEnCaja(l->Campo("LIVA_SUC"), "0003");
            TeclearEnCaja(l->Campo("LIVA_NRO"), "00001234");
            TeclearEnCaja(l->Campo("LIVA_LET"), "A");
            TeclearEnCaja(l->Campo("CONDIVA"), "1");
            TeclearEnCaja(l->Campo("ivacuit"), "30712345671");
            TeclearEnCaja(l->Campo("AlicIva"), "21");
            partido << l->Campo("NetoGravado")->text() << l->Campo("ImporteIVA")->text() << l->Campo("TOTAL2")->text();
            QAction* grabar = l->Pluvex1->findChild<QAction*>("Grabar");
            // Inside the lambda a failed ASSERT leaves only the lambda; libroAceptado then stays
            // false and the test body reports that too.
            ASSERT_TRUE(grabar);
            ClicEnVentana(l->Pluvex1->widgetForAction(grabar));
            libroAceptado = l->aceptar;
            return;
        }
        // The cast is to a reference, so a dialog of any other type throws std::bad_cast instead
        // of being passed over.
        auto& s = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&s);
        gastoVisto = true;
        TeclearEnCaja(s.Campo("Importe"), "1452");
        ClicEnVentana(s.Campo("CuentaContra"));
        TeclaEnVentana(s.Campo("CuentaContra"), Qt::Key_Return);
        ClicEnVentana(s.CmdComprobantes);
        CorrerBucle(20);
        ClicEnVentana(s.cmdSalir);
    };
    dialogos->mostrados.clear();
    Enfocar(f);
    ClicEnVentana(f.CmdGasto);
    ASSERT_TRUE(gastoVisto);
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    // 1452 typed as the total with 21 % VAT included: 1452 / 1.21 = 1200 net, and 1452 - 1200 =
    // 252 of tax.
    EXPECT_EQ(partido, (QStringList{"1200,00", "252,00", "1452,00"}));
    EXPECT_TRUE(libroAceptado);

    // Both lines of the saved expense are the route's; the first carries the book.
    auto rs = c().AbrirRecordset("SELECT SECUENCIA, IDVENDEDOR, LIVA_TOTAL, LIVA_IMPIVA, LIVA_NRO, CABCUENTA FROM MV_ASIENTOS "
                                 "WHERE TC = 'CC' AND FECHA = ? AND ABS(IMPORTE) = 1452 ORDER BY SECUENCIA",
                                 {kDia});
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Entero("SECUENCIA"), 1);
    EXPECT_EQ(rs->Texto("IDVENDEDOR"), "   1");
    EXPECT_EQ(rs->Importe("LIVA_TOTAL"), Moneda::DesdeEntero(1452));
    EXPECT_EQ(rs->Importe("LIVA_IMPIVA"), Moneda::DesdeEntero(252));
    EXPECT_EQ(rs->Texto("LIVA_NRO"), "00001234");
    rs->Siguiente();
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Entero("SECUENCIA"), 2);
    EXPECT_EQ(rs->Texto("IDVENDEDOR"), "   1");
    EXPECT_TRUE(rs->Valor("LIVA_TOTAL").isNull());
    rs->Siguiente();
    EXPECT_TRUE(rs->Fin());
    rs.reset();

    // The window, read again, lists it and adds it to TOTAL GASTOS.
    ASSERT_EQ(f.ListView2->topLevelItemCount(), listados + 1);
    bool listado = false;
    for (int i = 0; i < f.ListView2->topLevelItemCount(); ++i)
        listado = listado || f.ListView2->topLevelItem(i)->text(2).trimmed() == "1.452,00";
    EXPECT_TRUE(listado) << "GASTOS DEL REPARTO";
    EXPECT_EQ(TotalGastosMostrado(f), totalAntes + Moneda::DesdeEntero(1452));
    EXPECT_EQ(f.LblTotal->text(), f.Planilla().TextoTotales());
    f.hide();
}
