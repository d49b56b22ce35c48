/*
 * Exercises the drill-down on the demo's own data: following the links of an invoice's page,
 * printing entries from their viewer and clicking a link in a shown window. Each test loads
 * DemoBD::Cargar before DemoBD::CargarDesglose and ends by checking that `dialogos` recorded
 * nothing. The first test writes pages straight to files through the fixture, while the others
 * work with a FrmControlDiferencias between InstalarDesglose and LiberarDesglose. The printing
 * tests need pdftotext and skip themselves without it.
 */
#include "apertura_desglose.h"
#include "asiento_impreso.h"
#include "base_prueba.h"
#include "demo_bd.h"
#include "enlaces_desglose.h"
#include "frm_control_diferencias.h"
#include "operador.h"
#include "pagina_comprobante.h"
#include "visores_desglose.h"

#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace desglose;

namespace {

class DemoDesglose : public BasePrueba {
protected:
    // A file that can't be opened reads as an empty text, so the checks for expected words fail
    // instead of the test crashing. Latin-1 turns each byte into one character.
    QString Leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Writes the page a link leads to, without a window, and returns its text. Any action not
    // listed ends as an entry page, Nada included, so callers that may get Nada have to rule it
    // out first.
    QString Abrir(const Enlace& e) {
        Tipo t = Tipo::Asiento;
        bool venta = true;
        switch (e.accion) {
        case Accion::Stock: t = Tipo::Stock; break;
        case Accion::Venta: t = Tipo::Comprobante; break;
        // Sales and purchases share the page type; only `venta` tells them apart.
        case Accion::Compra: t = Tipo::Comprobante; venta = false; break;
        case Accion::Recibo: t = Tipo::Recibo; break;
        default: break;
        }
        const PaginaDesglose p = EscribirPaginaDesglose(c(), t, ArgsPagina{e.tc, e.sucursal, e.numero, e.letra, venta,
                                                                            e.cuenta, QDate(2026, 3, 7)},
                                                        dir.path());
        // A fatal ASSERT can't be used in a function that returns a value, so the failure is
        // recorded and the reading goes on.
        EXPECT_TRUE(p.escrita);
        return Leer(p.ruta);
    }
    // Collects link targets in page order, each once however often it is repeated. The match is
    // case-sensitive and wants exactly <A HREF="...">, so a link written in any other form is not
    // seen.
    static QStringList Destinos(const QString& pagina) {
        QStringList r;
        static const QRegularExpression re("<A HREF=\"([^\"]*)\">");
        for (auto it = re.globalMatch(pagina); it.hasNext();) r << it.next().captured(1);
        r.removeDuplicates();
        return r;
    }
};

} // namespace

