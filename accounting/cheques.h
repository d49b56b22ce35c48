#pragma once
// Cheques entered as payment means: the portfolio of received cheques, own
// cheques already issued, enabled cheque books, and the ledger accounts of
// banks. Read on the session connection; errors reach the caller.

#include "moneda.h"

#include <QString>
#include <QVariant>
#include <memory>

class Recordset;

namespace ast {

// True when a received cheque of that bank and bank voucher number (series
// "-" number) is in V_ChequesEnCartera. `rs` receives the rows, standing on
// the cheque of `importe` when several share the number (else the first).
bool ExisteChequeEnCartera(const QString& idBanco, const QVariant& nroComprobante, std::unique_ptr<Recordset>& rs,
                           const Moneda& importe);

// True when an own cheque with that number was issued on the account.
bool ExisteChequeFirmado(const QString& cuenta, const QVariant& nroComprobante);

// True when the number lies in an enabled cheque book of bank and series.
// Without a book of that series the enabled books are shown (always); with
// `mostrar` a number outside the books shows the last book's range.
bool ValidaNumeroChequera(const QString& idBanco, const QString& serie, double numero, bool mostrar);

// Bank id of a bank ledger account, or the account code itself.
QString ObtieneBancoDeCuenta(const QVariant& cuenta);

// Ledger account of a bank (current or, with `diferido`, deferred cheques);
// with `verificar`, or when the text is already longer than the title
// account, only checks that a cheque book names it ("" when none does).
QString ObtieneCuentaBanco(const QString& banco, bool diferido, bool verificar);

} // namespace ast
