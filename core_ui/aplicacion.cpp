/*
 * Delivers each event inside a try block, turning whatever a handler throws into an error box and
 * a false result.
 */
#include "aplicacion.h"

#include "dialogos.h"
#include "registro_errores.h"

#include <exception>

namespace {

void Avisar(const ErrorApp& error, QObject* receptor) {
    // Answered with OK alone: the event is not done again.
    MuestraError(error, Estilo::Critico | Estilo::SoloAceptar,
                 receptor ? receptor->objectName() : QString());
}

} // namespace

bool AplicacionRendalia::notify(QObject* receptor, QEvent* evento) { return Entregar(*this, receptor, evento); }

bool AplicacionRendalia::Entregar(QApplication& app, QObject* receptor, QEvent* evento) {
    try {
        // The qualified name skips virtual dispatch; a plain notify on an AplicacionRendalia would
        // come back here without end.
        return app.QApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        ErrorApp error = ErrorDeExcepcion(e);
        // An exception without a number of its own is shown under the general one.
        if (error.numero == 0) error.numero = ErrorNativo::Otro;
        Avisar(error, receptor);
    } catch (...) {
        Avisar(ErrorApp{ErrorNativo::Otro, QString::fromUtf8("Error inesperado"), QCoreApplication::applicationName()},
               receptor);
    }
    return false;
}
