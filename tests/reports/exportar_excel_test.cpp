#include "exportar_excel_reportes.h"

#include "../grid/lector_xlsx.h"
#include "base_prueba.h"
#include "cartel.h"
#include "dialogos_guion.h"
#include "escritorio_sin_programas.h"
#include "texto_pdf.h"

#include <QDate>
#include <QFile>
#include <QScopeGuard>
#include <QProcess>
#include <QSizeF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace ModExportarExcel;

namespace {
// Records what would be opened instead of starting a program.
struct AbridorFalso {
    QStringList abiertos;
    AbridorFalso() { EstablecerAbridor([this](const QString& a) { abiertos << a; return true; }); }
    ~AbridorFalso() { EstablecerAbridor(nullptr); }
};
} // namespace

TEST(LetraColumna, Tabla) {
    const struct { int i; const char* letra; } casos[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {50, "AY"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.i);
        EXPECT_EQ(LetraColumna(k.i), QString(k.letra));
    }
    EXPECT_THROW(LetraColumna(-1), std::out_of_range);
}

// Both exports with their preview, on a desk with no program for workbooks
// or PDFs and on one without xdg-open at all: one box tells each file that
// could not be opened, by its kind (the workbook a "libro de Excel", its
// preview a PDF), with its path and why in Spanish, never left on stderr
// only.
TEST(ExportarSinProgramaQueLoAbra, CadaArchivoSeNombra) {
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    ModExportarExcel::EstablecerAbridor(ModExportarExcel::AbridorDelEscritorio());
    const auto restaurar = qScopeGuard([] { ModExportarExcel::EstablecerAbridor(nullptr); });
    GrillaExportar g;
    g.anchos = {100, 200};
    g.filas = {{"Cpte", "Importe"}, {"FC_0001000000012A", "1.234,56"}};
    ListaExportar l;
    l.encabezados = {{"Cuenta", 100, 1, true}, {"Importe", 100, 2, false}};
    l.items = {{false, {"1120100002", "1.234,56"}}};
    const std::pair<const char*, std::function<QString()>> exportaciones[] = {
        {"grilla", [&] { return ExportaExcelHFlexGrid(g, true, "", ""); }},
        {"lista", [&] { return ExportaExcelListView(l, true, false); }}};
    for (const char* porque : {"No hay en este equipo un programa que abra", "No se pudo iniciar xdg-open"}) {
        std::optional<EscritorioSinProgramas> sinProgramas;
        std::optional<EscritorioSinAbridor> sinAbridor;
        if (QString(porque).startsWith("No hay")) sinProgramas.emplace();
        else sinAbridor.emplace();
        for (const auto& [nombre, exportar] : exportaciones) {
            SCOPED_TRACE(std::string(nombre) + ", " + porque);
            d->mostrados.clear();
            const QString libro = exportar();
            ASSERT_FALSE(libro.isEmpty());
            EscritorioSinProgramas::EsperarHasta([&] { return d->mostrados.size() >= 1; });
            // Nothing more comes afterwards: one box for both files.
            EscritorioSinProgramas::EsperarHasta([&] { return d->mostrados.size() > 1; }, 600);
            ASSERT_EQ(d->mostrados.size(), 1);
            const QString vista = libro.left(libro.lastIndexOf(u'.')) + "_vista_previa.pdf";
            QStringList dichos;
            EXPECT_EQ(d->mostrados[0].titulo, "Exportando a Excel");
            for (const QString& parte : d->mostrados[0].texto.split("\n\n")) {
                EXPECT_TRUE(parte.contains(QString::fromUtf8(porque))) << parte.toStdString();
                for (const QString& ingles : EscritorioSinProgramas::Ingles())
                    EXPECT_FALSE(parte.contains(ingles)) << parte.toStdString();
                dichos << parte.section('\n', 0, 1);
            }
            EXPECT_EQ(dichos.size(), 2);
            EXPECT_TRUE(dichos.contains("No se pudo abrir el libro de Excel:\n" + libro)) << dichos.join(" | ").toStdString();
            EXPECT_TRUE(dichos.contains("No se pudo abrir el PDF:\n" + vista)) << dichos.join(" | ").toStdString();
            QFile::remove(libro);
            QFile::remove(vista);
        }
    }
    InstalarDialogos(nullptr);
}

