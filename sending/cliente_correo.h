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
#include <mutex>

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
// The operator cancelled the send while it ran, before the message's end
// went out: nothing was sent.
constexpr int Cancelado = static_cast<int>(0x80040219);
// The message's end went out ("\r\n.\r\n") and no answer came back: the
// server may have taken it (silence, a Cancel, a cut link). Neither sent nor
// failed: the operator checks before sending it again.
constexpr int Incierto = static_cast<int>(0x8004021A);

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
    // The message then says how many seconds passed since the step (the
    // check, the send) began: never fewer than the wait.
    int SegundosEspera = 60;
    // Called on the calling thread many times a second while Conectar and
    // Enviar talk to the server (on a thread of their own), with a line that
    // says what they are doing; false cancels the send at once (error
    // Cancelado; Incierto once the message's end went out, see
    // FinDelMensajeEnviado). Unset: the calls simply wait.
    std::function<bool(const QString& estado)> EntreTanto;
    // The port that speaks TLS from the first byte (setting
    // CORREO_PUERTO_TLS_IMPLICITO, default 465); every other port must STARTTLS.
    int PuertoTlsImplicito = 465;

    // The last error in the operator's words (Spanish, naming the server).
    const ErrorApp& UltimoError() const { return error_; }
    // The same as the error log keeps it: those words, then curl's own text
    // (English) in brackets when there is one.
    ErrorApp ErrorRegistrado() const;
    // Whether the running (or last) Enviar got the message's end to the
    // server: its last byte went out, taken by the server's side of the link
    // (written to our socket is not enough: a link that falls takes it along,
    // and the mail was not sent). From then on its fate is the server's
    // answer. Safe from any thread.
    bool FinDelMensajeEnviado() const { return escucha_.finDelMensaje; }
    QStringList Destinatarios() const { return destinatarios_; }
    // The address the server refused in the last Enviar (empty: none).
    QString DestinatarioRechazado() const { return rechazado_; }

    // The message headers' subject as sent (RFC 2047 for non-ASCII).
    static QByteArray EncabezadoCodificado(const QString& texto);
    // "user@host" part of an address text ("Name <a@b>" -> a@b).
    static QString DireccionPura(const QString& texto);

private:
    // The whole message as it goes after DATA: headers, the text and HTML
    // alternatives (quoted-printable) and the attachments (base64). False,
    // with the reason in error_, when an attachment cannot be read.
    bool ArmarMensaje(QByteArray& mensaje);
    // How a transfer ended, for Fallo. respuesta: the server's last reply
    // code (0: none); 4xx/5xx to the message itself is a refusal. callado:
    // the server, once reached, stayed silent until the wait ran out (ours
    // or curl's). pasadosMs: since the step began. finEnviado: the message's
    // end had gone out.
    struct Desenlace {
        int codigoCurl = 0;
        QString textoCurl;
        long respuesta = 0;
        bool callado = false;
        qint64 pasadosMs = 0;
        bool finEnviado = false;
    };
    void Fallo(const Desenlace& d);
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
    QString textoCurl_;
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
    // when the server last spoke or took a byte of the message, whether the
    // message was read to its end (curl then writes its end at once), and
    // whether that end reached the server. The last is settled once (the
    // server's answer to the end, the transfer's failure, an abandon): what
    // the socket says after that (a QUIT written, a shut-down link) no
    // longer counts.
    struct Escucha {
        Dialogo dialogo;
        std::atomic<qint64> ultimaSenalMs{0};
        std::atomic<bool> mensajeLeido{false};
        std::atomic<bool> finDelMensaje{false};
        std::mutex cerrojo;
        bool resuelto = false; // under cerrojo
        curl_socket_t socket = CURL_SOCKET_BAD;
        const char* errores = nullptr;
        // Sets finDelMensaje unless it was settled; settles it when `final`.
        void Fin(bool llego, bool final);
    };

private:
    // "host:port", as the operator is told which server failed.
    QString Servidor() const;

    Escucha escucha_;
    ErrorApp error_;
};
