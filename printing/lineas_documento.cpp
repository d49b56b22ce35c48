/*
 * Groups a page's texts and pictures into lines in one pass from top to bottom; the lines point
 * into the page's own list, so they hold only while that page lives unchanged.
 */
#include "lineas_documento.h"

#include <algorithm>

namespace Reportes {

double Ancla(const Trazo& t) {
    switch (t.alineacion) {
    case Alineacion::Derecha: return t.rect.right();
    case Alineacion::Centro: return t.rect.center().x();
    default: return t.rect.left();
    }
}

QList<LineaDocumento> LineasDePagina(const Pagina& pagina) {
    QList<const Trazo*> elementos;
    for (const Trazo& t : pagina.trazos) {
        if (t.tipo == Trazo::Tipo::Texto && t.texto.trimmed().isEmpty()) continue;
        if (t.tipo == Trazo::Tipo::Texto || (t.tipo == Trazo::Tipo::Imagen && !t.imagen.isEmpty())) elementos << &t;
    }
    // The pass below checks only the last line, so tops must come in ascending order.
    std::stable_sort(elementos.begin(), elementos.end(), [](const Trazo* a, const Trazo* b) {
        return a->rect.top() < b->rect.top();
    });
    constexpr double kTolerancia = 1.0;
    QList<LineaDocumento> lineas;
    for (const Trazo* t : elementos) {
        // Measured from the line's first top, not the previous item's: tops 10.0, 10.8 and 11.5
        // give two lines.
        if (lineas.isEmpty() || t->rect.top() > lineas.last().arriba + kTolerancia) {
            LineaDocumento l;
            l.arriba = t->rect.top();
            lineas << l;
        }
        LineaDocumento& l = lineas.last();
        l.trazos << t;
        l.abajo = std::max(l.abajo, t->rect.bottom());
    }
    // Items joined in top order, which equal left edges keep.
    for (LineaDocumento& l : lineas)
        std::stable_sort(l.trazos.begin(), l.trazos.end(),
                         [](const Trazo* a, const Trazo* b) { return a->rect.left() < b->rect.left(); });
    return lineas;
}

} // namespace Reportes
