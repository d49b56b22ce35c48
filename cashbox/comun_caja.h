#pragma once
// Small readings the cash box forms share: dates and numbers as the
// operator types them, zero-padded voucher parts and the cash account.

#include "conexiondatos.h"
#include "moneda.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace caja {

// "dd/mm/yyyy", "d/m/yy", "dd-mm-yyyy" or ISO; invalid when none.
QDate LeerFecha(const QString& texto);
// A date as LeerFecha reads it, optionally followed by a time of day
// ("17/12/2026 16:05:09"); midnight without one; invalid when none.
QDateTime LeerFechaHora(const QString& texto);
// Screen form of a date; of a date and its time.
QString TextoFecha(const QDate& fecha);
QString TextoFechaHora(const QDateTime& momento);

// Whether the text reads as an amount ("1234,56", "-5", "1.234,50").
bool EsNumero(const QString& texto);
// An amount text as money; throws std::invalid_argument when it is none.
Moneda LeerImporte(const QString& texto);

// An amount as the cash box's boxes and totals write it: the configured
// decimals, no thousands grouping ("1234,50"); where that text would read
// two ways (three decimals: "1,500"), as the lists write it, so that it
// always reads back as written.
QString TextoImporteCaja(const Moneda& importe);

// "0000"/"00000000" patterns: a number gets leading zeros (12 -> 0012), a
// text that is no number stays as it is.
QString FormatoCeros(const QString& texto, int ancho);

// The cash account: Codigo of the account whose CodigoOpcional is the
// MedioDePagoContado setting; empty when the setting or the account is missing.
QString CuentaContado(ConexionDatos& c);

} // namespace caja
