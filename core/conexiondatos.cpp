#include "conexiondatos.h"
#include "conexiondatos_p.h"

#include "dialogos.h"
#include "moneda.h"
#include "recordset.h"
#include "registro_errores.h"
#include "carpetas.h"
#include "soporte_sesion.h"
#include "texto_exacto.h"
#include "texto_cortado.h"

#include <QAtomicInt>
#include <unistd.h>
#include <QFileInfo>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>


namespace {

using conexion_detalle::FueraDeLiterales;

QAtomicInt contadorConexiones;
QAtomicInt enlacesIntentados;

// A searched piece reads as its text wherever a value is shown (logs, detail).
const bool textoExactoLegible =
    QMetaType::registerConverter<TextoExacto, QString>([](const TextoExacto& t) { return t.texto; });

// Splits a script into statements at ";" or line ends that close a statement,
// outside literals. Blank pieces are dropped.
QStringList DividirScript(const QString& sql) {
    QStringList partes;
    QString actual;
    const int n = sql.size();
    QChar comilla;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!comilla.isNull()) {
            actual += c;
            if (c == comilla) {
                if (i + 1 < n && sql[i + 1] == comilla) { actual += sql[++i]; continue; }
                comilla = QChar();
            }
            continue;
        }
        if (c == '\'' || c == '"') { comilla = c; actual += c; continue; }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') { // comment to end of line
            while (i < n && sql[i] != '\n' && sql[i] != '\r') ++i;
            actual += '\n';
            continue;
        }
        if (c == ';') {
            if (!actual.trimmed().isEmpty()) partes << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty()) partes << actual.trimmed();
    // "BEGIN TRANSACTION" / "COMMIT TRANSACTION" written on their own lines
    // without ";" are statements of their own.
    QStringList resultado;
    static const QRegularExpression palabras(
        R"(^\s*(BEGIN\s+TRANSACTION|COMMIT\s+TRANSACTION|ROLLBACK\s+TRANSACTION)\s*$)",
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& p : partes) {
        const QStringList lineas = p.split(QRegularExpression("[\r\n]"));
        bool tienePalabra = false;
        for (const QString& l : lineas)
            if (palabras.match(l).hasMatch()) tienePalabra = true;
        if (!tienePalabra) { resultado << p; continue; }
        QString acumulado;
        for (const QString& l : lineas) {
            if (palabras.match(l).hasMatch()) {
                if (!acumulado.trimmed().isEmpty()) resultado << acumulado.trimmed();
                acumulado.clear();
                resultado << l.trimmed();
            } else {
                acumulado += l + '\n';
            }
        }
        if (!acumulado.trimmed().isEmpty()) resultado << acumulado.trimmed();
    }
    return resultado;
}

