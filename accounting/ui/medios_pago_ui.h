#pragma once
// Screen helpers of the payment-means tab: the layout of its payment grid and
// the exchange-rate prompt of a foreign-currency payment.

#include <QString>

class QTableWidget;
class QWidget;

namespace ast {

// Lays out the payment grid: 18 columns with their captions in the header,
// one empty data row (the header plays the grid's caption row), widths in
// runs of "X" of the form's font; columns 9, 10, 11 and 13 to 17 hidden
// (width 0). Wider widths when the grid is wider than 8000 twips.
void InicializaGridsMP(QTableWidget& grilla, const QWidget& formulario);

// Asks for the rate of a payment in currency `moneda` (its 1-based position
// in TA_MONEDAS), preset with the quantity, the amount and the rate of the
// entry date ("dd/mm/yyyy"); the currency cannot be changed. Returns True when
// the operator accepted: then the four texts hold the dialog's currency
// position, rate, quantity and amount. Cancel applies nothing and returns False.
bool PideCotizacion(QString& moneda, QString& cotizacion, QString& cantidad, QString& importe,
                    const QString& fechaAsiento);

} // namespace ast
