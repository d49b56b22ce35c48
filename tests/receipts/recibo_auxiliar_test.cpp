// Receipt and payment-order print rows on both engines: the row loop and its
// two layouts, value lines with their signs and retentions, cheque, card and
// DC details, further applications, blank rows, copies, header retentions,
// formulas, one transaction and other workstations' rows.

#include "fixture_recibos.h"
#include "formatos.h"
#include "recibo_auxiliar.h"

using namespace recibos;

namespace {

struct Linea {
    QString cuenta, dh, importe;
    QMap<QString, QVariant> extra = {};
};

} // namespace

// Llenar builds a voucher with the fixture's helpers, fills its print rows and hands back the
// result, so a test can compare the totals in that result with the rows that Filas reads. The two
// added accounts serve as a retention of kind RO and as a supplier without a means of payment.
class ReciboAuxiliar : public FixtureRecibos {
protected:
    void SetUp() override {
        FixtureRecibos::SetUp();
        if (IsSkipped()) return;
        Cuenta("1130100009", "OTRA RETENCION", "RO");
        Cuenta("2130100009", "PROVEEDOR PRUEBA", "");
    }
    // A voucher of lines (in order) and `aplicaciones` applications to demo invoices.
    ResultadoRecibo Llenar(const QString& tc, const QString& numero, const QList<Linea>& lineas, int aplicaciones,
                           const QString& cuenta, int copias = 1, int items = -1) {
        int sec = 0;
        for (const Linea& l : lineas) Renglon(tc, numero, ++sec, l.cuenta, l.dh, l.importe, l.extra);
        // Four demo invoices, so `aplicaciones` can go no higher than 4; each one used is applied
        // for 10.
        const QStringList docs{"000100000100A", "000100000101A", "000100000102A", "000100000103A"};
        for (int i = 0; i < aplicaciones; ++i) Aplicar(tc, numero, "FC", docs[i], "10", cuenta);
        PedidoRecibo p;
        p.tc = tc;
        // Branch 0001 and letter X are what Renglon and Aplicar write; with other values the
        // request would not name the voucher just built.
        p.sucursal = "0001";
        p.numero = numero;
        p.letra = "X";
        p.cuenta = cuenta;
        p.copiasPorPagina = copias;
        p.itemsPorPagina = items;
        p.clave = clave;
        return GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    }
    static QStringList Columna(const QList<FilaAux>& filas, const QString& col) {
        QStringList r;
        // A column missing from the row reads as empty text, a NULL one as <null>.
        for (const FilaAux& f : filas) r << f.value(col);
        return r;
    }
};
RENDALIA_EN_AMBOS_MOTORES(ReciboAuxiliar);

TEST_P(ReciboAuxiliar, ElRenglonDelClienteSeSaltaYLaCajaLlenaLaFila) {
    const ResultadoRecibo r = Llenar("CB", "00000901", {{"1120100001", "H", "100"}, {"1110100001", "D", "100"}}, 1,
                                     "1120100001");
    ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
    const auto filas = Filas();
    ASSERT_EQ(filas.size(), 1);
    // Two entry lines against one application give layout 2 although the customer's line prints
    // nothing. The skipped line still counts in the choice; otherwise this would be a tie, which
    // goes to layout 1.
    EXPECT_EQ(r.layout, 2);
    const FilaAux& f = filas[0];
    EXPECT_EQ(f["TC"], "CB");
    EXPECT_EQ(f["IDCOMPROBANTE"], "000100000901X");
    EXPECT_EQ(f["TIPO"], "1");
    EXPECT_EQ(f["COLUMNA2"], "FC-000100000100A");
    EXPECT_EQ(f["COLUMNA1"], dia.addDays(-1).toString("dd/MM/yyyy"));
    // COLUMNA9 is the invoice's own amount, 128260, and COLUMNA3 the 10 applied to it.
    EXPECT_EQ(f["COLUMNA9"], FmtMoneda("128260", -1, false));
    EXPECT_EQ(f["COLUMNA3"], FmtMoneda("10", -1, false));
    EXPECT_EQ(f["COLUMNA4"], "CAJA PESOS");
    EXPECT_EQ(f["COLUMNA8"], "100,00");
    EXPECT_EQ(f["COLUMNA10"], "   1");
    EXPECT_EQ(r.totales.mediosPago, Moneda::DesdeEntero(100));
}

