/*
 * Measures cell texts in the font they are drawn with, widens table and list columns to fit, and
 * works out a window size that shows them. EnsancharColumnas has to run before TamanoParaColumnas,
 * which adds up the widths the columns have at that moment. PantallaDisponible supplies the screen
 * limit for that sum.
 */
#include "anchos_columnas.h"

#include "margenes_celda.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>

namespace reports {

int AnchoCelda(const QAbstractItemView* vista, const QFont& f, const QString& texto) {
    return QFontMetrics(f).horizontalAdvance(texto) + MargenCelda(vista);
}

void EnsancharColumnas(QTableWidget* grilla) {
    for (int c = 0; c < grilla->columnCount(); ++c) {
        // Starting from the present width means a column can grow but not shrink.
        int ancho = grilla->columnWidth(c);
        for (int r = 0; r < grilla->rowCount(); ++r)
            if (const QTableWidgetItem* i = grilla->item(r, c)) {
                // A cell with its own font, such as a bold total, is measured in that font, since
                // the view's would come out too narrow.
                const QVariant f = i->data(Qt::FontRole);
                ancho = std::max(ancho, AnchoCelda(grilla, f.isValid() ? f.value<QFont>() : grilla->font(), i->text()));
            }
        grilla->setColumnWidth(c, ancho);
    }
}

void EnsancharColumnas(QTreeWidget* lista) {
    for (int c = 0; c < lista->columnCount(); ++c) {
        int ancho = std::max(lista->columnWidth(c), lista->header()->sectionSizeHint(c));
        // Top-level rows are measured; child rows do not count towards the width.
        for (int r = 0; r < lista->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* i = lista->topLevelItem(r);
            const QVariant f = i->data(c, Qt::FontRole);
            ancho = std::max(ancho, AnchoCelda(lista, f.isValid() ? f.value<QFont>() : lista->font(), i->text(c)));
        }
        lista->setColumnWidth(c, ancho);
    }
}

QSize TamanoParaColumnas(const QWidget* ventana, const QAbstractItemView* vista, const QSize& pantalla) {
    // Stays 0 for a view that is neither table nor tree.
    int columnas = 0;
    if (const auto* t = qobject_cast<const QTableView*>(vista)) {
        for (int c = 0; c < t->model()->columnCount(); ++c) columnas += t->columnWidth(c);
    } else if (const auto* l = qobject_cast<const QTreeView*>(vista)) {
        for (int c = 0; c < l->header()->count(); ++c) columnas += l->columnWidth(c);
    }
    // What the window has around the view's columns: the view's frame, the
    // vertical scroll bar a long report shows, the layout's margins.
    const QMargins m = ventana->layout() ? ventana->layout()->contentsMargins() : QMargins();
    const int alrededor = 2 * vista->frameWidth() +
                          vista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vista) + m.left() + m.right();
    // The upper bound is at least the window's width because std::clamp needs its bounds in order:
    // a 900 window on an 800 screen stays 900. A 640 window needing 1260 on a 1024 screen gets
    // 1024.
    const int ancho = std::clamp(columnas + alrededor, ventana->width(), std::max(ventana->width(), pantalla.width()));
    return QSize(ancho, ventana->height());
}

QSize PantallaDisponible(const QWidget* ventana) {
    QScreen* s = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(1024, 768);
}

} // namespace reports
