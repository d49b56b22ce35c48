/*
 * Filters the events of watched objects through a hash of per-object entries, beside a list that
 * keeps the order of adding. Vigilar makes the entry and installs the filter; eventFilter then
 * finds the entry, checks its type table and calls the handler. The methods that change the table
 * or use the kept number go through Buscar, which reports an object not watched. An entry ends
 * through Dejar or with its object, and both paths must clear hash and list together.
 */
#include "vigilante_eventos.h"

#include "dialogos.h"
#include "registro_errores.h"

namespace {
void Anotar(const QString& rutina, const QString& texto) {
    AnotarError(ErrorApp{ErrorNativo::Otro, texto, QStringLiteral("VigilanteEventos")}, 0, rutina);
}
// The table's faults, told as the wheel helper tells its own.
void Reportar(const QString& rutina, const QString& texto) {
    AnotarError(ErrorApp{ErrorNativo::Otro, texto, QStringLiteral("clsMW")}, 0, rutina);
    MsgBox(texto + ".", Estilo::Exclamacion, QStringLiteral("Error in clsMW.") + rutina);
}
}

VigilanteEventos::VigilanteEventos(QObject* padre) : QObject(padre) {}

VigilanteEventos::~VigilanteEventos() { DejarTodos(); }

bool VigilanteEventos::Vigilar(QObject* objeto, const QList<QEvent::Type>& tipos, Manejador manejador) {
    if (!objeto) {
        Anotar("Vigilar", "Objeto nulo");
        return false;
    }
    if (entradas_.contains(objeto)) {
        Anotar("Vigilar", "El objeto ya está vigilado: " + objeto->objectName());
        return false;
    }
    usado_ = true;
    Entrada e;
    e.objeto = objeto;
    e.manejador = std::move(manejador);
    entradas_.insert(objeto, std::move(e));
    orden_ << objeto;
    // The entry must already be in the hash, since AgregarTipo finds it through Buscar. A type
    // refused here is reported, yet Vigilar still returns true.
    for (QEvent::Type t : tipos) AgregarTipo(objeto, int(t));
    objeto->installEventFilter(this);
    // The dying object's pointer serves only as a key here and is never dereferenced.
    connect(objeto, &QObject::destroyed, this, [this](QObject* o) {
        entradas_.remove(o);
        orden_.removeAll(o);
    });
    return true;
}

bool VigilanteEventos::AgregarTipo(QObject* objeto, int tipo) {
    Entrada* encontrada = Buscar(objeto);
    if (!encontrada) return false;
    Entrada& e = *encontrada;
    if (tipo == kTodos) {
        e.cuenta = kTodos;
        return true;
    }
    // Keeps n at 31 or less below, so the write stays inside tipos. kTodos is -1 and passes.
    if (e.cuenta >= kCapacidad) {
        Reportar("zAddMsg", "Message table overflow. Either increase the value of Const MSG_ENTRIES or use "
                            "ALL_MESSAGES instead of specific message values");
        return false;
    }
    for (int i = 0; i < e.cuenta; ++i) {
        if (e.tipos[i] == 0) {
            e.tipos[i] = tipo;
            return true;
        }
        if (e.tipos[i] == tipo) return true;
    }
    // An every-type table becomes a one-type table.
    const int n = e.cuenta < 0 ? 0 : e.cuenta;
    e.tipos[n] = tipo;
    e.cuenta = n + 1;
    return true;
}

bool VigilanteEventos::QuitarTipo(QObject* objeto, int tipo) {
    Entrada* encontrada = Buscar(objeto);
    if (!encontrada) return false;
    Entrada& e = *encontrada;
    if (tipo == kTodos) {
        // The entry, its handler and the filter stay, so AgregarTipo can fill the table again from
        // slot 0.
        e.cuenta = 0;
        return true;
    }
    for (int i = 0; i < e.cuenta; ++i)
        if (e.tipos[i] == tipo) {
            // Zeroing the slot leaves cuenta and the other slots as they are.
            e.tipos[i] = 0;
            return true;
        }
    Reportar("zDelMsg", "Message &H" + QString::number(tipo, 16).toUpper() + " not found in table");
    return false;
}

bool VigilanteEventos::Ve(const Entrada& e, int tipo) {
    if (e.cuenta == kTodos) return true;
    for (int i = 0; i < e.cuenta; ++i)
        if (e.tipos[i] == tipo) return true;
    return false;
}

// The pointer leads into the hash, so use it before any insert or removal there.
VigilanteEventos::Entrada* VigilanteEventos::Buscar(const QObject* objeto) {
    auto it = entradas_.find(objeto);
    if (it != entradas_.end()) return &*it;
    if (!usado_) Reportar("zMap_VFunction", "Thunk hasn't been initialized");
    else Reportar("zMap_VFunction", "Thunk type for ID of " + QString::number(quintptr(objeto)) + " does not exist");
    return nullptr;
}

qint32 VigilanteEventos::ValorUsuario(const QObject* objeto) {
    const Entrada* e = Buscar(objeto);
    return e ? e->valor : 0;
}

void VigilanteEventos::FijarValorUsuario(const QObject* objeto, qint32 valor) {
    if (Entrada* e = Buscar(objeto)) e->valor = valor;
}

bool VigilanteEventos::VeTipo(const QObject* objeto, int tipo) const {
    auto it = entradas_.constFind(objeto);
    return it != entradas_.constEnd() && Ve(*it, tipo);
}

void VigilanteEventos::Dejar(QObject* objeto) {
    auto it = entradas_.find(objeto);
    if (it == entradas_.end()) return;
    if (it->objeto) {
        it->objeto->removeEventFilter(this);
        // Without this, watching the object again would leave two destroyed connections to this
        // watcher.
        disconnect(it->objeto, &QObject::destroyed, this, nullptr);
    }
    entradas_.erase(it);
    orden_.removeAll(objeto);
}

// The loop ends because Dejar takes each object off orden_, which needs every object listed there
// to have its entry in entradas_.
void VigilanteEventos::DejarTodos() {
    while (!orden_.isEmpty()) Dejar(const_cast<QObject*>(orden_.last()));
}

bool VigilanteEventos::eventFilter(QObject* objeto, QEvent* evento) {
    auto it = entradas_.constFind(objeto);
    if (it == entradas_.constEnd() || !Ve(*it, int(evento->type()))) return false;
    const Manejador manejador = it->manejador;   // the handler may stop watching
    bool manejado = false;
    try {
        manejador(objeto, evento, manejado);
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "VigilanteEventos::eventFilter");
        // Returns false even if the handler had set manejado before throwing.
        return false;
    } catch (...) {
        Anotar("eventFilter", "Error desconocido en el manejador");
        return false;
    }
    return manejado;
}
