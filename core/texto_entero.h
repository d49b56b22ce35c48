#pragma once
// Whole numbers and plain number texts as the print routines read and write
// them: configuration values turned into counts, amounts in a fixed
// "###0.00"-style pattern and numbers in their general text form.

#include "moneda.h"

#include <QString>

namespace Utilidades {

// The leading whole number of a text ("12", " 7 ", "3,5" -> 3, "-2" -> -2);
// blank or unreadable text gives 0, never an error.
int TextoAEntero(const QString& texto);

// An amount in a numeric pattern of "#" and "0" with an optional "." before
// the decimals ("########0.00", "###0.00", "0.00"): exactly as many decimals
// as "0"s after the point (rounded half to even), at least as many integer
// digits as "0"s before it, never cut, no grouping, a leading "-" when
// negative, the regional decimal separator. Other characters of the pattern
// (trailing blanks) are copied.
QString FormatoPatron(const Moneda& importe, const QString& patron);

// The general text form of a number: no fixed decimals, no trailing zeros,
// the regional decimal separator ("250", "1,5", "-4").
QString TextoNumeroGeneral(const Moneda& importe);

} // namespace Utilidades
