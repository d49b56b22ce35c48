/*
 * Checks the closing report of a delivery route against a small set of vouchers with known totals.
 * The fixture stores documents, receipts, an expense and a cash count for one date; each database
 * test then sets the report's public filters, calls CargarTotalReparto and compares the returned
 * rows by position or by label. The report is exercised in two modes, by salesman and date or by
 * guide number, and in summary or detailed form. Later tests change the stored rows and load the
 * report again to see how the totals or the errors respond. The voucher key functions are checked
 * apart, without a database.
 */
#include "informe_cierre.h"

#include "base_prueba.h"
#include "configuracion.h"
#include "filas_ruta.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QDate>
#include <gtest/gtest.h>
#include "qstring_gtest.h"

using namespace reports;

namespace {

// Expected amounts in the tests derive from the rows SetUp stores before each of them, so a
// changed amount here moves several totals at once. For salesman 12: documents 1500 - 300 = 1200,
// collections 600 + 400 = 1000, expense 100, cheques 200, bills 500 + 200 = 700.
class InformeCierre : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts below would still run on a setup that did not complete.
        if (HasFatalFailure() || IsSkipped()) return;
        GrabaDfg("EQU_CYB_CreditoCaja", "GS");
        // QVariant() binds NULL: the customer and expense accounts have no means of payment.
        // Wrapping the codes in QVariant too keeps the four tuples of one type, which the braced
        // list needs.
        for (const auto& [cod, desc, medio] : {std::tuple{"CLI1", "Cliente", QVariant()},
                                              std::tuple{"CAJA", "Caja", QVariant("EF")},
                                              std::tuple{"CHEQ", "Cheques", QVariant("CH")},
                                              std::tuple{"GAST", "Gastos varios", QVariant()}})
            c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES (?, ?, ?)", {cod, desc, medio});
        // Documents: an invoice and a credit note of the salesman, one of another salesman.
        Linea("FC", "00000012", 1, "CLI1", "D", "1500", "  12");
        // Line 1 carries the sign of its effect on the debt, as the route
        // load and the demo store it: negative in credit notes and receipts.
        Linea("NC", "00000013", 1, "CLI1", "H", "-300", "  12");
        Linea("NC", "00000013", 2, "GAST", "D", "300", "  12");
        // Same date, other salesman: if the filter let it through, the FC row would read 2.499,00
        // instead of 1.500,00.
        Linea("FC", "00000014", 1, "CLI1", "D", "999", "   7");
        // Receipt 2 pays the invoice, which is on the (empty) guide: a route collection.
        Linea("CB", "00000002", 1, "CLI1", "H", "-600", "  12", "Cobro FC");
        // The cash side of a receipt. It does not enter "TOTAL A CHEQUES/TRANSF/OTROS", which is
        // 200 in the tests; the cash in the report comes from the count stored below.
        Linea("CB", "00000002", 2, "CAJA", "D", "600", "  12");
        c().Ejecutar("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
                     "LETRA_ORIGEN, IMPORTE) VALUES ('CB','0001','00000002','A','FC','0001','00000012','A',600)", {});
        c().Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, TC, SUCURSAL, NUMERO, LETRA, CABNOMBRE) "
                     "VALUES ('', 'FC', '0001', '00000012', 'A', 'ACME')", {});
        // Receipt 3, without application: a current-account collection.
        Linea("CB", "00000003", 1, "CLI1", "H", "-400", "  12", "Cobro cta");
        Linea("CB", "00000003", 2, "CAJA", "D", "200", "  12");
        // Receipt 3 is split in halves, 200 in cash and 200 in cheques. This line alone accounts
        // for the 200,00 of "TOTAL A CHEQUES/TRANSF/OTROS".
        Linea("CB", "00000003", 3, "CHEQ", "D", "200", "  12");
        // The key joins branch 0001, number 00000003 and letter A. The name is appended to the
        // line's detail in the detailed report: "Cobro cta - PEREZ".
        c().Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, NOMBRE) VALUES ('CB', '000100000003A', 'PEREZ')", {});
        // An expense.
        Linea("GS", "00000001", 1, "GAST", "H", "100", "  12", "Nafta");
        // The cash count: 700 in bills.
        c().Ejecutar("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (5, ?, '  12')", {fecha});
        // Two rows of the same account, so the count has to be summed. Their values differ because
        // tests pick the second row by VALOR = 200.
        c().Ejecutar("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, VALOR) VALUES (5, 'CAJA', 500)", {});
        c().Ejecutar("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, VALOR) VALUES (5, 'CAJA', 200)", {});
    }
    // Stores one accounting line, with date, branch 0001, letter A and header name fixed. The
    // salesman goes in as given, so callers pad it to four characters ("  12"), while the report
    // is asked for "12". The sign of the amount is also the caller's: dh does not alter it.
    void Linea(const QString& tc, const QString& numero, int sec, const QString& cuenta, const QString& dh,
               const QString& importe, const QString& vendedor, const QString& detalle = {}) {
        c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                     "IMPORTE, IDVENDEDOR, DETALLE, CABNOMBRE) VALUES (?, ?, '0001', ?, 'A', ?, ?, ?, ?, ?, ?, 'ACME')",
                     {fecha, tc, numero, sec, cuenta, dh, importe, vendedor, detalle});
    }
    // Builds a report for salesman 12 with cash count 5 and four balance rows. Just the first two
    // may count: 1234.56 + 0.50 = 1235.06. The zero row would add a line to the detail, and the
    // totals row would raise the sum to 6235.06. The date text must name the same day as fecha, or
    // no stored line is found.
    InformeCierreReparto Informe() {
        InformeCierreReparto i(c());
        i.fhd = "10/05/2026";
        i.IdVendedor = "12";
        i.idCierre = "5";
        FilaDocumento a;
        a.tc = "FC"; a.idComprobante = "0001000000012A"; a.cuenta = "CLI1"; a.nombre = "ACME";
        a.saldo = Moneda::DesdeTexto("1234.56");
        FilaDocumento b = a;
        b.tc = "NC"; b.idComprobante = "000100000020B"; b.saldo = Moneda::DesdeTexto("0.5");
        FilaDocumento cero = a;
        cero.saldo = Moneda();
        FilaDocumento tot;
        tot.tipo = TipoFila::Totales;
        tot.saldo = Moneda::DesdeTexto("5000");
        a.idComprobante = "000100000012A";
        i.documentos = DocumentosDeRuta({a, b, cero, tot});
        return i;
    }
    const QDate fecha{2026, 5, 10};
};

