// Salesman 5's route of the demo through the main window: invoices, debit
// and credit notes in dollars and euros (their header in their currency,
// their entry in pesos), one collected whole and one in part, a dollar
// proforma whose receipt the load applies, an electronic credit invoice, a
// header discount, a ticket-invoice, a cash income and two expenses, and a
// count of dollar notes. Every figure the operator reads is in pesos, and
// after every load and save the screen is checked against the database.

#include "../reports/celda_importe.h"
#include "cajas_reales.h"
#include "exportar_excel_reportes.h"
#include "fixture_espera.h"
#include "frm_control_reparto.h"
#include "operador.h"
#include "ruta_en_formulario.h"
#include "traducciones_qt.h"
#include "utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

namespace {

constexpr int kColImporte = 3, kColPagado = 4, kColSaldo = 5;
const QString kCajaDolares = "1110100004";
const QString kCobroConExito = QString::fromUtf8("Comprobantes Aplicados con éxito!!!");

// A document of the route as the list shows it.
struct DocumentoEnDivisas {
    const char* comprobante; // "TC id"
    const char* importe;
    const char* pagado;
    const char* saldo;
};

// The route as loaded, before any collection of this program.
const DocumentoEnDivisas kRutaDelVendedor5[] = {
    {"FC 000600000001A", "178.535,50", "178.535,50", "0,00"},       // USD 121, collected whole
    {"ND 000600000002A", "17.853,55", "0,00", "17.853,55"},         // USD 12,10
    {"NC 000600000003A", "-89.267,75", "-89.267,75", "0,00"},       // USD 60,50
    {"FC 000600000004A", "413.880,50", "200.000,00", "213.880,50"}, // EUR 242, 200.000 pesos collected
    {"FP 000600000005X", "59.020,00", "59.020,00", "0,00"},         // USD 40, its receipt applied by the load
    {"NC 000600000006A", "-82.776,10", "-82.776,10", "0,00"},       // EUR 48,40
    {"FC 000600000007A", "1.210.000,00", "0,00", "1.210.000,00"},   // electronic credit invoice
    {"FC 000600000008A", "52.560,00", "0,00", "52.560,00"},         // 10 % header discount
    {"TKFC 000600000009B", "30.250,00", "0,00", "30.250,00"},       // ticket-invoice with its CAE
};

class RutaEnDivisasPorVentana : public FixtureEsperaCobranzas {
protected:
    std::unique_ptr<FrmCobranzasReparto> f;
    QTranslator* traduccion_ = nullptr;

    void SetUp() override {
        FixtureEsperaCobranzas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::CargarDivisas(c(), kDia);
        traduccion_ = InstalarTraduccionesQt();
        f = std::make_unique<FrmCobranzasReparto>();
    }
    void TearDown() override {
        f.reset();
        ModExportarExcel::EstablecerAbridor(nullptr);
        if (traduccion_) {
            QCoreApplication::removeTranslator(traduccion_);
            delete traduccion_;
        }
        FixtureEsperaCobranzas::TearDown();
    }
    // Salesman 5 and the day typed, "Cargar Datos >>>" clicked: no box.
    void Abrir(const QString& cuenta = kCaja) {
        f->Inicializa();
        f->UNegocioActual = "1";
        gSesion().caja = "1";
        MostrarActiva(f.get());
        TeclearEnCaja(f->txtfields[1], "5");
        TeclearEnCaja(f->txtfields[0], kFechaRuta);
        CargarDatos();
        ElegirCuentaCaja(*f, cuenta);
    }
    void CargarDatos() {
        CajasReales cajas(dialogos);
        ClicEnVentana(f->CmdBuscar);
        CorrerBucle(50);
        EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
        ASSERT_TRUE(f->Planilla().rutaCargada);
    }
    QTreeWidgetItem* Item(const QString& comprobante) { return FilaDelDocumento(*f, comprobante); }
    QTreeWidgetItem* Totales() {
        const int n = f->ListView1->topLevelItemCount();
        return n ? f->ListView1->topLevelItem(n - 1) : nullptr;
    }
    QString Columna(QTreeWidgetItem* item, int columna) {
        return item ? item->text(columna).trimmed() : QString("(no listado)");
    }
    // F2 pressed, the boxes answered: what they said.
    QStringList Grabar() {
        CajasReales cajas(dialogos);
        ActivarVentana(f.get());
        EXPECT_TRUE(TeclaAlTeclado(Qt::Key_F2));
        CorrerBucle(50);
        return cajas.textos;
    }
    Moneda Sql(const QString& sql, const QVariantList& v = {}) {
        const QVariant x = c().Escalar(sql, v);
        return x.isNull() ? Moneda() : Moneda::DesdeVariant(x);
    }
    static Moneda Pesos(const QString& texto) { return Utilidades::TextoAMoneda(texto); }
    static QString TotalDe(const QString& etiqueta, const QString& linea) {
        const int i = linea.indexOf(etiqueta + ":");
        return i < 0 ? QString() : linea.mid(i + etiqueta.size() + 1).trimmed().section(' ', 0, 0);
    }

