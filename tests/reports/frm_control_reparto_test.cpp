#include "frm_control_reparto.h"

#include "../grid/lector_xlsx.h"
#include "celda_importe.h"
#include "base_prueba.h"
#include "texto_pdf.h"
#include "dialogos_guion.h"
#include "escritorio_sin_programas.h"
#include "exportar_excel_reportes.h"
#include "filas_ruta.h"
#include "registro_errores.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextLayout>
#include <algorithm>
#include <QWindow>
#include <gtest/gtest.h>

using namespace reports;

namespace {
struct VisorFalso : VisorComprobante {
    QStringList abiertos;
    void Mostrar(const QString& tc, const QString& s, const QString& n, const QString& l, bool venta, QWidget*) override {
        abiertos << tc + "|" + s + "|" + n + "|" + l + (venta ? "|V" : "|C");
    }
};

class FormCierre : public BasePrueba {};
} // namespace

TEST_P(FormCierre, ResumenDetalleDobleClicYExcel) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI1', 'Cliente')", {});
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                 "IMPORTE, IDVENDEDOR, DETALLE) VALUES ('2026-05-10', 'CB', '0001', '00001234', 'A', 1, 'CLI1', 'H', "
                 "-250, '  12', 'Cobro')",
                 {});
    auto visor = std::make_shared<VisorFalso>();
    InstalarVisorComprobante(visor);
    QStringList abiertos, vistas;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        (a.endsWith(".pdf") ? vistas : abiertos) << a;
        return true;
    });

    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    ASSERT_TRUE(f.Cargar());
    EXPECT_EQ(f.windowTitle(), "Informe Cierre de Reparto");
    EXPECT_EQ(f.Grid->columnCount(), 2);
    EXPECT_TRUE(f.Grid->font().bold());
    EXPECT_EQ(f.Grid->font().pointSize(), 10);
    EXPECT_EQ(f.Grid->item(0, 0)->text(), "RENDALIA");

    f.CmdDetallado->click();
    EXPECT_EQ(f.Grid->columnCount(), 3);
    int linea = -1;
    for (int r = 0; r < f.Grid->rowCount(); ++r)
        if (f.Grid->item(r, 0) && f.Grid->item(r, 0)->text() == "CB_000100001234A") linea = r;
    ASSERT_GE(linea, 0);
    EXPECT_EQ(f.ElCliente2(linea), "Cobro - ");
    EXPECT_FALSE(f.AbrirComprobante(0)); // a heading names no voucher
    EXPECT_TRUE(f.AbrirComprobante(linea));
    EXPECT_EQ(visor->abiertos, QStringList{"CB|0001|00001234|A|V"});

    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    // The report's export asks for the preview: the sheet as it prints.
    ASSERT_EQ(vistas.size(), 1);
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        EXPECT_TRUE(TextoPdfLayout(vistas[0]).contains("TOTAL COBRANZAS"));
    }
    QFile::remove(vistas[0]);
    const auto celdas = CeldasXlsx(abiertos[0]);
    EXPECT_EQ(celdas["A1"].valor, "RENDALIA");
    // Amounts go out as numbers with the amount format, zero and negative
    // ones too: a sum of the column counts the credits.
    QHash<QString, QString> fila; // label -> its amount cell
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        if (it.key().startsWith('A')) fila[it.value().valor] = "B" + it.key().mid(1);
    const struct { const char* rotulo; double valor; } importes[] = {
        {"TOTAL COBRANZAS", 250}, {"TOTAL A RENDIR", -250}, {"DIFERENCIA", -250}, {"BILLETES", 0}};
    for (const auto& k : importes) {
        SCOPED_TRACE(k.rotulo);
        ASSERT_TRUE(fila.contains(k.rotulo));
        const CeldaXlsx x = celdas.value(fila[k.rotulo]);
        EsperarImporteCelda(abiertos[0], x, k.valor);
    }
    QFile::remove(abiertos[0]);

    // A date that is no date is told before any query; the form stays usable.
    f.fhd = "31/02/2026";
    EXPECT_FALSE(f.CargarTotalReparto(false));
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, "La Fecha Ingresada no es válida!!!");
    InstalarVisorComprobante(nullptr);
    ModExportarExcel::EstablecerAbridor(nullptr);
}