// A line on the voucher's opposite side is negative in its row and in the total: credits on
// receipts CB and CBCT, debits on payment order PG. In the first case the customer's H 80 is
// skipped, so D 100 and H 20 give 100 - 20 = 80. A retention line takes a row without a value and
// goes to its own total, not to the payments.
TEST_P(ReciboAuxiliar, ValoresSignosYRetenciones) {
    // The mark counts in small letters too.
    Config("CTA_RET_OTRA_1130100009", "su");
    // This key has no account at its end. It is there for the last case: a line with an empty
    // account would lead to this very name and be counted as SUSS, which must not happen.
    Config("CTA_RET_OTRA_", "SU");
    struct Caso {
        const char* nombre;
        QString tc, cuenta;
        QList<Linea> lineas;
        int aplicaciones;
        QStringList columna8;
        int mediosPago, retIva, retOtras, retSuss;
    };
    const QString cli = "1120100001", prov = "2130100009", caja = "1110100001";
    const QList<Caso> casos = {
        {"recibo CB: credito en caja negado", "CB", cli, {{cli, "H", "80"}, {caja, "D", "100"}, {caja, "H", "20"}}, 1,
         {"100,00", "-20,00"}, 80, 0, 0, 0},
        // The change given on a CBCT is no payment either: 100 - 20, as the customer paid 80.
        {"recibo CBCT: el vuelto negado", "CBCT", cli, {{cli, "H", "80"}, {caja, "D", "100"}, {caja, "H", "20"}}, 1,
         {"100,00", "-20,00"}, 80, 0, 0, 0},
        {"pago PG diseno 1: debito negado", "PG", prov, {{caja, "D", "50"}, {caja, "H", "30"}}, 2, {"-50,00", "30,00"},
         -20, 0, 0, 0},
        // The same sign in either layout.
        {"pago PG diseno 2: debito negado", "PG", prov, {{caja, "D", "50"}, {caja, "H", "30"}, {caja, "H", "10"}}, 1,
         {"-50,00", "30,00", "10,00"}, -10, 0, 0, 0},
        {"retencion de IVA: fila sin valor", "CB", cli, {{caja, "D", "100"}, {"1130100001", "D", "10"}}, 1,
         {"100,00", "<null>"}, 100, 10, 0, 0},
        {"otra retencion marcada su: SUSS", "CB", cli, {{caja, "D", "100"}, {"1130100009", "D", "7"}}, 1,
         {"100,00", "<null>"}, 100, 0, 0, 7},
        {"cuenta vacia: no es retencion", "CB", cli, {{caja, "D", "100"}, {"", "D", "5"}}, 1, {"100,00", "<null>"}, 100, 0,
         0, 0},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The number rises from 00000911 with each case, since the entry lines of earlier cases
        // stay in the table and would mix with the new ones.
        const QString numero = QString("%1").arg(910 + ++n, 8, 10, QChar('0'));
        const ResultadoRecibo r = Llenar(caso.tc, numero, caso.lineas, caso.aplicaciones, caso.cuenta);
        ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
        // Filas sees just this case's rows because a fill replaces those the key had before.
        EXPECT_EQ(Columna(Filas(), "COLUMNA8"), caso.columna8);
        EXPECT_EQ(r.totales.mediosPago, Moneda::DesdeEntero(caso.mediosPago));
        EXPECT_EQ(r.totales.retIva, Moneda::DesdeEntero(caso.retIva));
        EXPECT_EQ(r.totales.retOtras, Moneda::DesdeEntero(caso.retOtras));
        EXPECT_EQ(r.totales.retSuss, Moneda::DesdeEntero(caso.retSuss));
    }
}

TEST_P(ReciboAuxiliar, OtraRetencionSinClaveVaAOtras) {
    const ResultadoRecibo r = Llenar("CB", "00000930", {{"1110100001", "D", "100"}, {"1130100009", "D", "7"}}, 1,
                                     "1120100001");
    ASSERT_TRUE(r.ok);
    // No configuration key marks this account here, so its 7 stay among the other retentions
    // instead of going to SUSS.
    EXPECT_EQ(r.totales.retOtras, Moneda::DesdeEntero(7));
    EXPECT_TRUE(r.totales.retSuss.EsCero());
}

