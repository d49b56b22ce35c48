#pragma once
// The amount in words on the utility object, as the pages call it: the
// amount as text (the session's decimal separator), words and cents.

#include "formatos.h"

namespace Utilidades {
inline QString ImporteEnLetras(const QString& importe) { return ::ImporteEnLetras(importe); }
} // namespace Utilidades
