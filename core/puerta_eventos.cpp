#include "puerta_eventos.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QVariant>

namespace {

// Which control a window-system window hands the operator's input to: set
// once by the widgets layer, for every application the process runs.
ControlDeEntrada controlDeEntrada = nullptr;
// Whether a key press is Esc: set by the widgets layer too.
TeclaDeCancelar teclaDeCancelar = nullptr;
// The Esc shortcut of a Cancel: made by the widgets layer as well.
AtajoDeCancelar atajoDeCancelar = nullptr;

// How often a held close looks whether the work is over.
constexpr int kRevisionCierresMs = 50;

class Puerta : public QObject {
public:
    int dentro = 0; // DejarPasarEventos calls running
    int nivel = 0;  // the event loops running when the innermost one began
    QList<QPointer<QObject>> permitidos;
    struct Esc {
        QPointer<QObject> boton;
        QPointer<QObject> atajo; // its Esc shortcut, made the first time a work lets events run
    };
    QList<Esc> cancelarConEsc; // the latest last
    struct Cierre {
        QPointer<QObject> ventana;
        int nivel; // the loop the work runs in: the close waits to be back in it
    };
    QList<Cierre> cierres;
    QTimer* reloj = nullptr;

    bool Permitido(QObject* o) const {
        for (QObject* p = o; p; p = p->parent())
            for (const QPointer<QObject>& a : permitidos)
                if (a == p) return true;
        return false;
    }

    // The Cancel that Esc presses now: the latest one shown and enabled.
    QObject* CancelarMostrado() const {
        for (qsizetype i = cancelarConEsc.size() - 1; i >= 0; --i) {
            QObject* b = cancelarConEsc[i].boton;
            if (b && b->property("visible").toBool() && b->property("enabled").toBool()) return b;
        }
        return nullptr;
    }

    // The Cancels' Esc shortcuts hear Esc only while a work lets events
    // run: outside it Esc is the windows' own.
    void Atajos(bool activos) {
        for (Esc& e : cancelarConEsc) {
            if (!e.boton) continue;
            if (!e.atajo && activos && atajoDeCancelar) e.atajo = atajoDeCancelar(e.boton);
            if (e.atajo) e.atajo->setProperty("enabled", activos);
        }
    }

    void Retener(QObject* ventana) {
        for (const Cierre& c : cierres)
            if (c.ventana == ventana) return;
        cierres.append({ventana, nivel});
        if (!reloj) {
            reloj = new QTimer(this);
            reloj->setInterval(kRevisionCierresMs);
            connect(reloj, &QTimer::timeout, this, [this] { Cerrar(); });
        }
        reloj->start();
    }

    // A close held during a work runs once the loop that started the work
    // runs again: not inside the work, nor inside a message it shows.
    void Cerrar() {
        if (dentro > 0) return;
        const int ahora = QThread::currentThread()->loopLevel();
        QList<QPointer<QObject>> listos;
        for (qsizetype i = cierres.size() - 1; i >= 0; --i) {
            if (!cierres[i].ventana) {
                cierres.removeAt(i);
            } else if (ahora <= cierres[i].nivel) {
                listos.prepend(cierres[i].ventana);
                cierres.removeAt(i);
            }
        }
        if (cierres.isEmpty()) reloj->stop();
        for (const QPointer<QObject>& v : listos)
            if (v) QMetaObject::invokeMethod(v, "close");
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // A modal window opened inside the work runs its own loop: it answers.
        if (dentro == 0 || QThread::currentThread()->loopLevel() != nivel) return false;
        // Esc in any window presses the work's Cancel: taken where the window
        // system hands the key in (the top-level window), once per press, and
        // no further; its shortcut test and release are dropped below. A
        // window blocked by a modal one gets no key: there Esc comes only as
        // a shortcut (the Cancel's own), taken the same way.
        if ((objeto->isWindowType() || evento->type() == QEvent::Shortcut) && teclaDeCancelar &&
            teclaDeCancelar(evento))
            if (QObject* cancelar = CancelarMostrado()) {
                QMetaObject::invokeMethod(cancelar, "click");
                return true;
            }
        if (evento->type() == QEvent::Close) {
            if (!objeto->isWidgetType() || Permitido(objeto)) return false;
            Retener(objeto);
            evento->ignore();
            return true;
        }
        if (!EsEntradaDelOperador(evento) || Permitido(objeto)) return false;
        // The window-system window: the control it hands the input to decides.
        if (objeto->isWindowType() && controlDeEntrada) {
            QObject* control = controlDeEntrada(objeto, evento);
            if (control && Permitido(control)) return false;
        }
        // Accepted, the override keeps the shortcuts (F2 saves) from running;
        // the key press that follows is dropped too.
        if (evento->type() == QEvent::ShortcutOverride) evento->accept();
        return true;
    }
};

Puerta* LaPuerta() {
    static QPointer<Puerta> puerta;
    if (!puerta) {
        puerta = new Puerta;
        puerta->setParent(QCoreApplication::instance()); // gone with the application
    }
    return puerta;
}

} // namespace

