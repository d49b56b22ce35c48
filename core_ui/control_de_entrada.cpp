/*
 * Works out which widget an input event sent to a top-level QWindow is meant for, and hands that
 * lookup, the Esc test and the Esc shortcut to the event door as function pointers.
 * ControlQueRecibe first maps the window to its widget, then chooses by event type: keys follow
 * the focus, pointer and drag events follow the position. Null means that no top-level widget owns
 * the object or that the event has no place here.
 */
#include "control_de_entrada.h"

#include "puerta_eventos.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

namespace {

QWidget* VentanaDe(const QWindow* w) {
    for (QWidget* v : QApplication::topLevelWidgets())
        if (v->windowHandle() == w) return v;
    return nullptr;
}

// childAt gives null over bare background, so the window itself answers there; a mouse grabber
// wins wherever the pointer is.
QWidget* BajoElPuntero(QWidget* ventana, const QPointF& punto) {
    if (QWidget* agarra = QWidget::mouseGrabber()) return agarra;
    QWidget* c = ventana->childAt(punto.toPoint());
    return c ? c : ventana;
}

// The order ranks a keyboard grabber over an open popup, and the popup over the window's own focus
// object.
QObject* ConElFoco(const QWindow* w, QWidget* ventana) {
    if (QWidget* agarra = QWidget::keyboardGrabber()) return agarra;
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QObject* foco = w->focusObject()) return foco;
    return ventana;
}

} // namespace

QObject* ControlQueRecibe(QObject* objeto, const QEvent* evento) {
    const QWindow* w = qobject_cast<const QWindow*>(objeto);
    QWidget* ventana = w ? VentanaDe(w) : nullptr;
    if (!ventana) return nullptr;
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return ConElFoco(w, ventana);
    case QEvent::ContextMenu: {
        const auto* e = static_cast<const QContextMenuEvent*>(evento);
        return e->reason() == QContextMenuEvent::Keyboard ? ConElFoco(w, ventana) : BajoElPuntero(ventana, e->pos());
    }
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return ventana; // the frame belongs to the window itself
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return BajoElPuntero(ventana, static_cast<const QDropEvent*>(evento)->position());
    default:
        break;
    }
    // Mouse and wheel events stop here; a touch event falls to the next test, where its first
    // point decides.
    if (const auto* e = dynamic_cast<const QSinglePointEvent*>(evento)) return BajoElPuntero(ventana, e->position());
    if (const auto* e = dynamic_cast<const QPointerEvent*>(evento))
        if (!e->points().isEmpty()) return BajoElPuntero(ventana, e->points().first().position());
    return nullptr;
}

bool EsEscape(const QEvent* evento) {
    // The shortcut must match the whole sequence, so Shift+Esc fails here, while the key press
    // test below ignores modifiers.
    if (evento->type() == QEvent::Shortcut)
        return static_cast<const QShortcutEvent*>(evento)->key() == QKeySequence(Qt::Key_Escape);
    return evento->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(evento)->key() == Qt::Key_Escape;
}

QObject* AtajoDeEsc(QObject* boton) {
    auto* atajo = new QShortcut(QKeySequence(Qt::Key_Escape), boton);
    atajo->setObjectName("AtajoEscCancelar");
    atajo->setContext(Qt::ApplicationShortcut);
    atajo->setAutoRepeat(false); // once per press
    atajo->setEnabled(false);    // the door enables it while a work lets events run
    return atajo;
}

void InstalarControlQueRecibe() {
    InstalarControlDeEntrada(&ControlQueRecibe);
    InstalarTeclaDeCancelar(&EsEscape);
    InstalarAtajoDeCancelar(&AtajoDeEsc);
}
