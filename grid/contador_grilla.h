#pragma once
// Counts a grid's rows away from the window's thread. The count runs on a
// reading companion of the session's connection (same server, database and
// login) that a thread of its own opens and keeps, because a connection may
// only be used by the thread that opened it. One count at a time: a new
// request, or Cancelar, drops the one that is no longer wanted (on
// PostgreSQL the server stops it at once; on SQLite its result is dropped).

#include "conexiondatos.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <condition_variable>
#include <mutex>
#include <thread>

class ContadorGrilla : public QObject {
    Q_OBJECT
public:
    explicit ContadorGrilla(ConexionDatos& principal, QObject* padre = nullptr);
    ~ContadorGrilla() override;

    // Starts counting; the result arrives through Contado with the number
    // returned here. Any earlier count is cancelled. `ajustes` (optional)
    // goes first in the count's own trip, local to it (AbrirRecordsetEntre).
    quint64 Pedir(const QString& sql, const QVariantList& valores, const Sentencia& ajustes = {});
    void Cancelar();
    // Waits for request `pedido` and gives its result (false: it failed or
    // was cancelled; *error says why). Its Contado is then not emitted.
    bool Esperar(quint64 pedido, qint64* filas, QString* error = nullptr);
    // false when the companion cannot be opened: the caller counts itself.
    bool Disponible() const;

signals:
    void Contado(quint64 pedido, qint64 filas, bool ok, const QString& error);

private:
    void Trabajar();

    ConexionDatos& principal_;
    std::unique_ptr<ConexionDatos> molde_; // unconnected: only its settings are read

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::thread hilo_;
    bool fin_ = false;
    bool sinCompania_ = false;   // the companion could not open
    quint64 ultimo_ = 0;         // last request made
    quint64 pendiente_ = 0;      // request waiting to start (0 none)
    QString sql_;
    QVariantList valores_;
    Sentencia ajustes_;
    quint64 enCurso_ = 0;        // request running on the companion
    int pid_ = 0;                // PostgreSQL backend of the companion
    quint64 hecho_ = 0;          // last request finished, with its result
    qint64 filas_ = 0;
    bool ok_ = false;
    QString error_;
    quint64 esperado_ = 0;       // taken by Esperar: no signal for it
};
