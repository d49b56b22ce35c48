/*
 * Relays bytes between local clients and a PostgreSQL server from a single poll thread, and breaks
 * a link at a chosen COMMIT. Client bytes are framed into messages and gathered into a trip, which
 * FinDeViaje forwards whole or cuts. Server bytes go straight back unless a cut is waiting for the
 * answer; then they are gathered until TerminarCorte closes the link. The test's thread talks to
 * the poll thread through atomics, and the trip counts are shared under a mutex. Iniciar has to
 * succeed before Direccion names a usable port.
 */
#include "proxy_corte.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <atomic>
#include <mutex>
#include <cerrno>
#include <chrono>
#include <list>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Reloj = std::chrono::steady_clock;

// Codes of the start-up messages that another start-up message follows.
constexpr quint32 kPedidoSsl = 80877103, kPedidoGss = 80877104;

// Reads a big-endian number: 00 00 01 02 gives 258. The casts to uchar keep a byte of 0x80 or more
// from widening as a negative value. The caller makes sure that four bytes exist from `i` on.
quint32 Entero32(const QByteArray& b, qsizetype i) {
    return (quint32(uchar(b[i])) << 24) | (quint32(uchar(b[i + 1])) << 16) | (quint32(uchar(b[i + 2])) << 8) |
           quint32(uchar(b[i + 3]));
}

bool EnviarTodo(int fd, const char* datos, qsizetype n) {
    while (n > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into a false result instead of a SIGPIPE that would end the test program.
        const ssize_t k = ::send(fd, datos, size_t(n), MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        datos += k;
        n -= k;
    }
    return true;
}

void Cerrar(int& fd) {
    if (fd < 0) return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    // Closing twice is harmless thanks to the -1: TerminarCorte closes both sides and Bucle then
    // does it again, when the number could already belong to another descriptor.
    fd = -1;
}

// The C string at `i` of a message; `i` moves past it.
QByteArray Cadena(const QByteArray& m, qsizetype& i) {
    const qsizetype fin = m.indexOf('\0', i);
    if (fin < 0) {
        i = m.size();
        return {};
    }
    const QByteArray t = m.mid(i, fin - i);
    i = fin + 1;
    return t;
}

// Looks at each statement between semicolons, whatever its case: "insert ...; commit" counts. END
// must be the whole piece, so a CASE ... END inside a query does not.
bool EsCommit(const QByteArray& sql) {
    for (const QByteArray& parte : sql.split(';')) {
        const QByteArray t = parte.trimmed().toUpper();
        if (t == "COMMIT" || t.startsWith("COMMIT ") || t == "END") return true;
    }
    return false;
}

// Length of the first whole typed message of `b`, or 0.
qsizetype MensajeEntero(const QByteArray& b, qsizetype desde = 0) {
    if (b.size() - desde < 5) return 0;
    // The length field counts itself but not the type byte, hence the 1: a Sync carries length 4
    // and takes 5 bytes.
    const qsizetype n = 1 + qsizetype(Entero32(b, desde + 1));
    return b.size() - desde >= n ? n : 0;
}

} // namespace

struct ProxyCorte::Estado {
    QByteArray host;
    QByteArray puerto;
    int escucha = -1;
    // A pipe; a byte written to its second end wakes the poll when the proxy is destroyed.
    int despertar[2] = {-1, -1};
    int puertoPropio = 0;
    std::thread hilo;
    std::atomic<bool> fin{false};
    std::atomic<int> armado{-1}; // a Corte, or -1
    std::atomic<int> mensajes{0};
    std::atomic<int> cortes{0};
    // COMMIT trips still to be let through before the armed cut applies.
    std::atomic<int> pasan{0};
    // Set in advance and taken by the next cut, which turns it into the deadline `rechazoHasta`.
    std::atomic<int> rechazoMs{0};
    std::atomic<qint64> rechazoHasta{0}; // steady-clock milliseconds

    mutable std::mutex mutexViajes;
    QList<int> viajes; // per link, in the order accepted

