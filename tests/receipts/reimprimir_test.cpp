// The reprint dispatcher: branch, report and selection by type; the demo
// receipt and payment order through their layouts to PDF; the main form's
// "Ver  Comprobante" offscreen.

#include "fixture_recibos.h"
#include "frm_cobranzas_reparto.h"
#include "motor_reportes_qt.h"
#include "motorreportes.h"
#include "reimprimir.h"
#include "registro_errores.h"
#include "ver_comprobante.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest/QTest>

using namespace recibos;

namespace {

// Reprints stored vouchers, straight through ReimprimirComprobante or from the form's button, and
// checks what reaches the report engine. Tests about the requested report, selection and values
// install a recorder that draws nothing; tests about the printed text install the Qt engine and
// read its document or the PDF it wrote. The installed engine is shared state, so a test puts it
// in place before reprinting and takes it out with InstalarMotorReportes(nullptr). PlanDe, which
// picks branch and report, is tested alone with neither database nor engine.
class Grabador : public MotorReportes {
public:
    // The arguments of one Imprimir call, held by value so that a test can still read them after
    // the reprint has returned.
    struct Impresion_ {
        QString reporte;
        QStringList formulas;
        QString seleccion;
        QVariantList valores;
    };
    // Filled in call order. Tests that print twice clear it in between, so index 0 is then the
    // later print.
    QList<Impresion_> impresiones;
    // Reports success without printing, so an empty list means that the engine was not asked at
    // all, not that it failed. The fifth argument is dropped, so a recorded print says nothing
    // about it.
    bool Imprimir(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                  const QVariantList& valores, const QString& = QString()) override {
        impresiones << Impresion_{reporte, formulas, seleccion, valores};
        return true;
    }
    void Finalizar(int) override {}
};

// Takes the text from the engine's last document, not from the file on disk, so it needs no
// pdftotext. Read it before the next print replaces that document.
QString TextoPdf(MotorReportesQt& qt) { return qt.UltimoDocumento().TextoPlano(); }

} // namespace

TEST(PlanReimpresion, RamaReporteYSeleccionPorTipo) {
    // tc and cuenta go into the request; the other fields are what the plan must hold.
    struct Caso {
        QString tc, cuenta;
        RamaReimpresion rama;
        QString tcNormal, reporte, seleccion;
        QVariantList valores;
    };
    // Types come in padded or in lower case and leave trimmed and in capitals. The payment types
    // share the layout LiqOPG, the others take the report of their own name, even the unknown ZZ.
    // The account becomes a condition for FCC alone, trimmed and passed as a bound value; the "x"
    // given with FC leaves no trace.
    const QList<Caso> casos = {
        {" cbct ", "", RamaReimpresion::Recibo, "CBCT", "CBCT", "", {}},
        {"CB", "", RamaReimpresion::Recibo, "CB", "CB", "", {}},
        {"cbfp", "", RamaReimpresion::Recibo, "CBFP", "CBFP", "", {}},
        {"PG", "", RamaReimpresion::Pago, "PG", "LiqOPG", "", {}},
        {"OPG", "", RamaReimpresion::Pago, "OPG", "LiqOPG", "", {}},
        {" pgfp", "", RamaReimpresion::Pago, "PGFP", "LiqOPG", "", {}},
        {"FCC", "  2130100001 ", RamaReimpresion::CompraProveedor, "FCC", "FCC", "C_MV_CPTE.CUENTA = ?", {"2130100001"}},
        {"FC", "x", RamaReimpresion::General, "FC", "FC", "", {}},
        {"TKFC", "", RamaReimpresion::General, "TKFC", "TKFC", "", {}},
        {"ZZ", "", RamaReimpresion::General, "ZZ", "ZZ", "", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tc.toStdString());
        PedidoReimpresion pedido;
        pedido.tc = k.tc;
        pedido.idComprobante = "000100000050X";
        pedido.cuenta = k.cuenta;
        const PlanReimpresion p = PlanDe(pedido);
        EXPECT_EQ(p.rama, k.rama);
        EXPECT_EQ(p.tc, k.tcNormal);
        EXPECT_EQ(p.reporte, k.reporte);
        EXPECT_EQ(p.seleccion.Sql(), k.seleccion);
        EXPECT_EQ(p.seleccion.Valores(), k.valores);
        // The id is cut by position, 4 + 8 + 1 characters: 000100000050X gives 0001, 00000050 and
        // X. The bars make a character that slips into the neighbouring piece show in the
        // comparison.
        EXPECT_EQ(p.sucursal + "|" + p.numero + "|" + p.letra, "0001|00000050|X");
    }
    // A short id is cut by the same positions.
    PedidoReimpresion pedidoCorto;
    pedidoCorto.tc = "CB";
    // Seven characters fill the branch (0001) and leave 000 for the number and nothing for the
    // letter: a short id is neither padded nor refused.
    pedidoCorto.idComprobante = "0001000";
    const PlanReimpresion corto = PlanDe(pedidoCorto);
    EXPECT_EQ(corto.sucursal + "|" + corto.numero + "|" + corto.letra, "0001|000|");
}

