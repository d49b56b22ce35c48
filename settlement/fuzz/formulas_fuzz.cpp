// libFuzzer target: any text given to the formula evaluator must end, with a
// result or a std::domain_error, and leave the evaluator usable; the strict
// road of amounts gives a plain number or refuses.
#include "decimal.h"
#include "formulas.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    if (largo == 0) return 0;
    // The first byte chooses the entry point; the rest is the formula.
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos) + 1, qsizetype(largo - 1));
    cFormulas f;
    try {
        switch (datos[0] % 8) {
        case 0:
        case 1:
        case 2:
        case 3:
            f.Calcular(texto);
            break;
        case 4: {
            // The amount dialog's road: what it lets through is a number.
            const QString r = f.CalcularImporte(texto);
            if (!r.isEmpty() && !Decimal::EsTextoDecimal(r, QLocale().decimalPoint().at(0))) std::abort();
            break;
        }
        case 5:
        case 6:
            f.Formula(texto);
            break;
        default:
            // Definitions first, then a use of them.
            f.NewFunction(QStringLiteral("F"), QStringLiteral("a,b"), texto);
            f.NewVariable(QStringLiteral("v"), texto);
            f.Formula(QStringLiteral("F(v,2)+v*") + texto);
            break;
        }
    } catch (const std::domain_error&) {
    }
    // Whatever happened, a plain formula still computes, in full.
    if (f.Calcular(QStringLiteral("2+3*4")) != QStringLiteral("14")) std::abort();
    return 0;
}
