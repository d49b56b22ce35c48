// The documents of an automatic mail printed from the demo database: the
// voucher in the configured format, in a work folder of each call's own.

#include "base_prueba.h"
#include "configuracion.h"
#include "demo_bd.h"
#include "documentos_correo.h"
#include "exportar_xlsx.h"
#include "../grid/lector_xlsx.h"
#include "motor_reportes_qt.h"
#include "pintor.h"
#include "sesion.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <gtest/gtest.h>

namespace {

// The text of an RTF file as another program reads it: unrtf's HTML, as a
// browser shows it. Null when unrtf is not installed.
QString TextoDeRtf(const QString& ruta) {
    QProcess p;
    p.start("unrtf", {"--nopict", "--html", ruta});
    if (!p.waitForStarted(5000)) return QString();
    p.waitForFinished(30000);
    QTextDocument d;
    d.setHtml(QString::fromLatin1(p.readAllStandardOutput()));
    return d.toPlainText().isNull() ? QString("") : d.toPlainText();
}

QStringList Palabras(const QString& texto) {
    return texto.simplified().split(' ', Qt::SkipEmptyParts);
}

class DocumentosCorreoPrueba : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c());
        dia = DemoBD::DiaDeLaDemo(c());
        gSesion().pcUsuario = "PC1|OPERADOR";
        InstalarMotorReportesQt();
        // The receipts print as the program prints them, whatever an earlier test installed.
        InstalarImpresionRecibos(ImpresionRecibosDelPrograma());
    }
    void TearDown() override {
        InstalarImpresionRecibos(ImpresionRecibosDelPrograma());
        InstalarMotorReportes(nullptr);
        BasePrueba::TearDown();
    }
    QDate dia; // the demo's day: the clock may have passed midnight since it was built
};

TEST_P(DocumentosCorreoPrueba, ComprobanteEnPdfYHtmlEnCarpetasPropias) {
    struct Caso {
        QString formato, extension, comienzo;
    };
    const Caso casos[] = {{"", "PDF", "%PDF"}, {"pdf", "pdf", "%PDF"}, {"html", "html", "<!DOCTYPE html>"}};
    QStringList carpetas;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.formato.toStdString());
        GrabaDfg("eMail_formatoadjunto", k.formato.isEmpty() ? QString(" ") : k.formato);
        QString cuenta = "";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "FC", "000500000001A", false);
        EXPECT_EQ(cuenta, "000500000001A");
        ASSERT_EQ(r.adjuntos.size(), 1) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_TRUE(r.adjuntos[0].endsWith("/000500000001A_FC1." + k.extension)) << r.adjuntos[0].toStdString();
        QFile f(r.adjuntos[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray datos = f.readAll();
        EXPECT_TRUE(datos.startsWith(k.comienzo.toLatin1()));
        if (k.extension == "html") {
            EXPECT_TRUE(datos.contains("FACTURA"));
        }
        EXPECT_TRUE(QFileInfo(r.carpeta).isWritable());
        carpetas << r.carpeta;
    }
    carpetas.removeDuplicates();
    EXPECT_EQ(carpetas.size(), 3); // calls in the same second never share a folder
    // The report file format itself, and one nothing writes, cannot be
    // written: they go as PDF, without a word (an automatic mail asks nothing).
    for (const char* formato : {"RPT", "DOC"}) {
        SCOPED_TRACE(formato);
        GrabaDfg("eMail_formatoadjunto", formato);
        dialogos->mostrados.clear();
        QString cuenta = "X";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "FC", "000500000001A", false);
        ASSERT_EQ(r.adjuntos.size(), 1);
        EXPECT_TRUE(r.adjuntos[0].endsWith("/X_FC1.PDF"));
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    }
}

