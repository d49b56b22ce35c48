// The demo and the benchmark data set store vouchers as the program does:
// each voucher's item lines (net, quantity, price, rate, internal tax per
// unit), task lines and other concepts, with their VAT, and the header's
// perceptions add up to its header amount (also when it has only tasks or
// other concepts); the lines' internal taxes make the
// header's; a line's net is its quantity times its price.

#include "base_prueba.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "moneda.h"
#include "recordset.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

// Amounts readable in failure messages.
static void PrintTo(const Moneda& m, std::ostream* os) { *os << m.TextoSql().toStdString(); }

class DemoCoherente : public BasePrueba {
protected:
    // The demo as the program loads it; the viewer's vouchers only where asked.
    void CargarDemo(const QDate& hoy, bool conVisor) {
        EsquemaBD::Actualizar(c());
        DemoBD::Cargar(c(), hoy);
        if (conVisor) DemoBD::CargarVisor(c(), hoy);
        DemoBD::CargarRecibos(c(), hoy);
        DemoBD::CargarDesglose(c(), hoy);
        DemoBD::CargarDivisas(c(), hoy);
    }
};
RENDALIA_EN_AMBOS_MOTORES(DemoCoherente);

TEST_P(DemoCoherente, LosRenglonesConSuIvaSumanLaCabecera) {
    const QDate hoy(2026, 3, 10);
    CargarDemo(hoy, true);
    DemoBD::CargarGrande(c(), 200, 50, 40, hoy, 0);

    const Moneda centavo = Moneda::DesdeTexto("0.01");
    auto cerca = [&](const Moneda& a, const Moneda& b) { return (a - b).Abs() <= centavo; };

    // Every line: its net is quantity times price, its rate is set.
    int lineas = 0;
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, CANTIDAD, IMPORTE, TOTAL, ALICIVA FROM V_MV_CPTEINSUMOS "
                                      "WHERE TC IN ('FC', 'NC', 'ND', 'FP', 'RM', 'NP') AND IMPORTE IS NOT NULL ORDER BY ID");
         !rs->Fin(); rs->Siguiente()) {
        ++lineas;
        SCOPED_TRACE((rs->Texto("TC") + " " + rs->Texto("IDCOMPROBANTE")).toStdString());
        ASSERT_FALSE(rs->Valor("TOTAL").isNull());
        ASSERT_FALSE(rs->Valor("ALICIVA").isNull());
        const Moneda producto = rs->Importe("CANTIDAD").Multiplicar(rs->Importe("IMPORTE"), Redondeo::MitadPar);
        EXPECT_TRUE(cerca(producto, rs->Importe("TOTAL"))) << producto.TextoSql().toStdString() << " "
                                                           << rs->Importe("TOTAL").TextoSql().toStdString();
    }
    EXPECT_GT(lineas, 100);

    // Every voucher with lines: items, tasks and other concepts with their
    // VAT, internal taxes and perceptions make its amount.
    const QString sql =
        "SELECT c.TC, c.IDCOMPROBANTE, c.IMPORTE, c.IMPORTEIMPUESTOSINTERNOS, "
        "COALESCE(c.RETIVA_IMPORTE, 0) + COALESCE(c.RETIBR_IMPORTE, 0) + COALESCE(c.RETGAN_IMPORTE, 0) AS PERCEPCIONES, "
        // A header discount takes its share off every line's net.
        "(SELECT SUM(ROUND(i.TOTAL * (100 - COALESCE(c.PORCDESCUENTO1, 0)) / 100.0 * (100 + i.ALICIVA) / 100.0, 2)) "
        " FROM V_MV_CPTEINSUMOS i WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) AS RENGLONES, "
        "(SELECT SUM(ROUND(COALESCE(i.IMPUESTOS, 0) * i.CANTIDAD, 2)) FROM V_MV_CPTEINSUMOS i "
        " WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) AS INTERNOS, "
        "(SELECT SUM(t.TOTAL) FROM V_MV_CPTETAREAS t WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IDCOMPROBANTE) AS TAREAS, "
        "(SELECT SUM(o.IMPORTE) FROM V_MV_CPTE_OBSERV o WHERE o.TC = c.TC AND o.IDCOMPROBANTE = c.IDCOMPROBANTE "
        " AND UPPER(o.TIPO_OBS) = 'OC') AS CONCEPTOS "
        "FROM V_MV_CPTE c WHERE c.TC IN ('FC', 'NC', 'ND', 'FP', 'RM', 'TK', 'TKFC', 'NP', 'PR') AND (EXISTS (SELECT 1 "
        "FROM V_MV_CPTEINSUMOS i WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE AND i.TOTAL IS NOT NULL) "
        "OR EXISTS (SELECT 1 FROM V_MV_CPTETAREAS t WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IDCOMPROBANTE) "
        "OR EXISTS (SELECT 1 FROM V_MV_CPTE_OBSERV o WHERE o.TC = c.TC AND o.IDCOMPROBANTE = c.IDCOMPROBANTE "
        "AND UPPER(o.TIPO_OBS) = 'OC')) ORDER BY c.ID";
    int comprobantes = 0, conInternos = 0, conPercepciones = 0, conDescuento = 0;
    QStringList vistos;
    for (auto rs = c().AbrirRecordset(sql); !rs->Fin(); rs->Siguiente()) {
        ++comprobantes;
        vistos << rs->Texto("TC").trimmed() + " " + rs->Texto("IDCOMPROBANTE").trimmed();
        SCOPED_TRACE((rs->Texto("TC") + " " + rs->Texto("IDCOMPROBANTE")).toStdString());
        const Moneda internos = rs->Importe("INTERNOS");
        if (!rs->Valor("IMPORTEIMPUESTOSINTERNOS").isNull() || !internos.EsCero()) {
            EXPECT_EQ(internos, rs->Importe("IMPORTEIMPUESTOSINTERNOS"));
        }
        if (!internos.EsCero()) ++conInternos;
        if (!rs->Importe("PERCEPCIONES").EsCero()) ++conPercepciones;
        const Moneda suma = rs->Importe("RENGLONES") + rs->Importe("TAREAS") + rs->Importe("CONCEPTOS") + internos +
                            rs->Importe("PERCEPCIONES");
        // A ticket's lines already hold their VAT in the price.
        if (rs->Texto("TC").trimmed() == "TK" || rs->Texto("TC").trimmed() == "TKFC") continue;
        if (!Moneda::DesdeVariant(c().Escalar("SELECT IMPDESCUENTO1 FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?",
                                              {rs->Texto("TC"), rs->Texto("IDCOMPROBANTE")}))
                 .EsCero())
            ++conDescuento;
        EXPECT_TRUE(cerca(suma, rs->Importe("IMPORTE")))
            << suma.TextoSql().toStdString() << " <> " << rs->Importe("IMPORTE").TextoSql().toStdString();
    }
    EXPECT_GT(comprobantes, 40);
    // Vouchers whose total is made only of other concepts or of tasks, and an
    // order note's lines, are checked too.
    for (const char* cpte : {"ND 000100000007A", "NP 000100000040X", "PR 000100000012X"})
        EXPECT_TRUE(vistos.contains(cpte)) << cpte;
    EXPECT_GE(conInternos, 1);
    EXPECT_GE(conPercepciones, 1);
    EXPECT_GE(conDescuento, 1);
}

