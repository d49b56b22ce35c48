/*
 * Keeps one notice for the whole program, which nested waits share; until another is installed, a
 * silent one stands in that never cancels. A wait opens the notice at its first message, after
 * saving what was showing, and on closing puts that back or closes the notice. Work learns of a
 * cancel only from the result of each message.
 */
#include "cartel.h"

#include <csignal>

#include <QList>
#include <utility>

namespace {

class CartelSilencioso : public Cartel {
public:
    void CartelInicio(const QString&, int) override {}
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>&, const std::optional<QVariant>&,
                       const std::optional<QVariant>&) override {
        cancelado = false;
    }
    void CartelCerrar() override {}
    void Siempre_Visible(bool) override {}
};

std::shared_ptr<Cartel>& Instalado() {
    static std::shared_ptr<Cartel> c = std::make_shared<CartelSilencioso>();
    return c;
}

// The works running on this thread that said what their Cancel does, the
// latest last. Per thread: a load on a worker thread says nothing of the
// main thread's save.
QList<std::pair<const CancelarEsperaDice*, QString>>& Dichos() {
    thread_local QList<std::pair<const CancelarEsperaDice*, QString>> dichos;
    return dichos;
}

} // namespace

Cartel& gCartel() { return *Instalado(); }

void InstalarCartel(std::shared_ptr<Cartel> cartel) {
    // Null brings the silent one back, so gCartel() always has an object to dereference.
    Instalado() = cartel ? std::move(cartel) : std::make_shared<CartelSilencioso>();
}

QString TextoCancelarEspera() {
    const auto& d = Dichos();
    return d.isEmpty() ? QString::fromUtf8("Cancelar: no se graba") : d.last().second;
}

// The address is the key for removal, so the object must end on the thread that made it.
CancelarEsperaDice::CancelarEsperaDice(const QString& texto) { Dichos().append({this, texto}); }

CancelarEsperaDice::~CancelarEsperaDice() {
    // Not always the latest: two loads' objects may end in either order.
    Dichos().removeIf([this](const auto& d) { return d.first == this; });
}

namespace {
// A type a signal handler may write; nothing here sets it back to 0.
volatile std::sig_atomic_t gFinPedido = 0;
} // namespace

void PedirFinDelPrograma() { gFinPedido = 1; }
bool FinDelProgramaPedido() { return gFinPedido != 0; }

bool CartelDeEspera::Mostrar(const QString& l1, const QString& l2, const QString& l3) {
    if (!previo_) {
        previo_ = gCartel().Estado();
        gCartel().CartelInicio(titulo_, permiteCancelar_);
    }
    bool cancelado = false;
    gCartel().CartelMostrar(cancelado, QVariant(l1), QVariant(l2), QVariant(l3));
    // With cancelling not allowed, a request to end the program is ignored and the work goes on.
    return !cancelado && !(permiteCancelar_ && FinDelProgramaPedido());
}

void CartelDeEspera::Cerrar() {
    if (!previo_) return;
    // Emptied first, so a second Cerrar does nothing and a later Mostrar saves the state anew.
    const EstadoCartel previo = *std::exchange(previo_, std::nullopt);
    if (!previo.abierto) {
        gCartel().CartelCerrar();
        return;
    }
    bool cancelado = false;
    gCartel().CartelInicio(previo.titulo, previo.permiteCancelar);
    gCartel().CartelMostrar(cancelado, QVariant(previo.lineas[0]), QVariant(previo.lineas[1]), QVariant(previo.lineas[2]));
}
