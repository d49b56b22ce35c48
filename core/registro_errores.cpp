#include "registro_errores.h"

#include "carpetas.h"
#include "dialogos.h"
#include "sesion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString RutaLogErrores() {
    // The lines name paths, servers and SQL: never in a shared folder,
    // where another user's link or file would take them.
    return Carpetas::TemporalPrivada() + "XQERR.LOG";
}

namespace {

// The log opened for appending: a plain file of the user's, never through a
// link (the private folder is the user's alone; this is the last guard).
bool AbrirLog(QFile& log) {
    const int fd = ::open(QFile::encodeName(RutaLogErrores()).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    return log.open(fd, QIODevice::Append, QFileDevice::AutoCloseHandle);
}

} // namespace

QString PalabraRespuesta(int respuesta) {
    switch (respuesta) {
    case Respuesta::Cancelar: return "Cancelar";
    case Respuesta::Abortar: return "Abortar";
    case Respuesta::Reintentar: return "Reintentar";
    case Respuesta::Ignorar: return "Ignorar";
    case Respuesta::Si: return QString::fromUtf8("Sí");
    case Respuesta::No: return "No";
    default: return QString();
    }
}

static QString TextoMensaje(const ErrorApp& e) {
    return QString("Ha ocurrido el Siguiente Error (%1) %2").arg(e.numero).arg(e.descripcion.trimmed());
}

static QString ParteRutina(const QString& rutina) {
    return rutina.isEmpty() ? QString() : " - " + rutina;
}

QString LineaRegistroError(const QDateTime& momento, const QString& rutina,
                           const ErrorApp& error, int respuesta) {
    return momento.toString("MM-dd-yyyy") + " " + momento.toString("HH:mm:ss") + " Rutina: " +
           ParteRutina(rutina).trimmed() + " Mensaje " + TextoMensaje(error).trimmed() +
           QString::fromUtf8(" Respondió : ") + PalabraRespuesta(respuesta);
}

static void EscribirLinea(QFile& log, const QString& rutina, const ErrorApp& error, int respuesta) {
    log.write(LineaRegistroError(QDateTime::currentDateTime(), rutina, error, respuesta).toUtf8());
    log.write("\r\n");
}

void AnotarError(const ErrorApp& error, int respuesta, const QString& rutina) {
    QFile log;
    if (AbrirLog(log)) EscribirLinea(log, rutina, error, respuesta);
}

bool AvisaEsperaDetenida(const ErrorApp& error, const QString& queNoSeHizo, const QString& titulo) {
    if (FinDeEspera(error) == FinEspera::Ninguno) return false;
    ConexionDatos& c = gConexion();
    if (c.DetencionDicha()) return true;
    MsgBox(TextoEsperaDetenida(queNoSeHizo, error), Estilo::Exclamacion | Estilo::SoloAceptar, titulo);
    c.MarcarDetencionDicha();
    return true;
}

int MuestraError(const ErrorApp& errorRecibido, int botones, const QString& rutina) {
    const ErrorApp error = errorRecibido; // taken before anything else can change it
    QFile log;
    const bool abierto = AbrirLog(log); // created even for error 0
    int respuesta = 0;
    if (FinDeEspera(error) != FinEspera::Ninguno) {
        // Nothing to retry or ignore: the operator ended the wait (or its
        // bound did), and the command stops. Told once per command; the line
        // says the answer given (OK), once it is given. A step the same stop
        // fails afterwards asks nothing, so it writes no answer either.
        const bool yaDicha = gConexion().DetencionDicha();
        OlvidarDetencionPorAnotar(); // its line is this one, with the routine
        AvisaEsperaDetenida(error);
        if (abierto && !yaDicha) EscribirLinea(log, rutina, error, Respuesta::Aceptar);
        return Respuesta::Aceptar;
    }
    if (error.numero != 0) {
        const QString titulo = error.origen + ParteRutina(rutina) + " Aviso al operador!!! - 2 ";
        respuesta = Dialogos().Mensaje(TextoMensaje(error), botones, titulo);
        if (abierto) EscribirLinea(log, rutina, error, respuesta);
    }
    return respuesta;
}

ErrorApp ErrorDeExcepcion(const std::exception& e) {
    if (auto bd = dynamic_cast<const ErrorBaseDatos*>(&e)) return bd->error();
    return ErrorApp{ErrorNativo::Otro, QString::fromUtf8(e.what()),
                    QCoreApplication::applicationName()};
}

Desenlace EjecutarPaso(const QString& rutina, const std::function<void()>& paso) {
    for (;;) {
        try {
            paso();
            return Desenlace::Hecho;
        } catch (const std::exception& e) {
            switch (MuestraError(ErrorDeExcepcion(e), 18, rutina)) {
            case Respuesta::Reintentar: continue;
            case Respuesta::Ignorar: return Desenlace::Omitido;
            default: return Desenlace::Abandonado;
            }
        }
    }
}