// Gives one entry per row, so an index found in this list is also the row's index in the report.
// Trimming drops the padding of aligned amounts; tests that care about the raw text call Texto
// directly.
QStringList Textos(const QVector<FilaInforme>& f, int col) {
    QStringList r;
    for (const auto& x : f) r << x.Texto(col).trimmed();
    return r;
}

} // namespace

TEST_P(InformeCierre, ResumenCompleto) {
    auto inf = Informe();
    const auto f = inf.CargarTotalReparto(false);
    // Both columns list every row in order, blank separators included, so a row added or lost
    // fails here. The expense label joins the line's detail and the account's description.
    const QStringList c0{"RENDALIA", "10/05/2026", "", "COMPROBANTE", "FC", "NC", "TOTAL COMPROBANTES", "",
                         "COBRANZAS", "COBRANZAS DEL REPARTO", "TOTAL COBRANZAS", "", "GASTOS",
                         "Nafta Gastos varios",
                         "TOTAL GASTOS", "", "TOTALES", "", "BILLETES", "TOTAL A CHEQUES/TRANSF/OTROS",
                         "TOTAL A GASTOS", "TOTAL A RENDIR", "DIFERENCIA", "TOTAL CTA CTE", ""};
    // The difference is bills + cheques + expenses - collections: 700 + 200 + 100 - 1000 = 0. The
    // expense line shows the plain amount, "100", and its total the formatted one, "100,00".
    const QStringList c1{"Vendedor   12", "", "", "IMPORTE", "1.500,00", "-300,00", "1.200,00", "", "IMPORTE",
                         "600,00", "1.000,00", "", "IMPORTE", "100", "100,00", "", "", "", "700,00", "200,00",
                         "100,00", "-1.000,00", "0,00", "1.235,06", ""};
    EXPECT_EQ(Textos(f, 0), c0);
    QStringList esperado1 = c1;
    esperado1[0] = "Vendedor   12";
    EXPECT_EQ(Textos(f, 1), esperado1);
    EXPECT_EQ(f[0].Texto(1), "Vendedor   12");
    // A difference of exactly zero takes the ordinary total style and green; the next test covers
    // the negative side.
    const auto& dif = f[c0.indexOf("DIFERENCIA")];
    EXPECT_EQ(dif.estilo, EstiloFila::Total);
    EXPECT_EQ(dif.celdas[1].fondo, kVerde);
    EXPECT_TRUE(dif.celdas[1].derecha);
    EXPECT_EQ(f[3].celdas[0].fondo, kVerde);
    EXPECT_EQ(f[4].estilo, EstiloFila::Normal);
    EXPECT_EQ(f[c0.indexOf("DIFERENCIA") + 1].estilo, EstiloFila::Ninguno);
}

