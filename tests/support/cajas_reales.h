#pragma once
// The program's real message boxes (DialogosQt), with its Spanish
// translations loaded, answered as the operator answers them: Return where
// the keyboard is, once the box has it. A real box takes the keyboard from
// the window behind it, as on the operator's screen: what the window does
// when a field loses the keyboard to a box is what a test sees. Every box
// shown is recorded, and how many were on screen at once.

#include <QList>
#include <QString>
#include <QTimer>
#include <memory>

class QTranslator;
class ServicioDialogos;

class CajasReales {
public:
    // `anterior`: the service to put back when this one ends (the test's
    // scripted one).
    explicit CajasReales(std::shared_ptr<ServicioDialogos> anterior);
    ~CajasReales();
    CajasReales(const CajasReales&) = delete;
    CajasReales& operator=(const CajasReales&) = delete;

    QStringList textos;   // each box answered, in order
    int maximoApiladas = 0; // the most boxes on screen at once

private:
    std::shared_ptr<ServicioDialogos> anterior_;
    QTranslator* traduccion_ = nullptr;
    QTimer reloj_;
};
