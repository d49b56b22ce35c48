#include "registro_errores.h"

#include "carpetas.h"
#include "dialogos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString RutaLogErrores() {
    QString dir = qEnvironmentVariable("TEMP").trimmed();
    if (dir.isEmpty()) dir = qEnvironmentVariable("TMP").trimmed();
    if (dir.isEmpty()) dir = Carpetas::TemporalSistema();
    if (!dir.endsWith('/')) dir += '/';
    return dir + "XQERR.LOG";
}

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
    QFile log(RutaLogErrores());
    if (log.open(QIODevice::Append)) EscribirLinea(log, rutina, error, respuesta);
}

int MuestraError(const ErrorApp& errorRecibido, int botones, const QString& rutina) {
    const ErrorApp error = errorRecibido; // taken before anything else can change it
    QFile log(RutaLogErrores());
    const bool abierto = log.open(QIODevice::Append); // created even for error 0
    int respuesta = 0;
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