    // Every document row against the database: its Importe is its entry's
    // line of the customer (the credit's side negative), its Saldo what the
    // unpaid view keeps of it (none: 0), its Pagado what its applications
    // hold; and the totals row adds them.
    void PantallaIgualABase() {
        Moneda importe, pagado, saldo;
        int documentos = 0;
        for (const FilaDocumento& d : f->Planilla().documentos) {
            if (d.EsTotales()) continue;
            ++documentos;
            const QString nombre = d.tc.trimmed() + " " + d.idComprobante;
            SCOPED_TRACE(nombre.toStdString());
            QTreeWidgetItem* item = Item(nombre);
            ASSERT_TRUE(item);
            const QVariantList clave{d.tc, d.idComprobante.left(4), d.idComprobante.mid(4, 8), d.idComprobante.right(1)};
            const Moneda asiento =
                Sql("SELECT CASE WHEN \"DEBE-HABER\" = 'D' THEN ABS(IMPORTE) ELSE -ABS(IMPORTE) END FROM MV_ASIENTOS "
                    "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? AND SECUENCIA = 1",
                    clave);
            EXPECT_EQ(Pesos(Columna(item, kColImporte)), asiento);
            const Moneda impago = Sql("SELECT SUM(IMPORTE) FROM VE_CPTES_IMPAGOS WHERE TC = ? AND IDCOMPROBANTE = ?",
                                      {d.tc, d.idComprobante});
            EXPECT_EQ(Pesos(Columna(item, kColSaldo)), impago);
            if (asiento > Moneda()) {
                const Moneda aplicado =
                    Sql("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = ? AND SUCURSAL_ORIGEN = ? AND "
                        "NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ? AND TC <> 'VJ'",
                        clave);
                EXPECT_EQ(Pesos(Columna(item, kColPagado)), aplicado);
            }
            importe += Pesos(Columna(item, kColImporte));
            pagado += Pesos(Columna(item, kColPagado));
            saldo += Pesos(Columna(item, kColSaldo));
        }
        EXPECT_EQ(documentos, int(std::size(kRutaDelVendedor5)));
        QTreeWidgetItem* t = Totales();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->text(1).trimmed(), "TOTALES");
        EXPECT_EQ(Pesos(Columna(t, kColImporte)), importe);
        EXPECT_EQ(Pesos(Columna(t, kColPagado)), pagado);
        EXPECT_EQ(Pesos(Columna(t, kColSaldo)), saldo);
        EXPECT_EQ(f->LblTotal->text(), f->Planilla().TextoTotales());
        EXPECT_EQ(Pesos(TotalDe("TOTAL REPARTO", f->LblTotal->text())), importe);
    }

