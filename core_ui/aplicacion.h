#pragma once
// The program's application object. An exception that leaves an event
// handler (a key, a click, a timer, a slot run from one) would end the
// program; here it is the last catch: the error box is shown, its line goes
// to XQERR.LOG, and the program keeps running with the event left undone.

#include <QApplication>

class AplicacionRendalia : public QApplication {
public:
    AplicacionRendalia(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receptor, QEvent* evento) override;

    // The delivery of one event by `app` under the last catch: false when
    // the handler failed (told and written down).
    static bool Entregar(QApplication& app, QObject* receptor, QEvent* evento);
};
