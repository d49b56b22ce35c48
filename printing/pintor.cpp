/*
 * Draws the positioned texts, lines, boxes and pictures of a document on a paged device. Both
 * Pintar functions and ExportarPdf go through PintarEn, which sizes each page and calls
 * PintarPagina with the device's units per millimetre. Positions are fixed by then: nothing is
 * measured or wrapped again here. ExportarPdf paints into memory first and saves the bytes only
 * when the painting succeeded.
 */
#include "pintor.h"

#include "carpetas.h"
#include "texto_aislado.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace Reportes {

namespace {

// ExactMatch avoids the looser matching that could swap the size for a near standard one, and the
// zero margins put the origin at the corner of the page.
QPageLayout Disposicion(const QSizeF& mm) {
    const QPageSize tamano(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // Portrait keeps the size as given, also for pages wider than tall.
    return QPageLayout(tamano, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// At 600 dots per inch the factor is 600 / 25.4, about 23.6, so a box 10 mm wide covers some 236
// units. Strokes are painted in list order, later ones over earlier ones.
void PintarPagina(QPainter& p, const Pagina& pagina, double puntosPorMm) {
    auto px = [&](const QRectF& r) {
        return QRectF(r.x() * puntosPorMm, r.y() * puntosPorMm, r.width() * puntosPorMm, r.height() * puntosPorMm);
    };
    for (const Trazo& t : pagina.trazos) {
        const QRectF r = px(t.rect);
        switch (t.tipo) {
        case Trazo::Tipo::Linea: {
            // At least one unit wide: at 96 dpi a line of 0.2 mm would come to about 0.76.
            QPen pen(Qt::black, std::max(1.0, t.grosor * puntosPorMm));
            p.setPen(pen);
            p.drawLine(r.topLeft(), QPointF(r.right(), r.top() + r.height()));
            break;
        }
        case Trazo::Tipo::Recuadro: {
            QPen pen(Qt::black, std::max(1.0, t.grosor * puntosPorMm));
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        }
        case Trazo::Tipo::Imagen: {
            QImage img;
            // Bytes that do not decode as a picture leave the space blank and the page goes on.
            if (img.loadFromData(t.imagen)) {
                // Fitted without distortion and held at the top left: a picture of 200 x 100 in a
                // box of 400 x 400 is drawn as 400 x 200, with the rest empty below.
                const QSizeF tam = img.size().scaled(r.size().toSize(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(r.topLeft(), tam), img);
            }
            break;
        }
        case Trazo::Tipo::Texto: {
            p.setFont(FuenteDe(t));
            p.setPen(Qt::black);
            const int horizontal = t.alineacion == Alineacion::Derecha  ? Qt::AlignRight
                                   : t.alineacion == Alineacion::Centro ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft;
            // Lines as the layout broke them; a line a hair wider on this
            // device runs over its box rather than lose a letter.
            if (!t.lineas.isEmpty()) {
                const double alto = t.interlinea * puntosPorMm;
                double y = r.top();
                // Wrapped text starts at the top; other broken text is centred as a block. Two
                // lines of 30 in a box of 100 start 20 down, and a block taller than its box
                // starts at the top.
                if (!t.ajustar) y += std::max(0.0, (r.height() - alto * t.lineas.size()) / 2);
                for (const QString& linea : t.lineas) {
                    p.drawText(QRectF(r.left(), y, r.width(), alto),
                               horizontal | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                               TextoAislado(linea));
                    y += alto;
                }
                break;
            }
            // A stored name on paper reads in its stored order, as on screen.
            p.drawText(r, horizontal | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, TextoAislado(t.texto));
            break;
        }
        }
    }
}

// A template because the layout calls are made on the concrete device type, printer or PDF writer.
template <typename Dispositivo>
bool PintarEn(const Documento& doc, Dispositivo& d) {
    if (doc.paginas.isEmpty()) return false;
    // Set before the painter begins, so that the first page already has its size.
    d.setPageLayout(Disposicion(doc.paginas.first().tamano));
    QPainter p;
    if (!p.begin(&d)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < doc.paginas.size(); ++i) {
        if (i > 0) {
            // The new size must come before newPage, because it takes effect on the page opened
            // next.
            d.setPageLayout(Disposicion(doc.paginas[i].tamano));
            d.newPage();
        }
        PintarPagina(p, doc.paginas[i], d.logicalDpiX() / 25.4);
    }
    // Ending the painter finishes the output, so its result counts as well.
    return p.end();
}

} // namespace

bool Pintar(const Documento& doc, QPagedPaintDevice& dispositivo) { return PintarEn(doc, dispositivo); }

bool Pintar(const Documento& doc, QPrinter& impresora) {
    // Without this the origin would be the corner of the printable area, and everything would
    // shift by the printer's margins.
    impresora.setFullPage(true);
    return PintarEn(doc, impresora);
}

bool ExportarPdf(const Documento& doc, const QString& ruta, QString* fallo) {
    const QString que = "No se pudo generar el archivo " + ruta;
    // Made in memory, then written whole: the writer's own file would say
    // nothing of why it failed, and a full disk would leave half a PDF.
    QByteArray datos;
    {
        // The writer and its buffer live only in this block, so both are closed before the bytes
        // are saved.
        QBuffer memoria(&datos);
        memoria.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&memoria);
        pdf.setResolution(600);
        pdf.setTitle(doc.nombre);
        pdf.setCreator("Rendalia");
        // On failure it returns before the destination file is touched; the message tells a report
        // without pages from a drawing that failed.
        if (!PintarEn(doc, pdf)) {
            if (fallo)
                *fallo = que + (doc.paginas.isEmpty() ? QString::fromUtf8(": el reporte no tiene páginas")
                                                      : QString::fromUtf8(": no se pudo dibujar el reporte"));
            return false;
        }
    }
    return Carpetas::GuardarArchivo(ruta, datos, que, "ExportarPdf", fallo);
}

} // namespace Reportes
