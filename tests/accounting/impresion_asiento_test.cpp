// Entry printing: the layout chosen, the bound selection and the formulas;
// and the entry rendered for real to PDF and to the preview.

#include "fixture_contable.h"
#include "impresion_asiento.h"
#include "motor_reportes_qt.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

using namespace ast;

namespace {

// What the engine received in one call, with the two settings that travel as engine members
// instead of arguments.
struct Llamada {
    int destino;
    bool opcion;
    QString reporte, seleccion, subreporte;
    QStringList formulas;
    QVariantList valores;
};

// Stands in for the real engine: it draws nothing and records each call, so a test can check what
// ImprimeAsiento asked for.
class MotorGrabador : public MotorReportes {
public:
    QList<Llamada> llamadas;
    QList<int> finales;
    bool Imprimir(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                  const QVariantList& valores, const QString& subreporte) override {
        // Destino and OpcionImpresion are copied now because the next call may change them before
        // the test looks. Returning true reports a successful print to the caller.
        llamadas << Llamada{Destino, OpcionImpresion, reporte, seleccion, subreporte, formulas, valores};
        return true;
    }
    void Finalizar(int codigo) override { finales << codigo; }
};

} // namespace

class ImpresionAsiento : public FixtureContable {
protected:
    // The installed engine is global and would carry over into the next test, so it is removed
    // before the base class tears down the rest.
    void TearDown() override {
        InstalarMotorReportes(nullptr);
        FixtureContable::TearDown();
    }
    // Stores entry 125 of March 2024: a debit of 150000.50 and a credit of the same amount stored
    // negative, so the two lines sum to zero. The account names and the company name are there for
    // the layouts to print.
    void AsientoDeEjemplo() {
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1110100001', 'CAJA PESOS'), "
                     "('1120100002', 'SUPERMERCADO EL SOL S.A.')");
        const QString sql = "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, "
                            "\"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE) "
                            "VALUES ('2024-03-15', 3, 125, ?, ?, ?, ?, 2024, 'CBCT', '0001', '00000077', 'X', 'CO', ?)";
        c().Ejecutar(sql, {"1110100001", 1, "D", QVariant::fromValue(Moneda::DesdeTexto("150000.50")), "Cobranza reparto PEREZ"});
        c().Ejecutar(sql, {"1120100002", 2, "H", QVariant::fromValue(Moneda::DesdeTexto("-150000.50")), "Cobranza FC A 0001-00000102"});
        Config("NOMBRE", "DISTRIBUIDORA DEL LITORAL S.A.");
    }
};
RENDALIA_EN_AMBOS_MOTORES(ImpresionAsiento);

TEST_P(ImpresionAsiento, ReporteSeleccionYFormulas) {
    auto motor = std::make_shared<MotorGrabador>();
    InstalarMotorReportes(motor);
    Config("NOMBRE", "O'HIGGINS SRL");
    // The three calls cover the flags. The first asks for the window, the second for cost centres
    // together with 80 mm, the third for 80 mm alone. The blanks around "CBCT  " and " 0001" are
    // there to be trimmed.
    ImprimeAsiento("CBCT  ", " 0001", "00000077", "X", "3", "125", 2024, false, true, false);
    ImprimeAsiento("CC", "0001", "00000001", "X", "3", "9", 0, true, false, true);
    ImprimeAsiento("CC", "0001", "00000001", "X", "", "", QVariant(), false, false, true);
    ASSERT_EQ(motor->llamadas.size(), 3);
    const Llamada& a = motor->llamadas[0];
    EXPECT_EQ(a.reporte, "Asientos");
    EXPECT_EQ(a.destino, MotorReportes::DestinoVentana);
    EXPECT_TRUE(a.opcion);
    // The selection holds placeholders and the data travels apart, so the order of the conditions
    // must match the order of the values checked next.
    EXPECT_EQ(a.seleccion,
              "MV_ASIENTOS.PERIODO = ? AND MV_ASIENTOS.TC = ? AND MV_ASIENTOS.SUCURSAL = ? AND MV_ASIENTOS.NUMERO = ? "
              "AND MV_ASIENTOS.LETRA = ? AND MV_ASIENTOS.MES_OPERATIVO = ? AND MV_ASIENTOS.\"NUMERO ASIENTO\" = ?");
    // Month and entry number arrive as text and are bound as the integers 3 and 125; the type and
    // branch are bound without their blanks.
    EXPECT_EQ(a.valores, (QVariantList{2024, "CBCT", "0001", "00000077", "X", 3, 125}));
    // The apostrophe is doubled so that O'HIGGINS stays inside its quoted formula text.
    EXPECT_EQ(a.formulas, (QStringList{"EMPRESA = 'O''HIGGINS SRL'", "ENQUEMONEDA = '1'"}));
    const Llamada& b = motor->llamadas[1];
    EXPECT_EQ(b.reporte, "AsientoCCosto") << "centro de costo antes que 80 mm";
    EXPECT_EQ(b.subreporte, "AsientoSueldosCC");
    EXPECT_EQ(b.destino, MotorReportes::DestinoImpresora);
    // The month "3" and entry "9" were given too, but with period 0 they are dropped along with
    // it; type, branch, number and letter remain.
    EXPECT_EQ(b.valores.size(), 4) << "periodo 0: solo la clave del comprobante";
    EXPECT_EQ(motor->llamadas[2].reporte, "Asientos_80mm");
    // Each of the three calls must close with one Finalizar, whatever layout it chose.
    EXPECT_EQ(motor->finales, (QList<int>{10, 10, 10}));
    c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'");
    ImprimeAsiento("CC", "0001", "00000001", "X", "", "", 0, false, true, false);
    EXPECT_EQ(motor->llamadas.last().formulas[0], "EMPRESA = ' '") << "clave que falta: un blanco";
}

