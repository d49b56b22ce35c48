// The link to the server and the unit of work: telling a lost link, mending
// it, and the transactions that must not outlive it.
#include "conexiondatos.h"
#include "conexiondatos_p.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <optional>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cstddef>

namespace conexion_detalle {

const QString kTextoTransaccionPerdida = QString::fromUtf8(
    "Se perdió la conexión con la base de datos en medio de una transacción: lo que estaba grabando NO se guardó. "
    "La conexión se restableció; vuelva a intentarlo.");

const QString kTextoConfirmacionIncierta = QString::fromUtf8(
    "No se sabe si se grabó: se perdió la conexión con la base de datos cuando ya se había enviado la confirmación. "
    "Verifique si quedó grabado antes de grabarlo otra vez.");

PGconn* EnlacePG(const QSqlDatabase& db) {
    if (!db.isValid() || !db.isOpen() || !db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || !h.metaType().flags().testFlag(QMetaType::IsPointer)) return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

} // namespace conexion_detalle

bool ConexionDatos::EnlaceCaido() const {
    if (motor_ != Motor::PostgreSQL || !conectado_ || !db_.isValid()) return false;
    // The driver marks closed a link it found broken.
    if (!db_.isOpen() || !db_.driver()) return true;
    const PGconn* pg = conexion_detalle::EnlacePG(db_);
    return !pg || PQstatus(pg) == CONNECTION_BAD;
}

qint64 ConexionDatos::EnviosDeApertura() const {
    const PGconn* pg = conexion_detalle::EnlacePG(db_);
    if (!pg) return 0;
    // What the socket sent since it was made: the TLS or plain set-up, the
    // start-up and login messages and the driver's statements, each a send
    // the program waited on (all well under a segment).
    tcp_info info{};
    socklen_t largo = sizeof info;
    if (getsockopt(PQsocket(pg), IPPROTO_TCP, TCP_INFO, &info, &largo) == 0 &&
        largo >= offsetof(tcp_info, tcpi_data_segs_out) + sizeof info.tcpi_data_segs_out)
        return info.tcpi_data_segs_out;
    // A local socket keeps no count: the start-up message and the five
    // statements Qt 6's driver sends as it opens (the server's version, its
    // escaping, the client encoding, the date style, the bytea output).
    return 1 + 5;
}

bool ConexionDatos::SigueViva() {
    if (!db_.isValid() || !db_.isOpen() || EnlaceCaido()) return false;
    QSqlQuery q(db_);
    ++sentencias_;
    return q.exec("SELECT 1");
}

QString ConexionDatos::TextoSinEnlace() const {
    return QString::fromUtf8("Se perdió la conexión con la base de datos \"%1\" del servidor \"%2\" y no se pudo "
                             "restablecer: %3")
        .arg(BaseDatos, Servidor, errorConexion_.trimmed());
}

bool ConexionDatos::Reconectar() {
    // Same settings, same login: only the link to the server is new.
    const int espera = tiempoEspera_;
    const int nivel = nivelTransaccion_;
    const QList<ErrorApp> errores = errores_;
    const QList<Sentencia> pendientes = pendientes_; // a BEGIN that waits is sent on the new link
    const bool beginPendiente = beginPendiente_;
    const bool sinDesenlace = sinDesenlace_; // a write of the lost link still unknown
    // Rows kept back for a free database wait for it on the new link.
    const QList<FilaAplazada> aplazadas = std::exchange(filasAplazadas_, {});
    reconectando_ = true;
    Conectar();
    reconectando_ = false;
    sinDesenlace_ = sinDesenlace;
    filasAplazadas_ = aplazadas;
    errores_ = errores;
    pendientes_ = pendientes;
    beginPendiente_ = beginPendiente;
    nivelTransaccion_ = nivel; // the caller's guards still close what they opened
    FijarTiempoEspera(espera);
    // Inside an EsperaUnica the new link meets locks as the old one did:
    // briefly, so the wait shows with its banner, never the statement time-out.
    if (conectado_ && esperaUnica_ && topeDeSesion_ && motor_ == Motor::PostgreSQL) {
        QSqlQuery q(db_);
        ++sentencias_;
        q.exec(QString("SET lock_timeout = %1").arg(kEsperaBloqueoServidorMs));
    }
    enlacePerdido_ = !conectado_; // the next command tries again
    return conectado_;
}

ErrorApp ConexionDatos::ConfirmacionSinRespuesta(const QString& textoMotor) {
    confirmacionIncierta_ = true;
    const QString motor = textoMotor.trimmed();
    return ErrorApp{ErrorNativo::Conexion,
                    conexion_detalle::kTextoConfirmacionIncierta + (motor.isEmpty() ? QString() : " (" + motor + ")"),
                    "ConexionDatos"};
}

void ConexionDatos::IniciarTransaccion(bool juntoALaPrimera) {
    if (nivelTransaccion_ == 0) confirmacionIncierta_ = false;
    if (nivelTransaccion_ == 0 && !escribiendoFilas_)
        unidad_ = {Sentencia(motor_ == Motor::SQLite ? "BEGIN IMMEDIATE" : "BEGIN")};
    if (nivelTransaccion_ == 0 && juntoALaPrimera && motor_ == Motor::PostgreSQL && !enlacePerdido_ && EnlaceAbierto()) {
        transaccionFallida_ = false;
        EnviarPendientes();
        pendientes_ << Sentencia("BEGIN");
        beginPendiente_ = true;
    } else if (nivelTransaccion_ == 0) {
        transaccionFallida_ = false;
        // Nothing is open yet: a lost link is mended here before the unit of work starts.
        ConReconexion([this] {
            // Another station's save is waited for here, before anything is written.
            EsperarOtraEstacion([this] { EjecutarTexto(motor_ == Motor::SQLite ? "BEGIN IMMEDIATE" : "BEGIN"); });
            return 0;
        });
    }
    ++nivelTransaccion_;
}

void ConexionDatos::ConfirmarTransaccion() {
    if (nivelTransaccion_ == 0) {
        ErrorApp e{ErrorNativo::Otro, "No hay una transaccion abierta para confirmar", "ConexionDatos"};
        errores_.append(e);
        throw ErrorBaseDatos(e);
    }
    if (nivelTransaccion_ > 1) { --nivelTransaccion_; return; }
    // The reads dropped during the transaction are freed once it has ended.
    const auto liberar = qScopeGuard([this] { LiberarSoltadas(); });
    if (transaccionFallida_) {
        DeshacerTransaccion();
        ErrorApp e{ErrorNativo::Otro, "La transaccion se deshizo: una parte de ella fallo", "ConexionDatos"};
        errores_.append(e);
        throw ErrorBaseDatos(e);
    }
    if (beginPendiente_ && pendientes_.size() == 1) { // the BEGIN alone waits: nothing to commit
        pendientes_.clear();
        beginPendiente_ = false;
        nivelTransaccion_ = 0;
        return;
    }
    auto deshacer = [this] {
        QSqlQuery r(db_);
        ++sentencias_;
        r.exec("ROLLBACK");
        nivelTransaccion_ = 0;
    };
    if (!pendientes_.isEmpty()) { // what waits travels with the COMMIT
        try {
            EnviarEnUnViaje(Sentencia("COMMIT"), nullptr);
        } catch (...) {
            pendientes_.clear(); // nothing of the unit of work waits for a later trip
            beginPendiente_ = false;
            deshacer();
            throw;
        }
        nivelTransaccion_ = 0;
        return;
    }
    QSqlQuery q(db_);
    ++sentencias_;
    if (!q.exec("COMMIT")) {
        ErrorApp e = RegistrarError(q.lastError(), "COMMIT");
        // The COMMIT went and the link with its answer: it may have been done.
        if (e.numero == ErrorNativo::Conexion) errores_.last() = e = ConfirmacionSinRespuesta(e.descripcion);
        deshacer();
        throw ErrorBaseDatos(e);
    }
    nivelTransaccion_ = 0;
}

void ConexionDatos::DeshacerTransaccion() {
    if (nivelTransaccion_ == 0) return;
    if (nivelTransaccion_ > 1) {
        transaccionFallida_ = true;
        --nivelTransaccion_;
        return;
    }
    nivelTransaccion_ = 0;
    transaccionFallida_ = false;
    transaccionPerdida_ = false;
    // After the ROLLBACK: freed before it, in an aborted transaction, each
    // would fail.
    const auto liberar = qScopeGuard([this] { LiberarSoltadas(); });
    // What still waits was never sent; with the BEGIN among it, neither was the transaction.
    const bool enviada = !beginPendiente_;
    pendientes_.clear();
    beginPendiente_ = false;
    if (!enviada) return;
    QSqlQuery q(db_);
    ++sentencias_;
    q.exec("ROLLBACK");
}

Transaccion::Transaccion(ConexionDatos& c, bool juntoALaPrimera) : c_(c) { c_.IniciarTransaccion(juntoALaPrimera); }

Transaccion::~Transaccion() {
    if (!terminada_) {
        try { c_.DeshacerTransaccion(); } catch (...) {}
    }
}

void Transaccion::Confirmar() {
    terminada_ = true;
    c_.ConfirmarTransaccion();
    // The database took a unit of work: rows kept for a free one go now.
    if (!c_.EnTransaccion()) c_.EscribirFilasAplazadas();
}

DesenlaceEscritura DesenlaceDeLaEscritura(ConexionDatos& c, const ErrorApp& error, const std::function<bool()>& estaHecho) {
    if (!c.ConfirmacionIncierta() || error.numero != ErrorNativo::Conexion) return DesenlaceEscritura::Fallo;
    std::optional<bool> hay;
    try {
        // Reconnects when it must; whatever the lost link still held has
        // ended one way or the other once this transaction holds it.
        Transaccion t(c, true);
        hay = estaHecho();
        t.Confirmar();
    } catch (const std::exception&) {
        hay.reset();
    }
    c.LimpiarErrores();
    if (!hay) {
        c.MarcarSinDesenlace();
        return DesenlaceEscritura::Incierto;
    }
    return *hay ? DesenlaceEscritura::Grabado : DesenlaceEscritura::NoGrabado;
}

QString ConexionDatos::TextoSinDesenlace() {
    return QString::fromUtf8("No se grabó: una grabación anterior perdió la conexión con la base de datos al "
                             "confirmarse y no se sabe si quedó grabada, así que lo que muestra la pantalla puede no "
                             "ser lo que tiene la base de datos. No se graba nada hasta volver a cargar la ruta "
                             "(\"Cargar Datos >>>\").");
}

QString TextoDesenlace(DesenlaceEscritura d, const QString& que) {
    switch (d) {
    case DesenlaceEscritura::NoGrabado:
        return QString::fromUtf8("No se grabó %1: se perdió la conexión con la base de datos al confirmarlo y la base "
                                 "de datos no lo tiene. Lo escrito sigue en pantalla; vuelva a grabarlo.")
            .arg(que);
    case DesenlaceEscritura::Incierto:
        return QString::fromUtf8("No se sabe si se grabó %1: se perdió la conexión con la base de datos al "
                                 "confirmarlo y no se pudo preguntar si quedó grabado. No se grabará otra vez: "
                                 "vuelva a cargar la ruta para verlo.")
            .arg(que);
    case DesenlaceEscritura::Fallo:
    case DesenlaceEscritura::Grabado:
        break;
    }
    return QString();
}
