// The entry points of the settlement form on the demo database: "+ Gasto"
// saves an expense that the route's reloaded expenses list shows.

#include "carga_ruta.h"
#include "consultas_caja.h"
#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmdatosliva.h"
#include "frmsalidacaja.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using namespace caja;

class Entradas : public FixtureCaja {
protected:
    void TearDown() override {
        MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureCaja::TearDown();
    }
};
RENDALIA_EN_AMBOS_MOTORES(Entradas);

TEST_P(Entradas, GastoDelRepartoApareceAlRecargar) {
    MostrarModal() = [](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        EXPECT_EQ(f.TextoCampo("TC"), "CC");
        EXPECT_EQ(f.TextoCampo("Cuenta"), "1110100001");
        EXPECT_FALSE(f.Campo("Fecha")->isEnabled());
        f.FijarTexto(f.Campo("Importe"), "2500");
        f.EjecutarAccion("GRABAR");
        EXPECT_FALSE(f.HayError);
        EXPECT_EQ(f.TextoCampo("Importe"), "") << "ready for the next movement";
        EXPECT_EQ(f.TextoCampo("Observaciones"), "Egreso de caja");
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 1);
    EXPECT_FALSE(FrmSalidaCaja::Predeterminada().Cargado());

    PlanillaRuta planilla;
    CargaRuta carga(c(), planilla);
    carga.vendedor = "1";
    carga.fecha = Hoy();
    carga.tcGasto = CargaRuta::TipoGastoConfigurado();
    ASSERT_TRUE(carga.ValidarParametros());
    carga.CargarDetallePlanilla(false, true, false);
    bool hallado = false;
    for (const FilaMovimiento& g : planilla.gastos)
        hallado = hallado || (g.concepto.trimmed() == "Gastos Reparto Vendedor 1" && g.importe.Abs() == Moneda::DesdeEntero(2500));
    EXPECT_TRUE(hallado);
}

TEST_P(Entradas, LosDatosDelLibroSirvenSoloASuGrabacion) {
    MostrarModal() = [](QDialog& d) {
        if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
            EXPECT_EQ(l->Campo("TOTAL")->text(), "121,00");
            EXPECT_EQ(l->Campo("CuentaDesc")->text(), "GASTOS DE REPARTO");
            EXPECT_EQ(l->cboTC->currentText(), "FCC");
            l->FijarCampo("CONDIVA", "1");
            l->FijarCampo("ivacuit", "30-71555666-5");
            l->FijarCampo("AlicIva", "21");
            l->FijarCampo("LIVA_SUC", "1");
            l->FijarCampo("LIVA_NRO", "5");
            l->FijarCampo("LIVA_LET", "A");
            l->Campo("AlicIva")->setFocus();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(l->Campo("AlicIva"), &enter);
            EXPECT_EQ(l->Campo("NetoGravado")->text(), "100,00");
            l->Comando("GRABAR");
            EXPECT_TRUE(l->aceptar);
            return;
        }
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        // Without an amount the dialog does not open.
        f.FijarTexto(f.Campo("Importe"), "0");
        f.DatosComprobante();
        f.FijarTexto(f.Campo("Importe"), "121");
        f.CampoValida(f.Campo("CuentaContra")); // the operator passed through it
        f.DatosComprobante();
        f.FijarTexto(f.Campo("Importe"), "30");
        f.EjecutarAccion("GRABAR");
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "4", Hoy()), 2);
    EXPECT_EQ(dialogos->mostrados.first().texto, "Debe informar el importe y la imputacion");
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND CABCUENTA = '1110100001' AND IDVENDEDOR IS NULL AND LIVA_TOTAL = 121"), 1);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IDVENDEDOR = '   4' AND IMPORTE = 30 AND LIVA_TOTAL IS NULL"), 2);
}
