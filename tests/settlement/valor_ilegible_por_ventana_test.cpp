// A stored amount the program cannot read (written by another tool: a
// number past the money range, or on SQLite one no NUMERIC column holds),
// met through the main window: the route load shows the whole route or none
// of it, "Billetes" reads what it shows before it writes its opening. One
// box names the document or account and the column; the error log has it.
// A document's total or an application that is no number, or a document
// without its header, makes the document neither paid nor unpaid: the load
// names it and writes nothing.

#include "consultas_caja.h"
#include "fixture_espera.h"
#include "frmbilletes.h"
#include "operador.h"
#include "registro_errores.h"
#include "ruta_en_formulario.h"

#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Drives the main window over amounts spoiled directly by SQL. The tests share one pattern: note
// what a good load shows, spoil a row, press the button, check the box and the empty lists, mend
// the row and press again. The mending matters because the passes of a loop share one database and
// one window.
class ValorIlegiblePorVentana : public FixtureEsperaCobranzas {
protected:
    // The modal hook outlives the test, and one test replaces it with a lambda that holds
    // references to its own locals. Put back here, it can't be called after those locals are gone,
    // even if an assertion ended the test early.
    void TearDown() override {
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureEsperaCobranzas::TearDown();
    }
    // Values another tool may leave in an amount column of this engine (a
    // server's NUMERIC(19,4) refuses 1e20; SQLite keeps it as a double).
    QStringList ValoresIlegibles() const {
        // 900000000000000 has 15 digits before the point, the most a NUMERIC(19,4) holds, so both
        // engines store it and the refusal has to come from the program's reading.
        return GetParam() == Motor::SQLite ? QStringList{"1e20", "900000000000000"} : QStringList{"900000000000000"};
    }
    // An entry's amount: the above, and none at all (NULL; on SQLite a blank
    // text too), with the reason the box gives.
    QList<QPair<QString, QString>> ImportesIlegibles() const {
        // The first of each pair is an SQL literal to be joined into a statement, which is why the
        // blank text carries its own quotes. The second is the part of the box's text that tells
        // the cases apart.
        QList<QPair<QString, QString>> r;
        for (const QString& v : ValoresIlegibles()) r.append({v, QString::fromUtf8("fuera del rango admitido")});
        r.append({"NULL", QString::fromUtf8("(NULL) no es un número")});
        if (GetParam() == Motor::SQLite) r.append({"''", QString::fromUtf8("('') no es un número")});
        return r;
    }
    // Reads the file afresh on each call. A log that can't be opened gives an empty text, so a
    // check that looks for something in it fails.
    static QString ElLog() {
        QFile log(RutaLogErrores());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // Counts the totals row too where a list has one, so a loaded documents list has more rows
    // than documents.
    static int Items(QTreeWidget* lista) { return lista->topLevelItemCount(); }
    // The text of a column of the documents list on the row of a voucher
    // number ("00000102").
    static QString CeldaDelDocumento(QTreeWidget* lista, const QString& numero, const QString& titulo) {
        // The column is found by its heading, not by position. An unknown heading leaves -1 and
        // skips the search; that and an absent voucher both return an empty text, which matches
        // none of the amounts the tests compare with. The first row with the number in one of its
        // cells is the one used.
        int columna = -1;
        for (int i = 0; i < lista->columnCount(); ++i)
            if (lista->headerItem()->text(i) == titulo) columna = i;
        for (int i = 0; i < lista->topLevelItemCount() && columna >= 0; ++i) {
            const QTreeWidgetItem* item = lista->topLevelItem(i);
            for (int c = 0; c < lista->columnCount(); ++c)
                if (item->text(c).contains(numero)) return item->text(columna).trimmed();
        }
        return QString();
    }
    // A total or an applied amount that is no number: the statement that
    // leaves it, the one that mends it, and what the box says of it.
    struct SaldoIlegible {
        const char* estropear;
        // Writes back the fixture's own amount, since the checks after mending compare with what
        // the first load showed.
        const char* reparar;
        // Worded as the box words it, account included, because it is put whole into the expected
        // message.
        const char* documento;
        const char* columna;
        // What the box shows between parentheses: NULL bare, a text within single quotes.
        const char* valor;
        // SQLite keeps a text it can't convert even in a numeric column, whereas the server
        // refuses the statement, so such a case can't be set up there.
        bool soloSQLite;
    };
};
RENDALIA_EN_AMBOS_MOTORES(ValorIlegiblePorVentana);

// One entry of one invoice is spoiled in turn with each unreadable value, and the load must then
// list nothing at all, expenses and collections included.
TEST_P(ValorIlegiblePorVentana, LaRutaSeMuestraEnteraONadaYNombraElComprobante) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    // The first load's counts are the reference for each mended load below.
    const int documentos = Items(f.ListView1), gastos = Items(f.ListView2), cobranzas = Items(f.ListView3);
    ASSERT_GT(documentos, 2) << "the route's documents and its totals row";
    // Kept as the database gives it, to be put back after each pass.
    const QString importe = c().Escalar("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000102' "
                                        "AND SECUENCIA = 1")
                                .toString();
    const QString totales = f.LblTotal->text();
    for (const auto& [valor, motivo] : ImportesIlegibles()) {
        SCOPED_TRACE(valor.toStdString());
        // The value is joined into the statement because NULL, '' and 1e20 have to reach the
        // engine as literals.
        c().Ejecutar("UPDATE MV_ASIENTOS SET IMPORTE = " + valor +
                     " WHERE TC = 'FC' AND NUMERO = '00000102' AND SECUENCIA = 1");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar);
        // Has to be an assertion that stops the test, as the next line reads the first box.
        ASSERT_EQ(dialogos->mostrados.size(), 1) << "one box, no Retry/Ignore/Abort that would leave half a route";
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8("No se cargó la ruta: no se puede leer el comprobante FC "
                                                       "0001-00000102 A (cuenta ")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains("IMPORTE de MV_ASIENTOS")) << texto.toStdString();
        EXPECT_TRUE(texto.contains(motivo)) << texto.toStdString();
        EXPECT_EQ(Items(f.ListView1), 0) << "no document listed without its totals";
        EXPECT_FALSE(f.LblTotal->text().contains("500.790,00")) << "no total counts it as 0";
        EXPECT_EQ(Items(f.ListView2), 0);
        EXPECT_EQ(Items(f.ListView3), 0);
        EXPECT_TRUE(ElLog().contains(QString::fromUtf8("no se puede leer el comprobante FC 0001-00000102 A")))
            << ElLog().toStdString();

        // Mended, the route shows whole again.
        c().Ejecutar("UPDATE MV_ASIENTOS SET IMPORTE = ? WHERE TC = 'FC' AND NUMERO = '00000102' AND SECUENCIA = 1",
                     {importe});
        dialogos->mostrados.clear();
        // The same window is used again, so equal counts and totals also show that the failed load
        // left nothing behind in it.
        ClicEnVentana(f.CmdBuscar);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(Items(f.ListView1), documentos);
        EXPECT_EQ(Items(f.ListView2), gastos);
        EXPECT_EQ(Items(f.ListView3), cobranzas);
        EXPECT_EQ(f.LblTotal->text(), totales);
    }
}