// In a foreign currency the quantity is the amount over the rate, 1000 / 250 = 4, and COLUMNA6
// spells out both rate and quantity. A line in local currency keeps its amount as quantity and has
// no such text.
TEST_P(ReciboAuxiliar, MonedaExtranjeraEnDiseno2YCotizacionCero) {
    const ResultadoRecibo r =
        Llenar("CB", "00000931",
               {{"1110100001", "D", "1000", {{"MONEDA", "   2"}, {"COTIZACION", 250}}}, {"1110100001", "D", "40"}},
               1, "1120100001");
    ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
    const auto f = Filas();
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0]["COLUMNA8"], "1000,00");
    EXPECT_EQ(f[0]["COLUMNA10"], "   2");
    EXPECT_EQ(f[0]["COLUMNA12"], "250");
    EXPECT_EQ(f[0]["COLUMNA13"], "4");
    EXPECT_EQ(f[0]["COLUMNA6"], "Cotiz: 250 Cant: 4");
    EXPECT_EQ(f[1]["COLUMNA13"], "40");
    EXPECT_EQ(f[1]["COLUMNA6"], "<null>");
    // A foreign-currency line at rate 0 has no quantity: the fill fails into
    // the routine's error box, which names the voucher and the line, and
    // leaves the rows of the voucher printed before (never two columns
    // empty without a word).
    const auto antes = Filas();
    // The messages are emptied and the answer is queued before the call, because the box appears
    // inside it and the count below must cover this fill alone.
    dialogos->mostrados.clear();
    dialogos->respuestas << Respuesta::Abortar;
    // The first line is valid and the second is the one at rate 0, so a row that could be filled
    // must not remain either.
    const ResultadoRecibo cero =
        Llenar("CB", "00000932",
               {{"1110100001", "D", "1000", {{"MONEDA", "   2"}, {"COTIZACION", 250}}},
                {"1110100001", "D", "300", {{"MONEDA", "   2"}, {"COTIZACION", 0}}}},
               1, "1120100001");
    EXPECT_FALSE(cero.ok);
    EXPECT_TRUE(cero.avisado);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    // The low three bits of the style hold the set of buttons.
    EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("CB 000100000932X")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("cotización 0")))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(Filas(), antes);
}

TEST_P(ReciboAuxiliar, ChequeTarjetaYDc) {
    // Overrides the NO set by the fixture; the value must count as yes in small letters.
    Config("IncluirCuitLibrador", "si");
    // Inserted just when bank 11 is absent, so no duplicate arises.
    c().Ejecutar("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) SELECT '  11', 'BANCO DE LA NACION ARGENTINA' WHERE "
                 "NOT EXISTS (SELECT 1 FROM V_TA_BANCOS WHERE IDBANCO = '  11')");
    const QDate vence(2026, 4, 30);
    const ResultadoRecibo r = Llenar(
        "CB", "00000932",
        {{"1110400001", "D", "1500.5",
          {{"CHPROPIO", true}, {"NROCOMPROBANTEBANCARIO", "a-0045"}, {"IDBANCO", "  11"}, {"VENCIMIENTO", vence},
           {"TJ_OBSERVACIONES", " 1-23/4 "}}},
         {"1110400001", "D", "200", {{"NROCOMPROBANTEBANCARIO", "77"}, {"IDBANCO", "  77"}, {"TJ_OBSERVACIONES", "  "}}},
         {"1140100001", "D", "300", {{"TJ_NROCUPON", "c-12"}, {"TJ_NROSOCIO", "4509"}, {"TJ_CUOTAS", 3}}},
         {"1140100001", "D", "50", {{"TJ_NROCUPON", "c-13"}}},
         {"1110500001", "H", "25", {{"NROCOMPROBANTEBANCARIO", "t-99"}, {"IDBANCO", "  11"}}}},
        1, "1120100001");
    ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
    const auto f = Filas();
    ASSERT_EQ(f.size(), 5);
    EXPECT_EQ(f[0]["COLUMNA4"], "VALORES A DEPOSITAR(Propio)");
    // The number is put in capitals, and the CUIT follows in brackets cut to its digits, 1-23/4
    // becoming 1234. The second cheque's CUIT is blank and gives no brackets.
    EXPECT_EQ(f[0]["COLUMNA5"], "A-0045 (1234)");
    EXPECT_EQ(f[0]["COLUMNA6"], "  11-BANCO DE LA NACION ARGENTINA");
    EXPECT_EQ(f[0]["COLUMNA7"], "30/04/2026");
    EXPECT_EQ(f[0]["COLUMNA8"], "1500,50");
    EXPECT_EQ(f[0]["COLUMNA10"], "   1");
    EXPECT_EQ(f[1]["COLUMNA4"], "VALORES A DEPOSITAR");
    EXPECT_EQ(f[1]["COLUMNA5"], "77");
    // Bank 77 finds no description; its number and the dash are still printed.
    EXPECT_EQ(f[1]["COLUMNA6"], "  77-");
    // A card row always carries the own mark.
    EXPECT_EQ(f[2]["COLUMNA4"], "TARJETA VISA(Propio)");
    EXPECT_EQ(f[2]["COLUMNA5"], "C-12");
    EXPECT_EQ(f[2]["COLUMNA6"], "Socio: 4509");
    EXPECT_EQ(f[2]["COLUMNA7"], QString::fromUtf8(" Nº Cuotas 3"));
    // A missing member number leaves the column NULL, whereas a missing number of instalments
    // leaves its label.
    EXPECT_EQ(f[3]["COLUMNA6"], "<null>");
    // Bound texts lose their trailing blanks.
    EXPECT_EQ(f[3]["COLUMNA7"], QString::fromUtf8(" Nº Cuotas"));
    // DC prints as cash: a credit on a CB receipt is negated, no bank number nor bank.
    EXPECT_EQ(f[4]["COLUMNA4"], "DEPOSITOS DIRECTOS");
    EXPECT_EQ(f[4]["COLUMNA8"], "-25,00");
    EXPECT_EQ(f[4]["COLUMNA5"], "<null>");
    EXPECT_EQ(f[4]["COLUMNA6"], "<null>");
    // The direct deposit takes away from the total: 1500.5 + 200 + 300 + 50 - 25 = 2025.5.
    EXPECT_EQ(r.totales.mediosPago, Moneda::DesdeTexto("2025.5"));
}

