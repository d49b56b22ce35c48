#pragma once
// The start form until the main settlement form takes its place: it opens
// the session in its load, wears the common look and the status bar, and
// remembers its position and size per user.

#include <QMainWindow>

class FormInicio : public QMainWindow {
    Q_OBJECT
public:
    FormInicio();
    // The form's load: false when start-up ended the session.
    bool Cargar();

protected:
    void closeEvent(QCloseEvent* evento) override;
};