// Spoils first the document's total and then an amount applied to it. The balance is made of both:
// 338800 less 150000 applied is the 188.800,00 seen before and after, so with either one
// unreadable there is no balance to show.
TEST_P(ValorIlegiblePorVentana, TotalOAplicacionIlegibleNoDaElDocumentoPorPagadoNiImpago) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    const int documentos = Items(f.ListView1);
    ASSERT_EQ(CeldaDelDocumento(f.ListView1, "00000102", "Pagado"), "150.000,00");
    ASSERT_EQ(CeldaDelDocumento(f.ListView1, "00000102", "Saldo"), "188.800,00");
    const QString totales = f.LblTotal->text();
    const SaldoIlegible casos[] = {
        {"UPDATE V_MV_CPTE SET IMPORTE = NULL WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000102A'",
         "UPDATE V_MV_CPTE SET IMPORTE = 338800 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000102A'",
         "FC 0001-00000102 A (cuenta 1120100002)", "IMPORTE de V_MV_CPTE", "NULL", false},
        {"UPDATE V_MV_CPTE SET IMPORTE = '' WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000102A'",
         "UPDATE V_MV_CPTE SET IMPORTE = 338800 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000102A'",
         "FC 0001-00000102 A (cuenta 1120100002)", "IMPORTE de V_MV_CPTE", "''", true},
        {"UPDATE MV_APLICACION SET IMPORTE = NULL WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '00000102'",
         "UPDATE MV_APLICACION SET IMPORTE = 150000 WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '00000102'",
         "FC 0001-00000102 A (cuenta 1120100002)", "IMPORTE de MV_APLICACION", "NULL", false},
        {"UPDATE MV_APLICACION SET IMPORTE = '' WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '00000102'",
         "UPDATE MV_APLICACION SET IMPORTE = 150000 WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '00000102'",
         "FC 0001-00000102 A (cuenta 1120100002)", "IMPORTE de MV_APLICACION", "''", true},
        {"UPDATE MV_APLICACION SET IMPORTE = 'ciento cincuenta mil' WHERE TCO_ORIGEN = 'FC' AND "
         "NUMERO_ORIGEN = '00000102'",
         "UPDATE MV_APLICACION SET IMPORTE = 150000 WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '00000102'",
         "FC 0001-00000102 A (cuenta 1120100002)", "IMPORTE de MV_APLICACION", "'ciento cincuenta mil'", true},
    };
    for (const SaldoIlegible& caso : casos) {
        // Skipped before the row is spoiled, so a case that does not apply leaves nothing to mend.
        if (caso.soloSQLite && GetParam() != Motor::SQLite) continue;
        SCOPED_TRACE(caso.estropear);
        c().Ejecutar(caso.estropear);
        // Counted just before the load, which is able to write applications by itself; an equal
        // count afterwards shows that it stopped before doing so.
        const int aplicaciones = Filas("MV_APLICACION");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar);
        ASSERT_EQ(dialogos->mostrados.size(), 1) << "one box";
        const QString texto = dialogos->mostrados[0].texto;
        // The whole text is compared, so that document, column and value are each shown to be in
        // their place.
        EXPECT_EQ(texto, QString::fromUtf8("No se cargó la ruta: no se puede leer el comprobante %1: el valor guardado "
                                           "en %2 (%3) no es un número. Corríjalo y vuelva a cargarla.")
                             .arg(caso.documento, caso.columna, caso.valor));
        EXPECT_EQ(Items(f.ListView1), 0) << "neither paid nor unpaid: not listed";
        EXPECT_EQ(Items(f.ListView2), 0);
        EXPECT_EQ(Items(f.ListView3), 0);
        EXPECT_EQ(Filas("MV_APLICACION"), aplicaciones) << "nothing written";
        EXPECT_TRUE(ElLog().contains(caso.columna)) << ElLog().toStdString();

        c().Ejecutar(caso.reparar);
        dialogos->mostrados.clear();
        ClicEnVentana(f.CmdBuscar);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(Items(f.ListView1), documentos);
        // Paid and balance are checked again besides the row count, since a row could return with
        // other amounts.
        EXPECT_EQ(CeldaDelDocumento(f.ListView1, "00000102", "Pagado"), "150.000,00");
        EXPECT_EQ(CeldaDelDocumento(f.ListView1, "00000102", "Saldo"), "188.800,00");
        EXPECT_EQ(f.LblTotal->text(), totales);
    }
}

