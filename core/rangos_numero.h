#pragma once
// Which numbers' text holds a typed text: the ranges of values a search
// "contains" on a number column reads through that column's own index.
// No database access here.

#include <QString>
#include <QVector>
#include <optional>
#include <utility>

// How an engine writes a number column's values as text: an optional "-",
// the integer digits (no leading zero but a lone units' "0") and, when it
// has decimals, "." and its decimal digits: always `decimales` of them
// (PostgreSQL's NUMERIC(p,s), its integers with none), or from none to that
// many (SQLite, which writes a whole value as an integer and drops a
// fraction's trailing zeros).
struct FormaNumero {
    int decimales = 0;
    bool decimalesFijos = true;
};

// A closed range of values in units of 10^-decimales (12.5 with four
// decimals is 125000).
using RangoNumeros = std::pair<qint64, qint64>;

// The ranges, ascending and apart, that hold every value of [minimo, maximo]
// (units as above) whose text holds `texto`; their other values are left to
// the condition itself. Empty: no such value has a text that holds it (a "-"
// after the first character, two points, more digits than the values
// have). Nothing (nullopt) when more than `tope` ranges would be needed (a
// digit or two, which most values hold somewhere), when `texto` holds
// anything but digits, "-" and ".", or when a bound is 10^18 units or more.
std::optional<QVector<RangoNumeros>> RangosConTexto(const QString& texto, qint64 minimo, qint64 maximo,
                                                    const FormaNumero& forma, int tope = 64);

// A value's text (as the grid's scan casts it) read into units of
// 10^-decimales: `haciaArriba` rounds a finer fraction up, else down.
// Nothing when it is no plain decimal number or too large.
std::optional<qint64> UnidadesDeTexto(const QString& texto, int decimales, bool haciaArriba);

// Units written back as the decimal text an engine reads ("-12.5000").
QString TextoDeUnidades(qint64 unidades, int decimales);