    struct Enlace {
        int numero = -1; // its place in `viajes`
        int cliente = -1, servidor = -1;
        bool tipado = false;  // past the start-up messages
        QByteArray entrada;   // the program's bytes not yet framed
        QByteArray viaje;     // the program's messages of the trip in progress
        qsizetype inicioCommit = -1; // where the COMMIT's messages begin in `viaje`
        QHash<QByteArray, QByteArray> preparadas; // statement name -> text
        // A cut that waits for the server's answer.
        bool cortando = false;
        Corte corte = Corte::RespuestaTragada;
        int mensajes = 0;
        QByteArray respuesta;
        Reloj::time_point limite;
    };
    // Touched by the poll thread alone while it runs; the destructor goes through it only after
    // the join.
    std::list<Enlace> enlaces;

    void Bucle();
    void Aceptar();
    // False once the link is closed.
    bool DeCliente(Enlace& e);
    bool DeServidor(Enlace& e);
    bool FinDeViaje(Enlace& e);
    void TerminarCorte(Enlace& e);
};

ProxyCorte::ProxyCorte(const QString& servidor) : e_(std::make_unique<Estado>()) {
    e_->host = servidor.section(':', 0, 0).toLatin1();
    e_->puerto = servidor.section(':', 1).toLatin1();
    // A server given without a port, such as "localhost", gets 5432.
    if (e_->puerto.isEmpty()) e_->puerto = "5432";
}

ProxyCorte::~ProxyCorte() {
    if (e_->hilo.joinable()) {
        // The order matters: flag, wake-up byte, join, and only then the closing of descriptors
        // the thread was using. Without a started thread, what a failed Iniciar left open is still
        // closed below.
        e_->fin = true;
        const char c = 0;
        (void)!::write(e_->despertar[1], &c, 1);
        e_->hilo.join();
    }
    for (auto& enlace : e_->enlaces) {
        Cerrar(enlace.cliente);
        Cerrar(enlace.servidor);
    }
    Cerrar(e_->escucha);
    for (int& fd : e_->despertar)
        if (fd >= 0) ::close(fd), fd = -1;
}

bool ProxyCorte::Iniciar() {
    if (::pipe(e_->despertar) != 0) return false;
    e_->escucha = ::socket(AF_INET, SOCK_STREAM, 0);
    if (e_->escucha < 0) return false;
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname reads back which it was.
    dir.sin_port = 0;
    if (::bind(e_->escucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(e_->escucha, 16) != 0)
        return false;
    socklen_t largo = sizeof dir;
    if (::getsockname(e_->escucha, reinterpret_cast<sockaddr*>(&dir), &largo) != 0) return false;
    e_->puertoPropio = ntohs(dir.sin_port);
    // Started last, when the socket listens and the port is known; a client that connects at once
    // waits in the backlog.
    e_->hilo = std::thread([this] { e_->Bucle(); });
    return true;
}

QString ProxyCorte::Direccion() const { return QString("127.0.0.1:%1").arg(e_->puertoPropio); }

void ProxyCorte::Armar(Corte corte, int mensajes, int pasan) {
    e_->mensajes = mensajes;
    e_->pasan = pasan;
    // Written after the two counters, since the poll thread reads `armado` first: once it sees the
    // new cut, it sees that cut's counters too.
    e_->armado = int(corte);
}

void ProxyCorte::RechazarTrasCorte(int milisegundos) { e_->rechazoMs = milisegundos; }

// Turns false when a trip is picked for the cut, which may be before the server has answered and
// the link is closed.
bool ProxyCorte::Armado() const { return e_->armado.load() >= 0; }

int ProxyCorte::Cortes() const { return e_->cortes.load(); }

QList<int> ProxyCorte::ViajesPorEnlace() const {
    const std::lock_guard<std::mutex> cerrojo(e_->mutexViajes);
    return e_->viajes;
}

void ProxyCorte::Estado::Aceptar() {
    Enlace e;
    e.cliente = ::accept(escucha, nullptr, nullptr);
    if (e.cliente < 0) return;
    const qint64 ahora =
        std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now().time_since_epoch()).count();
    if (ahora < rechazoHasta.load()) {
        Cerrar(e.cliente);
        return;
    }
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* dirs = nullptr;
    if (::getaddrinfo(host.constData(), puerto.constData(), &pista, &dirs) == 0) {
        // Tries the resolved addresses in turn; a failed connect resets `servidor` to -1, which
        // keeps the loop going.
        for (addrinfo* d = dirs; d && e.servidor < 0; d = d->ai_next) {
            e.servidor = ::socket(d->ai_family, d->ai_socktype, d->ai_protocol);
            if (e.servidor >= 0 && ::connect(e.servidor, d->ai_addr, d->ai_addrlen) != 0) Cerrar(e.servidor);
        }
        ::freeaddrinfo(dirs);
    }
    if (e.servidor < 0) {
        Cerrar(e.cliente);
        return;
    }
    {
        const std::lock_guard<std::mutex> cerrojo(mutexViajes);
        // Links refused or left without a server never get here and so have no number. The list
        // never shrinks, so the index stays valid after other links close.
        e.numero = int(viajes.size());
        viajes.append(0);
    }
    enlaces.push_back(std::move(e));
}

