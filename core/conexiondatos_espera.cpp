// SQLite: waiting for another station's write lock. The engine's own busy
// wait gave up after a fixed time, and a loaded machine with several
// stations saving at once passed it; a save now waits, with the banner and
// its Cancel, up to a bound.
#include "conexiondatos.h"
#include "conexiondatos_p.h"

#include "cartel.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

namespace {

// A caller that shows the wait gets the engine back this often.
constexpr qint64 kTramoMs = 250;

bool EnHiloPrincipal() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

int ConexionDatos::EsperaOcupada(void* conexion, int veces) {
    auto* c = static_cast<ConexionDatos*>(conexion);
    if (veces == 0) c->esperaOcupada_.start();
    const qint64 ms = c->esperaOcupada_.elapsed();
    if (ms >= c->esperaMaximaMs_) return 0;
    if (c->esperaPorTramos_ && ms >= kTramoMs) return 0;
    // Short pauses first: the other station's save is usually brief.
    static constexpr int kPausas[] = {1, 2, 5, 10, 15, 20};
    const int pausa = kPausas[std::min<int>(veces, std::size(kPausas) - 1)];
    QThread::msleep(ulong(std::min<qint64>(pausa, c->esperaMaximaMs_ - ms)));
    return 1;
}

void ConexionDatos::InstalarEsperaOcupada() {
    const QVariant h = db_.driver() ? db_.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return;
    if (sqlite3* s = *static_cast<sqlite3* const*>(h.constData())) sqlite3_busy_handler(s, &EsperaOcupada, this);
}

void ConexionDatos::EsperarOtraEstacion(const std::function<void()>& paso, const std::function<bool()>& repetible) {
    if (motor_ != Motor::SQLite) {
        paso();
        return;
    }
    const bool porTramosAntes = esperaPorTramos_;
    esperaPorTramos_ = EnHiloPrincipal();
    std::optional<EstadoCartel> previo; // set once the wait shows in the banner
    const auto fin = qScopeGuard([&] {
        esperaPorTramos_ = porTramosAntes;
        if (!previo) return;
        if (!previo->abierto) {
            gCartel().CartelCerrar();
            return;
        }
        // The banner of the work that waited, as it was.
        bool cancelado = false;
        gCartel().CartelInicio(previo->titulo, previo->permiteCancelar);
        gCartel().CartelMostrar(cancelado, QVariant(previo->lineas[0]), QVariant(previo->lineas[1]),
                                QVariant(previo->lineas[2]));
    });
    QElapsedTimer reloj;
    reloj.start();
    auto noGuardado = [&](const QString& texto) {
        ErrorApp e{ErrorNativo::Bloqueo, texto, "ConexionDatos"};
        errores_.append(e);
        throw ErrorBaseDatos(e);
    };
    for (;;) {
        try {
            paso();
            return;
        } catch (const ErrorBaseDatos& e) {
            if (e.nativo() != ErrorNativo::Bloqueo || (repetible && !repetible())) throw;
        }
        // The busy try is no error of the work: it is tried again.
        if (!errores_.isEmpty() && errores_.last().numero == ErrorNativo::Bloqueo) errores_.removeLast();
        const qint64 ms = reloj.elapsed();
        if (ms >= esperaMaximaMs_)
            noGuardado(QString::fromUtf8("Otra estación tuvo ocupada la base de datos durante más de %1 segundos: lo "
                                         "que estaba grabando NO se guardó. Vuelva a intentarlo.")
                           .arg(esperaMaximaMs_ / 1000));
        if (!esperaPorTramos_) continue;
        if (!previo) {
            previo = gCartel().Estado();
            gCartel().CartelInicio(QString::fromUtf8("Esperando a otra estación"), 1);
        }
        bool cancelado = false;
        gCartel().CartelMostrar(cancelado, QVariant(QString::fromUtf8("Otra estación está grabando en la base de datos")),
                                QVariant(QString::fromUtf8("Esperando hace %1 s (hasta %2 s)")
                                             .arg(ms / 1000)
                                             .arg(esperaMaximaMs_ / 1000)),
                                QVariant(QString::fromUtf8("Cancelar: no se graba")));
        if (cancelado)
            noGuardado(QString::fromUtf8("Se canceló la espera: otra estación tenía ocupada la base de datos y lo que "
                                         "estaba grabando NO se guardó."));
    }
}
