#include "importe_escrito.h"

#include <stdexcept>

std::optional<Moneda> ImporteEscrito(const QString& texto) {
    if (texto.trimmed().isEmpty()) return Moneda();
    try {
        return Moneda::DesdeTexto(texto);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString MensajeImporteInvalido(const QString& texto) {
    const QString t = texto.trimmed();
    bool fueraDeRango = false;
    try {
        Moneda::DesdeTexto(t);
    } catch (const std::domain_error&) {
        fueraDeRango = true;
    } catch (const std::exception&) {
    }
    const QString mostrado = t.size() > 40 ? t.left(40) + "..." : t;
    if (fueraDeRango)
        return QString::fromUtf8("El importe %1 está fuera del rango admitido (hasta 999.999.999.999.999 con cuatro "
                                 "decimales). Corríjalo y vuelva a aceptar.")
            .arg(mostrado);
    return QString::fromUtf8("\"%1\" no es un importe válido. Corríjalo y vuelva a aceptar.").arg(mostrado);
}
