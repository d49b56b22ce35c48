#pragma once
// The operator's window: the one whose keys are the operator's (the main
// form, a modal form), not a banner or a message box shown over it. A banner
// or a box that took the keyboard gives it back as it goes, as a window
// manager gives it back to a dialog's owner: otherwise the form's keys (F2,
// Ctrl+G) reach nothing until the operator clicks the form.

#include <QPointer>

class QWidget;

// The window the operator works in now: the active one unless it is a
// banner, else the active modal window, else the one the keyboard was last
// given back to; null when none is shown. A box's owner.
QWidget* VentanaDelOperador();

// Remembers the operator's window when made (not `propia`: the box, the
// banner). Devolver, or its end, gives that window the keyboard back when no
// shown window of the program has it, or `propia` still has it.
class DevolverTeclado {
public:
    explicit DevolverTeclado(QWidget* propia = nullptr);
    ~DevolverTeclado() { Devolver(); }
    DevolverTeclado(const DevolverTeclado&) = delete;
    DevolverTeclado& operator=(const DevolverTeclado&) = delete;
    QWidget* Operador() const { return operador_; }
    void Devolver();
    // Gives nothing back (the program is ending).
    void Olvidar() { devuelto_ = true; }

private:
    QPointer<QWidget> propia_;
    QPointer<QWidget> operador_;
    bool devuelto_ = false;
};
