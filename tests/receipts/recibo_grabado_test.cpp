// A receipt saved through the settlement form, printed to PDF as the customer
// gets it: its only applied document is the invoice it pays (the route link
// the save writes beside it is none), and the printed totals add up against
// the database.

#include "fixture_recibos.h"
#include "frm_cobranzas_reparto.h"
#include "frm_modifica_importe.h"
#include "motor_reportes_qt.h"
#include "motorreportes.h"
#include "exportar_html.h"
#include "exportar_rtf.h"
#include "exportar_xlsx.h"
#include "reimprimir.h"
#include "utilidades.h"
#include "../grid/lector_xlsx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// Kept in this file: the collections library has a ReciboGrabado of its own.
class ReciboGrabado : public FixtureRecibos {
protected:
    // The saved receipt reprinted to a PDF: its text as laid out (empty, and
    // a failure, when it does not print).
    QString ReimpresoEnPdf(const QString& id) {
        MotorReportesQt& qt = InstalarMotorReportesQt();
        const QString pdf = dir.filePath("recibo.pdf");
        qt.ArchivoPdf = pdf;
        recibos::PedidoReimpresion p{"CBCT", id, "", "", MotorReportes::DestinoPdf, clave};
        const Impresion::ResultadoImpresion r = recibos::ReimprimirComprobante(c(), p);
        InstalarMotorReportes(nullptr);
        if (!r.impreso) {
            ADD_FAILURE() << r.motivo.toStdString();
            return {};
        }
        return TextoPdfLayout(pdf);
    }

    // Collects `importe` of FC 0001-00000101 of today's route through the
    // settlement form (cash) and saves it: `id` is the receipt's.
    void Grabar(QString& id, const QString& importe = "100000.50") {
        const QString caja = "1110100001";
        const QString hoy = dia.toString("dd/MM/yyyy");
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
                if (f.ListView1->topLevelItem(i)->text(2) == "FC 000100000101A") fc101 = f.ListView1->topLevelItem(i);
            ASSERT_TRUE(fc101);
            f.crearDialogoImporte = [importe](QWidget* p) { return std::make_unique<ImporteDado>(p, importe); };
            f.ListView1->setCurrentItem(fc101);
            f.ListView1_DblClick(0);
            ASSERT_EQ(fc101->checkState(0), Qt::Checked);
            f.CmdCobrar->click();
            ASSERT_FALSE(dialogos->mostrados.isEmpty());
            ASSERT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));
        }
        id = c().Escalar("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'CBCT' ORDER BY ID DESC").toString();
        ASSERT_EQ(id, "000100000001X");
        // The save writes no route link; another program of the family may,
        // beside the application and under the receipt: one is written as it
        // would be, and the print never takes it for an applied document.
        ASSERT_EQ(c().Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'VJ' AND TC_PRINT = 'CBCT' AND "
                              "IDCOMPROBANTE_PRINT = ?",
                              {id})
                      .toInt(),
                  0);
        c().Ejecutar("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                     "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, UNEGOCIO, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES "
                     "('1120100001', 'VJ', ?, ?, ?, 'CBCT', '0001', '00000001', 'X', ?, '   1', 'CBCT', ?)",
                     {hoy.left(4), hoy.mid(4, 8), hoy.mid(12, 1), QVariant::fromValue(Moneda::DesdeTexto(importe)), id});
    }
};

// The texts of a document as the people reading it get them, with the
// isolates the exports wrap a stored name in left out (they show nothing).
QString SinAislar(QString t) {
    for (char16_t c = 0x2066; c <= 0x2069; ++c) t.remove(QChar(c));
    return t;
}

// The RTF as LibreOffice reads it, saved as UTF-8 text; empty without it.
QString RtfSegunLibreOffice(const QString& rtf) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) return {};
    QTemporaryDir salida, perfil;
    QProcess p;
    p.start(soffice, {"-env:UserInstallation=file://" + perfil.path(), "--headless", "--convert-to",
                      "txt:Text (encoded):UTF8", "--outdir", salida.path(), rtf});
    if (!p.waitForFinished(120000)) return {};
    QFile f(salida.filePath(QFileInfo(rtf).completeBaseName() + ".txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString t = QString::fromUtf8(f.readAll());
    t.remove(QChar(0xFEFF));
    return t;
}

// The HTML as a browser shows it: the text of each span, its entities read.
QString HtmlComoNavegador(const QString& html) {
    static const QRegularExpression span("<span[^>]*>([^<]*)</span>");
    QStringList textos;
    for (auto it = span.globalMatch(html); it.hasNext();) {
        QString t = it.next().captured(1);
        t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'").replace("&amp;", "&");
        textos << t;
    }
    return textos.join('\n');
}

// Every text cell of the first sheet, in no particular order.
QString CeldasDeTexto(const QString& xlsx) {
    QStringList textos;
    const auto celdas = CeldasXlsx(xlsx);
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        if (it->tipo == "s" || it->tipo == "inlineStr" || it->tipo == "str") textos << it->valor;
    return textos.join('\n');
}

} // namespace