// Receipts and payment orders: their entry's debit and credit sides each make
// the header's amount; a payment order's withholdings, on its supplier's line
// (the certificates read them there), are the header's and those of its
// withholding lines; what a voucher applies is at most its amount.
TEST_P(DemoCoherente, RecibosYOrdenesDePagoCuadranConSusRetenciones) {
    const QDate hoy(2026, 3, 10);
    CargarDemo(hoy, false);

    auto lados = [&](const QString& tc, const QString& id, const QString& lado) {
        return Moneda::DesdeVariant(c().Escalar(
            "SELECT SUM(ABS(IMPORTE)) FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL || NUMERO || LETRA = ? AND "
            "\"DEBE-HABER\" = ?",
            {tc, id, lado}));
    };
    int conAsiento = 0;
    QSet<QString> retenciones;
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, IMPORTE, RETGAN_IMPORTE, RETIBR_IMPORTE, RETIVA_IMPORTE, "
                                      "MONEDA, COTIZACION FROM V_MV_CPTE WHERE TC IN ('CB', 'CBCT', 'CBFP', 'OPG', 'PG') "
                                      "ORDER BY ID");
         !rs->Fin(); rs->Siguiente()) {
        const QString tc = rs->Texto("TC").trimmed(), id = rs->Texto("IDCOMPROBANTE");
        SCOPED_TRACE((tc + " " + id).toStdString());
        const Moneda importe = rs->Importe("IMPORTE");
        const Moneda aplicado = Moneda::DesdeVariant(
            c().Escalar("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = ? AND SUCURSAL || NUMERO || LETRA = ?", {tc, id}));
        EXPECT_LE(aplicado, importe);
        if (lados(tc, id, "D").EsCero() && lados(tc, id, "H").EsCero()) continue;
        ++conAsiento;
        // A receipt in another currency: its entry in pesos, at its rate.
        const bool extranjera = !rs->Texto("MONEDA").trimmed().isEmpty() && rs->Texto("MONEDA").trimmed() != "1";
        const Moneda enPesos =
            extranjera ? importe.Multiplicar(rs->Importe("COTIZACION"), Redondeo::MitadPar) : importe;
        EXPECT_EQ(lados(tc, id, "D"), enPesos);
        EXPECT_EQ(lados(tc, id, "H"), enPesos);
        if (tc != "OPG") continue;
        struct Retencion {
            const char *cabecera, *proveedor, *medio;
        };
        for (const Retencion& r : {Retencion{"RETGAN_IMPORTE", "LIVA_RET_GANANCIAS", "RG"},
                                   Retencion{"RETIBR_IMPORTE", "LIVA_RET_IBTOS", "RB"},
                                   Retencion{"RETIVA_IMPORTE", "LIVA_RET_PERC", "RI"}}) {
            SCOPED_TRACE(r.medio);
            const Moneda cabecera = rs->Importe(r.cabecera);
            const Moneda proveedor = Moneda::DesdeVariant(c().Escalar(
                QString("SELECT SUM(a.%1) FROM MV_ASIENTOS a INNER JOIN V_MV_CPTE h ON h.TC = a.TC AND h.IDCOMPROBANTE = "
                        "a.SUCURSAL || a.NUMERO || a.LETRA AND h.CUENTA = a.CUENTA WHERE a.TC = ? AND "
                        "a.SUCURSAL || a.NUMERO || a.LETRA = ?")
                    .arg(r.proveedor),
                {tc, id}));
            const Moneda lineas = Moneda::DesdeVariant(
                c().Escalar("SELECT SUM(a.IMPORTE) FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS m ON m.CODIGO = a.CUENTA "
                            "WHERE a.TC = ? AND a.SUCURSAL || a.NUMERO || a.LETRA = ? AND m.MEDIODEPAGO = ?",
                            {tc, id, r.medio}));
            EXPECT_EQ(proveedor, cabecera);
            EXPECT_EQ(lineas, cabecera);
            if (!cabecera.EsCero()) retenciones << r.medio;
        }
    }
    EXPECT_GE(conAsiento, 4);
    // The demo has a payment order with each withholding kind.
    EXPECT_TRUE(retenciones == (QSet<QString>{"RG", "RB", "RI"})) << QStringList(retenciones.values()).join(" ").toStdString();
}

