#pragma once
// Key presses sent straight to a widget, as the operator would type them.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

inline void Tecla(QWidget* w, int tecla, const QString& texto = QString(),
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent p(QEvent::KeyPress, tecla, mods, texto);
    QCoreApplication::sendEvent(w, &p);
    QKeyEvent s(QEvent::KeyRelease, tecla, mods, texto);
    QCoreApplication::sendEvent(w, &s);
}

inline void Teclear(QWidget* w, const QString& texto) {
    for (const QChar ch : texto) Tecla(w, ch.toUpper().unicode(), QString(ch));
}