// A cheque or a card on the voucher's other side is signed as cash is: a
// payment order's debit cheque (one handed back) and a receipt's credit card
// line take from the total.
TEST_P(ReciboAuxiliar, ChequeYTarjetaDelOtroLadoNegativos) {
    // Two applications and two lines take layout 1, while the card receipt below, with one
    // application, takes layout 2, so the sign is checked in both.
    const ResultadoRecibo r = Llenar("PG", "00000933", {{"1110400001", "D", "70"}, {"1110100001", "D", "5"}}, 2,
                                     "2130100009");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Columna(Filas(), "COLUMNA8"), (QStringList{"-70,00", "-5,00"}));
    EXPECT_EQ(r.totales.mediosPago, Moneda::DesdeEntero(-75));
    const ResultadoRecibo t = Llenar("CB", "00000934", {{"1140100001", "D", "300"}, {"1140100001", "H", "50"}}, 1,
                                     "1120100001");
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(Columna(Filas(), "COLUMNA8"), (QStringList{"300,00", "-50,00"}));
    EXPECT_EQ(t.totales.mediosPago, Moneda::DesdeEntero(250));
}

TEST_P(ReciboAuxiliar, DisenosYMitadIzquierda) {
    // Three applications and two lines: the third row has no value half.
    ResultadoRecibo r = Llenar("CB", "00000940", {{"1110100001", "D", "10"}, {"1110100001", "D", "20"}}, 3, "");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.layout, 1);
    EXPECT_EQ(Columna(Filas(), "COLUMNA8"), (QStringList{"10,00", "20,00", "<null>"}));
    // Tie: the applications drive.
    r = Llenar("CB", "00000941", {{"1110100001", "D", "10"}, {"1110100001", "D", "20"}}, 2, "");
    EXPECT_EQ(r.layout, 1);
    // One application and three lines: only the first row has a left half.
    r = Llenar("CB", "00000942", {{"1110100001", "D", "10"}, {"1110100001", "D", "20"}, {"1110100001", "D", "5"}}, 1, "");
    EXPECT_EQ(r.layout, 2);
    const auto f = Filas();
    EXPECT_EQ(Columna(f, "COLUMNA2"), (QStringList{"FC-000100000100A", "<null>", "<null>"}));
    // One invoice of 128260 with 10 applied: the totals count it once although layout 2 wrote
    // three rows.
    EXPECT_EQ(r.totales.aplicado, Moneda::DesdeEntero(10));
    EXPECT_EQ(r.totales.importeCpte, Moneda::DesdeEntero(128260));
}

