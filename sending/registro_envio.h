#pragma once
// The send log V_MA_EMAILMOV: one row per send attempt, e-mail or WhatsApp,
// written with bound values. No password ever reaches it.

#include <QString>

class ConexionDatos;

struct DatosRegistroEnvio {
    // E-mail row: the form's fields; WhatsApp row: the panel's.
    QString de, para, asunto, mensaje, adjunto;
    QString paraWhatsapp, mensajeWhatsapp;
    QString usuario;        // gUsuario
    QString tc, idComprobante, cuenta;
    QString cuentaEmail;    // the sender account's user name
};

namespace RegistroEnvio {

// The status column of a row.
QString Estado(bool hayError, const QString& textoError, const QString& codigoActivador, bool esWhatsapp);
// The logged form of a WhatsApp number: blanks, "-" and "/" removed, then cleaned.
QString TelefonoRegistrado(const QString& telefono);

// Appends one row; errors go through the error handler ("RegistrarEnvio").
void RegistrarEnvio(ConexionDatos& c, const DatosRegistroEnvio& d, bool hayError, const QString& textoError = QString(),
                    const QString& codigoActivador = QString(), bool esWhatsapp = false);

// The status of a mail whose end reached the server and got no answer (a
// silence, a Cancel or a cut link after it): neither "OK" nor a failure.
inline const QString kSinConfirmar = QStringLiteral("SIN CONFIRMAR: ");
// Appends the e-mail row of such a send: status kSinConfirmar + texto.
void RegistrarSinConfirmar(ConexionDatos& c, const DatosRegistroEnvio& d, const QString& texto);

// Marks the rows of a UIDL as answered by a user; blank UIDL: nothing.
void ActualizaContestado(ConexionDatos& c, const QString& usuario, const QString& uidl, const QString& cuentaEmail);

} // namespace RegistroEnvio