// Every sales voucher of the demo carries its net and VAT in its header, as
// billing stores them, so the detail page's totals band is never blank: net,
// VAT at each rate, internal taxes and perceptions make its amount, and the
// net is that of its items, tasks and other concepts.
TEST_P(DemoCoherente, LasCabecerasLlevanSuNetoYSuIva) {
    const QDate hoy(2026, 3, 10);
    CargarDemo(hoy, true);

    const Moneda centavo = Moneda::DesdeTexto("0.01");
    auto cerca = [&](const Moneda& a, const Moneda& b) { return (a - b).Abs() <= centavo; };
    const QString sql =
        "SELECT c.TC, c.IDCOMPROBANTE, c.IMPORTE, c.IMPORTE_S_IVA, c.IMPORTEIVA, c.IMPDESCUENTO1, "
        "COALESCE(c.IMPORTEIVA, 0) + COALESCE(c.IMPORTEIVA2, 0) + COALESCE(c.IMPIVA3, 0) + COALESCE(c.IMPIVA4, 0) "
        "+ COALESCE(c.IMPORTEIVAREC, 0) AS IVA, "
        "COALESCE(c.IMPORTEIMPUESTOSINTERNOS, 0) + COALESCE(c.RETIVA_IMPORTE, 0) + COALESCE(c.RETIBR_IMPORTE, 0) "
        "+ COALESCE(c.RETGAN_IMPORTE, 0) AS OTROS, "
        "(SELECT COUNT(*) FROM V_MV_CPTEINSUMOS i WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) AS RENGLONES, "
        // A ticket's price holds its VAT: its net is the price without it.
        "(SELECT SUM(CASE WHEN i.TC IN ('TK', 'TKFC') THEN i.IMPORTE_S_IVA * i.CANTIDAD ELSE i.TOTAL END) FROM V_MV_CPTEINSUMOS i "
        " WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) AS NETO_ARTICULOS, "
        "(SELECT SUM(t.VALORHORA_S_IVA * t.HORAS / 60) FROM V_MV_CPTETAREAS t "
        " WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IDCOMPROBANTE) AS NETO_TAREAS, "
        "(SELECT SUM(o.IMPORTE_S_IVA) FROM V_MV_CPTE_OBSERV o WHERE o.TC = c.TC AND o.IDCOMPROBANTE = c.IDCOMPROBANTE "
        " AND UPPER(o.TIPO_OBS) = 'OC') AS NETO_CONCEPTOS "
        "FROM V_MV_CPTE c WHERE c.TC IN ('FC', 'NC', 'ND', 'FP', 'RM', 'TK', 'TKFC') ORDER BY c.ID";
    int comprobantes = 0, conLineas = 0;
    for (auto rs = c().AbrirRecordset(sql); !rs->Fin(); rs->Siguiente()) {
        ++comprobantes;
        SCOPED_TRACE((rs->Texto("TC") + " " + rs->Texto("IDCOMPROBANTE")).toStdString());
        ASSERT_FALSE(rs->Valor("IMPORTE_S_IVA").isNull());
        ASSERT_FALSE(rs->Valor("IMPORTEIVA").isNull());
        const Moneda neto = rs->Importe("IMPORTE_S_IVA");
        EXPECT_TRUE(cerca(neto + rs->Importe("IVA") + rs->Importe("OTROS"), rs->Importe("IMPORTE")))
            << neto.TextoSql().toStdString() << " + " << rs->Importe("IVA").TextoSql().toStdString() << " + "
            << rs->Importe("OTROS").TextoSql().toStdString() << " <> " << rs->Importe("IMPORTE").TextoSql().toStdString();
        if (rs->Entero("RENGLONES") == 0) continue;
        ++conLineas;
        // The header's discount comes off the lines' net.
        const Moneda lineas = rs->Importe("NETO_ARTICULOS") + rs->Importe("NETO_TAREAS") + rs->Importe("NETO_CONCEPTOS") -
                              rs->Importe("IMPDESCUENTO1");
        EXPECT_TRUE(cerca(lineas, neto)) << lineas.TextoSql().toStdString() << " <> " << neto.TextoSql().toStdString();
    }
    EXPECT_GT(comprobantes, 20);
    EXPECT_GT(conLineas, 20);
}