    // A receipt this save wrote for a document: its header, its two entry
    // lines and its application hold the amount collected in pesos; the
    // cash line carries the cash account's currency and rate; nothing of
    // the document is left unpaid, nor of the receipt as a credit.
    void ReciboDe(const QString& tc, const QString& id, const Moneda& cobrado, const QString& caja,
                  const QString& moneda, const Moneda& cotizacion) {
        SCOPED_TRACE((tc + " " + id).toStdString());
        auto rs = c().AbrirRecordset("SELECT SUCURSAL || NUMERO || LETRA AS RECIBO, IMPORTE FROM MV_APLICACION WHERE "
                                     "TC = 'CBCT' AND TCO_ORIGEN = ? AND SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN "
                                     "= ? AND SUCURSAL <> '0002' ORDER BY ID",
                                     {tc, id});
        ASSERT_FALSE(rs->Fin()) << "no receipt applied to it";
        const QString recibo = rs->Texto("RECIBO");
        EXPECT_EQ(rs->Importe("IMPORTE"), cobrado);
        rs->Siguiente();
        EXPECT_TRUE(rs->Fin()) << "one receipt";
        rs.reset();
        EXPECT_EQ(Sql("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = ?", {recibo}), cobrado);
        EXPECT_EQ(Sql("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = ?",
                      {recibo}),
                  cobrado);
        auto lineas = c().AbrirRecordset("SELECT CUENTA, \"DEBE-HABER\" AS DH, IMPORTE, MONEDA, COTIZACION FROM "
                                         "MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = ? ORDER BY "
                                         "SECUENCIA",
                                         {recibo});
        ASSERT_FALSE(lineas->Fin());
        EXPECT_EQ(lineas->Texto("DH"), "H");
        EXPECT_EQ(lineas->Importe("IMPORTE"), -cobrado);
        EXPECT_EQ(lineas->Texto("MONEDA"), "   1");
        EXPECT_EQ(lineas->Importe("COTIZACION"), Moneda::DesdeEntero(1));
        lineas->Siguiente();
        ASSERT_FALSE(lineas->Fin());
        EXPECT_EQ(lineas->Texto("CUENTA"), caja);
        EXPECT_EQ(lineas->Texto("DH"), "D");
        EXPECT_EQ(lineas->Importe("IMPORTE"), cobrado) << "in pesos, as every entry line";
        EXPECT_EQ(lineas->Texto("MONEDA"), moneda);
        EXPECT_EQ(lineas->Importe("COTIZACION"), cotizacion);
        lineas->Siguiente();
        EXPECT_TRUE(lineas->Fin());
        lineas.reset();
        EXPECT_EQ(Filas("VE_CPTES_IMPAGOS", "TC = ? AND IDCOMPROBANTE = ?", {tc, id}), 0);
        EXPECT_EQ(Filas("VE_SALDOAPLICACION", "TCO_ORIGEN = ? AND SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN = ?",
                        {tc, id}),
                  0);
        EXPECT_EQ(Filas("VE_CPTES_CREDITOS_PENDIENTES", "TC = 'CBCT' AND IDCOMPROBANTE = ?", {recibo}), 0);
        // The list of the route's collections shows it, in pesos.
        bool listado = false;
        for (int i = 0; i < f->ListView3->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = f->ListView3->topLevelItem(i);
            if (r->text(3).trimmed() == "CBCT " + recibo) {
                listado = true;
                EXPECT_EQ(Pesos(r->text(2)), cobrado);
            }
        }
        EXPECT_TRUE(listado) << recibo.toStdString();
    }

    // The debit note in dollars and the euro invoice's remainder ticked and
    // saved into `caja`: each row paid, its receipt whole in pesos.
    void CobrarNotaYResto(const QString& caja, const QString& moneda, const Moneda& cotizacion) {
        Abrir(caja);
        if (HasFatalFailure()) return;
        const Moneda cobradoAntes = Pesos(TotalDe("TOTAL COBRADO", f->LblTotal->text()));
        const Moneda saldoAntes = Pesos(Columna(Totales(), kColSaldo));
        for (const char* doc : {"ND 000600000002A", "FC 000600000004A"}) {
            QTreeWidgetItem* item = Item(doc);
            ASSERT_TRUE(item) << doc;
            item->setCheckState(0, Qt::Checked);
            ASSERT_EQ(Item(doc)->checkState(0), Qt::Checked) << doc;
        }
        ASSERT_EQ(Grabar(), QStringList{kCobroConExito});

        const Moneda nota = Moneda::DesdeTexto("17853.55"), resto = Moneda::DesdeTexto("213880.50");
        EXPECT_EQ(Columna(Item("ND 000600000002A"), kColPagado), "17.853,55");
        EXPECT_EQ(Columna(Item("ND 000600000002A"), kColSaldo), "0,00");
        EXPECT_EQ(Columna(Item("FC 000600000004A"), kColPagado), "413.880,50");
        EXPECT_EQ(Columna(Item("FC 000600000004A"), kColSaldo), "0,00");
        EXPECT_EQ(Pesos(Columna(Totales(), kColSaldo)), saldoAntes - nota - resto);
        EXPECT_EQ(Pesos(TotalDe("TOTAL COBRADO", f->LblTotal->text())), cobradoAntes + nota + resto);
        PantallaIgualABase();
        ReciboDe("ND", "000600000002A", nota, caja, moneda, cotizacion);
        ReciboDe("FC", "000600000004A", resto, caja, moneda, cotizacion);
        EXPECT_EQ(RecibosIncompletos(c()), 0);
        EXPECT_EQ(AsientosDesbalanceados(c()), 0);
    }

