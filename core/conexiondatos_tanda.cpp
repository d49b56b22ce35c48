// Statements that travel together. Across a network each round trip costs
// more than the work it carries, so what a unit of work only needs to
// succeed (its BEGIN, a lock, its writes) waits and goes to the server with
// the next statement that needs an answer. The driver sends one statement
// per round trip; libpq's pipeline, on the driver's own connection, sends
// several, each with its values bound.
#include "conexiondatos.h"
#include "conexiondatos_p.h"
#include "recordset.h"

#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <cerrno>
#include <optional>
#include <poll.h>
#include <vector>

namespace {

using conexion_detalle::FueraDeLiterales;

// Type OIDs of the server's catalogue that a read converts.
enum : Oid {
    kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
    kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700,
};

// "?" placeholders as the server numbers them.
QString Numerados(const QString& sql) {
    int k = 0;
    return FueraDeLiterales(sql, [&](const QString& t) {
        QString r;
        r.reserve(t.size() + 8);
        for (QChar c : t) {
            if (c == QLatin1Char('?')) r += QLatin1Char('$') + QString::number(++k);
            else r += c;
        }
        return r;
    });
}

// A bound value as text: the server reads it as the type it gave the
// value's place when it prepared the statement.
QByteArray TextoParametro(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool: return v.toBool() ? "true" : "false";
    default: return v.toString().toUtf8();
    }
}

QMetaType TipoLeido(Oid tipo) {
    switch (tipo) {
    case kBool: return QMetaType::fromType<bool>();
    case kInt2: case kInt4: return QMetaType::fromType<int>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kOid: return QMetaType::fromType<uint>();
    case kFloat4: case kFloat8: case kNumeric: return QMetaType::fromType<double>();
    case kDate: return QMetaType::fromType<QDate>();
    case kTime: return QMetaType::fromType<QTime>();
    case kTimestamp: case kTimestampTz: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

// A value read, of the type the driver gives the same column.
QVariant ValorLeido(const PGresult* r, int fila, int col) {
    const Oid tipo = PQftype(r, col);
    const QMetaType meta = TipoLeido(tipo);
    if (PQgetisnull(r, fila, col)) return QVariant(meta);
    const char* v = PQgetvalue(r, fila, col);
    const QString texto = QString::fromUtf8(v, PQgetlength(r, fila, col));
    switch (tipo) {
    case kBool: return QVariant(v[0] == 't');
    case kInt2: case kInt4: return QVariant(texto.toInt());
    case kInt8: // as the driver: unsigned unless negative
        return texto.startsWith(QLatin1Char('-')) ? QVariant(texto.toLongLong()) : QVariant(texto.toULongLong());
    case kOid: return QVariant(texto.toUInt());
    case kFloat4: case kFloat8: case kNumeric: return QVariant(texto.toDouble());
    case kDate: return QVariant(QDate::fromString(texto, Qt::ISODate));
    case kTime: return QVariant(QTime::fromString(texto, Qt::ISODateWithMs));
    case kTimestamp: case kTimestampTz: {
        QDateTime d = QDateTime::fromString(texto, Qt::ISODateWithMs);
        if (!d.isValid()) d = QDateTime::fromString(texto.left(19), "yyyy-MM-dd HH:mm:ss");
        return QVariant(d);
    }
    default: return QVariant(texto);
    }
}

QSqlError ErrorDe(const PGresult* r, PGconn* pg) {
    const bool sinEnlace = PQstatus(pg) == CONNECTION_BAD;
    QString texto = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(pg)).trimmed();
    if (texto.isEmpty()) texto = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    const char* estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QStringLiteral("No se pudo ejecutar la sentencia"), texto,
                     sinEnlace ? QSqlError::ConnectionError : QSqlError::StatementError,
                     estado ? QString::fromLatin1(estado) : QString());
}

} // namespace

int ConexionDatos::EjecutarConLatido(const QString& sql) {
    PGconn* pg = conexion_detalle::EnlacePG(db_);
    ++sentencias_;
    if (!pg || !PQsendQuery(pg, sql.toUtf8().constData()))
        throw ErrorBaseDatos(RegistrarError(ErrorDe(nullptr, pg), sql));
    int filas = 0;
    std::optional<QSqlError> error;
    for (;;) {
        while (PQisBusy(pg)) {
            pollfd espera{PQsocket(pg), POLLIN, 0};
            const int listo = ::poll(&espera, 1, latidoMs_);
            if (listo < 0 && errno == EINTR) continue;
            // A lost link: the answer below tells it.
            if (listo > 0 && !PQconsumeInput(pg)) break;
            if (listo < 0) break;
            Latir();
        }
        PGresult* r = PQgetResult(pg);
        if (!r) break;
        const ExecStatusType estado = PQresultStatus(r);
        if (estado == PGRES_FATAL_ERROR || estado == PGRES_BAD_RESPONSE || estado == PGRES_NONFATAL_ERROR) {
            if (!error) error = ErrorDe(r, pg);
        } else if (estado == PGRES_COMMAND_OK) {
            filas = QByteArray(PQcmdTuples(r)).toInt();
        }
        PQclear(r);
    }
    if (error) throw ErrorBaseDatos(RegistrarError(*error, sql));
    return filas;
}

