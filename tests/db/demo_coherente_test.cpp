// The demo and the benchmark data set store vouchers as the program does:
// each voucher's item lines (net, quantity, price, rate, internal tax per
// unit), task lines and other concepts, with their VAT, and the header's
// perceptions add up to its header amount; the lines' internal taxes make the
// header's; a line's net is its quantity times its price.

#include "base_prueba.h"
#include "demo_bd.h"
#include "esquema_bd.h"
#include "moneda.h"
#include "recordset.h"

#include <QDate>

class DemoCoherente : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(DemoCoherente);

TEST_P(DemoCoherente, LosRenglonesConSuIvaSumanLaCabecera) {
    const QDate hoy(2026, 3, 10);
    EsquemaBD::Actualizar(c());
    DemoBD::Cargar(c(), hoy);
    DemoBD::CargarVisor(c(), hoy);
    DemoBD::CargarRecibos(c(), hoy);
    DemoBD::CargarDesglose(c(), hoy);
    DemoBD::CargarGrande(c(), 200, 50, 40, hoy, 0);

    const Moneda centavo = Moneda::DesdeTexto("0.01");
    auto cerca = [&](const Moneda& a, const Moneda& b) { return (a - b).Abs() <= centavo; };

    // Every line: its net is quantity times price, its rate is set.
    int lineas = 0;
    for (auto rs = c().AbrirRecordset("SELECT TC, IDCOMPROBANTE, CANTIDAD, IMPORTE, TOTAL, ALICIVA FROM V_MV_CPTEINSUMOS "
                                      "WHERE TC IN ('FC', 'NC', 'ND', 'FP', 'RM') AND IMPORTE IS NOT NULL ORDER BY ID");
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
        "FROM V_MV_CPTE c WHERE c.TC IN ('FC', 'NC', 'ND', 'FP', 'RM', 'TK') AND EXISTS (SELECT 1 FROM V_MV_CPTEINSUMOS i "
        "WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE AND i.TOTAL IS NOT NULL) ORDER BY c.ID";
    int comprobantes = 0, conInternos = 0, conPercepciones = 0;
    for (auto rs = c().AbrirRecordset(sql); !rs->Fin(); rs->Siguiente()) {
        ++comprobantes;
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
    EXPECT_GE(conInternos, 1);
    EXPECT_GE(conPercepciones, 1);
}