// RTF and XLS attachments hold what the voucher prints. The RTF, read back by
// another program (unrtf), gives every printed line; in the workbook every
// amount printed right-aligned is a number of that value, and the voucher's
// total is the sum of what its footer adds.
TEST_P(DocumentosCorreoPrueba, ComprobanteEnRtfYEnLibroXlsx) {
    auto& motor = dynamic_cast<MotorReportesQt&>(gReporte());
    GrabaDfg("eMail_formatoadjunto", "rtf");
    QString cuenta = "";
    auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "FC", "000500000001A", false);
    ASSERT_EQ(r.adjuntos.size(), 1) << dialogos->mostrados.value(0).texto.toStdString();
    EXPECT_TRUE(r.adjuntos[0].endsWith("/000500000001A_FC1.rtf")) << r.adjuntos[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(r.carpeta + "/000500000001A_FC1.PDF")) << "the intermediate print is removed";
    const Reportes::Documento impreso = motor.UltimoDocumento();
    ASSERT_FALSE(impreso.paginas.isEmpty());
    const QString rtf = TextoDeRtf(r.adjuntos[0]);
    if (rtf.isNull()) GTEST_SKIP() << "unrtf no esta instalado";
    // Every word the printed page shows (a text cut at its box, as the PDF
    // cuts it, loses its end in both).
    const QStringList leidas = Palabras(QString(rtf).remove(QChar(0x2026)));
    const QString pdf = r.carpeta + "/impreso.pdf";
    ASSERT_TRUE(Reportes::ExportarPdf(impreso, pdf));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {pdf, "-"});
    if (!pdftotext.waitForStarted(5000)) GTEST_SKIP() << "pdftotext no esta instalado";
    pdftotext.waitForFinished(30000);
    const QStringList impresas = Palabras(QString::fromUtf8(pdftotext.readAllStandardOutput()).remove(QChar(0x2026)));
    EXPECT_GT(impresas.size(), 100);
    for (const QString& palabra : impresas) EXPECT_TRUE(leidas.contains(palabra)) << palabra.toStdString();

    GrabaDfg("eMail_formatoadjunto", "XLS");
    r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "FC", "000500000001A", false);
    ASSERT_EQ(r.adjuntos.size(), 1);
    EXPECT_TRUE(r.adjuntos[0].endsWith("/000500000001A_FC1.XLSX")) << r.adjuntos[0].toStdString();
    const auto celdas = CeldasXlsx(r.adjuntos[0]);
    ASSERT_FALSE(celdas.isEmpty());
    QList<double> numeros, impresos;
    for (const CeldaXlsx& celda : celdas)
        if (celda.tipo.isEmpty() || celda.tipo == "n") numeros << celda.valor.toDouble();
    for (const Reportes::Pagina& p : motor.UltimoDocumento().paginas)
        for (const Reportes::Trazo& t : p.trazos) {
            double v = 0;
            int d = 0;
            bool g = false;
            if (t.tipo == Reportes::Trazo::Tipo::Texto && t.alineacion == Reportes::Alineacion::Derecha &&
                Reportes::ImporteImpreso(t.texto, v, d, g))
                impresos << v;
        }
    std::sort(numeros.begin(), numeros.end());
    std::sort(impresos.begin(), impresos.end());
    EXPECT_EQ(numeros, impresos);
    const double total = c().Escalar("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000500000001A'")
                             .toDouble();
    EXPECT_GT(total, 0);
    EXPECT_TRUE(numeros.contains(total)) << total;
}

// The demo receipt and payment order sent as workbooks: every amount their
// footer prints is a number, also those printed after a caption in the same
// text ("TOTAL $ 100.000,00", "A cuenta 0,00"), with the caption in a cell
// of its own on the same row.
// Cells by row: "B12" goes to row 12 under "B".
QMap<int, QMap<QString, CeldaXlsx>> PorFila(const QHash<QString, CeldaXlsx>& celdas) {
    static const QRegularExpression re("^([A-Z]+)(\\d+)$");
    QMap<int, QMap<QString, CeldaXlsx>> filas;
    for (auto it = celdas.begin(); it != celdas.end(); ++it) {
        const auto m = re.match(it.key());
        if (m.hasMatch()) filas[m.captured(2).toInt()][m.captured(1)] = it.value();
    }
    return filas;
}

bool EsNumero(const CeldaXlsx& c) { return c.tipo.isEmpty() || c.tipo == "n"; }

TEST_P(DocumentosCorreoPrueba, ReciboYOrdenDePagoEnLibroConSusTotalesNumericos) {
    DemoBD::CargarRecibos(c(), dia);
    GrabaDfg("eMail_formatoadjunto", "XLS");
    struct Caso {
        const char *tc, *id, *aCuenta;
    };
    for (const Caso& k : {Caso{"CB", "000100000050X", "A cuenta"}, Caso{"OPG", "000100000010X", "A cuenta (anticipo)"}}) {
        SCOPED_TRACE(k.tc);
        QString cuenta = "";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, k.tc, k.id, false);
        ASSERT_FALSE(r.adjuntos.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        ASSERT_TRUE(r.adjuntos[0].endsWith(".XLSX")) << r.adjuntos[0].toStdString();
        const auto filas = PorFila(CeldasXlsx(r.adjuntos[0]));
        ASSERT_FALSE(filas.isEmpty());
        const double importe =
            c().Escalar("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?", {k.tc, k.id}).toDouble();
        // The number on the caption's row, right of it.
        auto numeroJunto = [&](const QString& rotulo) -> std::optional<double> {
            for (const auto& fila : filas) {
                QString columna;
                for (auto it = fila.begin(); it != fila.end(); ++it)
                    if (!EsNumero(it.value()) && it.value().valor.trimmed() == rotulo) columna = it.key();
                if (columna.isEmpty()) continue;
                for (auto it = fila.begin(); it != fila.end(); ++it)
                    if (EsNumero(it.value()) && (it.key().size() > columna.size() || it.key() > columna))
                        return it.value().valor.toDouble();
            }
            return std::nullopt;
        };
        const auto total = numeroJunto("TOTAL $");
        ASSERT_TRUE(total.has_value()) << "no \"TOTAL $\" cell beside a number";
        EXPECT_DOUBLE_EQ(*total, importe);
        const auto aCuenta = numeroJunto(k.aCuenta);
        ASSERT_TRUE(aCuenta.has_value()) << k.aCuenta;
        EXPECT_DOUBLE_EQ(*aCuenta, 0);
        // No caption keeps its amount as text.
        static const QRegularExpression conImporte(R"(\d,\d\d$)");
        for (const auto& fila : filas)
            for (const CeldaXlsx& celda : fila)
                if (celda.valor.startsWith("TOTAL") || celda.valor.startsWith("A cuenta")) {
                    EXPECT_FALSE(conImporte.match(celda.valor).hasMatch()) << celda.valor.toStdString();
                }
    }
}

