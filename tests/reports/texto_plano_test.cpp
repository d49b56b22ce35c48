// A stored name is shown as it was typed, never as markup.
#include "frm_control_fenwald.h"

#include "base_prueba.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
class ControlLiqTextoPlano : public BasePrueba {};
} // namespace

TEST_P(ControlLiqTextoPlano, ElNombreDelVendedorConservaSusAngulos) {
    const QString hostil = "<b>VENDEDOR</b>";
    // The code is stored padded to four characters, yet the form is given a bare 7.
    c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   7', ?)", {hostil});
    reports::FrmControlFenwald f(c());
    f.txtfields[1]->setText("7");
    ASSERT_TRUE(f.CampoValida(1));
    EXPECT_EQ(f.lblDescVendedor->text(), hostil);
    // text() returns the tags whatever the format; under QLabel's default AutoText they would
    // still render as bold, so the format needs its own check.
    EXPECT_EQ(f.lblDescVendedor->textFormat(), Qt::PlainText);
}
RENDALIA_EN_AMBOS_MOTORES(ControlLiqTextoPlano);
