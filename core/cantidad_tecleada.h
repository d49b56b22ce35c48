#pragma once
// A count the operator types (instalments, notes of a denomination): a
// whole number read by the one reader of typed amounts (importe_tecleado.h),
// so "1.000" is asked about as an amount is, and then held to be whole and
// within the box's range. A fraction, a sign or a figure beyond the range is
// refused in a count's own words, never rounded or cut to fit.

#include <QString>
#include <QtGlobal>

struct CantidadLeida {
    bool valida = false;
    qint64 cantidad = 0; // the count when valida (blank: 0)
    bool vacia = false;  // the text was blank
    bool sinNumero = false; // refused as no number at all (a box may say so in its own words)
    QString motivo;      // what the operator reads when it is refused
    explicit operator bool() const { return valida; }
};

// A count typed, from `minimo` to `maximo` both included. Blank is 0, taken
// when 0 lies in the range.
CantidadLeida LeerCantidadTecleada(const QString& texto, qint64 minimo, qint64 maximo);

// What the operator reads when a count is refused.
QString MensajeCantidadSinNumero(const QString& texto);
QString MensajeCantidadNoEntera(const QString& texto);
QString MensajeCantidadFueraDeRango(const QString& texto, qint64 minimo, qint64 maximo);
