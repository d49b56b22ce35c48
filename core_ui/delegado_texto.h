#pragma once
// Draws an item view's plain text cells through a QStaticText kept for each
// text and font: the style lays a cell's text out three times at every paint
// (its size, its elision, its drawing), which made painting a page or a
// loaded route cost as much as reading it. Background, selection and focus
// are the style's; the current cell and a cell with a check box or an icon
// are the style's whole.

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <functional>

class DelegadoTexto : public QStyledItemDelegate {
public:
    // `dibujado`, when given, turns a cell's text into the one drawn (given
    // the cell's alignment); by default the text as it stands.
    explicit DelegadoTexto(QObject* padre = nullptr,
                           std::function<QString(const QString&, Qt::Alignment)> dibujado = {});

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

    // false: the current cell is drawn as any other, whether the view has
    // the focus or not (no focus rectangle).
    void setMarcoFoco(bool si) { marcoFoco_ = si; }

private:
    const QStaticText& Texto(const QString& texto, const QFont& letra, int ancho, Qt::TextElideMode modo) const;

    std::function<QString(const QString&, Qt::Alignment)> dibujado_;
    bool marcoFoco_ = true;
    mutable QHash<QString, QHash<QString, QStaticText>> textos_;
};