TEST_P(ImpresionAsiento, AsientoEnPdfConSusRenglones) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The skip returns from the test, so a machine without the tool reports it as skipped and not
    // as failed.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    AsientoDeEjemplo();
    MotorReportesQt& motor = InstalarMotorReportesQt();
    // The file path belongs to the Qt engine, so it is set through the concrete type; the printing
    // below goes through the general interface that gReporte() returns.
    motor.ArchivoPdf = dir.filePath("asiento.pdf");
    // Printing goes to the destination the flag names; PDF is asked here.
    MotorReportes& m = gReporte();
    m.Destino = MotorReportes::DestinoPdf;
    ASSERT_TRUE(m.Imprimir("Asientos", {"EMPRESA = 'DISTRIBUIDORA DEL LITORAL S.A.'", "ENQUEMONEDA = '1'"},
                           "MV_ASIENTOS.TC = ? AND MV_ASIENTOS.NUMERO = ?", {"CBCT", "00000077"}));
    ASSERT_TRUE(QFile::exists(motor.ArchivoPdf));
    QProcess p;
    // With -layout the pieces of a printed row stay on one text line, which the voucher key "CBCT
    // 0001-00000077 X" needs to be found whole. The final dash sends the text to standard output.
    p.start(pdftotext, {"-layout", motor.ArchivoPdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // These strings also check the formats: 150000.50 must print as 150.000,50 and entry 125 as
    // 000125.
    for (const QString esperado :
         {"DISTRIBUIDORA DEL LITORAL S.A.", "CAJA PESOS", "SUPERMERCADO EL SOL S.A.", "Cobranza reparto PEREZ",
          "150.000,50", "000125", "CBCT 0001-00000077 X"})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

TEST_P(ImpresionAsiento, AsientoEnVistaPrevia) {
    AsientoDeEjemplo();
    MotorReportesQt& motor = InstalarMotorReportesQt();
    bool vista = false;
    // The preview is modal and holds ImprimeAsiento until it closes, so the timer is set first: it
    // fires inside the dialog's own event loop, notes that a preview is open and dismisses it. Set
    // after the call, it would come too late and the test would hang.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        vista = d != nullptr;
        if (d) d->reject();
    });
    // Dismissing the preview still counts as success.
    EXPECT_TRUE(ImprimeAsiento("CBCT", "0001", "00000077", "X", "3", "125", 2024, false, true, false));
    EXPECT_TRUE(vista);
    // Both lines of the sample entry must be selected and fit on a single page.
    EXPECT_EQ(motor.UltimoDocumento().filas, 2);
    EXPECT_EQ(motor.UltimoDocumento().paginas.size(), 1);
    EXPECT_TRUE(motor.UltimoDocumento().TextoPlano().contains("Totales del asiento"));
    // Another month: nothing selected, the layout says so.
    QTimer::singleShot(0, [] {
        // The empty document is previewed as well, so this dialog has to be closed in the same way
        // or the call would not return.
        if (auto* d = QApplication::activeModalWidget()) d->close();
    });
    ImprimeAsiento("CBCT", "0001", "00000077", "X", "4", "125", 2024, false, true, false);
    // No rows is not a failure: a document is still built, with a notice in place of the lines.
    EXPECT_EQ(motor.UltimoDocumento().filas, 0);
    EXPECT_TRUE(motor.UltimoDocumento().TextoPlano().contains("No hay renglones"));
}

