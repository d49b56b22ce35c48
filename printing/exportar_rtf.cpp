#include "exportar_rtf.h"

#include "carpetas.h"
#include "fuente_sin_ligaduras.h"
#include "lineas_documento.h"
#include "texto_aislado.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace Reportes {

namespace {

constexpr double kMmPorPunto = 25.4 / 72.0;
constexpr double kSeparacionMm = 0.5; // between a text's end and the next stop

int Twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }
QByteArray N(long long v) { return QByteArray::number(v); }

// Plain ASCII as is; Latin-1 letters as \'xx (the same in code page 1252);
// everything else as \uN with "?" for readers that know no Unicode.
QByteArray Escapar(const QString& texto) {
    QByteArray r;
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            r += '\\';
            r += char(u);
        } else if (u == '\n') {
            r += "\\line ";
        } else if (u == '\t') {
            r += "\\tab ";
        } else if (u == '\r') {
            continue;
        } else if (u < 0x80) {
            r += char(u);
        } else if (u >= 0xA0 && u <= 0xFF) {
            r += "\\'" + QByteArray::number(u, 16);
        } else {
            r += "\\u" + N(qint16(u)) + "?";
        }
    }
    return r;
}

// Texts are measured in a font of ten pixels a point, whatever the screen:
// the word processor sets them in points.
class Medida {
public:
    explicit Medida(const Trazo& t) : fuente_(Fuente(t)), fm_(fuente_) {}
    double Ancho(const QString& s) const { return Mm(fm_.horizontalAdvance(s)); }
    double Renglon() const { return Mm(fm_.lineSpacing()); }
    // The text broken into lines of a width, at words, or inside a word
    // longer than the line, as the page wraps it; nothing is left out.
    QStringList Partir(const QString& s, double mm) const {
        QStringList r;
        for (const QString& parrafo : QString(s).remove('\r').split('\n')) {
            QTextLayout tl(parrafo, fuente_);
            QTextOption o;
            o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            tl.setTextOption(o);
            tl.beginLayout();
            for (QTextLine l = tl.createLine(); l.isValid(); l = tl.createLine()) {
                l.setLineWidth(Px(mm));
                r << parrafo.mid(l.textStart(), l.textLength()).trimmed();
            }
            tl.endLayout();
        }
        return r;
    }
    static QFont Fuente(const Trazo& t) {
        QFont f(t.fuente.trimmed().isEmpty() ? QStringLiteral("Arial") : t.fuente.trimmed());
        f.setPixelSize(std::max(1, int(std::lround(t.puntos * 10))));
        f.setBold(t.negrita);
        f.setItalic(t.cursiva);
        return SinLigaduras(f); // as the print measures it
    }

private:
    static double Mm(double px) { return px / 10.0 * kMmPorPunto; }
    static double Px(double mm) { return mm / kMmPorPunto * 10.0; }
    QFont fuente_;
    QFontMetricsF fm_;
};

// Each printed line of a text as a text of its own, one under the other as
// the page prints them: the lines the layout broke it into, at its size;
// else its own lines (wrapped at its box when it wraps). Every line of a text
// starts at the text's own stop; none is cut.
QList<Trazo> Renglones(const Trazo& t) {
    QStringList lineas;
    double alto = 0, arriba = t.rect.top();
    if (!t.lineas.isEmpty()) {
        lineas = t.lineas;
        alto = t.interlinea > 0 ? t.interlinea : Medida(t).Renglon();
        // Lines of a text that does not start at its box's top sit in the middle of it.
        if (!t.ajustar) arriba += std::max(0.0, (t.rect.height() - alto * lineas.size()) / 2);
    } else {
        const Medida m(t);
        alto = m.Renglon();
        lineas = t.ajustar ? m.Partir(t.texto, t.rect.width()) : QString(t.texto).remove('\r').split('\n');
    }
    QList<Trazo> r;
    for (int i = 0; i < lineas.size(); ++i) {
        if (lineas[i].trimmed().isEmpty()) continue;
        Trazo renglon = t;
        renglon.texto = lineas[i];
        renglon.lineas.clear();
        renglon.ajustar = false;
        renglon.rect = QRectF(t.rect.left(), arriba + i * alto, t.rect.width(), alto);
        r << renglon;
    }
    return r;
}

