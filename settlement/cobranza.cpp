#include "cobranza.h"

QString CobranzaAGrabar::Descripcion() const {
    return tc.trimmed() + " " + sucursal + "-" + numero + " " + letra;
}

CobranzaAGrabar CobranzaAGrabar::DesdeClave(const QString& claveDocumento) {
    CobranzaAGrabar c;
    c.clave = claveDocumento;
    c.tc = claveDocumento.mid(1, 4).trimmed().toUpper();
    const QString id = claveDocumento.mid(5, 13);
    c.sucursal = id.left(4);
    c.numero = id.mid(4, 8);
    c.letra = id.mid(12, 1);
    c.cuenta = claveDocumento.mid(18);
    c.proforma = c.tc == "FP";
    return c;
}
