#pragma once
// Amount rules the totals tab's files share.

#include "moneda.h"

#include <QString>

namespace cierre {

// VAT of a base at a rate in percent, rounded half to even.
Moneda Iva(Moneda base, const QString& alicuota);
// The amount as the field shows it, read back: rounded to the shown decimals.
Moneda Redondeado(Moneda m);

} // namespace cierre
