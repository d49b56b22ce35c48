// Waiting for another station's lock. SQLite: the engine's own busy wait
// gave up after a fixed time, and a loaded machine with several stations
// saving at once passed it; a save now waits, with the banner and its
// Cancel, up to a bound. PostgreSQL: a lock waited inside the driver showed
// nothing until the statement time-out; a save now meets a short
// lock_timeout, rolls back and waits the same way.
#include "conexiondatos.h"
#include "conexiondatos_p.h"

#include "carpetas.h"
#include "cartel.h"
#include "puerta_eventos.h"
#include "registro_errores.h"
#include "texto_cortado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A caller that shows the wait gets the engine back this often.
constexpr qint64 kTramoMs = 250;

} // namespace

int ConexionDatos::EsperaOcupada(void* conexion, int veces) {
    auto* c = static_cast<ConexionDatos*>(conexion);
    if (veces == 0) c->esperaOcupada_.start();
    const qint64 ms = c->esperaOcupada_.elapsed();
    if (c->sinEspera_ || (c->esperaUnica_ && c->esperaAgotada_)) return 0;
    const qint64 tope = c->esperaMaximaMs_ - (c->esperaUnica_ ? c->esperadoMs_ : 0);
    if (ms >= tope) return 0;
    if (c->esperaPorTramos_ && ms >= kTramoMs) return 0;
    // Short pauses first: the other station's save is usually brief.
    static constexpr int kPausas[] = {1, 2, 5, 10, 15, 20};
    const int pausa = kPausas[std::min<int>(veces, std::size(kPausas) - 1)];
    QThread::msleep(ulong(std::min<qint64>(pausa, tope - ms)));
    return 1;
}

void ConexionDatos::InstalarEsperaOcupada() {
    const QVariant h = db_.driver() ? db_.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return;
    if (sqlite3* s = *static_cast<sqlite3* const*>(h.constData())) sqlite3_busy_handler(s, &EsperaOcupada, this);
}

void ConexionDatos::Latir() {
    if (!latido_ || (ultimoLatido_.isValid() && ultimoLatido_.elapsed() < latidoMs_)) return;
    ultimoLatido_.start();
    latido_();
}

int ConexionDatos::LatidoSQLite(void* conexion) {
    static_cast<ConexionDatos*>(conexion)->Latir();
    return 0; // never interrupts the statement
}

void ConexionDatos::FijarLatido(std::function<void()> latido, int cadaMs) {
    latido_ = std::move(latido);
    latidoMs_ = cadaMs;
    ultimoLatido_.start();
    const QVariant h = db_.isValid() && db_.driver() ? db_.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return;
    // Some thousands of the engine's steps take well under a beat.
    if (sqlite3* s = *static_cast<sqlite3* const*>(h.constData()))
        sqlite3_progress_handler(s, latido_ ? 20000 : 0, latido_ ? &LatidoSQLite : nullptr, this);
}

void ConexionDatos::EsperarOtraEstacion(const std::function<void()>& paso, const std::function<bool()>& repetible) {
    if (motor_ != Motor::SQLite) {
        paso();
        return;
    }
    EsperarBloqueo(paso, repetible);
}

void ConexionDatos::ReintentarSiOcupada(const std::function<void()>& unidad) {
    if (!esperaUnica_) {
        unidad();
        return;
    }
    // A server waited kEsperaBloqueoServidorMs for the lock before each
    // failed try (SQLite waits at the transaction's start, inside the unit);
    // the unit rolled back, so nothing is held while it waits.
    EsperarBloqueo(unidad, {});
}

