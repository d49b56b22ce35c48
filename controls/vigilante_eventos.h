#pragma once
// Sees chosen events of other objects before those objects do. One watcher
// serves any number of objects; each has its own table of event types (at
// most 32, or every type) and its handler. A handler that sets `manejado`
// consumes the event; an exception thrown by a handler goes to the error log
// and the event reaches its object as usual. A full table, or a type taken
// off that is not in it, is told in a box and logged. Watching stops when the
// watcher or the watched object is destroyed.

#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class VigilanteEventos : public QObject {
public:
    using Manejador = std::function<void(QObject* objeto, QEvent* evento, bool& manejado)>;
    // Every event type; and the room of one object's table.
    static constexpr int kTodos = -1;
    static constexpr int kCapacidad = 32;

    explicit VigilanteEventos(QObject* padre = nullptr);
    ~VigilanteEventos() override;

    // False (and a log line) for a null object or one already watched here.
    bool Vigilar(QObject* objeto, const QList<QEvent::Type>& tipos, Manejador manejador);
    // Adds an event type (or kTodos) to an object already watched. A type
    // added to an every-type table leaves that type alone; a full table
    // refuses any, even one it holds.
    bool AgregarTipo(QObject* objeto, int tipo);
    // Takes a type off (its slot stays free for the next), or every type
    // with kTodos. A type not in the table (every-type table included) is told.
    bool QuitarTipo(QObject* objeto, int tipo);
    bool VeTipo(const QObject* objeto, int tipo) const;
    // A number the caller keeps with a watched object (0 to start). The
    // table and number of an object not watched are told in a box.
    qint32 ValorUsuario(const QObject* objeto);
    void FijarValorUsuario(const QObject* objeto, qint32 valor);
    void Dejar(QObject* objeto);
    void DejarTodos();
    bool Vigila(const QObject* objeto) const { return entradas_.contains(objeto); }
    int Cantidad() const { return entradas_.size(); }

    // Public so a caller can hand it an event directly.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Entrada {
        QPointer<QObject> objeto;
        int cuenta = 0;                 // kTodos, or slots 1..cuenta in use
        int tipos[kCapacidad] = {};     // 0 is a slot freed by QuitarTipo
        qint32 valor = 0;
        Manejador manejador;
    };
    static bool Ve(const Entrada& e, int tipo);
    // The entry of a watched object; an object not watched is told.
    Entrada* Buscar(const QObject* objeto);
    QHash<const QObject*, Entrada> entradas_;
    bool usado_ = false;            // something was watched once
    QList<const QObject*> orden_;   // released from the last added to the first
};