TEST_P(InformeCierre, DetalladoYDiferenciaNegativa) {
    // Lowers the count to 500 + 150 = 650, so the difference becomes 650 + 200 + 100 - 1000 = -50,
    // which must switch both the style and the colour.
    c().Ejecutar("UPDATE V_MV_CIERRECAJA00 SET VALOR = 150 WHERE VALOR = 200", {});
    auto inf = Informe();
    const auto f = inf.CargarTotalReparto(true);
    const QStringList c0 = Textos(f, 0);
    const int cob = c0.indexOf("COBRANZAS");
    // The main form's empty guide number: receipt 2 pays a document on the
    // empty guide, a route collection; receipt 3 is a current-account one.
    EXPECT_EQ(f[cob + 1].Texto(0), "CB_000100000002A");
    EXPECT_EQ(f[cob + 1].Texto(1), "600"); // a collection line's amount: a plain number, no alignment
    EXPECT_FALSE(f[cob + 1].celdas[1].derecha);
    EXPECT_EQ(f[cob + 1].Texto(2), "ACME");
    EXPECT_EQ(f[cob + 2].Texto(0), "TOTAL CB DEL REPARTO");
    EXPECT_EQ(f[cob + 2].Texto(1), "600,00");
    EXPECT_EQ(f[cob + 2].celdas[0].fondo, kCian);
    EXPECT_EQ(f[cob + 3].Texto(0), "CB_000100000003A");
    EXPECT_EQ(f[cob + 3].Texto(1), "400");
    EXPECT_EQ(f[cob + 3].Texto(2), "Cobro cta - PEREZ");
    // The total comes straight after receipt 3: by salesman there is no current-account subtotal,
    // unlike in guide mode, where "TOTAL CB CTA.CTE" appears.
    EXPECT_EQ(f[cob + 4].Texto(0), "TOTAL COBRANZAS");
    const int dif = c0.indexOf("DIFERENCIA");
    EXPECT_EQ(f[dif].Texto(1), "-50,00");
    EXPECT_EQ(f[dif].estilo, EstiloFila::TotalNegativo);
    EXPECT_EQ(f[dif].celdas[1].fondo, kRojo);
    EXPECT_EQ(f[dif + 1].Texto(0), "");
    EXPECT_EQ(f[dif + 2].Texto(0), "CTA CTE");
    EXPECT_EQ(f[dif + 2].celdas[0].fondo, kVerde);
    // Real line keys, so a double-click opens the voucher; the totals row and
    // a zero balance are left out.
    EXPECT_EQ(f[dif + 3].Texto(0), "FC_000100000012A");
    EXPECT_EQ(f[dif + 3].Texto(1).trimmed(), "1.234,56");
    EXPECT_EQ(f[dif + 3].Texto(2), "ACME (CLI1)");
    EXPECT_EQ(f[dif + 4].Texto(0), "NC_000100000020B");
    EXPECT_EQ(f[dif + 5].Texto(0), "TOTAL CTA CTE");
    EXPECT_EQ(f[dif + 5].Texto(1), "1.235,06");
    EXPECT_EQ(f[dif + 5].celdas[0].fondo, kCian);
    // The detailed report ends on this total, whereas the summary has one more blank row after it.
    EXPECT_EQ(f.size(), dif + 6);
}

