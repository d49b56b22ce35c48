/*
 * Loads drill-down pages through celdas_visor, which reports what the viewer shows, and checks
 * backgrounds, table structure and totals. One test writes a page for every voucher, entry and
 * stock key in the demo tables; another compares a voucher's totals between the detail page and
 * the drill-down page. The last needs no database: it reads the stored pages in PAGINAS_DIR, the
 * same files PaginasDesglose compares its output with, so regenerating them changes what is
 * checked here.
 */
#include "../viewer/celdas_visor.h"
#include "base_prueba.h"
#include "conexiondatos.h"
#include "demo_bd.h"
#include "pagina_html.h"
#include "recordset.h"
#include "visor.h"
#include "visores_desglose.h"

#include <QLocale>

#include <QDir>
#include <gtest/gtest.h>

using namespace desglose;

namespace {

// Loading is left to the tests, because they need different parts of the demo data.
class DesgloseEnVisor : public BasePrueba {};

// Every drill-down page of the demo (vouchers, receipts and payment orders,
// entries, stock vouchers), as the viewers show it: no row comes out black
// and no colour is one the viewer cannot read.
TEST_P(DesgloseEnVisor, PaginasDeLaDemoSinFilasNegras) {
    DemoBD::Cargar(c());
    DemoBD::CargarVisor(c());
    DemoBD::CargarDesglose(c());
    struct Pedido { Tipo tipo; QString tc, s, n, l; bool venta; };
    QList<Pedido> pedidos;
    // Header rows of these types open as receipts, the others as vouchers. The code is trimmed
    // before the lookup because a padded one would not match.
    const QStringList recibos{"CB", "CBCT", "CBFP", "PG", "OPG", "PGFP"};
    for (const auto& [tabla, venta] : {std::pair{"V_MV_CPTE", true}, std::pair{"C_MV_CPTE", false}}) {
        auto rs = c().AbrirRecordset(QString("SELECT DISTINCT TC, IDCOMPROBANTE FROM ") + tabla +
                                     " ORDER BY TC, IDCOMPROBANTE");
        for (; !rs->Fin(); rs->Siguiente()) {
            // IDCOMPROBANTE joins branch, number and letter in fixed widths: "000100001234A"
            // splits into "0001", "00001234" and "A".
            const QString tc = rs->Texto("TC").trimmed(), id = rs->Texto("IDCOMPROBANTE");
            const Tipo t = recibos.contains(tc) ? Tipo::Recibo : Tipo::Comprobante;
            pedidos << Pedido{t, tc, id.left(4), id.mid(4, 8), id.mid(12), venta};
        }
    }
    auto asientos = c().AbrirRecordset("SELECT DISTINCT TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS ORDER BY TC, NUMERO");
    for (; !asientos->Fin(); asientos->Siguiente())
        pedidos << Pedido{Tipo::Asiento, asientos->Texto("TC").trimmed(), asientos->Texto("SUCURSAL"),
                          asientos->Texto("NUMERO"), asientos->Texto("LETRA"), true};
    auto stock = c().AbrirRecordset("SELECT DISTINCT TC, IDCOMPROBANTE FROM V_MV_STOCK ORDER BY TC, IDCOMPROBANTE");
    for (; !stock->Fin(); stock->Siguiente()) {
        const QString id = stock->Texto("IDCOMPROBANTE");
        pedidos << Pedido{Tipo::Stock, stock->Texto("TC").trimmed(), id.left(4), id.mid(4, 8), id.mid(12), true};
    }
    // Without this an empty load would pass, as the loop below would have nothing to check.
    ASSERT_GT(pedidos.size(), 20);
    // A page on which no background was recognised could also come back without faults, so the
    // backgrounds seen are counted and the run must find some.
    int conFondo = 0;
    for (const Pedido& k : pedidos) {
        SCOPED_TRACE((QString::number(int(k.tipo)) + " " + k.tc + " " + k.s + k.n + k.l).toStdString());
        const PaginaDesglose p =
            EscribirPaginaDesglose(c(), k.tipo, ArgsPagina{k.tc, k.s, k.n, k.l, k.venta, {}, QDate(2026, 3, 7)}, dir.path());
        ASSERT_TRUE(p.escrita);
        EXPECT_EQ(celdas_visor::Fallas(p.ruta).join("\n").toStdString(), "");
        EXPECT_EQ(celdas_visor::TablasMalFormadasEn(p.ruta).join("\n").toStdString(), "");
        conFondo += int(celdas_visor::Mostrar(p.ruta).fondos.size());
    }
    EXPECT_GT(conFondo, 0);
}

// The demo's invoices and notes, on the detail page and on the drill-down's
// voucher page: the detail page's band, never blank, whose net, taxes
// (perceptions included) and VAT add up to the total; the drill-down's with
// the same net, VAT and total, and the internal taxes alone under IMPUESTOS.
TEST_P(DesgloseEnVisor, BandaDeTotalesSumaIgualEnLosDosVisores) {
    DemoBD::Cargar(c());
    DemoBD::CargarVisor(c());
    const QLocale l;
    auto numero = [&](const QString& celda) { return l.toDouble(celda.trimmed()); };
    // "21% 22260": the amount after the rate.
    auto iva = [&](const QString& celda) { return celda.contains(' ') ? numero(celda.section(' ', 1)) : 0.0; };
    // These headings locate the totals table. In its rows, column 0 is the net, 2 the taxes, 3 the
    // VAT and 5 the total.
    const QStringList pie{"SUBTOTAL:", "DESCUENTOS:", "IMPUESTOS:", "IVA:"};
    struct Cpte { const char *tc, *s, *n, *l; };
    for (const Cpte& k : {Cpte{"FC", "0001", "00000103", "A"}, Cpte{"FC", "0001", "00000050", "B"},
                          Cpte{"NC", "0001", "00000006", "B"}, Cpte{"ND", "0001", "00000007", "A"},
                          Cpte{"FC", "0005", "00000001", "A"}, Cpte{"FC", "0005", "00000008", "A"}}) {
        SCOPED_TRACE(std::string(k.tc) + " " + k.s + k.n + k.l);
        const visor::PaginaEscrita detalle = visor::EscribirPaginaComprobante(
            c(), visor::ParametrosPagina{k.tc, k.s, k.n, k.l, true, QDate(2026, 3, 7)}, false, dir.path());
        const PaginaDesglose desglose = EscribirPaginaDesglose(
            c(), Tipo::Comprobante, ArgsPagina{k.tc, k.s, k.n, k.l, true, {}, QDate(2026, 3, 7)}, dir.path());
        ASSERT_TRUE(detalle.escrita);
        ASSERT_TRUE(desglose.escrita);
        const QList<QStringList> banda = celdas_visor::FilasDe(celdas_visor::Mostrar(detalle.ruta), pie);
        const QList<QStringList> propia = celdas_visor::FilasDe(celdas_visor::Mostrar(desglose.ruta), pie);
        ASSERT_EQ(propia.size(), 4);
        ASSERT_GE(banda.size(), 2);
        // Compared as displayed text, so the number format must agree too. Column 2 is left out
        // because the two pages count different taxes there.
        for (int col : {0, 3, 5}) EXPECT_EQ(propia[0][col], banda[0][col]) << col;
        EXPECT_EQ(propia[0][2], visor::TextoNumero(c().Escalar("SELECT IMPORTEIMPUESTOSINTERNOS FROM V_MV_CPTE WHERE "
                                                                "TC = ? AND IDCOMPROBANTE = ?",
                                                                {k.tc, QString(k.s) + k.n + k.l})));
        ASSERT_EQ(banda[0].size(), 6);
        EXPECT_FALSE(banda[0][0].isEmpty());
        double suma = numero(banda[0][0]) + numero(banda[0][2]);
        // VAT is added over the rows because each can carry its own rate, while net and taxes come
        // from the first row. A cell without a space has no amount and adds 0.
        for (const QStringList& fila : banda) suma += iva(fila[3]);
        // Half a cent absorbs floating-point rounding but still catches a missing cent.
        EXPECT_NEAR(suma, numero(banda[0][5]), 0.005) << banda[0].join(" | ").toStdString();
    }
}

RENDALIA_EN_AMBOS_MOTORES(DesgloseEnVisor);

// The receipt's totals (the amount in words, discounts and withholdings) on
// white and the entry's "Suma de Debitos y Creditos" read in the viewer.
TEST(DesgloseGuardado, SeLeeEnElVisor) {
    int paginas = 0;
    // The call fills paginas, which is checked next so that an empty or wrong folder cannot pass
    // for one without faults.
    EXPECT_EQ(celdas_visor::FallasDeCarpeta(PAGINAS_DIR, paginas).join("\n").toStdString(), "");
    EXPECT_GT(paginas, 5);
    for (const QString& pagina : QDir(PAGINAS_DIR).entryList({"*.htm"}, QDir::Files)) {
        SCOPED_TRACE(pagina.toStdString());
        EXPECT_EQ(celdas_visor::TablasMalFormadasEn(QString(PAGINAS_DIR) + "/" + pagina).join("\n").toStdString(), "");
    }
    // This file and asiento_todo.htm get their names from the cases in PaginasGuardadas; a rename
    // there has to be repeated here.
    const celdas_visor::Pagina recibo = celdas_visor::Mostrar(QString(PAGINAS_DIR) + "/recibo_cb.htm");
    EXPECT_EQ(celdas_visor::FondoDe(recibo, "TOTAL:"), QColor(Qt::white));
    EXPECT_EQ(celdas_visor::FondoDe(recibo, "DESCUENTOS OTORGADOS"), QColor(Qt::white));
    // An entity left in the shown text would be read literally by the user instead of as a space.
    EXPECT_FALSE(recibo.texto.contains("&nbsp"));
    const celdas_visor::Pagina asiento = celdas_visor::Mostrar(QString(PAGINAS_DIR) + "/asiento_todo.htm");
    EXPECT_EQ(celdas_visor::FondoDe(asiento, "Suma de Debitos y Creditos"), QColor(Qt::white));
}

} // namespace
