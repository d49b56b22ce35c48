#pragma once
// Where the program keeps its files on Linux: the program folder is
// read-only, so files the program writes live in the per-user data folder
// (RENDALIA_DATOS overrides it), temporary pages and exports in a private
// per-user temporary folder.

#include <QByteArray>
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
// Private per-user temporary folder, ending in "/": "rendalia-<uid>" of the
// system temporary folder when it is the user's own (a folder, not a link,
// owned by the user, writable by no one else; left at mode 0700), else a
// fresh one made for the session ("rendalia-<uid>-XXXXXX", mode 0700).
// Every document, page, attachment and export the program writes for a
// while goes there. Remembered for the session and checked at each call.
QString TemporalPrivada();

// Writes `datos` as a new file beside `ruta` (mode 0600) and renames it over
// `ruta`: a link found at `ruta` is replaced, never followed, and a reader
// sees the old file or the new one whole. False with the cause in `causa`
// (in Spanish, for the operator) and the system's error number in `numero`
// (its own words, in English, are for the log).
bool EscribirReemplazando(const QString& ruta, const QByteArray& datos, QString* causa = nullptr,
                          int* numero = nullptr);

// Why a file could not be written or removed, in Spanish, from the system's
// error number.
QString CausaEnCastellano(int numero);

// The system's own words for an error number, with the number, for the log:
// "Operation not permitted (errno 1)".
QString CausaDelSistema(int numero);

// Reads a regular file of the user's, not through a link, when it holds at
// most `maximo` bytes.
enum class Lectura { Leido, NoExiste, Grande, NoValido };
Lectura LeerPropio(const QString& ruta, qint64 maximo, QByteArray& datos);
}