namespace {
struct PalabraPdf {
    QString texto;
    double xMin, xMax;
    int pagina;
};
// The words of a PDF as pdftotext -bbox places them, with each page's width.
QList<PalabraPdf> PalabrasPdf(const QString& pdf, QList<double>& anchos) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression marca(
        R"re(<page width="([\d.]+)"|<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    QList<PalabraPdf> r;
    for (auto it = marca.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) anchos << m.captured(1).toDouble();
        else r << PalabraPdf{m.captured(4), m.captured(2).toDouble(), m.captured(3).toDouble(), int(anchos.size())};
    }
    return r;
}
} // namespace

// "Ver detallado" then "Exportar a Excel" with a customer whose name fills
// its 100 characters: the workbook keeps it whole, and the preview prints it
// whole inside the page (the text goes on below in its cell), no word past
// the printable width.
TEST_P(FormCierre, NombreLargoEnteroEnLaVistaPrevia) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    const QString nombre =
        "DISTRIBUIDORA MAYORISTA DE ALIMENTOS Y BEBIDAS DEL LITORAL ARGENTINO SOCIEDAD DE RESPONSABILIDAD LTD";
    ASSERT_EQ(nombre.size(), 100);
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI1', ?)", {nombre});
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                 "IMPORTE, IDVENDEDOR, DETALLE) VALUES ('2026-05-10', 'CB', '0001', '00001234', 'A', 1, 'CLI1', 'H', "
                 "-250, '  12', 'Cobro')",
                 {});
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, CUENTA, NOMBRE) VALUES ('2026-05-10', 'CB', "
                 "'000100001234A', 'CLI1', ?)",
                 {nombre});
    QStringList abiertos, vistas;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        (a.endsWith(".pdf") ? vistas : abiertos) << a;
        return true;
    });
    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    ASSERT_TRUE(f.Cargar());
    f.CmdDetallado->click();
    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    ASSERT_EQ(vistas.size(), 1);
    bool enLibro = false;
    for (const CeldaXlsx& x : CeldasXlsx(abiertos[0])) enLibro = enLibro || x.valor.contains(nombre);
    EXPECT_TRUE(enLibro);

    QList<double> anchos;
    const QList<PalabraPdf> palabras = PalabrasPdf(vistas[0], anchos);
    ASSERT_FALSE(anchos.isEmpty());
    QStringList leido;
    for (const PalabraPdf& w : palabras) {
        // Excel's right margin, 0.7", stays clear.
        EXPECT_LE(w.xMax, anchos.value(w.pagina - 1) - 50.4 + 0.5) << w.texto.toStdString() << " " << w.xMax;
        leido << w.texto;
    }
    // The detail's words in their order (its cell's lines interleave with
    // the amount beside them).
    const QStringList buscadas = ("Cobro - " + nombre).split(' ');
    qsizetype i = 0;
    for (const QString& w : leido)
        if (i < buscadas.size() && w == buscadas[i]) ++i;
    EXPECT_EQ(i, buscadas.size()) << leido.join(' ').toStdString();
    // Printed in readable letters: the report's columns give up room to the
    // page before its letters shrink (its words' boxes as tall as 11 points
    // print them, never the 5 points of a sheet squeezed whole).
    EXPECT_GE(AltoMinimoPalabrasPdf(vistas[0]), 11.0) << "letters shrunk";
    QFile::remove(vistas[0]);
    QFile::remove(abiertos[0]);
    ModExportarExcel::EstablecerAbridor(nullptr);
}