// A document whose entry is there and whose header (V_MV_CPTE, the row the
// unpaid view reads its total from) is not, or is under another account:
// missing from the view, it is not taken as paid. Put back, the route shows
// as it did.
TEST_P(ValorIlegiblePorVentana, UnDocumentoSinCabeceraNoSeDaPorPagado) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    // Takes each row as one text with all its cells, so that comparing two lists covers order and
    // contents and not just the number of rows.
    auto filas = [&] {
        QStringList r;
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
            QStringList celdas;
            for (int c = 0; c < f.ListView1->columnCount(); ++c) celdas << f.ListView1->topLevelItem(i)->text(c);
            r << celdas.join('|');
        }
        return r;
    };
    const QStringList documentos = filas();
    const int gastos = Items(f.ListView2), cobranzas = Items(f.ListView3);
    const QString totales = f.LblTotal->text();
    ASSERT_EQ(CeldaDelDocumento(f.ListView1, "00000102", "Pagado"), "150.000,00");
    // This one has no balance left, so its case below shows that a missing header stops the load
    // even for a document that is settled.
    ASSERT_EQ(CeldaDelDocumento(f.ListView1, "00000011", "Saldo"), "0,00") << "the route's credit note";
    struct SinCabecera {
        const char* tc;
        const char* id;
        const char* otraCuenta; // moved to this account instead of deleted
        const char* documento;
    };
    // Two headers are deleted and one is moved to another account. The moved one must be reported
    // under the account of its entry, 1120100002, not under the one its header now has.
    const SinCabecera casos[] = {
        {"FC", "000100000102A", nullptr, "FC 0001-00000102 A (cuenta 1120100002)"},
        {"NC", "000100000011A", nullptr, "NC 0001-00000011 A (cuenta 1120100001)"},
        {"FC", "000100000102A", "1120100003", "FC 0001-00000102 A (cuenta 1120100002)"},
    };
    for (const SinCabecera& caso : casos) {
        SCOPED_TRACE(std::string(caso.documento) + (caso.otraCuenta ? " under another account" : " deleted"));
        // In the order of the two placeholders in the WHERE clauses, TC first. The updates put the
        // account in front of it because SET comes before WHERE.
        const QVariantList clave{caso.tc, caso.id};
        QString cuenta;
        if (caso.otraCuenta) {
            // The account is read before it is changed, as afterwards there is nowhere else to get
            // it back from.
            cuenta = c().Escalar("SELECT CUENTA FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?", clave).toString();
            c().Ejecutar("UPDATE V_MV_CPTE SET CUENTA = ? WHERE TC = ? AND IDCOMPROBANTE = ?",
                         QVariantList{caso.otraCuenta} + clave);
        } else {
            // Constants of this test, written in: a statement that makes a
            // table takes no parameters on the server.
            c().Ejecutar(QString("CREATE TABLE CABECERA_APARTE AS SELECT * FROM V_MV_CPTE WHERE TC = '%1' AND "
                                 "IDCOMPROBANTE = '%2'")
                             .arg(caso.tc, caso.id));
            // Stops the test before the delete unless the copy holds exactly the one header; past
            // this point the copy is the only source for putting it back.
            ASSERT_EQ(Filas("CABECERA_APARTE"), 1);
            c().Ejecutar("DELETE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?", clave);
        }
        // Counted after the header was moved or deleted, so that a difference can only come from
        // the load. Taken earlier, the header count would already be one off in the deleted cases.
        const int aplicaciones = Filas("MV_APLICACION"), asientos = Filas("MV_ASIENTOS"),
                  cabeceras = Filas("V_MV_CPTE");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar);
        ASSERT_EQ(dialogos->mostrados.size(), 1) << "one box";
        // The text is the same for a deleted and for a moved header, as a header counts only under
        // the entry's account. The word falta stands where other cases show the stored value.
        EXPECT_EQ(dialogos->mostrados[0].texto,
                  QString::fromUtf8("No se cargó la ruta: no se puede leer el comprobante %1: el valor guardado en "
                                    "IMPORTE de V_MV_CPTE (falta) no existe: el comprobante no tiene cabecera con esa "
                                    "cuenta. Corríjalo y vuelva a cargarla.")
                      .arg(caso.documento));
        EXPECT_EQ(Items(f.ListView1), 0) << "not listed as paid";
        EXPECT_EQ(Items(f.ListView2), 0);
        EXPECT_EQ(Items(f.ListView3), 0);
        EXPECT_EQ(Filas("MV_APLICACION"), aplicaciones) << "nothing written";
        EXPECT_EQ(Filas("MV_ASIENTOS"), asientos);
        EXPECT_EQ(Filas("V_MV_CPTE"), cabeceras);
        EXPECT_TRUE(ElLog().contains(QString::fromUtf8("IMPORTE de V_MV_CPTE (falta)"))) << ElLog().toStdString();

        if (caso.otraCuenta) {
            c().Ejecutar("UPDATE V_MV_CPTE SET CUENTA = ? WHERE TC = ? AND IDCOMPROBANTE = ?", QVariantList{cuenta} + clave);
        } else {
            // Works without naming columns because the copy was made with SELECT * from this table
            // and so has them in the same order.
            c().Ejecutar("INSERT INTO V_MV_CPTE SELECT * FROM CABECERA_APARTE");
            // The next deleted case creates the table again under this name, which would fail if
            // it were still there.
            c().Ejecutar("DROP TABLE CABECERA_APARTE");
        }
        dialogos->mostrados.clear();
        ClicEnVentana(f.CmdBuscar);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        // Cell by cell the same as at the start, so the header came back complete.
        EXPECT_EQ(filas(), documentos);
        EXPECT_EQ(Items(f.ListView2), gastos);
        EXPECT_EQ(Items(f.ListView3), cobranzas);
        EXPECT_EQ(f.LblTotal->text(), totales);
    }
}

