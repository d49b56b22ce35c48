#pragma once
// The article form's save through the program's article saving
// (articles/guardado) on the session's connection.

#include "guardado_articulos.h"

#include <memory>

class FrmArtAlta;

std::shared_ptr<GuardadoArticulos> GuardadoDelFormulario(FrmArtAlta& formulario);
