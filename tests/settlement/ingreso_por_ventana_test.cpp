// "+ Gasto" from the route's window, "Tipo de Movimiento" INGRESOS: money
// that came into the box. Its entry is the cash account's debit against the
// counter account; the window's "GASTOS DEL REPARTO" shows it taking off,
// TOTAL GASTOS falls by it, and F4's TOTAL GASTOS, TOTAL A GASTOS,
// DIFERENCIA and the export with them: an income is never an expense.

#include "../grid/lector_xlsx.h"
#include "exportar_excel_reportes.h"
#include "fixture_espera.h"
#include "frm_control_reparto.h"
#include "frmsalidacaja.h"
#include "operador.h"
#include "ruta_en_formulario.h"
#include "traducciones_qt.h"
#include "utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

namespace {

class IngresoPorVentana : public FixtureEsperaCobranzas {
protected:
    void TearDown() override {
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        ModExportarExcel::EstablecerAbridor(nullptr);
        FixtureEsperaCobranzas::TearDown();
    }
    // F4 where the keyboard is: the report's figures as it shows them and
    // as its export writes them (label -> shown text, exported number).
    struct Informe {
        QHash<QString, QString> pantalla;
        QHash<QString, double> libro;
    };
    Informe F4(FrmCobranzasReparto& f) {
        const InformeEnVentana leido = LeerInforme([&] {
            MostrarActiva(&f);
            Enfocar(f);
            EXPECT_TRUE(TeclaAlTeclado(Qt::Key_F4));
        });
        Informe r;
        r.pantalla = leido.pantalla;
        for (auto it = leido.libro.cbegin(); it != leido.libro.cend(); ++it) r.libro[it.key()] = it.value().valor.toDouble();
        if (!leido.archivo.isEmpty()) QFile::remove(leido.archivo);
        return r;
    }
};
RENDALIA_EN_AMBOS_MOTORES(IngresoPorVentana);

} // namespace

TEST_P(IngresoPorVentana, UnIngresoNoEsUnGasto) {
    QTranslator* traduccion = InstalarTraduccionesQt();
    const auto quitar = qScopeGuard([traduccion] {
        if (!traduccion) return;
        QCoreApplication::removeTranslator(traduccion);
        delete traduccion;
    });
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    MostrarActiva(&f);
    const int listados = f.ListView2->topLevelItemCount();
    const Moneda totalAntes = TotalGastosMostrado(f);
    const Informe antes = F4(f);
    ASSERT_TRUE(antes.pantalla.contains("DIFERENCIA"));

    bool visto = false;
    QStringList otras;
    caja::MostrarModal() = [&](QDialog& d) {
        auto* forma = dynamic_cast<FrmSalidaCaja*>(&d);
        if (!forma) {
            otras << QString::fromUtf8(d.metaObject()->className());
            d.reject();
            return;
        }
        auto& s = *forma;
        MostrarActiva(&s);
        visto = true;
        TeclearEnCaja(s.Campo("Importe"), "1000");
        TeclearEnCaja(s.CmbTipo->lineEdit(), "INGRESOS");
        ClicEnVentana(s.Campo("CuentaContra"));
        TeclaEnVentana(s.Campo("CuentaContra"), Qt::Key_Return);
        ClicEnVentana(s.cmdGuardar);
        CorrerBucle(20);
        ClicEnVentana(s.cmdSalir);
    };
    dialogos->mostrados.clear();
    Enfocar(f);
    ClicEnVentana(f.CmdGasto);
    ASSERT_TRUE(visto);
    EXPECT_TRUE(otras.isEmpty()) << otras.join(", ").toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();

    // Stored as the form stores an income: the cash account debited.
    auto rs = c().AbrirRecordset("SELECT SECUENCIA, CUENTA, \"DEBE-HABER\" AS DH, IMPORTE FROM MV_ASIENTOS WHERE TC = 'CC' "
                                 "AND FECHA = ? AND ABS(IMPORTE) = 1000 ORDER BY SECUENCIA",
                                 {kDia});
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("CUENTA"), kCaja);
    EXPECT_EQ(rs->Texto("DH"), "D");
    rs->Siguiente();
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("DH"), "H");
    rs.reset();

    // The window, read again, lists it as coming off the expenses.
    ASSERT_EQ(f.ListView2->topLevelItemCount(), listados + 1);
    bool listado = false;
    for (int i = 0; i < f.ListView2->topLevelItemCount(); ++i)
        listado = listado || f.ListView2->topLevelItem(i)->text(2).trimmed() == "-1.000,00";
    EXPECT_TRUE(listado) << "GASTOS DEL REPARTO";
    EXPECT_EQ(TotalGastosMostrado(f), totalAntes - Moneda::DesdeEntero(1000));
    EXPECT_EQ(f.LblTotal->text(), f.Planilla().TextoTotales());

    // F4: the expenses fall by 1.000, and the difference with them.
    const Informe despues = F4(f);
    for (const char* rotulo : {"TOTAL GASTOS", "TOTAL A GASTOS", "DIFERENCIA"}) {
        SCOPED_TRACE(rotulo);
        ASSERT_TRUE(despues.pantalla.contains(rotulo));
        EXPECT_EQ(Utilidades::TextoAMoneda(despues.pantalla[rotulo]),
                  Utilidades::TextoAMoneda(antes.pantalla[rotulo]) - Moneda::DesdeEntero(1000));
        ASSERT_TRUE(despues.libro.contains(rotulo));
        EXPECT_DOUBLE_EQ(despues.libro[rotulo], antes.libro[rotulo] - 1000);
    }
    // The report and the window's list say the same.
    EXPECT_EQ(Utilidades::TextoAMoneda(despues.pantalla["TOTAL GASTOS"]), TotalGastosMostrado(f));
    f.hide();
}
