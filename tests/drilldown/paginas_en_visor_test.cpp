#include "../viewer/celdas_visor.h"
#include "base_prueba.h"
#include "demo_bd.h"
#include "recordset.h"
#include "visores_desglose.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace desglose;

namespace {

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
    const QStringList recibos{"CB", "CBCT", "CBFP", "PG", "OPG", "PGFP"};
    for (const auto& [tabla, venta] : {std::pair{"V_MV_CPTE", true}, std::pair{"C_MV_CPTE", false}}) {
        auto rs = c().AbrirRecordset(QString("SELECT DISTINCT TC, IDCOMPROBANTE FROM ") + tabla +
                                     " ORDER BY TC, IDCOMPROBANTE");
        for (; !rs->Fin(); rs->Siguiente()) {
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
    ASSERT_GT(pedidos.size(), 20);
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

RENDALIA_EN_AMBOS_MOTORES(DesgloseEnVisor);

// The receipt's totals (the amount in words, discounts and withholdings) on
// white and the entry's "Suma de Debitos y Creditos" read in the viewer.
TEST(DesgloseGuardado, SeLeeEnElVisor) {
    int paginas = 0;
    EXPECT_EQ(celdas_visor::FallasDeCarpeta(PAGINAS_DIR, paginas).join("\n").toStdString(), "");
    EXPECT_GT(paginas, 5);
    for (const QString& pagina : QDir(PAGINAS_DIR).entryList({"*.htm"}, QDir::Files)) {
        SCOPED_TRACE(pagina.toStdString());
        EXPECT_EQ(celdas_visor::TablasMalFormadasEn(QString(PAGINAS_DIR) + "/" + pagina).join("\n").toStdString(), "");
    }
    const celdas_visor::Pagina recibo = celdas_visor::Mostrar(QString(PAGINAS_DIR) + "/recibo_cb.htm");
    EXPECT_EQ(celdas_visor::FondoDe(recibo, "TOTAL:"), QColor(Qt::white));
    EXPECT_EQ(celdas_visor::FondoDe(recibo, "DESCUENTOS OTORGADOS"), QColor(Qt::white));
    EXPECT_FALSE(recibo.texto.contains("&nbsp"));
    const celdas_visor::Pagina asiento = celdas_visor::Mostrar(QString(PAGINAS_DIR) + "/asiento_todo.htm");
    EXPECT_EQ(celdas_visor::FondoDe(asiento, "Suma de Debitos y Creditos"), QColor(Qt::white));
}

} // namespace
