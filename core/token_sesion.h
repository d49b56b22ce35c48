#pragma once
// One-time proof of an open session, handed by the launcher to a program it
// starts. The session string keeps the password marker "* *" instead of a
// password; the token travels in the child's environment (readable only by
// the same user), and its record lies in the database itself
// (TA_TOKENS_SESION: the token's hash, user, database, server, expiry),
// written by the launching session's connection. So making a proof takes
// the database rights the session already guards. Start-up accepts a token
// once, for the same user, database and server, within two minutes.

#include <QString>

class ConexionDatos;

namespace TokenSesion {
inline constexpr const char* kVariable = "RENDALIA_TOKEN_SESION";
inline constexpr int kVigenciaSegundos = 120;

// Records a new token on the session's connection (sweeping expired ones);
// empty when it cannot be recorded.
QString Emitir(ConexionDatos& c, const QString& usuario, const QString& baseDatos, const QString& servidor);
// Consumes the token in one transaction: its row is deleted whether it
// matches or not (and expired rows with it); true only when the row was
// there, unexpired, for this user, database and server. Never throws.
bool Consumir(ConexionDatos& c, const QString& token, const QString& usuario, const QString& baseDatos,
              const QString& servidor);
// The token handed to this process, removed from the environment as it is
// read so that nothing this process starts inherits it.
QString Recibido();
}