TEST(ExportaExcelHFlexGrid, CeldasYEncabezado) {
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    AbridorFalso ab;
    GrillaExportar g;
    g.anchos = {100, 0, -1, 200, 30};
    g.filas = {{"Cpte", "oculta", "Fecha", "Importe", "Tc"},
               {"FC_0001000000012A", "x", "01/05/2026", "1.234,56", "FC"},
               {"Total", "x", "1/5/2026", "-5,00", "NC"},
               {"0,00", "x", "", "7", "RM"}};
    const QString f = ExportaExcelHFlexGrid(g, true, "", "");
    ASSERT_FALSE(f.isEmpty());
    ASSERT_EQ(ab.abiertos.size(), 2); // the workbook and its print preview
    EXPECT_EQ(ab.abiertos[0], f);
    const auto c = CeldasXlsx(f);
    EXPECT_EQ(c["A1"].valor, "Cpte");
    EXPECT_EQ(c["B1"].valor, "Fecha");   // the hidden column is left out
    EXPECT_EQ(c["C1"].valor, "Importe");
    EXPECT_EQ(c["D1"].valor, "Tc");      // a narrow one is seen, so it goes out
    EXPECT_EQ(c["D3"].valor, "NC");
    EXPECT_EQ(c["A2"].valor, "FC_0001000000012A");
    EXPECT_EQ(c["C2"].tipo, "");                 // a number
    EXPECT_DOUBLE_EQ(c["C2"].valor.toDouble(), 1234.56);
    EXPECT_EQ(FormatoEstilo(f, c["C2"].estilo), "#,##0.00");
    EXPECT_DOUBLE_EQ(c["B2"].valor.toDouble(), 46143); // 2026-05-01 as an Excel date
    EXPECT_EQ(c["B3"].valor, "1/5/2026");          // a one-digit day stays text
    EXPECT_EQ(c["C3"].tipo, "");                   // a negative amount is a number too
    EXPECT_DOUBLE_EQ(c["C3"].valor.toDouble(), -5);
    EXPECT_EQ(FormatoEstilo(f, c["C3"].estilo), "#,##0.00");
    EXPECT_EQ(c["A4"].tipo, "");                   // so is zero
    EXPECT_DOUBLE_EQ(c["A4"].valor.toDouble(), 0);
    EXPECT_EQ(FormatoEstilo(f, c["A4"].estilo), "#,##0.00");
    EXPECT_EQ(c["C4"].tipo, "");
    EXPECT_DOUBLE_EQ(c["C4"].valor.toDouble(), 7);
    EXPECT_EQ(FormatoEstilo(f, c["C4"].estilo), "#,##0.00");
    QFile::remove(f);
    InstalarDialogos(nullptr);
}

namespace {
// A banner that records what it was asked to show.
class CartelGrabador : public Cartel {
public:
    QStringList titulos, terceras;
    QList<int> cancelables;
    int mostrado = 0, cerrado = 0;
    bool abierto = false;
    void CartelInicio(const QString& t, int cancelar) override {
        titulos << t;
        cancelables << cancelar;
        abierto = true;
    }
    void CartelMostrar(bool&, const std::optional<QVariant>& l1, const std::optional<QVariant>& l2,
                       const std::optional<QVariant>& l3) override {
        ++mostrado;
        EXPECT_EQ(l1.value_or(QVariant()).toString(), "Exportando a Excel");
        EXPECT_EQ(l2.value_or(QVariant()).toString(), "Espere Por Favor");
        terceras << l3.value_or(QVariant()).toString();
    }
    void CartelCerrar() override {
        ++cerrado;
        abierto = false;
    }
    void Siempre_Visible(bool) override {}
};

// The page size pdfinfo reads: width and height in points.
QSizeF TamanoPagina(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}
} // namespace

