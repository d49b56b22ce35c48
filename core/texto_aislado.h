#pragma once
// Stored or typed text as lists, labels and the banner show it.
//
// A value that holds right-to-left letters, Arabic digits or directional
// controls (U+202E RIGHT-TO-LEFT OVERRIDE and the like) is wrapped in U+2068
// FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE: whatever it holds
// then reorders nothing around it (the account suffix after a customer's
// name stays after it, where it belongs) and sets no direction for the line.
// The value's own directional controls (embeddings, overrides, isolates and
// marks) are left out of what is shown, so its letters are drawn in the
// order they are stored and nothing can end the isolate early. Any other
// value is returned as it is: it cannot reorder anything, and it sorts,
// searches and measures as before.
//
// For showing, printing and the texts handed to other programs (a sheet's
// cells, a mail's subject), which draw it as the screen does: what is stored,
// searched or compared is the value itself, never this text.

#include <QString>

QString TextoAislado(const QString& valor);

// A stored value shown in a one-line cell or label: each line break it holds
// (CR LF, CR, LF, vertical tab, form feed, U+0085, U+2028, U+2029) becomes
// one visible mark, U+21B5 "↵", so the row keeps one line's height and the
// text after the break (a voucher, an account suffix) stays on the line.
// Any other value is returned as it is.
QString TextoDeUnaLinea(const QString& valor);

// Whether the value holds anything that could reorder text around it.
bool ReordenaTexto(const QString& valor);

// Whether c is a directional control (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069), and the value without them.
bool EsControlDeDireccion(QChar c);
QString SinControlesDeDireccion(const QString& valor);
