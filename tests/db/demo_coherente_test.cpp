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
#include <QHash>
#include <QSet>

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
        "(SELECT SUM(ROUND(i.TOTAL * (100 + i.ALICIVA) / 100.0, 2)) FROM V_MV_CPTEINSUMOS i "
        " WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) AS RENGLONES, "
        "(SELECT SUM(ROUND(COALESCE(i.IMPUESTOS, 0) * i.CANTIDAD, 2)) FROM V_MV_CPTEINSUMOS i "
        " WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) AS INTERNOS, "
        "(SELECT SUM(t.TOTAL) FROM V_MV_CPTETAREAS t WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IDCOMPROBANTE) AS TAREAS, "
        "(SELECT SUM(o.IMPORTE) FROM V_MV_CPTE_OBSERV o WHERE o.TC = c.TC AND o.IDCOMPROBANTE = c.IDCOMPROBANTE "
        " AND UPPER(o.TIPO_OBS) = 'OC') AS CONCEPTOS "
        "FROM V_MV_CPTE c WHERE c.TC IN ('FC', 'NC', 'ND', 'FP', 'RM', 'TK', 'NP', 'PR') AND (EXISTS (SELECT 1 "
        "FROM V_MV_CPTEINSUMOS i WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE AND i.TOTAL IS NOT NULL) "
        "OR EXISTS (SELECT 1 FROM V_MV_CPTETAREAS t WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IDCOMPROBANTE) "
        "OR EXISTS (SELECT 1 FROM V_MV_CPTE_OBSERV o WHERE o.TC = c.TC AND o.IDCOMPROBANTE = c.IDCOMPROBANTE "
        "AND UPPER(o.TIPO_OBS) = 'OC')) ORDER BY c.ID";
    int comprobantes = 0, conInternos = 0, conPercepciones = 0;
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
        if (rs->Texto("TC").trimmed() == "TK") continue;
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
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, IMPORTE, RETGAN_IMPORTE, RETIBR_IMPORTE, RETIVA_IMPORTE "
                                      "FROM V_MV_CPTE WHERE TC IN ('CB', 'CBCT', 'CBFP', 'OPG', 'PG') ORDER BY ID");
         !rs->Fin(); rs->Siguiente()) {
        const QString tc = rs->Texto("TC").trimmed(), id = rs->Texto("IDCOMPROBANTE");
        SCOPED_TRACE((tc + " " + id).toStdString());
        const Moneda importe = rs->Importe("IMPORTE");
        const Moneda aplicado = Moneda::DesdeVariant(
            c().Escalar("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = ? AND SUCURSAL || NUMERO || LETRA = ?", {tc, id}));
        EXPECT_LE(aplicado, importe);
        if (lados(tc, id, "D").EsCero() && lados(tc, id, "H").EsCero()) continue;
        ++conAsiento;
        EXPECT_EQ(lados(tc, id, "D"), importe);
        EXPECT_EQ(lados(tc, id, "H"), importe);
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
        "SELECT c.TC, c.IDCOMPROBANTE, c.IMPORTE, c.IMPORTE_S_IVA, c.IMPORTEIVA, "
        "COALESCE(c.IMPORTEIVA, 0) + COALESCE(c.IMPORTEIVA2, 0) + COALESCE(c.IMPIVA3, 0) + COALESCE(c.IMPIVA4, 0) "
        "+ COALESCE(c.IMPORTEIVAREC, 0) AS IVA, "
        "COALESCE(c.IMPORTEIMPUESTOSINTERNOS, 0) + COALESCE(c.RETIVA_IMPORTE, 0) + COALESCE(c.RETIBR_IMPORTE, 0) "
        "+ COALESCE(c.RETGAN_IMPORTE, 0) AS OTROS, "
        "(SELECT COUNT(*) FROM V_MV_CPTEINSUMOS i WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) AS RENGLONES, "
        // A ticket's price holds its VAT: its net is the price without it.
        "(SELECT SUM(CASE WHEN i.TC = 'TK' THEN i.IMPORTE_S_IVA * i.CANTIDAD ELSE i.TOTAL END) FROM V_MV_CPTEINSUMOS i "
        " WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) AS NETO_ARTICULOS, "
        "(SELECT SUM(t.VALORHORA_S_IVA * t.HORAS / 60) FROM V_MV_CPTETAREAS t "
        " WHERE t.TC = c.TC AND t.IDCOMPROBANTE = c.IDCOMPROBANTE) AS NETO_TAREAS, "
        "(SELECT SUM(o.IMPORTE_S_IVA) FROM V_MV_CPTE_OBSERV o WHERE o.TC = c.TC AND o.IDCOMPROBANTE = c.IDCOMPROBANTE "
        " AND UPPER(o.TIPO_OBS) = 'OC') AS NETO_CONCEPTOS "
        "FROM V_MV_CPTE c WHERE c.TC IN ('FC', 'NC', 'ND', 'FP', 'RM', 'TK') ORDER BY c.ID";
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
        const Moneda lineas = rs->Importe("NETO_ARTICULOS") + rs->Importe("NETO_TAREAS") + rs->Importe("NETO_CONCEPTOS");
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