// A statement that changes the catalogue.
bool EsDefinicion(const QString& sql) {
    static const QRegularExpression ddl(R"(^\s*(CREATE|DROP|ALTER)\b)", QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

int ContarMarcadores(const QString& sql) {
    int n = 0;
    FueraDeLiterales(sql, [&](const QString& t) { n += t.count('?'); return t; });
    return n;
}

} // namespace

int NumeroErrorNativo(Motor motor, const QSqlError& e) {
    const QString texto = e.databaseText() + " " + e.driverText();
    if (motor == Motor::PostgreSQL) {
        const QString estado = e.nativeErrorCode().trimmed();
        if (estado == "23505") return ErrorNativo::ClaveDuplicada;
        if (estado == "23503") return ErrorNativo::ClaveForanea;
        if (estado == "23502") return ErrorNativo::NuloNoPermitido;
        if (estado.startsWith("22")) return ErrorNativo::Conversion;
        if (estado == "55P03") return ErrorNativo::Bloqueo;
        if (estado == "57014") return ErrorNativo::TiempoAgotado;
        if (estado == "53100") return ErrorNativo::DiscoLleno;
        // 08: connection exceptions; 57P01-57P03: the server shut down or restarts.
        if (estado.startsWith("08") || estado.startsWith("57P") || e.type() == QSqlError::ConnectionError)
            return ErrorNativo::Conexion;
        return ErrorNativo::Otro;
    }
    // SQLITE_BUSY (another connection holds the lock) and SQLITE_FULL, extended codes included.
    const int codigo = e.nativeErrorCode().toInt() & 0xFF;
    if (codigo == 5 || texto.contains("database is locked")) return ErrorNativo::Bloqueo;
    if (codigo == 13 || texto.contains("database or disk is full")) return ErrorNativo::DiscoLleno;
    if (texto.contains("UNIQUE constraint failed") || texto.contains("PRIMARY KEY must be unique") ||
        texto.contains("is not unique"))
        return ErrorNativo::ClaveDuplicada;
    if (texto.contains("FOREIGN KEY constraint failed")) return ErrorNativo::ClaveForanea;
    if (texto.contains("NOT NULL constraint failed")) return ErrorNativo::NuloNoPermitido;
    if (texto.contains("datatype mismatch")) return ErrorNativo::Conversion;
    // Qt's driver files every failed step as a connection error: the file is
    // lost only when it cannot be opened or read (no code: it never opened).
    const bool sinCodigo = e.nativeErrorCode().trimmed().isEmpty();
    constexpr int kIoErr = 10, kCorrupt = 11, kCantOpen = 14, kNotADb = 26;
    if (e.type() == QSqlError::ConnectionError &&
        (sinCodigo || codigo == kIoErr || codigo == kCorrupt || codigo == kCantOpen || codigo == kNotADb))
        return ErrorNativo::Conexion;
    return ErrorNativo::Otro;
}

ConexionDatos::ConexionDatos()
    : nombreConexion_(QString("rendalia_%1").arg(contadorConexiones.fetchAndAddRelaxed(1))) {}

ConexionDatos::~ConexionDatos() { Desconectar(); }

bool ConexionDatos::Conectar(const QString& cadena) {
    Desconectar();
    errores_.clear();
    sinDesenlace_ = false; // a session of its own (Reconectar keeps it)
    if (!cadena.trimmed().isEmpty()) {
        for (const QString& par : cadena.split(';', Qt::SkipEmptyParts)) {
            const int igual = par.indexOf('=');
            if (igual < 0) continue;
            const QString clave = par.left(igual).trimmed().toUpper();
            const QString valor = par.mid(igual + 1).trimmed();
            if (clave == "SERVIDOR" || clave == "SERVER" || clave == "DATA SOURCE") Servidor = valor;
            else if (clave == "BASEDATOS" || clave == "DATABASE" || clave == "INITIAL CATALOG") BaseDatos = valor;
            else if (clave == "USUARIO" || clave == "UID" || clave == "USER ID") Usuario = valor;
            else if (clave == "CLAVE" || clave == "PWD" || clave == "PASSWORD") Clave = valor;
        }
    }
    motor_ = EsServidorSQLite(Servidor) ? Motor::SQLite : Motor::PostgreSQL;
    errorConexion_.clear();
    if (motor_ == Motor::SQLite) AbrirSQLite(); else AbrirPostgreSQL();
    // Rows a killed process kept for this database: written now when it is free.
    if (conectado_ && !reconectando_) {
        AdoptarFilasDelDisco();
        EscribirFilasAplazadas();
    }
    return conectado_;
}

namespace {

// Names of the schema objects of an attached or main database; false when
// the file cannot be read (the engine's error in *error).
bool ObjetosDe(QSqlDatabase& db, const QString& esquema, QStringList& nombres, QSqlError* error) {
    QSqlQuery q(db);
    if (!q.exec("SELECT UPPER(name) FROM " + esquema + ".sqlite_master")) {
        *error = q.lastError();
        return false;
    }
    while (q.next()) nombres << q.value(0).toString();
    return true;
}

QString TextoError(const QSqlError& e) {
    const QString d = e.databaseText().trimmed();
    return d.isEmpty() ? e.text().trimmed() : d;
}

} // namespace

void ConexionDatos::AbrirSQLite() {
    QString motivo;
    const QString archivo = RutaBaseSQLite(BaseDatos, &motivo);
    if (archivo.isEmpty()) {
        errorConexion_ = motivo.isEmpty() ? QStringLiteral("Sin base de datos") : motivo;
        return;
    }
    auto fallar = [&](const QString& ruta, const QString& causa) {
        errorConexion_ = QString::fromUtf8("No se pudo abrir la base de datos \"%1\": %2.").arg(ruta, causa);
        db_.close();
    };
    ++enlacesIntentados;
    db_ = QSqlDatabase::addDatabase("QSQLITE", nombreConexion_);
    db_.setDatabaseName(archivo);
    db_.setConnectOptions("QSQLITE_BUSY_TIMEOUT=15000"); // replaced by our own wait once open
    if (!db_.open()) return fallar(archivo, CausaErrorSQLite(TextoError(db_.lastError())));
    // Another station's lock is waited for up to a bound, not the engine's fixed time.
    InstalarEsperaOcupada();
    // Letter case is compared for every letter, as on the server.
    if (!InstalarMayusculas())
        return fallar(archivo, QString::fromUtf8("no se pudieron instalar las mayúsculas de la conexión"));
    // Nothing is written before the file is known to be ours (or empty):
    // a foreign database is left exactly as it was.
    QStringList objetos;
    QSqlError error;
    if (!ObjetosDe(db_, "main", objetos, &error)) return fallar(archivo, CausaErrorSQLite(TextoError(error)));
    if (!objetos.isEmpty() && !objetos.contains("VERSION_ESQUEMA"))
        return fallar(archivo, QString::fromUtf8("no es una base de datos de Rendalia (no se modificó)"));
    QString admin = archivo;
    admin.insert(admin.lastIndexOf('.'), "_admin");
    QSqlQuery q(db_);
    q.prepare("ATTACH DATABASE ? AS admin");
    q.addBindValue(admin);
    if (!q.exec()) return fallar(admin, CausaErrorSQLite(TextoError(q.lastError())));
    QStringList objetosAdmin;
    if (!ObjetosDe(db_, "admin", objetosAdmin, &error)) return fallar(admin, CausaErrorSQLite(TextoError(error)));
    if (!objetosAdmin.isEmpty() && !objetosAdmin.contains("VERSION_ESQUEMA")) {
        // Administration files made before they carried their own version
        // table are known by the company database's version.
        bool anterior = false;
        if (objetos.contains("VERSION_ESQUEMA") && q.exec("SELECT COUNT(*) FROM main.VERSION_ESQUEMA WHERE Version >= " +
                                                          QString::number(kVersionMarcaAdmin)) && q.next())
            anterior = q.value(0).toInt() == 0;
        if (!anterior) {
            q.exec("DETACH DATABASE admin");
            return fallar(admin, QString::fromUtf8("no es una base de administración de Rendalia (no se modificó)"));
        }
    }
    q.exec("PRAGMA foreign_keys = ON");
    if (!q.exec("PRAGMA journal_mode = WAL")) return fallar(archivo, CausaErrorSQLite(TextoError(q.lastError())));
    // Reads map the file instead of copying each page through a system call,
    // and the page cache holds a working set of a real customer table.
    q.exec("PRAGMA mmap_size = 268435456");
    q.exec("PRAGMA cache_size = -32768");
    conectado_ = true;
}

void ConexionDatos::AbrirPostgreSQL() {
    db_ = QSqlDatabase::addDatabase("QPSQL", nombreConexion_);
    QString host = Servidor.trimmed();
    int puerto = 5432;
    const int dosPuntos = host.lastIndexOf(':');
    if (dosPuntos > 0) {
        bool ok = false;
        const int p = host.mid(dosPuntos + 1).toInt(&ok);
        if (ok) { puerto = p; host = host.left(dosPuntos); }
    }
    db_.setHostName(host);
    db_.setPort(puerto);
    db_.setDatabaseName(BaseDatos.trimmed());
    db_.setUserName(Usuario);
    db_.setPassword(Clave);
    // The session's settings travel in the link's start-up message, not as
    // statements of their own, each a round trip (the driver's own "SET
    // DATESTYLE TO 'ISO'" changes the output style only, never the order).
    db_.setConnectOptions(QString("connect_timeout=10 options='-c client_min_messages=warning -c DateStyle=ISO,DMY "
                                  "-c statement_timeout=%1'")
                              .arg(qint64(tiempoEspera_) * 1000));
    ++enlacesIntentados;
    tiempoEnlace_ = -1;
    if (!db_.open()) { errorConexion_ = db_.lastError().text(); return; }
    tiempoEnlace_ = tiempoEspera_;
    sentencias_ += EnviosDeApertura();
    conectado_ = true;
}

int ConexionDatos::EnlacesIntentados() { return enlacesIntentados.loadRelaxed(); }

void ConexionDatos::OlvidarPreparadas() {
    if (db_.isValid() && db_.isOpen()) sentencias_ += qint64(preparadas_.size()) * CosteLiberar();
    preparadas_.clear();
}

void ConexionDatos::OlvidarLibres() {
    if (db_.isValid() && db_.isOpen())
        for (const auto& lista : std::as_const(libres_)) sentencias_ += qint64(lista.size()) * CosteLiberar();
    libres_.clear();
}

namespace {

// The driver's complaint that a statement could not be freed, when the
// link it belonged to was closed on purpose first.
QtMessageHandler gAvisosAnteriores = nullptr;
void SinAvisoDeLiberar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (tipo == QtWarningMsg && texto.startsWith(QLatin1String("Unable to free statement"))) return;
    if (gAvisosAnteriores) gAvisosAnteriores(tipo, contexto, texto);
}

} // namespace