// The day's proforma and the receipt the load would apply to it: either one
// that cannot be read stops the load before the application is written.
TEST_P(ValorIlegiblePorVentana, LaAplicacionAutomaticaNoSeEscribeSobreUnImporteIlegible) {
    // The proforma's total is 80000 and the receipt's 30000. Each is spoiled in turn while the
    // other stays readable, so neither amount can be left unchecked before the application is
    // written.
    const SaldoIlegible casos[] = {
        {"UPDATE V_MV_CPTE SET IMPORTE = NULL WHERE TC = 'FP' AND IDCOMPROBANTE = '000100000022X'",
         "UPDATE V_MV_CPTE SET IMPORTE = 80000 WHERE TC = 'FP' AND IDCOMPROBANTE = '000100000022X'",
         "FP 0001-00000022 X (cuenta 1120100010)", "IMPORTE de V_MV_CPTE", "NULL", false},
        {"UPDATE V_MV_CPTE SET IMPORTE = NULL WHERE TC = 'CBFP' AND IDCOMPROBANTE = '000100000001X'",
         "UPDATE V_MV_CPTE SET IMPORTE = 30000 WHERE TC = 'CBFP' AND IDCOMPROBANTE = '000100000001X'",
         "CBFP 0001-00000001 X (cuenta 1120100010)", "IMPORTE de V_MV_CPTE", "NULL", false},
        {"UPDATE V_MV_CPTE SET IMPORTE = '' WHERE TC = 'CBFP' AND IDCOMPROBANTE = '000100000001X'",
         "UPDATE V_MV_CPTE SET IMPORTE = 30000 WHERE TC = 'CBFP' AND IDCOMPROBANTE = '000100000001X'",
         "CBFP 0001-00000001 X (cuenta 1120100010)", "IMPORTE de V_MV_CPTE", "''", true},
    };
    // The form is prepared by hand because a first good load, as the other tests make, would
    // already apply the receipt and leave nothing to observe.
    FrmCobranzasReparto f;
    f.Inicializa();
    f.UNegocioActual = "1";
    gSesion().caja = "1";
    f.show();
    // Without this start at zero, the zero expected after each failed load and the one at the end
    // would prove nothing.
    ASSERT_EQ(Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'"), 0);
    for (const SaldoIlegible& caso : casos) {
        if (caso.soloSQLite && GetParam() != Motor::SQLite) continue;
        SCOPED_TRACE(caso.estropear);
        c().Ejecutar(caso.estropear);
        f.txtfields[1]->setText("1");
        f.txtfields[0]->setText(kFechaRuta);
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto,
                  QString::fromUtf8("No se cargó la ruta: no se puede leer el comprobante %1: el valor guardado en %2 "
                                    "(%3) no es un número. Corríjalo y vuelva a cargarla.")
                      .arg(caso.documento, caso.columna, caso.valor));
        EXPECT_EQ(Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'"), 0) << "nothing applied";
        EXPECT_EQ(Items(f.ListView1), 0);
        // Mended after each pass, so each load meets a single unreadable amount and the last one
        // below meets none.
        c().Ejecutar(caso.reparar);
    }
    // Mended, the load applies the receipt.
    dialogos->mostrados.clear();
    // Uses the route and date that the last pass left in the fields.
    ClicEnVentana(f.CmdBuscar);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    // Exactly one: the failed loads before it left no application behind that would add to it.
    EXPECT_EQ(Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'"), 1);
    EXPECT_GT(Items(f.ListView1), 2);
}

// Opening the count also writes a closing, so an unreadable denomination has to be found first.
// Each pass expects neither a dialog nor a closing row.
TEST_P(ValorIlegiblePorVentana, BilletesLeeAntesDeAbrirElCierre) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    // Both closing tables are emptied so that the row counts below start from zero.
    c().Ejecutar("DELETE FROM V_MV_CIERRECAJA00");
    c().Ejecutar("DELETE FROM V_MV_CIERRECAJA");
    // If the account had no denomination of 100, the update below would change no row and the test
    // would not meet the value it is about.
    ASSERT_GT(Filas("TA_MONEDAS_BILLETE", "CUENTA = ? AND DENOMINACION = 100", {kCaja}), 0);
    for (const QString& valor : ValoresIlegibles()) {
        SCOPED_TRACE(valor.toStdString());
        c().Ejecutar("UPDATE TA_MONEDAS_BILLETE SET DENOMINACION = " + valor + " WHERE CUENTA = ? AND DENOMINACION = 100",
                     {kCaja});
        bool abierto = false;
        // Takes the place of the modal loop, which would wait for a user: it notes that the dialog
        // was to be shown and hides it at once. It refers to this pass's flag and so is set anew
        // on each pass.
        caja::MostrarModal() = [&](QDialog& d) {
            abierto = true;
            d.hide();
        };
        dialogos->mostrados.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdBilletes);
        EXPECT_FALSE(abierto) << "the count does not open";
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8("No se abrió el conteo: la cuenta %1 tiene el valor guardado en "
                                                       "DENOMINACION de TA_MONEDAS_BILLETE")
                                         .arg(kCaja)))
            << texto.toStdString();
        EXPECT_EQ(Filas("V_MV_CIERRECAJA"), 0) << "nothing written before what it needs was read";
        EXPECT_TRUE(ElLog().contains("DENOMINACION de TA_MONEDAS_BILLETE")) << ElLog().toStdString();
        // The old value of 100 is gone, so the spoiled row is found by its size. Both 1e20 and
        // 900000000000000 are above 100000, which avoids comparing a double for equality.
        c().Ejecutar("UPDATE TA_MONEDAS_BILLETE SET DENOMINACION = 100 WHERE CUENTA = ? AND DENOMINACION > 100000",
                     {kCaja});
    }
    // Mended, the count opens, its closing with it.
    bool abierto = false;
    // A new hook is needed, as the last one refers to a flag that ended with the loop.
    caja::MostrarModal() = [&](QDialog& d) {
        abierto = true;
        d.hide();
    };
    dialogos->mostrados.clear();
    ClicEnVentana(f.CmdBilletes);
    EXPECT_TRUE(abierto);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Filas("V_MV_CIERRECAJA"), 1);
}

} // namespace
