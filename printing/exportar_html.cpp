/*
 * Builds one HTML text from a laid-out document and saves it. TextoHtml goes through the pages
 * and, inside each, through its strokes in order, turning each into an absolutely placed element;
 * as no element sets a z-index, later strokes paint over earlier ones. ExportarHtml encodes the
 * result and leaves the writing and the failure message to Carpetas::GuardarArchivo.
 */
#include "exportar_html.h"

#include "carpetas.h"
#include "texto_aislado.h"

#include <QStringList>

#include <algorithm>

namespace Reportes {

namespace {
QString Mm(double v) { return QString::number(v, 'f', 2) + "mm"; }
}

QString TextoHtml(const Documento& doc) {
    QString h;
    h += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + doc.nombre.toHtmlEscaped() +
         "</title></head>\n<body style=\"margin:0;background:#ffffff\">\n";
    for (const Pagina& p : doc.paginas) {
        // The relative position makes the page the origin of the coordinates inside it; without it
        // every page's strokes would pile up at the top of the document.
        h += "<div style=\"position:relative;width:" + Mm(p.tamano.width()) + ";height:" + Mm(p.tamano.height()) +
             ";margin:0 auto 8mm auto;border:1px solid #ccc;overflow:hidden\">\n";
        for (const Trazo& t : p.trazos) {
            const QRectF r = t.rect;
            switch (t.tipo) {
            case Trazo::Tipo::Texto: {
                QString estilo = "position:absolute;left:" + Mm(r.left()) + ";top:" + Mm(r.top()) + ";width:" +
                                 Mm(r.width()) + ";height:" + Mm(r.height()) + ";font-size:" +
                                 QString::number(t.puntos, 'f', 1) + "pt;";
                if (!t.fuente.isEmpty()) estilo += "font-family:'" + t.fuente.toHtmlEscaped() + "';";
                if (t.negrita) estilo += "font-weight:bold;";
                if (t.cursiva) estilo += "font-style:italic;";
                // The lines the layout broke the text into, as the page prints
                // them; a text the browser sets a hair wider runs over its
                // box rather than lose its end.
                // Each line isolated as the page prints it: a stored name's
                // direction controls reorder nothing after it.
                QStringList lineas;
                for (const QString& l : t.lineas.isEmpty() ? t.texto.split('\n') : t.lineas) lineas << TextoAislado(l);
                const QString texto = lineas.join('\n');
                // Lines already broken by the layout must not wrap again, hence "pre" with the
                // layout's own line spacing.
                if (!t.lineas.isEmpty()) {
                    estilo += "white-space:pre;line-height:" + Mm(t.interlinea) + ";";
                    // Centres the lines in the box: two lines of 4 mm in a box of 10 mm get (10 -
                    // 8) / 2 = 1 mm above. The floor of 0 covers lines taller than the box, as CSS
                    // takes no negative padding; border-box keeps the padding inside the height.
                    if (!t.ajustar)
                        estilo += "padding-top:" + Mm(std::max(0.0, (r.height() - t.interlinea * t.lineas.size()) / 2)) +
                                  ";box-sizing:border-box;";
                } else {
                    estilo += t.ajustar ? "white-space:pre-wrap;" : "white-space:pre;";
                }
                if (t.alineacion == Alineacion::Derecha) estilo += "text-align:right;";
                else if (t.alineacion == Alineacion::Centro) estilo += "text-align:center;";
                // Escaped once, after isolating and joining, so markup characters in the data show
                // as text.
                h += "<span style=\"" + estilo + "\">" + texto.toHtmlEscaped() + "</span>\n";
                break;
            }
            case Trazo::Tipo::Linea: {
                // A horizontal line has height 0 and would not show; the pen width stands in, so
                // 60 x 0 mm at 0.2 is drawn as a bar of 60 x 0.2 mm.
                const double ancho = qMax(r.width(), t.grosor), alto = qMax(r.height(), t.grosor);
                h += "<div style=\"position:absolute;left:" + Mm(r.left()) + ";top:" + Mm(r.top()) + ";width:" +
                     Mm(ancho) + ";height:" + Mm(alto) + ";background:#000\"></div>\n";
                break;
            }
            case Trazo::Tipo::Recuadro:
                // With border-box the border is drawn inside the rectangle, so a thicker pen does
                // not enlarge the box.
                h += "<div style=\"position:absolute;left:" + Mm(r.left()) + ";top:" + Mm(r.top()) + ";width:" +
                     Mm(r.width()) + ";height:" + Mm(r.height()) + ";border:" + Mm(t.grosor) +
                     " solid #000;box-sizing:border-box\"></div>\n";
                break;
            case Trazo::Tipo::Imagen:
                if (!t.imagen.isEmpty())
                    h += "<img style=\"position:absolute;left:" + Mm(r.left()) + ";top:" + Mm(r.top()) + ";width:" +
                         Mm(r.width()) + ";height:" + Mm(r.height()) + "\" src=\"data:image;base64," +
                         QString::fromLatin1(t.imagen.toBase64()) + "\">\n";
                break;
            }
        }
        h += "</div>\n";
    }
    h += "</body></html>\n";
    return h;
}

bool ExportarHtml(const Documento& doc, const QString& ruta, QString* fallo) {
    // UTF-8 must match the charset declared in the head written by TextoHtml.
    return Carpetas::GuardarArchivo(ruta, TextoHtml(doc).toUtf8(), "No se pudo generar el archivo " + ruta,
                                    "ExportarHtml", fallo);
}

} // namespace Reportes
