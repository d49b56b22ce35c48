#pragma once
// Amount texts shared by lists, reports and printed vouchers: money with the
// configured or regional decimals, amounts and whole numbers in Spanish
// words, and the CUIT/CUIL check digit. Separators are those of QLocale().

#include "moneda.h"

#include <QString>

// Number of currency digits of the regional settings.
int DigitosMonedaRegional();

// decimales: -3 returns the text unchanged; -1 the configured count
// (gCantidadDecimales); 0 the regional currency digits; -2 none; n > 0 that
// many. Rounds half to even. A width above 0 right-aligns the result; a
// width above 25 becomes 25, also in the caller's variable. A count below
// zero once those rules are applied throws std::invalid_argument.
QString FmtMoneda(const QString& importe, int decimales, bool agrupar, int& ancho);
QString FmtMoneda(const QString& importe, int decimales, bool agrupar);
// The same for an amount already read (lists format thousands of them).
QString FmtMoneda(Moneda importe, int decimales, bool agrupar);
// The decimals FmtMoneda writes with the configured count (-1), at most the
// four Moneda keeps: what a box that shows a computed amount must read back.
int DecimalesConfigurados();

// A whole number in words ("ciento veintiun", "mil un", "menos cinco"),
// every digit read (past twelve, "un billón", "dos billones"); a fraction is
// dropped, anything unreadable or below 1 is "cero". Thousands separators of
// the regional settings are ignored.
QString NumeroEnLetras(const QString& numero);

// "ciento veinte Pesos con 50/100". The amount is first rounded to cents half
// to even, as FmtMoneda prints it. Without a decimal separator the text ends
// in " con 00/100", as it does when digits past the cents round to a whole
// amount; cents written as zeros add no cents text. A width other than 0 cuts
// or pads the words to exactly that width (before " con 00/100" in that
// case); a negative one throws std::invalid_argument.
// The fraction name is accepted for the callers and has no effect.
QString ImporteEnLetras(const QString& importe, int ancho = 0, const QString& moneda = QString(),
                        const QString& fraccion = QString());

// True when TA_TIPODOCUMENTO describes the code as a CUIT or CUIL. A missing
// code is false; a database error raises ErrorBaseDatos.
bool EsTipoDocCuit(const QString& tipo);
// True when the type is not CUIT/CUIL, else the check digit's verdict.
bool ValidaCuit(const QString& numero, const QString& tipo);
// The check digit alone: separators "-", "/", "." and blanks are ignored,
// the cleaned text must have 11 to 13 characters and the weighted sum of its
// digits (5,4,3,2,7,6,5,4,3,2,1) must be a multiple of 11.
bool CuitValido(const QString& numero);
