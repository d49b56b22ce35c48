// Report renderer: layouts, bands and groups, totals, formulas, pages, and
// the PDF that comes out.

#include "base_prueba.h"
#include "dialogos.h"
#include "moneda.h"
#include "motor_reportes_qt.h"
#include "sesion.h"

#include <QFile>
#include <QPrinterInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Reportes;

namespace {

// 45 sales of three salesmen; the layout groups them by salesman.
const char* kVentas = R"({
  "nombre": "Ventas",
  "pagina": { "ancho": 210, "alto": 120, "margenes": [10, 10, 10, 10] },
  "consulta": "SELECT VENDEDOR, CLIENTE, IMPORTE, FECHA FROM T_VENTAS WHERE {SELECCION} ORDER BY VENDEDOR, ID",
  "sinDatos": "Sin ventas",
  "bandas": {
    "encabezado": { "alto": 8, "elementos": [ { "texto": "{@EMPRESA} - Ventas", "ancho": 150, "alto": 6 } ] },
    "encabezadoPagina": { "alto": 6, "elementos": [ { "texto": "Hoja {#PAGINA}/{#PAGINAS}", "ancho": 60, "alto": 5 } ] },
    "detalle": { "alto": 5, "elementos": [
      { "texto": "{CLIENTE}", "x": 0, "ancho": 80, "alto": 5 },
      { "texto": "{FECHA:fecha}", "x": 80, "ancho": 30, "alto": 5 },
      { "texto": "{IMPORTE:moneda}", "x": 110, "ancho": 40, "alto": 5, "alineacion": "derecha" } ] },
    "pie": { "alto": 6, "elementos": [ { "texto": "Total general", "ancho": 60, "alto": 5 },
      { "tipo": "suma", "campo": "IMPORTE", "x": 110, "ancho": 40, "alto": 5 } ] },
    "piePagina": { "alto": 5, "elementos": [ { "tipo": "linea", "ancho": 190 } ] }
  },
  "grupos": [ { "campo": "VENDEDOR",
    "encabezado": { "alto": 6, "elementos": [ { "texto": "Vendedor {VENDEDOR}", "ancho": 100, "alto": 5 } ] },
    "pie": { "alto": 6, "elementos": [ { "texto": "Total {VENDEDOR}", "ancho": 60, "alto": 5 },
      { "tipo": "suma", "campo": "IMPORTE", "x": 110, "ancho": 40, "alto": 5 } ] } } ]
})";

} // namespace

