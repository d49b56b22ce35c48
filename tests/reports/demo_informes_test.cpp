#include "control_liquidacion.h"
#include "demo_bd.h"
#include "frm_control_reparto.h"
#include "informe_cierre.h"

#include "base_prueba.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace reports;

namespace {
class DemoInformes : public BasePrueba {};
} // namespace

TEST_P(DemoInformes, RutaDelVendedor1) {
    const QDate hoy(2026, 5, 11);
    DemoBD::Cargar(c(), hoy);
    const QString ayer = hoy.addDays(-1).toString("dd/MM/yyyy");

    InformeCierreReparto inf(c());
    inf.IdVendedor = "1";
    inf.fhd = ayer;
    inf.idCierre = IdCierreDeRuta(c(), "1", ayer);
    const auto filas = inf.CargarTotalReparto(true);
    QStringList c0;
    for (const auto& f : filas) c0 << f.Texto(0);
    EXPECT_NE(c0.indexOf("FC"), -1);
    EXPECT_NE(c0.indexOf("DIFERENCIA"), -1);

    ControlLiquidacion cl(c());
    cl.vendedor = "1";
    cl.fecha = ayer;
    const ListaControl l = cl.CargarResumen();
    ASSERT_FALSE(l.filas.isEmpty());
    EXPECT_EQ(l.filas.last()[0].texto, "Total");
    EXPECT_FALSE(cl.CargarDetalle().filas.isEmpty());
}

RENDALIA_EN_AMBOS_MOTORES(DemoInformes);
