#pragma once
// Line-by-line wheel scrolling for grids, table views and scroll bars: every
// wheel event scrolls exactly one line (down when the wheel turns toward the
// user, up otherwise, whatever its size) and is then consumed, so the
// widget's own wheel scrolling adds nothing. One object serves any number of
// widgets and must outlive none of them: it stops watching on destruction.

#include "vigilante_eventos.h"

class QWidget;

class ClsMW : public QObject {
public:
    explicit ClsMW(QObject* padre = nullptr);
    // A scroll area (its viewport is watched), a scroll bar, or any other
    // widget, whose wheel turns then reach it unchanged. False for null or
    // for one already set up (logged, and told in a box).
    bool InitMouseWheel(QWidget* widget);

private:
    VigilanteEventos vigilante_;
};
