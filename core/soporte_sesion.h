#pragma once
// Small helpers the session routines share.

#include "util_general.h"

#include <QString>

class ConexionDatos;

// Connects a connection object without creating anything: a SQLite database
// file that does not exist is reported as not reachable instead of being
// created empty. Returns Conectado().
bool ConectarExistente(ConexionDatos& c);
// Whether a server text names the embedded engine.
bool EsServidorSQLite(const QString& servidor);
// The file a SQLite database name opens (as the connection layer resolves it):
// ".db" added when it has no extension; an absolute path as it is; a
// relative name in the data folder. A relative name holding a folder
// separator or ".." is refused: empty, with the reason in *motivo.
QString RutaBaseSQLite(const QString& baseDatos, QString* motivo = nullptr);
// Whether a session's database name (typed, or from the session string)
// stays inside the data folder: no separator, no "..". *motivo says why not.
bool NombreBaseSesionValido(const QString& baseDatos, QString* motivo = nullptr);
// The cause of a SQLite failure, in Spanish, from the engine's text.
QString CausaErrorSQLite(const QString& textoMotor);
