#include "frm_control_fenwald.h"

#include "../grid/lector_xlsx.h"
#include "base_prueba.h"
#include "dialogos_guion.h"
#include "exportar_excel_reportes.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace reports;

namespace {
class FormControlLiq : public BasePrueba {};
} // namespace

TEST_P(FormControlLiq, ValidacionesYMensajes) {
    c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   5', ' Juan Perez ')", {});
    FrmControlFenwald f(c());
    EXPECT_EQ(f.windowTitle(), "Control Liquidacion");
    const struct { int campo; const char* texto; bool valido; const char* mensaje; } casos[] = {
        {0, "", false, "Debe informar la fecha!!!"},
        {0, "31/02/2026", false, "La Fecha Ingresada no es válida!!!"},
        {0, "28/04/2026", true, ""},
        {1, "", false, "Debe informar un vendedor"},
        {1, "9", false, "El vendedor informado no existe!!!"},
        {1, "5' OR '1'='1", false, "El vendedor informado no existe!!!"},
        {1, "5", true, ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto);
        dialogos->mostrados.clear();
        f.txtfields[k.campo]->setText(k.texto);
        EXPECT_EQ(f.CampoValida(k.campo), k.valido);
        EXPECT_EQ(f.ErrorValidacion(), !k.valido);
        if (k.valido) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
        } else {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, k.mensaje);
            EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador...");
        }
    }
    EXPECT_EQ(f.lblDescVendedor->text(), "Juan Perez");
}

TEST_P(FormControlLiq, BusquedaPestanasYExcel) {
    c().Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDRUBRO) VALUES ('A1', 'ARROZ', 'R1')", {});
    c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, IDVENDEDOR, FECHA) "
                 "VALUES ('RM', '000100000001R', 'C1', '   5', '2026-04-28')", {});
    c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANT_BL, CANT_KG, CANTIDAD) "
                 "VALUES ('RM', '000100000001R', 'A1', 4, 40, 4)", {});
    QStringList abiertos;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) { abiertos << a; return true; });

    FrmControlFenwald f(c());
    f.elegirFecha = [] { return QString("28/04/2026"); };
    f.elegirVendedor = [] { return QString(" 5 "); };
    EXPECT_EQ(f.IndiceCampo(), 0);
    f.ConsultarCampo();  // the date field, before any field had the focus
    EXPECT_EQ(f.txtfields[0]->text(), "28/04/2026");
    EXPECT_EQ(f.lstResumen->topLevelItemCount(), 0);  // nothing loaded yet
    f.txtfields[1]->setText("5");

    f.CmdBuscar->click();
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    ASSERT_EQ(f.lstResumen->topLevelItemCount(), 3);  // detail, subtotal, total
    EXPECT_EQ(f.lstResumen->headerItem()->text(6), "Cant Bl Deduelto");
    EXPECT_EQ(f.lstResumen->topLevelItem(2)->text(0), "Total");

    f.CargarDetalleCliente();
    EXPECT_EQ(f.lstResumen->columnCount(), 12);
    EXPECT_EQ(f.lstResumen->topLevelItem(0)->text(2), "RM");

    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    const auto celdas = CeldasXlsx(abiertos[0]);
    EXPECT_EQ(celdas["A1"].valor, "Cuenta");
    EXPECT_EQ(celdas["A3"].valor, "C1");
    EXPECT_DOUBLE_EQ(celdas["I3"].valor.toDouble(), 4);
    QFile::remove(abiertos[0]);

    // A bad date typed after the search: told, the list stays as it was.
    f.txtfields[0]->setText("99/99/2026");
    dialogos->mostrados.clear();
    f.CargarResumen();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "La Fecha Ingresada no es válida!!!");
    EXPECT_EQ(f.lstResumen->columnCount(), 12);
    ModExportarExcel::EstablecerAbridor(nullptr);
}

RENDALIA_EN_AMBOS_MOTORES(FormControlLiq);
