#include "delegado_texto.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

DelegadoTexto::DelegadoTexto(QObject* padre, std::function<QString(const QString&, Qt::Alignment)> dibujado)
    : QStyledItemDelegate(padre), dibujado_(std::move(dibujado)) {}

void DelegadoTexto::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    // Without the focus frame the current cell is painted as any other (a
    // copy of the option for that one cell only).
    if (!marcoFoco_ && opcion.state & QStyle::State_HasFocus) {
        QStyleOptionViewItem sinFoco = opcion;
        sinFoco.state &= ~QStyle::State_HasFocus;
        DelegadoTexto::paint(p, sinFoco, indice);
        return;
    }
    QStyleOptionViewItem o = opcion;
    initStyleOption(&o, indice);
    // The current cell too (one a view): a style sheet's style draws its
    // text a shade lighter than a plain text.
    if (o.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration) ||
        o.state & QStyle::State_HasFocus || o.text.contains(QChar::LineSeparator)) {
        QStyledItemDelegate::paint(p, opcion, indice);
        return;
    }
    const QWidget* w = o.widget;
    QStyle* estilo = w ? w->style() : QApplication::style();
    const QString texto = dibujado_ ? dibujado_(o.text, o.displayAlignment) : o.text;
    o.text.clear();
    // Without text the style's item draws only a selection or the item's
    // own background (the row's alternating colour
    // is the view's): a plain cell needs none of it.
    if (o.state & QStyle::State_Selected || o.backgroundBrush.style() != Qt::NoBrush ||
        estilo->inherits("QStyleSheetStyle"))
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    if (texto.isEmpty()) return;
    const int margen = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect r = o.rect.adjusted(margen, 0, -margen, 0);
    const QStaticText& t = Texto(texto, o.font, r.width(), o.textElideMode);
    const QSizeF medida = t.size();
    qreal x = r.left();
    if (o.displayAlignment & Qt::AlignRight) x = r.right() + 1 - medida.width();
    else if (o.displayAlignment & Qt::AlignHCenter) x = r.left() + (r.width() - medida.width()) / 2;
    // The line's top as the style places it: its whole pixels' height
    // aligned in the cell.
    const qreal y =
        QStyle::alignedRect(o.direction, o.displayAlignment, QSize(r.width(), int(medida.height())), r).top();
    const QPalette::ColorGroup grupo = !(o.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                       : !(o.state & QStyle::State_Active) ? QPalette::Inactive
                                                                            : QPalette::Normal;
    p->save();
    p->setClipRect(r, Qt::IntersectClip);
    p->setFont(o.font);
    p->setPen(o.palette.color(grupo, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawStaticText(QPointF(x, y), t);
    p->restore();
}

// The text as drawn in `ancho`: elided as the style elides it when it does
// not fit. Kept while the view shows the same texts (a reload shows them
// again; a page's dates, types and names repeat).
const QStaticText& DelegadoTexto::Texto(const QString& texto, const QFont& letra, int ancho,
                                        Qt::TextElideMode modo) const {
    // One table per font (a totals row is bold), the text its key.
    QHash<QString, QStaticText>& textos = textos_[letra.key()];
    auto it = textos.find(texto);
    if (it == textos.end()) {
        if (textos.size() > 20000) textos.clear();
        QStaticText t(texto);
        t.setTextFormat(Qt::PlainText);
        t.prepare(QTransform(), letra);
        it = textos.insert(texto, t);
    }
    if (modo == Qt::ElideNone || it->size().width() <= ancho) return *it;
    const QString claveCorta = texto + u'\x1f' + QString::number(ancho);
    auto corto = textos.find(claveCorta);
    if (corto == textos.end()) {
        QStaticText t(QFontMetrics(letra).elidedText(texto, modo, ancho));
        t.setTextFormat(Qt::PlainText);
        t.prepare(QTransform(), letra);
        corto = textos.insert(claveCorta, t);
    }
    return *corto;
}
