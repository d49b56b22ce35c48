/*
 * Turns a formula's result text into money at the cent, working in Decimal until the single
 * rounding is done, and words the refusal the operator reads.
 */
#include "importe_escrito.h"

#include "decimal.h"
#include "texto_cortado.h"

#include <stdexcept>

QString MensajeFormulaInvalida(const QString& formula, const QString& motivo) {
    QString m = motivo.trimmed();
    if (!m.endsWith('.')) m += '.';
    // Both texts go in through one arg call, so a "%2" typed in the formula is not taken for a
    // placeholder.
    return QString::fromUtf8("\"%1\" no da un importe válido: %2 Corríjalo y vuelva a aceptar.")
        .arg(Abreviar(formula.trimmed(), 40), m);
}

std::optional<Moneda> AlCentavo(const QString& resultado) {
    const QString t = resultado.trimmed();
    if (t.isEmpty()) return Moneda();
    try {
        // The evaluator writes no grouping: its one separator is the decimal mark.
        const QChar sep = t.contains(',') ? QChar(',') : QChar('.');
        const Decimal cien = Decimal::DesdeEntero(100);
        const Decimal x = Decimal::DesdeTexto(t, sep) * cien;
        Decimal e = x.RedondearEntero(); // half to even; a tie goes away from zero
        // Moves a tie that went to the even side: 0,125 gives 12,5, rounded to 12, then 13, so
        // 0,13.
        if (Comparar((x - e).Abs(), Decimal::DesdeTexto(u"0,5", ',')) == 0 && Comparar(e.Abs(), x.Abs()) < 0)
            e = e + (x.EsNegativo() ? Decimal::DesdeEntero(-1) : Decimal::DesdeEntero(1));
        return Moneda::DesdeTexto((e / cien).Texto(','), Redondeo::Nunca);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
