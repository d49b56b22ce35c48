#include "importe_tecleado.h"

#include "formatos.h"
#include "texto_cortado.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>
#include <variant>

bool ImporteEnRango(Moneda importe) { return importe.Abs() <= kImporteMaximo; }

std::optional<Moneda> ImporteEscrito(const QString& texto) {
    if (texto.trimmed().isEmpty()) return Moneda();
    try {
        const Moneda m = Moneda::DesdeTexto(texto);
        if (!ImporteEnRango(m)) return std::nullopt;
        return m;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool ImporteCobrable(Moneda importe) { return importe >= Moneda::DesdeDiezmilesimos(Moneda::Escala / 100); }

QString NumeroAmbiguo(const QString& texto) {
    // Commas grouping thousands and a dot after them: the English way, or
    // the comma as decimal point ("1,000.50").
    static const QRegularExpression ingles(R"((?<![\w.,])\d+(?:,\d{3})+\.\d+(?![\w.,]))");
    const QRegularExpressionMatch m = ingles.match(texto);
    if (m.hasMatch()) return m.captured(0);
    // Digits and dots, nothing of a number or a name on either side
    // ("1.234,50", "12.5" and "x1.234" read one way).
    static const QRegularExpression numero(R"((?<![\w.,])\d+(?:\.\d+)+(?![\w.,]))");
    for (auto it = numero.globalMatch(texto); it.hasNext();) {
        const QString n = it.next().captured(0);
        const qsizetype puntos = n.count('.');
        // One dot before three digits; more than one dot is grouping that
        // the formula evaluator would take as thousandths ("1.234.567": 1.234,567).
        if (puntos > 1 || n.section('.', 1).size() == 3) return n;
    }
    return QString();
}

namespace {

QString Mostrado(const QString& t) { return Abreviar(t, 40); }

// An amount as the lists write it ("-5,00", "48.400,00"), with its third
// and fourth decimals when it has them ("0,001").
QString TextoImporte(Moneda m) {
    const std::int64_t v = m.Diezmilesimos();
    const int decimales = v % 100 == 0 ? 2 : v % 10 == 0 ? 3 : 4;
    return FmtMoneda(m, decimales, true);
}

// Whether the text has nonzero digits past `decimales` (0..4).
bool PasaDeDecimales(const QString& texto, int decimales) {
    if (texto.trimmed().isEmpty()) return false;
    try {
        // Digits past the fourth that are not zero need rounding.
        std::int64_t paso = 1;
        for (int i = std::max(decimales, 0); i < 4; ++i) paso *= 10;
        return Moneda::DesdeTexto(texto, Redondeo::Nunca).Diezmilesimos() % paso != 0;
    } catch (const std::exception&) {
        return ImporteEscrito(texto).has_value();
    }
}

} // namespace

QString DigitoAjeno(const QString& texto) {
    // By code point: some scripts' digits lie beyond the 16-bit range.
    for (const char32_t u : texto.toUcs4())
        if (QChar::isDigit(u) && (u < U'0' || u > U'9')) return QString::fromUcs4(&u, 1);
    return QString();
}

QString MensajeDigitoAjeno(const QString& texto, const QString& digito) {
    const char32_t u = digito.toUcs4().value(0);
    return QString::fromUtf8("El importe \"%1\" tiene un dígito que no es 0–9: «%2» (U+%3). Escríbalo con las "
                             "cifras 0 a 9 y vuelva a aceptar.")
        .arg(Mostrado(texto.trimmed()), digito, QString::number(uint(u), 16).toUpper().rightJustified(4, '0'));
}

QString MensajeImporteInvalido(const QString& texto) {
    const QString t = texto.trimmed();
    bool fueraDeRango = false;
    try {
        fueraDeRango = !ImporteEnRango(Moneda::DesdeTexto(t));
    } catch (const std::domain_error&) {
        fueraDeRango = true;
    } catch (const std::exception&) {
    }
    if (fueraDeRango) return MensajeFueraDeRango(t);
    return QString::fromUtf8("\"%1\" no es un importe válido. Corríjalo y vuelva a aceptar.").arg(Mostrado(t));
}

QString MensajeFueraDeRango(const QString& texto) {
    return QString::fromUtf8("El importe %1 está fuera del rango admitido (hasta %2). Corríjalo y vuelva a aceptar.")
        .arg(Mostrado(texto.trimmed()), QStringLiteral("9.999.999.999.999,99"));
}

QString MensajeImporteNoPositivo(const QString& texto, Moneda importe) {
    const QString regla = importe > Moneda() ? QString::fromUtf8("debe ser de al menos un centavo (0,01)")
                                             : QString::fromUtf8("debe ser mayor que cero");
    return QString::fromUtf8("\"%1\" da %2: el importe cobrado %3. Corríjalo, o pulse Esc y, si el "
                             "comprobante está marcado, desmárquelo para no cobrarlo.")
        .arg(Mostrado(texto.trimmed()), TextoImporte(importe), regla);
}

QString MensajeNumeroAmbiguo(const QString& numero) {
    if (numero.contains(',')) {
        // "1,000.50": thousands by commas and a decimal point, or the first
        // comma as the decimal mark (the dot left out).
        const qsizetype coma = numero.indexOf(',');
        const QString ingles = QString(numero).remove(',').replace('.', ',');
        const QString decimal = numero.left(coma) + "," + numero.mid(coma + 1).remove(',').remove('.');
        QString lecturas;
        try {
            lecturas = QString::fromUtf8(" puede ser %1 o %2")
                           .arg(TextoImporte(Moneda::DesdeTexto(ingles)), TextoImporte(Moneda::DesdeTexto(decimal)));
        } catch (const std::exception&) {
        }
        // The second reading has a fraction of a cent: only the first can be written.
        return QString::fromUtf8("\"%1\"%2: ¿cuál quiso decir? Escríbalo con coma decimal y sin separar los miles "
                                 "(%3) y vuelva a aceptar.")
            .arg(Mostrado(numero), lecturas, Mostrado(ingles));
    }
    // Read with the dots grouping thousands, or with the last one as the
    // decimal point (as the evaluator takes it).
    const qsizetype ultimo = numero.lastIndexOf('.');
    const QString entero = numero.left(ultimo), fraccion = numero.mid(ultimo + 1);
    const QString sinPuntos = QString(numero).remove('.');
    const QString conComa = entero + "," + fraccion;
    QString lecturas;
    try {
        const Moneda miles = Moneda::DesdeTexto(sinPuntos);
        const Moneda decimal = Moneda::DesdeTexto(QString(entero).remove('.') + "," + fraccion);
        lecturas = QString::fromUtf8(" puede ser %1 o %2").arg(TextoImporte(miles), TextoImporte(decimal));
    } catch (const std::exception&) {
    }
    return QString::fromUtf8("\"%1\"%2: ¿cuál quiso decir? Escríbalo sin %3 (%4) o con coma decimal (%5) y "
                             "vuelva a aceptar.")
        .arg(Mostrado(numero), lecturas, numero.count('.') > 1 ? QString("puntos") : QString("el punto"),
             Mostrado(sinPuntos), Mostrado(conComa));
}

QString MensajeFraccionDeCentavo(const QString& texto) {
    return QString::fromUtf8("\"%1\" tiene más de dos decimales: el importe cobrado va en pesos y centavos. "
                             "Corríjalo y vuelva a aceptar.")
        .arg(Mostrado(texto.trimmed()));
}

QString MensajeImporteNegativo(const QString& texto) {
    return QString::fromUtf8("\"%1\" es un importe negativo y aquí no se admite el signo menos. Escríbalo sin "
                             "signo y vuelva a aceptar.")
        .arg(Mostrado(texto.trimmed()));
}

QString MensajeDemasiadosDecimales(const QString& texto, int decimales) {
    static const char* const kPalabras[] = {"ningún decimal", "un decimal", "dos decimales", "tres decimales",
                                            "cuatro decimales"};
    const int n = std::clamp(decimales, 0, 4);
    return QString::fromUtf8("\"%1\" tiene más decimales de los que admite este importe (%2). Corríjalo y vuelva "
                             "a aceptar.")
        .arg(Mostrado(texto.trimmed()), QString::fromUtf8(kPalabras[n]));
}

namespace {

// Whether the text is a number, in the money range or beyond it.
bool EsNumeroSinRango(const QString& texto) {
    try {
        Moneda::DesdeTexto(texto);
        return true;
    } catch (const std::domain_error&) {
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool EsNumeroTecleado(const QString& texto) {
    return texto.trimmed().isEmpty() || !DigitoAjeno(texto).isEmpty() || !NumeroAmbiguo(texto).isEmpty() ||
           EsNumeroSinRango(texto);
}

bool TieneFraccionDeCentavo(const QString& texto) { return PasaDeDecimales(texto, 2); }

namespace {

// What every box refuses before its own rule: a digit no reading may drop
// (checked before anything reads the text), a number that reads two ways,
// a text that is no amount (`noNumero` marks that last refusal).
std::variant<Moneda, ImporteLeido> LecturaComun(const QString& texto, bool noNumero) {
    using E = ImporteLeido::Estado;
    const QString ajeno = DigitoAjeno(texto);
    if (!ajeno.isEmpty()) return ImporteLeido{E::Rechazado, Moneda(), MensajeDigitoAjeno(texto, ajeno)};
    const QString ambiguo = NumeroAmbiguo(texto);
    if (!ambiguo.isEmpty()) return ImporteLeido{E::Rechazado, Moneda(), MensajeNumeroAmbiguo(ambiguo)};
    const std::optional<Moneda> importe = ImporteEscrito(texto);
    if (!importe) {
        // A number beyond the range is a number: its own message, in every box.
        return ImporteLeido{E::Rechazado, Moneda(), MensajeImporteInvalido(texto), noNumero && !EsNumeroSinRango(texto)};
    }
    return *importe;
}

} // namespace

ImporteLeido LeerImporteTecleado(const QString& texto, const ReglaImporte& regla) {
    using E = ImporteLeido::Estado;
    auto comun = LecturaComun(texto, true);
    if (auto* rechazo = std::get_if<ImporteLeido>(&comun)) return *rechazo;
    const Moneda* importe = std::get_if<Moneda>(&comun);
    if (!regla.negativo && *importe < Moneda()) return {E::Rechazado, *importe, MensajeImporteNegativo(texto)};
    if (PasaDeDecimales(texto, regla.decimales))
        return {E::Rechazado, *importe, MensajeDemasiadosDecimales(texto, regla.decimales), false, true};
    return {E::Valido, *importe, QString()};
}

ImporteLeido LeerImporteTecleado(const QString& texto) {
    using E = ImporteLeido::Estado;
    auto comun = LecturaComun(texto, false);
    if (auto* rechazo = std::get_if<ImporteLeido>(&comun)) return *rechazo;
    const Moneda* importe = std::get_if<Moneda>(&comun);
    if (texto.trimmed().isEmpty()) return {E::Valido, Moneda(), QString()};
    if (TieneFraccionDeCentavo(texto) && *importe <= Moneda())
        return {E::Rechazado, *importe, MensajeFraccionDeCentavo(texto)};
    // Zero and below are handed back: the save names such a document.
    if (*importe > Moneda() && !ImporteCobrable(*importe))
        return {E::MenorQueUnCentavo, *importe, MensajeImporteNoPositivo(texto, *importe)};
    if (TieneFraccionDeCentavo(texto)) return {E::Rechazado, *importe, MensajeFraccionDeCentavo(texto)};
    return {E::Valido, *importe, QString()};
}

QString TextoImporteTecleado(Moneda importe) {
    const QString agrupado = FmtMoneda(importe, -1, true);
    return NumeroAmbiguo(agrupado).isEmpty() ? agrupado : FmtMoneda(importe, -1, false);
}
