#pragma once
// The currency an account keeps (MA_CUENTAS.MONEDA) and the rate in force
// for it at a moment: what a line written on that account carries beside
// its amount (the amount itself is always in pesos, as every entry line).

#include "moneda.h"

#include <QDateTime>
#include <QString>
#include <optional>

class ConexionDatos;

namespace ast {

struct MonedaCuenta {
    QString moneda;     // the code as entry lines store it ("   1", "   2")
    Moneda cotizacion;  // 1 for pesos
    bool extranjera = false;
};

// A currency code is pesos when it is blank, NULL, "0" or "1" (any padding
// or leading zeros): the same rule as the balance views' SQL.
bool EsMonedaPesos(const QString& moneda);

// The SQL condition "this currency column is pesos", for a column or
// expression given (both engines).
QString SqlEsMonedaPesos(const QString& columna);

// The SQL expression of a voucher's total in pesos, for a header alias (of
// V_MV_CPTE or C_MV_CPTE): its IMPORTE when its MONEDA is pesos, else what
// its entry carries to the header's account (that account's line of lowest
// SECUENCIA, line 1 on a sale), as a size. The balance views read the total
// the same way; NULL when such a line is missing.
QString SqlTotalEnPesos(const QString& cabecera);

// The rate in force of a currency at a moment: the last TA_COTIZACION row at
// or before it that has a rate for that currency (a row without it, or with
// 0, is passed over). Pesos give 1. Nothing, with the reason in error, when
// no row has one or the table has no column for the currency.
std::optional<Moneda> CotizacionVigente(ConexionDatos& c, const QString& moneda, const QDateTime& momento,
                                        QString* error = nullptr);

// The currency of an account and its rate in force at the moment. An account
// in pesos (its MONEDA blank, NULL, 0 or 1) gives "   1" at 1 without reading
// a rate. Nothing, with the reason in error, when its currency has no rate in
// force, or when the account is not in the chart of accounts (unless
// faltanteEnPesos: a reader that lists such lines takes them as pesos). A
// failed query raises to the caller.
std::optional<MonedaCuenta> MonedaDeCuenta(ConexionDatos& c, const QString& cuenta, const QDateTime& momento,
                                           QString* error = nullptr, bool faltanteEnPesos = false);

} // namespace ast