void ConexionDatos::Desconectar() {
    // Rows kept for a free database are never lost: a last try; each that
    // still cannot go in stays in its file, let go for the next connection
    // to this database (the next start) to write; one that has no file is
    // put in the error log, once.
    if (!filasAplazadas_.isEmpty()) {
        EscribirFilasAplazadas();
        for (const FilaAplazada& f : std::exchange(filasAplazadas_, {})) {
            if (f.fd >= 0) {
                ::close(f.fd); // and its lock
                continue;
            }
            AnotarError(ErrorApp{f.fila.error != 0 ? f.fila.error : ErrorNativo::Otro,
                                 QString::fromUtf8(f.quizaEscrita ? "Fila de AUX_ERR quizá no escrita (se perdió la "
                                                                    "conexión al escribirla): "
                                                                  : "Fila de AUX_ERR no escrita: ") +
                                     f.fila.Insertar().TextoParaRegistro(),
                                 "ConexionDatos"},
                        0, "Desconectar");
        }
    }
    lectura_.reset();
    pendientes_.clear();
    beginPendiente_ = false;
    preparadasEnTanda_.clear();
    if (motor_ == Motor::PostgreSQL && db_.isValid() && db_.isOpen()) {
        // The server frees a session's prepared statements when it ends:
        // the link is closed before they are dropped, so that closing costs
        // one message instead of a DEALLOCATE round trip per statement.
        gAvisosAnteriores = qInstallMessageHandler(SinAvisoDeLiberar);
        db_.close();
        preparadas_.clear();
        libres_.clear();
        soltadas_.clear();
        qInstallMessageHandler(gAvisosAnteriores);
        gAvisosAnteriores = nullptr;
    }
    OlvidarPreparadas();
    OlvidarLibres();
    soltadas_.clear();
    ++generacion_;
    columnas_.clear();
    indicesClave_.clear();
    adaptadas_.clear(); // the next connection may be of the other engine
    tablasAdmin_.clear();
    if (db_.isValid()) {
        // SQLite keeps planner statistics only when asked: refreshed, within a
        // bounded effort, where this connection's queries would profit.
        if (motor_ == Motor::SQLite && EnlaceAbierto() && nivelTransaccion_ == 0) {
            // Not worth waiting for another station's lock as the program ends.
            const bool sinEsperaAntes = std::exchange(sinEspera_, true);
            const auto fin = qScopeGuard([&] { sinEspera_ = sinEsperaAntes; });
            QSqlQuery q(db_);
            q.exec("PRAGMA analysis_limit=400");
            q.exec("PRAGMA optimize");
        }
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombreConexion_);
    }
    conectado_ = false;
    nivelTransaccion_ = 0;
    transaccionPerdida_ = false;
    enlacePerdido_ = false;
}