void ConexionDatos::EsperarBloqueo(const std::function<void()>& paso, const std::function<bool()>& repetible) {
    const bool porTramosAntes = esperaPorTramos_;
    esperaPorTramos_ = EnHiloPrincipal();
    const auto fin = qScopeGuard([&] { esperaPorTramos_ = porTramosAntes; });
    // Shown once the wait begins; the banner of the work that waited comes back after it.
    CartelDeEspera cartel(QString::fromUtf8("Esperando a otra estación"));
    QElapsedTimer reloj;
    reloj.start();
    // Inside a command the bound is the command's: what its earlier waits
    // took counts. A step that went through at its first try waited nothing
    // here (the waits inside it counted themselves): its work is no wait.
    const qint64 yaEsperado = esperaUnica_ ? esperadoMs_ : 0;
    bool ocupada = false;
    const auto cuenta = qScopeGuard([&] {
        if (esperaUnica_ && ocupada) esperadoMs_ = std::max(esperadoMs_, yaEsperado + reloj.elapsed());
    });
    // Told in the program's words alone: the engine's text of the busy try
    // ("lock timeout", "database is locked", where the row lay) says nothing
    // the operator can act on, and "timeout" where he cancelled is untrue.
    auto noGuardado = [&](FinEspera fin) {
        const ErrorApp e = ErrorEsperaDetenida(fin, int((esperaMaximaMs_ + 999) / 1000));
        // A new stop (not a later wait of a command already stopped) gets
        // its log line once its box is answered.
        if (!esperaUnica_ || !esperaAgotada_) NotarDetencionPorAnotar(e);
        if (esperaUnica_) {
            if (!esperaAgotada_) detencionDicha_ = false; // a new stop, not told yet
            esperaAgotada_ = true;
            errorQueDetuvo_ = e;
        }
        errores_.append(e);
        throw ErrorBaseDatos(e);
    };
    for (;;) {
        try {
            paso();
            return;
        } catch (const ErrorBaseDatos& e) {
            if (e.nativo() != ErrorNativo::Bloqueo || (repetible && !repetible())) throw;
            // A wait inside this one already ended it, and said why.
            if (FinDeEspera(e.error()) != FinEspera::Ninguno) throw;
            // A try that must not wait (the deferred rows) ends here.
            if (sinEspera_) throw;
        }
        ocupada = true;
        // The busy try is no error of the work: it is tried again.
        if (!errores_.isEmpty() && errores_.last().numero == ErrorNativo::Bloqueo) errores_.removeLast();
        // The command's bound ran out in an earlier wait.
        if (esperaUnica_ && esperaAgotada_)
            noGuardado(FinDeEspera(errorQueDetuvo_) == FinEspera::Cancelada ? FinEspera::Cancelada : FinEspera::Agotada);
        const qint64 ms = yaEsperado + reloj.elapsed();
        if (ms >= esperaMaximaMs_) noGuardado(FinEspera::Agotada);
        if (!esperaPorTramos_) continue;
        const bool sigue = cartel.Mostrar(QString::fromUtf8("Otra estación está grabando en la base de datos"),
                                          QString::fromUtf8("Esperando hace %1 s (hasta %2 s)")
                                              .arg(ms / 1000)
                                              .arg(esperaMaximaMs_ / 1000),
                                          TextoCancelarEspera());
        if (!sigue) noGuardado(FinEspera::Cancelada);
    }
}

namespace {

// PostgreSQL: the session's lock_timeout. A failure leaves the server's
// default (a lock waited for up to the statement time-out), never a broken
// save. False when nothing was sent (no link open yet, another engine).
bool FijarEsperaDeBloqueo(ConexionDatos& c, const QString& sql) {
    if (c.motor() != Motor::PostgreSQL || !c.Conectado() || c.EnTransaccion()) return false;
    QSqlQuery q(c.Base());
    c.ContarSentencias();
    q.exec(sql);
    return true;
}

} // namespace

EsperaUnica::EsperaUnica(ConexionDatos& c, bool propia) : c_(c), antes_(c.esperaUnica_) {
    if (antes_) {
        if (!propia) return; // an outer one holds the bound
        // A bound of its own; the outer one's is given back at the end.
        propia_ = true;
        esperadoAntes_ = c_.esperadoMs_;
        agotadaAntes_ = c_.esperaAgotada_;
        c_.esperadoMs_ = 0;
        c_.esperaAgotada_ = false;
        return;
    }
    // The database may be free again: what an earlier command could not write goes first.
    c_.EscribirFilasAplazadas();
    c_.esperaUnica_ = true;
    c_.esperadoMs_ = 0;
    c_.esperaAgotada_ = false;
    c_.errorQueDetuvo_ = ErrorApp();
    // Opened before the link (the start-up): the session keeps the server's
    // bound, and each unit bounds its own (SqlTopeDeEspera).
    c_.topeDeSesion_ =
        FijarEsperaDeBloqueo(c_, QString("SET lock_timeout = %1").arg(ConexionDatos::kEsperaBloqueoServidorMs));
}

