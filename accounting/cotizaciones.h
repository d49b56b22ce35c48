#pragma once
// Exchange rate of a currency (its position 1 to 5 in TA_MONEDAS) at a
// moment, from TA_COTIZACION (one column MONEDA<n> per currency). The one
// routine of the program for it: the currency dialog's opener, the look-ups
// and the tests all call this one.

#include "moneda.h"

#include <QString>

namespace ast {

// The code is trimmed in place; an empty code gives 1 without a query. A
// blank date becomes today's ("dd/mm/yyyy", in place). The row recorded at
// exactly the moment (a date without a time is its midnight) gives the
// rate of currencies 2 to 5, and 1 for any other code; without one, the
// latest row before the moment gives the column of currencies 1 to 5 and 0
// for any other code; no row before it gives 1. A rate that cannot be read
// (a NULL column, a column the table lacks, a date that is no date, a
// failed query) is 0: nothing is reported, the caller judges a zero rate.
Moneda ObtieneCotizacion(QString& moneda, QString& fecha);

} // namespace ast
