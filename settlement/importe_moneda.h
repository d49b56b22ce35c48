#pragma once
// Amount conversion by the day's exchange rate, and the next receipt number
// of type CBCT read straight from the entries.

#include "moneda.h"

#include <QString>

class ConexionDatos;

// Converts an amount of a currency by the rate of a day. Currency "1" (any
// padding) has rate 1 and reads nothing. A rate handed in (not -1) is used
// as it is. Otherwise the day's last rate of the currency (TA_COTIZACION,
// highest ID of the day among the rows that hold one) is read from its
// column MONEDA<code>. Without a rate (no row, or a
// stored rate of 0 or NULL) the result is 0 and, unless ignoraError,
// hayError is set, the rate id becomes 0 and the operator is told. A blank
// fecha becomes today's date ("dd/mm/yyyy"). operador "/" divides, anything
// else multiplies; results round half to even to four decimals. A currency
// whose column does not exist raises the failed read. Dividing by a rate of
// 0 handed in throws.
Moneda ImporteMoneda(ConexionDatos& c, Moneda importe, bool& hayError, const QString& moneda, Moneda& cotizacion,
                     int& idCotizacion, QString& fecha, const QString& operador = "*", bool ignoraError = false);

// The next CBCT number of a branch and letter: the highest stored in
// MV_ASIENTOS plus one, eight digits ("00000001" when there is none).
// A failed read goes to the error box ("AsignarNumeroComprobanteCBCT"):
// retry, ignore or leave; numero keeps its value when nothing was read.
void ObtenerNumeroComprobanteCBCT(ConexionDatos& c, const QString& sucursal, QString& numero, const QString& letra);
