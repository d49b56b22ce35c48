#pragma once
// Small readings shared by the numbering and account routines: numbers read
// the way the stored rows and typed texts hold them, the stored form of a
// voucher type, and the check that keeps a letter out of column names unless
// it is one of the seven voucher letters.

#include "moneda.h"

#include <QString>
#include <QVariant>

namespace ast::detalle {

// Leading number of a text ("12abc" -> 12, "" or "x" -> 0), blanks ignored.
double ValNumero(const QString& texto);
// Whole number of a leading number, halves to even (the runtime's rounding).
qint64 EnteroRedondeado(double v);
// A value as plain text: Null as "", booleans as the lenient reading expects.
QString Plano(const QVariant& v);
// Lenient Boolean of a column value: only the false words and 0 give false;
// Null and "" give the value of `siVacio`.
bool Logico(const QVariant& v, bool siVacio = false);
// "00000000" form of a whole number.
QString Ocho(qint64 n);
QString Cuatro(qint64 n);
// Plain decimal form of a number text ("0125" -> "125", "1,5" -> "1.5").
QString Decimal(const QString& numero);
// Stored form of a voucher type: trimmed, upper case, width 4.
QString TipoGuardado(const QString& tc);
// True for one of A, B, C, E, R, X, M (any case). Anything else never
// becomes part of a column name.
bool LetraValida(const QString& letra);
QString LetrasValidas(); // "A,B,C,E,R,X,M"
// Same comparison without regard to case or outer blanks.
bool Igual(const QString& a, const QString& b);
// A date text ("dd/mm/yyyy", "d/m/yy", ISO) or date value; invalid when none.
QDate LeerFecha(const QVariant& v);

} // namespace ast::detalle
