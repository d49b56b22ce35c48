#pragma once
// Contacts of the send form: what VT_E_MAIL knows of a recipient, storing a
// new recipient in MA_CONTACTOS (and linking it to an account), a contact's
// id by address. Every value is bound; an empty address never matches
// contacts that have none.

#include <QString>
#include <optional>

class ConexionDatos;

namespace Contactos {

inline const QString kNombre = QStringLiteral("Ingrese el Nombre");
inline const QString kCargo = QStringLiteral("Ingrese el Cargo");
inline const QString kCelular = QStringLiteral("Ingrese el Celular");
inline const QString kSeleccionMultiple = QStringLiteral("Seleccion Multiple");

struct DatosContacto {
    QString nombre, cargo, telefono, email;
};

// The first VT_E_MAIL row of an address; nullopt for an empty or unknown one.
std::optional<DatosContacto> BuscarContacto(ConexionDatos& c, const QString& email);

// Id of the contact with the recipient's (or the given) address; 0 when none.
qint64 ObtenerIdContacto(ConexionDatos& c, const QString& para, const QString& email = QString());

// The field texts with placeholders taken as empty.
struct CamposContacto {
    QString nombre, cargo, telefono;
};

// Stores the recipient: a new address becomes a contact; a known one is
// updated only when nombreCuenta is given; the account link is added when
// cuenta is not blank. Nothing for "Seleccion Multiple". Each statement runs
// in its own transaction; a failure is reported and the next step runs.
void GrabarContacto(ConexionDatos& c, const QString& para, const CamposContacto& campos, QString email = QString(),
                    const QString& cuenta = QString(), const QString& nombreCuenta = QString());

// A field's text as stored: empty while it shows its placeholder.
QString SinMarcador(const QString& texto, const QString& marcador);

} // namespace Contactos
