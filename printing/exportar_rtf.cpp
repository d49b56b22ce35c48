#include "exportar_rtf.h"

#include "lineas_documento.h"

#include <QBuffer>
#include <QImage>
#include <QSaveFile>
#include <QStringList>
#include <cmath>

namespace Reportes {

namespace {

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

QByteArray Seccion(const Pagina& p) {
    return "\\sectd\\sbkpage\\pgwsxn" + N(Twips(p.tamano.width())) + "\\pghsxn" + N(Twips(p.tamano.height())) +
           "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
}

QByteArray Imagen(const Trazo& t) {
    QImage img;
    if (!img.loadFromData(t.imagen)) return {};
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    if (!img.save(&b, "PNG")) return {};
    return "{\\pict\\pngblip\\picw" + N(img.width()) + "\\pich" + N(img.height()) + "\\picwgoal" +
           N(Twips(t.rect.width())) + "\\pichgoal" + N(Twips(t.rect.height())) + "\n" + png.toHex() + "}";
}

// Height a line takes in the word processor (mm).
double Altura(const Trazo& t) {
    if (t.tipo == Trazo::Tipo::Imagen) return t.rect.height();
    return (t.texto.count('\n') + 1) * t.puntos * 1.2 * 25.4 / 72.0;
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
        double cursor = 0;
        for (const LineaDocumento& l : LineasDePagina(pagina)) {
            QByteArray paradas, contenido;
            int ultimaParada = 0;
            double alto = 0;
            bool primero = true;
            for (const Trazo* t : l.trazos) {
                alto = std::max(alto, Altura(*t));
                const bool imagen = t->tipo == Trazo::Tipo::Imagen;
                const int parada = Twips(imagen ? t->rect.left() : Ancla(*t));
                // A stop at the margin, or not past the last one, takes no tab.
                const bool izquierda = imagen || t->alineacion == Alineacion::Izquierda;
                if (parada > ultimaParada && !(primero && izquierda && parada < Twips(0.5))) {
                    if (!izquierda) paradas += t->alineacion == Alineacion::Derecha ? "\\tqr" : "\\tqc";
                    paradas += "\\tx" + N(parada);
                    contenido += "\\tab ";
                    ultimaParada = parada;
                } else if (!primero) {
                    contenido += ' ';
                }
                primero = false;
                if (imagen) {
                    contenido += Imagen(*t);
                    continue;
                }
                contenido += "{\\f" + N(fuente(t->fuente)) + "\\fs" + N(std::lround(t->puntos * 2));
                if (t->negrita) contenido += "\\b";
                if (t->cursiva) contenido += "\\i";
                contenido += ' ' + Escapar(t->texto) + '}';
            }
            const double antes = std::max(0.0, l.arriba - cursor);
            cuerpo += "\\pard\\plain\\sb" + N(Twips(antes)) + "\\sa0" + paradas + ' ' + contenido + "\\par\n";
            cursor = l.arriba + alto;
        }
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

bool ExportarRtf(const Documento& doc, const QString& ruta) {
    if (doc.paginas.isEmpty()) return false;
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(TextoRtf(doc));
    return f.commit();
}

} // namespace Reportes