// Adds to the shared receipts fixture the steps on the form that both "Ver  Comprobante" tests
// need before they press the button.
class Reimprimir : public FixtureRecibos {
protected:
    // The day's route of salesman 1 listed, and invoice 00000102 chosen in it
    // (null when it is not there).
    QTreeWidgetItem* FacturaElegida(FrmCobranzasReparto& f) {
        // Both filters are set before the search handler runs. The form must already be
        // initialised by the caller.
        f.txtfields[1]->setText("1");
        f.txtfields[0]->setText(dia.toString("dd/MM/yyyy"));
        f.CmdBuscar_Click();
        QTreeWidgetItem* factura = nullptr;
        // Column 2 holds type and number together, so the number is looked for inside the text.
        // The loop does not stop at a match: with several, the last one wins. The item stays the
        // list's property.
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(2).contains("00000102")) factura = f.ListView1->topLevelItem(i);
        return factura;
    }
};
RENDALIA_EN_AMBOS_MOTORES(Reimprimir);

TEST_P(Reimprimir, ReciboEnMinusculasYCompraPorCuenta) {
    // Shared ownership lets the test go on reading the recorder while it is installed as the
    // engine.
    auto g = std::make_shared<Grabador>();
    InstalarMotorReportes(g);
    PedidoReimpresion p{" cb ", "000100000050X", "", "", 0, clave};
    Impresion::ResultadoImpresion r = ReimprimirComprobante(c(), p);
    EXPECT_TRUE(r.impreso) << r.motivo.toStdString();
    // The request itself is changed: the type given as " cb " comes back normalised, so callers
    // must not count on finding their own text in it.
    EXPECT_EQ(p.tc, "CB");
    ASSERT_EQ(g->impresiones.size(), 1);
    EXPECT_TRUE(g->impresiones[0].reporte.endsWith("CB.json")) << g->impresiones[0].reporte.toStdString();
    // The list is searched for a whole element, so the two spaces after the equals sign are part
    // of what is checked.
    EXPECT_TRUE(g->impresiones[0].formulas.contains("TOTAL =  '0,00'")) << g->impresiones[0].formulas.join("|").toStdString();
    // The values are compared in order, since they are bound by position: type, id, "0" and this
    // workstation's key, which keeps the print to its own rows.
    EXPECT_EQ(g->impresiones[0].valores, (QVariantList{"CB", "000100000050X", "0", clave.Texto()}));
    // Twelve lines a copy ("CobranzasItems" of the demo), one copy.
    EXPECT_EQ(Filas().size(), 12);

    g->impresiones.clear();
    // The account is padded on purpose: it must arrive trimmed as the first value, matching the
    // first placeholder of the selection.
    PedidoReimpresion f{"FCC", "000100001234A", " 2130100001 ", "2026-01-01", 0, clave};
    r = ReimprimirComprobante(c(), f);
    ASSERT_EQ(g->impresiones.size(), 1);
    EXPECT_TRUE(g->impresiones[0].seleccion.startsWith("C_MV_CPTE.CUENTA = ?"));
    EXPECT_EQ(g->impresiones[0].valores.first(), "2130100001");
    // Nothing goes into the work table for a purchase invoice.
    EXPECT_EQ(Filas().size(), 12);
    InstalarMotorReportes(nullptr);
}

TEST_P(Reimprimir, SinDatosSeInformaYNoSeImprime) {
    auto g = std::make_shared<Grabador>();
    InstalarMotorReportes(g);
    // A receipt number with no applications. This is an answer, not an error: one box informs and
    // the engine is never called.
    PedidoReimpresion p{"CB", "000100000777X", "", "", 0, clave};
    const Impresion::ResultadoImpresion r = ReimprimirComprobante(c(), p);
    EXPECT_FALSE(r.impreso);
    EXPECT_TRUE(g->impresiones.isEmpty());
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("no tiene aplicaciones"));
    InstalarMotorReportes(nullptr);
}

