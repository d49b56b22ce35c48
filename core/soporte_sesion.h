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
// The file a SQLite database name opens (as the connection layer resolves it).
QString RutaBaseSQLite(const QString& baseDatos);