// Both exports of what a form shows run under the banner "Exportando a
// Excel" (no Cancel), closed before the workbook opens; with preview the
// sheet's print preview opens beside the workbook, as the sheet prints (the
// list landscape, its workbook set so), and without it only the workbook.
TEST(ExportaExcel, CartelYVistaPrevia) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "faltan pdftotext y pdfinfo (poppler-utils)";
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    auto cartel = std::make_shared<CartelGrabador>();
    InstalarCartel(cartel);
    QStringList abiertos;
    EstablecerAbridor([&](const QString& a) {
        EXPECT_FALSE(cartel->abierto) << "the banner closes before the workbook shows";
        abiertos << a;
        return true;
    });
    GrillaExportar g;
    g.anchos = {100, 120, 90};
    g.filas = {{"Cpte", "Importe", "Fecha"},
               {"FC_000100000102A", "338.800,00", "01/05/2026"},
               {"CB_000100000001X", "-150.000,00", ""},
               {"TOTAL CTA CTE", "188.800,00", ""}};
    ListaExportar l;
    l.encabezados = {{"Vendedor", 100, 1, true}, {"Rubro", 120, 2}, {"Total", 120, 3}};
    l.items = {{false, {"   1", "ALMACEN", "1.234,56"}}, {false, {"   2", "BEBIDAS", "99,50"}}};
    struct Caso {
        const char* nombre;
        std::function<QString(bool)> exportar;
        bool apaisada;
        QStringList vistos;     // in the preview
        QString primeraTercera; // the banner's third line at its first showing
    };
    const Caso casos[] = {
        {"grilla", [&](bool p) { return ExportaExcelHFlexGrid(g, p, "", ""); }, false,
         {"Cpte", "Importe", "FC_000100000102A", "338.800,00", "-150.000,00", "TOTAL CTA CTE", "01/05/2026"}, "1 de 3"},
        {"lista", [&](bool p) { return ExportaExcelListView(l, p, false); }, true,
         {"Vendedor", "Rubro", "Total", "ALMACEN", "1.234,56", "99,50"}, "ALMACEN"},
    };
    for (const Caso& k : casos) {
        for (const bool preview : {true, false}) {
            SCOPED_TRACE(std::string(k.nombre) + (preview ? " con vista previa" : " sin vista previa"));
            *cartel = CartelGrabador();
            abiertos.clear();
            const QString f = k.exportar(preview);
            ASSERT_FALSE(f.isEmpty());
            EXPECT_EQ(cartel->titulos, QStringList{"Exportando a Excel"});
            EXPECT_EQ(cartel->cancelables, QList<int>{0});
            ASSERT_GE(cartel->mostrado, 1);
            EXPECT_EQ(cartel->terceras.value(0), k.primeraTercera);
            EXPECT_EQ(cartel->cerrado, 1);
            ASSERT_EQ(abiertos.size(), preview ? 2 : 1);
            EXPECT_EQ(abiertos[0], f);
            const bool apaisado = EntradaZip(f, "xl/worksheets/sheet1.xml").contains("orientation=\"landscape\"");
            EXPECT_EQ(apaisado, k.apaisada && preview);
            if (preview) {
                const QString vista = abiertos[1];
                ASSERT_TRUE(vista.endsWith(".pdf"));
                const QString texto = TextoPdfLayout(vista);
                for (const QString& v : k.vistos) EXPECT_TRUE(texto.contains(v)) << v.toStdString() << "\n" << texto.toStdString();
                const QSizeF pagina = TamanoPagina(vista);
                ASSERT_TRUE(pagina.isValid());
                EXPECT_EQ(pagina.width() > pagina.height(), k.apaisada) << pagina.width() << " x " << pagina.height();
                QFile::remove(vista);
            }
            QFile::remove(f);
        }
    }
    EstablecerAbridor(nullptr);
    InstalarCartel(nullptr);
    InstalarDialogos(nullptr);
}

