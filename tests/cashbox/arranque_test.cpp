// Start-up of "Movimientos de Caja" on the demo database: setting the
// opener's members does not load the form; the first access to a field
// does, and the load leaves the defaults the opener and the save rely on.

#include "fixture_caja.h"
#include "frmsalidacaja.h"
#include "operador.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <QRegularExpression>

class Arranque : public FixtureCaja {};
RENDALIA_EN_AMBOS_MOTORES(Arranque);

TEST_P(Arranque, LaPrimeraLecturaDeUnCampoCargaLosValoresIniciales) {
    Config("TPV_TCEGRESO", "CC");
    Config("TPV_CUENTAEGRESO", "5110100001");
    struct Caso {
        const char* nombre;
        QString tcDefault, cuentaDefault;
        QString tc, cuenta;
    };
    const QList<Caso> casos{
        {"gasto del reparto", "CC", "1110100001", "CC", "1110100001"},
        {"sin valores del que abre", "", "", "CC", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->mostrados.clear();
        FrmSalidaCaja f;
        f.TC_DEFAULT = k.tcDefault;
        f.CUENTA_DEFAULT = k.cuentaDefault;
        EXPECT_FALSE(f.Cargado()) << "the members alone do not load the form";

        EXPECT_EQ(f.TextoCampo("TC"), k.tc);
        EXPECT_TRUE(f.Cargado());
        EXPECT_EQ(f.windowTitle(), "Movimientos de Caja");
        EXPECT_EQ(f.TextoCampo("Cuenta"), k.cuenta);
        EXPECT_EQ(f.TextoCampo("CuentaContra"), "5110100001");
        // The server's date and its time of day, as the load puts them.
        EXPECT_TRUE(QRegularExpression(R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}$)").match(f.TextoCampo("Fecha")).hasMatch())
            << f.TextoCampo("Fecha").toStdString();
        EXPECT_TRUE(f.Campo("Fecha")->isEnabled());
        EXPECT_EQ(f.TextoCampo("Importe"), "");
        EXPECT_EQ(f.TextoCampo("Observaciones"), "Egreso de caja");
        // The type's description and a proposed number of its book.
        EXPECT_NE(f.lblTC->text(), "...");
        EXPECT_FALSE(f.lblTC->text().trimmed().isEmpty());
        EXPECT_EQ(f.TextoCampo("SUCURSAL").size(), 4) << f.TextoCampo("SUCURSAL").toStdString();
        EXPECT_EQ(f.TextoCampo("NUMERO").size(), 8) << f.TextoCampo("NUMERO").toStdString();
        EXPECT_EQ(f.TextoCampo("LETRA").size(), 1);
        EXPECT_EQ(f.CmbTipo->count(), 2);
        EXPECT_EQ(f.CmbTipo->itemText(0), "Egresos");
        EXPECT_EQ(f.CmbTipo->itemText(1), "INGRESOS");
        EXPECT_EQ(f.CmbTipo->currentIndex(), 0);
        ASSERT_GT(f.cboUNegocio->count(), 0);
        EXPECT_TRUE(f.cboUNegocio->itemText(0).startsWith("   1 ")) << "the user's own unit first";
        EXPECT_TRUE(f.cboUNegocio->isEnabled());
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    }
}

// An account's description is shown as stored, never as markup: typed into
// either account field and confirmed with Enter through the window.
TEST_P(Arranque, LaDescripcionDeLaCuentaSeMuestraComoEsta) {
    const QString marcada = "<b>GASTOS</b> & <i>REPARTO</i>";
    c().Ejecutar("UPDATE MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO IN (?, ?)", {marcada, "5210100001", "1110100001"});
    FrmSalidaCaja f;
    f.TC_DEFAULT = "CC";
    struct Caso {
        const char* dataField;
        QString codigo;
        QLabel* FrmSalidaCaja::*etiqueta;
    };
    const QList<Caso> casos{{"CuentaContra", "5210100001", &FrmSalidaCaja::lblCuentaContra},
                            {"Cuenta", "1110100001", &FrmSalidaCaja::lblcuenta}};
    f.Campo("TC");
    ASSERT_NO_FATAL_FAILURE(MostrarActiva(&f));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.dataField);
        dialogos->mostrados.clear();
        auto* campo = qobject_cast<QLineEdit*>(f.Campo(k.dataField));
        campo->setFocus();
        // Typed keys would open the code search; the code is put as it chooses one.
        campo->setText(k.codigo);
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        QLabel* etiqueta = f.*(k.etiqueta);
        EXPECT_EQ(etiqueta->text(), marcada);
        EXPECT_EQ(etiqueta->textFormat(), Qt::PlainText);
    }
    f.hide();
}
