#pragma once
// Settings read on hot paths (every totals record reads the family's
// program names): the same answer as Ajustes::Valor, but the INI file is
// read once and kept until the program writes an INI file or the data
// folder changes. The environment still wins at every call.

#include <QString>

namespace Ajustes {
QString ValorGuardado(const QString& clave, const QString& defecto);
}