TEST(ExportaExcelHFlexGrid, ConTituloLasFilasQuedanBajoElEncabezado) {
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    AbridorFalso ab;
    GrillaExportar g;
    g.anchos = {100, 100, 100};
    g.filas = {{"A", "B", "C"}, {"1", "2", "3"}, {"4", "5", "6"}};
    const QString f = ExportaExcelHFlexGrid(g, false, "Titulo", "Sub");
    const auto c = CeldasXlsx(f);
    EXPECT_EQ(c["B1"].valor, "Titulo");
    EXPECT_EQ(c["A2"].valor, "Sub");
    EXPECT_EQ(c["A3"].valor, "A");
    EXPECT_EQ(c["A4"].valor, "1");
    EXPECT_EQ(c["C5"].valor, "6");
    QFile::remove(f);
    InstalarDialogos(nullptr);
}

// A name holding a direction override shows in the banner's third line as
// stored (isolated, the override left out), and the sheet holds it so too.
TEST(ExportaExcelListView, NombreConControlesDeDireccionEnElCartel) {
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    auto cartel = std::make_shared<CartelGrabador>();
    InstalarCartel(cartel);
    AbridorFalso ab;
    const QString nombre = "ANA" + QString(QChar(0x202E)) + ")2000( ZEREP";
    ListaExportar l;
    l.encabezados = {{"Vendedor", 100, 1, true}, {"Cliente", 120, 2}};
    l.items = {{false, {"   1", nombre}}};
    const QString f = ExportaExcelListView(l, false, false);
    EXPECT_EQ(cartel->terceras, QStringList{QChar(0x2068) + QString("ANA)2000( ZEREP") + QChar(0x2069)});
    EXPECT_EQ(CeldasXlsx(f)["B3"].valor, QChar(0x2068) + QString("ANA)2000( ZEREP") + QChar(0x2069));
    QFile::remove(f);
    InstalarCartel(nullptr);
    InstalarDialogos(nullptr);
}

TEST(ExportaExcelListView, PosicionesTildadosYFechas) {
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    AbridorFalso ab;
    ListaExportar l;
    l.encabezados = {{"Vendedor", 100, 1}, {"oculta", 0, 3}, {"Importe", 120, 2}};
    l.items = {{true, {" 12 ", "z", "1.000,00"}}, {false, {"13", "z", "2,00"}}};
    QString f = ExportaExcelListView(l, true, true);
    auto c = CeldasXlsx(f);
    EXPECT_EQ(c["A1"].valor, "Vendedor");
    EXPECT_EQ(c["B1"].valor, "Importe");
    EXPECT_FALSE(c.contains("A2"));
    EXPECT_EQ(c["A3"].valor, "12");
    EXPECT_DOUBLE_EQ(c["B3"].valor.toDouble(), 1000);
    EXPECT_FALSE(c.contains("A4"));  // not ticked
    QFile::remove(f);
    f = ExportaExcelListView(l, false, false);
    c = CeldasXlsx(f);
    EXPECT_EQ(c["A4"].valor, "13");
    QFile::remove(f);
    InstalarDialogos(nullptr);
}

// A grid cell holding an amount goes out as a number with the amount
// format, zero and negative amounts too, so a sum of the column counts the
// credits; anything else stays the text the grid shows.
TEST(ExportaExcelHFlexGrid, TodoImporteEsNumero) {
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    AbridorFalso ab;
    const struct { const char* texto; bool numero; double valor; } casos[] = {
        {"1.234,56", true, 1234.56},   {"-380.900,50", true, -380900.5}, {"0,00", true, 0},
        {"0", true, 0},                {"18500", true, 18500},           {"-5", true, -5},
        {"  -1.000,00 ", true, -1000}, {"-18.812.100,00", true, -18812100}, {"-0,00", true, 0},
        {"DIFERENCIA", false, 0},      {"FC_000100000012A", false, 0},
        {"-", false, 0},               {"", false, 0},                  {"**ANULADA**600", false, 0},
    };
    GrillaExportar g;
    g.anchos = {100};
    g.filas = {{"Importe"}};
    for (const auto& k : casos) g.filas << QStringList{k.texto};
    const QString f = ExportaExcelHFlexGrid(g, true, "", "");
    ASSERT_FALSE(f.isEmpty());
    const auto c = CeldasXlsx(f);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const auto& k = casos[i];
        SCOPED_TRACE(k.texto);
        const CeldaXlsx x = c.value(QString("A%1").arg(i + 2));
        if (k.numero) {
            EXPECT_EQ(x.tipo, "");
            EXPECT_DOUBLE_EQ(x.valor.toDouble(), k.valor);
            EXPECT_EQ(FormatoEstilo(f, x.estilo), "#,##0.00");
        } else {
            if (*k.texto) {
                EXPECT_NE(x.tipo, "");
            }
            EXPECT_EQ(x.valor, QString(k.texto).trimmed());
        }
    }
    QFile::remove(f);
    InstalarDialogos(nullptr);
}

