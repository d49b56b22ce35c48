/*
 * Runs row counts on one worker thread so the caller can go on working, with a single slot for the
 * waiting request and a single slot for the last result. A request goes from pendiente_ to
 * enCurso_ to hecho_, all guarded by m_, while the SQL itself runs with the lock released. Its
 * result is either collected by Esperar or posted as Contado to the object's own thread; esperado_
 * records up to which number no signal is wanted. Pedir, Cancelar and the destructor may use the
 * main connection, so they belong on the thread that owns it.
 */
#include "contador_grilla.h"

#include "recordset.h"

#include <QMetaObject>
#include <QPointer>

ContadorGrilla::ContadorGrilla(ConexionDatos& principal, QObject* padre)
    : QObject(padre), principal_(principal) {
    // The settings are copied now: the thread never reads the main connection.
    molde_ = principal.Gemela();
    hilo_ = std::thread([this] { Trabajar(); });
}

ContadorGrilla::~ContadorGrilla() {
    // Stopping a running PostgreSQL count first keeps the join short; on another engine the join
    // waits until the count ends.
    Cancelar();
    {
        // Set under the lock, so the worker cannot test its condition, miss the notification and
        // then sleep for good.
        std::lock_guard<std::mutex> l(m_);
        fin_ = true;
    }
    cv_.notify_all();
    if (hilo_.joinable()) hilo_.join();
}

bool ContadorGrilla::Disponible() const {
    std::lock_guard<std::mutex> l(m_);
    return !sinCompania_;
}

quint64 ContadorGrilla::Pedir(const QString& sql, const QVariantList& valores, const Sentencia& ajustes) {
    // Must come before the lock: Cancelar takes m_ too, and a std::mutex cannot be locked twice by
    // one thread.
    Cancelar();
    std::lock_guard<std::mutex> l(m_);
    pendiente_ = ++ultimo_;
    sql_ = sql;
    valores_ = valores;
    ajustes_ = ajustes;
    cv_.notify_all();
    return pendiente_;
}

void ContadorGrilla::Cancelar() {
    std::lock_guard<std::mutex> l(m_);
    pendiente_ = 0;
    // With ultimo_ at 4 this silences requests up to 4, and the next Pedir returns 5, which
    // signals again.
    esperado_ = ultimo_; // whatever still finishes is no longer wanted
    if (enCurso_ != 0 && pid_ != 0 && principal_.Conectado() && principal_.motor() == Motor::PostgreSQL) {
        // Under the lock the companion cannot start another statement, so
        // only the unwanted count is stopped (an idle backend ignores it).
        try {
            principal_.Escalar("SELECT pg_cancel_backend(?)", {pid_});
        } catch (const std::exception&) {
        }
    }
    cv_.notify_all();
}

bool ContadorGrilla::Esperar(quint64 pedido, qint64* filas, QString* error) {
    std::unique_lock<std::mutex> l(m_);
    if (pedido == 0 || pedido > ultimo_) return false;
    esperado_ = std::max(esperado_, pedido);
    // Done, or dropped before it ran (cancelled or replaced).
    cv_.wait(l, [&] { return hecho_ >= pedido || fin_ || (pendiente_ != pedido && enCurso_ != pedido); });
    // Only the last result is kept, so a request already overtaken by a later one gives false and
    // leaves *filas and *error untouched.
    if (hecho_ != pedido) return false;
    if (filas) *filas = filas_;
    if (error) *error = error_;
    return ok_;
}

void ContadorGrilla::Trabajar() {
    std::unique_ptr<ConexionDatos> c;
    for (;;) {
        quint64 pedido = 0;
        QString sql;
        QVariantList valores;
        Sentencia ajustes;
        {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait(l, [&] { return fin_ || pendiente_ != 0; });
            if (fin_) break;
            pedido = pendiente_;
            sql = sql_;
            valores = valores_;
            ajustes = ajustes_;
        }
        if (!c) {
            c = molde_->Gemela();
            int pid = 0;
            if (c->Conectar() && c->motor() == Motor::PostgreSQL) {
                try {
                    pid = c->Escalar("SELECT pg_backend_pid()").toInt();
                    // Counts of searches: a plan for the searched values each time.
                    c->Ejecutar("SET plan_cache_mode = force_custom_plan");
                } catch (const std::exception&) {
                }
            }
            std::lock_guard<std::mutex> l(m_);
            if (!c->Conectado()) {
                sinCompania_ = true;
                hecho_ = pedido;
                ok_ = false;
                filas_ = 0;
                error_ = c->UltimoErrorConexion();
                pendiente_ = 0;
                c.reset();
                cv_.notify_all();
                const bool senal = esperado_ < pedido;
                if (senal) {
                    QMetaObject::invokeMethod(this, [this, pedido, e = error_] { emit Contado(pedido, 0, false, e); },
                                              Qt::QueuedConnection);
                }
                continue;
            }
            // Stays 0 on other engines or when the pid query failed, and Cancelar then sends no
            // server cancel.
            pid_ = pid;
        }
        {
            std::lock_guard<std::mutex> l(m_);
            if (pendiente_ != pedido) continue; // cancelled or replaced meanwhile
            pendiente_ = 0;
            // Both fields change under one lock; otherwise Esperar could find the request neither
            // pending nor running and take it as dropped.
            enCurso_ = pedido;
        }
        qint64 filas = 0;
        bool ok = true;
        QString error;
        try {
            if (ajustes.Vacia()) {
                filas = c->Escalar(sql, valores).toLongLong();
            } else {
                const auto rs = c->AbrirRecordsetEntre(ajustes, sql, valores, {});
                filas = rs->Fin() ? 0 : rs->Valor(0).toLongLong();
            }
        } catch (const ErrorBaseDatos& e) {
            ok = false;
            error = e.error().descripcion;
        } catch (const std::exception& e) {
            ok = false;
            error = QString::fromLocal8Bit(e.what());
        }
        c->LimpiarErrores();
        bool senal = false;
        {
            std::lock_guard<std::mutex> l(m_);
            enCurso_ = 0;
            hecho_ = pedido;
            filas_ = filas;
            ok_ = ok;
            error_ = error;
            // If 7 ends after 8 was requested, ultimo_ is 8 and 7 stays silent.
            senal = esperado_ < pedido && pendiente_ == 0 && ultimo_ == pedido;
        }
        cv_.notify_all();
        if (senal) {
            QMetaObject::invokeMethod(
                this,
                [this, pedido, filas, ok, error] {
                    {
                        // Replaced, cancelled or waited for since it was posted.
                        std::lock_guard<std::mutex> l(m_);
                        if (pedido != ultimo_ || esperado_ >= pedido) return;
                        // Marked as delivered, and the lock is released before the emit so that a
                        // directly connected slot can call Pedir.
                        esperado_ = pedido;
                    }
                    emit Contado(pedido, filas, ok, error);
                },
                Qt::QueuedConnection);
        }
    }
    c.reset(); // closed by the thread that opened it
}