bool ConexionDatos::Conectado() const { return EnlaceAbierto() || enlacePerdido_; }

QString ConexionDatos::ProveedorActivo() const {
    return motor_ == Motor::SQLite ? "QSQLITE" : "QPSQL";
}

QString ConexionDatos::CadenaConexion() const {
    return QString("Proveedor=%1;Servidor=%2;BaseDatos=%3;Usuario=%4")
        .arg(ProveedorActivo(), Servidor, BaseDatos, Usuario);
}

void ConexionDatos::FijarTiempoEspera(int segundos) {
    tiempoEspera_ = segundos < 0 ? 0 : segundos;
    if (EnlaceAbierto() && motor_ == Motor::PostgreSQL && tiempoEnlace_ != tiempoEspera_) {
        QSqlQuery q(Base());
        ++sentencias_;
        const bool hecho = q.exec(QString("SET statement_timeout = %1").arg(qint64(tiempoEspera_) * 1000));
        // A rollback of the transaction it was sent in undoes it.
        tiempoEnlace_ = hecho && nivelTransaccion_ == 0 ? tiempoEspera_ : -1;
    }
}

namespace {

// A text as it is bound: half of a surrogate pair is no character (SQLite
// would store bytes that are no UTF-8 and the server refuses them), and
// trailing blanks never count in a key. An error row's script writes it so
// too, so that run again it does what the program ran.
QString TextoEnlazado(const QString& texto) {
    // A text is bound as a text on every engine and path, a null QString
    // too (the empty text it reads as): NULL is only ever an empty QVariant.
    if (texto.isNull()) return QStringLiteral("");
    QString s = SinSurrogadosSueltos(texto);
    int fin = s.size();
    while (fin > 0 && s[fin - 1].isSpace()) --fin;
    s.truncate(fin);
    return s;
}

} // namespace

