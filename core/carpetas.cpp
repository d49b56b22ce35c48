#include "carpetas.h"

#include "registro_errores.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString ConBarra(QString c) {
    if (!c.endsWith('/')) c += '/';
    return c;
}

QString SinBarra(QString c) {
    while (c.size() > 1 && c.endsWith('/')) c.chop(1);
    return c;
}

// A folder no one but the user could have put anything in: opened without
// following a link, a folder, the user's, writable by no one else. Left at
// mode 0700; the name looked at again after opening still names it.
bool CarpetaPropia(const QString& carpeta) {
    const QByteArray ruta = QFile::encodeName(SinBarra(carpeta));
    const int fd = ::open(ruta.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat abierta {};
    bool propia = ::fstat(fd, &abierta) == 0 && S_ISDIR(abierta.st_mode) && abierta.st_uid == ::geteuid() &&
                  !(abierta.st_mode & (S_IWGRP | S_IWOTH));
    // Readable by others (a umask, a copy): nobody could write in it, so it is
    // closed to them and kept.
    if (propia && (abierta.st_mode & 07777) != 0700) propia = ::fchmod(fd, 0700) == 0;
    struct stat nombre {};
    if (propia)
        propia = ::lstat(ruta.constData(), &nombre) == 0 && S_ISDIR(nombre.st_mode) &&
                 nombre.st_dev == abierta.st_dev && nombre.st_ino == abierta.st_ino && (nombre.st_mode & 07777) == 0700;
    ::close(fd);
    return propia;
}
} // namespace

namespace Carpetas {

QString Programa() {
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                               : QDir::currentPath();
    return ConBarra(dir);
}

QString Datos() {
    QString dir = qEnvironmentVariable("RENDALIA_DATOS").trimmed();
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share";
        dir += "/Rendalia";
    }
    QDir().mkpath(dir);
    return ConBarra(dir);
}

QString ArchivoDatos(const QString& nombre) {
    const QString destino = Datos() + nombre;
    if (!QFileInfo::exists(destino)) {
        for (const QString& origen : {Programa() + nombre, QString(":/semillas/") + nombre}) {
            if (QFileInfo::exists(origen)) {
                // Written whole or not at all: a copy the disk cut short would
                // stand for the file from then on.
                QFile semilla(origen);
                if (!semilla.open(QIODevice::ReadOnly)) {
                    FalloDeArchivo("No se pudo leer el archivo " + origen, semilla, Uso::Leer, "ArchivoDatos");
                } else if (GuardarArchivo(destino, semilla.readAll(), "No se pudo crear el archivo " + destino,
                                          "ArchivoDatos")) {
                    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
                }
                break;
            }
        }
    }
    return destino;
}

QString TemporalSistema() {
    QString dir = qEnvironmentVariable("TMPDIR").trimmed();
    if (dir.isEmpty()) dir = QDir::tempPath();
    return ConBarra(dir);
}

QString TemporalPrivada() {
    // The session's folder, for the temporary folder it was made in.
    static QMutex candado;
    static QString sistemaElegido, elegida;
    const QMutexLocker bloqueo(&candado);
    const QString sistema = TemporalSistema();
    if (sistema == sistemaElegido && !elegida.isEmpty() && CarpetaPropia(elegida)) return elegida;

    const QString nombre = QString("rendalia-%1").arg(::getuid());
    QString carpeta = sistema + nombre;
    ::mkdir(QFile::encodeName(carpeta).constData(), 0700);
    if (!CarpetaPropia(carpeta)) {
        // Another user's, a link, open to others: not ours to write in.
        QByteArray plantilla = QFile::encodeName(sistema + nombre + "-XXXXXX");
        carpeta.clear();
        if (::mkdtemp(plantilla.data()) && CarpetaPropia(QFile::decodeName(plantilla)))
            carpeta = QFile::decodeName(plantilla);
    }
    if (carpeta.isEmpty()) {
        // No folder of ours in the temporary folder: one of the data folder,
        // which is the user's.
        carpeta = Datos() + "temporal";
        ::mkdir(QFile::encodeName(carpeta).constData(), 0700);
        CarpetaPropia(carpeta);
    }
    sistemaElegido = sistema;
    elegida = ConBarra(carpeta);
    return elegida;
}