// From a demo invoice's detail page every link opens its viewer with its
// rows, and the demo's order, receptions and payment order read in full.
TEST_P(DemoDesglose, EnlacesDeLaDemo) {
    DemoBD::Cargar(c());
    DemoBD::CargarVisor(c());
    DemoBD::CargarDesglose(c());
    DemoBD::CargarDesglose(c()); // once only
    // Had the second load inserted its rows again, this would count 6.
    EXPECT_EQ(Filas("V_MV_STOCK", "TC_ORIGEN = 'OC'"), 3);
    const QString ruta = dir.filePath("detalle.htm");
    ASSERT_TRUE(visor::GenerarHTMLComprobante(c(), ruta, visor::ParametrosPagina{"FC", "0001", "00000102", "A", true,
                                                                                  QDate(2026, 3, 7)}));
    QStringList vistos;
    for (const QString& d : Destinos(Leer(ruta))) {
        const Enlace e = InterpretarEnlace(d, Visor::Detalle);
        SCOPED_TRACE(d.toStdString());
        // Abrir would turn Nada into an entry page, so an unrecognised link has to stop the test
        // here.
        ASSERT_NE(e.accion, Accion::Nada);
        const QString p = Abrir(e);
        vistos << e.tc;
        if (e.accion == Accion::Asiento) EXPECT_TRUE(p.contains("ASIENTOS ")) << "entry lines";
        else EXPECT_TRUE(p.contains("Sr/s.:")) << "header row";
    }
    vistos.sort();
    // The list must match exactly, so a missing link, an extra one or an invoice page that reads
    // as empty fails here, even though the loop would then have had nothing to check.
    EXPECT_EQ(vistos, (QStringList{"CB", "FC", "RM"}));

    // Payment order: cheque, transfer and card lines, the order applied.
    const QString opg = Abrir(InterpretarEnlace("_TC_OPG_SUCURSAL_0001_NUMERO_00000001_LETRA_X", Visor::Asiento));
    for (const char* t : {"DETALLES DEL PAGO", "A-10000", "BANCO DE LA NACION ARGENTINA", "TRF-99120", "TARJETA VISA",
                          "COMPROBANTES AFECTADOS", "OC 000100000077X", "HISTORIAL DE ACCIONES"})
        EXPECT_TRUE(opg.contains(t)) << t;
    const QString oc = Abrir(InterpretarEnlace("_TC_OC_SUCURSAL_0001_NUMERO_00000077_LETRA_X", Visor::Recibo));
    for (const char* t : {"MOLINOS DEL LITORAL S.A.", "HARINA 0000 X 25 KG", "INFORMES DE RECEPCION",
                          "IR 000100000046A", "IR 000100000047A", "COMPROBANTES QUE APLICAN A", "Alta de la orden"})
        EXPECT_TRUE(oc.contains(t)) << t;
    const QString ir = Abrir(InterpretarEnlace("_TC_IR_SUCURSAL_0001_NUMERO_00000046_LETRA_A", Visor::Comprobante));
    for (const char* t : {"DEPOSITO CENTRAL", "INSUMOS", "COMPROBANTES APLICADOS POR", "Recepcion parcial"})
        EXPECT_TRUE(ir.contains(t)) << t;
    const QString asiento = Abrir(InterpretarEnlace("_VER_ASIENTOTC_OPG_SUCURSAL_0001_NUMERO_00000001_LETRA_X", Visor::Stock));
    EXPECT_TRUE(asiento.contains("A-10000 BANCO DE LA NACION ARGENTINA"));
    // Both sums are matched with their markup and side by side, since 242000 alone could be found
    // in some other cell.
    EXPECT_TRUE(asiento.contains("<td class=TableCABpIE align=right>242000</td><td class=TableCABpIE align=right>242000</td>"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// GoogleTest runs TEST_P bodies only for parameters instantiated for their suite. Tests of the
// suite that stand below the instantiation count as well.
RENDALIA_EN_AMBOS_MOTORES(DemoDesglose);

// The demo's payment order printed from its entry viewer: its cheque,
// transfer and card lines stand apart column by column, its sums apart,
// every word at 9 points or more.
TEST_P(DemoDesglose, AsientoDeLaDemoImpresoSeLee) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    // One day for both loads and for the viewer; the date expected on the cheque's line,
    // 10/03/2026, is this same day.
    const QDate hoy(2026, 3, 10);
    DemoBD::Cargar(c(), hoy);
    DemoBD::CargarDesglose(c(), hoy);
    InstalarDesglose(nullptr, dialogos);
    // Declared before the viewer, so on leaving the test the viewer is destroyed first and
    // LiberarDesglose runs after it.
    const auto liberar = qScopeGuard([] { LiberarDesglose(); });
    FrmControlDiferencias v(c(), Tipo::Asiento);
    v.carpeta = dir.path();
    v.hoy = hoy;
    // Cells are compared word by word, so the bank is represented by BANCO alone. The line is
    // located by the first place its account appears on the page, which makes the account the
    // first cell.
    const AsientoEsperado k{"orden de pago",
                            {"OPG", "0001", "00000001", "X"},
                            {"1110200001", "BANCO", "A-10000", "10/03/2026", "120000"},
                            "242000",
                            "242000"};
    // If the print button isn't found, ImprimirAsiento returns no words and the check fails with
    // "nothing printed".
    ComprobarAsientoImpreso(ImprimirAsiento(v, k.clave, dir.filePath("opg.pdf")), k);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A collection at the largest amounts on the demo's own accounts, whose long
// names take the width the amounts had with short ones: printed from its
// entry viewer, each amount stays whole on its line, apart from the cells
// beside it, and each sum under the column it adds up.
TEST_P(DemoDesglose, AsientoDeTreceCifrasConLasCuentasDeLaDemo) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QDate hoy(2026, 3, 10);
    DemoBD::Cargar(c(), hoy);
    DemoBD::CargarDesglose(c(), hoy);
    InstalarDesglose(nullptr, dialogos);
    const auto liberar = qScopeGuard([] { LiberarDesglose(); });
    // Ten values are bound: number, entry, sequence, account, side and amount, then bank, cheque,
    // due date and instalments.
    const QString linea = "INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, MES_OPERATIVO, "
                          "\"NUMERO ASIENTO\", SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE, DETALLE, UNEGOCIO, IDBANCO, "
                          "NROCOMPROBANTEBANCARIO, VENCIMIENTO, TJ_CUOTAS, PERIODO) VALUES ('2026-03-10', 'CB', '0001', ?, "
                          "'X', 'CO', 3, ?, ?, ?, ?, ?, 'Cobranza AUTOSERVICIO LA ESQUINA S.R.L.', '   1', ?, ?, ?, ?, 2026)";
    struct Caso {
        const char* numero;
        const char* importe;
        QString impreso;
    };
    // Twelve digits and then thirteen, stored with a point and expected in print with a comma.
    const Caso casos[] = {{"00000056", "9999999999.99", "9999999999,99"},
                          {"00000057", "99999999999.99", "99999999999,99"}};
    int asiento = 900;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.impreso.toStdString());
        ++asiento;
        // The customer's line is stored negative on the credit side, yet the credit sum is
        // expected without a sign. Keeping the amount as text spares it a trip through floating
        // point.
        const QString menos = QString("-") + caso.importe;
        c().Ejecutar(linea, {caso.numero, asiento, 1, "1120100006", "H", menos, QVariant(), QVariant(), QVariant(),
                             QVariant()});
        // Bank, cheque, due date and instalments are all filled on this line, so the amount has no
        // empty column beside it to spread into.
        c().Ejecutar(linea, {caso.numero, asiento, 2, "1110200001", "D", caso.importe, "   1", "00012345",
                             QDate(2026, 4, 30), 12});
        FrmControlDiferencias v(c(), Tipo::Asiento);
        v.carpeta = dir.path();
        v.hoy = hoy;
        const AsientoEsperado k{"cobranza", {"CB", "0001", caso.numero, "X"},
                                {"1110200001", "BANCO", "00012345", "30/04/2026", "12",
                                 caso.impreso},
                                caso.impreso, caso.impreso};
        // Each case prints to its own file, cb00000056.pdf and cb00000057.pdf, so the second can't
        // read back the first one's output.
        const CajasPdf w = ImprimirAsiento(v, k.clave, dir.filePath(QString("cb%1.pdf").arg(caso.numero)));
        ComprobarAsientoImpreso(w, k);
        // The check above looks at the cheque's line only; this one covers the customer's, where
        // the long name shares the row with the credit amount.
        PalabrasAparte(w, {"1120100006", "AUTOSERVICIO", caso.impreso});
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

namespace {

// A left click on the link whose target starts with `empieza`, delivered to
// the viewer's window at the link's place, as the operator clicks it.
bool ClicEnEnlace(QTextBrowser* b, const QString& empieza) {
    for (QTextBlock bl = b->document()->begin(); bl.isValid(); bl = bl.next())
        for (auto it = bl.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor() || !f.charFormat().anchorHref().startsWith(empieza)) continue;
            QTextCursor cursor(b->document());
            // The middle of the link's text keeps the click away from its edges: a fragment at 40
            // with 16 characters gives position 48.
            cursor.setPosition(f.position() + f.length() / 2);
            b->setTextCursor(cursor);
            // Scrolling comes before the coordinates are taken, because cursorRect is relative to
            // the visible part and a link outside it could not be hit. The point is then mapped to
            // the window, which is what receives the click.
            b->ensureCursorVisible();
            const QPoint enVentana = b->viewport()->mapTo(b->window(), b->cursorRect(cursor).center());
            QTest::mouseClick(b->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, enVentana);
            return true;
        }
    return false;
}

} // namespace

// The demo's purchase order OC 0001-00000077 X and its reception IR
// 0001-00000046 A, and another supplier's with the same types and numbers:
// each supplier's order page, and the reception page its link opens in the
// window, list that supplier's history alone.
TEST_P(DemoDesglose, HistorialDeCompraDeSuProveedor) {
    const QDate hoy(2026, 3, 10);
    DemoBD::Cargar(c(), hoy);
    DemoBD::CargarDesglose(c(), hoy);
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('2110200002', 'ACOPIO SUR S.A.')");
    // Type and number equal those of the demo's order, so only the account separates the two
    // orders.
    c().Ejecutar("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, NOMBRE, IMPORTE, "
                 "UNEGOCIO) VALUES ('OC', '000100000077X', '0001', '00000077', 'X', '2110200002', '2026-03-09', "
                 "'ACOPIO SUR S.A.', 500, '   1')");
    c().Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, FECHA, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, SECUENCIA, "
                 "CUENTAPROVEEDOR, IDCOMPLEMENTO, UNEGOCIO, IDDEPOSITO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                 "COSTO, PRECIOVENTA, ANULADO) VALUES ('IR', '000100000046A', '2026-03-09', 'OC', '000100000077X', 1, "
                 "'2110200002', 0, '   1', '   1', 'AZ', 'AZUCAR X 50 KG', 'BO', 5, 100, 121, 0)");
    // The last three values are user, PC and comment. PC names ending in 9 belong to this
    // supplier, those ending in 1 to the demo's.
    const QString accion = "INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, "
                           "USUARIO, PC, SYSTEMUSER, CUENTA) VALUES (?, ?, 0, 'A', '2026-03-09 10:00:00', ?, ?, ?, "
                           "'2110200002')";
    c().Ejecutar(accion, {"OC", "000100000077X", "COMPRAS", "COMPRAS9", "Alta de la orden de ACOPIO"});
    c().Ejecutar(accion, {"IR", "000100000046A", "DEPOSITO", "DEPO9", "Recepcion de ACOPIO"});
    InstalarDesglose(nullptr, dialogos);
    const auto liberar = qScopeGuard([] { LiberarDesglose(); });
    struct Caso {
        const char* cuenta;
        QStringList orden, recepcion, ajenos;
    };
    // `ajenos` holds texts of the other supplier, which neither page may show. For the first
    // supplier the bare word ACOPIO is enough, wherever it might appear.
    const Caso casos[] = {
        {"2110200001", {"Alta de la orden de compra", "COMPRAS1"}, {"Recepcion parcial", "DEPO1"},
         {"ACOPIO", "COMPRAS9", "DEPO9"}},
        {"2110200002", {"Alta de la orden de ACOPIO", "COMPRAS9"}, {"Recepcion de ACOPIO", "DEPO9"},
         {"Alta de la orden de compra", "Recepcion parcial", "COMPRAS1", "DEPO1"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cuenta);
        // Empty again for each supplier; a text left from the previous pass would end the wait
        // below at once.
        QString recepcion;
        // Stands in for showing the window modally: it notes the page's text and returns, so
        // nothing waits for an operator. It writes to this pass's `recepcion`, which is why it is
        // set anew each time.
        AperturaPrograma().mostrarModal = [&](FrmControlDiferencias& w) {
            if (w.tipo() == Tipo::Stock) recepcion = w.wbExplorer->toPlainText();
        };
        FrmControlDiferencias v(c(), Tipo::Comprobante);
        v.carpeta = dir.path();
        v.hoy = hoy;
        v.Mostrar("OC", "0001", "00000077", "X", false, k.cuenta);
        // The click goes to the window's handle, so the viewer has to be on screen before
        // ClicEnEnlace is called.
        MostrarActiva(&v);
        const QString orden = v.wbExplorer->toPlainText();
        ASSERT_TRUE(ClicEnEnlace(v.wbExplorer, "_TC_IR_SUCURSAL_0001_NUMERO_00000046"));
        // An empty text would pass every check for words that must be absent, so the test stops
        // here unless the reception's window delivered one.
        ASSERT_TRUE(EsperarHasta([&] { return !recepcion.isEmpty(); }));
        for (const QString& t : k.orden) EXPECT_TRUE(orden.contains(t)) << t.toStdString() << "\n" << orden.toStdString();
        for (const QString& t : k.recepcion)
            EXPECT_TRUE(recepcion.contains(t)) << t.toStdString() << "\n" << recepcion.toStdString();
        for (const QString& t : k.ajenos) {
            EXPECT_FALSE(orden.contains(t)) << t.toStdString();
            EXPECT_FALSE(recepcion.contains(t)) << t.toStdString();
        }
        v.hide();
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}
