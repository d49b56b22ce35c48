#pragma once
// The one door through which long work lets the event loop run (a banner's
// repaint, a wait for another station, a send, a report, an export).
// Painting, timers, sockets and the work's own Cancel go through; the
// operator's keys, clicks, shortcuts and wheel to every other window are
// dropped, so no command runs inside the work, but Esc, in any window,
// presses the work's Cancel. A window closed meanwhile is closed once the
// work has returned to the event loop that started it.

#include <QList>
#include <QObject>
#include <QPointer>

class QEvent;

// Whether this is the application's thread, where the windows live.
bool EnHiloPrincipal();

// Runs the pending events once, through the door. Outside the main thread
// (or with no application) it only runs that thread's events.
void DejarPasarEventos();

// Whether a work is letting events run now (inside DejarPasarEventos).
bool DejandoPasarEventos();

// The operator's input: keys, shortcuts, clicks, wheel, touch, drops. The
// main form's own filter during a command refuses the same.
bool EsEntradaDelOperador(const QEvent* evento);

// While alive, input to this object and its children goes through the door:
// a work's own Cancel (the banner's, an export's).
class EntradaPermitida {
public:
    explicit EntradaPermitida(QObject* objeto);
    ~EntradaPermitida();
    EntradaPermitida(const EntradaPermitida&) = delete;
    EntradaPermitida& operator=(const EntradaPermitida&) = delete;

private:
    QPointer<QObject> objeto_;
};

// While alive, Esc pressed in any window of the program while a work lets
// events run (one blocked by a modal form included) presses this button (a
// QAbstractButton: its click()), when it shows and is enabled: the work's
// Cancel (the banner's, an export's). Of several shown, the latest made.
// The key goes no further.
class CancelarConEsc {
public:
    explicit CancelarConEsc(QObject* boton);
    ~CancelarConEsc();
    CancelarConEsc(const CancelarConEsc&) = delete;
    CancelarConEsc& operator=(const CancelarConEsc&) = delete;

private:
    QPointer<QObject> boton_;
};

// Input from the window system reaches the top-level window first (its
// window-system window, whose parent is no control) and the window hands it
// on to one of its controls: the one under the pointer, the focused one. The
// widgets layer installs the answer to "which control would get it"; the
// door lets the input in exactly when that control answers, so a window
// that holds an allowed Cancel passes the operator's click or key on to it
// and no other. Without it such input is dropped.
using ControlDeEntrada = QObject* (*)(QObject* ventana, const QEvent* evento);
void InstalarControlDeEntrada(ControlDeEntrada control);

// Which of the operator's key presses (or shortcuts) is Esc: the widgets
// layer tells, the door knows no keys. Without it no key presses a Cancel.
using TeclaDeCancelar = bool (*)(const QEvent* evento);
void InstalarTeclaDeCancelar(TeclaDeCancelar tecla);

// A window blocked by a modal one (the main window behind a modal form)
// gets no key from Qt at all: there only the application's shortcuts hear
// Esc. The widgets layer makes, for each Cancel that Esc presses, such a
// shortcut on Esc, owned by the button; the door enables it only while a
// work lets events run, and takes it as it takes the key.
using AtajoDeCancelar = QObject* (*)(QObject* boton);
void InstalarAtajoDeCancelar(AtajoDeCancelar atajo);

// Windows the operator closed during a work, still waiting to close.
QList<QPointer<QObject>> CierresRetenidos();
