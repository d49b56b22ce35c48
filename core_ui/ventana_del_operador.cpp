#include "ventana_del_operador.h"

#include <QApplication>
#include <QWidget>

namespace {

// The window the keyboard was last given back to: the operator's, while the
// window system has not yet told it is active again.
QPointer<QWidget>& UltimaDevuelta() {
    static QPointer<QWidget> ventana;
    return ventana;
}

bool EsCartel(const QWidget* w) { return w->inherits("Lbf_CtrlDisplay"); }

bool Mostrada(const QWidget* w) { return w && w->isVisible() && !EsCartel(w); }

} // namespace

QWidget* VentanaDelOperador() {
    if (QWidget* a = QApplication::activeWindow(); Mostrada(a)) return a;
    if (QWidget* m = QApplication::activeModalWidget(); Mostrada(m)) return m;
    if (QWidget* u = UltimaDevuelta(); Mostrada(u)) return u;
    return nullptr;
}

DevolverTeclado::DevolverTeclado(QWidget* propia) : propia_(propia) {
    QWidget* operador = VentanaDelOperador();
    if (operador && operador != propia) operador_ = operador;
}

void DevolverTeclado::Devolver() {
    if (devuelto_) return;
    devuelto_ = true;
    if (!operador_ || !operador_->isVisible()) return;
    // The operator went on to another window of the program meanwhile: his.
    QWidget* activa = QApplication::activeWindow();
    if (activa && activa != propia_ && activa->isVisible()) return;
    // A modal window opened meanwhile holds the program: the keyboard is its.
    QWidget* destino = operador_;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != propia_ && modal->isVisible())
        destino = modal->window();
    UltimaDevuelta() = destino;
    destino->activateWindow();
}
