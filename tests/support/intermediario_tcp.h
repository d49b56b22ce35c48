#pragma once
// A TCP relay between the code under test and a server, on a thread of its
// own (the code under test blocks in its driver meanwhile). It forwards both
// ways; told a text, it cuts both sides of every connection whose client
// sends that text, before forwarding it, as a broken network would. Apagar
// stops it listening and drops every connection: a server that is down.

#include <QString>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IntermediarioTcp {
public:
    // destino: "host:port" of the real server.
    explicit IntermediarioTcp(const QString& destino) {
        const qsizetype dos = destino.lastIndexOf(':');
        host_ = destino.left(dos).toStdString();
        puerto_ = destino.mid(dos + 1).toStdString();
        escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int si = 1;
        ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(escucha_, 16);
        socklen_t largo = sizeof a;
        ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo);
        puertoPropio_ = ntohs(a.sin_port);
        hilo_ = std::thread([this] { Correr(); });
    }
    ~IntermediarioTcp() {
        fin_ = true;
        hilo_.join();
        Apagar();
    }
    IntermediarioTcp(const IntermediarioTcp&) = delete;
    IntermediarioTcp& operator=(const IntermediarioTcp&) = delete;

    // "127.0.0.1:port": where the code under test connects.
    QString Servidor() const { return QStringLiteral("127.0.0.1:%1").arg(puertoPropio_); }
    // Every later connection that sends this text is cut (empty: none).
    void CortarAlVer(const QByteArray& texto) {
        std::lock_guard<std::mutex> l(m_);
        corte_ = texto.toStdString();
    }
    int Cortes() const { return cortes_; }
    void Apagar() {
        std::lock_guard<std::mutex> l(m_);
        if (escucha_ >= 0) ::close(escucha_);
        escucha_ = -1;
        for (auto& [cliente, servidor] : pares_) {
            ::shutdown(cliente, SHUT_RDWR);
            ::shutdown(servidor, SHUT_RDWR);
            ::close(cliente);
            ::close(servidor);
        }
        pares_.clear();
    }

private:
    int ConectarDestino() const {
        addrinfo pista{}, *r = nullptr;
        pista.ai_family = AF_INET;
        pista.ai_socktype = SOCK_STREAM;
        if (::getaddrinfo(host_.c_str(), puerto_.c_str(), &pista, &r) != 0) return -1;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const bool ok = ::connect(s, r->ai_addr, r->ai_addrlen) == 0;
        ::freeaddrinfo(r);
        if (!ok) ::close(s);
        return ok ? s : -1;
    }

    void Cerrar(int cliente) {
        const int servidor = pares_[cliente];
        ::shutdown(cliente, SHUT_RDWR);
        ::shutdown(servidor, SHUT_RDWR);
        ::close(cliente);
        ::close(servidor);
        pares_.erase(cliente);
        colas_.erase(cliente);
    }

    static bool EscribirTodo(int s, const char* datos, ssize_t n) {
        while (n > 0) {
            const ssize_t e = ::send(s, datos, n, MSG_NOSIGNAL);
            if (e <= 0) return false;
            datos += e;
            n -= e;
        }
        return true;
    }

    void Correr() {
        std::vector<char> buffer(64 * 1024);
        while (!fin_) {
            std::vector<pollfd> fds;
            {
                std::lock_guard<std::mutex> l(m_);
                if (escucha_ >= 0) fds.push_back({escucha_, POLLIN, 0});
                for (const auto& [cliente, servidor] : pares_) {
                    fds.push_back({cliente, POLLIN, 0});
                    fds.push_back({servidor, POLLIN, 0});
                }
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            std::lock_guard<std::mutex> l(m_);
            for (const pollfd& f : fds) {
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (f.fd == escucha_) {
                    const int cliente = ::accept(escucha_, nullptr, nullptr);
                    if (cliente < 0) continue;
                    const int servidor = ConectarDestino();
                    if (servidor < 0) {
                        ::close(cliente);
                        continue;
                    }
                    pares_[cliente] = servidor;
                    continue;
                }
                // Which pair, and which side, is this descriptor?
                int cliente = -1;
                bool desdeCliente = false;
                for (const auto& [c, s] : pares_) {
                    if (c == f.fd) cliente = c, desdeCliente = true;
                    else if (s == f.fd) cliente = c;
                }
                if (cliente < 0) continue; // closed earlier in this round
                const ssize_t n = ::recv(f.fd, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    Cerrar(cliente);
                    continue;
                }
                if (desdeCliente && !corte_.empty()) {
                    // The text may straddle two reads: the last bytes seen are kept.
                    std::string& cola = colas_[cliente];
                    cola.append(buffer.data(), n);
                    if (cola.find(corte_) != std::string::npos) {
                        ++cortes_;
                        Cerrar(cliente);
                        continue;
                    }
                    if (cola.size() > corte_.size()) cola.erase(0, cola.size() - corte_.size());
                }
                const int otro = desdeCliente ? pares_[cliente] : cliente;
                if (!EscribirTodo(otro, buffer.data(), n)) Cerrar(cliente);
            }
        }
    }

    std::string host_, puerto_;
    int escucha_ = -1;
    int puertoPropio_ = 0;
    std::mutex m_;
    std::map<int, int> pares_; // client side -> server side
    std::map<int, std::string> colas_;
    std::string corte_;
    std::atomic<int> cortes_{0};
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};