// Creates T_VENTAS and the Ventas layout in the test's folder, then installs the Qt engine and
// points it at that folder. Tests lay pages out through Armar and look at the resulting strokes,
// or call Imprimir to go on to a destination; a changed layout is written as a further file beside
// Ventas.json.
class Reportes_ : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped()) return;
        c().Ejecutar("CREATE TABLE T_VENTAS (ID INTEGER PRIMARY KEY, VENDEDOR VARCHAR(10), CLIENTE VARCHAR(60), "
                     "IMPORTE NUMERIC(19,4), FECHA DATE)");
        int id = 0;
        // Ids run on over the salesmen (ANA 1 to 15, BETO 16 to 30, CARLA 31 to 45); for each, the
        // amounts go from 1000.25 to 15000.25 and the dates from 1 to 15 March. The totals
        // expected below are worked out from these.
        for (const QString v : {"ANA", "BETO", "CARLA"})
            for (int i = 1; i <= 15; ++i)
                c().Ejecutar("INSERT INTO T_VENTAS (ID, VENDEDOR, CLIENTE, IMPORTE, FECHA) VALUES (?, ?, ?, ?, ?)",
                             {++id, v, QString("Cliente %1 de %2").arg(i).arg(v),
                              QVariant::fromValue(Moneda::DesdeTexto(QString::number(i * 1000) + ".25")),
                              QDate(2024, 3, i)});
        // A forty-sixth row that the default selection leaves out: if the bound value did not
        // reach the query, the row count and the totals would change.
        c().Ejecutar("INSERT INTO T_VENTAS (ID, VENDEDOR, CLIENTE, IMPORTE) VALUES (99, 'ZETA', 'O''Neil', 1)");
        Escribir("Ventas.json", kVentas);
        motor = &InstalarMotorReportesQt();
        motor->CarpetaReportes = dir.path() + "/";
    }
    void TearDown() override {
        InstalarMotorReportes(nullptr);
        BasePrueba::TearDown();
    }
    // The file closes when f goes out of scope, so the contents are written before a following
    // Armar reads them. A failed ASSERT leaves just this function, not the test that called it.
    void Escribir(const QString& nombre, const QByteArray& contenido) {
        QFile f(dir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // The formula's doubled apostrophes stand for single ones, so EMPRESA reads LA 'ESQUINA'. The
    // selection keeps its question marks, and valores must hold one value for each.
    Documento Armar(const QString& seleccion = "VENDEDOR <> ?", const QVariantList& valores = {"ZETA"}) {
        return motor->Armar("Ventas", {"EMPRESA = 'LA ''ESQUINA'''"}, seleccion, valores);
    }
    MotorReportesQt* motor = nullptr;
};
RENDALIA_EN_AMBOS_MOTORES(Reportes_);

// TextoPlano gives one line per printed text in page order, so positions can be checked: page
// header, report header, group header, then the three cells of the first row. A sum is a line of
// its own right after its label, which puts the next group two lines past Total ANA.
TEST_P(Reportes_, BandasGruposYTotales) {
    const Documento d = Armar();
    EXPECT_EQ(d.filas, 45);
    const QStringList lineas = d.TextoPlano().split('\n');
    EXPECT_EQ(lineas.first(), "Hoja 1/" + QString::number(d.paginas.size()));
    EXPECT_EQ(lineas[1], "LA 'ESQUINA' - Ventas") << "formula con apostrofes";
    EXPECT_EQ(lineas[2], "Vendedor ANA");
    EXPECT_EQ(lineas[3], "Cliente 1 de ANA");
    EXPECT_EQ(lineas[4], "01/03/2024");
    EXPECT_EQ(lineas[5], "1.000,25");
    // Each salesman's total: 1000 * (1 + ... + 15) + 15 * 0.25.
    const int anaTotal = lineas.indexOf("Total ANA");
    ASSERT_GT(anaTotal, 0);
    EXPECT_EQ(lineas[anaTotal + 1], "120.003,75");
    EXPECT_EQ(lineas.indexOf("Vendedor BETO"), anaTotal + 2) << "el grupo siguiente empieza despues del pie";
    const int general = lineas.indexOf("Total general");
    // Three times a salesman's 120.003,75: the group total starts again for each salesman while
    // the report's total runs on.
    EXPECT_EQ(lineas[general + 1], "360.011,25");
    EXPECT_FALSE(d.TextoPlano().contains("O'Neil")) << "la seleccion filtra con su valor";
}

TEST_P(Reportes_, SaltosDePaginaConEncabezadoYPie) {
    const Documento d = Armar();
    // 100 mm of body per page (120 - margins - page footer), about 15 rows each.
    ASSERT_GE(d.paginas.size(), 4);
    for (int i = 0; i < d.paginas.size(); ++i) {
        SCOPED_TRACE(i);
        const Pagina& p = d.paginas[i];
        EXPECT_EQ(p.tamano, QSizeF(210, 120));
        ASSERT_FALSE(p.trazos.isEmpty());
        EXPECT_EQ(p.trazos.first().texto, QString("Hoja %1/%2").arg(i + 1).arg(d.paginas.size()));
        double fondo = 0;
        bool linea = false;
        for (const Trazo& t : p.trazos) {
            // The footer's line is the one line in the layout. Its top is the page height less the
            // bottom margin and the footer: 120 - 10 - 5 = 105. Texts must end at or above that.
            if (t.tipo == Trazo::Tipo::Linea) {
                linea = true;
                EXPECT_DOUBLE_EQ(t.rect.top(), 105) << "pie de pagina al fondo";
            } else {
                fondo = std::max(fondo, t.rect.bottom());
            }
        }
        EXPECT_TRUE(linea);
        EXPECT_LE(fondo, 105.0) << "nada se imprime sobre el pie";
    }
}

// Keep together: a group that fits on a page starts a page of its own; one
// longer than a page repeats its header, marked, on each page it runs on to.
TEST_P(Reportes_, GruposQueSeMantienenJuntos) {
    // A group takes 6 + 15 * 5 + 6 = 87 mm. At a height of 120 the body runs from 16, below margin
    // and page header, to 105: 89 mm, so a group fits whole. At 80 it runs to 65, just 49 mm, so
    // each of the three groups goes on to another page at least once.
    const struct { const char* nombre; const char* alto; const char* encabezado; int minimoContinuados; } casos[] = {
        {"Juntos", "\"alto\": 120", "Vendedor {VENDEDOR}", 0},
        {"Largo", "\"alto\": 80", "Vendedor {VENDEDOR} {#CONTINUA}", 3},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        QByteArray diseno(kVentas);
        // The layouts are made by replacing text in kVentas. replace does nothing when the text is
        // not found, so the spacing there must match these strings exactly.
        diseno.replace("\"alto\": 120", k.alto);
        diseno.replace("\"campo\": \"VENDEDOR\",", "\"campo\": \"VENDEDOR\", \"juntos\": true, \"continuacion\": \"(sigue)\",");
        diseno.replace("\"texto\": \"Vendedor {VENDEDOR}\"", QByteArray("\"texto\": \"") + k.encabezado + "\"");
        Escribir(QString(k.nombre) + ".json", diseno);
        const Documento d = motor->Armar(k.nombre, {}, "VENDEDOR <> ?", {"ZETA"});
        // A header that is not continued ends in a space where {#CONTINUA} printed nothing, hence
        // the \s*. The second group catches the mark, which tells a repeated header from a first
        // one.
        static const QRegularExpression cliente("^Cliente \\d+ de (\\w+)$"), vendedor("^Vendedor (\\w+)( \\(sigue\\))?\\s*$"),
            total("^Total (\\w+)$");
        int continuados = 0, clientes = 0;
        QMap<QString, int> paginasDe;
        for (int i = 0; i < d.paginas.size(); ++i) {
            // Starts empty on each page, so a row on a page that has not repeated its header
            // compares with nothing and fails.
            QString actual;
            for (const Trazo& t : d.paginas[i].trazos) {
                if (const auto m = vendedor.match(t.texto); m.hasMatch()) {
                    actual = m.captured(1);
                    if (m.capturedLength(2) > 0) ++continuados;
                    else paginasDe[actual]++;
                } else if (const auto c = cliente.match(t.texto); c.hasMatch()) {
                    EXPECT_EQ(c.captured(1), actual) << "page " << i + 1;
                    ++clientes;
                } else if (const auto m = total.match(t.texto); m.hasMatch() && m.captured(1) != "general") {
                    EXPECT_EQ(m.captured(1), actual) << "page " << i + 1;
                }
            }
        }
        EXPECT_EQ(clientes, 45);
        EXPECT_EQ(paginasDe, (QMap<QString, int>{{"ANA", 1}, {"BETO", 1}, {"CARLA", 1}}));
        if (k.minimoContinuados) {
            EXPECT_GE(continuados, k.minimoContinuados);
        } else {
            EXPECT_EQ(continuados, 0);
        }
    }
}

// Nothing stored is cut: a text longer than its box wraps and its band
// grows; what lies below it moves down, the frame around it stretches, the
// next row starts below it. A single word a little too long is set smaller;
// an address prints only the parts it has; a formula takes a format.
TEST_P(Reportes_, UnTextoLargoCreceYEmpujaLoDeAbajo) {
    Escribir("Largo.json", R"({
      "nombre": "Largo", "pagina": { "ancho": 100, "alto": 200, "margenes": [10, 10, 10, 10] }, "puntos": 9,
      "consulta": "SELECT ID, CLIENTE, IMPORTE, VENDEDOR FROM T_VENTAS WHERE {SELECCION} ORDER BY ID",
      "bandas": { "detalle": { "alto": 12, "elementos": [
        { "tipo": "recuadro", "x": 0, "y": 0, "ancho": 80, "alto": 11 },
        { "texto": "{CLIENTE}", "x": 1, "y": 1, "ancho": 30, "alto": 5 },
        { "texto": "{ID}", "x": 40, "y": 1, "ancho": 10, "alto": 5 },
        { "texto": "{IMPORTE:moneda}", "x": 60, "y": 1, "ancho": 18, "alto": 5, "alineacion": "derecha" },
        { "texto": "Vendedor {VENDEDOR}[ - {@ZONA}][ ({@NADA})] {@ANTICIPO:moneda}", "x": 1, "y": 6, "ancho": 78, "alto": 5 } ] } }
    })");
    c().Ejecutar("UPDATE T_VENTAS SET CLIENTE = ?, IMPORTE = 1234567.5 WHERE ID = 1",
                 {"DISTRIBUIDORA MAYORISTA DE SAN JERONIMO NORTE S.R.L."});
    // ZONA is given, so its brackets print as " - NORTE"; NADA is not, so its part vanishes with
    // the parentheses. ANTICIPO is the text 0, which the moneda format turns into 0,00.
    const Documento d = motor->Armar("Largo", {"ZONA = 'NORTE'", "ANTICIPO = '0'"}, "ID IN (?, ?)", {1, 2});
    ASSERT_EQ(d.paginas.size(), 1);
    const QList<Trazo>& t = d.paginas[0].trazos;
    // Two rows of five strokes, in layout order: 0 frame, 1 name, 2 id, 3 amount, 4 salesman's
    // line, and the second row from 5. The indexes below rest on this, so a changed layout shifts
    // them.
    ASSERT_EQ(t.size(), 10);
    // First row: the name in lines, every word whole.
    const Trazo& nombre = t[1];
    ASSERT_GE(nombre.lineas.size(), 2);
    EXPECT_EQ(nombre.lineas.join(' '), "DISTRIBUIDORA MAYORISTA DE SAN JERONIMO NORTE S.R.L.");
    EXPECT_GT(nombre.rect.height(), 5);
    EXPECT_EQ(nombre.texto, "DISTRIBUIDORA MAYORISTA DE SAN JERONIMO NORTE S.R.L.");
    // Beside it nothing moves; the amount, a word a little too long, is set smaller on one line.
    EXPECT_DOUBLE_EQ(t[2].rect.top(), nombre.rect.top());
    EXPECT_TRUE(t[3].lineas.isEmpty());
    EXPECT_EQ(t[3].texto, "1.234.567,50");
    EXPECT_LT(t[3].puntos, 9);
    // Below it: the salesman's line moved down by the growth, the frame stretched around both.
    const double crece = nombre.rect.height() - 5;
    // 10 is the top margin and 6 the element's own y; the growth is what the name took beyond its
    // 5 mm.
    EXPECT_DOUBLE_EQ(t[4].rect.top(), 10 + 6 + crece);
    EXPECT_EQ(t[4].texto, "Vendedor ANA - NORTE 0,00");
    EXPECT_DOUBLE_EQ(t[0].rect.height(), 11 + crece);
    // The next row starts below the grown one and keeps its own size.
    EXPECT_DOUBLE_EQ(t[5].rect.top(), 10 + 12 + crece);
    EXPECT_DOUBLE_EQ(t[5].rect.height(), 11);
    EXPECT_TRUE(t[6].lineas.isEmpty());
}

