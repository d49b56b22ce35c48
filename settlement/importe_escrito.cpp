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

namespace {
QString Mostrado(const QString& t) { return t.size() > 40 ? t.left(40) + "..." : t; }
} // namespace

QString MensajeFormulaInvalida(const QString& formula, const QString& motivo) {
    QString m = motivo.trimmed();
    if (!m.endsWith('.')) m += '.';
    return QString::fromUtf8("\"%1\" no da un importe válido: %2 Corríjalo y vuelva a aceptar.")
        .arg(Mostrado(formula.trimmed()), m);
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
    const QString mostrado = Mostrado(t);
    if (fueraDeRango)
        return QString::fromUtf8("El importe %1 está fuera del rango admitido (hasta 999.999.999.999.999 con cuatro "
                                 "decimales). Corríjalo y vuelva a aceptar.")
            .arg(mostrado);
    return QString::fromUtf8("\"%1\" no es un importe válido. Corríjalo y vuelva a aceptar.").arg(mostrado);
}

QString MensajeImporteNoPositivo(const QString& texto, Moneda importe) {
    return QString::fromUtf8("\"%1\" da %2: el importe cobrado debe ser mayor que cero. Corríjalo, o deje el importe "
                             "en blanco para no cobrar este comprobante.")
        .arg(Mostrado(texto.trimmed()), importe.Texto(2));
}