// A payment is dated on or after what it pays, and its entry lines carry its
// date; every voucher of a salesman's route is on the (empty) load guide of
// the load by salesman and date.
TEST_P(DemoCoherente, PagosFechadosYRutasEnSuGuia) {
    // Years after the demo's fixed dates: what follows today moves with it.
    const QDate hoy(2031, 6, 10);
    CargarDemo(hoy, false);

    int aplicaciones = 0;
    for (auto rs = c().AbrirRecordset(
             "SELECT a.TC, a.SUCURSAL, a.NUMERO, a.LETRA, p.FECHA AS PAGO, "
             "COALESCE(v.FECHA, cc.FECHA) AS PAGADO FROM MV_APLICACION a "
             "INNER JOIN V_MV_CPTE p ON p.TC = a.TC AND p.SUCURSAL = a.SUCURSAL AND p.NUMERO = a.NUMERO AND p.LETRA = a.LETRA "
             "LEFT JOIN V_MV_CPTE v ON v.TC = a.TCO_ORIGEN AND v.SUCURSAL = a.SUCURSAL_ORIGEN "
             " AND v.NUMERO = a.NUMERO_ORIGEN AND v.LETRA = a.LETRA_ORIGEN "
             "LEFT JOIN C_MV_CPTE cc ON cc.TC = a.TCO_ORIGEN AND cc.SUCURSAL = a.SUCURSAL_ORIGEN "
             " AND cc.NUMERO = a.NUMERO_ORIGEN AND cc.LETRA = a.LETRA_ORIGEN ORDER BY a.ID");
         !rs->Fin(); rs->Siguiente()) {
        SCOPED_TRACE((rs->Texto("TC") + " " + rs->Texto("SUCURSAL") + rs->Texto("NUMERO")).toStdString());
        ASSERT_TRUE(rs->Fecha("PAGADO").isValid()) << "pays a voucher the demo holds";
        EXPECT_GE(rs->Fecha("PAGO"), rs->Fecha("PAGADO"));
        ++aplicaciones;
    }
    EXPECT_GE(aplicaciones, 3);
    const QVariant fueraDeFecha = c().Escalar(
        "SELECT COUNT(*) FROM MV_ASIENTOS m INNER JOIN V_MV_CPTE p ON p.TC = m.TC AND p.SUCURSAL = m.SUCURSAL "
        "AND p.NUMERO = m.NUMERO AND p.LETRA = m.LETRA "
        "WHERE m.TC IN ('CB', 'CBFP', 'CBCT', 'OPG') AND (m.FECHA <> p.FECHA OR m.FECHASUBDIARIO <> p.FECHA)");
    EXPECT_EQ(fueraDeFecha.toInt(), 0);

    const QVariant sinGuia = c().Escalar(
        "SELECT COUNT(*) FROM V_MV_CPTE p WHERE p.IDVENDEDOR IS NOT NULL "
        "AND p.TC IN ('FC', 'NC', 'ND', 'FP', 'RM', 'CB', 'CBFP') AND NOT EXISTS (SELECT 1 FROM VT_GUIADECARGA g "
        "WHERE g.NROGUIACARGAR = '' AND g.TC = p.TC AND g.SUCURSAL = p.SUCURSAL AND g.NUMERO = p.NUMERO "
        "AND g.LETRA = p.LETRA AND g.CUENTA = p.CUENTA AND g.IMPORTE = p.IMPORTE)");
    EXPECT_EQ(sinGuia.toInt(), 0);
    EXPECT_GE(c().Escalar("SELECT COUNT(*) FROM VT_GUIADECARGA WHERE NROGUIACARGAR = '' AND TC = 'FC'").toInt(), 5);
}

// A debit note charges its own customer: the invoice it names (stored as its
// associated voucher and written in what it charges) is of its account. Every
// customer's voucher carries a document (the CUIT, or a final consumer's DNI)
// and the customer's VAT condition, as billing copies them, since every
// printed voucher shows them.
TEST_P(DemoCoherente, CadaComprobanteEsDeSuCliente) {
    CargarDemo(QDate(2026, 3, 10), true);
    int notas = 0;
    for (auto rs = c().AbrirRecordset(
             "SELECT n.IDCOMPROBANTE, n.CUENTA, n.TCORIGEN, n.COMPROBANTEORIGEN, f.CUENTA AS CUENTA_FACTURA, "
             "f.SUCURSAL, f.NUMERO, f.LETRA FROM V_MV_CPTE n LEFT JOIN V_MV_CPTE f ON f.TC = n.TCORIGEN "
             "AND f.IDCOMPROBANTE = n.COMPROBANTEORIGEN WHERE n.TC = 'ND' ORDER BY n.ID");
         !rs->Fin(); rs->Siguiente()) {
        SCOPED_TRACE(rs->Texto("IDCOMPROBANTE").toStdString());
        ++notas;
        ASSERT_FALSE(rs->Texto("CUENTA_FACTURA").isEmpty()) << "names an invoice the demo holds";
        EXPECT_EQ(rs->Texto("CUENTA_FACTURA"), rs->Texto("CUENTA"));
        const QString factura = "A " + rs->Texto("SUCURSAL") + "-" + rs->Texto("NUMERO");
        auto o = c().AbrirRecordset("SELECT OBSERVACION FROM V_MV_CPTE_OBSERV WHERE TC = 'ND' AND IDCOMPROBANTE = ?",
                                    {rs->Texto("IDCOMPROBANTE")});
        for (; !o->Fin(); o->Siguiente()) {
            const QString texto = o->Texto("OBSERVACION");
            if (texto.contains("factura", Qt::CaseInsensitive)) {
                EXPECT_TRUE(texto.contains(factura)) << texto.toStdString();
            }
        }
    }
    EXPECT_GE(notas, 1);

    int comprobantes = 0;
    for (auto rs = c().AbrirRecordset(
             "SELECT p.TC, p.IDCOMPROBANTE, p.DOCUMENTONUMERO, p.CONDICIONIVA, k.NUMERO_DOCUMENTO, k.IVA "
             "FROM V_MV_CPTE p INNER JOIN VT_CLIENTES k ON k.CODIGO = p.CUENTA ORDER BY p.ID");
         !rs->Fin(); rs->Siguiente()) {
        SCOPED_TRACE((rs->Texto("TC") + " " + rs->Texto("IDCOMPROBANTE")).toStdString());
        ++comprobantes;
        EXPECT_FALSE(rs->Texto("DOCUMENTONUMERO").trimmed().isEmpty());
        EXPECT_EQ(rs->Texto("CONDICIONIVA"), rs->Texto("IVA"));
        if (rs->Texto("IVA") != "   4") {
            EXPECT_EQ(rs->Texto("DOCUMENTONUMERO"), rs->Texto("NUMERO_DOCUMENTO"));
        }
    }
    EXPECT_GT(comprobantes, 20);
}