TEST_P(Reportes_, SinFilasYRolloContinuo) {
    Documento d = Armar("VENDEDOR = ?", {"NADIE"});
    EXPECT_EQ(d.filas, 0);
    EXPECT_TRUE(d.TextoPlano().contains("Sin ventas"));
    EXPECT_EQ(d.paginas.size(), 1);
    QByteArray rollo(kVentas);
    // A height of 0 makes the page as tall as what is on it, so the 15 rows cause no page break.
    rollo.replace("\"alto\": 120", "\"alto\": 0");
    Escribir("Rollo.json", rollo);
    // Found as Rollo.json: the name is taken without regard to case, and .rpt gives way to .json.
    d = motor->Armar("rollo.rpt", {}, "VENDEDOR = ?", {"ANA"});
    ASSERT_EQ(d.paginas.size(), 1) << "un rollo es una sola pagina";
    // header 6 + report header 8 + group 6 + 15 rows of 5 + group 6 + footer 6 + page footer 5 + margins 20
    EXPECT_DOUBLE_EQ(d.paginas[0].tamano.height(), 132);
}

TEST_P(Reportes_, DisenosQueNoSePuedenUsar) {
    EXPECT_THROW(motor->Armar("NoExiste", {}, "", {}), ErrorReporte);
    // Ventas exists in the folder, but a name with a path in front is not cut down to it: it
    // throws.
    EXPECT_THROW(motor->Armar("../Ventas", {}, "", {}), ErrorReporte);
    Escribir("Roto.json", "{ \"nombre\": ");
    EXPECT_THROW(motor->Armar("Roto", {}, "", {}), ErrorReporte);
    Escribir("SinConsulta.json", "{ \"bandas\": {} }");
    EXPECT_THROW(motor->Armar("SinConsulta", {}, "", {}), ErrorReporte);
    Escribir("Tipo.json", R"({ "consulta": "SELECT 1 AS X", "bandas": { "detalle": { "elementos": [ { "tipo": "grafico" } ] } } })");
    EXPECT_THROW(motor->Armar("Tipo", {}, "", {}), ErrorReporte);
    // A query without a place for the selection cannot be filtered.
    Escribir("Fija.json", R"({ "consulta": "SELECT 1 AS X", "bandas": {} })");
    EXPECT_THROW(motor->Armar("Fija", {}, "X = ?", {1}), ErrorReporte);
    // The built-in entry layout is found without a report folder.
    motor->CarpetaReportes.clear();
    EXPECT_NO_THROW(CargarDiseno("asientos", QString()));
    EXPECT_NO_THROW(CargarDiseno("Asientos_80mm.rpt", QString()));
}