// A detail holding a direction override reads in "Ver detallado" as it is
// stored: isolated and without the override, so the account suffix and the
// rest stay after the name; the export writes it so too. The customer and
// the voucher read the stored text.
TEST_P(FormCierre, DetalleConControlesDeDireccionSeVeEnSuOrden) {
    const QChar kFsi(0x2068), kPdi(0x2069), kRlo(0x202E);
    const QString detalle = "ANA" + QString(kRlo) + ")2000( ZEREP (0001) Cob. FC";
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI1', 'Cliente')", {});
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                 "IMPORTE, IDVENDEDOR, DETALLE) VALUES ('2026-05-10', 'CB', '0001', '00001234', 'A', 1, 'CLI1', 'H', "
                 "-250, '  12', ?)",
                 {detalle});
    QStringList abiertos;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        if (!a.endsWith(".pdf")) abiertos << a;
        else QFile::remove(a);
        return true;
    });
    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    ASSERT_TRUE(f.Cargar());
    f.CmdDetallado->click();
    int linea = -1;
    for (int r = 0; r < f.Grid->rowCount(); ++r)
        if (f.Grid->item(r, 0) && f.Grid->item(r, 0)->text() == "CB_000100001234A") linea = r;
    ASSERT_GE(linea, 0);
    const QString celda = f.Grid->item(linea, 2)->text();
    EXPECT_EQ(celda, kFsi + QString("ANA)2000( ZEREP (0001) Cob. FC - ") + kPdi);
    // Drawn left to right in the stored order.
    QTextLayout capa(celda, f.Grid->font());
    capa.beginLayout();
    QTextLine l = capa.createLine();
    capa.endLayout();
    qreal antes = -1;
    for (int i = 1; i + 1 < celda.size(); ++i) {
        EXPECT_GT(l.cursorToX(i), antes) << i;
        antes = l.cursorToX(i);
    }
    EXPECT_EQ(f.ElCliente2(linea), detalle + " - ");
    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    const auto celdas = CeldasXlsx(abiertos[0]);
    QStringList conNombre;
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        if (it.value().valor.contains("ZEREP")) conNombre << it.value().valor.trimmed();
    // As the screen shows it: isolated, without the override, so that a
    // spreadsheet reads the suffix after the name.
    EXPECT_EQ(conNombre, QStringList{kFsi + QString("ANA)2000( ZEREP (0001) Cob. FC -") + kPdi});
    QFile::remove(abiertos[0]);
    ModExportarExcel::EstablecerAbridor(nullptr);
}

// On a desk with no program for workbooks or PDFs, the operator's click on
// "Exportar a Excel" (on the report's window, as the window system delivers
// it) tells in one box that neither the workbook nor its preview could be
// opened, each with its path and why in Spanish, instead of leaving the
// opener's words on stderr only: they go to XQERR.LOG.
TEST_P(FormCierre, ExportarSinProgramaQueLoAbraLoDice) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI1', 'Cliente')", {});
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                 "IMPORTE, IDVENDEDOR, DETALLE) VALUES ('2026-05-10', 'CB', '0001', '00001234', 'A', 1, 'CLI1', 'H', "
                 "-250, '  12', 'Cobro')",
                 {});
    EscritorioSinProgramas escritorio;
    ModExportarExcel::EstablecerAbridor(ModExportarExcel::AbridorDelEscritorio());
    const auto restaurar = qScopeGuard([] { ModExportarExcel::EstablecerAbridor(nullptr); });
    dialogos->mostrados.clear();
    const qint64 registrado = QFileInfo(RutaLogErrores()).size();
    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    ASSERT_TRUE(f.Cargar());
    f.show();
    QCoreApplication::processEvents();
    ASSERT_NE(f.window()->windowHandle(), nullptr);
    QTest::mouseClick(f.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      f.CmdExcel->mapTo(f.window(), f.CmdExcel->rect().center()));
    EscritorioSinProgramas::EsperarHasta([&] { return dialogos->mostrados.size() >= 1; });
    // Nothing more comes afterwards: one refusal, one box.
    EscritorioSinProgramas::EsperarHasta([&] { return dialogos->mostrados.size() > 1; }, 600);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    QStringList archivos;
    for (const QString& parte : dialogos->mostrados[0].texto.split("\n\n")) {
        SCOPED_TRACE(parte.toStdString());
        EXPECT_TRUE(parte.startsWith(parte.contains(".pdf\n") ? "No se pudo abrir el PDF:\n"
                                                                : "No se pudo abrir el libro de Excel:\n"));
        EXPECT_TRUE(parte.contains(QString::fromUtf8("No hay en este equipo un programa que abra este tipo de archivo.")));
        for (const QString& ingles : EscritorioSinProgramas::Ingles()) EXPECT_FALSE(parte.contains(ingles));
        const QString archivo = parte.section('\n', 1, 1);
        EXPECT_TRUE(QFile::exists(archivo)) << archivo.toStdString();
        archivos << archivo;
    }
    ASSERT_EQ(archivos.size(), 2);
    std::sort(archivos.begin(), archivos.end(), [](const QString& a, const QString& b) { return a.endsWith(".pdf") < b.endsWith(".pdf"); });
    EXPECT_TRUE(archivos[0].endsWith(".xlsx", Qt::CaseInsensitive)) << archivos[0].toStdString();
    EXPECT_TRUE(archivos[1].endsWith("_vista_previa.pdf")) << archivos[1].toStdString();
    QFile log(RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(registrado);
    const QString registro = QString::fromUtf8(log.readAll());
    for (const QString& a : archivos) {
        EXPECT_TRUE(registro.contains("no method available for opening '" + a + "'")) << registro.toStdString();
        QFile::remove(a);
    }
}