bool ProxyCorte::Estado::DeCliente(Enlace& e) {
    char bufer[65536];
    const ssize_t n = ::recv(e.cliente, bufer, sizeof bufer, 0);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    // While a cut waits for the answer the program sends nothing; whatever
    // comes is not the server's business any more.
    if (e.cortando) return true;
    e.entrada.append(bufer, n);
    for (;;) {
        bool fin = true;
        if (!e.tipado) {
            // A start-up message has no type byte: four bytes of length, which count themselves,
            // then a four-byte code.
            if (e.entrada.size() < 8) break;
            const qsizetype largo = qsizetype(Entero32(e.entrada, 0));
            if (e.entrada.size() < largo) break;
            const quint32 codigo = Entero32(e.entrada, 4);
            e.tipado = codigo != kPedidoSsl && codigo != kPedidoGss;
            e.viaje += e.entrada.left(largo);
            e.entrada.remove(0, largo);
        } else {
            const qsizetype largo = MensajeEntero(e.entrada);
            if (largo == 0) break;
            const QByteArray m = e.entrada.left(largo);
            e.entrada.remove(0, largo);
            const char tipo = m[0];
            qsizetype i = 5;
            bool commit = false;
            if (tipo == 'P') {
                const QByteArray nombre = Cadena(m, i);
                const QByteArray sql = Cadena(m, i);
                e.preparadas.insert(nombre, sql);
                commit = EsCommit(sql);
            } else if (tipo == 'B') {
                Cadena(m, i); // the portal
                // A Bind carries only the statement's name, so its text comes from what an earlier
                // Parse stored, perhaps trips ago.
                commit = EsCommit(e.preparadas.value(Cadena(m, i)));
            } else if (tipo == 'Q') {
                commit = EsCommit(Cadena(m, i));
            }
            // Only the first COMMIT message sets the mark. If 40 bytes are gathered when its Parse
            // arrives, the mark is 40 and the Bind that follows does not move it.
            if (commit && e.inicioCommit < 0) e.inicioCommit = e.viaje.size();
            e.viaje += m;
            // Parse, Bind, Describe, Execute and Close wait for the trip's Sync.
            fin = tipo != 'P' && tipo != 'B' && tipo != 'D' && tipo != 'E' && tipo != 'C';
        }
        if (fin && !FinDeViaje(e)) return false;
    }
    return true;
}