TEST_P(InformeCierre, SinRecibosNiCierre) {
    InformeCierreReparto i(c());
    // One day after the stored lines, and with a count number that has no rows. The headings and
    // totals must still appear, with 0,00, since the report is read by label even on an empty day.
    i.fhd = "11/05/2026";
    i.IdVendedor = "12";
    i.idCierre = "0";
    const auto f = i.CargarTotalReparto(false);
    const QStringList c0 = Textos(f, 0);
    EXPECT_EQ(f[c0.indexOf("COMPROBANTE") + 1].Texto(1), "0,00");
    EXPECT_EQ(f[c0.indexOf("COBRANZAS") + 1].Texto(0), "COBRANZAS DEL REPARTO");
    EXPECT_EQ(f[c0.indexOf("TOTAL COBRANZAS")].Texto(1), "0,00");
    EXPECT_EQ(f[c0.indexOf("BILLETES")].Texto(1), "0,00");
    EXPECT_EQ(f[c0.indexOf("DIFERENCIA")].Texto(1), "0,00");
}

TEST_P(InformeCierre, TextosHostilesYFechaInvalida) {
    InformeCierreReparto i(c());
    i.fhd = "10/05/2026";
    // The quotes must be taken as part of the value, so the text equals no stored salesman. The
    // date is valid in this first run, which leaves the salesman as the one odd input.
    i.IdVendedor = "12' OR '1'='1";
    const auto f = i.CargarTotalReparto(false);
    const QStringList c0 = Textos(f, 0);
    EXPECT_EQ(c0.indexOf("FC"), -1); // no salesman matches, nothing leaks
    EXPECT_EQ(f[c0.indexOf("TOTAL COMPROBANTES")].Texto(1), "0,00");
    // A date that cannot be read has to stop the report with FechaInvalida; an empty report would
    // look like a day without movements.
    i.fhd = "10/05/2026' OR '1'='1";
    EXPECT_THROW(i.CargarTotalReparto(false), FechaInvalida);
    EXPECT_EQ(i.ElCliente2("x' OR '1'='1_0001"), QString());
}

TEST_P(InformeCierre, ModoGuia) {
    c().Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, CABNOMBRE) "
                 "VALUES ('G1', 'CB', '0001', '00000002', 'A', 600, 0, 'ACME')", {});
    // The annulled receipt must be listed with amount 0 and leave its 50 out of the totals: "TOTAL
    // CB CTA.CTE" stays at 0,00.
    c().Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, CABNOMBRE) "
                 "VALUES ('G1', 'CB', '0001', '00000009', 'A', 50, 1, 'ANULADO')", {});
    // Puts on G1 the invoice that receipt 2 pays according to the application stored in SetUp,
    // which makes that receipt a route collection of this guide.
    c().Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, TC, SUCURSAL, NUMERO, LETRA, CABNOMBRE) "
                 "VALUES ('G1', 'FC', '0001', '00000012', 'A', 'ACME')", {});
    c().Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, TC, IMPORTE, DETALLE) VALUES ('G1', 'GS', 30, 'Peaje')", {});
    c().Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, TC, IMPORTE, DETALLE) VALUES ('G1', 'GS', 1234.5, 'Nafta')", {});
    InformeCierreReparto i(c());
    i.EsReparto = true;
    i.NroReparto = "G1";
    i.fhd = "10/05/2026";
    i.IdVendedor = "12";
    const auto f = i.CargarTotalReparto(true);
    const QStringList c0 = Textos(f, 0);
    EXPECT_NE(c0.indexOf("TOTAL REPARTO"), -1);
    const int cob = c0.indexOf("COBRANZAS");
    EXPECT_EQ(f[cob + 1].Texto(0), "CB_000100000002A");
    EXPECT_EQ(f[cob + 1].Texto(2), "ACME");
    EXPECT_EQ(f[cob + 2].Texto(0), "TOTAL CB DEL REPARTO");
    EXPECT_EQ(f[cob + 3].Texto(0), "CB_000100000009A"); // annulled, no application: current account
    EXPECT_EQ(f[cob + 3].Texto(1), "0"); // annulled
    EXPECT_EQ(f[cob + 3].Texto(2), "ANULADO");
    EXPECT_EQ(f[c0.indexOf("TOTAL CB CTA.CTE")].Texto(1), "0,00");
    EXPECT_EQ(f[c0.indexOf("TOTAL CB DEL REPARTO")].Texto(1), "600,00");
    // Expenses as stored, not right-aligned; their total formatted.
    EXPECT_EQ(f[c0.indexOf("Peaje")].Texto(1), "30");
    EXPECT_EQ(f[c0.indexOf("Nafta")].Texto(1), "1234,5");
    EXPECT_FALSE(f[c0.indexOf("Nafta")].celdas[1].derecha);
    // 30 + 1234.50 = 1264.50. The 100 stored by SetUp as an accounting line is not included,
    // because in guide mode the expenses come from the guide's own rows.
    EXPECT_EQ(f[c0.indexOf("TOTAL GASTOS")].Texto(1), "1.264,50");
    EXPECT_TRUE(f[c0.indexOf("TOTAL GASTOS")].celdas[1].derecha);
}