TEST_P(ReciboAuxiliar, DocumentoDeCompraSoloEnAsientosYSinSaldo) {
    // The new type is registered under the purchases system and its document is stored in
    // C_MV_CPTE. No balance is expected for it, so COLUMNA11 must read 0 and not NULL.
    c().Ejecutar("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, DESCRIPCION) VALUES ('FCX', 1, 'compras', 'X')");
    c().Ejecutar("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, IMPORTE) VALUES "
                 "('FCX', '000200000001A', '0002', '00000001', 'A', '2130100009', '2026-02-01', 500)");
    // A document only among the entry lines, with a sub-journal date.
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, CUENTA, SECUENCIA, CABIMPORTE, \"DEBE-HABER\", IMPORTE, "
                 "TC, SUCURSAL, NUMERO, LETRA) VALUES ('2026-01-05', '2026-01-07', '2130100009', 1, 300, 'H', -300, "
                 "'SI', '0003', '00000009', 'A')");
    Aplicar("PG", "00000950", "FCX", "000200000001A", "500", "2130100009");
    Aplicar("PG", "00000950", "SI", "000300000009A", "300", "2130100009");
    Renglon("PG", "00000950", 1, "2130100009", "D", "800");
    Renglon("PG", "00000950", 2, "1110100001", "H", "800");
    PedidoRecibo p{"PG", "0001", "00000950", "X", " 2130100009 ", 1, -1, clave};
    ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
    auto f = Filas();
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0]["COLUMNA2"], "FCX-000200000001A");
    EXPECT_EQ(f[0]["COLUMNA1"], "01/02/2026");
    EXPECT_EQ(f[0]["COLUMNA9"], FmtMoneda("500", -1, false));
    EXPECT_EQ(f[0]["COLUMNA11"], "0");
    // Stored as -300 on the credit side, printed without the sign.
    EXPECT_EQ(f[1]["COLUMNA9"], FmtMoneda("300", -1, false));
    // Layout 2: the purchase document is looked for among sales, then in the entry lines.
    Renglon("PG", "00000951", 1, "2130100009", "D", "800");
    Renglon("PG", "00000951", 2, "1110100001", "H", "700");
    // Three lines against one application bring this voucher to layout 2.
    Renglon("PG", "00000951", 3, "1110100001", "H", "100");
    Aplicar("PG", "00000951", "SI", "000300000009A", "300", "2130100009");
    p.numero = "00000951";
    r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    ASSERT_TRUE(r.ok);
    f = Filas();
    // The sub-journal date, 7 January, wins over the entry's own, 5 January.
    EXPECT_EQ(f[0]["COLUMNA1"], "07/01/2026");
    EXPECT_EQ(f[0]["COLUMNA9"], FmtMoneda("300", -1, false));
    // Layout 2 of a payment order finds its purchase invoice among the purchase vouchers.
    Renglon("PG", "00000952", 1, "2130100009", "D", "500");
    Renglon("PG", "00000952", 2, "1110100001", "H", "300");
    Renglon("PG", "00000952", 3, "1110100001", "H", "200");
    Aplicar("PG", "00000952", "FCX", "000200000001A", "500", "2130100009");
    p.numero = "00000952";
    r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.layout, 2);
    f = Filas();
    EXPECT_EQ(f[0]["COLUMNA1"], "01/02/2026");
    EXPECT_EQ(f[0]["COLUMNA9"], FmtMoneda("500", -1, false));
    EXPECT_EQ(r.totales.importeCpte, Moneda::DesdeEntero(500));
}

