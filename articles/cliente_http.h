#pragma once
// One synchronous HTTP GET for the article form's web services. The request
// waits in a local event loop that leaves out user input (the form does not
// respond meanwhile, as before) with the wait cursor shown, and always ends:
// a server that does not start answering within the connect time-out, or a
// reply that is not complete within the total time-out, is a failure.
// Certificates are checked; a TLS error is a failure like any other.
//
// A reply larger than the client's cap (16 MB unless told otherwise) is
// cut off as soon as it passes the cap and is a failure with a clear text,
// so that no server can exhaust the memory of the form.
//
// A reply that ends before the length its header announced, or that the
// network broke off after it began, is a failure: what arrived is dropped,
// never taken for the whole.
//
// Error texts never carry the address: the product service's key travels in
// the query, and these texts reach the screen and the error log.

#include <QByteArray>
#include <QString>
#include <QUrl>

struct RespuestaHttp {
    int estado = 0;        // HTTP status; 0 when no reply arrived
    QByteArray datos;      // the reply's bytes
    QString error;         // empty when a reply arrived (whatever its status)
    qint64 leidos = 0;     // bytes taken from the network, kept or not
    bool sinConexion = false;   // the server could not be reached at all
    bool Llego() const { return error.isEmpty(); }
    bool SinConexion() const { return sinConexion; }
    QString Texto() const { return QString::fromUtf8(datos); }
};

class ClienteHttp {
public:
    virtual ~ClienteHttp() = default;
    virtual RespuestaHttp Get(const QUrl& direccion) = 0;
};

struct EsperasHttp {
    int conexionMs = 5000;
    int totalMs = 20000;
    // The settings WS_ESPERA_CONEXION and WS_ESPERA_TOTAL (seconds) of
    // TA_CONFIGURACION; 5 and 20 when missing or not a positive number.
    static EsperasHttp DesdeConfiguracion();
};

class ClienteHttpQt : public ClienteHttp {
public:
    static constexpr qint64 kTopeRespuesta = 16 * 1024 * 1024;
    // What is read from the network at a time: a reply past the cap is cut
    // with at most the cap and one piece read.
    static constexpr qint64 kTrozo = 64 * 1024;

    explicit ClienteHttpQt(EsperasHttp esperas = {}, qint64 topeRespuesta = kTopeRespuesta)
        : esperas_(esperas), tope_(topeRespuesta) {}
    RespuestaHttp Get(const QUrl& direccion) override;

    // "La respuesta del servidor supera el tope de N MB (...)".
    static QString TextoRespuestaExcesiva(qint64 tope);
    // "La respuesta del servidor llegó incompleta: N de M bytes".
    static QString TextoRespuestaIncompleta(qint64 llegados, qint64 anunciados);

private:
    EsperasHttp esperas_;
    qint64 tope_;
};

// The text of an error with the address and its query taken out.
QString TextoSinDireccion(QString texto, const QUrl& direccion);