// Gives the suite the engine that GetParam() returns. GoogleTest expands parameters when the
// program starts, so the TEST_P cases written further down run with it too.
RENDALIA_EN_AMBOS_MOTORES(InformeCierre);

TEST(ClaveLinea, Lectura) {
    // The text before "_" is the type, whatever its length; then come four characters of branch,
    // eight of number, and the last character as letter. Short remainders are clipped, not
    // rejected: in "Nafta_x" the single "x" serves as branch and as letter, and the number is
    // empty. Without "_" there is no key.
    const struct { const char* texto; bool hay; const char* tc; const char* suc; const char* num; const char* let; } casos[] = {
        {"CB_000100001234A", true, "CB", "0001", "00001234", "A"},
        {"NCFP_000200000001B", true, "NCFP", "0002", "00000001", "B"},
        {"GASTOS", false, "", "", "", ""},
        {"", false, "", "", "", ""},
        {"Nafta_x", true, "Nafta", "x", "", "x"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto);
        const auto r = LeerClaveLinea(k.texto);
        // Fatal on a mismatch, because the lines below dereference the optional.
        ASSERT_EQ(r.has_value(), k.hay);
        if (!r) continue;
        EXPECT_EQ(r->tc, k.tc);
        EXPECT_EQ(r->sucursal, k.suc);
        EXPECT_EQ(r->numero, k.num);
        EXPECT_EQ(r->letra, k.let);
    }
    EXPECT_EQ(ClaveDeLinea(" FC ", "000100000012A"), "FC_000100000012A");
}

// By salesman and date the summary has no current-account subtotal: "TOTAL
// COBRANZAS" holds the route's and the current account's collections; "TOTAL
// A RENDIR" is a minus sign and the amount: "-0,00" with nothing to render.
TEST_P(InformeCierre, ElResumenSumaYRindeConSigno) {
    // Finds a row by its label and reads its amount as a number. Thousands dots go first and the
    // comma becomes a point afterwards: "1.000,00", "1000,00", "1000.00". In the reverse order the
    // decimal point would be removed as well. A missing label records a failure and returns zero,
    // since a lambda with a result cannot use a fatal assertion.
    auto leer = [](const QVector<FilaInforme>& f, const QString& rotulo) {
        for (const auto& x : f)
            if (x.Texto(0).trimmed() == rotulo) return Utilidades::TextoAMoneda(x.Texto(1).trimmed().remove('.').replace(',', '.'));
        ADD_FAILURE() << "sin fila " << rotulo.toStdString();
        return Moneda();
    };
    auto inf = Informe();
    const auto f = inf.CargarTotalReparto(false);
    EXPECT_EQ(leer(f, "COBRANZAS DEL REPARTO"), Moneda::DesdeEntero(600));
    EXPECT_EQ(leer(f, "TOTAL COBRANZAS"), Moneda::DesdeEntero(1000));
    for (const auto& x : f) EXPECT_NE(x.Texto(0).trimmed(), "COBRANZAS CTA.CTE");

    c().Ejecutar("DELETE FROM MV_ASIENTOS WHERE TC = 'CB'");
    auto vacio = Informe();
    const auto g = vacio.CargarTotalReparto(false);
    for (const auto& x : g)
        if (x.Texto(0).trimmed() == "TOTAL A RENDIR") {
            // Compared as text, because a numeric zero would lose the minus sign.
            EXPECT_EQ(x.Texto(1).trimmed(), "-0,00");
        }
}

