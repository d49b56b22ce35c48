#pragma once
// Registered connections: "BASES.TXT" in the per-user data folder, one record
// per line (CR LF; a lone CR is accepted), five comma-separated fields with
// no quoting: NAME ("DATABASE / SERVER" in capitals, server cut before ":"),
// DATABASE, USER, PASSWORD (its stored form: a salted hash, never the clear
// text), SERVER (may carry ":port"). Records are only ever appended.

#include <QList>
#include <QString>

struct BaseRegistrada {
    QString nombre, baseDatos, usuario, password, servidor;
};

QString RutaBases();  // gRutaBases, in the data folder
QString NombreBaseRegistrada(const QString& baseDatos, const QString& servidor);

// The records of the file; abierto is false when it cannot be read.
QList<BaseRegistrada> LeerBasesRegistradas(bool* abierto = nullptr);
// The first record whose trimmed NAME equals the trimmed name, exactly.
bool DatosBase(const QString& nombre, BaseRegistrada& resultado);
// Appends one record (the password is stored hashed). With a suffix the
// server is followed by "/" suffix ":" port; the mark puts "#" first.
// False when the file cannot be read or written, with the error's number
// and its cause in Spanish.
bool AgregaBaseRegistrada(const QString& nombre, const QString& baseDatos, const QString& usuario,
                          const QString& password, const QString& servidor, const QString& sufijo = QString(),
                          bool marca = false, const QString& puerto = QString(), int* numeroError = nullptr,
                          QString* causa = nullptr);

// Whether a login reaches the database (a test connection of its own; the
// session connection is left alone; a missing SQLite file is not created).
bool ExisteBaseDeDatos(const QString& servidor, const QString& baseDatos, const QString& usuario,
                       const QString& password);

enum class ResultadoRegistro { Registrada, Duplicada, SinConexion, SinArchivo };
// The dialog's "Registrar": refuses a NAME already present, tests the
// database's own login and then the typed one, appends the record and starts
// the ODBC helper when the program folder has one (also after a record that
// could not be written). Tells the operator.
ResultadoRegistro RegistraConexion(const QString& baseDatos, const QString& servidor, const QString& usuario,
                                   const QString& password);

// A freedesktop launcher "<titulo>.desktop" in the folder that starts this
// program on the server and database (session string without password).
enum class ResultadoAcceso { Creado, Existe, Error };
ResultadoAcceso CreaAccesoDirecto(const QString& carpeta, const QString& titulo, const QString& programa,
                                  const QString& servidor, const QString& baseDatos, const QString& usuario,
                                  QString* error = nullptr);
// The desktop folder (RENDALIA_ESCRITORIO, else the desktop's own).
QString CarpetaEscritorio();
