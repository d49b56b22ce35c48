#pragma once
// Exchange rates of TA_COTIZACION (one column MONEDA<code> per currency):
// the program's one routine for them. Every caller reads its row and its
// column here; what each does with a missing row or rate is its own rule.

#include "moneda.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class ConexionDatos;
class Recordset;

namespace ast {

// The code is trimmed in place; an empty code gives 1 without a query. A
// blank date becomes today's ("dd/mm/yyyy", in place). Currencies 2 to 5
// take the rate in force: the latest row at or before the moment (a date
// without a time is its midnight) that holds a rate of the currency.
// Without one, and for any other code, the row recorded at exactly the
// moment gives the rate of currencies 2 to 5, and 1 for any other code;
// without one, the latest row before the moment gives the column of
// currencies 1 to 5 and 0 for any other code; no row before it gives 1. A rate that cannot be read
// (a stored 0, a NULL column, a column the table lacks, a date that is no
// date, a failed query) is 0: nothing is reported here; 0 is no rate, and
// the caller tells it as a missing one.
Moneda ObtieneCotizacion(QString& moneda, QString& fecha);
// The same look-up, without its preset: nothing when no row is recorded up
// to the moment (where ObtieneCotizacion gives 1 for the operator to correct).
std::optional<Moneda> CotizacionRegistrada(QString& moneda, QString& fecha);

// Which row of TA_COTIZACION a caller's rate comes from.
enum class FilaCotizacion {
    DelMomento,   // recorded at exactly the moment
    AnteriorAlMomento, // the latest recorded before it
    UltimaDelDia, // the last loaded (highest ID) on the moment's calendar day
};

// The moment a text names: a date and time, or a date alone (its
// midnight); invalid when it names none.
QDateTime MomentoCotizacion(const QString& texto);

// The row the rule picks among those that hold a rate of the currency (its
// column neither NULL nor 0), positioned on it (at its end when there is
// none): a later row that carries other currencies' rates only never hides
// the rate in force. A currency whose column the table lacks, and a failed
// query, raise to the caller.
std::unique_ptr<Recordset> LeerFilaCotizacion(ConexionDatos& c, const QDateTime& momento, FilaCotizacion regla,
                                              const QString& moneda);

// The rate column of a currency code ("MONEDA" + the trimmed code) in that
// row. A stored rate of 0, NULL, or a text that reads as no number is no
// rate: a null value, which every caller tells as a missing rate (never a
// conversion at 1 or at 0). A currency whose column the table lacks has no
// rate at all: the failed read raises to the caller.
QVariant ColumnaCotizacion(const Recordset& fila, const QString& moneda);

} // namespace ast
