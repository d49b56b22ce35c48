#pragma once
// The session's entering colours set to a known pair for one test, and the
// previous ones given back after it, whatever the test's outcome.

#include "sesion.h"

#include <QColor>

struct ColoresDeEntradaDePrueba {
    // Kept as the family keeps colours: red in the low byte.
    static constexpr qint64 kFondo = 0xE5FCFF; // RGB(255, 252, 229)
    static constexpr qint64 kLetra = 0x800000; // RGB(0, 0, 128)
    static QColor Fondo() { return QColor(255, 252, 229); }
    static QColor Letra() { return QColor(0, 0, 128); }

    ColoresDeEntradaDePrueba() {
        gSesion().colorFondo = kFondo;
        gSesion().colorLetra = kLetra;
    }
    ~ColoresDeEntradaDePrueba() {
        gSesion().colorFondo = fondo_;
        gSesion().colorLetra = letra_;
    }
    ColoresDeEntradaDePrueba(const ColoresDeEntradaDePrueba&) = delete;
    ColoresDeEntradaDePrueba& operator=(const ColoresDeEntradaDePrueba&) = delete;

private:
    qint64 fondo_ = gSesion().colorFondo, letra_ = gSesion().colorLetra;
};
