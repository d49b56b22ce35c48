#pragma once
// Which control a top-level window hands the operator's input to, as Qt's
// own window does: a click to the control under the pointer (or the one that
// holds the mouse), a key to the focused control (or the open popup's).
// Installed into the event door (puerta_eventos.h) by the windows whose
// own Cancel must answer while a work lets events run.

class QEvent;
class QObject;

QObject* ControlQueRecibe(QObject* ventana, const QEvent* evento);

// Whether the key press (or the shortcut) is Esc, the key that presses a
// work's Cancel.
bool EsEscape(const QEvent* evento);

// The application-wide Esc shortcut of a work's Cancel, owned by it: Qt
// hands a window blocked by a modal one no key, only its shortcuts, and this
// one hears Esc there while the Cancel shows, enabled and not blocked itself.
QObject* AtajoDeEsc(QObject* boton);

// Installs ControlQueRecibe, EsEscape and AtajoDeEsc into the door; once is
// enough, again is harmless.
void InstalarControlQueRecibe();
