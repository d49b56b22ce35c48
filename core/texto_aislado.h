#pragma once
// Stored or typed text as lists, labels and the banner show it.
//
// A value that holds right-to-left letters, Arabic digits or directional
// controls (U+202E RIGHT-TO-LEFT OVERRIDE and the like) is wrapped in U+2068
// FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE: whatever it holds
// then reorders nothing around it (the account suffix after a customer's
// name stays after it, where it belongs) and sets no direction for the line.
// Isolates the value opens are closed before the end, and a U+2069 of the
// value that closes nothing of its own is left out, so no value can end the
// isolate early. Any other value is returned as it is: it cannot reorder
// anything, and it sorts, searches and measures as before.
//
// Only for showing: what is stored, exported, printed or compared is the
// value itself, never this text.

#include <QString>

QString TextoAislado(const QString& valor);

// Whether the value holds anything that could reorder text around it.
bool ReordenaTexto(const QString& valor);
