#pragma once
// The business-unit list of the cash movement form: the user's unit (or the
// one asked for) first, then the units whose code begins with A. Items are
// the code held to four characters, a blank and the description. A user
// with no unit, or one the table lacks, gets no first item (`hayPropia`
// false): the form then selects none and its save refuses until one is
// chosen.

#include <QString>
#include <QStringList>

namespace caja {

QStringList UnidadesNegocio(const QString& unidad, const QString& usuario, bool* hayPropia = nullptr);

} // namespace caja
