/*
 * Counts living CajaMostrandose objects, so nested boxes keep the answer true.
 */
#include "caja_en_pantalla.h"

namespace {
int& Abiertas() {
    static int n = 0;
    return n;
}
} // namespace

bool CajaEnPantalla() { return Abiertas() > 0; }
CajaMostrandose::CajaMostrandose() { ++Abiertas(); }
CajaMostrandose::~CajaMostrandose() { --Abiertas(); }
