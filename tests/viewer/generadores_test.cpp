/*
 * Drives the HTML generators of clsConsCptesVtas against a seeded database and checks the pages
 * they write. The fixture loads the data, fixes the dates and gives the tests one output path; a
 * test calls a generator, reads that file back, and compares it with a stored page or looks for
 * exact HTML fragments. Message boxes are answered from the queue dialogos->respuestas and
 * recorded in dialogos->mostrados, so an answer has to be queued before the call that raises the
 * box. The generators share cls, so pClientes, the dates and the output file carry over from one
 * call to the next inside a test.
 */
#include "base_prueba.h"
#include "comprobante_familia.h"
#include "cons_cptes_vtas.h"
#include "datos_visor.h"
#include "recordset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace visor;

namespace {

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    // A file that cannot be opened reads as empty, so a missing page and an empty one look alike
    // to the caller. Checks that some text is absent hold on both; checks that text is present do
    // not.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Generadores : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function. Without
        // this test the inserts below would still run after a setup that did not complete.
        if (IsSkipped() || HasFatalFailure()) return;
        CargarDatosVisor(c());
        // Runs a statement without parameters, so values are written into the SQL text itself;
        // tests that need odd or computed values bind them with ? instead.
        auto sql = [&](const char* s) { c().Ejecutar(QString::fromUtf8(s), {}); };
        sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION) VALUES ('FC', 1, 'FACTURA')");
        sql("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION) VALUES ('CB', 1, 'RECIBO')");
        sql("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL) VALUES ('1120100001', 'ALMACEN LOS ANDES S.R.L.')");
        sql("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('  11', 'BANCO NACION')");
        // The bank code carries the same two leading blanks as the V_TA_BANCOS row above, because
        // the codes are compared as text. The angle brackets in DETALLE make the stored cheque
        // page depend on how markup in data is written.
        sql("UPDATE MV_ASIENTOS SET IDBANCO = '  11', CLEARING = 48, DETALLE = 'Cheque <al dia>' WHERE SECUENCIA = 4");
        sql("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION) VALUES ('VIS', 'VISITA')");
        sql("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION) VALUES ('P', 'PENDIENTE')");
        sql("INSERT INTO MV_AGENDANOVEDADES (FECHAHORA, PARA, CUENTA, IDTAREA, DETALLE, USUARIO, NUMERO, CODIGOESTADO) "
            "VALUES ('2026-03-05 16:30:00', 'CAJERO', '1120100001', 'VIS', 'Llevar <lista> & precios', 'ADMIN', 1, 'P')");
        // The row with nothing to look up: no time, and account, task and status codes that none
        // of the inserts above define. Its text 'Sin datos' is what the filter test searches for.
        sql("INSERT INTO MV_AGENDANOVEDADES (FECHAHORA, PARA, CUENTA, IDTAREA, DETALLE, USUARIO, NUMERO, CODIGOESTADO) "
            "VALUES (NULL, 'ADMIN', '999', 'XX', 'Sin datos', 'ADMIN', 2, 'Z')");
        // An annulled invoice and a credit note for the list's totals.
        sql("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, "
            "IMPORTE, USUARIO, ANULADA, MONEDA) VALUES ('2026-03-03', 'FC', '000100001235A', '0', '0001', '00001235', 'A', "
            "'1120100001', 'ALMACEN LOS ANDES S.R.L.', 500, 'ADMIN', 1, '   1')");
        // ANULADA is NULL here on purpose, unlike the 1 of the invoice before it: the list must
        // treat NULL as not annulled and add these 100 to its total.
        sql("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, "
            "IMPORTE, USUARIO, ANULADA, MONEDA) VALUES ('2026-03-03', 'NC', '000100000009A', '0', '0001', '00000009', 'A', "
            "'1120100001', 'ALMACEN LOS ANDES S.R.L.', 100, 'CAJERO', NULL, '   1')");
        // The entry for invoice 0001-00001234-A: 1210.5 debited to the client here and credited to
        // another account by the next insert, so it balances. The debt tests read this amount, and
        // one of them spoils it through SECUENCIA = 1.
        sql("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE, DETALLE) "
            "VALUES ('2026-03-02', 'FC', '0001', '00001234', 'A', 1, '1120100001', 'D', 1210.5, 'Factura')");
        sql("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE, DETALLE) "
            "VALUES ('2026-03-02', 'FC', '0001', '00001234', 'A', 2, '1110100001', 'H', 1210.5, 'Factura')");
        cls = std::make_unique<clsConsCptesVtas>(c());
        // Both dates are pinned because pages are compared byte for byte; with a running clock,
        // anything counted up to today, such as days overdue, would change from one day to the
        // next.
        cls->hoy = QDate(2026, 3, 7);
        cls->fechaServidor = [] { return QDate(2026, 3, 7); };
        ruta = dir.filePath("informe.htm");
    }
    // Compares the page last written to ruta with the stored one, so it must be called before
    // another generator overwrites that file.
    void Comparar(const QString& nombre) {
        const QByteArray pagina = Leer(ruta);
        const QString guardada = QString(PAGINAS_DIR) + "/" + nombre;
        // Only the SQLite run rewrites the stored page. The other engine is then held to the same
        // file, which is how the two are kept to identical output.
        if (qEnvironmentVariableIsSet("RENDALIA_REGENERAR_PAGINAS") && GetParam() == Motor::SQLite) {
            // The file lives in this inner block so that it is flushed and closed before the
            // comparison below reads the same path again.
            QFile f(guardada);
            // ASSERT_TRUE returns from this helper only; the test that called it carries on with
            // its next statement.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pagina);
        }
        EXPECT_EQ(pagina.toStdString(), Leer(guardada).toStdString()) << nombre.toStdString();
    }
    std::unique_ptr<clsConsCptesVtas> cls;
    // Every generator call in this suite writes here, so a page that is needed later must be read
    // into a variable before the next call.
    QString ruta;
};

} // namespace