// A fill that fails asks with its Retry and prints nothing: the rows still
// under this workstation are the last voucher's, never printed for this one.
TEST_P(Reimprimir, ReciboQueNoSePreparaPreguntaYNoImprimeElAnterior) {
    auto g = std::make_shared<Grabador>();
    InstalarMotorReportes(g);
    PedidoReimpresion p{"CB", "000100000050X", "", "", 0, clave};
    // A good reprint first, so that the work table holds rows a later failure could print by
    // mistake.
    ASSERT_TRUE(ReimprimirComprobante(c(), p).impreso);
    const auto antes = Filas();
    g->impresiones.clear();
    // Renaming the table makes the next fill fail. It has to come after the good reprint, which
    // reads the same applications.
    c().Ejecutar("ALTER TABLE MV_APLICACION RENAME TO MV_APLICACION_FUERA");
    const Impresion::ResultadoImpresion r = ReimprimirComprobante(c(), p);
    EXPECT_FALSE(r.impreso);
    // avisado marks that the user has already seen a box about this failure, apart from impreso,
    // which only says that nothing was printed.
    EXPECT_TRUE(r.avisado);
    EXPECT_TRUE(g->impresiones.isEmpty());
    // The failed fill must leave the earlier rows exactly as they were, neither deleted nor half
    // replaced.
    EXPECT_EQ(Filas(), antes);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    // Only the low three bits of the style are compared, so other flags in it do not matter here.
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    InstalarMotorReportes(nullptr);
}