// Every article is sold one way: on every voucher of the demo (route,
// printed, electronic, delivery notes, order notes) by one unit, each holding
// the same kilos; the sunflower oil (105) by the case of twelve at 12.500
// without VAT, as its record says. An electronic voucher's CAE falls due
// after it was issued (the route's invoice ten days after, as AFIP gives
// them).
TEST_P(DemoCoherente, CadaArticuloSeVendeDeUnaManeraYElCaeVenceDespues) {
    const QDate hoy(2026, 3, 10);
    CargarDemo(hoy, true);

    int lineas = 0;
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, IDUNIDAD, CANTIDAD, IMPORTE_S_IVA, CANT_KG "
                                      "FROM V_MV_CPTEINSUMOS WHERE IDARTICULO = ? ORDER BY ID",
                                      {QString(22, ' ') + "105"});
         !rs->Fin(); rs->Siguiente()) {
        ++lineas;
        SCOPED_TRACE((rs->Texto("TC") + " " + rs->Texto("IDCOMPROBANTE")).toStdString());
        EXPECT_EQ(rs->Texto("IDUNIDAD"), "CJ");
        EXPECT_EQ(rs->Importe("CANT_KG"),
                  rs->Importe("CANTIDAD").Multiplicar(Moneda::DesdeEntero(18), Redondeo::MitadPar));
        if (rs->Texto("TC") != "RM") {
            EXPECT_EQ(rs->Importe("IMPORTE_S_IVA"), Moneda::DesdeEntero(12500));
        }
    }
    EXPECT_GE(lineas, 6);
    // The article's own record agrees: the case of twelve 1,5 L bottles at
    // 12.500.
    {
        auto art = c().AbrirRecordset("SELECT DESCRIPCION, IDUNIDAD, PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = ?",
                                      {QString(22, ' ') + "105"});
        ASSERT_FALSE(art->Fin());
        EXPECT_TRUE(art->Texto("DESCRIPCION").contains("1,5L X 12")) << art->Texto("DESCRIPCION").toStdString();
        EXPECT_EQ(art->Texto("IDUNIDAD"), "CJ");
        EXPECT_EQ(art->Importe("PRECIO1"), Moneda::DesdeEntero(12500));
    }
    // Each article's first line sets its unit and its kilos per unit; every
    // other line of it keeps both.
    struct Forma {
        QString unidad, cpte;
        Moneda cantidad, kilos;
    };
    QHash<QString, Forma> formas;
    QHash<QString, int> lineasPorArticulo;
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, IDARTICULO, IDUNIDAD, CANTIDAD, CANT_KG "
                                      "FROM V_MV_CPTEINSUMOS WHERE IDARTICULO IS NOT NULL ORDER BY ID");
         !rs->Fin(); rs->Siguiente()) {
        const QString articulo = rs->Texto("IDARTICULO").trimmed();
        const Forma f{rs->Texto("IDUNIDAD").trimmed(), rs->Texto("TC") + " " + rs->Texto("IDCOMPROBANTE"),
                      rs->Importe("CANTIDAD"), rs->Importe("CANT_KG")};
        SCOPED_TRACE((articulo + " on " + f.cpte).toStdString());
        ++lineasPorArticulo[articulo];
        EXPECT_FALSE(f.unidad.isEmpty());
        EXPECT_GT(f.cantidad, Moneda());
        const auto primera = formas.constFind(articulo);
        if (primera == formas.constEnd()) {
            formas.insert(articulo, f);
            continue;
        }
        EXPECT_EQ(f.unidad.toStdString(), primera->unidad.toStdString()) << "sold by " << primera->unidad.toStdString() << " on "
                                             << primera->cpte.toStdString();
        EXPECT_EQ(f.kilos.Multiplicar(primera->cantidad, Redondeo::MitadPar),
                  primera->kilos.Multiplicar(f.cantidad, Redondeo::MitadPar))
            << f.kilos.TextoSql().toStdString() << " kg in " << f.cantidad.TextoSql().toStdString() << " against "
            << primera->kilos.TextoSql().toStdString() << " kg in " << primera->cantidad.TextoSql().toStdString()
            << " on " << primera->cpte.toStdString();
    }
    EXPECT_GE(formas.size(), 8);
    // The yerba goes on the routes, the printed and electronic invoices, a
    // delivery note and an order note.
    EXPECT_GE(lineasPorArticulo.value("101"), 10);
    EXPECT_EQ(formas.value("101").unidad.toStdString(), "KG");

    int electronicos = 0;
    for (auto rs = c().AbrirRecordset("SELECT e.TC, e.IDCOMPROBANTE, e.VTO_CAE, e.FECHA_CPTE, p.FECHA "
                                      "FROM V_MV_CPTE_ELECTRONICOS e INNER JOIN V_MV_CPTE p ON p.TC = e.TC "
                                      "AND p.IDCOMPROBANTE = e.IDCOMPROBANTE ORDER BY e.IDCOMPROBANTE");
         !rs->Fin(); rs->Siguiente()) {
        ++electronicos;
        SCOPED_TRACE((rs->Texto("TC") + " " + rs->Texto("IDCOMPROBANTE")).toStdString());
        EXPECT_EQ(rs->Fecha("FECHA_CPTE"), rs->Fecha("FECHA"));
        EXPECT_GT(rs->Fecha("VTO_CAE"), rs->Fecha("FECHA_CPTE"));
    }
    EXPECT_GE(electronicos, 6);
    EXPECT_EQ(FechaDeVariant(c().Escalar("SELECT VTO_CAE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = 'FC' AND "
                                         "IDCOMPROBANTE = '000500000009A'")),
              hoy.addDays(10));
}

