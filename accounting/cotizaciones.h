#pragma once
// Exchange rate of a currency (its position 1 to 5 in TA_MONEDAS) on a date,
// from TA_COTIZACION (one column MONEDA<n> per currency).

#include "moneda.h"

#include <QString>

namespace ast {

// The day's rate (the latest row of that day) for currencies 2 to 5, 1 for
// any other; without a row that day, the latest earlier row's column for 1
// to 5 and 0 for any other; 1 when there is no row or no currency. An empty
// date means today. A currency column the table lacks counts as no rate (1).
Moneda ObtieneCotizacion(QString& moneda, QString& fecha);

} // namespace ast