// Every column the operator sees goes out under its own header, in screen
// order, whatever its width; only zero-width columns are hidden.
TEST(ExportaExcelListView, ColumnasAngostasConSuEncabezado) {
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    AbridorFalso ab;
    ListaExportar l;
    l.encabezados = {{"Cuenta", 66, 1}, {"Tc", 40, 2}, {"oculta", 0, 3}, {"Rubro", 33, 4}, {"Total", 120, 5},
                     {"Vendedor", 40, 6}};
    l.items = {{false, {"C1", "FC", "x", "R1", "-8.712.000,00", "   1"}}};
    const QString f = ExportaExcelListView(l, true, false);
    const auto c = CeldasXlsx(f);
    const QStringList esperados{"Cuenta", "Tc", "Rubro", "Total", "Vendedor"};
    for (int i = 0; i < esperados.size(); ++i) {
        const QString col = ModExportarExcel::LetraColumna(i);
        EXPECT_EQ(c.value(col + "1").valor, esperados[i]);
        EXPECT_TRUE(c.contains(col + "3")) << col.toStdString();
    }
    EXPECT_EQ(c.value("F1").valor, "");
    EXPECT_FALSE(c.contains("F3"));
    EXPECT_EQ(c["B3"].valor, "FC");
    EXPECT_EQ(c["C3"].valor, "R1");
    EXPECT_EQ(c["D3"].tipo, "");  // a negative amount is a number with the amount format
    EXPECT_DOUBLE_EQ(c["D3"].valor.toDouble(), -8712000);
    EXPECT_EQ(FormatoEstilo(f, c["D3"].estilo), "#,##0.00");
    QFile::remove(f);
    InstalarDialogos(nullptr);
}

class ExportarPorRS : public BasePrueba {};

