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

#include "errores.h"

#include <QString>
#include <QStringList>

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
    int SegundosEspera = 60;
    // The port that speaks TLS from the first byte (setting
    // CORREO_PUERTO_TLS_IMPLICITO, default 465); every other port must STARTTLS.
    int PuertoTlsImplicito = 465;

    const ErrorApp& UltimoError() const { return error_; }
    QStringList Destinatarios() const { return destinatarios_; }

    // The message headers' subject as sent (RFC 2047 for non-ASCII).
    static QByteArray EncabezadoCodificado(const QString& texto);
    // "user@host" part of an address text ("Name <a@b>" -> a@b).
    static QString DireccionPura(const QString& texto);

private:
    // respuestaServidor: the server's last reply code (0: none); 4xx/5xx to
    // the message itself is a refusal.
    void Fallo(int codigoCurl, const QString& contexto, long respuestaServidor = 0);
    // Server address, TLS and login of a curl handle (a CURL*), for the
    // check and the send alike; `errores` receives curl's error text.
    void PrepararServidor(void* curl, char* errores) const;

    QString servidor_, usuario_, clave_;
    int puerto_ = 0;
    bool conectado_ = false, creado_ = false;
    QStringList destinatarios_, adjuntos_;
    ErrorApp error_;
};
