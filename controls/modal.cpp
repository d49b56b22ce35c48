/*
 * Returns a reference to one shared function, so assigning through it changes how later callers
 * show dialogs.
 */
#include "modal.h"

#include <QDialog>

namespace controles {
std::function<void(QDialog&)>& MostrarModal() {
    static std::function<void(QDialog&)> f = [](QDialog& d) { d.exec(); };
    return f;
}
}