QString CausaEnCastellano(int numero, Uso uso) {
    const bool leer = uso == Uso::Leer;
    switch (numero) {
    case EACCES:
    case EPERM:
        return leer ? QString::fromUtf8("no hay permiso para leerlo") : QString::fromUtf8("no hay permiso para escribir allí");
    case EROFS: return QString::fromUtf8("el disco es de solo lectura");
    case ENOSPC: return QString::fromUtf8("no queda espacio en el disco");
    case EDQUOT: return QString::fromUtf8("se agotó el espacio en disco asignado al usuario");
    case EFBIG: return QString::fromUtf8("el archivo es más grande de lo que el disco admite");
    case ENOENT: return leer ? QString::fromUtf8("el archivo no existe") : QString::fromUtf8("la carpeta no existe");
    case ENOTDIR: return QString::fromUtf8("una parte de la ruta no es una carpeta");
    case EISDIR: return QString::fromUtf8("en su lugar hay una carpeta");
    case ENAMETOOLONG: return QString::fromUtf8("la ruta es demasiado larga");
    case ELOOP: return QString::fromUtf8("la ruta pasa por demasiados enlaces");
    case EIO:
        return leer ? QString::fromUtf8("falló la lectura del disco") : QString::fromUtf8("falló la escritura en el disco");
    case EMFILE:
    case ENFILE: return QString::fromUtf8("hay demasiados archivos abiertos");
    case EBUSY:
    case ETXTBSY: return QString::fromUtf8("el archivo está en uso");
    case ENXIO: return QString::fromUtf8("en su lugar hay un dispositivo o una tubería sin lector");
    default: return QString::fromUtf8("error del sistema número %1").arg(numero);
    }
}

