/*
 * Writes one row per e-mail or WhatsApp message into V_MA_EMAILMOV and later marks rows as
 * answered. Both registering functions end in the same insert; they differ in how the status text
 * is made.
 */
#include "registro_envio.h"

#include "conexiondatos.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "utilidades.h"

namespace RegistroEnvio {

// With hayError set, a WhatsApp message gives its code even when empty, so the status can be
// blank; an e-mail falls back to the error text only without a code.
QString Estado(bool hayError, const QString& textoError, const QString& codigoActivador, bool esWhatsapp) {
    if (!hayError) return "OK";
    if (esWhatsapp || !codigoActivador.isEmpty()) return codigoActivador;
    return "ERROR AL ENVIAR: " + textoError;
}

// "12-34/56 7" becomes "1234567" before LimpiarTexto; other signs, such as "+", are left to that
// call.
QString TelefonoRegistrado(const QString& telefono) {
    QString t = telefono;
    t.remove(' ');
    t.remove('-');
    t.remove('/');
    return Utilidades::LimpiarTexto(t);
}

namespace {

void Insertar(ConexionDatos& c, const DatosRegistroEnvio& d, bool esWhatsapp, const QString& codigoActivador,
              const QString& estado) {
    // Bound by position: the order must match the column list of the INSERT below, one value per
    // "?".
    const QVariantList valores{
        esWhatsapp ? d.usuario : d.de,
        esWhatsapp ? TelefonoRegistrado(d.paraWhatsapp) : d.para,
        esWhatsapp ? QStringLiteral("Enviado Via Whatsapp") : d.asunto,
        esWhatsapp ? d.mensajeWhatsapp : d.mensaje,
        esWhatsapp ? QString("") : d.adjunto,
        codigoActivador,
        FechaServidor(),
        d.usuario,
        d.tc,
        d.idComprobante,
        estado,
        d.cuenta,
        esWhatsapp ? QStringLiteral("Whatsapp") : d.cuentaEmail,
        QStringLiteral("E")};
    EjecutarPaso("RegistrarEnvio", [&] {
        c.Ejecutar("INSERT INTO V_MA_EMAILMOV (DE, PARA, ASUNTO, MENSAJE, ADJUNTO, CODIGOACTIVADOR, FECHAHORA, USUARIO, "
                   "TC, IDCOMPROBANTE, STATUS, CUENTA, CUENTAEMAIL, TIPO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   valores);
    });
}

} // namespace

void RegistrarEnvio(ConexionDatos& c, const DatosRegistroEnvio& d, bool hayError, const QString& textoError,
                    const QString& codigoActivador, bool esWhatsapp) {
    Insertar(c, d, esWhatsapp, codigoActivador, Estado(hayError, textoError, codigoActivador, esWhatsapp));
}

void RegistrarSinConfirmar(ConexionDatos& c, const DatosRegistroEnvio& d, const QString& texto) {
    // Takes the e-mail columns, with an empty code; the prefix tells these rows from "OK" and
    // error ones.
    Insertar(c, d, false, QString(), kSinConfirmar + texto);
}

void ActualizaContestado(ConexionDatos& c, const QString& usuario, const QString& uidl, const QString&) {
    // A blank uidl identifies no message, so nothing is updated.
    if (uidl.trimmed().isEmpty()) return;
    c.Ejecutar("UPDATE V_MA_EMAILMOV SET STATUS = 'HTML', CONTESTADOPOR = ? WHERE UIDL = ?", {usuario.trimmed(), uidl});
}

} // namespace RegistroEnvio
