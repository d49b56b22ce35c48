// What a printed receipt applied, however the application was written: the
// proforma receipt the route load applied itself (its application carries
// no printing voucher) and a credit note collected as an advance, each
// loaded or saved through the main form and printed to PDF as the customer
// gets it, with the figures and signs the route's list shows.

#include "cajas_reales.h"
#include "comprobante_familia.h"
#include "consultas_impresion.h"
#include "formatos.h"
#include "fixture_recibos.h"
#include "frm_cobranzas_reparto.h"
#include "motor_reportes_qt.h"
#include "motorreportes.h"
#include "operador.h"
#include "reimprimir.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// One printed row of applied documents: id, total, applied, balance.
struct FilaImpresa {
    QString comprobante;
    Moneda importe, aplicado, saldo;
};

QList<FilaImpresa> FilasImpresas(const QString& texto) {
    static const QRegularExpression fila(
        R"(^\s*([A-Z]+-\d{12}[A-Z])\s+\S+\s+(-?[0-9.,]+)\s+(-?[0-9.,]+)\s+(-?[0-9.,]+))",
        QRegularExpression::MultilineOption);
    QList<FilaImpresa> r;
    for (auto it = fila.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        r << FilaImpresa{m.captured(1), Impreso(m.captured(2)), Impreso(m.captured(3)), Impreso(m.captured(4))};
    }
    return r;
}

class ReciboDeLaCarga : public FixtureRecibos {
protected:
    std::unique_ptr<FrmCobranzasReparto> f;
    QTemporaryDir dir;

    void SetUp() override {
        FixtureRecibos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gSesion().usuario = "CAJERO";
        gSesion().unidadNegocio = "   1";
        f = std::make_unique<FrmCobranzasReparto>();
    }
    void TearDown() override {
        f.reset();
        FixtureRecibos::TearDown();
    }

    // The salesman's route of the demo's day: the window in front, its
    // fields filled, "Cargar Datos >>>" clicked through the window and the
    // cash account chosen.
    void Cargar(const QString& vendedor) {
        f->Inicializa();
        f->UNegocioActual = "1";
        gSesion().caja = "1";
        MostrarActiva(f.get());
        f->txtfields[1]->setText(vendedor);
        f->txtfields[0]->setText(dia.toString("dd/MM/yyyy"));
        ClicEnVentana(f->CmdBuscar);
        ASSERT_TRUE(EsperarHasta([&] { return f->Planilla().rutaCargada && f->ListView1->topLevelItemCount() > 0; }));
        for (int i = 0; i < f->CmbMediosDePago->count(); ++i)
            if (f->CmbMediosDePago->itemData(i).toString().mid(200).trimmed() == "1110100001")
                f->CmbMediosDePago->setCurrentIndex(i);
        ASSERT_EQ(f->CuentaSeleccionada(), "1110100001");
    }
    QTreeWidgetItem* Item(const QString& comprobante) {
        for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
            if (f->ListView1->topLevelItem(i)->text(2) == comprobante) return f->ListView1->topLevelItem(i);
        return nullptr;
    }
    // The documents list's columns as the operator reads them.
    static constexpr int kImporte = 3, kPagado = 4, kSaldo = 5, kCobrado = 6;
    QString Columna(QTreeWidgetItem* item, int columna) { return item->text(columna).trimmed(); }
    QPoint Celda(QTreeWidgetItem* item, int columna) {
        QTreeWidget* l = f->ListView1;
        l->scrollTo(l->model()->index(l->indexOfTopLevelItem(item), columna));
        const int x = l->header()->sectionViewportPosition(columna) + l->columnWidth(columna) / 2;
        return l->viewport()->mapTo(f.get(), QPoint(x, l->visualItemRect(item).center().y()));
    }

