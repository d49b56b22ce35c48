#pragma once
// Accounts found by code or optional code, exchange rates by moment, and
// the payment accounts a user may use (MA_CUENTAS_USUARIOS: a user with no
// rows may use every account; a user with rows only those listed).

#include "moneda.h"

#include <QString>
#include <memory>

class Recordset;

// Finds the account by Codigo, then CodigoOpcional (or the other way round
// with porOpcional). On success codigo becomes the stored Codigo (except when
// found by Codigo after an optional-code-first search) and porOpcional
// becomes true when it was found by its optional code. rs receives the last
// recordset, on the account's row when found. A failed query raises
// ErrorBaseDatos to the caller. The program's one routine, ast::ExisteCuenta.
bool ExisteCuenta(QString& codigo, std::unique_ptr<Recordset>* rs, bool soloLectura, bool& porOpcional);

// Rate of currency 1..5 at a moment (dd/mm/yyyy [hh:mm[:ss]] or ISO): the
// program's one rate routine, ast::ObtieneCotizacion (accounting/cotizaciones.h).
Moneda ObtieneCotizacion(QString& moneda, QString& fecha);

// Pick list of the accounts the session user may use; the chosen account's
// CodigoOpcional, or "" when nothing was chosen.
QString ConsultaCuentasUsuario();

// Checks a typed optional code: it becomes the account's Codigo ("" when no
// account has it). True when the user may use it.
bool ValidaCuentaUsuario(QString& cuenta);