TEST_P(Generadores, ListaDeComprobantes) {
    cls->pClientes = true;
    // The title holds angle brackets, so the stored page also fixes how a title with markup
    // characters is written.
    cls->writeHTML(ruta, "Ventas <marzo>", "", "01/03/2026", "31/03/2026", "", "", "", "CPTES", "", "", "", {}, "", false,
                   true);
    Comparar("lista_comprobantes.htm");
    // Latin-1 maps each byte to one character, so decoding cannot fail or merge bytes, whatever
    // the page holds.
    const QString p = QString::fromLatin1(Leer(ruta));
    // The annulled invoice is highlighted and not summed; a voucher whose
    // ANULADA is null (the credit note, the demo's) is not annulled: shown
    // plain and summed, so TOTAL adds up the plain rows above it.
    EXPECT_TRUE(p.contains("<TD CLASS=TableRow3> TOTAL </TD><TD CLASS=TableRow3 align=right> 2461,5</TD>"));
    // The count covers all eight vouchers in the table, the annulled one included, while the total
    // above leaves out its 500.
    EXPECT_TRUE(p.contains("<TD CLASS=TableRow3> COMPROBANTES </TD><TD CLASS=TableRow3 align=right> 8</TD>"));
    EXPECT_TRUE(p.contains("<TD CLASS=TableRow3> ANULADOS </TD><TD CLASS=TableRow3 align=right> 1</TD>"));
}

