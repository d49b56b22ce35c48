#include "carpetas.h"

#include "registro_errores.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
                if (QFile::copy(origen, destino))
                    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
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
    default: return QString::fromUtf8("error del sistema número %1").arg(numero);
    }
}

namespace {
// Why an opening failed, from what stands at the path now: QFile keeps only
// the system's words, not its number.
int NumeroDeApertura(const QString& ruta, Uso uso) {
    if (ruta.isEmpty()) return ENOENT;
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) == 0) return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    const int numero = errno;
    if (uso == Uso::Leer || numero != ENOENT) return numero;
    // Nothing there to write over: the folder it goes in is the cause.
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (::stat(QFile::encodeName(carpeta).constData(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? EACCES : ENOTDIR;
}
} // namespace

namespace {
// Whether Qt's words for a file's error are the system's for `numero`: Qt
// keeps no number, but words it from it (in its own English for a few).
bool DichoPorElSistema(const QFileDevice& archivo, int numero, const char* deQt = nullptr) {
    const QString dicho = archivo.errorString();
    return dicho == QString::fromLocal8Bit(std::strerror(numero)) || (deQt && dicho == QLatin1String(deQt));
}
} // namespace

QString CausaDeArchivo(const QFileDevice& archivo, Uso uso) {
    switch (archivo.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError: return CausaEnCastellano(NumeroDeApertura(archivo.fileName(), uso), uso);
    case QFileDevice::ReadError: return CausaEnCastellano(EIO, Uso::Leer);
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        // A full disk or quota is said as such, not as a failing disk.
        for (const int numero : {ENOSPC, EDQUOT, EFBIG, EROFS})
            if (DichoPorElSistema(archivo, numero)) return CausaEnCastellano(numero, Uso::Escribir);
        return CausaEnCastellano(EIO, Uso::Escribir);
    case QFileDevice::PositionError: return CausaEnCastellano(EIO, uso);
    case QFileDevice::ResourceError:
        // A write that found the disk full, or an opening with too many files open.
        if (DichoPorElSistema(archivo, ENOSPC, "No space left on device")) return CausaEnCastellano(ENOSPC, uso);
        if (DichoPorElSistema(archivo, EMFILE, "Too many open files")) return CausaEnCastellano(EMFILE, uso);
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

bool GuardarArchivo(const QString& ruta, const QByteArray& datos, const QString& que, const QString& rutina,
                    QString* dicho) {
    QSaveFile f(ruta);
    const auto fallo = [&] {
        // Said before the file is given up: giving it up clears its error.
        const QString texto = FalloDeArchivo(que, f, Uso::Escribir, rutina);
        if (dicho) *dicho = texto;
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly) || !EscribirEntero(f, datos)) return fallo();
    if (!f.commit()) {
        const QString texto = FalloDeArchivo(que, f, Uso::Escribir, rutina);
        if (dicho) *dicho = texto;
        return false;
    }
    return true;
}

QString CausaDelSistema(int numero) {
    return QString::fromLocal8Bit(std::strerror(numero)) + QString(" (errno %1)").arg(numero);
}

bool EscribirReemplazando(const QString& ruta, const QByteArray& datos, QString* causa, int* numeroError) {
    const auto fallo = [&](int numero) {
        if (causa) *causa = CausaEnCastellano(numero);
        if (numeroError) *numeroError = numero;
        return false;
    };
    QByteArray temporal = QFile::encodeName(ruta + ".XXXXXX");
    // A new name (O_EXCL): an entry already there, a link too, is never opened.
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return fallo(errno);
    const auto descartar = [&](int numero) {
        ::close(fd);
        ::unlink(temporal.constData());
        return fallo(numero);
    };
    if (::fchmod(fd, 0600) != 0) return descartar(errno);
    for (qsizetype hecho = 0; hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return descartar(n < 0 ? errno : ENOSPC);
        hecho += n;
    }
    if (::fsync(fd) != 0) return descartar(errno);
    if (::close(fd) != 0) {
        const int numero = errno;
        ::unlink(temporal.constData());
        return fallo(numero);
    }
    // The name is replaced, whatever it was (a link stays where it pointed).
    if (::rename(temporal.constData(), QFile::encodeName(ruta).constData()) != 0) {
        const int numero = errno;
        ::unlink(temporal.constData());
        return fallo(numero);
    }
    return true;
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
