#pragma once
// How the look-up forms start a sibling program of the family (the "N&uevo"
// button): the application core's MenuExes, unless another launcher is
// installed (tests install one that records the call).

#include <QString>
#include <functional>

// comando, parametro adicional (may be shortened in place), numero de tarea.
using LanzadorProgramas = std::function<void(QString& comando, QString& parametro, long long& tarea)>;

void FijarLanzadorProgramas(LanzadorProgramas lanzador);
void LanzarPrograma(QString& comando, QString& parametro, long long& tarea);

// Launch commands of the family's maintenance programs.
namespace ProgramasFamilia {
inline const QString ClientesProveedores = QStringLiteral("SHELL:clipro");
inline const QString Tecnicos = QStringLiteral("SHELL:tecnicos");
inline const QString Vendedores = QStringLiteral("SHELL:vendedores");
inline const QString Articulos = QStringLiteral("SHELL:articulos");
inline const QString Tablas = QStringLiteral("SHELL:tablas");
}