EsperaUnica::~EsperaUnica() {
    if (propia_) {
        // A save stopped by Cancel or its bound stops the command around it
        // too: what the command would do after it does not run.
        c_.esperadoMs_ = esperadoAntes_;
        c_.esperaAgotada_ = agotadaAntes_ || c_.esperaAgotada_;
        return;
    }
    if (antes_) return;
    c_.esperaUnica_ = false;
    c_.esperadoMs_ = 0;
    c_.esperaAgotada_ = false;
    if (std::exchange(c_.topeDeSesion_, false)) FijarEsperaDeBloqueo(c_, "RESET lock_timeout");
    c_.EscribirFilasAplazadas();
}

QString ConexionDatos::SqlTopeDeEspera() const {
    if (motor_ != Motor::PostgreSQL || !esperaUnica_) return QString();
    return QString("SET LOCAL lock_timeout = %1").arg(kEsperaBloqueoServidorMs);
}

EsperaBreve::EsperaBreve(ConexionDatos& c, int milisegundos)
    : c_(c), ms_(milisegundos), maximaAntes_(c.esperaMaximaMs_), unicaAntes_(c.esperaUnica_),
      esperadoAntes_(c.esperadoMs_), agotadaAntes_(c.esperaAgotada_) {
    // A command stopped by Cancel or its bound waits no more, this included.
    if (unicaAntes_ && agotadaAntes_) ms_ = 0;
    c_.esperaMaximaMs_ = std::min(maximaAntes_, ms_);
    // Outside the command's bound: what it waits neither counts there nor stops it.
    c_.esperaUnica_ = false;
    c_.esperadoMs_ = 0;
    c_.esperaAgotada_ = false;
}

EsperaBreve::~EsperaBreve() {
    c_.esperaMaximaMs_ = maximaAntes_;
    c_.esperaUnica_ = unicaAntes_;
    c_.esperadoMs_ = esperadoAntes_;
    c_.esperaAgotada_ = agotadaAntes_;
}

QString EsperaBreve::SqlTope() const {
    if (c_.motor() != Motor::PostgreSQL) return QString();
    // 0 would be no bound at all.
    return QString("SET LOCAL lock_timeout = %1").arg(std::max(1, std::min(ms_, c_.esperaMaximaMs_)));
}

Sentencia FilaAuxErr::Insertar() const {
    return Sentencia("INSERT INTO AUX_ERR (Proceso, Fecha, Error, Descripcion, sql, PC, Usuario) VALUES (?,?,?,?,?,?,?)",
                     {proceso, fecha, error, descripcion, sql, pc, usuario});
}

