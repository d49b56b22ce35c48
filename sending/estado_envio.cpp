/*
 * Function-local statics: each value is built on first use.
 */
#include "estado_envio.h"

QStringList& gDestinatarios() {
    static QStringList d{QString()};
    return d;
}

int& gModoEnvio() {
    static int m = 0;
    return m;
}