// One article, one unit, one package weight, one VAT rate, on every voucher
// of the demo (and of the benchmark set, whose lines name no article): every
// article sold, bought or received is in V_MA_ARTICULOS with the unit its
// lines carry; its kilos per package (CANT_KG / CANT_BL, what "Cant Bl" and
// "Diferencia BL" of the settlement control rest on) are the same on every
// line; invoices, credit and debit notes and tickets charge it its record's
// VAT rate (TASAIVA), and the vouchers without VAT (proformas, delivery
// notes, order notes) none.
TEST_P(DemoCoherente, UnArticuloUnaUnidadUnPesoPorBultoYUnaTasa) {
    const QDate hoy(2026, 3, 10);
    CargarDemo(hoy, true);
    DemoBD::CargarGrande(c(), 200, 50, 40, hoy, 0);

    struct Linea {
        QString origen, tc, id, articulo, unidad;
        QVariant bultos, kilos, tasa;
    };
    QList<Linea> lineas;
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, IDARTICULO, IDUNIDAD, CANT_BL, CANT_KG, ALICIVA "
                                      "FROM V_MV_CPTEINSUMOS WHERE IDARTICULO IS NOT NULL ORDER BY ID");
         !rs->Fin(); rs->Siguiente())
        lineas << Linea{"venta", rs->Texto("TC").trimmed(), rs->Texto("IDCOMPROBANTE"), rs->Texto("IDARTICULO"),
                        rs->Texto("IDUNIDAD").trimmed(), rs->Valor("CANT_BL"), rs->Valor("CANT_KG"), rs->Valor("ALICIVA")};
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, IDARTICULO, IDUNIDAD FROM C_MV_CPTEINSUMOS "
                                      "WHERE IDARTICULO IS NOT NULL ORDER BY ID");
         !rs->Fin(); rs->Siguiente())
        lineas << Linea{"compra", rs->Texto("TC").trimmed(), rs->Texto("IDCOMPROBANTE"), rs->Texto("IDARTICULO"),
                        rs->Texto("IDUNIDAD").trimmed(), {}, {}, {}};
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, IDARTICULO, IDUNIDAD FROM V_MV_STOCK "
                                      "WHERE IDARTICULO IS NOT NULL ORDER BY ID");
         !rs->Fin(); rs->Siguiente())
        lineas << Linea{"stock", rs->Texto("TC").trimmed(), rs->Texto("IDCOMPROBANTE"), rs->Texto("IDARTICULO"),
                        rs->Texto("IDUNIDAD").trimmed(), {}, {}, {}};
    ASSERT_GT(lineas.size(), 40);

    const QSet<QString> conIva{"FC", "NC", "ND", "TK", "TKFC"};
    QHash<QString, std::pair<Moneda, Moneda>> pesoPorBulto; // article: kilos and packages of its first line
    QSet<QString> articulos;
    int conTasa = 0;
    for (const Linea& l : lineas) {
        const QString articulo = l.articulo.trimmed();
        SCOPED_TRACE((articulo + " on " + l.origen + " " + l.tc + " " + l.id).toStdString());
        articulos << articulo;
        auto ficha = c().AbrirRecordset("SELECT IDUNIDAD, TASAIVA FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {l.articulo});
        ASSERT_FALSE(ficha->Fin()) << "not in V_MA_ARTICULOS";
        EXPECT_EQ(l.unidad.toStdString(), ficha->Texto("IDUNIDAD").trimmed().toStdString());
        if (l.origen != "venta") continue;
        const Moneda bultos = Moneda::DesdeVariant(l.bultos), kilos = Moneda::DesdeVariant(l.kilos);
        ASSERT_GT(bultos, Moneda());
        const auto primera = pesoPorBulto.constFind(articulo);
        if (primera == pesoPorBulto.constEnd()) {
            pesoPorBulto.insert(articulo, {kilos, bultos});
        } else {
            EXPECT_EQ(kilos.Multiplicar(primera->second, Redondeo::MitadPar),
                      primera->first.Multiplicar(bultos, Redondeo::MitadPar))
                << kilos.TextoSql().toStdString() << " kg in " << bultos.TextoSql().toStdString() << " packages against "
                << primera->first.TextoSql().toStdString() << " in " << primera->second.TextoSql().toStdString();
        }
        const Moneda tasa = Moneda::DesdeVariant(l.tasa);
        if (conIva.contains(l.tc)) {
            ++conTasa;
            EXPECT_EQ(tasa, ficha->Importe("TASAIVA")) << "charged " << tasa.TextoSql().toStdString() << " %";
        } else {
            EXPECT_TRUE(tasa.EsCero()) << "a voucher without VAT charges " << tasa.TextoSql().toStdString() << " %";
        }
    }
    EXPECT_GT(conTasa, 20);
    // The articles the demo sells by the kilo, by the case and buys by the
    // package are all there.
    for (const char* a : {"101", "103", "104", "105", "111", "112", "113", "114", "115", "310", "330", "331"})
        EXPECT_TRUE(articulos.contains(a)) << a;
    // The same, as one statement reads it: one weight per package per article.
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM (SELECT TRIM(IDARTICULO) AS A FROM V_MV_CPTEINSUMOS "
                          "WHERE IDARTICULO IS NOT NULL AND CANT_BL > 0 GROUP BY TRIM(IDARTICULO) "
                          "HAVING COUNT(DISTINCT ROUND(CANT_KG * 1.0 / CANT_BL, 4)) > 1) x")
                  .toInt(),
              0);
}

