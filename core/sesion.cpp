#include "sesion.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Reached, never owned.
Sesion* gActual = nullptr;
// The one made on first use for a program that made none.
Sesion* gPropia = nullptr;

void FinSesionPropia() {
    delete gPropia;
    gPropia = nullptr;
}

} // namespace

Sesion::Sesion() {
    if (!gActual) gActual = this;
}

Sesion::~Sesion() {
    CerrarConexiones();
    if (gActual == this) gActual = nullptr;
}

void Sesion::CerrarConexiones() {
    // Companions first: a reading companion ends with its connection.
    conexionConsulta.Desconectar();
    conexionRemota.Desconectar();
    conexionEstadisticas.Desconectar();
    conexion.Desconectar();
}

Sesion& gSesion() {
    if (!gActual) {
        gPropia = new Sesion; // registers itself
        // Ended with the application object, while Qt SQL still lives.
        if (QCoreApplication::instance()) qAddPostRoutine(FinSesionPropia);
    }
    return *gActual;
}

QString NombrePrograma() {
    if (QCoreApplication::instance()) {
        const QString n = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (!n.isEmpty()) return n;
    }
    return "Rendalia";
}