TEST_P(ImpresionAsiento, AsientoPorCentroDeCostoConSubreporte) {
    AsientoDeEjemplo();
    // The two centres split the debit line of the sample entry: 100000.50 + 50000 = 150000.50, the
    // total looked for at the end. Their month, entry, period, account and sequence repeat those
    // of that line, so that they can be matched to it.
    for (const auto& [cc, imp] : QList<QPair<QString, QString>>{{"ADM", "100000.50"}, {"VTA", "50000"}})
        c().Ejecutar("INSERT INTO @ADMIN_MV_ASIENTOSCCOSTO (MES_OPERATIVO, \"NUMERO ASIENTO\", PERIODO, TIPO_REG, "
                     "CUENTA, SECUENCIA, IMPORTE, CCOSTO) VALUES (3, 125, 2024, 'CO', '1110100001', 1, ?, ?)",
                     {QVariant::fromValue(Moneda::DesdeTexto(imp)), cc});
    MotorReportesQt& motor = InstalarMotorReportesQt();
    motor.Destino = MotorReportes::DestinoPdf;
    motor.ArchivoPdf = dir.filePath("cc.pdf");
    // Armar returns the document itself, so its text is read directly and this test needs no
    // external tool.
    const auto doc = motor.Armar("AsientoCCosto", {"EMPRESA = 'X'"}, "MV_ASIENTOS.\"NUMERO ASIENTO\" = ?", {125});
    const QString texto = doc.TextoPlano();
    EXPECT_TRUE(texto.contains("ADM")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("VTA"));
    EXPECT_TRUE(texto.contains("150.000,50")) << "total de los centros";
}

