#pragma once
// Payment-mean accounts: ledger accounts of MA_CUENTAS carrying a payment
// kind (MEDIODEPAGO: EF cash, RI/RG/RB/RO withholdings, CH cheque, TJ card,
// DC, DB). Found by code or by optional code; errors reach the caller.

#include "conexiondatos.h"

#include <QString>
#include <memory>

class Recordset;

namespace ast {

// Lists every payment-mean account with an optional code: `lista` gets
// "CODE: Name\r\n" lines, `codigos` " , <Codigo>..." and the result holds
// " , <CodigoOpcional>..." (empty when there is none).
QString ListaMediosDePago(QString& lista, QString& codigos);

// First order: looked up by the account code when given, else by the
// optional code. The description is written back.
bool CuentaMedioPagoEfectivo(const QString& codigoOpcional, QString& descripcion, const QString& cuenta);
bool CuentaMedioPagoCheque(const QString& codigoOpcional, QString& descripcion, const QString& cuenta);
bool CuentaMedioPagoTarjeta(const QString& codigoOpcional, QString& descripcion, const QString& cuenta);
// Second order: looked up by the optional code when given, else by the
// account code. Description and account code are written back.
bool CuentaMedioPagoBanco(const QString& codigoOpcional, QString& cuenta, QString& descripcion);
bool CuentaMedioPagoDC(const QString& codigoOpcional, QString& cuenta, QString& descripcion);
bool CuentaMedioPagoDB(const QString& codigoOpcional, QString& cuenta, QString& descripcion);

// An account by code or optional code (optional first when `opcionalPrimero`,
// which comes back True when it was found by its optional code). `cuenta`
// receives the found account's code (not when found by its code after an
// optional-code-first search); `rs`, when given, receives the last recordset,
// on the account's row when found. A failed query raises ErrorBaseDatos.
bool ExisteCuenta(QString& cuenta, std::unique_ptr<Recordset>* rs, bool soloLectura, bool& opcionalPrimero);

} // namespace ast
