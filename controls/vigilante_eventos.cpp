#include "vigilante_eventos.h"

#include "registro_errores.h"

namespace {
void Anotar(const QString& rutina, const QString& texto) {
    AnotarError(ErrorApp{ErrorNativo::Otro, texto, QStringLiteral("VigilanteEventos")}, 0, rutina);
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
    Entrada e{objeto, {}, std::move(manejador)};
    for (QEvent::Type t : tipos) e.tipos.insert(int(t));
    entradas_.insert(objeto, std::move(e));
    orden_ << objeto;
    objeto->installEventFilter(this);
    connect(objeto, &QObject::destroyed, this, [this](QObject* o) {
        entradas_.remove(o);
        orden_.removeAll(o);
    });
    return true;
}

bool VigilanteEventos::AgregarTipo(QObject* objeto, QEvent::Type tipo) {
    auto it = entradas_.find(objeto);
    if (it == entradas_.end()) return false;
    it->tipos.insert(int(tipo));
    return true;
}

void VigilanteEventos::Dejar(QObject* objeto) {
    auto it = entradas_.find(objeto);
    if (it == entradas_.end()) return;
    if (it->objeto) {
        it->objeto->removeEventFilter(this);
        disconnect(it->objeto, &QObject::destroyed, this, nullptr);
    }
    entradas_.erase(it);
    orden_.removeAll(objeto);
}

void VigilanteEventos::DejarTodos() {
    while (!orden_.isEmpty()) Dejar(const_cast<QObject*>(orden_.last()));
}

bool VigilanteEventos::eventFilter(QObject* objeto, QEvent* evento) {
    auto it = entradas_.constFind(objeto);
    if (it == entradas_.constEnd() || !it->tipos.contains(int(evento->type()))) return false;
    const Manejador manejador = it->manejador;   // the handler may stop watching
    bool manejado = false;
    try {
        manejador(objeto, evento, manejado);
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "VigilanteEventos::eventFilter");
        return false;
    } catch (...) {
        Anotar("eventFilter", "Error desconocido en el manejador");
        return false;
    }
    return manejado;
}