void ConexionDatos::Encolar(const Sentencia& s) {
    if (motor_ != Motor::PostgreSQL || nivelTransaccion_ == 0 || transaccionFallida_) {
        Ejecutar(s);
        return;
    }
    AnotarEnUnidad(s.sql, s.valores);
    pendientes_ << Sentencia(AdaptarSQL(s.sql), s.valores);
}

void ConexionDatos::EnviarPendientes() {
    if (pendientes_.isEmpty()) return;
    const Sentencia ultima = pendientes_.takeLast();
    EnviarEnUnViaje(ultima, nullptr);
}

int ConexionDatos::EnviarEnUnViaje(const Sentencia& ultima, FilasLeidas* leidas) {
    QList<Sentencia> tanda = std::move(pendientes_);
    pendientes_.clear();
    const bool llevaBegin = beginPendiente_;
    beginPendiente_ = false;
    tanda << ultima;
    return EnviarTanda(tanda, int(tanda.size()) - 1, leidas, llevaBegin);
}

std::unique_ptr<Recordset> ConexionDatos::AbrirRecordsetEntre(const Sentencia& antes, const QString& sql,
                                                             const QVariantList& valores, const Sentencia& despues) {
    if (motor_ != Motor::PostgreSQL || nivelTransaccion_ > 0) {
        Ejecutar(antes);
        std::unique_ptr<Recordset> rs;
        try {
            rs = AbrirRecordset(sql, valores);
        } catch (...) {
            if (!despues.Vacia()) Ejecutar(despues);
            throw;
        }
        if (!despues.Vacia()) Ejecutar(despues);
        return rs;
    }
    return ConReconexion([&] {
        FilasLeidas leidas;
        QList<Sentencia> tanda{Sentencia(AdaptarSQL(antes.sql), antes.valores), Sentencia(AdaptarSQL(sql), valores)};
        if (!despues.Vacia()) tanda << Sentencia(AdaptarSQL(despues.sql), despues.valores);
        EnviarTanda(tanda, 1, &leidas, false);
        return std::make_unique<Recordset>(*this, std::move(leidas.campos), std::move(leidas.filas));
    });
}

