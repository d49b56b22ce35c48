#pragma once
// Where the program keeps its files on Linux: the program folder is
// read-only, so files the program writes live in the per-user data folder
// (RENDALIA_DATOS overrides it), temporary pages and exports in a private
// per-user temporary folder.

#include <QString>

namespace Carpetas {
// Folder of the running executable, ending in "/".
QString Programa();
// Per-user data folder, created on first use, ending in "/".
QString Datos();
// A file of the data folder; seeded from the program folder's copy
// (or from a shipped resource ":/semillas/<nombre>") when missing.
QString ArchivoDatos(const QString& nombre);
// System temporary folder (TMPDIR, else the system's), ending in "/".
QString TemporalSistema();
// Private per-user temporary folder (mode 0700), ending in "/".
QString TemporalPrivada();
}
