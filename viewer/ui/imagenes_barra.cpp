/*
 * Paints the toolbar's pictures in memory and hands them out in one map by key. Dibujo prepares a
 * transparent square and a common pen, then runs the drawing function it is given; the shapes that
 * several pictures share have their own helpers. The map is built on the first ImageList2 call and
 * kept from then on, so that call must come after the QGuiApplication exists, as QPixmap requires.
 */
#include "imagenes_barra.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace visor {

namespace {

// The shapes use fixed coordinates made for 24 pixels, so changing this alone does not scale them.
constexpr int kLado = 24;

QIcon Dibujo(const std::function<void(QPainter&)>& dibujar) {
    QPixmap p(kLado, kLado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x20, 0x20, 0x60), 1.6));
    dibujar(g);
    // Painting ends before the pixmap is copied, so the icon takes the finished picture.
    g.end();
    return QIcon(p);
}

// Half-pixel edges centre the stroke on a pixel: at x = 4.5 the 1.6 pen covers 3.7 to 5.3, all of
// pixel 4 and a faint, even fringe on both sides.
void Hoja(QPainter& g) {
    g.setBrush(Qt::white);
    g.drawRect(QRectF(4.5, 2.5, 13, 18));
}

// The handle starts at 0.7 of the radius on both axes, which is practically on the rim at 45
// degrees. With centre 10 and radius 6 it runs from 14.2 to 20.8.
void Lupa(QPainter& g, QPointF centro, qreal radio) {
    g.setBrush(QColor(0xd8, 0xe8, 0xff));
    g.drawEllipse(centro, radio, radio);
    g.drawLine(centro + QPointF(radio * 0.7, radio * 0.7), centro + QPointF(radio * 1.8, radio * 1.8));
}

void Impresora(QPainter& g) {
    g.setBrush(Qt::white);
    g.drawRect(QRectF(7.5, 2.5, 9, 7));
    g.setBrush(QColor(0xb0, 0xb0, 0xb8));
    g.drawRect(QRectF(3.5, 9.5, 17, 8));
    g.setBrush(Qt::white);
    // Drawn last because it overlaps the body, which reaches down to 17.5, from 14.5 on.
    g.drawRect(QRectF(7.5, 14.5, 9, 7));
}

} // namespace

const QMap<QString, QIcon>& ImageList2() {
    static const QMap<QString, QIcon> imagenes = [] {
        QMap<QString, QIcon> m;
        m["IMG1"] = Dibujo([](QPainter& g) { Lupa(g, {10, 10}, 6); });
        m["IMG2"] = Dibujo([](QPainter& g) {
            Hoja(g);
            Lupa(g, {13, 13}, 4.5);
        });
        m["IMG3"] = Dibujo([](QPainter& g) { Impresora(g); });
        m["IMG4"] = Dibujo([](QPainter& g) {
            Impresora(g);
            g.setBrush(QColor(0xf0, 0xc0, 0x40));
            g.drawEllipse(QPointF(18, 18), 4, 4);
        });
        m["IMG5"] = Dibujo([](QPainter& g) {
            g.setBrush(QColor(0xd8, 0xe8, 0xff));
            g.drawEllipse(QPointF(12, 12), 9.5, 9.5);
            QFont f = g.font();
            // A size in pixels keeps the sign the same whatever the screen's resolution in points.
            f.setPixelSize(14);
            f.setBold(true);
            g.setFont(f);
            g.drawText(QRectF(0, 0, kLado, kLado), Qt::AlignCenter, "?");
        });
        m["IMG6"] = Dibujo([](QPainter& g) {
            g.setBrush(QColor(0xe8, 0xd8, 0xc0));
            g.drawRect(QRectF(4.5, 2.5, 11, 19));
            g.setPen(QPen(QColor(0xa0, 0x20, 0x20), 2));
            g.drawLine(QPointF(11, 12), QPointF(21, 12));
            g.drawLine(QPointF(17, 8), QPointF(21, 12));
            g.drawLine(QPointF(17, 16), QPointF(21, 12));
        });
        m["IMG7"] = Dibujo([](QPainter& g) {
            g.setBrush(Qt::white);
            g.drawRect(QRectF(2.5, 5.5, 19, 13));
            g.drawLine(QPointF(2.5, 5.5), QPointF(12, 13));
            g.drawLine(QPointF(21.5, 5.5), QPointF(12, 13));
        });
        m["IMG8"] = Dibujo([](QPainter& g) { Hoja(g); });
        m["IMG9"] = Dibujo([](QPainter& g) {
            Hoja(g);
            g.drawLine(QPointF(7, 8), QPointF(15, 8));
            g.drawLine(QPointF(7, 12), QPointF(15, 12));
        });
        return m;
    }();
    return imagenes;
}

} // namespace visor