// The page as the flow sees it: its texts one line each, nothing else.
Pagina Plana(const Pagina& p) {
    Pagina r;
    r.tamano = p.tamano;
    for (const Trazo& t : p.trazos)
        if (t.tipo == Trazo::Tipo::Texto && !t.texto.trimmed().isEmpty()) r.trazos << Renglones(t);
    return r;
}

// Each text of a line in the pieces that fit before the next text starts,
// right to left: the first piece on the line itself, the others on lines of
// their own below it, at the text's stop. A long name never pushes the next
// text to a later stop and never loses its end. A right-aligned or centred
// text keeps its line while it fits its box (the layout saw to that; the
// measures of two devices differ by a hair).
QList<QStringList> TextosQueCaben(const LineaDocumento& l, double anchoPagina) {
    constexpr double kMinimoMm = 5;  // less room than this: the text stays whole where it is
    constexpr double kHolgura = 1.05; // what a box may take more in another measure
    constexpr double kAntesDeLaParada = 0.1; // mm a left text must end before the next stop
    QList<QStringList> partes;
    for (const Trazo* t : l.trazos) partes << QStringList{t->texto};
    double limite = anchoPagina;
    for (qsizetype i = l.trazos.size() - 1; i >= 0; --i) {
        const Trazo& t = *l.trazos[i];
        const Medida m(t);
        const double ancla = Ancla(t);
        double cabe = 0;
        switch (t.alineacion) {
        case Alineacion::Derecha: cabe = t.rect.width() * kHolgura + kSeparacionMm; break;
        case Alineacion::Centro: cabe = std::min(2 * (limite - kSeparacionMm - ancla), t.rect.width() * kHolgura + kSeparacionMm); break;
        default: cabe = limite - kAntesDeLaParada - ancla; break;
        }
        if (m.Ancho(t.texto) > cabe && cabe >= kMinimoMm) {
            QStringList piezas;
            for (const QString& p : m.Partir(t.texto, t.alineacion == Alineacion::Izquierda ? cabe : std::min(cabe, t.rect.width())))
                if (!p.isEmpty()) piezas << p;
            if (!piezas.isEmpty()) partes[i] = piezas;
        }
        double ancho = 0;
        for (const QString& p : partes[i]) ancho = std::max(ancho, m.Ancho(p));
        limite = t.alineacion == Alineacion::Derecha ? ancla - ancho
                 : t.alineacion == Alineacion::Centro ? ancla - ancho / 2
                                                      : ancla;
    }
    return partes;
}

// A picture stands where the page prints it, out of the flow of lines.
QByteArray Imagen(const Trazo& t) {
    QImage img;
    if (!img.loadFromData(t.imagen)) return {};
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    if (!img.save(&b, "PNG")) return {};
    const QSizeF tam = QSizeF(img.size()).scaled(t.rect.size(), Qt::KeepAspectRatio);
    const QRectF r(t.rect.topLeft(), tam);
    return "{\\shp{\\*\\shpinst\\shpleft" + N(Twips(r.left())) + "\\shptop" + N(Twips(r.top())) + "\\shpright" +
           N(Twips(r.right())) + "\\shpbottom" + N(Twips(r.bottom())) +
           "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0"
           "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}"
           "{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" +
           N(img.width()) + "\\pich" + N(img.height()) + "\\picwgoal" + N(Twips(r.width())) + "\\pichgoal" +
           N(Twips(r.height())) + "\n" + png.toHex() + "}}}}}";
}

QByteArray Seccion(const Pagina& p) {
    return "\\sectd\\sbkpage\\pgwsxn" + N(Twips(p.tamano.width())) + "\\pghsxn" + N(Twips(p.tamano.height())) +
           "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
}

} // namespace