// Every entry of the demo balances, and a voucher in another currency keeps
// its header in its own currency and its entry in pesos: each line carries
// the voucher's currency and rate, and the entry is the header's amount
// times the rate, to the cent (line 1, the customer's, with the sign of its
// effect on the debt).
TEST_P(DemoCoherente, CadaAsientoCuadraYElDeOtraMonedaEstaEnPesos) {
    CargarDemo(QDate(2026, 3, 10), true);

    int asientos = 0;
    for (auto rs = c().AbrirRecordset(
             "SELECT TC, SUCURSAL, NUMERO, LETRA, "
             "SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN ABS(IMPORTE) ELSE 0 END) AS DEBE, "
             "SUM(CASE WHEN \"DEBE-HABER\" = 'H' THEN ABS(IMPORTE) ELSE 0 END) AS HABER "
             "FROM MV_ASIENTOS WHERE TC <> 'RN' GROUP BY TC, SUCURSAL, NUMERO, LETRA, \"NUMERO ASIENTO\", TIPO_REG, PERIODO "
             "ORDER BY TC, SUCURSAL, NUMERO, LETRA");
         !rs->Fin(); rs->Siguiente()) {
        ++asientos;
        SCOPED_TRACE((rs->Texto("TC") + " " + rs->Texto("SUCURSAL") + rs->Texto("NUMERO") + rs->Texto("LETRA")).toStdString());
        EXPECT_EQ(rs->Importe("DEBE"), rs->Importe("HABER"));
    }
    EXPECT_GT(asientos, 30);

    struct Extranjero {
        QString tc, id;
        int moneda;
    };
    QList<Extranjero> vistos;
    for (auto rs = c().AbrirRecordset(
             "SELECT p.TC, p.IDCOMPROBANTE, p.SUCURSAL, p.NUMERO, p.LETRA, p.CUENTA, p.IMPORTE, p.MONEDA, p.COTIZACION "
             "FROM V_MV_CPTE p WHERE TRIM(p.MONEDA) NOT IN ('', '1') ORDER BY p.ID");
         !rs->Fin(); rs->Siguiente()) {
        const QString tc = rs->Texto("TC").trimmed();
        SCOPED_TRACE((tc + " " + rs->Texto("IDCOMPROBANTE")).toStdString());
        const Moneda cotizacion = rs->Importe("COTIZACION");
        ASSERT_GT(cotizacion, Moneda::DesdeEntero(1)) << "a voucher in another currency carries its rate";
        const Moneda enPesos = rs->Importe("IMPORTE").Multiplicar(cotizacion, Redondeo::MitadPar);
        auto lineas = c().AbrirRecordset("SELECT CUENTA, SECUENCIA, \"DEBE-HABER\" AS LADO, IMPORTE, MONEDA, COTIZACION "
                                         "FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? "
                                         "ORDER BY SECUENCIA",
                                         {tc, rs->Texto("SUCURSAL"), rs->Texto("NUMERO"), rs->Texto("LETRA")});
        int n = 0;
        Moneda debe, haber;
        for (; !lineas->Fin(); lineas->Siguiente(), ++n) {
            EXPECT_EQ(lineas->Texto("MONEDA"), rs->Texto("MONEDA"));
            EXPECT_EQ(lineas->Importe("COTIZACION"), cotizacion);
            (lineas->Texto("LADO") == "D" ? debe : haber) += lineas->Importe("IMPORTE").Abs();
            if (lineas->Entero("SECUENCIA") != 1) continue;
            EXPECT_EQ(lineas->Texto("CUENTA"), rs->Texto("CUENTA"));
            const bool credito = tc == "NC" || tc.startsWith("CB");
            EXPECT_EQ(lineas->Importe("IMPORTE"), credito ? -enPesos : enPesos);
        }
        EXPECT_GE(n, 2) << "its entry is there";
        EXPECT_EQ(debe, enPesos);
        EXPECT_EQ(haber, enPesos);
        vistos << Extranjero{tc, rs->Texto("IDCOMPROBANTE"), rs->Texto("MONEDA").trimmed().toInt()};
    }
    // Invoices, debit and credit notes in dollars and in euros, a proforma and
    // its receipt in dollars.
    auto hay = [&](const QString& tc, int moneda) {
        return std::any_of(vistos.begin(), vistos.end(), [&](const Extranjero& e) { return e.tc == tc && e.moneda == moneda; });
    };
    for (const char* tc : {"FC", "ND", "NC", "FP", "CBFP"}) EXPECT_TRUE(hay(tc, 2)) << tc << " in dollars";
    for (const char* tc : {"FC", "NC"}) EXPECT_TRUE(hay(tc, 3)) << tc << " in euros";
}