QString LiteralParaRegistro(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return "Null";
    if (v.metaType() == QMetaType::fromType<Moneda>()) return v.value<Moneda>().TextoSql();
    if (v.metaType() == QMetaType::fromType<TextoExacto>()) return ConexionDatos::Entrecomillar(v.value<TextoExacto>().texto, "'");
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Bool:
        return v.toString();
    case QMetaType::QDate: return "'" + v.toDate().toString("yyyy-MM-dd") + "'";
    case QMetaType::QDateTime: return "'" + v.toDateTime().toString("yyyy-MM-dd HH:mm:ss") + "'";
    case QMetaType::QString: return ConexionDatos::Entrecomillar(TextoEnlazado(v.toString()), "'");
    default: return ConexionDatos::Entrecomillar(v.toString(), "'");
    }
}

QString Sentencia::TextoParaRegistro() const {
    int k = 0;
    return FueraDeLiterales(sql, [&](const QString& t) {
        QString r;
        for (QChar c : t) {
            if (c == '?' && k < valores.size()) r += LiteralParaRegistro(valores[k++]);
            else r += c;
        }
        return r;
    });
}

QVariant ConexionDatos::ValorParaEnlazar(const QVariant& v) const {
    if (!v.isValid()) return QVariant(QMetaType::fromType<QString>());
    if (v.metaType() == QMetaType::fromType<Moneda>()) return v.value<Moneda>().TextoSql();
    // Trailing blanks never count in a key; a searched piece keeps them.
    if (v.metaType() == QMetaType::fromType<TextoExacto>()) {
        const QString& t = v.value<TextoExacto>().texto;
        return t.isNull() ? QStringLiteral("") : t;
    }
    if (v.isNull()) return v;
    switch (v.typeId()) {
    case QMetaType::QString: return TextoEnlazado(v.toString());
    case QMetaType::QDate: return v.toDate().toString("yyyy-MM-dd");
    case QMetaType::QDateTime: return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
    case QMetaType::Bool:
        return motor_ == Motor::SQLite ? QVariant(v.toBool() ? 1 : 0) : v;
    default: return v;
    }
}

