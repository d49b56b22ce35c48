#include "registro_envio.h"

#include "conexiondatos.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "utilidades.h"

namespace RegistroEnvio {

QString Estado(bool hayError, const QString& textoError, const QString& codigoActivador, bool esWhatsapp) {
    if (!hayError) return "OK";
    if (esWhatsapp || !codigoActivador.isEmpty()) return codigoActivador;
    return "ERROR AL ENVIAR: " + textoError;
}

QString TelefonoRegistrado(const QString& telefono) {
    QString t = telefono;
    t.remove(' ');
    t.remove('-');
    t.remove('/');
    return Utilidades::LimpiarTexto(t);
}

void RegistrarEnvio(ConexionDatos& c, const DatosRegistroEnvio& d, bool hayError, const QString& textoError,
                    const QString& codigoActivador, bool esWhatsapp) {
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
        Estado(hayError, textoError, codigoActivador, esWhatsapp),
        d.cuenta,
        esWhatsapp ? QStringLiteral("Whatsapp") : d.cuentaEmail,
        QStringLiteral("E")};
    EjecutarPaso("RegistrarEnvio", [&] {
        c.Ejecutar("INSERT INTO V_MA_EMAILMOV (DE, PARA, ASUNTO, MENSAJE, ADJUNTO, CODIGOACTIVADOR, FECHAHORA, USUARIO, "
                   "TC, IDCOMPROBANTE, STATUS, CUENTA, CUENTAEMAIL, TIPO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   valores);
    });
}

void ActualizaContestado(ConexionDatos& c, const QString& usuario, const QString& uidl, const QString&) {
    if (uidl.trimmed().isEmpty()) return;
    c.Ejecutar("UPDATE V_MA_EMAILMOV SET STATUS = 'HTML', CONTESTADOPOR = ? WHERE UIDL = ?", {usuario.trimmed(), uidl});
}

} // namespace RegistroEnvio