// Twenty entries of 2 to 10 lines (one of 70, longer than a page) printed to
// PDF: no entry's lines, total or cost-centre distribution leave the page of
// its header; the long one repeats its header, marked, on every page.
TEST_P(ImpresionAsiento, VeinteAsientosSinCortarNingunoEnPdf) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1110100001', 'CAJA PESOS'), "
                 "('1120100002', 'SUPERMERCADO EL SOL S.A.')");
    // The entry that gets 70 lines, so that it can't fit on one page.
    const int kLargo = 13;
    QMap<int, int> renglones; // entry -> lines
    const QString sql = "INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, \"NUMERO ASIENTO\", CUENTA, SECUENCIA, "
                        "\"DEBE-HABER\", IMPORTE, PERIODO, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, DETALLE) "
                        "VALUES ('2024-03-15', 3, ?, ?, ?, ?, ?, 2024, 'CBCT', '0001', ?, 'X', 'CO', ?)";
    for (int n = 1; n <= 20; ++n) {
        // The remainder runs from 0 to 8, giving 2 to 10 lines in a scattered order: entry 1 has
        // 7, entry 7 has 10 and entry 9 has 2. Page breaks thus fall at varied points of an entry.
        const int lineas = n == kLargo ? 70 : 2 + (n * 5) % 9;
        renglones[n] = lineas;
        const QString numero = QString::number(n).rightJustified(8, '0');
        for (int k = 1; k <= lineas; ++k) {
            // The last line credits the others, stored negative as a line 1 may be.
            const bool haber = k == lineas;
            // Each entry balances: entry 1 has six debits of 100 and one credit of -600.
            const Moneda importe = Moneda::DesdeEntero(haber ? -(lineas - 1) * 100 * n : 100 * n);
            // The detail text carries the entry number, which lets the PDF check tell whose line
            // it is reading without relying on the header.
            c().Ejecutar(sql, {n, haber ? "1120100002" : "1110100001", k, haber ? "H" : "D", QVariant::fromValue(importe),
                               numero, QString("Renglon %1 asiento %2").arg(k).arg(n)});
        }
        // Entries 4, 8, 12, 16 and 20 also get three cost-centre rows, whose text names the entry
        // in the same way as the lines do.
        if (n % 4 == 0)
            for (int k = 1; k <= 3; ++k)
                c().Ejecutar("INSERT INTO @ADMIN_MV_ASIENTOSCCOSTO (MES_OPERATIVO, \"NUMERO ASIENTO\", PERIODO, TIPO_REG, "
                             "CUENTA, SECUENCIA, IMPORTE, CCOSTO, DETALLE) VALUES (3, ?, 2024, 'CO', '1110100001', ?, 10, "
                             "'ADM', ?)",
                             {n, k, QString("Centro %1 asiento %2").arg(k).arg(n)});
    }
    // \S* accepts whatever ordinal sign follows the N in the extracted text; the six digits are
    // the padded entry number.
    static const QRegularExpression encabezado(R"(Asiento N\S* (\d{6}))");
    // Matches entry lines and cost-centre rows alike, capturing the entry they belong to.
    static const QRegularExpression renglon(R"((?:Renglon|Centro) \d+ asiento (\d+))");
    for (const QString reporte : {"Asientos", "AsientoCCosto"}) {
        SCOPED_TRACE(reporte.toStdString());
        MotorReportesQt& motor = InstalarMotorReportesQt();
        motor.Destino = MotorReportes::DestinoPdf;
        motor.ArchivoPdf = dir.filePath(reporte + ".pdf");
        ASSERT_TRUE(motor.Imprimir(reporte, {"EMPRESA = 'X'", "ENQUEMONEDA = '1'"}, "MV_ASIENTOS.TC = ?", {"CBCT"}));
        QProcess p;
        p.start(pdftotext, {"-layout", motor.ArchivoPdf, "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        // pdftotext ends each page with a form feed; skipping empty parts drops the piece after
        // the last one.
        const QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
        // With few pages there would be few breaks to test, and the checks below would prove
        // little.
        ASSERT_GT(paginas.size(), 5);
        // Counted per entry: lines found, first headers, and headers marked as continued.
        QMap<int, int> vistos, primeros, continuados;
        for (int pag = 0; pag < paginas.size(); ++pag) {
            // Starts again on each page, so a line printed before any header of its own page is
            // compared with -1 and fails. This is what detects an entry cut by a page break.
            int actual = -1;
            for (const QString& linea : paginas[pag].split('\n')) {
                if (const auto m = encabezado.match(linea); m.hasMatch()) {
                    actual = m.captured(1).toInt();
                    (linea.contains(QString::fromUtf8("(continuación)")) ? continuados : primeros)[actual]++;
                } else if (const auto r = renglon.match(linea); r.hasMatch()) {
                    EXPECT_EQ(r.captured(1).toInt(), actual) << "page " << pag + 1 << ": " << linea.toStdString();
                    // Cost-centre rows are checked for their page but left out of the count, which
                    // is compared with the entry lines stored.
                    if (linea.contains("Renglon")) vistos[actual]++;
                } else if (linea.contains("Totales del asiento")) {
                    // Must stop here, because the entry number is used next to look up its line
                    // count.
                    ASSERT_NE(actual, -1) << "page " << pag + 1 << ": a total alone";
                    // One side of the entry: for number 13, 69 debits of 1300 make 89700. It is
                    // formatted with the report's own function so that the texts can be compared.
                    const QString total = Reportes::Formatear(Moneda::DesdeEntero((renglones[actual] - 1) * 100 * actual).TextoSql(),
                                                   "moneda");
                    EXPECT_TRUE(linea.contains(total)) << linea.toStdString() << " / " << total.toStdString();
                }
            }
        }
        // An entry missing from the PDF reads as 0 in these maps, so it fails here instead of
        // passing unnoticed.
        for (int n = 1; n <= 20; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(vistos[n], renglones[n]);
            EXPECT_EQ(primeros[n], 1);
            if (n == kLargo) {
                EXPECT_GE(continuados[n], 1);
            } else {
                EXPECT_EQ(continuados[n], 0) << "an entry that fits is never continued";
            }
        }
        // Each layout starts with a newly installed engine and its own file.
        InstalarMotorReportes(nullptr);
    }
}
