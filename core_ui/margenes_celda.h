#pragma once
// The room an item view's cell keeps around its text, as the style draws it:
// the focus frame's margin (and one pixel) on each side. Lists sized by
// their texts use it, as the cell painters do.

#include <QStyle>
#include <QWidget>

inline int MargenFoco(const QWidget* vista) {
    return vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
}

// Both margins and the grid line.
inline int MargenCelda(const QWidget* vista) { return 2 * MargenFoco(vista) + 2; }
