#pragma once
// Opening a file with the desktop's program for its type (xdg-open).
//
// The opener runs apart and may stay running as long as the program it
// starts does. When it ends saying it could not open the file (no program
// for the type, as on a desk without a PDF viewer, or a program that
// failed), the operator is told so with the file's path and the opener's own
// words, once no work is letting events through (never a box inside another
// command's wait). Nothing goes only to stderr.

#include <QString>

// Starts the opener on `ruta`; a failure it reports later is told under
// `titulo`. False: the opener could not even start (the caller tells it).
bool AbrirConElEscritorio(const QString& ruta, const QString& titulo);
