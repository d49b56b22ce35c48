/*
 * Loads the chart-of-accounts globals from the DATOS settings in two independent passes: one keeps
 * the digits of each level and their sum, the other accumulates them into end positions. Neither
 * pass uses the other's variables, so a caller needing both sets must call both.
 */
#include "plan_cuentas.h"

#include "comun_p.h"
#include "configuracion.h"
#include "errores.h"

#include <cmath>

namespace ast {

using namespace detalle;

short gDigitosCapitulo = 0, gDigitosSubCapitulo = 0, gDigitosRubro = 0, gDigitosSubRubro = 0, gDigitosCuenta = 0,
      gDigitosSubCuenta = 0, gDigitosTotal = 0;
short gPosCapitulo = 0, gPosSubCapitulo = 0, gPosRubro = 0, gPosSubRubro = 0, gPosCuenta = 0, gPosSubCuenta = 0,
      gPosTotal = 0;

namespace {

// Rounds before checking the range. Under the default rounding mode halves go to the even
// neighbour: 2.5 gives 2, 3.5 gives 4.
short Corto(double v) {
    const double r = std::nearbyint(v);
    if (r > 32767 || r < -32768) throw ErrorBaseDatos(ErrorApp{6, "Desbordamiento", "Plan de cuentas"});
    return short(r);
}

double Valor(const char* clave) { return ValNumero(Cfg(clave, nullptr, "DATOS")); }

} // namespace

void CargaDigitosPlanCuentas() {
    gDigitosCapitulo = Corto(Valor("Digitos_Capitulo"));
    gDigitosSubCapitulo = Corto(Valor("Digitos_SubCapitulo"));
    gDigitosRubro = Corto(Valor("Digitos_Rubro"));
    gDigitosSubRubro = Corto(Valor("Digitos_SubRubro"));
    gDigitosCuenta = Corto(Valor("Digitos_Cuenta"));
    gDigitosSubCuenta = Corto(Valor("Digitos_SubCuenta"));
    gDigitosTotal = Corto(double(gDigitosCapitulo) + gDigitosSubCapitulo + gDigitosRubro + gDigitosSubRubro +
                          gDigitosCuenta + gDigitosSubCuenta);
}

// Order matters: each position adds to the one just computed above it. Digits 1, 1, 2, 2, 3, 0
// give 1, 2, 4, 6, 9, 9.
void CargaPosicionesPlanCuentas() {
    gPosCapitulo = Corto(Valor("DIGITOS_CAPITULO"));
    gPosSubCapitulo = Corto(Valor("DIGITOS_SUBCAPITULO") + gPosCapitulo);
    gPosRubro = Corto(Valor("DIGITOS_RUBRO") + gPosSubCapitulo);
    gPosSubRubro = Corto(Valor("DIGITOS_SUBRUBRO") + gPosRubro);
    gPosCuenta = Corto(Valor("DIGITOS_CUENTA") + gPosSubRubro);
    gPosSubCuenta = Corto(Valor("DIGITOS_SUBCUENTA") + gPosCuenta);
    gPosTotal = gPosSubCuenta;
}

} // namespace ast
