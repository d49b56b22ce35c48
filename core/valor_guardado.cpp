/*
 * Turns values read from the database into amounts and truth values. ImporteGuardado,
 * LogicoGuardado and AnuladaGuardada throw ValorIlegible with the column, the shortened value and
 * the reason; MarcaIlegible builds the same object from a view's mark but returns it, leaving the
 * caller to decide. No state is kept between calls.
 */
#include "valor_guardado.h"

#include "importe_tecleado.h"
#include "texto_cortado.h"

#include <cmath>

namespace {

QString TextoDelValor(const QVariant& v) {
    // Seventeen significant digits tell any two doubles apart, so the message shows the number
    // really stored rather than a rounded one.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return QString::number(v.toDouble(), 'g', 17);
    QString t = v.toString();
    // 37 characters plus the three dots keep the text within 40.
    return t.size() > 40 ? t.left(37) + "..." : t;
}

// A number the driver gave as such (not a text): read as every amount is.
bool NumeroDelMotor(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Moneda>()) return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

const char* const kFueraDeRango = "está fuera del rango admitido (hasta 9.999.999.999.999,99)";
const char* const kNoEsNumero = "no es un número";

} // namespace

// The base is built first, so the message reads columna and valor before the members move them
// away.
ValorIlegible::ValorIlegible(QString columna, QString valor, QString motivo)
    : std::runtime_error(("Valor ilegible en " + columna + ": " + valor).toStdString()), columna_(std::move(columna)),
      valor_(std::move(valor)), motivo_(std::move(motivo)) {}

QString ValorIlegible::Texto() const {
    // The three texts go in with a single arg call: a "%1" inside a stored value is not taken as a
    // place to fill.
    return QString::fromUtf8("el valor guardado en %1 (%2) %3").arg(columna_, valor_, motivo_);
}

Moneda ImporteGuardado(const QVariant& v, const QString& columna) {
    if (!v.isValid() || v.isNull()) return Moneda();
    auto ilegible = [&](const char* motivo) { return ValorIlegible(columna, TextoDelValor(v), QString::fromUtf8(motivo)); };
    Moneda m;
    try {
        if (NumeroDelMotor(v)) {
            // Infinity and NaN are refused before the conversion. ValorIlegible is a
            // runtime_error, so the handlers below, which take logic errors, let it pass
            // unchanged.
            if (!std::isfinite(v.toDouble())) throw ilegible(kNoEsNumero);
            m = Moneda::DesdeVariant(v);
        } else {
            // A text is read strictly: what is no number is told, never 0.
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) return Moneda();
            m = Moneda::DesdeTexto(t);
        }
    } catch (const std::invalid_argument&) {
        throw ilegible(kNoEsNumero);
    } catch (const std::domain_error&) {
        throw ilegible(kFueraDeRango);
    }
    // A value can convert well and still lie outside the money range, so both paths end in this
    // check.
    if (!ImporteEnRango(m)) throw ilegible(kFueraDeRango);
    return m;
}

bool LogicoGuardado(const QVariant& v, const QString& columna, std::optional<bool> vacio) {
    const QString t = v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
    // Without vacio a blank goes on, matches neither a number nor a word, and reaches the throw at
    // the end.
    if (t.isEmpty() && vacio) return *vacio;
    if (!t.isEmpty() && v.typeId() == QMetaType::Bool) return v.toBool();
    bool numero = false;
    const double n = t.toDouble(&numero);
    // Any number but zero is true: "-1" gives true, "0.00" false.
    if (numero) return n != 0;
    for (const char* si : {"TRUE", "VERDADERO"})
        if (t.compare(QLatin1String(si), Qt::CaseInsensitive) == 0) return true;
    for (const char* no : {"FALSE", "FALSO"})
        if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return false;
    throw ValorIlegible(columna, TextoDelValor(v), QString::fromUtf8("no es Verdadero ni Falso"));
}

std::optional<ValorIlegible> MarcaIlegible(const QVariant& marca) {
    if (!marca.isValid() || marca.isNull()) return std::nullopt;
    const QString t = marca.toString();
    // "IMPORTE|1e+20" gives column IMPORTE and value 1e+20; without a bar the whole text is the
    // column and the value reads NULL.
    const int barra = t.indexOf(u'|');
    QString valor = barra < 0 ? QString("NULL") : t.mid(barra + 1);
    if (valor.size() > 40) valor = CortarTexto(valor, 37) + "...";
    // 'falta': a voucher in another currency whose entry has no line of its
    // account, so no total in pesos to read.
    if (valor == "falta")
        return ValorIlegible(barra < 0 ? t : t.left(barra), valor,
                             QString::fromUtf8("no existe: el comprobante en otra moneda no tiene renglón de asiento "
                                               "de su cuenta"));
    return ValorIlegible(barra < 0 ? t : t.left(barra), valor, QString::fromUtf8("no es un número"));
}

bool AnuladaGuardada(const QVariant& v, const QString& columna) {
    if (!v.isValid() || v.isNull()) return false;
    // Caught here so that the message quotes the blanks, which would otherwise be invisible in it.
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        throw ValorIlegible(columna, "'" + v.toString() + "'", QString::fromUtf8(kNoEsNumero));
    return LogicoGuardado(v, columna);
}
