// A payment order's mail carries the order and then each withholding
// certificate it has, every one a PDF of its own layout with the amount
// withheld, as the supplier reads it.

#include "base_prueba.h"
#include "demo_bd.h"
#include "configuracion.h"
#include "documentos_correo.h"
#include "../grid/lector_xlsx.h"
#include "motor_reportes_qt.h"
#include "moneda.h"
#include "sesion.h"
#include "texto_pdf.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Checks what a payment order's mail attaches, once as PDFs and once as workbooks. The fixture
// loads the demo data, sets a session user and installs the report engine, since both tests call
// GeneraAdjuntosMail to really print the order. Each test then reads the generated files back and
// compares the withheld amounts in them with the matching columns of V_MV_CPTE, so the database
// row is the reference and no amount is written in the tests.
class CertificadosCorreo : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c());
        DemoBD::CargarRecibos(c(), DemoBD::DiaDeLaDemo(c()));
        gSesion().pcUsuario = "PC1|OPERADOR";
        InstalarMotorReportesQt();
    }
    void TearDown() override {
        // gtest runs TearDown even after a skipped or failed SetUp, so this may run with no engine
        // installed.
        InstalarMotorReportes(nullptr);
        BasePrueba::TearDown();
    }
};

TEST_P(CertificadosCorreo, LaOrdenDePagoViajaConSusCertificados) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    struct Certificado {
        QString tipo, titulo, columna;
    };
    struct Caso {
        QString id;
        QList<Certificado> certificados;
    };
    // Certificates are listed in the order they must be attached, because the loop below pairs
    // them by position.
    const QList<Caso> casos = {
        {"000100000010X", {{"GAN", "IMPUESTO A LAS GANANCIAS", "RETGAN_IMPORTE"}}},
        {"000100000011X",
         {{"IBR", "INGRESOS BRUTOS", "RETIBR_IMPORTE"}, {"IVA", "IMPUESTO AL VALOR AGREGADO", "RETIVA_IMPORTE"}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.id.toStdString());
        // A fresh variable for each case, as the call can write to it: an empty account comes back
        // holding the voucher's id. A given one becomes the file name's prefix.
        QString cuenta = "2130100001";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "OPG", k.id, false);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        // Fatal, because the indexing below relies on it: the second order needs 1 + 2 = 3 files.
        ASSERT_EQ(r.adjuntos.size(), 1 + k.certificados.size()) << r.adjuntos.join(";").toStdString();
        EXPECT_EQ(QFileInfo(r.adjuntos[0]).fileName(), "2130100001_OPG1.PDF");
        EXPECT_TRUE(TextoPdfLayout(r.adjuntos[0]).contains("ORDEN DE PAGO"));
        for (int i = 0; i < k.certificados.size(); ++i) {
            const Certificado& cert = k.certificados[i];
            SCOPED_TRACE(cert.tipo.toStdString());
            // Slot 0 is the order itself, so certificate i sits at i + 1.
            const QString ruta = r.adjuntos[i + 1];
            EXPECT_EQ(QFileInfo(ruta).fileName(), "2130100001_" + cert.tipo + "1.PDF");
            const QString texto = TextoPdfLayout(ruta);
            EXPECT_TRUE(texto.contains("CERTIFICADO DE RETENCION - " + cert.titulo)) << texto.toStdString();
            EXPECT_FALSE(texto.contains("ORDEN DE PAGO")) << texto.toStdString();
            static const QRegularExpression importe(R"(Importe retenido:\s+([0-9.]+,\d\d))");
            const auto m = importe.match(texto);
            ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
            // A placeholder can bind the id but not a column name, so the column is joined in from
            // the table above.
            const Moneda retenido = Moneda::DesdeVariant(
                c().Escalar("SELECT " + cert.columna + " FROM V_MV_CPTE WHERE TC = 'OPG' AND IDCOMPROBANTE = ?", {k.id}));
            // Without this, a certificate printing 0,00 for an order with nothing withheld would
            // pass the comparison.
            EXPECT_FALSE(retenido.EsCero());
            // Turns the printed form into a plain decimal: "1.234,56" loses its dots to give
            // "1234,56", then becomes "1234.56".
            EXPECT_EQ(Moneda::DesdeTexto(m.captured(1).remove('.').replace(',', '.')), retenido);
        }
    }
}