namespace {
// Qt's words for a system error number: its own (translated when a catalogue
// is loaded) for a few, the system's for the rest. Qt keeps no number.
const char* DichoDeQt(int numero) {
    switch (numero) {
    case EACCES: return "Permission denied";
    case EMFILE: return "Too many open files";
    case ENOENT: return "No such file or directory";
    case ENOSPC: return "No space left on device";
    default: return nullptr;
    }
}

// The error number whose words a file's error shows, 0 when none does.
int NumeroDelDicho(const QFileDevice& archivo) {
    const QString dicho = archivo.errorString();
    if (dicho.isEmpty()) return 0;
    for (const int numero : {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM, EISDIR, ENOTDIR, ENOENT, ENAMETOOLONG, ELOOP,
                             EMFILE, ENFILE, EBUSY, ETXTBSY, EIO, ENXIO, EEXIST, EINVAL}) {
        if (dicho == QString::fromLocal8Bit(std::strerror(numero))) return numero;
        if (const char* deQt = DichoDeQt(numero))
            if (dicho == QLatin1String(deQt) || dicho == QCoreApplication::translate("QIODevice", deQt)) return numero;
    }
    return 0;
}

// Why an opening failed when its words name no number: what the system
// says now of the path (the file itself, else the folder it goes in).
int NumeroDeApertura(const QString& ruta, Uso uso) {
    if (ruta.isEmpty()) return ENOENT;
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st {};
    if (::stat(nombre.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (::access(nombre.constData(), uso == Uso::Leer ? R_OK : W_OK) != 0) return errno;
        return EACCES;
    }
    const int numero = errno;
    if (uso == Uso::Leer || numero != ENOENT) return numero;
    // Nothing there to write over: the folder it goes in is the cause.
    const QByteArray carpeta = QFile::encodeName(QFileInfo(ruta).absolutePath());
    if (::stat(carpeta.constData(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    return ::access(carpeta.constData(), W_OK) != 0 ? errno : EACCES;
}
// Why a file that stands at `ruta` may not be written, 0 when nothing says it.
int NumeroDeEscritura(const QString& ruta) {
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st {};
    if (ruta.isEmpty() || ::stat(nombre.constData(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return ::access(nombre.constData(), W_OK) != 0 ? errno : 0;
}
} // namespace

QString CausaDeArchivo(const QFileDevice& archivo, Uso uso) {
    // The number the failing call gave, read back from the words Qt made of it.
    if (const int numero = NumeroDelDicho(archivo)) return CausaEnCastellano(numero, uso);
    switch (archivo.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError: return CausaEnCastellano(NumeroDeApertura(archivo.fileName(), uso), uso);
    case QFileDevice::ReadError: return CausaEnCastellano(EIO, Uso::Leer);
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        // QSaveFile's own refusal of a file it may not write (its words name no number).
        if (const int numero = NumeroDeEscritura(archivo.fileName())) return CausaEnCastellano(numero, uso);
        return CausaEnCastellano(EIO, Uso::Escribir);
    case QFileDevice::PositionError: return CausaEnCastellano(EIO, uso);
    case QFileDevice::ResourceError:
        return QString::fromUtf8("no queda espacio en el disco o hay demasiados archivos abiertos");
    case QFileDevice::RenameError: return QString::fromUtf8("no se pudo poner el archivo nuevo en su lugar");
    case QFileDevice::RemoveError: return QString::fromUtf8("no se pudo borrar el archivo");
    case QFileDevice::CopyError: return QString::fromUtf8("no se pudo copiar el archivo");
    case QFileDevice::AbortError: return QString::fromUtf8("se canceló la escritura");
    case QFileDevice::TimeOutError: return QString::fromUtf8("se agotó el tiempo de espera");
    default: return QString::fromUtf8("error de archivo número %1").arg(int(archivo.error()));
    }
}

QString DichoAlOperador(const QString& que, const QString& porque, const QString& ingles,
                        const QString& rutina) {
    QString linea = que + ": " + (ingles.trimmed().isEmpty() ? porque : ingles.trimmed());
    linea.replace("\r\n", " / ").replace('\n', " / ").replace('\r', " / ");
    AnotarError(ErrorApp{ErrorNativo::Otro, linea, rutina}, 0, rutina);
    return que + ": " + porque;
}

QString CausaDeProceso(const QProcess& proceso) {
    switch (proceso.error()) {
    case QProcess::FailedToStart:
        return QString::fromUtf8("el programa no está en este equipo o no se puede ejecutar");
    case QProcess::Crashed: return QString::fromUtf8("el programa se interrumpió");
    case QProcess::Timedout: return QString::fromUtf8("el programa no respondió a tiempo");
    case QProcess::ReadError:
    case QProcess::WriteError: return QString::fromUtf8("se cortó la comunicación con el programa");
    default: return QString::fromUtf8("el programa falló");
    }
}

QString FalloDeProceso(const QString& que, const QProcess& proceso, const QString& rutina) {
    return DichoAlOperador(que, CausaDeProceso(proceso),
                           proceso.errorString() + QString(" (QProcess %1)").arg(int(proceso.error())), rutina);
}

QString FalloDeArchivo(const QString& que, const QFileDevice& archivo, Uso uso, const QString& rutina) {
    return DichoAlOperador(que, CausaDeArchivo(archivo, uso),
                           archivo.errorString() + QString(" (QFileDevice %1)").arg(int(archivo.error())), rutina);
}

bool EscribirEntero(QFileDevice& archivo, const QByteArray& datos) {
    for (qint64 hecho = 0; hecho < datos.size();) {
        const qint64 n = archivo.write(datos.constData() + hecho, datos.size() - hecho);
        if (n <= 0) return false;
        hecho += n;
    }
    return true;
}

QString CausaDelSistema(int numero) {
    return QString::fromLocal8Bit(std::strerror(numero)) + QString(" (errno %1)").arg(numero);
}

namespace {
// The writer's new file beside its target: the target's name, this mark,
// the writing process's id, "-" and a random part.
constexpr char kMarcaTemporal[] = ".rendalia-";

// Removes the files that writes of `destino` killed before their rename
// left beside it: only a plain file of the user's named as this writer
// names them, whose process is gone (no living process has its id) and
// whose lock nobody holds. Anything else there (another program's file, a
// link, a file of a write still running, one of an earlier version whose
// name says nothing of its writer) is left as it is.
void BorrarTemporalesHuerfanos(const QByteArray& destino) {
    const int slash = destino.lastIndexOf('/');
    const QByteArray carpeta = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : destino.left(slash);
    const QByteArray prefijo = destino.mid(slash + 1) + kMarcaTemporal;
    DIR* d = ::opendir(carpeta.constData());
    if (!d) return;
    QList<QByteArray> huerfanos;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray nombre(e->d_name);
        if (!nombre.startsWith(prefijo)) continue;
        const QByteArray resto = nombre.mid(prefijo.size());
        const qsizetype guion = resto.indexOf('-');
        bool esNumero = false;
        const qint64 pid = guion > 0 ? resto.left(guion).toLongLong(&esNumero) : 0;
        if (!esNumero || pid <= 0 || pid == ::getpid()) continue;
        // A process with that id (the writer, or another that took its id): left.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        huerfanos << nombre;
    }
    ::closedir(d);
    for (const QByteArray& nombre : huerfanos) {
        const QByteArray ruta = carpeta + "/" + nombre;
        const int fd = ::open(ruta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {}, ahora {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(ruta.constData(), &ahora) == 0 &&
            ahora.st_dev == st.st_dev && ahora.st_ino == st.st_ino)
            ::unlink(ruta.constData());
        ::close(fd);
    }
}

// Writes `datos` as a new file beside `destino` and renames it over it, every
// step's result checked (each write, the sync that finds whether the bytes
// reached the disk, the close, the rename): 0, or the error number of the
// call that failed, the new file then removed and `destino` as it was.
// `modo`: the new file's permissions (a umask applies when `conUmask`).
int EscribirEnSuLugar(const QByteArray& destino, const QByteArray& datos, mode_t modo, bool conUmask) {
    // What a write killed earlier left beside this file goes first.
    BorrarTemporalesHuerfanos(destino);
    QByteArray temporal;
    int fd = -1;
    for (int intento = 0; fd < 0 && intento < 100; ++intento) {
        temporal = destino + kMarcaTemporal + QByteArray::number(qint64(::getpid())) + "-" +
                   QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // A new name (O_EXCL): an entry already there, a link too, is never opened.
        fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    conUmask ? modo : 0600);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    // Held while it is written: a file whose lock can be had has no writer.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const auto descartar = [&](int numero) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporal.constData());
        return numero;
    };
    if (!conUmask && ::fchmod(fd, modo) != 0) return descartar(errno);
    for (qsizetype hecho = 0; hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return descartar(n < 0 ? errno : ENOSPC);
        hecho += n;
    }
    // A file system that cannot sync (EINVAL) has nothing of it to lose.
    if (::fdatasync(fd) != 0 && errno != EINVAL) return descartar(errno);
    const int cerrado = ::close(fd);
    fd = -1;
    if (cerrado != 0 && errno != EINTR) return descartar(errno);
    if (::rename(temporal.constData(), destino.constData()) != 0) return descartar(errno);
    // The new name kept across a crash: the folder's entry synced too.
    const int slash = destino.lastIndexOf('/');
    const QByteArray carpeta = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : destino.left(slash);
    const int dir = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

// The file a write at `ruta` replaces: a link is followed to where it points,
// as QSaveFile did, so the link stays and its target gets the new content.
// Empty with the error number in `numero` when the links go round.
QByteArray DestinoDeEnlaces(const QByteArray& ruta, int* numero) {
    QByteArray actual = ruta;
    for (int vuelta = 0; vuelta < 40; ++vuelta) {
        struct stat st {};
        if (::lstat(actual.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return actual;
        QByteArray destino(PATH_MAX, '\0');
        const ssize_t n = ::readlink(actual.constData(), destino.data(), size_t(destino.size()));
        if (n < 0) {
            *numero = errno;
            return {};
        }
        destino.truncate(n);
        if (!destino.startsWith('/')) {
            const int slash = actual.lastIndexOf('/');
            if (slash >= 0) destino.prepend(actual.left(slash + 1));
        }
        actual = destino;
    }
    *numero = ELOOP;
    return {};
}
} // namespace

QString DestinoDeEscritura(const QString& ruta) {
    int numero = 0;
    const QByteArray destino = DestinoDeEnlaces(QFile::encodeName(ruta), &numero);
    return numero ? ruta : QFile::decodeName(destino);
}

namespace {
// Whether the file at `destino` (links already followed) may be replaced:
// 0, or the error number that refuses it. `modo` gets its permissions, -1
// when nothing is there.
int PuedeReemplazarse(const QByteArray& destino, int* modo) {
    struct stat st {};
    if (::stat(destino.constData(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // The file itself must be one the user may write: a read-only file (or
    // one not his) is not replaced behind his back. Opening it changes nothing.
    const int fd = ::open(destino.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    if (modo) *modo = int(st.st_mode & 07777);
    return 0;
}

// Writes into a device or a pipe standing at `destino` (never replaced by a
// file): 0, or the error number of the write that failed.
int EscribirDentro(const QByteArray& destino, const QByteArray& datos) {
    const int fd = ::open(destino.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    for (qsizetype hecho = 0; hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int numero = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return numero;
        }
        hecho += n;
    }
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

bool EsEspecial(const QByteArray& destino) {
    struct stat st {};
    return ::stat(destino.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}
} // namespace

int EscribirArchivo(const QString& ruta, const QByteArray& datos) {
    if (ruta.isEmpty()) return ENOENT;
    int numero = 0;
    const QByteArray destino = DestinoDeEnlaces(QFile::encodeName(ruta), &numero);
    if (numero) return numero;
    int modo = -1;
    if ((numero = PuedeReemplazarse(destino, &modo))) return numero;
    if (EsEspecial(destino)) return EscribirDentro(destino, datos);
    // A new file as any other the user makes (his umask); an old one keeps its permissions.
    return modo < 0 ? EscribirEnSuLugar(destino, datos, 0666, true) : EscribirEnSuLugar(destino, datos, mode_t(modo), false);
}

int PonerEnSuLugar(const QString& temporal, const QString& ruta) {
    int numero = 0;
    const QByteArray destino = DestinoDeEnlaces(QFile::encodeName(ruta), &numero);
    if (numero) return numero;
    if ((numero = PuedeReemplazarse(destino, nullptr))) return numero;
    // A device or a pipe there is not replaced by a file.
    if (EsEspecial(destino)) return EEXIST;
    const QByteArray nombre = QFile::encodeName(temporal);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    if (::fdatasync(fd) != 0 && errno != EINVAL) {
        numero = errno;
        ::close(fd);
        return numero;
    }
    ::close(fd);
    if (::rename(nombre.constData(), destino.constData()) != 0) return errno;
    return 0;
}

bool GuardarArchivo(const QString& ruta, const QByteArray& datos, const QString& que, const QString& rutina,
                    QString* dicho) {
    const int numero = EscribirArchivo(ruta, datos);
    if (numero == 0) return true;
    const QString texto = DichoAlOperador(que, CausaEnCastellano(numero), CausaDelSistema(numero), rutina);
    if (dicho) *dicho = texto;
    return false;
}

bool EscribirReemplazando(const QString& ruta, const QByteArray& datos, QString* causa, int* numeroError) {
    // The name is replaced, whatever it was (a link stays where it pointed).
    const int numero = EscribirEnSuLugar(QFile::encodeName(ruta), datos, 0600, false);
    if (numero == 0) return true;
    if (causa) *causa = CausaEnCastellano(numero);
    if (numeroError) *numeroError = numero;
    return false;
}

Lectura LeerPropio(const QString& ruta, qint64 maximo, QByteArray& datos) {
    datos.clear();
    // Not blocking on a pipe put in its place; not through a link.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Lectura::NoExiste : Lectura::NoValido;
    struct stat st {};
    Lectura r = Lectura::Leido;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) r = Lectura::NoValido;
    else if (st.st_size > maximo) r = Lectura::Grande;
    else {
        // At most one byte past the bound: a file that grew meanwhile is not read whole.
        datos.resize(qsizetype(maximo) + 1);
        qsizetype leidos = 0;
        while (leidos < datos.size()) {
            const ssize_t n = ::read(fd, datos.data() + leidos, size_t(datos.size() - leidos));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r = Lectura::NoValido;
                break;
            }
            if (n == 0) break;
            leidos += n;
        }
        if (r == Lectura::Leido && leidos > maximo) r = Lectura::Grande;
        datos.resize(r == Lectura::Leido ? leidos : 0);
    }
    ::close(fd);
    return r;
}

} // namespace Carpetas
