// The demo's electronic invoice on salesman 1's route: the route lists it and
// "Ver  Comprobante" reprints it with its tax QR code, which reads back as
// the invoice (point of sale, number, amount, CAE).

#include "fixture_recibos.h"
#include "frm_cobranzas_reparto.h"
#include "lector_qr.h"
#include "motor_reportes_qt.h"
#include "motorreportes.h"
#include "ver_comprobante.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

class FacturaQrRuta : public FixtureRecibos {};
RENDALIA_EN_AMBOS_MOTORES(FacturaQrRuta);

TEST_P(FacturaQrRuta, VerComprobanteReimprimeLaFacturaElectronicaConSuQr) {
    QTemporaryDir dir;
    MotorReportesQt& qt = InstalarMotorReportesQt();
    qt.ArchivoPdf = dir.filePath("factura.pdf");
    const auto fin = qScopeGuard([] { InstalarMotorReportes(nullptr); });
    FrmCobranzasReparto f;
    f.Inicializa();
    recibos::InstalarVerComprobante(f, MotorReportes::DestinoPdf);
    f.txtfields[1]->setText("1");
    f.txtfields[0]->setText(dia.toString("dd/MM/yyyy"));
    f.CmdBuscar_Click();

    QTreeWidgetItem* factura = nullptr;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
        if (f.ListView1->topLevelItem(i)->text(2) == "FC 000500000009A") factura = f.ListView1->topLevelItem(i);
    ASSERT_NE(factura, nullptr) << "the electronic invoice is on salesman 1's route";
    EXPECT_EQ(factura->text(1), "AUTOSERVICIO LA ESQUINA S.R.L. (0006)");
    EXPECT_EQ(factura->text(3).trimmed(), "98.490,00");
    EXPECT_EQ(factura->text(5).trimmed(), "98.490,00") << "nothing paid yet";

    f.ListView1->setCurrentItem(factura);
    Q_EMIT f.ListView1->itemClicked(factura, 0);
    ASSERT_TRUE(f.CmdReimprimir->isEnabled());
    f.CmdReimprimir->click();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    ASSERT_TRUE(QFile::exists(qt.ArchivoPdf));
    const QString texto = qt.UltimoDocumento().TextoPlano();
    for (const char* esperado : {"AUTOSERVICIO LA ESQUINA S.R.L.", "0005-00000009", "74512369875417", "98.490,00"})
        EXPECT_TRUE(texto.contains(esperado)) << esperado << "\n" << texto.toStdString();
    // The print rows carry the QR picture.
    EXPECT_TRUE(c().Escalar("SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE IDCOMPROBANTE = '000500000009A'")
                    .toByteArray()
                    .startsWith("\x89PNG"));

    // The code on the page reads back as this invoice.
    const QString ppm = QStandardPaths::findExecutable("pdftoppm");
    if (Zbarimg().isEmpty() || ppm.isEmpty()) GTEST_SKIP() << "falta zbarimg (zbar-tools) o pdftoppm (poppler-utils)";
    ASSERT_EQ(QProcess::execute(ppm, {"-r", "200", "-f", "1", "-l", "1", "-png", qt.ArchivoPdf, dir.filePath("pagina")}), 0);
    QString leido;
    const QJsonObject qr = LeerQrAfip(dir.filePath("pagina-1.png"), leido);
    ASSERT_FALSE(qr.isEmpty()) << leido.toStdString();
    EXPECT_EQ(qr["ptoVta"].toInt(), 5);
    EXPECT_EQ(qr["nroCmp"].toInt(), 9);
    // An invoice A to a CUIT, as the authority numbers them; the code type is "A".
    EXPECT_EQ(qr["tipoCmp"].toInt(), 1);
    EXPECT_EQ(qr["tipoDocRec"].toInt(), 80);
    EXPECT_EQ(qr["tipoCodAut"].toString(), "A");
    EXPECT_DOUBLE_EQ(qr["importe"].toDouble(), 98490);
    EXPECT_EQ(qr["nroDocRec"].toVariant().toLongLong(), 30715001000LL);
    EXPECT_EQ(qr["codAut"].toVariant().toLongLong(), 74512369875417LL);
    EXPECT_EQ(qr["fecha"].toString(), dia.toString("yyyy-MM-dd"));
}