    // The voucher reprinted by the dispatcher to a PDF: its text as laid
    // out (empty, and a failure, when it does not print).
    QString ReimpresoEnPdf(const QString& tc, const QString& id) {
        MotorReportesQt& qt = InstalarMotorReportesQt();
        const auto fin = qScopeGuard([] { InstalarMotorReportes(nullptr); });
        const QString pdf = dir.filePath(tc + id + ".pdf");
        qt.ArchivoPdf = pdf;
        recibos::PedidoReimpresion p{tc, id, "", "", MotorReportes::DestinoPdf, clave};
        const Impresion::ResultadoImpresion r = recibos::ReimprimirComprobante(c(), p);
        if (!r.impreso) {
            ADD_FAILURE() << r.motivo.toStdString();
            return {};
        }
        return TextoPdfLayout(pdf);
    }
};
RENDALIA_EN_AMBOS_MOTORES(ReciboDeLaCarga);

} // namespace

// Salesman 2's route loaded: the load applies CBFP X 0001-00000001 to FP
// 0001-00000022 X for 30.000 with no printing voucher. The receipt prints
// that document and its 30.000 as applied, nothing on account, as the
// list shows the proforma.
TEST_P(ReciboDeLaCarga, ElReciboQueAplicoLaCargaSeImprimeAplicado) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    CajasReales cajas(dialogos);
    Cargar("2");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();

    // The load wrote the application its own way: no printing voucher.
    auto ap = c().AbrirRecordset("SELECT TC, SUCURSAL || NUMERO || LETRA AS ID, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT "
                                 "FROM MV_APLICACION WHERE TCO_ORIGEN = 'FP' AND NUMERO_ORIGEN = '00000022'");
    ASSERT_FALSE(ap->Fin());
    EXPECT_EQ(ap->Texto("TC").trimmed(), "CBFP");
    EXPECT_EQ(ap->Texto("ID"), "000100000001X");
    EXPECT_EQ(ap->Importe("IMPORTE"), Moneda::DesdeEntero(30000));
    EXPECT_TRUE(ap->Texto("TC_PRINT").trimmed().isEmpty());
    EXPECT_EQ(ap->Texto("IDCOMPROBANTE_PRINT"), "AutoConc");
    ap->Siguiente();
    EXPECT_TRUE(ap->Fin()) << "one application";
    ap.reset();

    QTreeWidgetItem* fp22 = Item("FP 000100000022X");
    ASSERT_TRUE(fp22);
    EXPECT_EQ(Columna(fp22, kImporte), "80.000,00");
    EXPECT_EQ(Columna(fp22, kPagado), "30.000,00");
    EXPECT_EQ(Columna(fp22, kSaldo), "50.000,00");

    const QString texto = ReimpresoEnPdf("CBFP", "000100000001X");
    ASSERT_TRUE(texto.contains("RECIBO DE PROFORMA")) << texto.toStdString();
    const QList<FilaImpresa> filas = FilasImpresas(texto);
    ASSERT_EQ(filas.size(), 1) << texto.toStdString();
    EXPECT_EQ(filas[0].comprobante, "FP-000100000022X");
    EXPECT_EQ(filas[0].importe, Moneda::DesdeEntero(80000));
    EXPECT_EQ(filas[0].aplicado, Moneda::DesdeEntero(30000));
    EXPECT_EQ(filas[0].saldo, Moneda::DesdeEntero(50000));
    EXPECT_EQ(ImporteDe(texto, "Total comprobantes"), Moneda::DesdeEntero(80000));
    EXPECT_EQ(ImporteDe(texto, "Total aplicado"), Moneda::DesdeEntero(30000));
    EXPECT_EQ(ImporteDe(texto, "Saldo"), Moneda::DesdeEntero(50000));
    EXPECT_EQ(ImporteDe(texto, "A cuenta"), Moneda()) << texto.toStdString();
    EXPECT_EQ(ImporteDe(texto, "Total valores"), Moneda::DesdeEntero(30000));
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
}