TEST_P(Reportes_, PdfConTodasSusPaginas) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "falta pdftotext (poppler-utils)";
    motor->Destino = MotorReportes::DestinoPdf;
    motor->ArchivoPdf = dir.filePath("ventas.pdf");
    // "fi" and "fl" come back as letters, not as one ligature glyph.
    ASSERT_TRUE(motor->Imprimir("Ventas", {"EMPRESA = 'Oficina Fluvial'"}, "VENDEDOR <> ?", {"ZETA"}));
    EXPECT_EQ(motor->UltimoArchivo(), motor->ArchivoPdf);
    QProcess p;
    p.start(pdftotext, {motor->ArchivoPdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so their number is the number of pages in the
    // file.
    EXPECT_EQ(texto.count('\f'), motor->UltimoDocumento().paginas.size());
    for (const QString esperado : {"Cliente 15 de CARLA", "360.011,25", "Vendedor BETO", "Oficina Fluvial - Ventas"})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();
}

// Runs only where no printer is installed. Imprimir is expected to return false after one notice,
// rather than throw.
TEST_P(Reportes_, ImpresoraQueNoExiste) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "hay impresoras instaladas";
    motor->Destino = MotorReportes::DestinoImpresora;
    EXPECT_FALSE(motor->Imprimir("Ventas", {}, "", {}));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "No hay impresoras instaladas");
}