QString TextoDelServidor(const QString& texto) {
    // What the driver adds to the server's words: the statement as it sent
    // it ("LINE 1: PREPARE qpsqlpstmt_1b AS ..."), the caret under it, the
    // SQLSTATE in brackets. Where in the server it happened (CONTEXT: "while
    // locking tuple (0,8) in relation ...", a function's line; the QUERY
    // that ran there; LOCATION) is no more the operator's: it runs to the
    // end of the text. The server's message, detail and hint stay.
    static const QRegularExpression linea(R"(^LINE \d+:)");
    static const QRegularExpression marca(R"(^\^+$)");
    static const QRegularExpression estado(R"(\s*\([0-9A-Z]{5}\)$)");
    static const QRegularExpression donde(R"(^(CONTEXT|QUERY|LOCATION|CONTEXTO|CONSULTA|UBICACI\S*):)");
    QStringList quedan;
    for (QString l : texto.split('\n')) {
        l = l.trimmed();
        if (donde.match(l).hasMatch()) break;
        if (l.isEmpty() || linea.match(l).hasMatch() || marca.match(l).hasMatch() || l.contains("qpsqlpstmt_")) continue;
        quedan << l;
    }
    if (!quedan.isEmpty()) quedan.last().remove(estado);
    return quedan.join(' ').trimmed();
}

ErrorApp ConexionDatos::RegistrarError(const QSqlError& e, const QString& sql) {
    ErrorApp err;
    err.numero = NumeroErrorNativo(motor_, e);
    // A link the server dropped (an immediate stop, a crash) gives errors
    // without an SQLSTATE; the connection's own state tells it apart.
    if (err.numero != ErrorNativo::Conexion && EnlaceCaido()) err.numero = ErrorNativo::Conexion;
    QString d = motor_ == Motor::PostgreSQL ? TextoDelServidor(e.databaseText()) : e.databaseText().trimmed();
    if (d.isEmpty()) d = e.text().trimmed();
    if (d.isEmpty()) d = "Error de base de datos";
    // Told in the program's words; the engine's follows for whoever reads the log.
    if (err.numero == ErrorNativo::DiscoLleno)
        d = QString::fromUtf8("No hay espacio en el disco de la base de datos: no se pudo grabar. Libere espacio y "
                              "vuelva a intentarlo. (") + d + ")";
    err.descripcion = d;
    err.origen = "ConexionDatos";
    Q_UNUSED(sql);
    errores_.append(err);
    if (nivelTransaccion_ > 0) transaccionFallida_ = true;
    return err;
}

QSqlQuery& ConexionDatos::Preparada(const QString& sql, const QVariantList& valores) {
    EnviarPendientes();
    auto it = preparadas_.find(sql);
    if (it == preparadas_.end()) {
        if (preparadas_.size() > 256) OlvidarPreparadas(); // keep the cache bounded
        auto q = std::make_shared<QSqlQuery>(db_);
        q->setForwardOnly(motor_ == Motor::SQLite);
        sentencias_ += CosteLiberar(); // PREPARE
        if (!q->prepare(sql)) throw ErrorBaseDatos(RegistrarError(q->lastError(), sql));
        it = preparadas_.insert(sql, q);
    }
    QSqlQuery& q = **it;
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, ValorParaEnlazar(valores[i]));
    ++sentencias_;
    if (!q.exec()) {
        const auto err = RegistrarError(q.lastError(), sql);
        q.finish();
        throw ErrorBaseDatos(err);
    }
    return q;
}