TEST_P(ExportarPorRS, ArchivoVaciaYErrores) {
    AbridorFalso ab;
    c().Ejecutar("CREATE TABLE T_EXP (ID INTEGER, NOMBRE VARCHAR(20), IMPORTE NUMERIC(19,4))", {});
    c().Ejecutar("INSERT INTO T_EXP VALUES (1, 'uno', 10.5)", {});
    c().Ejecutar("INSERT INTO T_EXP VALUES (2, 'dos', 20)", {});
    const QString destino = dir.filePath("salida.xlsx");
    QFile viejo(destino);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();

    // A hostile filter stays a bound value: no rows, the old file stays.
    EXPECT_EQ(ExportarExcelPorRS(c(), "SELECT NOMBRE, IMPORTE FROM T_EXP WHERE NOMBRE = ?", {"x' OR '1'='1"}, false,
                                 "", "", destino),
              QString());
    EXPECT_EQ(QFileInfo(destino).size(), 5);

    const QString f = ExportarExcelPorRS(c(), "SELECT NOMBRE, IMPORTE, ID FROM T_EXP ORDER BY ID", {}, false, "", "",
                                         destino, "IMPORTE");
    EXPECT_EQ(f, QFileInfo(destino).absoluteFilePath());
    EXPECT_TRUE(ab.abiertos.isEmpty()); // saved only
    const auto celdas = CeldasXlsx(f);
    EXPECT_EQ(celdas["A1"].valor, "NOMBRE");
    EXPECT_DOUBLE_EQ(celdas["B3"].valor.toDouble(), 20);
    EXPECT_EQ(celdas["B4"].formula, "SUM(B2:B3)");
    // The total carries its column's number format.
    EXPECT_EQ(FormatoEstilo(f, celdas["B4"].estilo), FormatoEstilo(f, celdas["B2"].estilo));
    EXPECT_EQ(FormatoEstilo(f, celdas["B4"].estilo), "#,##0.00");

    // A total names its field exactly, letter case too; a zero amount is a
    // number with its column's format.
    c().Ejecutar("INSERT INTO T_EXP VALUES (4, 'cero', 0)", {});
    const QString z = ExportarExcelPorRS(c(), "SELECT NOMBRE, IMPORTE, ID FROM T_EXP ORDER BY ID", {}, false, "", "",
                                         dir.filePath("cero.xlsx"), "importe");
    const auto conCero = CeldasXlsx(z);
    EXPECT_EQ(conCero["B4"].tipo, "");
    EXPECT_DOUBLE_EQ(conCero["B4"].valor.toDouble(), 0);
    EXPECT_EQ(FormatoEstilo(z, conCero["B4"].estilo), FormatoEstilo(z, conCero["B2"].estilo));
    EXPECT_TRUE(conCero["B5"].formula.isEmpty()) << "no total for a name in another letter case";
    c().Ejecutar("DELETE FROM T_EXP WHERE ID = 4", {});
    // A number field holding a text that is no number (SQLite keeps what it
    // is given) goes out as stored, never as a 0.
    if (GetParam() == Motor::SQLite) {
        c().Ejecutar("INSERT INTO T_EXP VALUES (5, 'ilegible', 'abc')", {});
        const auto ilegible = CeldasXlsx(ExportarExcelPorRS(c(), "SELECT NOMBRE, IMPORTE, ID FROM T_EXP ORDER BY ID",
                                                            {}, false, "", "", dir.filePath("ilegible.xlsx")));
        EXPECT_NE(ilegible["B4"].tipo, "");
        EXPECT_EQ(ilegible["B4"].valor, "abc");
        c().Ejecutar("DELETE FROM T_EXP WHERE ID = 5", {});
    }

    // Every column carries its label, the key too; without the screen's
    // widths a column is wide enough for its label and its values.
    EXPECT_EQ(celdas["C1"].valor, "ID");
    EXPECT_EQ(celdas["C2"].valor, "1");
    const auto anchos = AnchosXlsx(f);
    for (int col = 0; col < 3; ++col) EXPECT_GE(anchos.value(col), 8) << col;

    // The screen's widths (pixels) become the sheet's.
    c().Ejecutar("INSERT INTO T_EXP VALUES (3, 'un nombre muy largo', 5)", {});
    const QString g = ExportarExcelPorRS(c(), "SELECT NOMBRE, IMPORTE, ID FROM T_EXP ORDER BY ID", {}, false, "", "",
                                         dir.filePath("anchos.xlsx"), "", {}, {240, 90, 0});
    const auto anchosPantalla = AnchosXlsx(g);
    EXPECT_NEAR(anchosPantalla.value(0), 240 / 6.0, 1);
    EXPECT_NEAR(anchosPantalla.value(1), 90 / 6.0, 1);
    EXPECT_GE(anchosPantalla.value(2), 8); // no screen width: its label and values
    const QString h = ExportarExcelPorRS(c(), "SELECT NOMBRE FROM T_EXP ORDER BY ID", {}, false, "", "",
                                         dir.filePath("largo.xlsx"));
    EXPECT_GE(AnchosXlsx(h).value(0), QString("un nombre muy largo").size());

    // A failing query is shown, not thrown.
    EXPECT_EQ(ExportarExcelPorRS(c(), "SELECT NADA FROM NO_EXISTE", {}, true), QString());
    EXPECT_FALSE(dialogos->mostrados.isEmpty());
}

// A banner whose Cancel is pressed at its first showing.
class CartelQueCancela : public Cartel {
public:
    int mostrado = 0, cerrado = 0;
    void CartelInicio(const QString&, int) override {}
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>&, const std::optional<QVariant>&,
                       const std::optional<QVariant>&) override {
        ++mostrado;
        cancelado = true;
    }
    void CartelCerrar() override { ++cerrado; }
    void Siempre_Visible(bool) override {}
};