RENDALIA_EN_AMBOS_MOTORES(ReciboGrabado);

TEST_P(ReciboGrabado, ElReciboImpresoSoloAplicaLaFacturaQueCobra) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    QString id;
    Grabar(id);
    if (HasFatalFailure()) return;

    const QString texto = ReimpresoEnPdf(id);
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

// The same receipt, paying the whole invoice, as the customer reads it in
// the PDF and in the RTF (another program, unrtf, reads it back): every
// amount of its rows and totals written as money ("229.900,00", a nil
// balance "0,00"), and the customer's name of a hundred characters whole.
TEST_P(ReciboGrabado, ElReciboGrabadoEscribeSusImportesComoDinero) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    QString id;
    Grabar(id, "229900");
    if (HasFatalFailure()) return;
    const QString nombre = QString("SUPERMERCADO EL SOL SOCIEDAD ANONIMA COMERCIAL INDUSTRIAL FINANCIERA INMOBILIARIA "
                                   "Y AGROPECUARIA DEL LITORAL")
                               .left(100);
    c().Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = ? WHERE TC = 'CBCT' AND IDCOMPROBANTE = ?", {nombre, id});

    MotorReportesQt& qt = InstalarMotorReportesQt();
    const QString pdf = dir.filePath("recibo.pdf");
    qt.ArchivoPdf = pdf;
    recibos::PedidoReimpresion p{"CBCT", id, "", "", MotorReportes::DestinoPdf, clave};
    const Impresion::ResultadoImpresion r = recibos::ReimprimirComprobante(c(), p);
    const Reportes::Documento impreso = qt.UltimoDocumento();
    InstalarMotorReportes(nullptr);
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    const QString rtf = dir.filePath("recibo.rtf");
    ASSERT_TRUE(Reportes::ExportarRtf(impreso, rtf));
    QProcess unrtf;
    unrtf.start("unrtf", {"--text", rtf});
    const bool hayUnrtf = unrtf.waitForStarted(5000) && unrtf.waitForFinished(30000);

    const QStringList lecturas{TextoPdfLayout(pdf),
                               hayUnrtf ? QString::fromLatin1(unrtf.readAllStandardOutput()) : QString()};
    for (int i = 0; i < lecturas.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "PDF" : "RTF");
        if (lecturas[i].isEmpty()) continue;
        const QStringList palabras = lecturas[i].simplified().split(' ');
        // The applied invoice's row: amount, applied, balance, and the cash's amount.
        const qsizetype fila = palabras.indexOf("FC-000100000101A");
        ASSERT_GE(fila, 0) << lecturas[i].toStdString();
        QStringList importes;
        for (qsizetype k = fila + 1; k < palabras.size() && importes.size() < 4; ++k)
            if (palabras[k].front().isDigit() && !palabras[k].contains('/')) importes << palabras[k];
        EXPECT_EQ(importes, QStringList({"229.900,00", "229.900,00", "0,00", "229.900,00"})) << lecturas[i].toStdString();
        // The totals too; no amount is written bare ("229900,00").
        for (const char* rotulo : {"comprobantes", "aplicado", "valores"}) {
            const qsizetype k = palabras.indexOf(rotulo);
            ASSERT_GE(k, 0) << rotulo;
            EXPECT_EQ(palabras.value(k + 1), "229.900,00") << rotulo;
        }
        for (const QString& palabra : palabras)
            EXPECT_FALSE(palabra.contains(QRegularExpression("^\\d{4,},\\d\\d$"))) << palabra.toStdString();
        // The customer's name whole, word after word.
        EXPECT_FALSE(lecturas[i].contains(QChar(0x2026)));
        qsizetype desde = 0;
        for (const QString& p : nombre.split(' ')) {
            const qsizetype k = palabras.indexOf(p, desde);
            ASSERT_GE(k, desde) << p.toStdString() << "\n" << lecturas[i].toStdString();
            desde = k + 1;
        }
    }
}