TEST_P(Generadores, ListaFiltrosConValoresHostiles) {
    cls->pClientes = true;
    struct Caso {
        const char* nombre; const char* tc; const char* suc; const char* num; const char* letra; const char* usuario;
        // How many vouchers the filters must leave. Only the text filters vary between cases; the
        // dates stay empty.
        int filas;
    };
    // A trailing * stands for any ending: 'ALMACEN*' finds both FC invoices and 'CAJ*' finds the
    // credit note entered by CAJERO. Branch 1 and number 1234 are padded to 0001 and 00001234
    // before they are compared. The quoted SQL fragments must match as plain text, which means no
    // row.
    const Caso casos[] = {
        {"", "FC", "", "", "", "", 2},
        {"", "CB", "", "", "", "", 1},
        {"", "", "1", "1234", "", "", 1},            // branch and number zero-padded
        {"ALMACEN*", "FC", "", "", "", "", 2},
        {"ALMACEN LOS ANDES S.R.L.", "NC", "", "", "", "CAJ*", 1},
        {"' OR '1'='1", "", "", "", "", "", 0},       // pasted into no SQL
        {"", "FC' OR 'x'='x", "", "", "", "", 0},
        {"", "", "", "", "A'; DROP TABLE V_MV_CPTE; --", "", 0},
        {"", "", "", "", "", "%' OR USUARIO LIKE '%", 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.nombre) + "|" + k.tc + "|" + k.letra + "|" + k.usuario);
        cls->writeHTML(ruta, "T", "", "", "", "", "", k.nombre, k.tc, k.suc, k.num, k.letra, {}, k.usuario);
        const QString p = QString::fromLatin1(Leer(ruta));
        // Each listed row carries two links with this prefix, one on the type and one on the
        // number, so half the count is the number of rows: two invoices give four links.
        EXPECT_EQ(p.count("<A HREF=\"_TCorigen_") / 2, k.filas) << p.toStdString();
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    // The eight vouchers are still there, so the DROP TABLE passed as a letter was never run as a
    // statement.
    EXPECT_EQ(Filas("V_MV_CPTE"), 8);
    // A date that is no date is refused before the query, through the handler.
    dialogos->respuestas.enqueue(3);
    cls->writeHTML(ruta, "T", "", "31/02/2026", "", "", "", "", "", "", "", "");
    EXPECT_EQ(dialogos->mostrados.size(), 1);
}

TEST_P(Generadores, NovedadesChequesRankingTotales) {
    cls->writeHTML2(ruta, "Agenda", "", {}, {"ID"});
    Comparar("novedades.htm");
    // Had the value been pasted into the SQL, its OR '1'='1' would have selected every row, 'Sin
    // datos' among them.
    cls->writeHTML2(ruta, "Agenda", "", {Termino{"USUARIO", "=", "nadie' OR '1'='1"}});
    EXPECT_FALSE(Leer(ruta).contains("Sin datos"));
    dialogos->respuestas.enqueue(3);
    // A column name cannot be a bound parameter, so the generator has to refuse one that is no
    // column. The refusal raises a box, hence the answer queued just before.
    cls->writeHTML2(ruta, "Agenda", "", {Termino{"1=1; DROP TABLE X", "=", 1}});
    EXPECT_EQ(dialogos->mostrados.size(), 1);

    cls->pClientes = true;
    cls->writeHTML3(ruta, "Cheques", "");
    Comparar("cheques.htm");

    cls->writeHTML4(ruta, "Ranking", "", "", "", "1120100001", "");
    Comparar("ranking.htm");

    cls->writeHTML5(ruta, "Totales", "", "01/03/2026", "", "", "");
    Comparar("totales_tipo.htm");
    // A range in 2020 lies before the seeded movements and shows what the page says when nothing
    // falls inside it.
    cls->writeHTML5(ruta, "Totales", "", "01/01/2020", "02/01/2020", "", "");
    EXPECT_TRUE(Leer(ruta).contains("NO REGISTRA"));
    // A bound of blanks is a bound: from the first day the server knew.
    cls->writeHTML5(ruta, "Totales", "", "   ", "", "", "");
    // Kept in a variable because the next call overwrites the file. A lower bound of blanks and an
    // empty one must give the same bytes.
    const QByteArray todos = Leer(ruta);
    cls->writeHTML5(ruta, "Totales", "", "", "", "", "");
    EXPECT_EQ(Leer(ruta), todos);
    // On the upper side the two differ: an empty bound means no limit, as in the call before,
    // while blanks are applied as a limit that no date reaches down to.
    cls->writeHTML5(ruta, "Totales", "", "", "  ", "", "");
    EXPECT_TRUE(Leer(ruta).contains("NO REGISTRA"));
    EXPECT_EQ(dialogos->mostrados.size(), 1) << "only the column that is no column was refused";
}