// An expense and a receipt whose account the chart of accounts lacks are
// listed and added all the same: "TOTAL GASTOS", "TOTAL COBRANZAS" and the
// difference count them.
TEST_P(InformeCierre, CuentaInexistenteSeListaYSeSuma) {
    auto leer = [](const QVector<FilaInforme>& f, const QString& rotulo) {
        for (const auto& x : f)
            if (x.Texto(0).trimmed() == rotulo) return Utilidades::TextoAMoneda(x.Texto(1).trimmed().remove('.').replace(',', '.'));
        ADD_FAILURE() << "sin fila " << rotulo.toStdString();
        return Moneda();
    };
    auto antes = Informe();
    const auto a = antes.CargarTotalReparto(false);
    // NOEXISTE is not among the accounts SetUp stores. The baseline was loaded before these
    // inserts, so the checks measure just what the two lines add: 77 of expenses, and 50 of
    // collections from a line stored as -50.
    Linea("GS", "00000002", 1, "NOEXISTE", "H", "77", "  12", "Peaje");
    Linea("CB", "00000004", 1, "NOEXISTE", "H", "-50", "  12", "Cobro");
    auto despues = Informe();
    const auto d = despues.CargarTotalReparto(false);
    EXPECT_EQ(leer(d, "TOTAL GASTOS") - leer(a, "TOTAL GASTOS"), Moneda::DesdeEntero(77));
    EXPECT_EQ(leer(d, "TOTAL COBRANZAS") - leer(a, "TOTAL COBRANZAS"), Moneda::DesdeEntero(50));
    // The label is the detail alone, as there is no account description to join to it.
    EXPECT_TRUE(Textos(d, 0).contains("Peaje")) << Textos(d, 0).join(" | ").toStdString();
}

