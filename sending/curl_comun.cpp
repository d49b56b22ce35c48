#include "curl_comun.h"

#include "puerta_eventos.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <linux/sockios.h>
#include <mutex>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace CurlComun {

void Iniciar() {
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Manejador Nuevo() {
    Iniciar();
    return Manejador(curl_easy_init());
}

void ExigirTls(CURL* c, const QString& caFile) {
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.trimmed().isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.trimmed().toLocal8Bit().constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
}

namespace {

// A transfer that runs on its own thread, as both threads share it.
struct Transferencia {
    std::atomic<bool> abandonar{false};
    std::atomic<curl_off_t> enviados{0};
    // What the peer had not acknowledged, as last seen (-1: never seen);
    // no longer updated once abandoned (a shut-down socket counts its FIN).
    std::atomic<curl_off_t> sinAcuse{-1};
};

// The sockets of running transfers, so that an abandoned one is shut down
// from the waiting thread. A socket leaves when curl closes it, under the
// same lock: a number the system gives again to a new socket is never shut
// down by mistake.
std::mutex& CerrojoSockets() {
    static std::mutex m;
    return m;
}
std::unordered_map<curl_socket_t, const Transferencia*>& Sockets() {
    static std::unordered_map<curl_socket_t, const Transferencia*> s;
    return s;
}

curl_socket_t AbrirSocket(void* datos, curlsocktype, curl_sockaddr* d) {
    const curl_socket_t s = ::socket(d->family, d->socktype | SOCK_CLOEXEC, d->protocol);
    if (s == CURL_SOCKET_BAD) return s;
    const std::lock_guard<std::mutex> cerrojo(CerrojoSockets());
    Sockets()[s] = static_cast<const Transferencia*>(datos);
    return s;
}

// Outlives every transfer: curl may close a connection long after it ran.
int CerrarSocket(void*, curl_socket_t s) {
    const std::lock_guard<std::mutex> cerrojo(CerrojoSockets());
    Sockets().erase(s);
    return ::close(s);
}

// Whether the transfer is connected, and what its peer has not acknowledged;
// kept as the last seen unless the transfer was abandoned. Seen from both
// threads: the transfer's own sees it at each step, right before curl checks
// its time-outs, and never after a failure's farewell (a TLS close, a QUIT)
// was written.
Avance Estado(Transferencia& t) {
    Avance a;
    a.enviados = t.enviados;
    const std::lock_guard<std::mutex> cerrojo(CerrojoSockets());
    for (const auto& [s, dueno] : Sockets()) {
        sockaddr_storage par{};
        socklen_t largo = sizeof par;
        if (dueno == &t && ::getpeername(s, reinterpret_cast<sockaddr*>(&par), &largo) == 0) {
            a.conectado = true;
            a.sinAcuse += SinAcuse(s);
        }
    }
    if (a.conectado && !t.abandonar) t.sinAcuse = a.sinAcuse;
    return a;
}

int Progreso(void* datos, curl_off_t, curl_off_t, curl_off_t, curl_off_t subidos) {
    auto* t = static_cast<Transferencia*>(datos);
    t->enviados = subidos;
    Estado(*t);
    return t->abandonar ? 1 : 0;
}

// Every step blocked on the transfer's sockets returns at once.
void Cortar(const Transferencia& t) {
    const std::lock_guard<std::mutex> cerrojo(CerrojoSockets());
    for (const auto& [s, dueno] : Sockets())
        if (dueno == &t) ::shutdown(s, SHUT_RDWR);
}

void Olvidar(const Transferencia& t) {
    const std::lock_guard<std::mutex> cerrojo(CerrojoSockets());
    std::erase_if(Sockets(), [&t](const auto& par) { return par.second == &t; });
}

} // namespace

curl_off_t SinAcuse(curl_socket_t s) {
    int pendientes = 0;
    return ::ioctl(s, SIOCOUTQ, &pendientes) == 0 ? pendientes : 0;
}

CURLcode Ejecutar(CURL* c, const std::function<bool(const Avance&)>& entreTanto,
                  const std::function<void(CURLcode)>& despues, Avance* ultimo) {
    if (!entreTanto) {
        const CURLcode r = curl_easy_perform(c);
        if (despues) despues(r);
        return r;
    }
    Transferencia t;
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, AbrirSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, CerrarSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progreso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    std::mutex cerrojo;
    std::condition_variable terminada;
    bool fin = false;
    CURLcode r = CURLE_OK;
    std::thread hilo([&] {
        // A write to a connection the peer closed fails; it never ends the program.
        sigset_t senales;
        sigemptyset(&senales);
        sigaddset(&senales, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &senales, nullptr);
        const CURLcode resultado = curl_easy_perform(c);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, nullptr);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, nullptr);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, nullptr);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
        if (despues) despues(resultado);
        const std::lock_guard<std::mutex> l(cerrojo);
        r = resultado;
        fin = true;
        terminada.notify_all();
    });
    bool abandonada = false;
    for (;;) {
        if (!abandonada && !entreTanto(Estado(t))) {
            abandonada = true;
            t.abandonar = true;
            Cortar(t);
        }
        std::unique_lock<std::mutex> l(cerrojo);
        if (terminada.wait_for(l, std::chrono::milliseconds(kPasoMs), [&] { return fin; })) break;
        l.unlock();
        // Abandoned: what is left ends at once; the window stays painted meanwhile.
        if (abandonada) DejarPasarEventos();
    }
    hilo.join();
    Olvidar(t);
    if (ultimo) {
        ultimo->enviados = t.enviados;
        ultimo->conectado = t.sinAcuse >= 0;
        ultimo->sinAcuse = std::max<curl_off_t>(0, t.sinAcuse);
    }
    return abandonada && r != CURLE_OK ? CURLE_ABORTED_BY_CALLBACK : r;
}


bool EsFalloTls(CURLcode r) {
    switch (r) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return true;
    default:
        return false;
    }
}

} // namespace CurlComun