namespace {

// A kept row's file: this marker, then the database it belongs to, the
// row's own identity and its seven values, each its length (4 bytes,
// big-endian) and its UTF-8 text; the date as ISO text, the error number
// in decimal digits. Nothing else: what a file holds is read as text and
// numbers, never run. The earlier layout (marker 2, no identity) is still
// read: files it left are written once, known by their values.
constexpr char kMarcaFila[] = "RENDALIA AUX_ERR 3\n";
constexpr char kMarcaFilaSinIdentidad[] = "RENDALIA AUX_ERR 2\n";
constexpr qsizetype kLargoMarca = sizeof kMarcaFila - 1;
static_assert(sizeof kMarcaFila == sizeof kMarcaFilaSinIdentidad);
constexpr int kCamposFila = 9;
constexpr qint64 kMaximoFila = 4 * 1024 * 1024;
const QString kFormatoFecha = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
// Put where a text was cut to its column.
const QString kMarcaCorte = QString::fromUtf8("[…]");

QByteArray ArchivoDeFila(const QString& identidad, const FilaAuxErr& f) {
    QByteArray datos(kMarcaFila, kLargoMarca);
    const QString campos[kCamposFila] = {identidad,     f.identidad, f.proceso, f.fecha.toString(kFormatoFecha),
                                         QString::number(f.error), f.descripcion, f.sql, f.pc, f.usuario};
    for (const QString& campo : campos) {
        const QByteArray texto = campo.toUtf8();
        const quint32 n = quint32(texto.size());
        const char largo[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        datos.append(largo, 4).append(texto);
    }
    return datos;
}

// The row a file holds; nullopt, with the reason, when it is not one: its
// marker first, then its layout (its fields filling it exactly), then
// each value as the text or number it must be.
std::optional<std::pair<QString, FilaAuxErr>> FilaDeArchivo(const QByteArray& datos, QString& motivo) {
    const bool conIdentidad = datos.startsWith(QByteArrayView(kMarcaFila, kLargoMarca));
    if (datos.size() < kLargoMarca ||
        (!conIdentidad && !datos.startsWith(QByteArrayView(kMarcaFilaSinIdentidad, kLargoMarca)))) {
        motivo = "no es una fila guardada por el programa";
        return std::nullopt;
    }
    const int campos = conIdentidad ? kCamposFila : kCamposFila - 1;
    QList<QByteArrayView> partes;
    qsizetype i = kLargoMarca;
    for (int k = 0; k < campos; ++k) {
        if (datos.size() - i < 4) break;
        const auto* b = reinterpret_cast<const unsigned char*>(datos.constData() + i);
        const quint32 n = quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
        i += 4;
        if (n > quint64(datos.size() - i)) break;
        partes << QByteArrayView(datos.constData() + i, qsizetype(n));
        i += qsizetype(n);
    }
    if (partes.size() != campos || i != datos.size()) {
        motivo = "su contenido no tiene la forma de una fila";
        return std::nullopt;
    }
    // The earlier layout has no identity: an empty one in its place.
    if (!conIdentidad) partes.insert(1, QByteArrayView());
    QString textos[kCamposFila];
    for (int k = 0; k < kCamposFila; ++k) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        textos[k] = utf8(partes[k]);
        if (utf8.hasError() || textos[k].contains(QChar(0))) {
            motivo = "tiene un texto que no es UTF-8";
            return std::nullopt;
        }
    }
    FilaAuxErr f;
    f.identidad = textos[1];
    f.proceso = textos[2];
    f.fecha = QDateTime::fromString(textos[3], kFormatoFecha);
    bool numero = false;
    f.error = textos[4].toInt(&numero);
    f.descripcion = textos[5];
    f.sql = textos[6];
    f.pc = textos[7];
    f.usuario = textos[8];
    static const QRegularExpression kEntero(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!f.fecha.isValid() || !numero || !kEntero.match(textos[4]).hasMatch()) {
        motivo = "su fecha o su número de error no son válidos";
        return std::nullopt;
    }
    static const QRegularExpression kIdentidad(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    if (conIdentidad && !kIdentidad.match(f.identidad).hasMatch()) {
        motivo = "su identidad no es válida";
        return std::nullopt;
    }
    return std::pair{textos[0], f};
}

// The folder of the rows kept on disk: "filas-aux-err" of the data folder,
// a folder of the user's that no one else can enter (not a link). Empty
// when it cannot be had.
QString CarpetaFilas() {
    const QString carpeta = Carpetas::Datos() + "filas-aux-err";
    const QByteArray ruta = QFile::encodeName(carpeta);
    ::mkdir(ruta.constData(), 0700);
    const int fd = ::open(ruta.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return QString();
    struct stat st {};
    bool propia = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    if (propia && (st.st_mode & 077) != 0) propia = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return propia ? carpeta + "/" : QString();
}

bool EscribirTodo(int fd, const QByteArray& datos) {
    for (qsizetype hecho = 0; hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += n;
    }
    return true;
}

// A file that is not a kept row: left aside under a name no start reads
// again (never deleted: it may be someone's), one line in the error log.
void DejarAparte(const QString& carpeta, const QString& nombre, const QString& motivo) {
    const QString aparte = carpeta + "aparte-" + nombre;
    const bool movido = ::rename(QFile::encodeName(carpeta + nombre).constData(), QFile::encodeName(aparte).constData()) == 0;
    AnotarError(ErrorApp{ErrorNativo::Otro,
                         QString::fromUtf8("Archivo de fila de AUX_ERR no leído (%1): %2%3")
                             .arg(motivo, carpeta + nombre,
                                  movido ? QString::fromUtf8(", dejado aparte como ") + aparte : QString()),
                         "ConexionDatos"},
                0, "AdoptarFilasDelDisco");
}

// The moment a row is kept, in nanoseconds: never the same twice nor
// earlier than the last in this process, so rows of one process keep their
// order however close they come.
qint64 MomentoDeFila() {
    static std::atomic<qint64> ultimo{0};
    struct timespec ahora {};
    ::clock_gettime(CLOCK_REALTIME, &ahora);
    qint64 momento = qint64(ahora.tv_sec) * 1000000000 + ahora.tv_nsec;
    qint64 antes = ultimo.load();
    while (!ultimo.compare_exchange_weak(antes, std::max(momento, antes + 1))) {
    }
    return std::max(momento, antes + 1);
}

// When a kept row's file was made: from its name ("fila-" and the moment),
// else (a file of the earlier layout) its last change.
qint64 OrdenDeFila(const QString& carpeta, const QString& nombre) {
    static const QRegularExpression kMomento(QStringLiteral("^fila-([0-9]{20})-"));
    if (const auto m = kMomento.match(nombre); m.hasMatch()) return m.captured(1).toLongLong();
    struct stat st {};
    if (::lstat(QFile::encodeName(carpeta + nombre).constData(), &st) != 0) return 0;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

QString ConexionDatos::IdentidadBase() const {
    if (motor_ == Motor::SQLite) {
        const QFileInfo archivo(db_.databaseName());
        return "sqlite|" + (archivo.canonicalFilePath().isEmpty() ? archivo.absoluteFilePath() : archivo.canonicalFilePath());
    }
    return QString("postgresql|%1|%2|%3|%4").arg(db_.hostName()).arg(db_.port()).arg(db_.databaseName(), db_.userName());
}

void ConexionDatos::GuardarFilaEnDisco(FilaAplazada& f) const {
    const QString carpeta = CarpetaFilas();
    if (carpeta.isEmpty()) return;
    const QByteArray datos = ArchivoDeFila(IdentidadBase(), f.fila);
    // Its name starts with the moment it was made, so the next start
    // writes the rows in the order they were made (OrdenDeFila).
    const QString momento = QString("%1-").arg(MomentoDeFila(), 20, 10, QChar('0'));
    // Written whole under a passing name, then given its own: a reader
    // never meets half a row. The lock stays with this process's handle.
    QByteArray temporal = QFile::encodeName(carpeta + ".fila-" + momento + "XXXXXX");
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return;
    QByteArray nombre = temporal;
    nombre.replace(QFile::encodeName(carpeta + ".fila-"), QFile::encodeName(carpeta + "fila-"));
    if (::fchmod(fd, 0600) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !EscribirTodo(fd, datos) ||
        ::fsync(fd) != 0 || ::rename(temporal.constData(), nombre.constData()) != 0) {
        ::unlink(temporal.constData());
        ::close(fd);
        return;
    }
    // The new name itself reaches the disk too.
    const int dir = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    f.archivo = QFile::decodeName(nombre);
    f.fd = fd;
}

void ConexionDatos::BorrarFilaDelDisco(const FilaAplazada& f) {
    if (f.fd < 0) return;
    ::unlink(QFile::encodeName(f.archivo).constData());
    ::close(f.fd); // and its lock
}

void ConexionDatos::AdoptarFilasDelDisco() {
    const QString carpeta = CarpetaFilas();
    if (carpeta.isEmpty()) return;
    const QString mia = IdentidadBase();
    QStringList nombres = QDir(carpeta).entryList({"fila-*"}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    // In the order they were made, whichever process made them.
    QHash<QString, qint64> orden;
    for (const QString& nombre : std::as_const(nombres)) orden.insert(nombre, OrdenDeFila(carpeta, nombre));
    std::stable_sort(nombres.begin(), nombres.end(),
                     [&](const QString& a, const QString& b) { return orden.value(a) < orden.value(b); });
    for (const QString& nombre : std::as_const(nombres)) {
        const QString ruta = carpeta + nombre;
        const QByteArray rutaLocal = QFile::encodeName(ruta);
        // Only a plain file of this user's, never through a link.
        struct stat antes {};
        if (::lstat(rutaLocal.constData(), &antes) != 0) continue;
        if (!S_ISREG(antes.st_mode) || antes.st_uid != ::geteuid()) {
            DejarAparte(carpeta, nombre, S_ISLNK(antes.st_mode) ? QString::fromUtf8("es un enlace")
                                         : !S_ISREG(antes.st_mode) ? QString::fromUtf8("no es un archivo común")
                                                                   : QString::fromUtf8("es de otro usuario"));
            continue;
        }
        const int fd = ::open(rutaLocal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != antes.st_dev || st.st_ino != antes.st_ino) {
            ::close(fd); // changed meanwhile: the next start looks again
            continue;
        }
        // Held by a living process (this one's other connections too): its own.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        if (st.st_size > kMaximoFila) {
            ::close(fd);
            DejarAparte(carpeta, nombre, QString::fromUtf8("es demasiado grande"));
            continue;
        }
        QFile archivo;
        QByteArray datos;
        if (archivo.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) datos = archivo.read(kMaximoFila + 1);
        archivo.close();
        QString motivo;
        const auto leida = FilaDeArchivo(datos, motivo);
        if (!leida) {
            ::close(fd);
            DejarAparte(carpeta, nombre, motivo);
            continue;
        }
        if (leida->first != mia) {
            ::close(fd); // another database's: it waits for a connection to it
            continue;
        }
        FilaAplazada f;
        f.fila = leida->second;
        // The process that kept it may have written it before it ended.
        f.quizaEscrita = true;
        f.archivo = ruta;
        f.fd = fd;
        filasAplazadas_ << f;
    }
}

void ConexionDatos::AplazarFila(const FilaAuxErr& fila) {
    FilaAplazada f;
    f.fila = fila;
    if (f.fila.identidad.isEmpty()) f.fila.identidad = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // On disk before the first try: a process killed during it loses nothing.
    GuardarFilaEnDisco(f);
    filasAplazadas_ << f;
    // Inside a command the rows of what it could not do follow one another
    // (one per receipt of a stopped save): each reaches the disk before any
    // is tried, and the command's end writes them. Outside one the
    // database is usually free: the row goes in now.
    if (!esperaUnica_) EscribirFilasAplazadas();
}

namespace {

// A text as the column takes it: bound without its trailing blanks, and
// when still longer than the column, cut to it between whole characters
// with the mark at its end. `cortes` names each column cut, with the
// characters it had.
QString ALaColumna(const QString& texto, const QString& columna, const QHash<QString, int>& tamanos, QStringList& cortes) {
    const int tamano = tamanos.value(columna.toUpper(), -1);
    if (tamano <= 0) return texto;
    qsizetype fin = texto.size();
    while (fin > 0 && texto[fin - 1].isSpace()) --fin;
    const QStringView sinBlancos = QStringView(texto).left(fin);
    const qsizetype caracteres = CaracteresDe(sinBlancos);
    if (caracteres <= tamano) return texto;
    cortes << QString::fromUtf8("%1: %2 caracteres de %3").arg(columna).arg(caracteres).arg(tamano);
    const qsizetype marca = CaracteresDe(kMarcaCorte);
    if (tamano <= marca) return CortarTexto(sinBlancos, tamano);
    return CortarTexto(sinBlancos, tamano - marca) + kMarcaCorte;
}

} // namespace

bool ConexionDatos::EscribirFilaAplazada(FilaAplazada& f, const QList<InfoColumna>& columnas) {
    QHash<QString, int> tamanos;
    bool conIdentidad = false;
    for (const InfoColumna& col : columnas) {
        tamanos.insert(col.nombre.toUpper(), col.tamano);
        conIdentidad |= col.nombre.compare(QLatin1String("IdFila"), Qt::CaseInsensitive) == 0;
    }
    // A text longer than its column would be refused (PostgreSQL) or
    // stored longer than it (SQLite): it goes in cut, its whole text to the log.
    QStringList cortes;
    FilaAuxErr g = f.fila;
    g.proceso = ALaColumna(g.proceso, "Proceso", tamanos, cortes);
    g.descripcion = ALaColumna(g.descripcion, "Descripcion", tamanos, cortes);
    g.sql = ALaColumna(g.sql, "sql", tamanos, cortes);
    g.pc = ALaColumna(g.pc, "PC", tamanos, cortes);
    g.usuario = ALaColumna(g.usuario, "Usuario", tamanos, cortes);
    const bool porIdentidad = conIdentidad && !g.identidad.isEmpty();
    if (f.quizaEscrita) {
        // Its own identity says whether it is there; a row of the earlier
        // layout (or a table without the column) is known by all its values.
        const Sentencia esta =
            porIdentidad ? Sentencia("SELECT COUNT(*) FROM AUX_ERR WHERE IdFila = ?", {g.identidad})
                         : Sentencia("SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = ? AND Fecha = ? AND Error = ? AND "
                                     "COALESCE(Descripcion, '') = ? AND COALESCE(sql, '') = ? AND PC = ? AND Usuario = ?",
                                     {g.proceso, g.fecha, g.error, g.descripcion, g.sql, g.pc, g.usuario});
        if (Escalar(esta.sql, esta.valores).toInt() > 0) return true;
    }
    Sentencia insertar = g.Insertar();
    if (porIdentidad) {
        insertar.sql.replace("Usuario) VALUES (?,?,?,?,?,?,?)", "Usuario, IdFila) VALUES (?,?,?,?,?,?,?,?)");
        insertar.valores << g.identidad;
    }
    try {
        Ejecutar(insertar);
    } catch (const ErrorBaseDatos& e) {
        // Its identity is there already: the row is in the table.
        if (porIdentidad && e.nativo() == ErrorNativo::ClaveDuplicada &&
            Escalar("SELECT COUNT(*) FROM AUX_ERR WHERE IdFila = ?", {g.identidad}).toInt() > 0)
            return true;
        throw;
    }
    if (!cortes.isEmpty())
        AnotarError(ErrorApp{f.fila.error != 0 ? f.fila.error : ErrorNativo::Otro,
                             QString::fromUtf8("Texto más largo que su columna de AUX_ERR, grabado cortado (%1); "
                                               "la fila entera: ")
                                     .arg(cortes.join(", ")) +
                                 f.fila.Insertar().TextoParaRegistro(),
                             "ConexionDatos"},
                    0, "EscribirFilasAplazadas");
    return true;
}

void ConexionDatos::EscribirFilasAplazadas() {
    // Never inside another's transaction: its rollback would take them
    // along. Never inside a write of them: a row would be tried twice.
    if (filasAplazadas_.isEmpty() || escribiendoFilas_ || !Conectado() || EnTransaccion()) return;
    // A link known lost is not opened again for them (at the program's end
    // that could keep it waiting): the next command opens it.
    if (enlacePerdido_ || EnlaceCaido()) return;
    const bool sinEsperaAntes = std::exchange(sinEspera_, true);
    escribiendoFilas_ = true;
    const QList<ErrorApp> errores = errores_;
    // A server outside a command waits for a lock as long as it is told:
    // here briefly, as a command would.
    const bool tope = motor_ == Motor::PostgreSQL && !esperaUnica_;
    if (tope) FijarEsperaDeBloqueo(*this, QString("SET lock_timeout = %1").arg(kEsperaBloqueoServidorMs));
    const auto fin = qScopeGuard([&] {
        if (tope) FijarEsperaDeBloqueo(*this, "RESET lock_timeout");
        errores_ = errores; // a caller's errors are its own
        escribiendoFilas_ = false;
        sinEspera_ = sinEsperaAntes;
    });
    QList<InfoColumna> columnas;
    try {
        columnas = Columnas("AUX_ERR");
    } catch (const std::exception&) {
        return; // the catalogue unread: the link or the file is not there now
    }
    QList<FilaAplazada> quedan;
    bool detenidas = false;
    for (FilaAplazada f : std::exchange(filasAplazadas_, {})) {
        // Another station's lock or a lost link would only stop the others too.
        if (detenidas) {
            quedan << f;
            continue;
        }
        try {
            if (EscribirFilaAplazada(f, columnas)) {
                BorrarFilaDelDisco(f); // in the table: its file goes
                continue;
            }
        } catch (const ErrorBaseDatos& e) {
            if (e.nativo() == ErrorNativo::Conexion) f.quizaEscrita = true;
            if (e.nativo() == ErrorNativo::Conexion || e.nativo() == ErrorNativo::Bloqueo ||
                e.nativo() == ErrorNativo::TiempoAgotado) {
                detenidas = true;
            } else if (!std::exchange(f.rechazoAnotado, true)) {
                // Refused for itself: the others go on; it stays kept
                // (on disk, for the next start too), told once.
                AnotarError(ErrorApp{e.nativo(),
                                     QString::fromUtf8("Fila de AUX_ERR rechazada por la base de datos (%1), se "
                                                       "vuelve a intentar en el próximo inicio%2: ")
                                             .arg(e.error().descripcion.trimmed(),
                                                  f.fd >= 0 ? QString::fromUtf8(", guardada en ") + f.archivo
                                                            : QString()) +
                                         f.fila.Insertar().TextoParaRegistro(),
                                     "ConexionDatos"},
                            0, "EscribirFilasAplazadas");
            }
        } catch (const std::exception&) {
        }
        quedan << f;
    }
    filasAplazadas_ = quedan + filasAplazadas_;
}