// A news row's time is written whatever it is: at midnight too, and the
// seconds of any other time.
TEST_P(Generadores, NovedadesConSuHoraSiempre) {
    struct Caso {
        const char *guardada, *escrita;
    };
    const Caso casos[] = {
        {"2026-03-07 00:00:00", "07/03/2026 00:00:00"},
        {"2026-03-07 00:00:01", "07/03/2026 00:00:01"},
        {"2026-12-31 23:59:59", "31/12/2026 23:59:59"},
        {"2026-03-05 16:30:00", "05/03/2026 16:30:00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.guardada);
        // The table is emptied for each case so that the page holds just the row inserted next and
        // cannot match on an earlier case.
        c().Ejecutar("DELETE FROM MV_AGENDANOVEDADES", {});
        c().Ejecutar("INSERT INTO MV_AGENDANOVEDADES (FECHAHORA, PARA, CUENTA, IDTAREA, DETALLE, USUARIO, NUMERO, "
                     "CODIGOESTADO) VALUES (?, 'CAJERO', '1120100001', 'VIS', 'Visita', 'ADMIN', 1, 'P')",
                     {QDateTime::fromString(k.guardada, "yyyy-MM-dd HH:mm:ss")});
        cls->writeHTML2(ruta, "Agenda", "");
        const QString p = QString::fromLatin1(Leer(ruta));
        // The time cell is checked together with the CAJERO cell after it, so a time printed
        // elsewhere on the page does not count.
        EXPECT_TRUE(p.contains("<TD CLASS=TableRow>" + QString(k.escrita) + "</TD><TD CLASS=TableRow>CAJERO</TD>"))
            << p.toStdString();
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(Generadores, DeudaDeClientes) {
    QString desde, hasta = "  ";
    // The account bounds are passed by reference and written back: the empty desde and the blank
    // hasta both receive default accounts, which the next two checks read. That is why callers
    // pass variables rather than literals.
    cls->writeHTML6(ruta, "Deuda", "", "", "", desde, hasta, "CCRES");
    EXPECT_EQ(desde, "112010001");
    EXPECT_EQ(hasta, "112019999");
    EXPECT_TRUE(Leer(ruta).contains("NO REGISTRA")); // "1120100001" > "112019999"
    struct Caso { const char* desde; const char* hasta; const char* tipo; const char* archivo; };
    const Caso casos[] = {
        {"1120100001", "1120100001", "CCRES", "deuda_saldos.htm"},
        {"1120100001", "1120100001", "CCDET", "deuda_movimientos.htm"},
    };
    for (const Caso& k : casos) {
        // Fresh copies for each case, since writeHTML6 may change the bounds it is given.
        QString d = k.desde, h = k.hasta;
        cls->writeHTML6(ruta, "Deuda", "", "", "", d, h, k.tipo);
        Comparar(k.archivo);
    }
    // Hostile bounds are bound values: nothing listed, nothing broken.
    for (const char* hostil : {"' OR '1'='1", "0'; DELETE FROM VT_CLIENTES; --"}) {
        QString d = hostil, h = hostil;
        cls->writeHTML6(ruta, "Deuda", "", "", "", d, h, "CCDET");
        EXPECT_TRUE(Leer(ruta).contains("NO REGISTRA")) << hostil;
    }
    // The client is still there, so the DELETE inside the second bound was not executed.
    EXPECT_EQ(Filas("VT_CLIENTES"), 1);
    // Another mode lists nothing.
    QString d = "1", h = "9";
    cls->writeHTML6(ruta, "Deuda", "", "", "", d, h, "OTRO");
    EXPECT_TRUE(Leer(ruta).contains("NO REGISTRA"));
}

// A list whose condition selects nothing ends with its caption row: no
// data lines and no closing of the table.
TEST_P(Generadores, ListasSinFilasTerminanEnLosTitulos) {
    // The calls are wrapped in lambdas so that they run inside the loop, after pClientes is set
    // and under the trace that names the list.
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"novedades", [&] { cls->writeHTML2(ruta, "Agenda", "", {Termino{"USUARIO", "=", "NADIE"}}); }},
        {"cheques", [&] { cls->writeHTML3(ruta, "Cheques", "", {Termino{"TC", "=", "ZZ"}}); }},
        {"ranking", [&] { cls->writeHTML4(ruta, "Ranking", "", "01/01/2020", "02/01/2020", "", ""); }},
    };
    cls->pClientes = true;
    for (const auto& [nombre, escribir] : casos) {
        SCOPED_TRACE(nombre);
        escribir();
        const QString p = QString::fromLatin1(Leer(ruta));
        // The page must stop right after the caption row. The ranking of purchases, which has
        // rows, ends with </TABLE> instead.
        EXPECT_TRUE(p.endsWith("</TD>\r\n</TR>\r\n")) << p.toStdString();
        EXPECT_FALSE(p.contains("\r\n</TABLE>\r\n"));
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// A cheque whose voucher has no branch links to its type with an empty id;
// a bank without a row leaves its cell empty; the newest cheque comes first.
TEST_P(Generadores, ChequeSinComprobanteNiBanco) {
    // Bank '  99' has no row in V_TA_BANCOS, and SUCURSAL is NULL although the number is filled
    // in. A missing branch alone is enough to leave the whole voucher id empty in both links.
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE, "
                 "IDBANCO, NROCOMPROBANTEBANCARIO) VALUES ('2026-03-06', 'CB', NULL, '00000056', 'X', 2, '1110200001', "
                 "'D', 75.25, '  99', '00077777')",
                 {});
    cls->pClientes = true;
    cls->writeHTML3(ruta, "Cheques", "");
    const QString p = QString::fromLatin1(Leer(ruta));
    const QString fila = "<TD CLASS=TableRow>06/03/2026</TD><TD CLASS=TableRow></TD><TD CLASS=TableRow></TD>"
                         "<TD CLASS=TableRow>00077777</TD><TD CLASS=TableRow> 75,25</TD><TD CLASS=TableRow> </TD>"
                         "<TD CLASS=TableRow><B><A HREF=\"_TCorigen_CB_CpteOrigen_\">CB</TD></B>"
                         "<TD CLASS=TableRow><B><A HREF=\"_TCorigen_CB_CpteOrigen_\"></TD></B>";
    ASSERT_TRUE(p.contains(fila)) << p.toStdString();
    // If the older cheque were not on the page, indexOf would give -1 and this would fail too, so
    // it checks both presence and order.
    EXPECT_LT(p.indexOf(fila), p.indexOf("04/03/2026"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// Purchases keep the sign the purchase view stores (a credit note takes
// away); one row per article and account, ordered by article.
TEST_P(Generadores, RankingDeComprasConSuSigno) {
    // The codes are read in the database's own order, so that codigos[0] comes before codigos[1]
    // under the sorting of the engine being tested.
    const auto rs = c().AbrirRecordset("SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS ORDER BY IDARTICULO", {});
    QStringList codigos;
    for (; !rs->Fin(); rs->Siguiente()) codigos << rs->Texto("IDARTICULO");
    ASSERT_GE(codigos.size(), 2);
    // Inserts a purchase header and one line for it. The number is cut out of the id, after the
    // four digits of the branch: "000300000077B" gives "00000077". The quantity is stored as
    // given, positive for a credit note as well.
    auto cpte = [&](const char* tc, const char* id, const char* articulo, double cantidad) {
        c().Ejecutar("INSERT INTO C_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, IMPORTE) "
                     "VALUES ('2026-03-05', ?, ?, '0003', ?, 'B', '2110100009', 'PROVEEDOR SA', 10)",
                     {tc, id, QString(id).mid(4, 8)});
        c().Ejecutar("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                     "IMPORTE, TOTAL) VALUES (?, ?, ?, 'X', 'UN', ?, 1, 1)",
                     {tc, id, articulo, cantidad});
    };
    cpte("FCC", "000300000077B", qPrintable(codigos[0]), 2);
    cpte("NCC", "000300000078B", qPrintable(codigos[0]), 0.5);
    cpte("NCC", "000300000079B", qPrintable(codigos[1]), 3);
    // Turns the ranking to purchases, so the rows come from the C_MV_ tables filled above and not
    // from the sales.
    cls->pClientes = false;
    cls->writeHTML4(ruta, "Compras", "", "", "", "", "");
    const QString p = QString::fromLatin1(Leer(ruta));
    // The first article was bought 2 and returned 0.5, one row of 1,5. The second was only
    // returned, 3 units, and shows as -3 rather than being dropped or turned positive.
    const QString a = "<TD CLASS=TableRow2 align=right>1,5</TD><TD CLASS=TableRow2>2110100009</TD></TR>";
    const QString b = "<TD CLASS=TableRow2 align=right>-3</TD><TD CLASS=TableRow2>2110100009</TD></TR>";
    ASSERT_TRUE(p.contains(a)) << p.toStdString();
    ASSERT_TRUE(p.contains(b)) << p.toStdString();
    EXPECT_LT(p.indexOf(a), p.indexOf(b));
    // The link takes the article code without its outer blanks, while the visible text keeps the
    // code as stored.
    EXPECT_TRUE(p.contains("<A HREF=\"_Articulo_" + codigos[0].trimmed() + "\">" + codigos[0] + "</TD></B>"));
    EXPECT_TRUE(p.endsWith("</TR>\r\n</TABLE>\r\n"));
}

// Days overdue count to the server's date, read again for every row: 0 on
// the due day, -1 the day before.
TEST_P(Generadores, DeudaAtrasoHastaLaFechaDelServidor) {
    struct Caso {
        QDate servidor;
        const char *fc, *nc;
    };
    // The invoice falls due on 2 March and the credit note on 3 March. With the server at 1 March
    // they are -1 and -2 days overdue, so the count goes below zero and is not cut at 0.
    const Caso casos[] = {{QDate(2026, 3, 3), "1", "0"}, {QDate(2026, 3, 2), "0", "-1"}, {QDate(2026, 3, 1), "-1", "-2"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.servidor.toString().toStdString());
        int lecturas = 0;
        // Replaces the fixture's fixed date and counts the reads. It captures locals of this pass
        // by reference, so it is valid only until the pass ends; the next one installs its own.
        cls->fechaServidor = [&] {
            ++lecturas;
            return k.servidor;
        };
        QString d = "1120100001", h = "1120100001";
        cls->writeHTML6(ruta, "Deuda", "", "", "", d, h, "CCRES");
        const QString p = QString::fromLatin1(Leer(ruta));
        EXPECT_TRUE(p.contains("<TD CLASS=TableRow>Entrega por la tarde</TD>\r\n<TD CLASS=TableRow>02/03/2026</TD>\r\n"
                               "<TD CLASS=TableRow>" + QString(k.fc) + "</TD>\r\n")) << p.toStdString();
        EXPECT_TRUE(p.contains("<TD CLASS=TableRow></TD>\r\n<TD CLASS=TableRow>03/03/2026</TD>\r\n<TD CLASS=TableRow>" +
                               QString(k.nc) + "</TD>\r\n")) << p.toStdString();
        // Two rows are listed, so two reads: the date is neither read once for the page nor read
        // again for other cells.
        EXPECT_EQ(lecturas, 2);
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(Generadores, PaginaDeInicio) {
    const QString programa = dir.filePath("programa");
    QDir().mkpath(programa + "/Imagenes");
    {
        QFile f(programa + "/Imagenes/CRM.JPG");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte that is no image is enough, as the page only refers to the file by its path.
        f.write("x");
    }
    cls->writeHTMLInicio(ruta, "GV", programa);
    const QString p = QString::fromLatin1(Leer(ruta));
    EXPECT_TRUE(p.contains("<P><img border=0 src=\"file://" + programa + "/Imagenes/CRM.JPG\" align=right></p>"));
    EXPECT_TRUE(p.contains("ORVEMARK"));
    cls->writeHTMLInicio(ruta, "pe", programa); // not "PE": the centred picture, absent here
    EXPECT_FALSE(Leer(ruta).contains("<img"));
    EXPECT_TRUE(Leer(ruta).endsWith("</table>\r\n</BODY>\r\n</HTML>\r\n"));
}

TEST_P(Generadores, ColoresDeNivel) {
    const char* claves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro", "Digitos_SubRubro",
                            "Digitos_Cuenta", "Digitos_SubCuenta"};
    auto probar = [&](const char* titulo, const QList<std::tuple<int, QString, int, int>>& tabla) {
        SCOPED_TRACE(titulo);
        // The colour and both lengths depend on how long the account is, not on its digits, so an
        // account of repeated ones stands for each length.
        for (const auto& [largo, color, proxima, anterior] : tabla) {
            const QString cuenta(largo, '1');
            SCOPED_TRACE(largo);
            EXPECT_EQ(ObtenerColorNivel(cuenta), color);
            EXPECT_EQ(ObtenerProximaCuenta(cuenta), proxima);
            EXPECT_EQ(ObtenerAnteriorCuenta(cuenta), anterior);
        }
    };
    // Run before any digit counts are inserted: without a chart of accounts there is no next or
    // previous length, and both are 0.
    probar("sin plan de cuentas", {{0, "#f9aba9", 0, 0}, {5, "#f0cac0", 0, 0}});
    int i = 0;
    for (const char* k : claves)
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', ?, ?, '')",
                     {k, i++ == 0 ? "1" : "2"});
    // Digit counts 1, 2, 2, 2, 2, 2 add up to level ends at 1, 3, 5, 7, 9 and 11. A length between
    // two ends belongs to the deeper level: 2 digits behave like 3, with 5 as the next length and
    // 1 as the previous. Past the last end, 12 digits give 11 both ways.
    probar("1-2-2-2-2-2", {{0, "#f9aba9", 1, 0},  {1, "#f9aba9", 3, 0},  {2, "#f0aaa8", 5, 1},
                           {3, "#f0aaa8", 5, 1},  {4, "#f0bab7", 7, 3},  {5, "#f0bab7", 7, 3},
                           {7, "#f0cac6", 9, 5},  {9, "#ffcac4", 11, 7}, {11, "#ffcac3", 11, 9},
                           {12, "#f0cac0", 11, 11}});
}

RENDALIA_EN_AMBOS_MOTORES(Generadores);

// The debt page ("CCRES") of an invoice whose total is NULL (on SQLite also
// '', or its annulment mark 'abc') with 150.000 applied: no credit of
// -150000, no "NO REGISTRA", no total without it; the step's box names the
// voucher and the column. The movements page ("CCDET") likewise for a line 1
// without an amount. Mended, the balance is listed.
TEST_P(Generadores, DeudaIlegibleSeNombraNoSeListaComoCredito) {
    auto sql = [&](const QString& s) { c().Ejecutar(s, {}); };
    sql("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, "
        "IMPORTE, USUARIO, ANULADA, MONEDA) VALUES ('2026-03-04', 'FC', '000100001236A', '0', '0001', '00001236', 'A', "
        "'1120100001', 'ALMACEN LOS ANDES S.R.L.', 338800, 'ADMIN', 0, '   1')");
    // Applies 150000 to the 338800 invoice, leaving 188800. If an unreadable total were taken as
    // 0, the page would show the client with a credit of 150000.
    sql("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
        "LETRA_ORIGEN, IMPORTE) VALUES ('1120100001', 'CB', '0001', '00000077', 'X', 'FC', '0001', '00001236', 'A', "
        "150000)");
    struct Caso {
        // estropear spoils one stored value, reparar puts it back, and motivo is the part of the
        // message that must name the voucher, the column and the value found.
        QString tipo, estropear, reparar, motivo;
    };
    QList<Caso> casos = {
        {"CCRES", "UPDATE V_MV_CPTE SET IMPORTE = NULL WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001236A'",
         "UPDATE V_MV_CPTE SET IMPORTE = 338800 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001236A'",
         "en el comprobante FC 000100001236A (cuenta 1120100001) el valor guardado en IMPORTE de V_MV_CPTE (NULL)"},
        {"CCDET", "UPDATE MV_ASIENTOS SET IMPORTE = NULL WHERE TC = 'FC' AND NUMERO = '00001234' AND SECUENCIA = 1",
         "UPDATE MV_ASIENTOS SET IMPORTE = 1210.5 WHERE TC = 'FC' AND NUMERO = '00001234' AND SECUENCIA = 1",
         "en el comprobante FC 000100001234A (cuenta 1120100001) el valor guardado en IMPORTE de MV_ASIENTOS (NULL)"},
    };
    // SQLite can hold text in a numeric column, so '' and 'abc' can be stored there; PostgreSQL
    // would reject these updates, and the test keeps to NULL on that engine.
    if (GetParam() == Motor::SQLite) {
        casos.append({"CCRES", "UPDATE V_MV_CPTE SET IMPORTE = '' WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001236A'",
                      "UPDATE V_MV_CPTE SET IMPORTE = 338800 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001236A'",
                      "el valor guardado en IMPORTE de V_MV_CPTE ('')"});
        casos.append({"CCRES", "UPDATE V_MV_CPTE SET ANULADA = 'abc' WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001236A'",
                      "UPDATE V_MV_CPTE SET ANULADA = 0 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001236A'",
                      "el valor guardado en ANULADA de V_MV_CPTE ('abc')"});
        // The movements read the entry, which has no annulment mark: its
        // voucher's mark is named there too, never listed as live.
        for (const char* marca : {"''", "'abc'"})
            casos.append({"CCDET",
                          QString("UPDATE V_MV_CPTE SET ANULADA = %1 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001234A'")
                              .arg(marca),
                          "UPDATE V_MV_CPTE SET ANULADA = 0 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100001234A'",
                          QString("en el comprobante FC 000100001234A (cuenta 1120100001) el valor guardado en ANULADA de "
                                  "V_MV_CPTE (%1)")
                              .arg(marca)});
    }
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.estropear.toStdString());
        sql(k.estropear);
        // Boxes and answers left from the previous case are dropped, so the count below concerns
        // this call alone and Abortar is the answer it gets.
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        dialogos->respuestas << Respuesta::Abortar;
        QString d = "1120100001", h = "1120100001";
        cls->writeHTML6(ruta, "Deuda", "", "", "", d, h, k.tipo);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("No se puede mostrar la deuda: ")))
            << dialogos->mostrados[0].texto.toStdString();
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains(k.motivo + QString::fromUtf8(" no es un número")))
            << dialogos->mostrados[0].texto.toStdString();
        const QString p = QString::fromLatin1(Leer(ruta));
        EXPECT_FALSE(p.contains("-150000")) << "never a credit";
        EXPECT_FALSE(p.contains("NO REGISTRA"));
        // A total printed without the unreadable voucher would look complete, so the aborted page
        // must have none.
        EXPECT_FALSE(p.contains("TOTAL"));
        // The value is restored and the same page written again, both to show that the spoiled
        // value alone caused the refusal and to leave sound data for the next case.
        sql(k.reparar);
        dialogos->mostrados.clear();
        cls->writeHTML6(ruta, "Deuda", "", "", "", d, h, k.tipo);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_TRUE(QString::fromLatin1(Leer(ruta)).contains(k.tipo == "CCRES" ? ">188800<" : "1210"))
            << QString::fromLatin1(Leer(ruta)).toStdString();
    }
}