std::unique_ptr<ConexionDatos> ConexionDatos::Gemela() const {
    auto otra = std::make_unique<ConexionDatos>();
    otra->Servidor = Servidor;
    otra->BaseDatos = BaseDatos;
    otra->Usuario = Usuario;
    otra->Clave = Clave;
    otra->Proveedor = Proveedor;
    otra->Administrador = Administrador;
    otra->FijarTiempoEspera(tiempoEspera_);
    return otra;
}

ConexionDatos& ConexionDatos::ConexionLectura() {
    if (motor_ != Motor::PostgreSQL || !conectado_) return *this;
    if (!lectura_) {
        auto otra = Gemela();
        if (!otra->Conectar()) return *this;
        lectura_ = std::move(otra);
    }
    return *lectura_;
}

std::shared_ptr<QSqlQuery> ConexionDatos::TomarConsulta(const QString& sql, int* generacion) {
    EnviarPendientes();
    *generacion = generacion_;
    auto it = libres_.find(sql);
    if (it != libres_.end() && !it->isEmpty()) return it->takeLast();
    auto q = std::make_shared<QSqlQuery>(db_);
    q->setForwardOnly(motor_ == Motor::SQLite);
    sentencias_ += CosteLiberar(); // PREPARE
    if (!q->prepare(sql)) throw ErrorBaseDatos(RegistrarError(q->lastError(), sql));
    return q;
}

void ConexionDatos::DevolverConsulta(const QString& sql, std::shared_ptr<QSqlQuery> q, int generacion) {
    if (!q) return;
    if (generacion != generacion_ || !conectado_) {
        if (conectado_) sentencias_ += CosteLiberar(); // the driver drops it
        SoltarConsulta(std::move(q));
        return;
    }
    if (libres_.size() > 256) OlvidarLibres(); // keep the cache bounded
    QList<std::shared_ptr<QSqlQuery>>& lista = libres_[sql];
    if (lista.size() < 4) {
        lista << std::move(q);
    } else {
        sentencias_ += CosteLiberar();
        SoltarConsulta(std::move(q));
    }
}

void ConexionDatos::SoltarConsulta(std::shared_ptr<QSqlQuery> q) {
    if (!q) return;
    q->finish();
    if (motor_ == Motor::PostgreSQL && nivelTransaccion_ > 0 && db_.isValid() && db_.isOpen())
        soltadas_ << std::move(q);
}

void ConexionDatos::LiberarSoltadas() {
    if (nivelTransaccion_ == 0) soltadas_.clear();
}

bool ConexionDatos::EsPalabraTransaccion(const QString& sql, QString* accion) {
    static const QRegularExpression re(R"(^\s*(BEGIN|COMMIT|ROLLBACK)\s+TRAN(SACTION)?\s*;?\s*$)",
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) return false;
    *accion = m.captured(1).toUpper();
    return true;
}

void ConexionDatos::EjecutarTexto(const QString& sql) {
    QSqlQuery q(Base());
    ++sentencias_;
    if (!q.exec(sql)) throw ErrorBaseDatos(RegistrarError(q.lastError(), sql));
}

void ConexionDatos::EjecutarEntero(const QString& sql) {
    QSqlDatabase& db = Base();
    if (latido_ && motor_ == Motor::PostgreSQL) {
        EjecutarConLatido(sql);
        return;
    }
    QSqlQuery q(db);
    ++sentencias_;
    if (!q.exec(sql)) throw ErrorBaseDatos(RegistrarError(q.lastError(), sql));
}

int ConexionDatos::Ejecutar(const QString& sql, const QVariantList& valores) {
    AnotarEnUnidad(sql, valores);
    return ConReconexion([&] { return EjecutarUnaVez(sql, valores); });
}