// MARTINEZ (salesman 1) has the demo's peso FP X 0001-00000021 (63.500)
// and a dollar FP X 0001-00000030 (USD 40 at 1475,50: 59.020 pesos), and a
// dollar CBFP X 0001-00000031 of USD 40 (its entry 59.020 pesos). The load
// applies the receipt in pesos to the dollar proforma it pays exactly, never
// in part to the first one; its print reads pesos throughout: the total, the
// proforma's row, what it applied and its valuables agree, nothing on account.
TEST_P(ReciboDeLaCarga, ElReciboEnDolaresSeAplicaEnPesosASuProforma) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    ComprobanteFamilia fp;
    fp.tc = "FP";
    fp.numero = "00000030";
    fp.letra = "X";
    fp.cuenta = "1120100005";
    fp.fecha = dia;
    fp.moneda = "   2";
    fp.cotizacion = "1475.50";
    fp.importe = "40";
    fp.renglones = {{"1120100005", "D", "59020"}, {"4110100001", "H", "59020"}};
    fp.asiento = 9130;
    fp.Grabar(c());
    ComprobanteFamilia cb = fp;
    cb.tc = "CBFP";
    cb.numero = "00000031";
    cb.renglones = {{"1120100005", "H", "59020"}, {"1110100001", "D", "59020"}};
    cb.asiento = 9131;
    cb.Grabar(c());

    CajasReales cajas(dialogos);
    Cargar("1");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
    auto ap = c().AbrirRecordset("SELECT TCO_ORIGEN, NUMERO_ORIGEN, IMPORTE FROM MV_APLICACION WHERE TC = 'CBFP' AND "
                                 "NUMERO = '00000031'");
    ASSERT_FALSE(ap->Fin());
    EXPECT_EQ(ap->Texto("NUMERO_ORIGEN"), "00000030");
    EXPECT_EQ(ap->Importe("IMPORTE"), Moneda::DesdeEntero(59020));
    ap->Siguiente();
    EXPECT_TRUE(ap->Fin()) << "one application";
    ap.reset();

    QTreeWidgetItem* fp21 = Item("FP 000100000021X");
    QTreeWidgetItem* fp30 = Item("FP 000100000030X");
    ASSERT_TRUE(fp21 && fp30);
    EXPECT_EQ(Columna(fp21, kPagado), "0,00");
    EXPECT_EQ(Columna(fp21, kSaldo), "63.500,00");
    EXPECT_EQ(Columna(fp30, kImporte), "59.020,00");
    EXPECT_EQ(Columna(fp30, kPagado), "59.020,00");
    EXPECT_EQ(Columna(fp30, kSaldo), "0,00");

    const QString texto = ReimpresoEnPdf("CBFP", "000100000031X");
    ASSERT_TRUE(texto.contains("RECIBO DE PROFORMA")) << texto.toStdString();
    const QList<FilaImpresa> filas = FilasImpresas(texto);
    ASSERT_EQ(filas.size(), 1) << texto.toStdString();
    EXPECT_EQ(filas[0].comprobante, "FP-000100000030X");
    EXPECT_EQ(filas[0].importe, Moneda::DesdeEntero(59020));
    EXPECT_EQ(filas[0].aplicado, Moneda::DesdeEntero(59020));
    EXPECT_EQ(filas[0].saldo, Moneda());
    EXPECT_EQ(ImporteDe(texto, "TOTAL"), Moneda::DesdeEntero(59020)) << texto.toStdString();
    EXPECT_EQ(ImporteDe(texto, "Total aplicado"), Moneda::DesdeEntero(59020));
    EXPECT_EQ(ImporteDe(texto, "Total valores"), Moneda::DesdeEntero(59020));
    EXPECT_EQ(ImporteDe(texto, "A cuenta"), Moneda()) << texto.toStdString();
    EXPECT_FALSE(texto.contains("40,00")) << texto.toStdString();
}

