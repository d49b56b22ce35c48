#pragma once
// Where the program keeps its files on Linux: the program folder is
// read-only, so files the program writes live in the per-user data folder
// (RENDALIA_DATOS overrides it), temporary pages and exports in a private
// per-user temporary folder.

#include <QByteArray>
#include <QString>

class QFileDevice;
class QProcess;

namespace Carpetas {
// Folder of the running executable, ending in "/".
QString Programa();
// Per-user data folder, created on first use, ending in "/".
QString Datos();
// A file of the data folder; seeded from the program folder's copy
// (or from a shipped resource ":/semillas/<nombre>") when missing, whole or
// not at all (a seed that cannot be written is logged and left missing).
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

// What a failed file operation was doing: the reason is worded for it.
enum class Uso { Escribir, Leer };

// Why a file could not be written (or removed) or read, in Spanish, from the
// system's error number.
QString CausaEnCastellano(int numero, Uso uso = Uso::Escribir);

// Why a QFile or QSaveFile failed, in Spanish: from its error kind and, when
// it could not be opened, from what stands at its path (nothing, a folder,
// a file not ours to open). Its own English words are for the log.
QString CausaDeArchivo(const QFileDevice& archivo, Uso uso);

// The operator's text for a failure: "<que>: <porque>", Spanish only. The
// system's or library's own words go to XQERR.LOG as "<que>: <ingles>" under
// `rutina`. Every box that would show such words is made here.
QString DichoAlOperador(const QString& que, const QString& porque, const QString& ingles,
                        const QString& rutina);

// The same for a QFile or QSaveFile that failed.
QString FalloDeArchivo(const QString& que, const QFileDevice& archivo, Uso uso, const QString& rutina);

// Writes all of `datos` to an open file: a write the disk cut short is
// followed by another, which then fails and leaves its cause in the file's
// error (QFileDevice reports a short write as done). False on failure.
bool EscribirEntero(QFileDevice& archivo, const QByteArray& datos);

// Writes `datos` whole as the file at `ruta`, unbuffered, synced and renamed
// over the old one, each call's result checked: a reader sees the old file or
// the new one whole, and a failure (a full disk included, which may take part
// of a write or only show at the sync) leaves neither a half file nor a
// success. A link at `ruta` is followed (its target is replaced); a device or
// a pipe there is written into, never replaced; a folder, a
// file the user may not write or a read-only disk there is refused before
// anything is written. 0, or the error number of the call that failed.
int EscribirArchivo(const QString& ruta, const QByteArray& datos);

// Where a write at `ruta` lands: its links followed (as EscribirArchivo does).
QString DestinoDeEscritura(const QString& ruta);

// Puts a file written whole by someone else (a library) at `ruta` as
// EscribirArchivo would: the same refusals, `temporal` synced, then renamed
// over it. 0, or the error number of the call that failed (`temporal` is
// then the caller's to remove).
int PonerEnSuLugar(const QString& temporal, const QString& ruta);

// The same, told: false with the operator's text in `dicho` ("<que>: <why>",
// the why from the error number, in Spanish), the system's words in
// XQERR.LOG under `rutina`. Every file the program writes whole goes here.
bool GuardarArchivo(const QString& ruta, const QByteArray& datos, const QString& que, const QString& rutina,
                    QString* dicho = nullptr);

// Why a program could not be run, or failed, in Spanish, from its error kind.
QString CausaDeProceso(const QProcess& proceso);

// The same for a QProcess that failed.
QString FalloDeProceso(const QString& que, const QProcess& proceso, const QString& rutina);

// The system's own words for an error number, with the number, for the log:
// "Operation not permitted (errno 1)".
QString CausaDelSistema(int numero);

// Reads a regular file of the user's, not through a link, when it holds at
// most `maximo` bytes.
enum class Lectura { Leido, NoExiste, Grande, NoValido };
Lectura LeerPropio(const QString& ruta, qint64 maximo, QByteArray& datos);
}
