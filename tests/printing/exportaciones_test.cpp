// The flowing exports of a laid-out document: RTF read back by another
// program (unrtf) and the .xlsx read back cell by cell.

#include "exportar_rtf.h"
#include "exportar_xlsx.h"
#include "../grid/lector_xlsx.h"

#include <QImage>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cmath>
#include <gtest/gtest.h>

using namespace Reportes;

namespace {

Trazo Texto(double x, double y, double ancho, const QString& texto, Alineacion a = Alineacion::Izquierda,
            bool negrita = false) {
    Trazo t;
    t.rect = QRectF(x, y, ancho, 5);
    t.texto = texto;
    t.alineacion = a;
    t.negrita = negrita;
    t.fuente = "DejaVu Sans";
    return t;
}

// Two pages: a heading, two lines of a description and its amount, a total;
// a rule and a picture between them.
Documento Factura() {
    Documento d;
    d.nombre = "Factura {prueba}";
    Pagina p;
    p.tamano = QSizeF(210, 297);
    p.trazos << Texto(10, 10, 100, QString::fromUtf8("DISTRIBUIDORA ÑANDÚ & CÍA"), Alineacion::Izquierda, true)
             << Texto(60, 20, 90, "FACTURA A", Alineacion::Centro);
    Trazo regla;
    regla.tipo = Trazo::Tipo::Linea;
    regla.rect = QRectF(10, 28, 190, 0);
    p.trazos << regla;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    Trazo imagen;
    imagen.tipo = Trazo::Tipo::Imagen;
    imagen.rect = QRectF(150, 10, 20, 10);
    QBuffer b(&imagen.imagen);
    b.open(QIODevice::WriteOnly);
    logo.save(&b, "PNG");
    p.trazos << imagen;
    p.trazos << Texto(10, 40, 100, "Yerba {1kg} \\ 3 x") << Texto(150, 40.4, 50, "1.234,56", Alineacion::Derecha)
             << Texto(10, 46, 100, QString::fromUtf8("Azúcar € 2")) << Texto(150, 46, 50, "10,5", Alineacion::Derecha);
    Pagina p2 = p;
    p2.trazos.clear();
    p2.trazos << Texto(10, 10, 100, "Codigo 00001234") << Texto(150, 10, 50, "00001234", Alineacion::Derecha)
              << Texto(10, 20, 100, "TOTAL", Alineacion::Izquierda, true)
              << Texto(150, 20, 50, "1.245,06", Alineacion::Derecha, true);
    d.paginas << p << p2;
    return d;
}

} // namespace

