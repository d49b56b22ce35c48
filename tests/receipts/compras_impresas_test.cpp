// Purchase-side documents of the demo printed to PDF and read back: the
// payment order that pays a purchase order (its applied order with date and
// amount, its transfer with number and bank, its totals against the
// database) and the reprint of a purchase invoice.

#include "fixture_recibos.h"
#include "motor_reportes_qt.h"
#include "motorreportes.h"
#include "reimprimir.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace {

class ComprasImpresas : public FixtureRecibos {
protected:
    void SetUp() override {
        FixtureRecibos::SetUp();
        if (IsSkipped()) return;
        DemoBD::CargarDesglose(c(), dia);
    }
    // The document reprinted to PDF, as pdftotext reads it.
    QString Pdf(const QString& tc, const QString& id, const QString& cuenta) {
        // The path kept apart: the engine goes once uninstalled.
        const QString pdf = dir.filePath(tc + ".pdf");
        InstalarMotorReportesQt().ArchivoPdf = pdf;
        recibos::PedidoReimpresion p{tc, id, cuenta, "", MotorReportes::DestinoPdf, clave};
        const Impresion::ResultadoImpresion r = recibos::ReimprimirComprobante(c(), p);
        InstalarMotorReportes(nullptr);
        EXPECT_TRUE(r.impreso) << r.motivo.toStdString();
        return TextoPdfLayout(pdf);
    }
};
RENDALIA_EN_AMBOS_MOTORES(ComprasImpresas);

} // namespace

TEST_P(ComprasImpresas, OrdenDePagoDeUnaOrdenDeCompra) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString texto = Pdf("OPG", "000100000001X", "2110200001");
    ASSERT_TRUE(texto.contains("MOLINOS DEL LITORAL S.A.")) << texto.toStdString();

    // The applied purchase order, with its own date and amount.
    static const QRegularExpression fila(
        R"(^\s*(OC-000100000077X)\s+(\d\d/\d\d/\d{4})\s+([0-9.,]+)\s+([0-9.,]+))", QRegularExpression::MultilineOption);
    const auto m = fila.match(texto);
    ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
    auto orden = c().AbrirRecordset("SELECT FECHA, IMPORTE FROM C_MV_CPTE WHERE TC = 'OC' AND IDCOMPROBANTE = '000100000077X'");
    ASSERT_FALSE(orden->Fin());
    EXPECT_EQ(m.captured(2), orden->Fecha("FECHA").toString("dd/MM/yyyy"));
    EXPECT_EQ(Impreso(m.captured(3)), orden->Importe("IMPORTE"));
    const Moneda aplicado = Moneda::DesdeVariant(c().Escalar(
        "SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'OPG' AND SUCURSAL || NUMERO || LETRA = '000100000001X'"));
    EXPECT_EQ(Impreso(m.captured(4)), aplicado);
    EXPECT_EQ(ImporteDe(texto, "Total comprobantes"), orden->Importe("IMPORTE"));
    EXPECT_EQ(ImporteDe(texto, "Total aplicado"), aplicado);

    // The values: the transfer prints as cash (no bank number nor bank); they
    // add up to the entry's credit side and to the printed total.
    for (const char* esperado : {"A-10000", "DEPOSITOS DIRECTOS"})
        EXPECT_TRUE(texto.contains(esperado)) << esperado << "\n" << texto.toStdString();
    for (const char* ausente : {"TRF-99120", "72-BANCO SANTANDER"})
        EXPECT_FALSE(texto.contains(ausente)) << ausente << "\n" << texto.toStdString();
    const Moneda haber = Moneda::DesdeVariant(
        c().Escalar("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = 'OPG' AND SUCURSAL || NUMERO || LETRA = "
                    "'000100000001X' AND \"DEBE-HABER\" = 'H'"));
    EXPECT_EQ(ImporteDe(texto, "Total valores"), haber);
    EXPECT_EQ(ImporteDe(texto, "TOTAL"), haber);
}

TEST_P(ComprasImpresas, FacturaDeCompraConFechaProveedorEImporte) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString texto = Pdf("FCC", "000100001234A", "2130100001");
    auto f = c().AbrirRecordset("SELECT FECHA, NOMBRE, IMPORTE FROM C_MV_CPTE WHERE TC = 'FCC' AND "
                                "IDCOMPROBANTE = '000100001234A'");
    ASSERT_FALSE(f->Fin());
    static const QRegularExpression fila(
        R"(^\s*FCC\s+0001\s+00001234\s+A\s+(\d\d/\d\d/\d{4})\s+2130100001\s+(.+?)\s{2,}([0-9.]+,\d\d)\s*$)",
        QRegularExpression::MultilineOption);
    const auto m = fila.match(texto);
    ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
    EXPECT_EQ(m.captured(1), f->Fecha("FECHA").toString("dd/MM/yyyy"));
    EXPECT_EQ(m.captured(2), f->Texto("NOMBRE").trimmed());
    EXPECT_EQ(Impreso(m.captured(3)), f->Importe("IMPORTE"));
}