// The shapes of the family's data that reach the route and its readers: on
// one route of the demo's day, a dollar invoice collected whole and a euro
// one in part by route receipts (applied in pesos), a dollar proforma with its
// receipt still unapplied, an electronic credit invoice, an invoice with a
// header discount and an exempt line, a ticket-invoice with its CAE, a cash
// income and expenses with and without VAT-book data; a cash account in
// dollars with its denominations and the route's count in it, and the day's
// rate of each currency.
TEST_P(DemoCoherente, ElRepartoDelVendedor5TieneCadaFormaDeLaFamilia) {
    const QDate hoy(2026, 3, 10);
    CargarDemo(hoy, false);
    auto n = [&](const QString& sql, const QVariantList& v = {}) { return c().Escalar(sql, v).toInt(); };
    auto importe = [&](const QString& sql, const QVariantList& v = {}) { return Moneda::DesdeVariant(c().Escalar(sql, v)); };
    const QVariantList ruta{"   5", hoy};

    // Every voucher of the route has its customer's line 1 with the route's
    // salesman and day.
    for (const char* cpte : {"FC 000600000001A", "ND 000600000002A", "NC 000600000003A", "FC 000600000004A",
                             "FP 000600000005X", "NC 000600000006A", "FC 000600000007A", "FC 000600000008A",
                             "TKFC 000600000009B", "CBCT 000200000001X", "CBCT 000200000002X", "CBFP 000600000001X"}) {
        SCOPED_TRACE(cpte);
        const QString tc = QString(cpte).section(' ', 0, 0), id = QString(cpte).section(' ', 1, 1);
        EXPECT_EQ(n("SELECT COUNT(*) FROM MV_ASIENTOS a INNER JOIN V_MV_CPTE p ON p.TC = a.TC AND p.IDCOMPROBANTE = "
                    "a.SUCURSAL || a.NUMERO || a.LETRA AND p.CUENTA = a.CUENTA WHERE a.TC = ? AND p.IDCOMPROBANTE = ? "
                    "AND a.SECUENCIA = 1 AND a.IDVENDEDOR = ? AND a.FECHA = ?",
                    {tc, id, ruta[0], ruta[1]}),
                  1);
    }
    // Collected whole and in part, in pesos.
    const Moneda dolares = importe("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0006' AND "
                                   "NUMERO = '00000001' AND SECUENCIA = 1");
    EXPECT_EQ(dolares, Moneda::DesdeTexto("178535.50"));
    EXPECT_EQ(importe("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = '0006' "
                      "AND NUMERO_ORIGEN = '00000001' AND TC = 'CBCT'"),
              dolares);
    const Moneda euros = importe("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0006' AND "
                                 "NUMERO = '00000004' AND SECUENCIA = 1");
    const Moneda cobrado = importe("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND "
                                   "SUCURSAL_ORIGEN = '0006' AND NUMERO_ORIGEN = '00000004' AND TC = 'CBCT'");
    EXPECT_GT(cobrado, Moneda());
    EXPECT_LT(cobrado, euros);
    // Each route receipt applies what its entry carries, in pesos.
    for (auto rs = c().AbrirRecordset("SELECT SUCURSAL, NUMERO, IMPORTE FROM V_MV_CPTE WHERE TC = 'CBCT' ORDER BY ID");
         !rs->Fin(); rs->Siguiente()) {
        const QVariantList clave{rs->Texto("SUCURSAL"), rs->Texto("NUMERO")};
        EXPECT_EQ(importe("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL = ? AND NUMERO = ?", clave),
                  rs->Importe("IMPORTE"));
        EXPECT_EQ(importe("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL = ? AND NUMERO = ? AND "
                          "SECUENCIA = 2",
                          clave),
                  rs->Importe("IMPORTE"));
    }
    // The dollar proforma and its receipt of the same account and day, not applied.
    EXPECT_EQ(n("SELECT COUNT(*) FROM V_MV_CPTE f INNER JOIN V_MV_CPTE r ON r.CUENTA = f.CUENTA AND r.FECHA = f.FECHA "
                "AND r.TC = 'CBFP' AND r.MONEDA = f.MONEDA WHERE f.TC = 'FP' AND f.MONEDA = '   2' AND NOT EXISTS "
                "(SELECT 1 FROM MV_APLICACION a WHERE a.TC = r.TC AND a.SUCURSAL = r.SUCURSAL AND a.NUMERO = r.NUMERO)"),
              1);
    // The electronic credit invoice, the ticket-invoice and the discount, each with its CAE.
    EXPECT_EQ(n("SELECT COUNT(*) FROM V_MV_CPTE p INNER JOIN V_MV_CPTE_ELECTRONICOS e ON e.TC = p.TC AND "
                "e.IDCOMPROBANTE = p.IDCOMPROBANTE WHERE p.TC = 'FC' AND p.CODCPTEAFIP = 201 AND e.CAE <> ''"),
              1);
    EXPECT_EQ(n("SELECT COUNT(*) FROM V_MV_CPTE p INNER JOIN V_MV_CPTE_ELECTRONICOS e ON e.TC = p.TC AND "
                "e.IDCOMPROBANTE = p.IDCOMPROBANTE WHERE p.TC = 'TKFC' AND e.CAE <> ''"),
              1);
    EXPECT_EQ(n("SELECT COUNT(*) FROM V_MV_CPTE p WHERE p.IMPDESCUENTO1 > 0 AND EXISTS (SELECT 1 FROM V_MV_CPTEINSUMOS i "
                "WHERE i.TC = p.TC AND i.IDCOMPROBANTE = p.IDCOMPROBANTE AND i.ALICIVA = 0) AND EXISTS (SELECT 1 FROM "
                "V_MV_CPTEINSUMOS i WHERE i.TC = p.TC AND i.IDCOMPROBANTE = p.IDCOMPROBANTE AND i.ALICIVA > 0)"),
              1);
    // Cash movements as "+ Gasto" writes them: the cash line first, the
    // income on its debit, the expenses on its credit, one with VAT-book data.
    const QString caja = "SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CC' AND SECUENCIA = 1 AND CUENTA = '1110100001' "
                         "AND IDVENDEDOR = ? AND FECHA = ? AND ";
    EXPECT_EQ(n(caja + "\"DEBE-HABER\" = 'D'", ruta), 1);
    EXPECT_EQ(n(caja + "\"DEBE-HABER\" = 'H' AND LIVA_TOTAL IS NULL", ruta), 1);
    EXPECT_EQ(n(caja + "\"DEBE-HABER\" = 'H' AND LIVA_TOTAL = IMPORTE AND LIVA_TOTAL = LIVA_IMPNETOGRAV + LIVA_IMPIVA",
                ruta),
              1);
    EXPECT_EQ(n("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CC' AND IDVENDEDOR = ? AND FECHA = ?", ruta), 6);
    // The dollar cash account, counted on the route's day, and the day's rates.
    EXPECT_EQ(n("SELECT COUNT(*) FROM MA_CUENTAS m WHERE m.MONEDA = '   2' AND m.MEDIODEPAGO = 'EF' AND "
                "(SELECT COUNT(*) FROM TA_MONEDAS_BILLETE b WHERE b.CUENTA = m.CODIGO) = 3"),
              1);
    EXPECT_EQ(importe("SELECT SUM(l.VALOR) FROM V_MV_CIERRECAJA00 l INNER JOIN V_MV_CIERRECAJA k ON k.IDCIERRE = "
                      "l.IDCIERRE INNER JOIN MA_CUENTAS m ON m.CODIGO = l.CUENTAMONEDA WHERE m.MONEDA = '   2' AND "
                      "k.IDCAJA = ? AND k.FECHAOPERATIVA = ?",
                      ruta),
              Moneda::DesdeEntero(220));
    EXPECT_GE(n("SELECT COUNT(*) FROM TA_COTIZACION WHERE FECHA_HORA <= ? AND MONEDA2 > 0 AND MONEDA3 > 0",
                {QDateTime(hoy, QTime(23, 59))}),
              1);
}
