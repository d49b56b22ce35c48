#pragma once
// Starts a sibling program of the family with the session string (or opens
// a local web address of the family's web service).
//   programa: "SHELL:" + name [+ the caller's own arguments], a full path
//             after a six-character prefix, or an address containing
//             "http://localhost:5055/" (with or without "shell:").
//   parametro: goes into @ParametroAdicional; only the text after its first
//             blank is used, and the caller's variable keeps that text.
//   resultado: the started process's id, 1 for an address; untouched when
//             nothing started ("Opcion no Implementada!" is shown then).
// The sibling is started detached, with no shell: its name is looked up in
// the program folder (with or without ".exe", any letter case) and
// everything after the name arrives as one argument. The session string
// carries the password marker, never the password: the proof of the session
// is a one-time token passed in the child's environment.

#include <QString>

void MenuExes(QString& programa, QString& parametro, long long& resultado);

// The command MenuExes would start for a sibling (folder + name + arguments
// + session string), for display and tests.
QString ComandoMenuExes(const QString& programa, const QString& parametro);