bool EnHiloPrincipal() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool EsEntradaDelOperador(const QEvent* evento) {
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

void DejarPasarEventos() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Another thread's events are its own: no window lives there.
    Puerta* p = EnHiloPrincipal() ? LaPuerta() : nullptr;
    const QPointer<Puerta> viva(p);
    int nivelAntes = 0;
    if (p) {
        nivelAntes = p->nivel;
        p->nivel = QThread::currentThread()->loopLevel();
        if (p->dentro++ == 0) {
            app->installEventFilter(p);
            p->Atajos(true);
        }
    }
    const auto fin = qScopeGuard([&] {
        if (!viva) return;
        p->nivel = nivelAntes;
        if (--p->dentro == 0) {
            app->removeEventFilter(p);
            p->Atajos(false);
        }
    });
    QCoreApplication::processEvents();
}

bool DejandoPasarEventos() { return EnHiloPrincipal() && LaPuerta()->dentro > 0; }

EntradaPermitida::EntradaPermitida(QObject* objeto) : objeto_(objeto) {
    if (objeto && EnHiloPrincipal()) LaPuerta()->permitidos.append(objeto);
}

EntradaPermitida::~EntradaPermitida() {
    if (!EnHiloPrincipal()) return;
    QList<QPointer<QObject>>& p = LaPuerta()->permitidos;
    if (objeto_) p.removeOne(objeto_);
    p.removeIf([](const QPointer<QObject>& o) { return !o; }); // objects gone meanwhile
}

void InstalarControlDeEntrada(ControlDeEntrada control) {
    controlDeEntrada = control;
}

void InstalarTeclaDeCancelar(TeclaDeCancelar tecla) { teclaDeCancelar = tecla; }

void InstalarAtajoDeCancelar(AtajoDeCancelar atajo) { atajoDeCancelar = atajo; }

CancelarConEsc::CancelarConEsc(QObject* boton) : boton_(boton) {
    if (!boton || !EnHiloPrincipal()) return;
    Puerta* p = LaPuerta();
    p->cancelarConEsc.append({boton, nullptr});
    if (p->dentro > 0) p->Atajos(true); // offered inside a work: its shortcut hears Esc now
}

CancelarConEsc::~CancelarConEsc() {
    if (!EnHiloPrincipal()) return;
    QList<Puerta::Esc>& c = LaPuerta()->cancelarConEsc;
    // This one (the latest of its button) and those whose button is gone.
    bool propio = !boton_.isNull();
    for (qsizetype i = c.size() - 1; i >= 0; --i) {
        const bool esta = propio && c[i].boton == boton_;
        if (c[i].boton && !esta) continue;
        propio = propio && !esta;
        // A Cancel no longer offered: its shortcut goes with it (later: it
        // may be the one being answered now).
        if (QObject* atajo = c[i].atajo) {
            atajo->setProperty("enabled", false);
            atajo->deleteLater();
        }
        c.removeAt(i);
    }
}

QList<QPointer<QObject>> CierresRetenidos() {
    QList<QPointer<QObject>> r;
    if (!EnHiloPrincipal()) return r;
    for (const auto& c : LaPuerta()->cierres)
        if (c.ventana) r << c.ventana;
    return r;
}