// A detail whose customer name holds a line break reads on its row's one
// line in "Ver detallado", the break a visible mark: the rest of the detail
// (the suffix and the voucher) is not clipped under the first line. The
// customer and the voucher read the stored text.
TEST_P(FormCierre, DetalleConSaltoDeLineaEnUnaLinea) {
    const QString detalle = "ALMACEN TAB\r\nSUCURSAL NORTE (0001) Cob. FC";
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI1', 'Cliente')", {});
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                 "IMPORTE, IDVENDEDOR, DETALLE) VALUES ('2026-05-10', 'CB', '0001', '00001234', 'A', 1, 'CLI1', 'H', "
                 "-250, '  12', ?)",
                 {detalle});
    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    ASSERT_TRUE(f.Cargar());
    f.resize(900, 500);
    f.show();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdDetallado->mapTo(&f, f.CmdDetallado->rect().center()));
    int linea = -1;
    for (int r = 0; r < f.Grid->rowCount(); ++r)
        if (f.Grid->item(r, 0) && f.Grid->item(r, 0)->text() == "CB_000100001234A") linea = r;
    ASSERT_GE(linea, 0);
    const QString celda = f.Grid->item(linea, 2)->text();
    EXPECT_EQ(celda, QString::fromUtf8("ALMACEN TAB\u21b5SUCURSAL NORTE (0001) Cob. FC - "));
    // One line: as high as a row without a break, which shows it all.
    const QFontMetrics m(f.Grid->font());
    EXPECT_LE(m.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, celda).height(),
              f.Grid->rowHeight(linea));
    EXPECT_EQ(f.Grid->rowHeight(linea), f.Grid->rowHeight(0));
    EXPECT_EQ(f.ElCliente2(linea), detalle + " - ");
    f.close();
}

