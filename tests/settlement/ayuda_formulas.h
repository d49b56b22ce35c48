#pragma once
// Shared helpers of the formula evaluator tests.

#include <QLocale>
#include <QString>
#include <ostream>
#include "qstring_gtest.h"

// The locale decides the decimal separator; a test that needs another one sets it here.
class ConLocale {
public:
    explicit ConLocale(const QLocale& l) : anterior_(QLocale()) { QLocale::setDefault(l); }
    ~ConLocale() { QLocale::setDefault(anterior_); }
    ConLocale(const ConLocale&) = delete;
    ConLocale& operator=(const ConLocale&) = delete;

private:
    QLocale anterior_;
};

inline QLocale Argentina() { return QLocale(QLocale::Spanish, QLocale::Argentina); }
inline QLocale EstadosUnidos() { return QLocale(QLocale::English, QLocale::UnitedStates); }

struct CasoTexto {
    const char* entrada;
    const char* esperado;
};