    // F4 where the keyboard is: the closing report's figures as its window
    // shows them and as its export writes them.
    InformeEnVentana F4() {
        return LeerInforme([&] {
            Enfocar(*f);
            ActivarVentana(f.get());
            EXPECT_TRUE(TeclaAlTeclado(Qt::Key_F4));
        });
    }
};
RENDALIA_EN_AMBOS_MOTORES(RutaEnDivisasPorVentana);

} // namespace

// "Cargar Datos >>>" for salesman 5: each document in pesos (its entry's
// figure, whatever its header's currency), the load's own application of
// the dollar proforma's receipt (59.020 pesos, once, to the dollar
// proforma), the collections and the expenses with the income coming off
// them; loaded again, the same and nothing applied twice.
TEST_P(RutaEnDivisasPorVentana, RutaEnPesosComoLaBase) {
    Abrir();
    if (HasFatalFailure()) return;
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez ? "cargada otra vez" : "cargada");
        if (vez) CargarDatos();
        if (HasFatalFailure()) return;
        for (const DocumentoEnDivisas& d : kRutaDelVendedor5) {
            SCOPED_TRACE(d.comprobante);
            QTreeWidgetItem* item = Item(d.comprobante);
            ASSERT_TRUE(item);
            EXPECT_EQ(Columna(item, kColImporte), d.importe);
            EXPECT_EQ(Columna(item, kColPagado), d.pagado);
            EXPECT_EQ(Columna(item, kColSaldo), d.saldo);
        }
        EXPECT_EQ(Columna(Totales(), kColImporte), "1.790.055,70");
        EXPECT_EQ(Columna(Totales(), kColPagado), "265.511,65");
        EXPECT_EQ(Columna(Totales(), kColSaldo), "1.524.544,05");
        EXPECT_EQ(TotalDe("TOTAL REPARTO", f->LblTotal->text()), "1.790.055,70");
        EXPECT_EQ(TotalDe("TOTAL COBRADO", f->LblTotal->text()), "437.555,50");
        PantallaIgualABase();

        // The proforma receipt applied by the load, in pesos, to its proforma.
        auto rs = c().AbrirRecordset("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE FROM "
                                     "MV_APLICACION WHERE TC = 'CBFP' AND SUCURSAL = '0006' AND NUMERO = '00000001' "
                                     "AND LETRA = 'X'");
        ASSERT_FALSE(rs->Fin());
        EXPECT_EQ(rs->Texto("TCO_ORIGEN") + rs->Texto("SUCURSAL_ORIGEN") + rs->Texto("NUMERO_ORIGEN") +
                      rs->Texto("LETRA_ORIGEN"),
                  "FP000600000005X");
        EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeEntero(59020));
        rs->Siguiente();
        EXPECT_TRUE(rs->Fin()) << "applied once";
        rs.reset();
        EXPECT_EQ(Filas("VE_CPTES_CREDITOS_PENDIENTES", "TC = 'CBFP' AND IDCOMPROBANTE = '000600000001X'"), 0);
        // The credit notes, not applied, are credits of their pesos.
        for (const auto& [id, pesos] : {std::pair{"000600000003A", "89267.75"}, std::pair{"000600000006A", "82776.10"}})
            EXPECT_EQ(Sql("SELECT IMPORTE FROM VE_CPTES_CREDITOS_PENDIENTES WHERE TC = 'NC' AND IDCOMPROBANTE = ?",
                          {QString(id)}),
                      Moneda::DesdeTexto(pesos))
                << id;

        // The route's collections, in pesos.
        QMap<QString, QString> cobranzas;
        for (int i = 0; i < f->ListView3->topLevelItemCount(); ++i)
            cobranzas[f->ListView3->topLevelItem(i)->text(3).trimmed()] = f->ListView3->topLevelItem(i)->text(2).trimmed();
        const QMap<QString, QString> esperadas{{"CBCT 000200000001X", "178.535,50"},
                                               {"CBCT 000200000002X", "200.000,00"},
                                               {"CBFP 000600000001X", "59.020,00"}};
        EXPECT_EQ(cobranzas, esperadas);

        // "GASTOS DEL REPARTO": the income comes off, the expenses as paid.
        QMap<QString, QString> gastos;
        for (int i = 0; i < f->ListView2->topLevelItemCount(); ++i)
            gastos[f->ListView2->topLevelItem(i)->text(3).trimmed()] = f->ListView2->topLevelItem(i)->text(2).trimmed();
        const QMap<QString, QString> esperados{
            {"CC 000200000001X", "-5.000,00"}, {"CC 000200000002X", "3.500,00"}, {"CC 000200000003X", "24.200,00"}};
        EXPECT_EQ(gastos, esperados);
        EXPECT_EQ(TotalDe("TOTAL GASTOS", f->LblTotal->text()), "22.700,00"); // 3.500 + 24.200 - 5.000
    }
}

