#pragma once
// Columns that show their values whole: each as wide as its widest text as
// the view's delegate draws it, never narrower than designed; the window
// as wide as its columns, within the screen.

#include <QSize>

class QAbstractItemView;
class QFont;
class QString;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace reports {

// The width a cell needs to draw `texto` whole in `f`: the text, the
// delegate's focus margins on each side and the grid line.
int AnchoCelda(const QAbstractItemView* vista, const QFont& f, const QString& texto);

// Widens each column to its widest cell (and a list's to its title).
void EnsancharColumnas(QTableWidget* grilla);
void EnsancharColumnas(QTreeWidget* lista);

// The size at which `ventana` shows every column of `vista` without a
// sideways scroll, on a screen whose free area is `pantalla`: never
// narrower than the window is, nor wider than the screen.
QSize TamanoParaColumnas(const QWidget* ventana, const QAbstractItemView* vista, const QSize& pantalla);

// The free area of the screen the window is on (or the primary one).
QSize PantallaDisponible(const QWidget* ventana);

} // namespace reports