TEST(ImporteImpreso, SoloImportesComoSeImprimen) {
    struct Caso {
        const char* texto;
        bool numero;
        double valor;
        int decimales;
        bool agrupado;
    };
    const Caso casos[] = {
        {"1.234,56", true, 1234.56, 2, true}, {"-12,5", true, -12.5, 1, false}, {"0,50", true, 0.5, 2, false},
        {"100", true, 100, 0, false},          {"1.234", true, 1234, 0, true},   {"1.234.567,0001", true, 1234567.0001, 4, true},
        {"00001234", false, 0, 0, false},      {"0001-00001234", false, 0, 0, false}, {"12.34", false, 0, 0, false},
        {"1,234.56", false, 0, 0, false},      {"abc", false, 0, 0, false},      {"", false, 0, 0, false},
        {"30-71234567-9", false, 0, 0, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        double v = -1;
        int d = -1;
        bool g = false;
        ASSERT_EQ(ImporteImpreso(k.texto, v, d, g), k.numero);
        if (!k.numero) continue;
        EXPECT_DOUBLE_EQ(v, k.valor);
        EXPECT_EQ(d, k.decimales);
        EXPECT_EQ(g, k.agrupado);
    }
}

TEST(ExportarRtf, OtroProgramaLeeCadaLineaConSusTextos) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("f.rtf");
    ASSERT_TRUE(ExportarRtf(Factura(), ruta));
    QProcess p;
    p.start("unrtf", {"--nopict", "--html", ruta});
    if (!p.waitForStarted(5000)) GTEST_SKIP() << "unrtf no esta instalado";
    ASSERT_TRUE(p.waitForFinished(30000));
    QTextDocument d;
    d.setHtml(QString::fromLatin1(p.readAllStandardOutput()));
    QStringList lineas;
    for (const QString& l : d.toPlainText().split('\n'))
        if (!l.simplified().isEmpty()) lineas << l.simplified();
    // Texts on one printed line stay on one line, in order; braces,
    // backslashes and letters outside ASCII come through.
    const QStringList esperadas{QString::fromUtf8("DISTRIBUIDORA ÑANDÚ & CÍA"), "FACTURA A", "Yerba {1kg} \\ 3 x 1.234,56",
                                QString::fromUtf8("Azúcar € 2 10,5"), "Codigo 00001234 00001234", "TOTAL 1.245,06"};
    qsizetype desde = 0;
    for (const QString& e : esperadas) {
        SCOPED_TRACE(e.toStdString());
        const qsizetype i = lineas.indexOf(e, desde);
        EXPECT_GE(i, desde) << lineas.join(" | ").toStdString();
        if (i >= 0) desde = i + 1;
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray crudo = f.readAll();
    EXPECT_TRUE(crudo.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(crudo.contains("\\pngblip")) << "the picture travels";
    EXPECT_EQ(crudo.count("\\sect\\sectd"), 1) << "one section per page";
    EXPECT_TRUE(crudo.contains("\\tqr\\tx")) << "amounts at right-aligned stops";
}

TEST(ExportarXlsx, ImportesComoNumerosYCadaTextoEnSuColumna) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("f.xlsx");
    ASSERT_TRUE(ExportarXlsx(Factura(), ruta));
    const auto c = CeldasXlsx(ruta);
    // Rows: heading, title, two lines; then the second page's two lines.
    EXPECT_EQ(c.value("A1").valor, QString::fromUtf8("DISTRIBUIDORA ÑANDÚ & CÍA"));
    EXPECT_EQ(c.value("A3").valor, "Yerba {1kg} \\ 3 x");
    EXPECT_EQ(c.value("A4").valor, QString::fromUtf8("Azúcar € 2"));
    // The amounts share one column over both pages, as numbers with their decimals.
    QString columna;
    for (const QString& ref : c.keys())
        if (ref.endsWith("3") && ref != "A3" && c.value(ref).valor == "1234.56") columna = ref.chopped(1);
    ASSERT_FALSE(columna.isEmpty());
    double suma = 0;
    for (const char* f : {"3", "4"}) {
        const CeldaXlsx& celda = c.value(columna + f);
        EXPECT_TRUE(celda.tipo.isEmpty() || celda.tipo == "n") << f;
        suma += celda.valor.toDouble();
    }
    EXPECT_DOUBLE_EQ(suma, c.value(columna + "6").valor.toDouble()) << "the lines add up to the total";
    EXPECT_EQ(FormatoEstilo(ruta, c.value(columna + "3").estilo), "#,##0.00");
    EXPECT_EQ(FormatoEstilo(ruta, c.value(columna + "4").estilo), "0.0");
    // A code with leading zeros stays text.
    EXPECT_EQ(c.value(columna + "5").tipo, "s");
    EXPECT_EQ(c.value(columna + "5").valor, "00001234");
    // A page break where the first page ends; the picture is inside.
    const QString hoja = QString::fromUtf8(EntradaZip(ruta, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(hoja.contains("<brk id=\"4\"")) << hoja.toStdString();
    EXPECT_FALSE(EntradaZip(ruta, "xl/media/image1.png").isEmpty());
    // A failed write leaves nothing behind.
    EXPECT_FALSE(ExportarXlsx(Factura(), dir.filePath("no/existe/f.xlsx")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

namespace {

// Three A4 pages of entry lines as the entries print lays them out: account,
// description, debit and credit at 4.5 mm a line down to the page's foot; a
// long account name before "Retencion ganancias"; a note wrapped in its box.
Documento Asientos() {
    Documento d;
    d.nombre = "Asientos";
    for (int np = 0; np < 3; ++np) {
        Pagina p;
        p.tamano = QSizeF(210, 297);
        auto texto = [&](double x, double y, double ancho, const QString& s, Alineacion a = Alineacion::Izquierda) {
            Trazo t = Texto(x, y, ancho, s, a);
            t.rect.setHeight(4.5);
            t.puntos = 8;
            p.trazos << t;
        };
        texto(10, 10, 78, "Cuenta");
        texto(90, 10, 50, "Descripcion");
        texto(140, 10, 30, "Debe", Alineacion::Derecha);
        texto(172, 10, 28, "Haber", Alineacion::Derecha);
        for (int i = 0; i < 59; ++i) {
            const double y = 16 + i * 4.5;
            const bool larga = np == 1 && i == 7;
            texto(10, y, 78, larga ? "2120100003 RETENCION GANANCIAS A DEPOSITAR EN LA CUENTA ESPECIAL DEL BANCO NACION"
                                   : "1110100001 CAJA PESOS");
            texto(90, y, 50, larga ? "Retencion ganancias" : "Cobranza");
            texto(larga ? 172 : 140, y, larga ? 28 : 30, "2.000,00", Alineacion::Derecha);
        }
        if (np == 2) {
            Trazo nota = Texto(90, 286, 60, QString::fromUtf8("Cartelería de precios para las góndolas del local y dos exhibidores"));
            nota.ajustar = true;
            nota.rect.setHeight(9);
            nota.puntos = 8;
            p.trazos << nota;
        }
        d.paginas << p;
    }
    return d;
}

int Tw(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

} // namespace

// A word processor sets each page of the RTF as the page was printed: the
// page's size and margins, every line at its exact height with its space
// above (so a page's lines never add up to more than the page), each text at
// its column's stop, a long text cut before the next column's stop, and the
// lines of a wrapped text each at the text's own stop.
TEST(ExportarRtf, CadaPaginaUnaPaginaConSusColumnas) {
    const Documento d = Asientos();
    const QString rtf = QString::fromLatin1(TextoRtf(d));
    EXPECT_TRUE(rtf.contains(QString("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0").arg(Tw(210)).arg(Tw(297))));
    EXPECT_EQ(rtf.count(QString("\\sectd\\sbkpage\\pgwsxn%1\\pghsxn%2\\marglsxn0").arg(Tw(210)).arg(Tw(297))), 3);

    // Per page: the spaces above and the exact heights of its lines.
    static const QRegularExpression parrafo(R"(\\pard\\plain\\fs\d+\\sb(\d+)\\sa0\\sl-(\d+)\\slmult0([^ ]*) (.*)\\par)");
    const QStringList paginas = rtf.split("\\sect\\sectd");
    ASSERT_EQ(paginas.size(), 3);
    for (int np = 0; np < paginas.size(); ++np) {
        SCOPED_TRACE(np);
        int alto = 0, lineas = 0;
        for (auto it = parrafo.globalMatch(paginas[np]); it.hasNext();) {
            const auto m = it.next();
            alto += m.captured(1).toInt() + m.captured(2).toInt();
            ++lineas;
            // Stops left to right.
            int anterior = -1;
            static const QRegularExpression parada(R"(\\tx(\d+))");
            for (auto p = parada.globalMatch(m.captured(3)); p.hasNext();) {
                const int x = p.next().captured(1).toInt();
                EXPECT_GT(x, anterior);
                anterior = x;
            }
        }
        EXPECT_GE(lineas, 60);
        EXPECT_LE(alto, Tw(297)) << "the page's lines overflow it";
        EXPECT_GE(alto, Tw(16 + 58 * 4.5)) << "lines keep their places";
    }

    // The long name is never cut: what fits before the description's stop
    // stays on its line, beside the description and the credit at their own
    // stops; the rest goes on the next line at the name's stop, alone, and
    // the lines below move down by as much.
    const QStringList parrafos = rtf.split("\\par\n");
    qsizetype larga = -1;
    for (qsizetype i = 0; i < parrafos.size(); ++i)
        if (parrafos[i].contains("RETENCION GANANCIAS")) larga = i;
    ASSERT_GE(larga, 0);
    ASSERT_LT(larga + 1, parrafos.size());
    const QString linea = parrafos[larga], resto = parrafos[larga + 1];
    EXPECT_TRUE(linea.contains(QString("\\tx%1\\tqr\\tx%2").arg(Tw(90)).arg(Tw(200)))) << linea.toStdString();
    EXPECT_TRUE(linea.contains(QRegularExpression(R"(\\tab \{[^}]* Retencion ganancias\}\\tab \{[^}]* 2.000,00\})")))
        << linea.toStdString();
    EXPECT_TRUE(resto.contains(QRegularExpression(R"(\\sb0\\sa0\\sl-\d+\\slmult0\\tx)" + QString::number(Tw(10)) +
                                                  R"( \\tab \{[^}]* [A-Z ]*NACION\}$)")))
        << resto.toStdString();
    auto texto = [](const QString& parrafo) {
        static const QRegularExpression pieza(R"(\{\\f\d+\\fs\d+ ([^}]*)\})");
        QStringList r;
        for (auto it = pieza.globalMatch(parrafo); it.hasNext();) r << it.next().captured(1);
        return r;
    };
    EXPECT_EQ(texto(linea).value(0) + " " + texto(resto).value(0),
              "2120100003 RETENCION GANANCIAS A DEPOSITAR EN LA CUENTA ESPECIAL DEL BANCO NACION");
    EXPECT_EQ(texto(resto).size(), 1);
    EXPECT_FALSE(rtf.contains("\\u8230")) << "no text is cut";

    // Each line of the wrapped note at the note's stop.
    int renglonesNota = 0;
    for (const QString& l : rtf.split("\\par\n"))
        if (l.contains("exhibidores") || l.contains("Carteler")) {
            ++renglonesNota;
            EXPECT_TRUE(l.contains(QString("\\tx%1 \\tab {").arg(Tw(90)))) << l.toStdString();
        }
    EXPECT_EQ(renglonesNota, 2);

    // Another program reads each row on one line.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("asientos.rtf");
    ASSERT_TRUE(ExportarRtf(d, ruta));
    QProcess p;
    p.start("unrtf", {"--nopict", "--html", ruta});
    if (!p.waitForStarted(5000)) GTEST_SKIP() << "unrtf no esta instalado";
    ASSERT_TRUE(p.waitForFinished(30000));
    QTextDocument html;
    html.setHtml(QString::fromLatin1(p.readAllStandardOutput()));
    EXPECT_TRUE(html.toPlainText().contains(QRegularExpression("RETENCION GANANCIAS[^\\n]* Retencion ganancias\\s+2.000,00")));
}
