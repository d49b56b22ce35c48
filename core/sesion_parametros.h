#pragma once
// The session string the programs of the family hand each other on the
// command line: " ; @server=S; @dbname=D; @usuario=U; @Password=P;
// @ParametroAdicional=A; orve@ ; @UsuarioLogeado = U; @Caja=C;".
// It is not split into entries: each key is looked for on its own, first
// occurrence anywhere, without regard to case; its value runs to the next
// ";", loses every "=" and its outer blanks. So a caller's own entries
// written before the string override those of the string.

#include <QString>

enum class ParametroSesion {
    Ausente,   // key not in the text: the value is left alone
    Tomado,    // value taken
    SinFin,    // key found but no ";" after it: the value could not be taken
};

// Where `clave` first stands in `texto` from `desde` on, compared as the
// reader compares keys (case folded: "@Paſſword" is "@Password"); -1 when
// absent. A match is as long as the key. Reading and blanking both use it.
qsizetype PosicionClaveSesion(QStringView texto, QStringView clave, qsizetype desde = 0);

// Reads one key. On SinFin the value kept is still cleaned ("=" removed,
// trimmed), as the old reader did. "@ParametroAdicional" without ";" takes
// the next 19 characters instead.
ParametroSesion LeerParametroSesion(const QString& texto, const QString& clave, QString& valor);

// Blanks only, as the old reader trimmed.
QString RecortarBlancos(const QString& texto);

// The session string as the launcher writes it.
QString ArmaSesionParametros(const QString& servidor, const QString& baseDatos, const QString& usuario,
                             const QString& password, const QString& parametroAdicional, const QString& caja);
// The arguments of a desktop shortcut: no password, parameter, logged user or box.
QString ArgumentosAccesoDirecto(const QString& servidor, const QString& baseDatos, const QString& usuario);

// The program's command line after its name, its words joined by blanks as
// the platform's single command line would be (as it was before
// ProtegerLineaComando blanked its passwords).
QString LineaComando();

// Keeps the command line for LineaComando, then overwrites with blanks the
// value of every "@Password" key (found as the reader finds it, value to the
// next ";" or the end) in the program's own argument memory, so the process list
// (/proc/<pid>/cmdline, ps) never shows it. Called once by main, right
// after the application object is made (with the arguments it left).
void ProtegerLineaComando(int argc, char** argv);
// The same on a text (UTF-8): every "@Password" value replaced by a blank
// for each of its bytes.
QByteArray LineaSinClaves(const QByteArray& linea);

// Password marker: the session carries no password and start-up must find
// another proof of the user (the launcher's one-time token).
inline const QString kMarcaClave = QStringLiteral("* *");