TEST_P(ExportarPorRS, FechasDeTextoProgresoYCancelar) {
    AbridorFalso ab;
    c().Ejecutar("CREATE TABLE T_FEC (ID INTEGER, TEXTO VARCHAR(30), IMPORTE NUMERIC(19,4))", {});
    const double dia = QDate(1899, 12, 30).daysTo(QDate(2026, 3, 4));
    struct Caso { const char* texto; double numero; bool esFecha; };
    const Caso casos[] = {
        {"2026-03-04", dia, true},
        {"2026-03-04 10:30:00", dia + 10.5 / 24, true},
        {"2026-03-04T10:30:00.123", dia + 10.5 / 24, true},
        {"4/3/2026", dia, true},
        {"04/03/2026 10:30", dia + 10.5 / 24, true},
        {"2026-02-30", 0, false},       // no such day: stays text
        {"12/13/2026", 0, false},       // month 13
        {"2026-03-04 25:00", 0, false}, // no such hour
    };
    int id = 0;
    for (const Caso& k : casos)
        c().Ejecutar("INSERT INTO T_FEC VALUES (?, ?, ?)", {++id, QString(k.texto), 1.25 * id});

    QList<QPair<double, QString>> avances;
    const QString f = ExportarExcelPorRS(c(), "SELECT TEXTO, IMPORTE FROM T_FEC ORDER BY ID", {}, true, "T", "", "", "",
                                         [&](double p, const QString& m) {
                                             avances.append({p, m});
                                             // The form keeps using its connection meanwhile.
                                             c().Escalar("SELECT COUNT(*) FROM T_FEC");
                                         });
    ASSERT_FALSE(f.isEmpty());
    const auto celdas = CeldasXlsx(f);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const CeldaXlsx x = celdas.value(QString("A%1").arg(i + 3));
        SCOPED_TRACE(casos[i].texto);
        if (casos[i].esFecha) {
            EXPECT_EQ(x.tipo, "");
            EXPECT_NEAR(x.valor.toDouble(), casos[i].numero, 1e-6);
        } else {
            EXPECT_EQ(x.valor, casos[i].texto);
        }
    }
    // The picture's progress ends at the last row, with the text the form shows.
    ASSERT_FALSE(avances.isEmpty());
    EXPECT_DOUBLE_EQ(avances.last().first, 100.0);
    EXPECT_EQ(avances.last().second, "T Leidos: 8 DE 8 Avance: ");

    // Without a picture the banner shows the progress; its Cancel keeps the
    // rows written so far and no totals, and the banner is closed.
    auto cartel = std::make_shared<CartelQueCancela>();
    InstalarCartel(cartel);
    const QString g = ExportarExcelPorRS(c(), "SELECT TEXTO, IMPORTE FROM T_FEC ORDER BY ID", {}, false, "", "",
                                         dir.filePath("cancelado.xlsx"), "IMPORTE");
    InstalarCartel(nullptr);
    ASSERT_FALSE(g.isEmpty());
    EXPECT_EQ(cartel->mostrado, 1);
    EXPECT_EQ(cartel->cerrado, 1);
    const auto parcial = CeldasXlsx(g);
    EXPECT_TRUE(parcial.contains("A2"));
    EXPECT_FALSE(parcial.contains("A3"));
    EXPECT_FALSE(parcial.contains("B3")); // no totals row
}
RENDALIA_EN_AMBOS_MOTORES(ExportarPorRS);

// A stored name holding a direction override, with the program's account
// suffix after it, goes out as the screen shows it in every export: isolated
// and without the override, so a spreadsheet reads the suffix after the name
// ("ANA (1000) LRS 321 ZEREP" was the raw override at work).
namespace {
const QString kNombreInvertido = "ANA" + QString(QChar(0x202E)) + "PEREZ 123 SRL";
const QString kNombreAislado = QChar(0x2068) + QString("ANAPEREZ 123 SRL (0001)") + QChar(0x2069);
} // namespace