// A customer's name and address as long as they are stored travel whole
// in the RTF, as the PDF wraps them: the invoice, the payment order and its
// certificate, the receipt. Another program (unrtf) reads every word of them
// in order and no ellipsis; the amounts read as money.
TEST_P(DocumentosCorreoPrueba, RtfConElNombreYElDomicilioEnteros) {
    DemoBD::CargarRecibos(c(), dia);
    const QString nombre = QString("ALMACEN MAYORISTA Y DISTRIBUIDORA LOS ANDES DE SAN JERONIMO NORTE SOCIEDAD DE "
                                   "RESPONSABILIDAD LIMITADA DE PRODUCTOS")
                               .left(100);
    const QString domicilio = "Avenida Presidente Arturo Illia 12345 Barrio Candi";
    ASSERT_EQ(nombre.size(), 100);
    ASSERT_EQ(domicilio.size(), 50);
    struct Caso {
        const char *tc, *id, *cuenta;
        int adjuntos;
        const char* importe;
    };
    const Caso casos[] = {{"FC", "000500000001A", "", 1, "356.700,00"},
                          {"OPG", "000100000010X", "2130100001", 2, "80.000,00"},
                          {"CB", "000100000050X", "", 1, "356.700,00"}};
    GrabaDfg("eMail_formatoadjunto", "rtf");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tc);
        c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = ?, DOMICILIO = ? WHERE TC = ? AND IDCOMPROBANTE = ?",
                     {nombre, domicilio, k.tc, k.id});
        QString cuenta = k.cuenta;
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, k.tc, k.id, false);
        ASSERT_EQ(r.adjuntos.size(), k.adjuntos) << r.adjuntos.join(";").toStdString();
        for (const QString& adjunto : r.adjuntos) {
            SCOPED_TRACE(adjunto.toStdString());
            QFile f(adjunto);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().contains("\\u8230")) << "a text cut with an ellipsis";
            const QString texto = TextoDeRtf(adjunto);
            if (texto.isNull()) GTEST_SKIP() << "unrtf no esta instalado";
            EXPECT_FALSE(texto.contains(QChar(0x2026)));
            // Every word, in order (a text on the same line, as the account, may stand between two lines of the name).
            const QStringList leidas = Palabras(texto);
            for (const QString& entero : {nombre, domicilio}) {
                qsizetype desde = 0;
                for (const QString& palabra : Palabras(entero)) {
                    const qsizetype i = leidas.indexOf(palabra, desde);
                    ASSERT_GE(i, desde) << palabra.toStdString() << "\n" << texto.toStdString();
                    desde = i + 1;
                }
            }
        }
        EXPECT_TRUE(TextoDeRtf(r.adjuntos[0]).contains(k.importe));
    }
}

TEST_P(DocumentosCorreoPrueba, FamiliasDeTipos) {
    using DocumentosCorreo::Familia;
    const std::pair<const char*, Familia> tipos[] = {{"cb", Familia::Recibo}, {"CBFP", Familia::Recibo}, {"OPG", Familia::Pago},
                                                     {"gan", Familia::Pago},  {"@cja", Familia::CierreCaja}, {"FC", Familia::Otro}};
    for (auto [t, f] : tipos) EXPECT_EQ(DocumentosCorreo::FamiliaDe(t), f) << t;
    // Without the receipt printing installed a receipt travels without attachment.
    InstalarImpresionRecibos(nullptr);
    QString cuenta = "1";
    EXPECT_TRUE(DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, "CB", "000100000005X", false).adjuntos.isEmpty());
}

// The demo receipt and payment order travel as PDFs printed from their own
// print rows (the program's receipt printing, as installed from the start).
TEST_P(DocumentosCorreoPrueba, ReciboYOrdenDePagoDeLaDemoConAdjunto) {
    DemoBD::CargarRecibos(c(), dia);
    struct Caso {
        const char *tc, *id;
    };
    for (const Caso& k : {Caso{"CB", "000100000050X"}, Caso{"OPG", "000100000010X"}}) {
        SCOPED_TRACE(k.tc);
        QString cuenta = "";
        const auto r = DocumentosCorreo::GeneraAdjuntosMail(c(), cuenta, k.tc, k.id, false);
        ASSERT_FALSE(r.adjuntos.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        QFile f(r.adjuntos[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    }
}

RENDALIA_EN_AMBOS_MOTORES(DocumentosCorreoPrueba);

} // namespace
