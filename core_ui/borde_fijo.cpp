/*
 * Fixes a window's size, through its layout or directly.
 */
#include "borde_fijo.h"

#include <QLayout>
#include <QWidget>

void BordeFijo(QWidget* formulario, QSize tamano) {
    if (!formulario) return;
    formulario->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    QLayout* l = formulario->layout();
    if (!tamano.isValid()) {
        if (l) l->setSizeConstraint(QLayout::SetFixedSize);
        return;
    }
    // The larger of each dimension wins: 300x200 against 320x150 gives 320x200.
    if (l) tamano = tamano.expandedTo(l->totalMinimumSize());
    formulario->setFixedSize(tamano);
}