// Sent as workbooks, each certificate keeps its amounts as numbers: the
// caption in a cell of its own, the amount in the next cell of its row, as
// the order's own workbook does.
TEST_P(CertificadosCorreo, LosLibrosDeLosCertificadosLlevanSusImportesComoNumeros) {
    // Must be stored before the attachments are generated; the XLS setting yields files ending in
    // .XLSX.
    GrabaDfg("eMail_formatoadjunto", "XLS");
    struct Caso {
        QString id, tipo, columna;
    };
    const Caso casos[] = {{"000100000010X", "GAN", "RETGAN_IMPORTE"},
                          {"000100000011X", "IBR", "RETIBR_IMPORTE"},
                          {"000100000011X", "IVA", "RETIVA_IMPORTE"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE((k.id + " " + k.tipo).toStdString());
        QString cuenta = "2130100001";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "OPG", k.id, false);
        QString libro;
        // Picks the certificate by file name, not position; libro stays empty if none matches.
        for (const QString& a : r.adjuntos)
            if (QFileInfo(a).fileName() == "2130100001_" + k.tipo + "1.XLSX") libro = a;
        ASSERT_FALSE(libro.isEmpty()) << r.adjuntos.join(";").toStdString();
        const QHash<QString, CeldaXlsx> celdas = CeldasXlsx(libro);
        // The cell right of a caption, on its row.
        auto alLado = [&](const QString& rotulo) -> std::optional<CeldaXlsx> {
            static const QRegularExpression ref("^([A-Z])(\\d+)$");
            for (auto it = celdas.begin(); it != celdas.end(); ++it) {
                if (it.value().valor.trimmed() != rotulo) continue;
                const auto m = ref.match(it.key());
                if (!m.hasMatch()) continue;
                // Next column, same row: "B12" gives "C12". Only single-letter columns are
                // handled, as the pattern requires.
                const QString siguiente = QString(QChar(m.captured(1)[0].unicode() + 1)) + m.captured(2);
                if (celdas.contains(siguiente)) return celdas.value(siguiente);
            }
            return std::nullopt;
        };
        const auto pago = alLado("Importe del pago:"), retenido = alLado("Importe retenido:");
        ASSERT_TRUE(pago.has_value() && retenido.has_value());
        // A cell without a type counts as a number, the default in xlsx.
        for (const CeldaXlsx& celda : {*pago, *retenido}) EXPECT_TRUE(celda.tipo.isEmpty() || celda.tipo == "n") << celda.valor.toStdString();
        // The cell's value is parsed as it stands, with no swap of dots and commas as the PDF text
        // needs.
        EXPECT_EQ(Moneda::DesdeTexto(pago->valor),
                  Moneda::DesdeVariant(c().Escalar("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'OPG' AND IDCOMPROBANTE = ?", {k.id})));
        EXPECT_EQ(Moneda::DesdeTexto(retenido->valor),
                  Moneda::DesdeVariant(c().Escalar("SELECT " + k.columna + " FROM V_MV_CPTE WHERE TC = 'OPG' AND IDCOMPROBANTE = ?", {k.id})));
        // No caption keeps an amount in its own text.
        for (const CeldaXlsx& celda : celdas)
            EXPECT_FALSE(celda.valor.startsWith("Importe") && celda.valor.contains(QRegularExpression("\\d"))) << celda.valor.toStdString();
    }
}

RENDALIA_EN_AMBOS_MOTORES(CertificadosCorreo);

} // namespace
