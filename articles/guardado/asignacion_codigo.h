#pragma once
// The next free numeric article code. Numeric codes are the article codes
// that begin with a blank (digits right-aligned in 25); codes with an "e"
// (exponent forms) take no part. The new code is the highest numeric code
// plus one, zero-filled to its width ("0099" is followed by "0100"); when that
// number is already stored in another form, the first gap of the numbering is
// taken; while the candidate is stored, the next one above the highest is
// tried. Codes are compared as numbers here, never by a collation.
//
// Call it inside the saving transaction after BloquearCodigos(c,
// "V_MA_ARTICULOS"): the code is then the caller's until it commits, and
// the article's primary key guards the rest.

#include <QString>
#include <functional>

class ConexionDatos;

namespace CodigosArticulo {

// The code in stored form (right-aligned in 25). progreso receives
// "Buscando Codigo " + candidate while it steps over stored codes.
QString NuevoCodigoArticulo(ConexionDatos& c, const std::function<void(const QString&)>& progreso = {});

// The code after the first gap of the numeric codes above 1, or after the
// last of them; `codigo` when there are none. When the result answers to an
// article (its code trimmed, or its barcode), the first number from the
// highest numeric code + 1 on that answers to none.
QString BuscaCodigoLibre(ConexionDatos& c, const QString& codigo);

} // namespace CodigosArticulo