QByteArray TextoRtf(const Documento& doc) {
    QStringList fuentes{"Arial"};
    auto fuente = [&fuentes](const QString& nombre) {
        const QString n = nombre.trimmed().isEmpty() ? QStringLiteral("Arial") : nombre.trimmed();
        qsizetype i = fuentes.indexOf(n);
        if (i < 0) {
            fuentes << n;
            i = fuentes.size() - 1;
        }
        return int(i);
    };
    QByteArray cuerpo;
    for (int np = 0; np < doc.paginas.size(); ++np) {
        const Pagina& pagina = doc.paginas[np];
        if (np > 0) cuerpo += "\\sect";
        cuerpo += Seccion(pagina);
        QByteArray imagenes;
        for (const Trazo& t : pagina.trazos)
            if (t.tipo == Trazo::Tipo::Imagen && !t.imagen.isEmpty()) imagenes += Imagen(t);
        // Every line has its exact height and the space above it, in whole
        // twips: the word processor ends each page where the page ends.
        int cursor = 0;
        bool primera = true;
        const Pagina plana = Plana(pagina); // the lines point into it
        // One paragraph: each text at its stop, its height the tallest text's.
        auto parrafo = [&](const QList<QPair<const Trazo*, QString>>& textos, int arriba) {
            QByteArray paradas, contenido;
            int ultimaParada = 0;
            double puntos = 0, alto = 0;
            for (int i = 0; i < textos.size(); ++i) {
                const Trazo* t = textos[i].first;
                puntos = std::max(puntos, t->puntos);
                alto = std::max(alto, t->rect.height());
                const int parada = Twips(Ancla(*t));
                const bool izquierda = t->alineacion == Alineacion::Izquierda;
                // A text at the margin takes no tab.
                if (parada > ultimaParada && !(i == 0 && izquierda && parada < Twips(0.5))) {
                    if (!izquierda) paradas += t->alineacion == Alineacion::Derecha ? "\\tqr" : "\\tqc";
                    paradas += "\\tx" + N(parada);
                    contenido += "\\tab ";
                    ultimaParada = parada;
                } else if (i > 0) {
                    contenido += ' ';
                }
                contenido += "{\\f" + N(fuente(t->fuente)) + "\\fs" + N(std::lround(t->puntos * 2));
                if (t->negrita) contenido += "\\b";
                if (t->cursiva) contenido += "\\i";
                // Isolated as the page prints it: a stored name's direction
                // controls reorder nothing after it.
                contenido += ' ' + Escapar(TextoAislado(textos[i].second)) + '}';
            }
            const int linea = Twips(alto);
            const int antes = std::max(0, arriba - cursor);
            cursor += antes + linea;
            cuerpo += "\\pard\\plain\\fs" + N(std::lround(puntos * 2)) + "\\sb" + N(antes) + "\\sa0\\sl-" + N(linea) +
                      "\\slmult0" + paradas + ' ' + (primera ? imagenes : QByteArray()) + contenido + "\\par\n";
            primera = false;
        };
        for (const LineaDocumento& l : LineasDePagina(plana)) {
            const QList<QStringList> partes = TextosQueCaben(l, pagina.tamano.width());
            // The line, then the rest of the texts that did not fit on it, below it.
            qsizetype renglones = 0;
            for (const QStringList& p : partes) renglones = std::max(renglones, p.size());
            for (qsizetype k = 0; k < renglones; ++k) {
                QList<QPair<const Trazo*, QString>> textos;
                for (int i = 0; i < l.trazos.size(); ++i)
                    if (k < partes[i].size()) textos << qMakePair(l.trazos[i], partes[i][k]);
                parrafo(textos, k == 0 ? Twips(l.arriba) : 0);
            }
        }
        // A page without texts still holds its pictures.
        if (primera) cuerpo += "\\pard\\plain\\fs2\\sl-20\\slmult0 " + imagenes + "\\par\n";
    }
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fuentes.size(); ++i) r += "{\\f" + N(i) + "\\fnil " + Escapar(fuentes[i]) + ";}";
    r += "}\n{\\info{\\title " + Escapar(doc.nombre) + "}}\n";
    if (!doc.paginas.isEmpty()) {
        const QSizeF t = doc.paginas.first().tamano;
        r += "\\paperw" + N(Twips(t.width())) + "\\paperh" + N(Twips(t.height())) + "\\margl0\\margr0\\margt0\\margb0\n";
    }
    return r + cuerpo + "}\n";
}

bool ExportarRtf(const Documento& doc, const QString& ruta, QString* fallo) {
    if (doc.paginas.isEmpty()) {
        if (fallo) *fallo = "No se pudo generar el archivo " + ruta + QString::fromUtf8(": el reporte no tiene páginas");
        return false;
    }
    return Carpetas::GuardarArchivo(ruta, TextoRtf(doc), "No se pudo generar el archivo " + ruta, "ExportarRtf", fallo);
}

} // namespace Reportes
