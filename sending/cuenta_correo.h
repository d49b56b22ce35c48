#pragma once
// The sender account of the send form and the SMTP server it reaches.
// The account comes field by field from the user's row in TA_USUARIOS, else
// from the company's configuration, else from the deployment settings
// (CORREO_USUARIO, CORREO_CLAVE, CORREO_SERVIDOR; empty by default: there is
// no built-in account, and a send without one stops with a message).

#include <QString>

class ConexionDatos;

struct CuentaCorreo {
    QString ServidorCorreo;      // "Gmail", "Hotmail" or another kind (OtroServidor)
    QString UsuarioCorreo;       // user name, the sending address
    QString ClaveCorreo;         // never logged
    QString OtroServidor;
    QString DireccionRemitente;  // for an empty "De"
    bool deAjustes = false;      // the account of the deployment settings
    bool leida = true;           // false: the user's row could not be read and the loading ended there
};

CuentaCorreo CargaCuentaEmail(ConexionDatos& c, const QString& usuario);

struct ServidorSmtp {
    QString host;
    int puerto = 0;
    bool tlsImplicito = false;   // 465: TLS from the first byte; else STARTTLS, always required
};
// Server and port of an account; puertoCfg is the "email_puerto" text.
// Without a configured port "Otro" uses 587 (submission) and the settings'
// account 465.
ServidorSmtp ServidorDeCuenta(const CuentaCorreo& cuenta, const QString& puertoCfg);

// Leading number of a text ("587 smtp" -> 587), 0 when none.
int NumeroInicial(const QString& texto);