// NC 0001-00000011 A on salesman 1's route: 12100 typed in its "Cobrado"
// and F2. The receipt is an advance; its line for the credit note prints
// the note's total and balance as the list shows them (-12.100,00 and
// 0,00), never as a debt of 12.100,00 still open.
TEST_P(ReciboDeLaCarga, LaNotaDeCreditoCobradaSeImprimeConLosSignosDeLaLista) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    Cargar("1");
    if (HasFatalFailure()) return;
    QTreeWidgetItem* nc = Item("NC 000100000011A");
    ASSERT_TRUE(nc);
    EXPECT_EQ(Columna(nc, kImporte), "-12.100,00");
    EXPECT_EQ(Columna(nc, kSaldo), "0,00");

    CajasReales cajas(dialogos);
    QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, Celda(nc, kCobrado));
    ASSERT_TRUE(EsperarHasta([&] { return f->txtEdit->isVisible() && f->txtEdit->hasFocus(); }));
    EscribirEnVentana(f.get(), "12100");
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(20);
    ASSERT_EQ(cajas.textos, QStringList{QString::fromUtf8("Comprobantes Aplicados con éxito!!!")});

    const QString id =
        c().Escalar("SELECT SUCURSAL || NUMERO || LETRA FROM MV_APLICACION WHERE TCO_ORIGEN = 'NC' AND "
                    "NUMERO_ORIGEN = '00000011' AND TC = 'CBCT'")
            .toString();
    ASSERT_FALSE(id.isEmpty());
    const Moneda aplicado = Moneda::DesdeVariant(c().Escalar(
        "SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = ?", {id}));
    EXPECT_EQ(aplicado, Moneda()) << "nothing is owed on a credit note: the receipt is an advance";

    const QString texto = ReimpresoEnPdf("CBCT", id);
    ASSERT_TRUE(texto.contains("RECIBO CUENTA CORRIENTE")) << texto.toStdString();
    const QList<FilaImpresa> filas = FilasImpresas(texto);
    ASSERT_EQ(filas.size(), 1) << texto.toStdString();
    EXPECT_EQ(filas[0].comprobante, "NC-000100000011A");
    EXPECT_EQ(filas[0].importe, Moneda::DesdeEntero(-12100)) << texto.toStdString();
    EXPECT_EQ(filas[0].aplicado, Moneda());
    EXPECT_EQ(filas[0].saldo, Moneda()) << texto.toStdString();
    EXPECT_EQ(ImporteDe(texto, "Total comprobantes"), Moneda::DesdeEntero(-12100));
    EXPECT_EQ(ImporteDe(texto, "Total aplicado"), Moneda());
    EXPECT_EQ(ImporteDe(texto, "Saldo"), Moneda());
    EXPECT_EQ(ImporteDe(texto, "A cuenta"), Moneda::DesdeEntero(12100));
    EXPECT_EQ(ImporteDe(texto, "Total valores"), Moneda::DesdeEntero(12100));
}

// Which applications a receipt prints: those under its print key, and its
// own written with no printing voucher (NULL or blank); never its own that
// another voucher printed, nor another receipt's, nor one taken twice.
TEST_P(ReciboDeLaCarga, LasAplicacionesDelReciboSeHallanComoSeEscribieron) {
    Documento("CB", "000100000970X", "900", dia);
    Documento("FC", "000100000971X", "1000", dia);
    Documento("FC", "000100000972X", "2000", dia);
    Documento("FC", "000100000973X", "3000", dia);
    Documento("FC", "000100000974X", "4000", dia);
    Renglon("CB", "00000970", 1, "1120100001", "H", "900");
    Renglon("CB", "00000970", 2, "1110100001", "D", "900");
    auto escribir = [&](const QString& numero, const QString& origen, const QString& importe, const QVariant& tcPrint,
                        const QVariant& idPrint) {
        c().Ejecutar("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                     "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) "
                     "VALUES ('1120100001', 'CB', '0001', ?, 'X', 'FC', '0001', ?, 'X', ?, ?, ?)",
                     {numero, origen, importe, tcPrint, idPrint});
    };
    const QVariant nulo(QMetaType(QMetaType::QString));
    escribir("00000970", "00000971", "100", "CB", "000100000970X");   // printed with it
    escribir("00000970", "00000972", "200", nulo, "AutoConc");        // the load's
    escribir("00000970", "00000973", "300", "  ", "AutoConc");        // blank print key
    escribir("00000970", "00000974", "50", "CB", "000100000999X");    // printed by another receipt
    escribir("00000971", "00000974", "70", nulo, "AutoConc");         // another receipt's

    recibos::PedidoRecibo p;
    p.tc = "CB";
    p.sucursal = "0001";
    p.numero = "00000970";
    p.letra = "X";
    p.clave = clave;
    p.itemsPorPagina = -1;
    p.copiasPorPagina = 1;
    const recibos::ResultadoRecibo r = recibos::GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
    QStringList aplicados;
    for (const FilaAux& fila : Filas())
        if (fila["COLUMNA2"] != "<null>") aplicados << fila["COLUMNA2"] + " " + fila["COLUMNA3"];
    EXPECT_EQ(aplicados, (QStringList{"FC-000100000971X " + FmtMoneda("100", -1, false),
                                      "FC-000100000972X " + FmtMoneda("200", -1, false),
                                      "FC-000100000973X " + FmtMoneda("300", -1, false)}));
    EXPECT_EQ(r.totales.aplicado, Moneda::DesdeEntero(600));
    EXPECT_EQ(r.totales.Anticipo(), Moneda::DesdeEntero(300));
}

