#pragma once
// The currency an account is kept in (MA_CUENTAS.MONEDA: blank, NULL or 1
// pesos; above 1 another currency) and the rate in force for it at a
// moment: the last row of TA_COTIZACION at or before it that has a rate
// for that currency (a row without one, or with 0, is passed over). Entry
// lines are in pesos; a line on an account in another currency carries that
// currency and this rate.

#include "moneda.h"

#include <QDateTime>
#include <QString>
#include <optional>

class ConexionDatos;

struct MonedaCuenta {
    QString moneda;     // as stored on entry lines ("   1", "   2")
    Moneda cotizacion;  // pesos per unit; 1 for pesos
    bool extranjera = false;
};

// Nothing, with the reason in *error (in the operator's words), when the
// account's currency cannot be read or has no rate up to the moment. A
// failed query raises to the caller.
std::optional<MonedaCuenta> MonedaDeCuenta(ConexionDatos& c, const QString& cuenta, const QDateTime& momento,
                                           QString* error);
