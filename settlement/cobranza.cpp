/*
 * Builds a collection record from a documents-list key and renders its label; the key supplies
 * type, id and account, while the caller fills in name, amounts and concept.
 */
#include "cobranza.h"

#include "filas_ruta.h"

QString CobranzaAGrabar::Descripcion() const {
    return tc.trimmed() + " " + sucursal + "-" + numero + " " + letra;
}

CobranzaAGrabar CobranzaAGrabar::DesdeClave(const QString& claveDocumento) {
    CobranzaAGrabar c;
    c.clave = claveDocumento;
    c.tc = TipoDeClave(claveDocumento).toUpper();
    const QString id = ComprobanteDeClave(claveDocumento);
    c.sucursal = id.left(4);
    c.numero = id.mid(4, 8);
    c.letra = id.mid(12, 1);
    c.cuenta = CuentaDeClave(claveDocumento);
    c.proforma = c.tc == "FP";
    return c;
}