// Details whose customer name holds a line break of each kind (CR, LF,
// CR LF, U+2028, U+2029) go out to the workbook and to its print preview
// each on one line, the break one mark "↵" between the words, as the screen
// shows them: no cell runs over two lines onto the row above. A stored tab
// goes out as a space, in the cell and in the preview (no tab-stop gap), as
// the printed documents' exports write it.
TEST_P(FormCierre, ExportarDetalleConSaltosDeLineaEnUnaLinea) {
    const QString saltos[] = {"\r", "\n", "\r\n", QString(QChar(0x2028)), QString(QChar(0x2029)), "\t"};
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI1', 'Cliente')", {});
    for (int i = 0; i < 6; ++i)
        c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                     "IMPORTE, IDVENDEDOR, DETALLE) VALUES ('2026-05-10', 'CB', '0001', ?, 'A', 1, 'CLI1', 'H', -250, "
                     "'  12', ?)",
                     {QString("0000123%1").arg(i), "ALMACEN TAB" + saltos[i] + "SUCURSAL NORTE (0001) Cob. FC"});
    QStringList abiertos, vistas;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        (a.endsWith(".pdf") ? vistas : abiertos) << a;
        return true;
    });
    const auto restaurar = qScopeGuard([] { ModExportarExcel::EstablecerAbridor(nullptr); });
    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    ASSERT_TRUE(f.Cargar());
    f.CmdDetallado->click();
    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    ASSERT_EQ(vistas.size(), 1);
    const QString esperado = QString::fromUtf8("ALMACEN TAB\u21b5SUCURSAL NORTE (0001) Cob. FC -");
    const auto celdas = CeldasXlsx(abiertos[0]);
    QStringList conNombre;
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        if (it.value().valor.contains("ALMACEN")) conNombre << it.value().valor;
    const QString conTab = "ALMACEN TAB SUCURSAL NORTE (0001) Cob. FC -";
    QStringList esperados = QStringList(5, esperado) << conTab;
    esperados.sort();
    conNombre.sort();
    EXPECT_EQ(conNombre, esperados);
    // The preview may wrap a long cell at its words, never at a stored break.
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        const QString vista = TextoPdfLayout(vistas[0]);
        EXPECT_EQ(vista.count(QString::fromUtf8("TAB\u21b5SUCURSAL")), 5) << vista.toStdString();
        EXPECT_EQ(vista.count("TAB SUCURSAL"), 1) << vista.toStdString();
    }
    QFile::remove(abiertos[0]);
    QFile::remove(vistas[0]);
}

TEST_P(FormCierre, CierreDeLaRuta) {
    EXPECT_EQ(IdCierreDeRuta(c(), "12", "10/05/2026"), "0");
    c().Ejecutar("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (7, '2026-05-10', '  12')", {});
    EXPECT_EQ(IdCierreDeRuta(c(), "12", "10/05/2026"), "7");
    EXPECT_EQ(IdCierreDeRuta(c(), "12' OR '1'='1", "10/05/2026"), "0");
}

RENDALIA_EN_AMBOS_MOTORES(FormCierre);

// A count line whose value cannot be read (NULL; on SQLite also '' or a
// word) beside one of 10000: the report names it in one box and shows no
// BILLETES of 10.000,00 nor a DIFERENCIA moved by what it left out. Mended,
// BILLETES reads 20.000,00.
TEST_P(FormCierre, UnaLineaDelConteoQueNoSeLeeNoCuentaComoCero) {
    c().Ejecutar("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (5, '2026-05-10', '   1')", {});
    c().Ejecutar("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, VALOR) VALUES (5, 'CAJA', 10000)", {});
    QStringList valores{"NULL"};
    if (GetParam() == Motor::SQLite) valores << "''" << "'diez mil'";
    auto billetes = [](const FrmControlReparto& f) {
        for (int r = 0; r < f.Grid->rowCount(); ++r)
            if (f.Grid->item(r, 0) && f.Grid->item(r, 0)->text() == "BILLETES") return f.Grid->item(r, 1)->text();
        return QString();
    };
    for (const QString& valor : valores) {
        SCOPED_TRACE(valor.toStdString());
        c().Ejecutar("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, VALOR) VALUES (5, 'CAJA', " + valor + ")", {});
        FrmControlReparto f(c());
        f.fhd = "10/05/2026";
        f.IdVendedor = "1";
        f.idCierre = "5";
        dialogos->mostrados.clear();
        EXPECT_FALSE(f.Cargar());
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto,
                  QString::fromUtf8("No se puede mostrar el informe: el valor guardado en VALOR de V_MV_CIERRECAJA00 "
                                    "del cierre 5 (%1) no es un número.")
                      .arg(valor == "'diez mil'" ? QString("diez mil") : valor)); // a text as the engine gave it
        EXPECT_NE(billetes(f), "10.000,00");
        c().Ejecutar("UPDATE V_MV_CIERRECAJA00 SET VALOR = 10000 WHERE IDCIERRE = 5 AND ID <> (SELECT MIN(ID) FROM "
                     "V_MV_CIERRECAJA00 WHERE IDCIERRE = 5)",
                     {});
        dialogos->mostrados.clear();
        EXPECT_TRUE(f.Cargar());
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(billetes(f), "20.000,00");
        c().Ejecutar("DELETE FROM V_MV_CIERRECAJA00 WHERE IDCIERRE = 5 AND ID <> (SELECT MIN(ID) FROM "
                     "V_MV_CIERRECAJA00 WHERE IDCIERRE = 5)",
                     {});
    }
}

