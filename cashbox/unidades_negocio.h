#pragma once
// The business-unit list of the cash movement form: the user's unit (or the
// one asked for) first, then the units whose code begins with A. Items are
// the code held to four characters, a blank and the description.

#include <QString>
#include <QStringList>

namespace caja {

QStringList UnidadesNegocio(const QString& unidad, const QString& usuario);

} // namespace caja