// A customer whose stored name holds a direction override: the receipt's
// "Cliente:" line prints the name in its stored order, read back from the PDF.
TEST_P(ReciboGrabado, ClienteConControlesDeDireccionSeImprimeEnSuOrden) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString cuenta = c().Escalar("SELECT CUENTA FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0001' AND "
                                       "NUMERO = '00000101' AND LETRA = 'A' AND SECUENCIA = 1")
                               .toString();
    ASSERT_FALSE(cuenta.isEmpty());
    const QString nombre = "ANA" + QString(QChar(0x202E)) + ")2000( ZEREP";
    c().Ejecutar("UPDATE @Admin_MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE MV_ASIENTOS SET CABNOMBRE = ? WHERE CUENTA = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE VT_CLIENTES SET RAZON_SOCIAL = ? WHERE TRIM(CODIGO) = ?", {nombre, cuenta.trimmed()});
    QString id;
    Grabar(id);
    if (HasFatalFailure()) return;
    EXPECT_EQ(c().Escalar("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = ?", {id}).toString(), nombre);

    QString texto = ReimpresoEnPdf(id);
    texto.remove(QChar(0x2068)).remove(QChar(0x2069));
    EXPECT_TRUE(texto.contains("Cliente: ANA)2000( ZEREP")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("PEREZ")) << texto.toStdString();
}

// A customer whose stored name holds line breaks of every kind (CR, LF,
// CR LF, U+2028, U+2029): the receipt's "Cliente:" and "Concepto:" lines
// print it on one line, each break one mark "↵" between the words, read
// back from the PDF.
TEST_P(ReciboGrabado, ClienteConSaltosDeLineaSeImprimeEnUnaLinea) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString cuenta = c().Escalar("SELECT CUENTA FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0001' AND "
                                       "NUMERO = '00000101' AND LETRA = 'A' AND SECUENCIA = 1")
                               .toString();
    ASSERT_FALSE(cuenta.isEmpty());
    const QString nombre = "ANA\rMARIA\nPEREZ\r\nDE" + QString(QChar(0x2028)) + "LOS" + QString(QChar(0x2029)) + "RIOS";
    c().Ejecutar("UPDATE @Admin_MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE MV_ASIENTOS SET CABNOMBRE = ? WHERE CUENTA = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE VT_CLIENTES SET RAZON_SOCIAL = ? WHERE TRIM(CODIGO) = ?", {nombre, cuenta.trimmed()});
    QString id;
    Grabar(id);
    if (HasFatalFailure()) return;
    EXPECT_EQ(c().Escalar("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = ?", {id}).toString(), nombre);

    const QString texto = ReimpresoEnPdf(id);
    const QString marca(QChar(0x21B5));
    const QString enUnaLinea = "ANA" + marca + "MARIA" + marca + "PEREZ" + marca + "DE" + marca + "LOS" + marca + "RIOS";
    EXPECT_TRUE(texto.contains("Cliente: " + enUnaLinea)) << texto.toStdString();
    // The concept made from the stored detail keeps its words apart too.
    EXPECT_TRUE(texto.contains("Concepto: " + enUnaLinea)) << texto.toStdString();
    EXPECT_FALSE(texto.contains("ANAMARIA")) << texto.toStdString();
}