TEST_P(ReciboAuxiliar, OtrasAplicacionesFilasEnBlancoYCopias) {
    Renglon("CBCT", "00000960", 1, "1120100001", "H", "100");
    Renglon("CBCT", "00000960", 2, "1110100001", "D", "100");
    Aplicar("CBCT", "00000960", "FC", "000100000100A", "100");
    // Printed with this receipt: its own row, a credit note, another receipt, a proforma.
    Aplicar("CBCT", "00000960", "FC", "000100000101A", "7", "1120100001", "NC");
    Aplicar("CBCT", "00000960", "FC", "000100000101A", "3", "1120100001", "CB");
    Aplicar("CBCT", "00000960", "FC", "000100000101A", "9", "1120100001", "FP");
    // Of the four further applications two count: the proforma FP and this credit note under
    // another account are left out. With 10 rows asked per page, that makes 3 rows for applied
    // documents, 2 for NC and CB, and 5 blank ones.
    Aplicar("CBCT", "00000960", "FC", "000100000101A", "4", "1120100009", "NC");
    // Another workstation's rows of the same voucher.
    c().Ejecutar("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO, COLUMNA4) VALUES ('PC2|OTRO#5', 'CBCT', "
                 "'000100000960X', '1', 'ajena')");
    // The same voucher is filled three times; the count of 10 rows per copy holds only if the rows
    // of the previous round were replaced.
    for (int copias : {1, 2, 3}) {
        SCOPED_TRACE(copias);
        // The account comes with blanks around it and must still match the stored one.
        PedidoRecibo p{"CBCT", "0001", "00000960", "X", " 1120100001 ", copias, 10, clave};
        const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
        ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
        const auto f = Filas();
        ASSERT_EQ(f.size(), 10 * copias);
        // Three applied documents drive three rows, then the further applications.
        EXPECT_EQ(Columna(f, "COLUMNA2").mid(0, 3),
                  (QStringList{"FC-000100000100A", "FC-000100000101A", "FC-000100000101A"}));
        EXPECT_EQ(f[3]["COLUMNA4"], "NC");
        EXPECT_EQ(f[3]["COLUMNA6"], "NC 000100000960X");
        EXPECT_EQ(f[3]["COLUMNA8"], FmtMoneda("7", -1, false));
        EXPECT_EQ(f[3]["COLUMNA10"], "   1");
        EXPECT_EQ(f[4]["COLUMNA4"], "CB");
        for (int i = 5; i < 10; ++i) {
            EXPECT_EQ(f[i]["COLUMNA2"], "<null>");
            // A blank row may hold NULL or blanks in this column, so both are accepted.
            EXPECT_TRUE(QString(f[i]["COLUMNA4"]).remove("<null>").trimmed().isEmpty());
        }
        // 100 in cash plus 7 and 3 from the two further applications; the copies do not multiply
        // it.
        EXPECT_EQ(r.totales.mediosPago, Moneda::DesdeEntero(110));
        for (int k = 0; k < copias; ++k)
            for (int i = 0; i < 10; ++i) {
                // Copy k starts k * 10 rows further on: row 3 of the second copy is f[13]. TIPO
                // numbers the copy from 1, and the columns listed below must be equal.
                const FilaAux& copia = f[k * 10 + i];
                EXPECT_EQ(copia["TIPO"], QString::number(k + 1));
                for (const char* col : {"COLUMNA2", "COLUMNA4", "COLUMNA8", "COLUMNA10", "COLUMNA12", "COLUMNA13"})
                    EXPECT_EQ(copia[col], f[i][col]) << col;
            }
        // Replacing rows is limited to the key's own user text, even when another user has rows of
        // the same voucher.
        EXPECT_EQ(Filas("PC2|OTRO#5").size(), 1);
    }
    // A payment order lists only its own types: a credit note is not one.
    Renglon("PG", "00000961", 1, "1110100001", "H", "5");
    Aplicar("PG", "00000961", "FC", "000100000100A", "5", "1120100001");
    Aplicar("PG", "00000961", "FC", "000100000101A", "2", "1120100001", "NC");
    Aplicar("PG", "00000961", "FC", "000100000101A", "6", "1120100001", "NCC");
    PedidoRecibo p{"PG", "0001", "00000961", "X", "", 1, -1, clave};
    const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    ASSERT_TRUE(r.ok);
    // The two rows for applied documents come first, the second with no value line left to fill
    // it, and then NCC has a row of its own.
    EXPECT_EQ(Columna(Filas(), "COLUMNA4"), (QStringList{"CAJA PESOS", "<null>", "NCC"}));
    // A further application without amount stops the fill at it, with its box
    // (its document is in no voucher table, so no balance of it is read first).
    Aplicar("PG", "00000961", "FC", "000100000999A", QString(), "1120100001", "NCC");
    dialogos->respuestas << Respuesta::Abortar;
    const ResultadoRecibo nulo = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    EXPECT_FALSE(nulo.ok);
    // `paso` names the step that stopped, which here is not the one that fills the voucher's own
    // rows.
    EXPECT_EQ(nulo.paso, "Otras aplicaciones");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.contains("Null")) << dialogos->mostrados.last().texto.toStdString();
}

TEST_P(ReciboAuxiliar, RetencionesDeLaCabecera) {
    // Five different amounts, so a value that lands in the wrong total shows.
    c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, "
                 "RETGAN_IMPORTE, RETIVA_IMPORTE, RETIBR_IMPORTE, IMPDESCUENTO1, RETSUSS_IMPORTE) VALUES "
                 "('CB', '000100000970X', '0', '0001', '00000970', 'X', '1120100001', 100, 1, 2, 3, 4, 5)");
    // No entry lines: everything from the header.
    Aplicar("CB", "00000970", "FC", "000100000100A", "100");
    PedidoRecibo p{"CB", "0001", "00000970", "X", "", 1, -1, clave};
    ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.totales.retGanancias, Moneda::DesdeEntero(1));
    EXPECT_EQ(r.totales.retIva, Moneda::DesdeEntero(2));
    EXPECT_EQ(r.totales.retIibb, Moneda::DesdeEntero(3));
    EXPECT_EQ(r.totales.descuentos, Moneda::DesdeEntero(4));
    EXPECT_EQ(r.totales.retSuss, Moneda::DesdeEntero(5));
    // With entry lines only SUSS comes from the header.
    Renglon("CB", "00000970", 1, "1110100001", "D", "90");
    Renglon("CB", "00000970", 2, "1130100001", "D", "10");
    r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    EXPECT_EQ(r.totales.retIva, Moneda::DesdeEntero(10));
    EXPECT_TRUE(r.totales.retGanancias.EsCero());
    EXPECT_EQ(r.totales.retSuss, Moneda::DesdeEntero(5));
}

