/*
 * Holds the one shared ParametrosConsultas, built on the first call.
 */
#include "parametros_consultas.h"

ParametrosConsultas& gParametrosConsultas() {
    static ParametrosConsultas p;
    return p;
}
