/*
 * Starts a program through the installed launcher, or through MenuExes while none is set; tarea is
 * zeroed first in both cases.
 */
#include "lanzador.h"

#include "menu_exes.h"

namespace {
LanzadorProgramas& Lanzador() {
    static LanzadorProgramas l;
    return l;
}
}

void FijarLanzadorProgramas(LanzadorProgramas lanzador) { Lanzador() = std::move(lanzador); }

void LanzarPrograma(QString& comando, QString& parametro, long long& tarea) {
    tarea = 0;
    if (Lanzador()) {
        Lanzador()(comando, parametro, tarea);
        return;
    }
    MenuExes(comando, parametro, tarea);
}
