#pragma once
// A laid-out page read as lines of text, for the flowing exports (RTF and the
// workbook): texts and pictures whose tops lie within a millimetre share a
// line, ordered left to right. Rules and boxes have no place in a line.

#include "maquetador.h"

namespace Reportes {

struct LineaDocumento {
    double arriba = 0, abajo = 0;   // mm from the page's top
    QList<const Trazo*> trazos;     // texts and pictures, left to right
};

QList<LineaDocumento> LineasDePagina(const Pagina& pagina);

// Where a text stands horizontally, as its alignment places it: the left
// edge, the centre or the right edge of its box (mm).
double Ancla(const Trazo& t);

} // namespace Reportes
