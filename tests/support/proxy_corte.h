#pragma once
// A TCP proxy between the program and a PostgreSQL server that cuts the link
// where the network would: once the program's trip that carries a COMMIT has
// gone through it. It reads the protocol's framing only to tell where a trip
// ends (a Sync, a simple query) and whether it carries the COMMIT (a simple
// query, or an extended one bound to a statement prepared as COMMIT); every
// other byte passes as it came. Links opened after a cut pass untouched
// until it is armed again.

#include <QList>
#include <QString>
#include <memory>

class ProxyCorte {
public:
    enum class Corte {
        RespuestaTragada, // the trip reaches the server; its whole answer is read and dropped; both sides closed
        RespuestaAMedias, // as above, but the answer's first messages reach the program (never its end)
        CierreInmediato,  // the trip reaches the server and both sides are closed at once
        ViajeAMedias,     // the trip reaches the server up to its COMMIT, not the COMMIT; both sides closed
    };

    // servidor: the server's "host:port".
    explicit ProxyCorte(const QString& servidor);
    ~ProxyCorte();
    ProxyCorte(const ProxyCorte&) = delete;
    ProxyCorte& operator=(const ProxyCorte&) = delete;

    // Listens on a free port of 127.0.0.1.
    bool Iniciar();
    // "127.0.0.1:port": what a connection names as its server.
    QString Direccion() const;
    // The next trip carrying a COMMIT, on whichever link, is cut so (after
    // `pasan` such trips went through untouched); with RespuestaAMedias,
    // `mensajes` messages of the answer reach the program.
    void Armar(Corte corte, int mensajes = 0, int pasan = 0);
    // For `milisegundos` after the next cut, a new link is closed as soon as
    // it is accepted: the server cannot be reached.
    void RechazarTrasCorte(int milisegundos);
    bool Armado() const;
    // Trips cut so far.
    int Cortes() const;
    // The program's trips that went through each link, in the order the
    // links were accepted (closed ones too): each start-up message, each
    // simple query, each extended query up to its Sync. The farewell
    // (Terminate) waits for no answer and is not one.
    QList<int> ViajesPorEnlace() const;

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};
