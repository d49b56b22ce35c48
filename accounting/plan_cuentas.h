#pragma once
// Digits of each level of the chart of accounts (group DATOS settings) and
// the code length that ends each level. The level of an account is told by
// the length of its code. Module state of the user-interface thread, zero
// until loaded; every call reads the settings again.

namespace ast {

extern short gDigitosCapitulo, gDigitosSubCapitulo, gDigitosRubro, gDigitosSubRubro, gDigitosCuenta,
    gDigitosSubCuenta, gDigitosTotal;
extern short gPosCapitulo, gPosSubCapitulo, gPosRubro, gPosSubRubro, gPosCuenta, gPosSubCuenta, gPosTotal;

// A value or sum beyond the 16-bit range throws ErrorBaseDatos (overflow,
// number 6); the variables set before that keep their new values.
void CargaDigitosPlanCuentas();
void CargaPosicionesPlanCuentas();

} // namespace ast
