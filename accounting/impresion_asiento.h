#pragma once
// Prints one accounting entry through the report engine (gReporte()).

#include <QString>
#include <QVariant>

namespace ast {

// Chooses the layout ("AsientoCCosto" with its subreport "AsientoSueldosCC"
// when `centroCosto`, else "Asientos_80mm" or "Asientos"), selects the
// entry's lines of MV_ASIENTOS with bound values (period 0: by voucher key
// alone, month and entry number ignored), passes EMPRESA (setting NOMBRE) and
// ENQUEMONEDA = '1', and prints to the preview or the printer. Errors of the
// engine (missing layout, failing query) reach the caller as exceptions.
bool ImprimeAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                    const QString& mesOperativo, const QString& nroAsiento, const QVariant& periodo, bool centroCosto,
                    bool vistaPrevia, bool ochentaMm);

} // namespace ast