namespace {
// The day's count of salesman 12: 3 × 20000 in CAJA PESOS and, in CAJA
// DOLARES (an account kept in dollars, MONEDA '   2'), 2 × 100 and 1 × 20,
// each line as the count stores it (its notes times the denomination, in
// the account's currency). Rates as the rates table keeps them: the day's
// dollar at 1475,50, a later row of the day without a dollar rate, and the
// next day's.
class BilletesEnOtraMoneda : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO, MONEDA) VALUES "
                     "('1110100001', 'CAJA PESOS', 'EF', '   1'), ('1110100009', 'CAJA DOLARES', 'EF', '   2')");
        c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES "
                     "('2026-05-09 10:00:00', 1400, 1600), ('2026-05-10 09:00:00', 1475.5, 1700), "
                     "('2026-05-10 18:00:00', NULL, 1710), ('2026-05-11 09:00:00', 2000, 2100)");
        c().Ejecutar("INSERT INTO V_MV_CIERRECAJA (IDCIERRE, FECHAOPERATIVA, IDCAJA) VALUES (5, '2026-05-10', '  12')");
        const struct { const char* cuenta; int denominacion, cantidad; } lineas[] = {
            {"1110100001", 20000, 3}, {"1110100009", 100, 2}, {"1110100009", 50, 0}, {"1110100009", 20, 1}};
        for (const auto& l : lineas)
            c().Ejecutar("INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, CUENTAMONEDA, DENOMINACION, CANTIDAD, VALOR) "
                         "VALUES (5, ?, ?, ?, ?)",
                         {l.cuenta, l.denominacion, l.cantidad, l.denominacion * l.cantidad});
    }
    static QString Fila(const FrmControlReparto& f, const QString& rotulo) {
        for (int r = 0; r < f.Grid->rowCount(); ++r)
            if (f.Grid->item(r, 0) && f.Grid->item(r, 0)->text() == rotulo) return f.Grid->item(r, 1)->text();
        return QString();
    }
};
} // namespace