TEST_P(ReciboAuxiliar, LasDoceFormulas) {
    // The concept comes from this line's DETALLE: the outer blanks go, and the quote is doubled
    // because the formula puts the text between single quotes.
    Renglon("CB", "00000980", 1, "1120100001", "H", "1234.5678", {{"DETALLE", "  Pago de O'Brien  "}});
    Renglon("CB", "00000980", 2, "1110100001", "D", "1234.5678");
    Renglon("CB", "00000980", 3, "1130100001", "D", "100");
    Aplicar("CB", "00000980", "FC", "000100000100A", "1000");
    PedidoRecibo p{"CB", "0001", "00000980", "X", "1120100001", 1, -1, clave};
    const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
    // What the invoice still owes after this application: 128260 - 1000 = 127260.
    const QString saldo = FmtMoneda(QString::number(128260 - 1000), 2, true);
    const QStringList esperadas{
        "Prm_ImporteCpte = '128.260,00'",
        "Prm_ImporteAplicado = '1.000,00'",
        "Prm_ImporteSaldo = '" + saldo + "'",
        // The words of the total as printed below them, to the cent.
        "Prm_ImporteEnLetras = 'Mil Doscientos Treinta Y Cuatro Pesos Con 57/100'",
        "Prm_ImporteMP = '1.234,57'",
        "Prm_RetGanancias = '0,00'",
        "Prm_RetIVA = '100,00'",
        "Prm_RetIBrtos = '0,00'",
        "Prm_RetSUSS = '0,00'",
        "Prm_DescuentosOtorgados = '0,00'",
        "Prm_Concepto = 'Pago de O''Brien'",
        "TOTAL =  '334,57'",
    };
    // The lists must agree in order as well as in text. TOTAL is payments plus retentions less the
    // applied amount: 1234.57 + 100 - 1000 = 334.57.
    EXPECT_EQ(r.formulas, esperadas);
}

// A stored concept's tab or line break keeps its words apart on paper.
TEST_P(ReciboAuxiliar, UnTabEnElConceptoSeImprimeComoEspacio) {
    // A run of tabs becomes one blank, while a line break becomes a visible arrow sign and not a
    // blank.
    const struct {
        const char* numero;
        QString detalle, impreso;
    } casos[] = {{"00000985", "TAB\tSEP", "TAB SEP"},
                 {"00000986", "Cobro\t\tzona\tOeste", "Cobro zona Oeste"},
                 {"00000987", QString::fromUtf8("Linea\nTab\tFin"), QString::fromUtf8("Linea\u21B5Tab Fin")}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.numero);
        Renglon("CB", k.numero, 1, "1120100001", "H", "10", {{"DETALLE", k.detalle}});
        Renglon("CB", k.numero, 2, "1110100001", "D", "10");
        PedidoRecibo p{"CB", "0001", k.numero, "X", "1120100001", 1, -1, clave};
        const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
        ASSERT_TRUE(r.ok) << r.Motivo().toStdString();
        EXPECT_TRUE(r.formulas.contains("Prm_Concepto = '" + k.impreso + "'")) << r.formulas.join(" | ").toStdString();
    }
}

// On a payment order the twelfth formula is Anticipo in place of TOTAL: what was paid beyond the
// applied amount, not below zero. 200 - 100 gives 100,00, while 100 - 100 and 50 - 100 both give a
// bare 0.
TEST_P(ReciboAuxiliar, AnticipoDeOrdenDePago) {
    struct Caso {
        const char* numero;
        QString pagado, esperado;
    } casos[] = {{"00000981", "100", "Anticipo =  '0'"}, {"00000982", "200", "Anticipo =  '100,00'"},
                 {"00000983", "50", "Anticipo =  '0'"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.numero);
        Renglon("PG", k.numero, 1, "1110100001", "H", k.pagado);
        Aplicar("PG", k.numero, "FC", "000100000100A", "100", "2130100009");
        PedidoRecibo p{"PG", "0001", k.numero, "X", "", 1, -1, clave};
        const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
        ASSERT_TRUE(r.ok);
        // A fatal check, since index 11 is read next.
        ASSERT_EQ(r.formulas.size(), 12);
        EXPECT_EQ(r.formulas[11], k.esperado);
    }
}

