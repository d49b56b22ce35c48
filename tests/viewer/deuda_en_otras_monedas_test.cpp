// Salesman 5's route of the demo on the customers' pages: the debt pages
// ("CCRES", "CCDET") of the customers with vouchers in dollars and euros, and
// a foreign voucher's own page with the receipts that applied to it.

#include "base_prueba.h"
#include "cons_cptes_vtas.h"
#include "demo_bd.h"
#include "pagina_comprobante.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace visor;

namespace {

QString Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// A figure as the pages write it ("178535,5", "-89267,75").
Moneda Escrito(QString t) { return Moneda::DesdeTexto(t.trimmed().remove('.').replace(',', '.')); }

// What a debt page lists for each account: its vouchers ("TC id" -> amount)
// and its TOTAL; the page's TOTAL GENERAL under the key "".
struct Deuda {
    QMap<QString, QMap<QString, Moneda>> filas;
    QMap<QString, Moneda> totales;
};
Deuda LeerDeuda(const QString& pagina) {
    static const QRegularExpression celda(R"(<TD[^>]*>(.*?)</TD>)");
    static const QRegularExpression etiqueta(R"(<[^>]*>)");
    Deuda d;
    QString cuenta;
    for (const QString& fila : pagina.split("<TR>")) {
        QStringList c;
        for (auto it = celda.globalMatch(fila); it.hasNext();) c << it.next().captured(1).remove(etiqueta).trimmed();
        if (c.size() == 1 && QRegularExpression(R"(^\d{10} )").match(c[0]).hasMatch()) cuenta = c[0].left(10);
        else if (c.size() == 9 && c[2] == "TOTAL") d.totales[cuenta] = Escrito(c[3]);
        else if (c.size() == 9 && c[2] == "TOTAL GENERAL") d.totales[""] = Escrito(c[3]);
        else if (c.size() == 9 && c[8] == cuenta) d.filas[cuenta][c[1] + " " + c[2]] = Escrito(c[3]);
    }
    return d;
}

class DeudaEnOtrasMonedas : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c());
        dia = DemoBD::DiaDeLaDemo(c());
        DemoBD::CargarDivisas(c(), dia);
        cls = std::make_unique<clsConsCptesVtas>(c());
        cls->hoy = dia;
        cls->fechaServidor = [this] { return dia; };
        ruta = dir.filePath("deuda.htm");
    }
    Deuda Pagina(const QString& tipo) {
        QString desde = "1120100015", hasta = "1120100017";
        cls->writeHTML6(ruta, "Deuda", "", "", "", desde, hasta, tipo);
        return LeerDeuda(Leer(ruta));
    }
    QDate dia;
    std::unique_ptr<clsConsCptesVtas> cls;
    QString ruta;
};
RENDALIA_EN_AMBOS_MOTORES(DeudaEnOtrasMonedas);

} // namespace

// Every figure in pesos, as the entries and applications are: the dollar
// invoice collected whole owes nothing, the euro one its 413.880,50 less the
// 200.000 collected, each credit note its pesos; the proforma and its
// receipt (not yet applied) offset each other. The balances and the
// movements of each account total alike, and no dollar or euro figure is
// added to them.
TEST_P(DeudaEnOtrasMonedas, LosSaldosYLosMovimientosSonEnPesos) {
    const auto m = [](const char* t) { return Moneda::DesdeTexto(t); };
    using Filas = QMap<QString, Moneda>;
    const Deuda saldos = Pagina("CCRES");
    EXPECT_EQ(saldos.filas["1120100015"],
              (Filas{{"ND 000600000002A", m("17853.55")}, {"NC 000600000003A", m("-89267.75")}}));
    EXPECT_EQ(saldos.filas["1120100016"],
              (Filas{{"FC 000600000004A", m("213880.50")}, {"NC 000600000006A", m("-82776.10")}}));
    EXPECT_EQ(saldos.filas["1120100017"],
              (Filas{{"FP 000600000005X", m("59020")}, {"CBFP 000600000001X", m("-59020")}}));

    const Deuda movimientos = Pagina("CCDET");
    EXPECT_EQ(movimientos.filas["1120100015"],
              (Filas{{"FC 000600000001A", m("178535.50")}, {"ND 000600000002A", m("17853.55")},
                     {"NC 000600000003A", m("-89267.75")}, {"CBCT 000200000001X", m("-178535.50")}}));
    EXPECT_EQ(movimientos.filas["1120100016"],
              (Filas{{"FC 000600000004A", m("413880.50")}, {"NC 000600000006A", m("-82776.10")},
                     {"CBCT 000200000002X", m("-200000")}}));
    EXPECT_EQ(movimientos.filas["1120100017"],
              (Filas{{"FP 000600000005X", m("59020")}, {"CBFP 000600000001X", m("-59020")}}));

    const QMap<QString, Moneda> totales{{"1120100015", m("-71414.20")}, {"1120100016", m("131104.40")},
                                        {"1120100017", Moneda()}, {"", m("59690.20")}};
    EXPECT_EQ(saldos.totales, totales);
    EXPECT_EQ(movimientos.totales, totales);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A voucher's own page totals in its currency; the receipts applied to it,
// in pesos, say so where the two meet. A peso voucher's page marks nothing.
TEST_P(DeudaEnOtrasMonedas, LaPaginaDelComprobanteNombraLaMonedaDeCadaImporte) {
    struct Caso {
        const char *numero, *total, *aplicado;
    };
    const Caso casos[] = {
        {"00000001", "TOTAL DOLARES ESTADOUNIDENSES", "$ 178535,5</TD>"},
        {"00000004", "TOTAL EUROS", "$ 200000</TD>"},
        {"00000008", "TOTAL PESOS", nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.numero);
        const QString archivo = dir.filePath(QString("fc%1.htm").arg(k.numero));
        ASSERT_TRUE(GenerarHTMLComprobante(c(), archivo, ParametrosPagina{"FC", "0006", k.numero, "A", true, dia}));
        const QString p = Leer(archivo);
        EXPECT_TRUE(p.contains(k.total)) << p.toStdString();
        if (k.aplicado) {
            EXPECT_TRUE(p.contains("_TC_CBCT_SUCURSAL_0002_")) << p.toStdString();
            EXPECT_TRUE(p.contains(k.aplicado)) << p.toStdString();
            // Its discounts and surcharge are in its own currency, never "$".
            EXPECT_FALSE(p.contains(" $</td>")) << p.toStdString();
            EXPECT_TRUE(p.contains(QString("% 0 %1</td>").arg(QString(k.total).mid(6)))) << p.toStdString();
        } else {
            EXPECT_FALSE(p.contains(QRegularExpression(R"(\$ \d)"))) << p.toStdString();
        }
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}
