#include "totales.h"

void clsTotales::IntercambioDialogo(Pasada&, ArgumentosTotalizar&) {}
