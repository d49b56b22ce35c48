/*
 * Answers dialogs at once from the test's queues, so nothing blocks; an empty queue falls back to
 * a default.
 */
#include "dialogos_guion.h"

int DialogosGuion::Mensaje(const QString& texto, int estilo, const QString& titulo) {
    mostrados << MensajeMostrado{texto, estilo, titulo};
    if (!respuestas.isEmpty()) return respuestas.dequeue();
    // The low three bits pick the button set; higher bits are masked off, so 36 counts as 4.
    switch (estilo & 7) { // the box's first button
    case Estilo::AceptarCancelar: return Respuesta::Aceptar;
    case Estilo::AbortarReintentarIgnorar: return Respuesta::Abortar;
    case Estilo::SiNoCancelar:
    case Estilo::SiNo: return Respuesta::Si;
    case Estilo::ReintentarCancelar: return Respuesta::Reintentar;
    default: return Respuesta::Aceptar;
    }
}

QString DialogosGuion::Entrada(const QString&, const QString&, const QString& inicial, bool* ok) {
    // Nothing queued acts as a cancelled box.
    if (entradas.isEmpty()) {
        if (ok) *ok = false;
        return inicial;
    }
    if (ok) *ok = true;
    return entradas.dequeue();
}