bool ProxyCorte::Estado::FinDeViaje(Enlace& e) {
    const QByteArray viaje = std::exchange(e.viaje, QByteArray());
    if (!(e.tipado && viaje.size() == 5 && viaje[0] == 'X')) {
        const std::lock_guard<std::mutex> cerrojo(mutexViajes);
        ++viajes[e.numero];
    }
    const qsizetype inicioCommit = std::exchange(e.inicioCommit, -1);
    int corte = armado.load();
    // With `pasan` at 2, the first two COMMIT trips take this branch and go out whole; the third
    // is cut.
    if (inicioCommit >= 0 && corte >= 0 && pasan.load() > 0) {
        --pasan;
        corte = -1;
    }
    // The exchange disarms as it takes the cut, so one Armar gives one cut. If `armado` changed
    // since it was read, this trip goes through whole.
    if (inicioCommit < 0 || corte < 0 || !armado.compare_exchange_strong(corte, -1))
        return EnviarTodo(e.servidor, viaje.constData(), viaje.size());
    ++cortes;
    if (const int ms = rechazoMs.exchange(0); ms > 0)
        rechazoHasta = std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now().time_since_epoch()).count() +
                       ms;
    e.corte = Corte(corte);
    e.mensajes = e.corte == Corte::RespuestaAMedias ? mensajes.load() : 0;
    if (e.corte == Corte::ViajeAMedias) {
        // Sends just the bytes before the mark, none if it is 0. A simple query is a single
        // message, so statements sharing it with the COMMIT are held back too.
        EnviarTodo(e.servidor, viaje.constData(), inicioCommit);
        return false;
    }
    if (!EnviarTodo(e.servidor, viaje.constData(), viaje.size()) || e.corte == Corte::CierreInmediato) return false;
    e.cortando = true;
    e.respuesta.clear();
    // Bounds the wait for a server that never finishes its answer; Bucle checks it.
    e.limite = Reloj::now() + std::chrono::seconds(30);
    return true;
}

void ProxyCorte::Estado::TerminarCorte(Enlace& e) {
    // The answer's first messages, never its end.
    qsizetype hasta = 0;
    // If the answer is BindComplete (5 bytes), CommandComplete "COMMIT" (12) and ReadyForQuery,
    // one message sends 5 bytes and two send 17; asking for more still stops at 17. The other cuts
    // have 0 here and send nothing.
    for (int k = 0; k < e.mensajes; ++k) {
        const qsizetype largo = MensajeEntero(e.respuesta, hasta);
        if (largo == 0 || e.respuesta[hasta] == 'Z') break;
        hasta += largo;
    }
    if (hasta > 0) EnviarTodo(e.cliente, e.respuesta.constData(), hasta);
    Cerrar(e.cliente);
    Cerrar(e.servidor);
}

bool ProxyCorte::Estado::DeServidor(Enlace& e) {
    char bufer[65536];
    const ssize_t n = ::recv(e.servidor, bufer, sizeof bufer, 0);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        // The server closed before finishing its answer: the cut ends with whatever had arrived.
        if (e.cortando) TerminarCorte(e);
        return false;
    }
    if (!e.cortando) return EnviarTodo(e.cliente, bufer, n);
    // Gathered because a message may be split between reads; the scan below starts again from the
    // first one each time.
    e.respuesta.append(bufer, n);
    // The answer ends with the server ready for the next trip.
    for (qsizetype i = 0, largo = 0; (largo = MensajeEntero(e.respuesta, i)) > 0; i += largo) {
        if (e.respuesta[i] == 'Z') {
            TerminarCorte(e);
            return false;
        }
    }
    return true;
}

void ProxyCorte::Estado::Bucle() {
    while (!fin) {
        std::vector<pollfd> fds{{despertar[0], POLLIN, 0}, {escucha, POLLIN, 0}};
        for (const Enlace& e : enlaces) {
            fds.push_back({e.cliente, POLLIN, 0});
            fds.push_back({e.servidor, POLLIN, 0});
        }
        // The 100 ms timeout lets a waiting cut's limit be checked even when no traffic arrives.
        if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) break;
        if (fin) break;
        size_t k = 2;
        // `k` follows the pairs pushed above, client then server, and advances even when a link is
        // erased, because `fds` still holds its pair.
        for (auto it = enlaces.begin(); it != enlaces.end(); k += 2) {
            Enlace& e = *it;
            bool vivo = true;
            if (fds[k].revents) vivo = DeCliente(e);
            if (vivo && fds[k + 1].revents) vivo = DeServidor(e);
            if (vivo && e.cortando && Reloj::now() > e.limite) {
                TerminarCorte(e);
                vivo = false;
            }
            if (vivo) {
                ++it;
                continue;
            }
            Cerrar(e.cliente);
            Cerrar(e.servidor);
            it = enlaces.erase(it);
        }
        // Accepted after the walk: a link added before it would have no pair in `fds`, and the
        // walk would read past the end.
        if (fds[1].revents & POLLIN) Aceptar();
    }
}