TEST(ExportaExcel, NombreConSufijoAisladoEnLaGrillaYLaLista) {
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    AbridorFalso ab;
    GrillaExportar g;
    g.anchos = {100, 240};
    g.filas = {{"Cpte", "Cliente"}, {"FC_000100000102A", kNombreInvertido + " (0001)"}};
    ListaExportar l;
    l.encabezados = {{"Cpte", 100, 1}, {"Cliente", 240, 2}};
    l.items = {{false, {"FC", kNombreInvertido + " (0001)"}}};
    const struct {
        const char* nombre;
        QString archivo, celda;
    } casos[] = {
        {"grilla", ExportaExcelHFlexGrid(g, false, "", ""), "B2"},
        {"lista", ExportaExcelListView(l, false, false), "B3"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        ASSERT_FALSE(k.archivo.isEmpty());
        const QString v = CeldasXlsx(k.archivo).value(k.celda).valor;
        EXPECT_FALSE(v.contains(QChar(0x202E)));
        EXPECT_EQ(v, kNombreAislado);
        QFile::remove(k.archivo);
    }
    InstalarDialogos(nullptr);
}

TEST_P(ExportarPorRS, NombreConSufijoAislado) {
    AbridorFalso ab;
    c().Ejecutar("CREATE TABLE T_NOMBRES (NOMBRE VARCHAR(60))", {});
    c().Ejecutar("INSERT INTO T_NOMBRES VALUES (?)", {kNombreInvertido + " (0001)"});
    const QString f = ExportarExcelPorRS(c(), "SELECT NOMBRE FROM T_NOMBRES", {}, false, "", "",
                                         dir.filePath("nombres.xlsx"));
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(CeldasXlsx(f).value("A2").valor, kNombreAislado);
}

// A list column narrower on screen than its header's word: the sheet's
// column holds "Vendedor" whole, and its print preview never breaks it
// ("Vended" / "or").
TEST(ExportaExcelListView, EncabezadoAngostoEnteroEnLaVistaPrevia) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    AbridorFalso ab;
    ListaExportar l;
    l.encabezados = {{"Cuenta", 66, 1}, {"Vendedor", 40, 2}, {"Total", 120, 3}};
    l.items = {{false, {"C1", "1", "1.000,00"}}};
    const QString f = ExportaExcelListView(l, true, false);
    ASSERT_FALSE(f.isEmpty());
    EXPECT_GE(AnchosXlsx(f).value(1), QString("Vendedor").size());
    ASSERT_EQ(ab.abiertos.size(), 2);
    const QStringList palabras = TextoPdfLayout(ab.abiertos[1]).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    EXPECT_TRUE(palabras.contains("Vendedor")) << palabras.join(' ').toStdString();
    EXPECT_FALSE(palabras.contains("Vended"));
    QFile::remove(ab.abiertos[1]);
    QFile::remove(f);
    InstalarDialogos(nullptr);
}

// A grid far wider than the page: its print preview keeps the letters
// readable (8 points at the least) and prints the columns that do not fit on
// further pages, every one of them there.
TEST(ExportaExcelHFlexGrid, GrillaAnchaEnMasPaginasConLetraLegible) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "faltan pdftotext y pdfinfo (poppler-utils)";
    auto d = std::make_shared<DialogosGuion>();
    InstalarDialogos(d);
    AbridorFalso ab;
    GrillaExportar g;
    QStringList titulos, valores;
    for (int c = 1; c <= 18; ++c) {
        g.anchos << 150;
        titulos << QString("C%1").arg(c, 2, 10, QChar('0'));
        valores << QString("%1.234.567,89").arg(c);
    }
    g.filas = {titulos, valores};
    const QString f = ExportaExcelHFlexGrid(g, true, "", "");
    ASSERT_FALSE(f.isEmpty());
    ASSERT_EQ(ab.abiertos.size(), 2);
    const QString vista = ab.abiertos[1];
    EXPECT_GE(AltoMinimoPalabrasPdf(vista), 8 * 1.1) << "letters shrunk below 8 points";
    const QString texto = TextoPdfLayout(vista);
    for (int c = 0; c < 18; ++c) {
        EXPECT_TRUE(texto.contains(titulos[c])) << titulos[c].toStdString();
        EXPECT_TRUE(texto.contains(valores[c])) << valores[c].toStdString();
    }
    EXPECT_GE(texto.count(QChar('\f')), 2) << "more than one page";
    QFile::remove(vista);
    QFile::remove(f);
    InstalarDialogos(nullptr);
}
