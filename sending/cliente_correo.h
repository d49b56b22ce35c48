#pragma once
// The mail component of the send form over libcurl SMTP. The members are
// the ones the send step calls; each method answers true or false and leaves
// the reason in UltimoError.
//
// Transport: always TLS with the peer certificate and the host name checked;
// port 465 speaks TLS from the first byte, any other port must offer STARTTLS
// or the send is refused. ArchivoCA names extra trusted authorities (tests
// use a test CA); empty: the system's store. The password is handed to curl
// only and never appears in a message or a trace.

#include "curl_comun.h"
#include "errores.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace ErrorCorreo {
// The numbers the send step classifies (the mail component's own).
constexpr int SinConexion = static_cast<int>(0x80040213);
constexpr int FaltanDatos = static_cast<int>(0x8004020D);
constexpr int ClaveIncorrecta = static_cast<int>(0x80040211);
constexpr int DatosCuenta = 3749;
constexpr int Transporte = static_cast<int>(0x80040217);
// The server answered and refused the message (sender, a recipient or the
// data): Enviar's plain "false". Every other number is an error the send
// step tells by its number.
constexpr int Rechazado = static_cast<int>(0x8004020F);
// The server took the connection and then stopped answering for longer than
// the wait: reachable, so never told as "no connection".
constexpr int NoResponde = static_cast<int>(0x80040218);
// The operator cancelled the send while it ran.
constexpr int Cancelado = static_cast<int>(0x80040219);

// What the operator is told of an error of the component: text and title.
struct Aviso {
    QString texto, titulo;
};
Aviso AvisoDeError(const ErrorApp& e);
}

class ClienteCorreo {
public:
    ClienteCorreo();
    ~ClienteCorreo();
    ClienteCorreo(const ClienteCorreo&) = delete;
    ClienteCorreo& operator=(const ClienteCorreo&) = delete;

    // Checks the server: TLS and the login. False: no session.
    bool Conectar(const QString& servidor, const QString& usuario, const QString& clave, int puerto);
    bool Crear();
    QString Remitente;
    QString ResponderA;
    bool AgregarDestinatario(const QString& direccion);
    QString Motivo;
    QString MensajeTexto;
    QString MensajeHTML;
    bool Adjuntar(const QString& ruta);
    bool Enviar();

    QString ArchivoCA;
    // How long the server may stay silent (no connection made, no reply to a
    // command, no byte of the message taken, no answer after it) before the
    // send is given up: setting CORREO_SEGUNDOS_SIN_RESPUESTA, 60 by default.
    // The message then says how many seconds really passed.
    int SegundosEspera = 60;
    // Called on the calling thread many times a second while Conectar and
    // Enviar talk to the server (on a thread of their own), with a line that
    // says what they are doing; false cancels the send at once (error
    // Cancelado). Unset: the calls simply wait.
    std::function<bool(const QString& estado)> EntreTanto;
    // The port that speaks TLS from the first byte (setting
    // CORREO_PUERTO_TLS_IMPLICITO, default 465); every other port must STARTTLS.
    int PuertoTlsImplicito = 465;

    const ErrorApp& UltimoError() const { return error_; }
    QStringList Destinatarios() const { return destinatarios_; }
    // The address the server refused in the last Enviar (empty: none).
    QString DestinatarioRechazado() const { return rechazado_; }

    // The message headers' subject as sent (RFC 2047 for non-ASCII).
    static QByteArray EncabezadoCodificado(const QString& texto);
    // "user@host" part of an address text ("Name <a@b>" -> a@b).
    static QString DireccionPura(const QString& texto);

private:
    // respuestaServidor: the server's last reply code (0: none); 4xx/5xx to
    // the message itself is a refusal. silencioMs: how long the server, once
    // reached, had been silent when the send gave it up (-1: not given up for
    // silence; a time-out before it was reached is no connection).
    void Fallo(int codigoCurl, const QString& contexto, long respuestaServidor = 0, qint64 silencioMs = -1);
    // Runs a prepared handle through EntreTanto and frees it; the reason of a
    // failure in error_.
    bool Ejecutar(CurlComun::Manejador& h, const char* errores, const QString& paso);
    // Server address, TLS and login of a curl handle (a CURL*), for the
    // check and the send alike; `errores` receives curl's error text.
    void PrepararServidor(void* curl, char* errores);

    QString servidor_, usuario_, clave_;
    int puerto_ = 0;
    bool conectado_ = false, creado_ = false;
    QStringList destinatarios_, adjuntos_;
    QString rechazado_;
public:
    // What the SMTP dialogue said, seen through curl's trace: the command
    // being answered, its address (MAIL, RCPT), the server's last reply line,
    // and the first 4xx/5xx reply with its command and address. The login's
    // lines are never kept.
    struct Dialogo {
        QString comando, direccion, respuesta;
        QString rechazo, comandoRechazado, direccionRechazada;
    };

    // What the transfer's thread leaves for the waiting one: the dialogue,
    // and when the server last spoke or took a byte of the message.
    struct Escucha {
        Dialogo dialogo;
        std::atomic<qint64> ultimaSenalMs{0};
    };

private:
    // "host:port", as the operator is told which server failed.
    QString Servidor() const;

    Escucha escucha_;
    ErrorApp error_;
};