// Every amount the report adds and every annulment mark it reads, left
// unreadable in turn: the report stops naming the column and the row; none
// is added as 0 nor taken as annulled. Mended, the report is whole again.
TEST_P(InformeCierre, NadaIlegibleSeSumaComoCeroNiSeDaPorAnulado) {
    const bool sqlite = GetParam() == Motor::SQLite;
    // One damage and its undoing. reparar must put back the exact fixture value, since the report
    // is compared with the one loaded before the damage; columna is the full text expected from
    // the exception, and guia selects the mode that reads the damaged table.
    struct Caso {
        QString estropear, reparar, columna;
        bool guia;
    };
    // One case for each kind of accounting line that is added: document, receipt, cheque and
    // expense. Vouchers are named by type, branch, number and letter; the expense is named by its
    // label in the report.
    QList<Caso> casos = {
        {"UPDATE MV_ASIENTOS SET IMPORTE = NULL WHERE TC = 'FC' AND NUMERO = '00000012' AND SECUENCIA = 1",
         "UPDATE MV_ASIENTOS SET IMPORTE = 1500 WHERE TC = 'FC' AND NUMERO = '00000012' AND SECUENCIA = 1",
         "IMPORTE de MV_ASIENTOS del comprobante FC 0001-00000012 A", false},
        {"UPDATE MV_ASIENTOS SET IMPORTE = NULL WHERE TC = 'CB' AND NUMERO = '00000003' AND SECUENCIA = 1",
         "UPDATE MV_ASIENTOS SET IMPORTE = -400 WHERE TC = 'CB' AND NUMERO = '00000003' AND SECUENCIA = 1",
         "IMPORTE de MV_ASIENTOS del comprobante CB 0001-00000003 A", false},
        {"UPDATE MV_ASIENTOS SET IMPORTE = NULL WHERE TC = 'CB' AND NUMERO = '00000003' AND SECUENCIA = 3",
         "UPDATE MV_ASIENTOS SET IMPORTE = 200 WHERE TC = 'CB' AND NUMERO = '00000003' AND SECUENCIA = 3",
         "IMPORTE de MV_ASIENTOS del comprobante CB 0001-00000003 A", false},
        {"UPDATE MV_ASIENTOS SET IMPORTE = NULL WHERE TC = 'GS'", "UPDATE MV_ASIENTOS SET IMPORTE = 100 WHERE TC = 'GS'",
         "IMPORTE de MV_ASIENTOS del gasto Nafta Gastos varios", false},
    };
    // SQLite can keep text in a numeric column, so these damages are tried just there; NULL serves
    // for both kinds of run.
    if (sqlite) {
        casos.append({"UPDATE MV_ASIENTOS SET IMPORTE = 'mil' WHERE TC = 'FC' AND NUMERO = '00000012' AND SECUENCIA = 1",
                      "UPDATE MV_ASIENTOS SET IMPORTE = 1500 WHERE TC = 'FC' AND NUMERO = '00000012' AND SECUENCIA = 1",
                      "IMPORTE de MV_ASIENTOS del comprobante FC 0001-00000012 A", false});
        // The rows of the count are picked by value, so the repair has to look for the damaged
        // text: 200 is no longer there to be found.
        casos.append({"UPDATE V_MV_CIERRECAJA00 SET VALOR = '' WHERE VALOR = 200",
                      "UPDATE V_MV_CIERRECAJA00 SET VALOR = 200 WHERE VALOR = ''",
                      "VALOR de V_MV_CIERRECAJA00 del cierre 5", false});
    }
    // The guide's collection, with its annulment mark.
    c().Ejecutar("INSERT INTO VT_GUIADECARGA (NROGUIACARGAR, CUENTA, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, ANULADA, "
                 "CABNOMBRE) VALUES ('G1', 'CLI1', 'CB', '0001', '00000002', 'A', 600, 0, 'ACME')", {});
    casos.append({"UPDATE VT_GUIADECARGA SET IMPORTE = NULL WHERE NROGUIACARGAR = 'G1'",
                  "UPDATE VT_GUIADECARGA SET IMPORTE = 600 WHERE NROGUIACARGAR = 'G1'",
                  "IMPORTE de VT_GUIADECARGA del comprobante CB 0001-00000002 A", true});
    if (sqlite)
        for (const char* marca : {"''", "'abc'"})
            casos.append({QString("UPDATE VT_GUIADECARGA SET ANULADA = %1 WHERE NROGUIACARGAR = 'G1'").arg(marca),
                          "UPDATE VT_GUIADECARGA SET ANULADA = 0 WHERE NROGUIACARGAR = 'G1'",
                          "ANULADA de VT_GUIADECARGA del comprobante CB 0001-00000002 A", true});
    auto informe = [&](bool guia) {
        auto i = Informe();
        if (guia) {
            i.EsReparto = true;
            i.NroReparto = "G1";
        }
        return i;
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.estropear.toStdString());
        // Taken anew for each case, in that case's mode, so it is also a check that the earlier
        // repairs left a report that loads.
        const QString antes = Textos(informe(k.guia).CargarTotalReparto(false), 1).join('|');
        c().Ejecutar(k.estropear, {});
        auto i = informe(k.guia);
        try {
            i.CargarTotalReparto(false);
            // Not fatal, so the repair below still runs and the next case starts from whole data.
            ADD_FAILURE() << "added as 0 or taken as annulled";
        } catch (const ValorIlegible& e) {
            EXPECT_EQ(e.columna(), k.columna);
        }
        c().Ejecutar(k.reparar, {});
        EXPECT_EQ(Textos(informe(k.guia).CargarTotalReparto(false), 1).join('|'), antes);
    }
    // NULL is not annulled: the collection counts.
    c().Ejecutar("UPDATE VT_GUIADECARGA SET ANULADA = NULL WHERE NROGUIACARGAR = 'G1'", {});
    auto i = informe(true);
    i.CargarTotalReparto(false);
    // Adds both totals because the invoice paid by this receipt is not on G1 in this test; what
    // matters is that the 600 counts, not under which heading. A NULL mark is accepted, while a
    // NULL amount stopped the report above.
    EXPECT_EQ(i.totalCobranzasReparto + i.totalCobranzasCtaCte, Moneda::DesdeEntero(600));
}
