/*
 * Builds the sending account and picks the SMTP host and port for it. CargaCuentaEmail fills one
 * CuentaCorreo in layers: the user's row, then the company's configuration for blank fields, then
 * the settings' account if there is still no user name. ServidorDeCuenta turns the result and the
 * port text into a connection target, with deAjustes telling it where the account came from.
 */
#include "cuenta_correo.h"

#include "acceso.h"
#include "ajustes.h"
#include "configuracion.h"
#include "conexiondatos.h"
#include "recordset.h"
#include "registro_errores.h"

#include <QRegularExpression>

CuentaCorreo CargaCuentaEmail(ConexionDatos& c, const QString& usuario) {
    CuentaCorreo k;
    try {
        // The user's row found as the login found it ("cajero" is CAJERO's).
        const Sentencia delUsuario = SqlEsUsuario(c, "TA_USUARIOS", "NOMBRE", usuario);
        auto rs = c.AbrirRecordset("SELECT EMAIL_SERVER, EMAIL_USUARIO, EMAIL_PASSWORD, EMAIL_SERVEROTRO, EMAIL_DE "
                                   "FROM TA_USUARIOS WHERE " + delUsuario.sql,
                                   delUsuario.valores);
        if (!rs->Fin()) {
            k.ServidorCorreo = rs->Texto("EMAIL_SERVER");
            k.UsuarioCorreo = rs->Texto("EMAIL_USUARIO");
            k.ClaveCorreo = rs->Texto("EMAIL_PASSWORD");
            k.OtroServidor = rs->Texto("EMAIL_SERVEROTRO");
            k.DireccionRemitente = rs->Texto("EMAIL_DE");
        }
    } catch (const std::exception& e) {
        // A failed read ends the loading here (the form's load goes on): no
        // company key or installation account is mixed into a user's half.
        AnotarError(ErrorDeExcepcion(e), 5, "CargaCuentaEmail");
        k.leida = false;
        return k;
    }
    // Each blank field is filled by itself: a row holding only EMAIL_USUARIO keeps that user and
    // takes the company's server and password.
    auto completar = [](QString& campo, const QString& clave) {
        if (campo.trimmed().isEmpty()) campo = Cfg(clave).trimmed();
    };
    completar(k.ServidorCorreo, "email_server");
    completar(k.UsuarioCorreo, "email_usuario");
    completar(k.ClaveCorreo, "email_password");
    completar(k.OtroServidor, "eMail_OtroServer");
    if (k.UsuarioCorreo.trimmed().isEmpty()) {
        const QString usuarioAjustes = Ajustes::Valor("CORREO_USUARIO", QString()).trimmed();
        // This account replaces server and password as a block, even if they were filled above, so
        // its user goes with its own password.
        if (!usuarioAjustes.isEmpty()) {
            k.UsuarioCorreo = usuarioAjustes;
            k.ServidorCorreo = "Otro";
            k.ClaveCorreo = Ajustes::Valor("CORREO_CLAVE", QString());
            k.OtroServidor = Ajustes::Valor("CORREO_SERVIDOR", QString()).trimmed();
            k.deAjustes = true;
        }
    }
    if (k.DireccionRemitente.trimmed().isEmpty()) k.DireccionRemitente = Cfg("eMail_De").trimmed();
    return k;
}

// Accepts a sign and a fraction, which is rounded: "25.6" gives 26, "-3" gives -3 and "smtp 587"
// gives 0, so callers must handle negatives.
int NumeroInicial(const QString& texto) {
    static const QRegularExpression re(R"(^\s*([+-]?\d+(\.\d+)?))");
    const auto m = re.match(texto);
    return m.hasMatch() ? qRound(m.captured(1).toDouble()) : 0;
}

ServidorSmtp ServidorDeCuenta(const CuentaCorreo& cuenta, const QString& puertoCfg) {
    ServidorSmtp s;
    const int configurado = NumeroInicial(puertoCfg.trimmed());
    const QString tipo = cuenta.ServidorCorreo.toUpper(); // as stored: the user's row is not trimmed
    if (tipo == "HOTMAIL") {
        s.host = Ajustes::Valor("SMTP_HOTMAIL", "smtp-mail.outlook.com");
        s.puerto = configurado > 0 ? configurado : 25;
    } else if (tipo == "GMAIL") {
        s.host = Ajustes::Valor("SMTP_GMAIL", "smtp.gmail.com");
        s.puerto = configurado > 0 ? configurado : 465;
    } else if (cuenta.deAjustes) {
        // The settings' account has the kind "Otro", so it passes both names above; the configured
        // port is not used for it.
        s.host = cuenta.OtroServidor.trimmed();
        s.puerto = 465;
    } else {
        s.host = cuenta.OtroServidor.trimmed();
        s.puerto = configurado; // none configured: 0, which the component refuses
    }
    // Follows the final port, whichever branch chose it: Gmail with no configured port gets 465
    // and true, with "587 smtp" 587 and false.
    s.tlsImplicito = s.puerto == 465;
    return s;
}