TEST_P(Reimprimir, ReciboYOrdenDePagoDeLaDemoEnPdf) {
    MotorReportesQt& qt = InstalarMotorReportesQt();
    // The engine writes to the path it holds at print time, so it is set before each reprint; the
    // payment order below gets its own file.
    qt.ArchivoPdf = dir.filePath("recibo.pdf");
    Config("IncluirCuitLibrador", "SI");
    PedidoReimpresion p{"CB", "000100000050X", "", "", MotorReportes::DestinoPdf, clave};
    Impresion::ResultadoImpresion r = ReimprimirComprobante(c(), p);
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    EXPECT_TRUE(QFile::exists(qt.ArchivoPdf));
    QString texto = TextoPdf(qt);
    // The amount in words covers the values alone: 92.000 in values plus 5.000 and 3.000 make the
    // TOTAL of 100.000,00.
    for (const char* esperado : {"RECIBO", "ALMACEN LOS ANDES S.R.L.", "FC-000500000001A", "CAJA PESOS", "42.000,00",
                                 "VALORES A DEPOSITAR", "A-00451287 (30709988774)", "BANCO DE LA NACION ARGENTINA",
                                 "TARJETA VISA(Propio)", "C-7781", "Socio: 4509 0012", "Noventa Y Dos Mil Pesos",
                                 "Retenciones IVA", "5.000,00", "3.000,00", "TOTAL $ 100.000,00", "A cuenta 0,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    qt.ArchivoPdf = dir.filePath("pago.pdf");
    PedidoReimpresion o{"OPG", "000100000010X", "2130100001", "", MotorReportes::DestinoPdf, clave};
    r = ReimprimirComprobante(c(), o);
    ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
    texto = TextoPdf(qt);
    for (const char* esperado : {"ORDEN DE PAGO", "MOLINOS DEL LITORAL S.A.", "FCC-000100001234A",
                                 "BANCO NACION CTA CTE(Propio)", "40.000,00", "TARJETA MASTERCARD(Propio)", "Setenta Y Ocho Mil Pesos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    InstalarMotorReportes(nullptr);
}

// A receipt reprinted to a PDF where none can be written (its folder is not
// there): not printed, and the box says why in Spanish, naming the file; the
// system's words go to XQERR.LOG.
TEST_P(Reimprimir, UnPdfQueNoPuedeEscribirseDicePorQue) {
    // The subfolder is never created, so opening the file for writing fails.
    const QString pdf = dir.filePath("no-existe/recibo.pdf");
    InstalarMotorReportesQt().ArchivoPdf = pdf;
    PedidoReimpresion p{"CB", "000100000050X", "", "", MotorReportes::DestinoPdf, clave};
    const Impresion::ResultadoImpresion r = ReimprimirComprobante(c(), p);
    InstalarMotorReportes(nullptr);
    EXPECT_FALSE(r.impreso);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados[0].texto, "No se pudo generar el archivo " + dir.filePath("no-existe/recibo.pdf") +
                                                ": la carpeta no existe");
    EXPECT_FALSE(dialogos->mostrados[0].texto.contains("No such file"));
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("recibo.pdf")) << "the failure and the system's words in XQERR.LOG";
}

TEST_P(Reimprimir, VerComprobanteDeUnaFacturaDeLaDemoTerminaEnPdf) {
    MotorReportesQt& qt = InstalarMotorReportesQt();
    qt.ArchivoPdf = dir.filePath("ver.pdf");
    FrmCobranzasReparto f;
    f.Inicializa();
    // Ties the button to the reprint with PDF as its destination, so the click below ends in a
    // file.
    InstalarVerComprobante(f, MotorReportes::DestinoPdf);
    QTreeWidgetItem* factura = FacturaElegida(f);
    ASSERT_NE(factura, nullptr);
    EXPECT_FALSE(f.CmdReimprimir->isEnabled());
    f.ListView1->setCurrentItem(factura);
    // Making an item current does not emit itemClicked, and the button stays disabled until a row
    // is chosen, so the click is signalled by hand.
    Q_EMIT f.ListView1->itemClicked(factura, 0);
    ASSERT_TRUE(f.CmdReimprimir->isEnabled());
    f.CmdReimprimir->click();
    EXPECT_TRUE(QFile::exists(qt.ArchivoPdf));
    const QString texto = TextoPdf(qt);
    EXPECT_TRUE(texto.contains("FACTURA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("0001-00000102") || texto.contains("00000102")) << texto.toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    InstalarMotorReportes(nullptr);
}


// "Ver  Comprobante" on an invoice whose print rows cannot be made: the
// error box with its Retry (Retry makes them again), then nothing printed
// and no second box.
TEST_P(Reimprimir, VerComprobanteQueNoSePreparaPreguntaConReintentar) {
    auto g = std::make_shared<Grabador>();
    InstalarMotorReportes(g);
    FrmCobranzasReparto f;
    f.Inicializa();
    InstalarVerComprobante(f, MotorReportes::DestinoPdf);
    QTreeWidgetItem* factura = FacturaElegida(f);
    ASSERT_NE(factura, nullptr);
    f.ListView1->setCurrentItem(factura);
    Q_EMIT f.ListView1->itemClicked(factura, 0);
    ASSERT_TRUE(f.CmdReimprimir->isEnabled());
    // Done after the invoice is listed and chosen, so that the failure falls on the reprint and
    // not on the search.
    c().Ejecutar("ALTER TABLE V_MV_CPTE RENAME TO V_MV_CPTE_FUERA");
    // Answers are used in order: the first box gets Retry, which fails again and opens the second,
    // and that one gets Abort. Exactly two boxes therefore prove both the retry and that nothing
    // more is shown after aborting.
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Abortar;
    QWidget* ventana = f.CmdReimprimir->window();
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana));
    // A real mouse event sent to the window, not click(): the window must be exposed first and the
    // button's centre translated to window coordinates.
    QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      f.CmdReimprimir->mapTo(ventana, f.CmdReimprimir->rect().center()));
    EXPECT_TRUE(g->impresiones.isEmpty());
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    for (const MensajeMostrado& m : dialogos->mostrados) {
        EXPECT_EQ(m.estilo & 7, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(m.titulo.contains("GeneraAuxiliarComprobantes")) << m.titulo.toStdString();
    }
    ventana->hide();
    InstalarMotorReportes(nullptr);
}

// What the customer adds up on the demo receipt and payment order: values,
// retentions and discounts make the TOTAL, the voucher's amount; applied plus
// the rest on account make it too; every value shows whole (cheque number
// with the drawer's CUIT, bank, due date, card member and instalments); the
// payment order's purchase invoice shows its date and amount and its
// income-tax retention counts.
TEST_P(Reimprimir, ReciboYOrdenDePagoSumanSuTotal) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    MotorReportesQt& qt = InstalarMotorReportesQt();
    Config("IncluirCuitLibrador", "SI");
    struct Caso {
        QString tc, id, cuenta, total, aCuenta, retenciones;
        QStringList esperados;
    };
    const QList<Caso> casos = {
        {"CB", "000100000050X", "", "TOTAL", "A cuenta", "Retenciones IVA",
         {"TOTAL $ 100.000,00", "A-00451287 (30709988774)", "11-BANCO DE LA NACION ARGENTINA",
          dia.addDays(-1).toString("dd/MM/yyyy"),
          "Socio: 4509 0012", QString::fromUtf8("Nº Cuotas 3"), "C-7781", "Pesos Con 00/100"}},
        {"OPG", "000100000010X", "2130100001", "TOTAL", "A cuenta (anticipo)", "Retenciones IVA",
         {"TOTAL $ 80.000,00", "FCC-000100001234A", "27/11/2026", "Total comprobantes", "BANCO NACION CTA CTE(Propio)",
          "00012001", "Socio: 5500 7788", QString::fromUtf8("Nº Cuotas 1"), "M-0099"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tc.toStdString());
        qt.ArchivoPdf = dir.filePath(k.tc + ".pdf");
        PedidoReimpresion p{k.tc, k.id, k.cuenta, "", MotorReportes::DestinoPdf, clave};
        const Impresion::ResultadoImpresion r = ReimprimirComprobante(c(), p);
        ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
        const QString texto = TextoPdfLayout(qt.ArchivoPdf);
        const Moneda total = ImporteDe(texto, "TOTAL");
        const Moneda valores = ImporteDe(texto, "Total valores");
        const Moneda retenciones = ImporteDe(texto, "Retenciones IVA") + ImporteDe(texto, QString::fromUtf8("Retención Ganancias")) +
                                   ImporteDe(texto, QString::fromUtf8("Retención Ing. Brutos")) +
                                   ImporteDe(texto, QString::fromUtf8("Retención SUSS")) + ImporteDe(texto, "Descuentos");
        // Without this, the sums below would also agree if every amount were read as zero.
        EXPECT_FALSE(total.EsCero());
        // For the receipt 92.000 + 8.000 = 100.000; for the payment order 78.000 + 2.000 = 80.000.
        EXPECT_EQ(valores + retenciones, total) << texto.toStdString();
        EXPECT_EQ(ImporteDe(texto, "Total aplicado") + ImporteDe(texto, k.aCuenta), total) << texto.toStdString();
        for (const QString& e : k.esperados) EXPECT_TRUE(texto.contains(e)) << e.toStdString() << "\n" << texto.toStdString();
        // An ellipsis would mean that a text was cut to fit its column.
        EXPECT_FALSE(texto.contains(QString::fromUtf8("…"))) << texto.toStdString();
        // A payment order's amounts all in money format: its invoice's amount,
        // applied and balance, its values, what goes on account.
        if (k.tc == "OPG") {
            // Date, amount, applied and balance must follow one another in the invoice's own row;
            // the loose spacing allows for the column gaps of the laid-out text.
            static const QRegularExpression factura(R"(FCC-000100001234A\s+27/11/2026\s+80\.000,00\s+80\.000,00\s+0,00\s)");
            EXPECT_TRUE(factura.match(texto).hasMatch()) << texto.toStdString();
            // The three values, 28.000 + 40.000 + 10.000, make the 78.000 handed over; with 2.000
            // retained they reach the 80.000 of the invoice, so nothing is left on account.
            for (const char* valor : {"28.000,00", "40.000,00", "10.000,00", "A cuenta (anticipo) 0,00"})
                EXPECT_TRUE(texto.contains(valor)) << valor;
        }
    }
    InstalarMotorReportes(nullptr);
}

// "ImpresionPagosConSubReporte" SI hands the payment its OPGSR subreport,
// which then lists the values given; otherwise the rows carry them. Either
// way each value prints once.
TEST_P(Reimprimir, OrdenDePagoConYSinSubreporte) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    MotorReportesQt& qt = InstalarMotorReportesQt();
    // The same engine serves both settings, and the setting is written before each reprint, with a
    // PDF of its own per value.
    for (const QString valor : {"SI", "NO"}) {
        SCOPED_TRACE(valor.toStdString());
        Config("ImpresionPagosConSubReporte", valor);
        qt.ArchivoPdf = dir.filePath("pago" + valor + ".pdf");
        PedidoReimpresion p{"OPG", "000100000010X", "2130100001", "", MotorReportes::DestinoPdf, clave};
        const Impresion::ResultadoImpresion r = ReimprimirComprobante(c(), p);
        ASSERT_TRUE(r.impreso) << r.motivo.toStdString();
        EXPECT_EQ(r.subreportes, valor == "SI" ? "OPGSR" : "");
        const QString texto = TextoPdfLayout(qt.ArchivoPdf);
        EXPECT_EQ(texto.contains("Valores entregados"), valor == "SI") << texto.toStdString();
        // Exactly one: zero would mean that neither the rows nor the subreport carry the value,
        // two that both do.
        EXPECT_EQ(texto.count("BANCO NACION CTA CTE(Propio)"), 1) << texto.toStdString();
        EXPECT_EQ(texto.count("Socio: 5500 7788"), 1) << texto.toStdString();
    }
    InstalarMotorReportes(nullptr);
}