// Salesman 5's route of the demo: the route receipts that collected a
// dollar invoice whole and 200.000 pesos of a euro one, and the dollar
// proforma receipt once the load applied it. Each prints pesos throughout,
// as its entry and applications are: the applied document's total and
// balance in pesos (never its 121 dollars or 242 euros), what it applied,
// its valuables and nothing on account; its mail goes to the customer's
// address.
TEST_P(ReciboDeLaCarga, LosRecibosDelRepartoEnOtrasMonedasSeImprimenEnPesos) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    DemoBD::CargarDivisas(c(), dia);
    CajasReales cajas(dialogos);
    Cargar("5");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
    QTreeWidgetItem* fp = Item("FP 000600000005X");
    ASSERT_TRUE(fp);
    EXPECT_EQ(Columna(fp, kImporte), "59.020,00");
    EXPECT_EQ(Columna(fp, kPagado), "59.020,00");
    EXPECT_EQ(Columna(fp, kSaldo), "0,00");

    struct Caso {
        QString tc, id, titulo, cuenta, correo;
        FilaImpresa fila;
        Moneda total;
        QStringList ajenos; // the document's total in its own currency
    };
    const auto m = [](const char* t) { return Moneda::DesdeTexto(t); };
    const QList<Caso> casos = {
        {"CBCT", "000200000001X", "RECIBO CUENTA CORRIENTE", "1120100015", "compras@importadorarioparana.example",
         {"FC-000600000001A", m("178535.50"), m("178535.50"), Moneda()}, m("178535.50"), {"121,00"}},
        {"CBCT", "000200000002X", "RECIBO CUENTA CORRIENTE", "1120100016", "administracion@hotelcostanera.example",
         {"FC-000600000004A", m("413880.50"), m("200000"), m("213880.50")}, m("200000"), {"242,00"}},
        {"CBFP", "000600000001X", "RECIBO DE PROFORMA", "1120100017", "pagos@frigorificosanjavier.example",
         {"FP-000600000005X", m("59020"), m("59020"), Moneda()}, m("59020"), {"40,00"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE((k.tc + " " + k.id).toStdString());
        const QString texto = ReimpresoEnPdf(k.tc, k.id);
        ASSERT_TRUE(texto.contains(k.titulo)) << texto.toStdString();
        const QList<FilaImpresa> filas = FilasImpresas(texto);
        ASSERT_EQ(filas.size(), 1) << texto.toStdString();
        EXPECT_EQ(filas[0].comprobante, k.fila.comprobante);
        EXPECT_EQ(filas[0].importe, k.fila.importe) << texto.toStdString();
        EXPECT_EQ(filas[0].aplicado, k.fila.aplicado) << texto.toStdString();
        EXPECT_EQ(filas[0].saldo, k.fila.saldo) << texto.toStdString();
        EXPECT_EQ(ImporteDe(texto, "TOTAL"), k.total) << texto.toStdString();
        EXPECT_EQ(ImporteDe(texto, "Total comprobantes"), k.fila.importe) << texto.toStdString();
        EXPECT_EQ(ImporteDe(texto, "Total aplicado"), k.fila.aplicado) << texto.toStdString();
        EXPECT_EQ(ImporteDe(texto, "Saldo"), k.fila.saldo) << texto.toStdString();
        EXPECT_EQ(ImporteDe(texto, "A cuenta"), Moneda()) << texto.toStdString();
        EXPECT_EQ(ImporteDe(texto, "Total valores"), k.total) << texto.toStdString();
        for (const QString& ajeno : k.ajenos) EXPECT_FALSE(texto.contains(ajeno)) << texto.toStdString();
        EXPECT_EQ(Impresion::ObtieneMailsComprobante(c(), k.tc, k.cuenta), k.correo);
    }
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
}
