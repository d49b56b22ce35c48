#pragma once
// The program's image store (controls/) behind the save's interface.

#include "formulario_articulo.h"

#include <memory>

std::shared_ptr<AlmacenImagenes> AlmacenImagenesDelPrograma();