// The words say the amount the receipt prints beside them, to the cent
// (half to even, as "Prm_ImporteMP"): a whole amount ends in "Con 00/100",
// however it was stored, and no leading digit is dropped.
TEST_P(ReciboAuxiliar, PalabrasDelImporte) {
    // 120.505 is a tie and goes down to 50, 1234.5678 goes up to 57, and 0.999 carries into the
    // pesos and reads as one. An amount under one peso begins with Cero.
    const struct {
        const char* importe;
        const char* palabras;
    } casos[] = {
        {"1234.5", "Mil Doscientos Treinta Y Cuatro Pesos Con 50/100"},
        {"20", "Veinte Pesos Con 00/100"},
        {"20.004", "Veinte Pesos Con 00/100"},
        {"0.75", "Cero Pesos Con 75/100"},
        {"1234.5678", "Mil Doscientos Treinta Y Cuatro Pesos Con 57/100"},
        {"120.505", "Ciento Veinte Pesos Con 50/100"},
        {"0.999", "Un Pesos Con 00/100"},
        {"1000000", "Un Millón Pesos Con 00/100"},
        {"1000000.001", "Un Millón Pesos Con 00/100"},
        {"1500000000000", "Un Billón Quinientos Mil Millones Pesos Con 00/100"},
        {"9999999999999.99", "Nueve Billones Novecientos Noventa Y Nueve Mil Novecientos Noventa Y Nueve Millones "
                             "Novecientos Noventa Y Nueve Mil Novecientos Noventa Y Nueve Pesos Con 99/100"},
    };
    for (const auto& k : casos)
        EXPECT_EQ(PalabrasImporte(Moneda::DesdeTexto(k.importe)), QString::fromUtf8(k.palabras)) << k.importe;
}

TEST_P(ReciboAuxiliar, SinAplicacionesNiRenglonesSeInformaYNoSeImprime) {
    // Stands for a row left by an earlier print under this key. It must go even though the new
    // fill writes nothing, or the old voucher's row would remain for the next print.
    c().Ejecutar("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, TIPO) VALUES (?, 'FC', '000100000100A', '')",
                 {clave.Texto()});
    // Ten rows per page are asked for, yet an empty voucher gets no blank rows.
    PedidoRecibo p{"CB", "0001", "00000990", "X", "", 1, 10, clave};
    const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.vacio);
    EXPECT_TRUE(r.formulas.isEmpty());
    EXPECT_TRUE(Filas().isEmpty());
}

TEST_P(ReciboAuxiliar, UnaSentenciaFallidaNoDejaNada) {
    Renglon("CB", "00000991", 1, "1110100001", "D", "10");
    Aplicar("CB", "00000991", "FC", "000100000100A", "10");
    // Two copies of five rows each make the 10 checked below.
    PedidoRecibo p{"CB", "0001", "00000991", "X", "", 2, 5, clave};
    ASSERT_TRUE(GeneraAuxiliarRecibo_PagoCobranza(c(), p).ok);
    const auto antes = Filas();
    ASSERT_EQ(antes.size(), 10);
    // Dropping the view makes the next fill fail in the database, after a good print has left its
    // ten rows.
    c().Ejecutar("DROP VIEW VE_SALDOAPLICACION");
    // The error box with its Retry: Retry runs the fill again, Abort leaves.
    dialogos->respuestas << Respuesta::Reintentar << Respuesta::Abortar;
    // Retry meets the same missing view, so the box shows twice before Abort ends the fill.
    const ResultadoRecibo r = GeneraAuxiliarRecibo_PagoCobranza(c(), p);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.vacio);
    EXPECT_TRUE(r.avisado);
    EXPECT_EQ(r.paso, "Filas del comprobante");
    EXPECT_TRUE(r.formulas.isEmpty());
    // The rows of the good print outlive the failed attempts, neither deleted nor doubled.
    EXPECT_EQ(Filas(), antes);
    ASSERT_EQ(dialogos->mostrados.size(), 2);
    for (const MensajeMostrado& m : dialogos->mostrados) {
        EXPECT_EQ(m.estilo & 7, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(m.titulo.contains("GeneraAuxiliarRecibo_PagoCobranza")) << m.titulo.toStdString();
        EXPECT_TRUE(m.texto.contains("CB 000100000991X (Filas del comprobante)")) << m.texto.toStdString();
    }
    // Ignore cannot print half a receipt either: it leaves as Abort does.
    dialogos->mostrados.clear();
    // One answer is enough, as Ignore ends the fill after a single box.
    dialogos->respuestas << Respuesta::Ignorar;
    EXPECT_FALSE(GeneraAuxiliarRecibo_PagoCobranza(c(), p).ok);
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(Filas(), antes);
}
