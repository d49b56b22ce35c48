// A receipt saved through the settlement form, printed to PDF as the customer
// gets it: its only applied document is the invoice it pays (the route link
// the save writes beside it is none), and the printed totals add up against
// the database.

#include "fixture_recibos.h"
#include "frm_cobranzas_reparto.h"
#include "frm_modifica_importe.h"
#include "motor_reportes_qt.h"
#include "motorreportes.h"
#include "reimprimir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>

namespace {

// The amount dialog answered with a fixed amount and "&Aceptar".
class ImporteDado : public FrmModificaImporte {
public:
    ImporteDado(QWidget* padre, QString importe) : FrmModificaImporte(padre), importe_(std::move(importe)) {}
    int exec() override {
        Cargar();
        txtImporte->setText(importe_);
        Aceptar();
        return pAcepto;
    }

private:
    QString importe_;
};

} // namespace

class ReciboGrabado : public FixtureRecibos {};
RENDALIA_EN_AMBOS_MOTORES(ReciboGrabado);

TEST_P(ReciboGrabado, ElReciboImpresoSoloAplicaLaFacturaQueCobra) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString caja = "1110100001";
    const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
    {
        FrmCobranzasReparto f;
        f.Inicializa();
        f.UNegocioActual = "1";
        gSesion().caja = "1";
        gSesion().usuario = "CAJERO";
        f.FijarComando("CmdReimprimir", [](FrmCobranzasReparto&) {});
        f.txtfields[1]->setText("1");
        f.txtfields[0]->setText(hoy);
        f.CmdBuscar_Click();
        for (int i = 0; i < f.CmbMediosDePago->count(); ++i)
            if (f.CmbMediosDePago->itemData(i).toString().mid(200).trimmed() == caja) f.CmbMediosDePago->setCurrentIndex(i);
        ASSERT_EQ(f.CuentaSeleccionada(), caja);
        ASSERT_TRUE(f.CmbMediosDePago->currentText().contains("CAJA PESOS")) << f.CmbMediosDePago->currentText().toStdString();
        QTreeWidgetItem* fc101 = nullptr;
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(2) == "FC   000100000101A") fc101 = f.ListView1->topLevelItem(i);
        ASSERT_TRUE(fc101);
        f.crearDialogoImporte = [](QWidget* p) { return std::make_unique<ImporteDado>(p, "100000.50"); };
        f.ListView1->setCurrentItem(fc101);
        f.ListView1_DblClick(0);
        ASSERT_EQ(fc101->checkState(0), Qt::Checked);
        f.CmdCobrar->click();
        ASSERT_FALSE(f.HayError);
        ASSERT_FALSE(dialogos->mostrados.isEmpty());
        ASSERT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
    }
    const QString id = c().Escalar("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CBCT' ORDER BY ID DESC").toString();
    ASSERT_EQ(id, "000100000001X");
    // The save wrote its route link beside the application, under the receipt.
    ASSERT_EQ(c().Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'VJ' AND TC_PRINT = 'CBCT' AND "
                          "IDCOMPROBANTE_PRINT = ?",
                          {id})
                  .toInt(),
              1);

    MotorReportesQt& qt = InstalarMotorReportesQt();
    qt.ArchivoPdf = dir.filePath("recibo.pdf");
    recibos::PedidoReimpresion p{"CBCT", id, "", "", MotorReportes::DestinoPdf, clave};
    const Impresion::ResultadoImpresion r = recibos::ReimprimirComprobante(c(), p);
    InstalarMotorReportes(nullptr);
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    const QString texto = TextoPdfLayout(qt.ArchivoPdf);
    ASSERT_TRUE(texto.contains("RECIBO CUENTA CORRIENTE")) << texto.toStdString();

    // The applied rows: the invoice, and no receipt.
    static const QRegularExpression fila(R"(^\s*([A-Z]+-\d{12}[A-Z])\s+\S+\s+([0-9.,]+)\s+([0-9.,]+)\s+([0-9.,]+))",
                                         QRegularExpression::MultilineOption);
    QStringList aplicados;
    Moneda comprobantes, aplicado, saldo;
    for (auto it = fila.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        aplicados << m.captured(1);
        comprobantes += Impreso(m.captured(2));
        aplicado += Impreso(m.captured(3));
        saldo += Impreso(m.captured(4));
    }
    EXPECT_EQ(aplicados, QStringList{"FC-000100000101A"}) << texto.toStdString();
    EXPECT_FALSE(texto.contains("CBCT-")) << texto.toStdString();

    // The figures add up to the printed totals, and those are the database's.
    const Moneda importeFactura =
        Moneda::DesdeVariant(c().Escalar("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000101A'"));
    const Moneda cobrado = Moneda::DesdeVariant(c().Escalar(
        "SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = ?", {id}));
    EXPECT_EQ(cobrado, Moneda::DesdeTexto("100000.50"));
    EXPECT_EQ(ImporteDe(texto, "Total comprobantes"), comprobantes);
    EXPECT_EQ(ImporteDe(texto, "Total comprobantes"), importeFactura);
    EXPECT_EQ(ImporteDe(texto, "Total aplicado"), aplicado);
    EXPECT_EQ(ImporteDe(texto, "Total aplicado"), cobrado);
    EXPECT_EQ(ImporteDe(texto, "Saldo"), saldo);
    EXPECT_EQ(saldo, importeFactura - cobrado);
    EXPECT_EQ(ImporteDe(texto, "A cuenta"), Moneda());
    EXPECT_EQ(ImporteDe(texto, "Total valores"), cobrado);
    EXPECT_TRUE(texto.contains("CAJA PESOS")) << texto.toStdString();
}
