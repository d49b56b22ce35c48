#pragma once
// Sees chosen events of other objects before those objects do. One watcher
// serves any number of objects; each has its own event types and handler.
// A handler that sets `manejado` consumes the event; an exception thrown by
// a handler goes to the error log and the event reaches its object as usual.
// Watching stops when the watcher or the watched object is destroyed.

#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class VigilanteEventos : public QObject {
public:
    using Manejador = std::function<void(QObject* objeto, QEvent* evento, bool& manejado)>;

    explicit VigilanteEventos(QObject* padre = nullptr);
    ~VigilanteEventos() override;

    // False (and a log line) for a null object or one already watched here.
    bool Vigilar(QObject* objeto, const QList<QEvent::Type>& tipos, Manejador manejador);
    // Adds event types to an object already watched.
    bool AgregarTipo(QObject* objeto, QEvent::Type tipo);
    void Dejar(QObject* objeto);
    void DejarTodos();
    bool Vigila(const QObject* objeto) const { return entradas_.contains(objeto); }
    int Cantidad() const { return entradas_.size(); }

    // Public so a caller can hand it an event directly.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Entrada {
        QPointer<QObject> objeto;
        QSet<int> tipos;
        Manejador manejador;
    };
    QHash<const QObject*, Entrada> entradas_;
    QList<const QObject*> orden_;   // released from the last added to the first
};