// The dollar debit note and the euro invoice's remainder ticked, "CAJA
// PESOS", F2: each row paid in pesos and its receipt whole in pesos, the
// cash line in pesos.
TEST_P(RutaEnDivisasPorVentana, CobradosEnCajaPesos) {
    CobrarNotaYResto(kCaja, "   1", Moneda::DesdeEntero(1));
}

// The same into CAJA DOLARES: the cash line carries the dollar and the
// day's rate, its amount in pesos; the rest as into pesos.
TEST_P(RutaEnDivisasPorVentana, CobradosEnCajaDolares) {
    CobrarNotaYResto(kCajaDolares, "   2", Moneda::DesdeTexto("1475.50"));
}

// F4 over the route: the dollar notes counted at the day's rate (2 × 100 +
// 1 × 20 = 220 × 1.475,50), the expenses net of the income, the difference
// from them, and the documents still owing; the window and its workbook
// (numbers, in the amount format) say the same.
TEST_P(RutaEnDivisasPorVentana, CierreConBilletesEnDolares) {
    Abrir();
    if (HasFatalFailure()) return;
    const InformeEnVentana inf = F4();
    struct Fila {
        const char* rotulo;
        const char* pantalla;
        double libro;
    };
    const Fila filas[] = {
        {"FC", "1.854.976,00", 1854976},
        {"ND", "17.853,55", 17853.55},
        {"NC", "-172.043,85", -172043.85},
        {"FP", "59.020,00", 59020},
        {"TKFC", "30.250,00", 30250},
        {"TOTAL COMPROBANTES", "1.790.055,70", 1790055.70},
        {"COBRANZAS DEL REPARTO", "437.555,50", 437555.50},
        {"TOTAL COBRANZAS", "437.555,50", 437555.50},
        {"TOTAL GASTOS", "22.700,00", 22700},
        {"BILLETES", "324.610,00", 324610},
        {"TOTAL A CHEQUES/TRANSF/OTROS", "0,00", 0},
        {"TOTAL A GASTOS", "22.700,00", 22700},
        {"TOTAL A RENDIR", "-437.555,50", -437555.50},
        {"DIFERENCIA", "-90.245,50", -90245.50}, // 324.610 - (437.555,50 - 22.700)
        {"TOTAL CTA CTE", "1.524.544,05", 1524544.05},
    };
    for (const Fila& k : filas) {
        SCOPED_TRACE(k.rotulo);
        EXPECT_EQ(inf.pantalla.value(k.rotulo, "(falta)"), k.pantalla);
        ASSERT_TRUE(inf.libro.contains(k.rotulo));
        EsperarImporteCelda(inf.archivo, inf.libro.value(k.rotulo), k.libro);
    }
    // The screen's totals are the report's.
    EXPECT_EQ(inf.pantalla.value("TOTAL COMPROBANTES"), TotalDe("TOTAL REPARTO", f->LblTotal->text()));
    EXPECT_EQ(inf.pantalla.value("TOTAL GASTOS"), TotalDe("TOTAL GASTOS", f->LblTotal->text()));
    EXPECT_EQ(inf.pantalla.value("TOTAL CTA CTE"), Columna(Totales(), kColSaldo));
    // Each expense as stored, by its side: the income negative.
    QStringList gastos;
    for (auto it = inf.pantalla.cbegin(); it != inf.pantalla.cend(); ++it)
        if (it.key().startsWith("Reintegro") || it.key().startsWith("Peaje") || it.key().startsWith("Combustible"))
            gastos << it.value();
    gastos.sort();
    EXPECT_EQ(gastos, (QStringList{"-5000", "24200", "3500"}));
    if (!inf.archivo.isEmpty()) QFile::remove(inf.archivo);
}