TEST(FormatosDeReporte, ValoresImpresos) {
    struct Caso {
        QVariant valor;
        QString formato, esperado;
    };
    // Zero tells moneda from importe: 0,00 with the first, nothing with the second. NULL and a
    // blank print nothing under moneda, not 0,00. A QDate prints as a date even without a format,
    // while ISO text is given the fecha format here. A format of zeros pads to its length: 125
    // under 000000 gives 000125.
    const QList<Caso> casos{
        {QVariant("1234.5"), "moneda", "1.234,50"},   {QVariant(0), "importe", ""},
        {QVariant("-10"), "importe", "-10,00"},       {QVariant("2024-03-05"), "fecha", "05/03/2024"},
        {QVariant(QDate(2024, 3, 5)), "", "05/03/2024"}, {QVariant(125), "000000", "000125"},
        {QVariant("7.0"), "entero", "7"},             {QVariant(), "moneda", ""},
        {QVariant("texto"), "", "texto"},          {QVariant(" "), "moneda", ""},
        {QVariant("0"), "moneda", "0,00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.formato.toStdString() + " " + k.valor.toString().toStdString());
        EXPECT_EQ(Formatear(k.valor, k.formato), k.esperado);
    }
    // Outer apostrophes go and doubled ones become one; the name is trimmed and upper-cased, so
    // look-ups must use capitals. An entry without an equals sign is left out, and a value without
    // apostrophes is taken as it stands.
    const auto f = LeerFormulas({"EMPRESA = 'A ''B'' C'", " enquemoneda='1'", "SINVALOR", "N = 5"});
    EXPECT_EQ(f.value("EMPRESA"), "A 'B' C");
    EXPECT_EQ(f.value("ENQUEMONEDA"), "1");
    EXPECT_EQ(f.value("N"), "5");
    EXPECT_FALSE(f.contains("SINVALOR"));
}
