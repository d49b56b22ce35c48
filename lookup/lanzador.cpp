#include "lanzador.h"

#include "dialogos.h"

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
    MsgBox("Opcion no Implementada!\rComuniquese con su proveedor de sistemas", Estilo::Critico, "Atención");
}