// A customer's stored name holding a tab, a line break, a direction override
// and an emoji (the receipt's concept is made of the same text, from the
// entry's detail): the PDF, the RTF (read by LibreOffice), the HTML (the
// text a browser shows) and the workbook's cells read the same "Cliente:"
// and "Concepto:" lines, the tab a space, the break one mark, the emoji kept.
TEST_P(ReciboGrabado, TabulacionYEmojiSeLeenIgualEnCadaFormato) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString cuenta = c().Escalar("SELECT CUENTA FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0001' AND "
                                       "NUMERO = '00000101' AND LETRA = 'A' AND SECUENCIA = 1")
                               .toString();
    ASSERT_FALSE(cuenta.isEmpty());
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString nombre = "GARCIA\tLOPEZ\nSEGUNDA " + QString(QChar(0x202E)) + "ABC" + emoji + " Z";
    c().Ejecutar("UPDATE @Admin_MA_CUENTAS SET DESCRIPCION = ? WHERE CODIGO = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE MV_ASIENTOS SET CABNOMBRE = ? WHERE CUENTA = ?", {nombre, cuenta});
    c().Ejecutar("UPDATE VT_CLIENTES SET RAZON_SOCIAL = ? WHERE TRIM(CODIGO) = ?", {nombre, cuenta.trimmed()});
    QString id;
    Grabar(id);
    if (HasFatalFailure()) return;
    EXPECT_EQ(c().Escalar("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = ?", {id}).toString(), nombre);
    const QString detalle = c().Escalar("SELECT DETALLE FROM MV_ASIENTOS WHERE TC = 'CBCT' AND "
                                        "SUCURSAL || NUMERO || LETRA = ? ORDER BY ID",
                                        {id})
                                .toString();
    EXPECT_TRUE(detalle.startsWith(nombre)) << detalle.toStdString();

    MotorReportesQt& qt = InstalarMotorReportesQt();
    const QString pdf = dir.filePath("recibo.pdf");
    qt.ArchivoPdf = pdf;
    recibos::PedidoReimpresion p{"CBCT", id, "", "", MotorReportes::DestinoPdf, clave};
    const Impresion::ResultadoImpresion r = recibos::ReimprimirComprobante(c(), p);
    const Reportes::Documento impreso = qt.UltimoDocumento();
    InstalarMotorReportes(nullptr);
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    const QString rtf = dir.filePath("recibo.rtf"), html = dir.filePath("recibo.html"), xlsx = dir.filePath("recibo.xlsx");
    ASSERT_TRUE(Reportes::ExportarRtf(impreso, rtf));
    ASSERT_TRUE(Reportes::ExportarHtml(impreso, html));
    ASSERT_TRUE(Reportes::ExportarXlsx(impreso, xlsx));
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));

    const QString leido = "GARCIA LOPEZ" + QString(QChar(0x21B5)) + "SEGUNDA ABC" + emoji + " Z";
    const QList<std::pair<const char*, QString>> lecturas{
        {"PDF", TextoPdfLayout(pdf)},
        {"RTF", RtfSegunLibreOffice(rtf)},
        {"HTML", HtmlComoNavegador(QString::fromUtf8(h.readAll()))},
        {"XLSX", CeldasDeTexto(xlsx)},
    };
    for (const auto& [formato, crudo] : lecturas) {
        SCOPED_TRACE(formato);
        if (crudo.isEmpty() && QByteArray(formato) == "RTF") continue; // LibreOffice is not installed
        const QString texto = SinAislar(crudo);
        // pdftotext reads a drawn emoji back as room where the font it was
        // drawn in maps it to no letter; the name and the concept alike.
        const QString esperado =
            QByteArray(formato) == "PDF" && !texto.contains(emoji) ? QString(leido).remove(emoji).simplified() : leido;
        EXPECT_FALSE(texto.contains("GARCIA\tLOPEZ")) << texto.toStdString();
        EXPECT_EQ(texto.simplified().count(esperado), 2) << texto.toStdString(); // the name and the concept
        for (const char* rotulo : {"Cliente:", "Concepto:"}) {
            const qsizetype k = texto.indexOf(rotulo);
            ASSERT_GE(k, 0) << rotulo << "\n" << texto.toStdString();
            EXPECT_EQ(texto.mid(k + qstrlen(rotulo)).simplified().left(esperado.size()), esperado)
                << rotulo << "\n" << texto.toStdString();
        }
    }
}

// What a print row keeps of a stored text (a receipt's concept, a batch):
// every character as stored, an emoji whole, a tab a space, a break one mark;
// only control characters and halves of a character are left out. The
// card reader's cleaning takes whole characters too.
TEST(LimpiarTextoImpreso, CadaCaracterComoEstaGuardado) {
    const QString emoji = QString::fromUtf8("\U0001F600"), rlo(QChar(0x202E)), marca(QChar(0x21B5));
    const QList<std::pair<QString, QString>> casos{
        {"SEGUNDA " + rlo + "ABC" + emoji + " Z", "SEGUNDA " + rlo + "ABC" + emoji + " Z"},
        {"PAGO\tPARCIAL 50% ; SALDO?", "PAGO PARCIAL 50% ; SALDO?"},
        {"A\nB\r\nC", "A" + marca + "B" + marca + "C"},
        {"A" + QString(QChar(0x07)) + "B" + QChar(0x9B) + "C", "ABC"},
        {"X" + QString(QChar(0xD83D)) + "Y" + QChar(0xDE00), "XY"},
        {QString::fromUtf8("FAMILIA \U0001F468\u200D\U0001F469\u200D\U0001F467"),
         QString::fromUtf8("FAMILIA \U0001F468\u200D\U0001F469\u200D\U0001F467")},
    };
    for (const auto& [guardado, impreso] : casos) {
        SCOPED_TRACE(guardado.toStdString());
        EXPECT_EQ(Utilidades::LimpiarTextoImpreso(guardado), impreso);
    }
    EXPECT_EQ(Utilidades::LimpiarTexto("%B4509" + emoji + "^PEREZ?"), "B4509" + emoji + " PEREZ");
}