// F4's BILLETES adds the dollars in pesos at the rate in force on the
// route's day (60.000 + 220 × 1475,50), and DIFERENCIA and the export with
// it. Without a dollar rate up to that day the report is not shown: one
// box says why, and no figure pretends otherwise.
TEST_P(BilletesEnOtraMoneda, SeSumanEnPesosALaCotizacionDelDia) {
    QStringList abiertos;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        if (a.endsWith(".pdf")) QFile::remove(a);
        else abiertos << a;
        return true;
    });
    const auto restaurar = qScopeGuard([] { ModExportarExcel::EstablecerAbridor(nullptr); });
    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    f.idCierre = IdCierreDeRuta(c(), "12", "10/05/2026");
    ASSERT_EQ(f.idCierre, "5");
    dialogos->mostrados.clear();
    ASSERT_TRUE(f.Cargar());
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Fila(f, "BILLETES"), "384.610,00");
    EXPECT_EQ(Fila(f, "DIFERENCIA"), "384.610,00");
    f.CmdDetallado->click();
    EXPECT_EQ(Fila(f, "BILLETES"), "384.610,00");
    f.CmdExcel->click();
    ASSERT_EQ(abiertos.size(), 1);
    const auto celdas = CeldasXlsx(abiertos[0]);
    QHash<QString, QString> fila;
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        if (it.key().startsWith('A')) fila[it.value().valor] = "B" + it.key().mid(1);
    for (const char* rotulo : {"BILLETES", "DIFERENCIA"}) {
        SCOPED_TRACE(rotulo);
        ASSERT_TRUE(fila.contains(rotulo));
        EsperarImporteCelda(abiertos[0], celdas.value(fila[rotulo]), 384610);
    }
    QFile::remove(abiertos[0]);

    // No dollar rate up to the route's day: the next day's does not stand in.
    c().Ejecutar("UPDATE TA_COTIZACION SET MONEDA2 = NULL WHERE FECHA_HORA < '2026-05-11 00:00:00'");
    dialogos->mostrados.clear();
    FrmControlReparto g(c());
    g.fhd = "10/05/2026";
    g.IdVendedor = "12";
    g.idCierre = "5";
    EXPECT_FALSE(g.Cargar());
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              QString::fromUtf8("No se puede mostrar el informe: La cuenta 1110100009 está en la moneda 2. No hay "
                                "cotización de la moneda 2 al 10/05/2026 23:59 ni antes: cárguela en la tabla de "
                                "cotizaciones y vuelva a intentarlo."));
    EXPECT_TRUE(Fila(g, "BILLETES").isEmpty());
}

// A report refused (a count line it cannot read) is told once and opens no
// window: F4's report does not show, nor can its export write an empty
// workbook. A line spoilt once the summary is on screen: "Ver detallado"
// tells it and the report closes.
TEST_P(BilletesEnOtraMoneda, UnInformeRehusadoNoAbreVentana) {
    QStringList abiertos;
    ModExportarExcel::EstablecerAbridor([&](const QString& a) {
        abiertos << a;
        return true;
    });
    const auto restaurar = qScopeGuard([] { ModExportarExcel::EstablecerAbridor(nullptr); });
    QStringList ventanas;
    QTimer reloj;
    reloj.setInterval(20);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<FrmControlReparto*>(QApplication::activeModalWidget())) {
            ventanas << d->windowTitle();
            d->reject();
        }
    });
    reloj.start();
    const QStringList valores = GetParam() == Motor::SQLite ? QStringList{"NULL", "''"} : QStringList{"NULL"};
    for (const QString& valor : valores) {
        SCOPED_TRACE(valor.toStdString());
        c().Ejecutar("UPDATE V_MV_CIERRECAJA00 SET VALOR = " + valor + " WHERE DENOMINACION = 20");
        dialogos->mostrados.clear();
        ventanas.clear();
        MostrarCierreReparto(nullptr, "12", "10/05/2026", {});
        QTest::qWait(60);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith(
            "No se puede mostrar el informe: el valor guardado en VALOR de V_MV_CIERRECAJA00 del cierre 5"))
            << dialogos->mostrados[0].texto.toStdString();
        EXPECT_TRUE(ventanas.isEmpty());
        EXPECT_TRUE(abiertos.isEmpty());
        c().Ejecutar("UPDATE V_MV_CIERRECAJA00 SET VALOR = 20 WHERE DENOMINACION = 20");
    }
    reloj.stop();

    FrmControlReparto f(c());
    f.fhd = "10/05/2026";
    f.IdVendedor = "12";
    f.idCierre = "5";
    ASSERT_TRUE(f.Cargar());
    f.show();
    QTRY_VERIFY_WITH_TIMEOUT(f.windowHandle() && f.windowHandle()->isExposed(), 60000);
    c().Ejecutar("UPDATE V_MV_CIERRECAJA00 SET VALOR = NULL WHERE DENOMINACION = 20");
    dialogos->mostrados.clear();
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, f.CmdDetallado->mapTo(&f, f.CmdDetallado->rect().center()));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("No se puede mostrar el informe:"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

RENDALIA_EN_AMBOS_MOTORES(BilletesEnOtraMoneda);