int ConexionDatos::EnviarTanda(const QList<Sentencia>& tanda, int leida, FilasLeidas* leidas, bool llevaBegin) {
    fallidaEnCola_ = Sentencia();

    PGconn* pg = conexion_detalle::EnlacePG(db_);
    int fallida = -1;
    QSqlError error;
    int afectadas = 0;
    const bool llevaCommit = tanda.last().sql == QLatin1String("COMMIT");
    // Set once the COMMIT is handed to the driver: from then on it may reach
    // the server, and be done, whatever becomes of the link.
    bool commitEnviado = false;
    // A trip that carried the BEGIN (and not the COMMIT) and lost the link
    // left nothing on the server: it waits again, so the command may be run
    // again once the link is mended.
    auto fallar = [&](int indice, const QSqlError& e) {
        ErrorApp error = RegistrarError(e, tanda[indice].sql);
        // The link lost on a trip whose COMMIT went: the driver pins the
        // failure on the first answer it waited for (the writes, often), but
        // what is unknown is the COMMIT's outcome.
        if (commitEnviado && error.numero == ErrorNativo::Conexion) {
            errores_.last() = error = ConfirmacionSinRespuesta(error.descripcion);
            throw ErrorBaseDatos(error);
        }
        // One that also carried the COMMIT may have been done whole: never sent again.
        if (llevaBegin && error.numero == ErrorNativo::Conexion && !llevaCommit) {
            pendientes_ = tanda.mid(0, tanda.size() - 1);
            beginPendiente_ = true;
            transaccionFallida_ = false;
        } else if (indice != leida) {
            fallidaEnCola_ = tanda[indice];
        }
        throw ErrorBaseDatos(error);
    };
    if (!pg || PQstatus(pg) != CONNECTION_OK)
        fallar(0, QSqlError("No hay conexion con la base de datos", QString(), QSqlError::ConnectionError));
    if (PQtransactionStatus(pg) == PQTRANS_ACTIVE || PQenterPipelineMode(pg) != 1)
        fallar(0, QSqlError("La conexion esta ocupada con otra lectura", QString(), QSqlError::StatementError));

    // What the server answers, in order: a preparation (kept for the
    // connection's life), a statement, or the drop of an old preparation (-1).
    struct Respuesta {
        int sentencia;
        bool preparacion;
    };
    std::vector<Respuesta> respuestas;
    auto enviar = [&](int i, bool preparacion, int ok) {
        if (!ok && fallida < 0) { fallida = std::max(i, 0); error = ErrorDe(nullptr, pg); }
        if (ok) respuestas.push_back({i, preparacion});
        return ok != 0;
    };
    for (int i = 0; i < tanda.size() && fallida < 0; ++i) {
        auto nombre = preparadasEnTanda_.constFind(tanda[i].sql);
        if (nombre == preparadasEnTanda_.constEnd()) {
            if (preparadasEnTanda_.size() >= 256) { // bounded; the driver's own are not touched
                for (const QByteArray& n : std::as_const(preparadasEnTanda_))
                    enviar(-1, false, PQsendQueryParams(pg, "DEALLOCATE " + n, 0, nullptr, nullptr, nullptr, nullptr, 0));
                preparadasEnTanda_.clear();
            }
            const QByteArray n = "rendalia_tanda_" + QByteArray::number(++preparadasCreadas_);
            if (!enviar(i, true, PQsendPrepare(pg, n.constData(), Numerados(tanda[i].sql).toUtf8().constData(), 0,
                                               nullptr)))
                break;
            nombre = preparadasEnTanda_.insert(tanda[i].sql, n);
        }
        // Typed by the server from each value's place, as the driver's own prepared statements are.
        std::vector<QByteArray> textos;
        std::vector<const char*> valores;
        textos.reserve(tanda[i].valores.size());
        for (const QVariant& v : tanda[i].valores) {
            const QVariant enlazado = ValorParaEnlazar(v);
            if (!enlazado.isValid() || enlazado.isNull()) { valores.push_back(nullptr); continue; }
            textos.push_back(TextoParametro(enlazado));
            valores.push_back(textos.back().constData());
        }
        if (llevaCommit && i == tanda.size() - 1) commitEnviado = true;
        enviar(i, false, PQsendQueryPrepared(pg, nombre->constData(), int(valores.size()), valores.data(), nullptr,
                                             nullptr, 0));
    }
    sentencias_ += qint64(respuestas.size());
    juntas_ += qint64(respuestas.size()) - 1;
    // The sync point goes even after a failed send: the server skips to it,
    // and the answers of what was sent come back.
    if (PQstatus(pg) == CONNECTION_OK && !PQpipelineSync(pg) && fallida < 0) {
        fallida = 0;
        error = ErrorDe(nullptr, pg);
    }

    // Each answer ends with a null; the sync point closes the trip.
    size_t k = 0;
    int nulosSeguidos = 0;
    for (;;) {
        PGresult* r = PQgetResult(pg);
        if (!r) {
            ++k;
            if (++nulosSeguidos > 1 || PQstatus(pg) == CONNECTION_BAD) break;
            continue;
        }
        nulosSeguidos = 0;
        const ExecStatusType estado = PQresultStatus(r);
        if (estado == PGRES_PIPELINE_SYNC) { PQclear(r); break; }
        const Respuesta a = k < respuestas.size() ? respuestas[k] : Respuesta{int(tanda.size()) - 1, false};
        const bool bien = estado == PGRES_TUPLES_OK || estado == PGRES_COMMAND_OK;
        // A preparation the server refused or skipped does not exist there.
        if (a.preparacion && !bien) preparadasEnTanda_.remove(tanda[a.sentencia].sql);
        if (estado == PGRES_FATAL_ERROR || estado == PGRES_NONFATAL_ERROR || estado == PGRES_BAD_RESPONSE) {
            if (fallida < 0) { fallida = std::max(a.sentencia, 0); error = ErrorDe(r, pg); }
        } else if (bien && !a.preparacion && a.sentencia == leida && fallida < 0) {
            afectadas = QByteArray(PQcmdTuples(r)).toInt();
            if (leidas && estado == PGRES_TUPLES_OK) {
                const int columnas = PQnfields(r), filas = PQntuples(r);
                leidas->campos.resize(columnas);
                for (int c = 0; c < columnas; ++c) {
                    leidas->campos[c].nombre = QString::fromUtf8(PQfname(r, c));
                    leidas->campos[c].tipo = conexion_detalle::TipoDesdeMeta(TipoLeido(PQftype(r, c)));
                }
                leidas->filas.resize(filas);
                for (int f = 0; f < filas; ++f) {
                    leidas->filas[f].resize(columnas);
                    for (int c = 0; c < columnas; ++c) leidas->filas[f][c] = ValorLeido(r, f, c);
                }
            }
        }
        PQclear(r);
    }
    if (!PQexitPipelineMode(pg)) {
        // Answers left unread would stop every later statement of the
        // driver: read what remains, or take the link for lost.
        while (PGresult* r = PQgetResult(pg)) PQclear(r);
        if (!PQexitPipelineMode(pg)) {
            enlacePerdido_ = true;
            if (fallida < 0) {
                fallida = int(tanda.size()) - 1;
                error = QSqlError("No se pudo cerrar el envio conjunto", QString::fromUtf8(PQerrorMessage(pg)),
                                  QSqlError::ConnectionError);
            }
        }
    }
    if (fallida < 0 && PQstatus(pg) == CONNECTION_BAD) {
        fallida = k < respuestas.size() ? std::max(respuestas[k].sentencia, 0) : int(tanda.size()) - 1;
        error = ErrorDe(nullptr, pg);
    }
    if (fallida >= 0) fallar(fallida, error);
    return afectadas;
}
