#pragma once
// Letter case as the program compares it: every letter that has a simple
// upper-case form (QChar), the same on both engines. SQLite's built-in
// UPPER, LOWER and NOCASE change A-Z alone, and nothing stored in a SQLite
// file (an index, a trigger) may depend on more than they do: another tool
// that writes the file computes them with the built-in ones. So the file
// keeps texts and ASCII-folded keys, and a look-up that must ignore the case
// of every letter asks for the few spellings that can match.

#include <QList>
#include <QString>
#include <QStringList>

namespace Mayusculas {

// Every character whose upper case is that of `c` (`c` included).
QList<char32_t> MismaLetra(char32_t c);

// The spellings of `texto` that only differ from it in letter case, at
// most `maximo` of them (an empty list when there would be more). With
// `sinAscii` the ASCII letters are kept as they are (the built-in NOCASE
// already folds them).
QStringList Grafias(const QString& texto, bool sinAscii, int maximo);

} // namespace Mayusculas