// A dollar invoice (USD 121 at 1475,50, its entry 178.535,50 pesos) with
// 1.000 pesos applied: the balances page owes 177.535,50 and the movements
// page lists 178.535,50, one currency on both, never 121 nor 21.
TEST_P(Generadores, DeudaDeUnaFacturaEnDolaresEnPesos) {
    ComprobanteFamilia v;
    v.tc = "FC";
    v.numero = "00001240";
    v.letra = "A";
    v.cuenta = "1120100001";
    v.fecha = QDate(2026, 3, 4);
    v.moneda = "   2";
    v.cotizacion = "1475.50";
    v.importe = "121";
    // The entry is in pesos while the voucher is in dollars: 121 at 1475.50 is 178535.50, credited
    // as 147550 (100 dollars) and 30985.50 (21 dollars).
    v.renglones = {{"1120100001", "D", "178535.50"}, {"4110100001", "H", "147550"}, {"2110100001", "H", "30985.50"}};
    v.asiento = 9240;
    v.Grabar(c());
    c().Ejecutar("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                 "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('1120100001', 'CB', '0001', '00000078', 'X', 'FC', "
                 "'0001', '00001240', 'A', 1000)");
    QString d = "1120100001", h = "1120100001";
    cls->writeHTML6(ruta, "Deuda", "", "", "", d, h, "CCRES");
    const QString saldos = QString::fromLatin1(Leer(ruta));
    // Either decimal mark is accepted; what matters is the amount, 178535.50 less the 1000 pesos
    // applied.
    EXPECT_TRUE(saldos.contains(">177535,5<") || saldos.contains(">177535.5<")) << saldos.toStdString();
    cls->writeHTML6(ruta, "Deuda", "", "", "", d, h, "CCDET");
    const QString movimientos = QString::fromLatin1(Leer(ruta));
    EXPECT_TRUE(movimientos.contains(">178535,5<") || movimientos.contains(">178535.5<")) << movimientos.toStdString();
    // -879 is what comes out when 1000 pesos are taken from 121 dollars without converting.
    EXPECT_FALSE(saldos.contains(">121<") || saldos.contains(">-879<")) << saldos.toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}
