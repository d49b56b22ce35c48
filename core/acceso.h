#pragma once
// Login check against TA_USUARIOS and the access log Control_Acceso.

#include "errores.h"
#include "sentencia.h"

#include <QString>

class ConexionDatos;

// Whether the user may open the session: a row of this family's systems
// whose salted hash matches the password exactly. On a row found, gUsuario
// becomes the name as passed and gAdministrador the row's flag (Null: no
// administrator). No row: false, nothing changes. Database errors throw.
bool ValidaUsuario(const QString& nombre, const QString& password);
// The same for a user whose proof came from the launcher's one-time token:
// the row must exist; the password is not compared.
bool ValidaUsuarioConfiable(const QString& nombre);

// The login's rule for a user's name, which every look-up of the session
// user by name follows: blanks around it and the case of every letter
// ignored (Unicode case folding), whatever the server's locale or SQLite's
// own UPPER would do.
bool MismoUsuario(const QString& a, const QString& b);
// "TRIM(expr) IN (...)" over the spellings stored in `tabla`.`columna` that
// name `usuario` by that rule ("1 = 0" when none, or for a blank name).
// `tabla` and `columna` are the caller's constants; `expr` (default:
// `columna`) names the column in the caller's statement.
Sentencia SqlEsUsuario(ConexionDatos& c, const QString& tabla, const QString& columna, const QString& usuario,
                       const QString& expr = QString());

// Writes one Control_Acceso row for the session (empty form name: the
// running program). Failures are rolled back, recorded and, without
// `fallo`, shown; nothing is raised. False when the row was not written:
// `fallo` then tells why (a wait for another station stopped by Cancel or
// its bound: FinDeEspera), for a caller that says it itself (the start-up,
// which opens no session without its access row).
bool RegistraAcceso(const QString& formulario = QString(), ErrorApp* fallo = nullptr);

// The bare server name: what follows a "protocol/" prefix, without ":port".
QString NombreServidor(const QString& servidor);
// What the connection layer needs: the "protocol/" prefix removed, the port
// kept (PostgreSQL servers are reached as host:port).
QString ServidorConexion(const QString& servidor);
