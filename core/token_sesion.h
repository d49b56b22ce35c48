#pragma once
// One-time proof of an open session, handed by the launcher to a program it
// starts. The session string keeps the password marker "* *" instead of a
// password; the token travels in the child's environment (readable only by
// the same user) and its record lies in the private temporary folder (0700),
// named by the token's hash. Start-up accepts it once, for the same user,
// database and server, within two minutes.

#include <QString>

namespace TokenSesion {
inline constexpr const char* kVariable = "RENDALIA_TOKEN_SESION";
inline constexpr int kVigenciaSegundos = 120;

QString Emitir(const QString& usuario, const QString& baseDatos, const QString& servidor);
// Checks the token and removes its record, whether it matches or not.
bool Consumir(const QString& token, const QString& usuario, const QString& baseDatos, const QString& servidor);
// The token handed to this process, removed from the environment as it is
// read so that nothing this process starts inherits it.
QString Recibido();
}