int ConexionDatos::EjecutarUnaVez(const QString& sql, const QVariantList& valores) {
    if (!Conectado()) {
        ErrorApp e{ErrorNativo::Conexion, "No hay conexion con la base de datos", "ConexionDatos"};
        errores_.append(e);
        throw ErrorBaseDatos(e);
    }
    // One plain statement (the common case) skips the script splitter.
    const bool simple = !sql.contains(QLatin1Char(';')) && !sql.contains(QLatin1Char('\n')) &&
                        !sql.contains(QLatin1Char('\r')) && !sql.contains(QLatin1String("--"));
    if (!pendientes_.isEmpty()) {
        QString accion;
        if (!simple || EsPalabraTransaccion(sql, &accion) || EsDefinicion(sql)) EnviarPendientes();
        else return EnviarEnUnViaje(Sentencia(AdaptarSQL(sql), valores), nullptr);
    }
    const QStringList partes = simple ? QStringList{sql} : DividirScript(sql);
    // A script that opens its own transaction and fails part-way rolls it
    // back at once: nothing of it stays, and no lock waits for the caller.
    const int nivelInicial = nivelTransaccion_;
    int filas = 0, k = 0;
    try {
        for (const QString& parte : partes) {
            QString accion;
            if (EsPalabraTransaccion(parte, &accion)) {
                if (accion == "BEGIN") IniciarTransaccion();
                else if (accion == "COMMIT") ConfirmarTransaccion();
                else DeshacerTransaccion();
                continue;
            }
            if (EsDefinicion(parte)) { // the catalogue changes: forget what was learnt of it
                adaptadas_.clear();
                tablasAdmin_.clear();
                columnas_.clear();
                indicesClave_.clear();
                OlvidarLibres();
                ++generacion_;
            }
            const QString adaptada = AdaptarSQL(parte);
            const int n = partes.size() == 1 ? int(valores.size()) : ContarMarcadores(parte);
            if (n == 0 && latido_ && motor_ == Motor::PostgreSQL) {
                filas = EjecutarConLatido(adaptada);
            } else if (n == 0) {
                QSqlQuery q(db_);
                ++sentencias_;
                if (!q.exec(adaptada)) throw ErrorBaseDatos(RegistrarError(q.lastError(), adaptada));
                filas = q.numRowsAffected();
            } else {
                QSqlQuery& q = Preparada(adaptada, valores.mid(k, n));
                filas = q.numRowsAffected();
                q.finish();
                k += n;
            }
            ++hechas_;
        }
    } catch (...) {
        while (nivelTransaccion_ > nivelInicial) DeshacerTransaccion();
        throw;
    }
    return filas;
}

QVariant ConexionDatos::Escalar(const QString& sql, const QVariantList& valores) {
    auto rs = AbrirRecordset(sql, valores);
    return rs->Fin() ? QVariant() : rs->Valor(0);
}

std::unique_ptr<Recordset> ConexionDatos::AbrirRecordset(const QString& sql, const QVariantList& valores,
                                                         Cursor cursor) {
    AnotarEnUnidad(sql, valores);
    return ConReconexion([&] {
        if (!Conectado()) {
            ErrorApp e{ErrorNativo::Conexion, "No hay conexion con la base de datos", "ConexionDatos"};
            errores_.append(e);
            throw ErrorBaseDatos(e);
        }
        const bool deUnViaje = lecturasDeUnViaje_ > 0 && motor_ == Motor::PostgreSQL && nivelTransaccion_ == 0 &&
                               cursor == Cursor::Adelante && !valores.isEmpty();
        if ((!pendientes_.isEmpty() && cursor != Cursor::Flujo) || deUnViaje) {
            FilasLeidas leidas;
            const QString adaptada = AdaptarSQL(sql);
            EnviarEnUnViaje(Sentencia(adaptada, valores), &leidas);
            return std::make_unique<Recordset>(*this, std::move(leidas.campos), std::move(leidas.filas), adaptada,
                                               cursor);
        }
        return std::make_unique<Recordset>(*this, AdaptarSQL(sql), valores, cursor);
    });
}

void ConexionDatos::CerrarRecordset(std::unique_ptr<Recordset>& rs) { rs.reset(); }

int ConexionDatos::MostrarError(const ErrorApp& error, const QString& rutina) {
    return MuestraError(error, Estilo::AbortarReintentarIgnorar | Estilo::Critico, rutina);
}
