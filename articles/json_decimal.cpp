/*
 * Turns decimal text into a whole magnitude below 2^96 with a sign and a scale, and turns that
 * back into text, money, a double or a 32-bit integer. Reading gathers the digits as a string,
 * works out the scale from the point and the exponent, then trims and converts until both limits
 * hold. Money goes through the text form, while the integer conversion divides the magnitude
 * directly.
 */
#include "json_decimal.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr unsigned __int128 kTope = (static_cast<unsigned __int128>(1) << 96);   // exclusive
const QString kTipos = QStringLiteral("No coinciden los tipos");
const QString kDesborde = QStringLiteral("Desbordamiento");

unsigned __int128 Potencia10(int n) {
    unsigned __int128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// Rounds the digit string d (no leading zeros) to drop its last k digits, half to even.
QString Recortar(const QString& d, int k) {
    if (k <= 0) return d;
    // Dropping more digits than there are leaves less than a tenth of a unit, so the result is the
    // empty string, which Magnitud reads as 0.
    if (k > d.size()) return QString();
    QString r = d.left(d.size() - k);
    const QChar primera = d[d.size() - k];
    bool resto = false;
    for (qsizetype i = d.size() - k + 1; i < d.size(); ++i)
        if (d[i] != u'0') resto = true;
    bool subir = primera > u'5' || (primera == u'5' && resto);
    // An exact half goes to the even neighbour: 125 less one digit gives 12, 135 gives 14. With no
    // digit kept the neighbour is zero, which is even, so nothing is added.
    if (primera == u'5' && !resto) subir = !r.isEmpty() && (r.back().digitValue() % 2 == 1);
    if (!subir) return r;
    // Carry through the kept digits.
    qsizetype i = r.size() - 1;
    while (i >= 0 && r[i] == u'9') r[i--] = u'0';
    // A carry out of the top makes the result one digit longer, as 9996 less one digit gives 1000,
    // so the caller has to check the length again.
    if (i < 0) r.prepend(u'1');
    else r[i] = QChar(r[i].unicode() + 1);
    return r;
}

unsigned __int128 Magnitud(const QString& d) {
    unsigned __int128 m = 0;
    for (QChar c : d) m = m * 10 + static_cast<unsigned>(c.digitValue());
    return m;
}

} // namespace

std::optional<JsonDecimal> JsonDecimal::DesdeTexto(QStringView t, QString* error) {
    auto falla = [&](const QString& e) -> std::optional<JsonDecimal> {
        if (error) *error = e;
        return std::nullopt;
    };
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool neg = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) neg = t[i++] == u'-';
    QString cifras;
    int fraccion = 0;
    bool punto = false, alguna = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            alguna = true;
            if (punto) ++fraccion;
            // Leading zeros are not stored, but those after the point have already been counted:
            // "0.05" leaves the digits "5" with a scale of 2.
            if (cifras.isEmpty() && c == u'0') continue;
            cifras += c;
        } else if (c == u'.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    if (!alguna) return falla(kTipos);
    long long exponente = 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) negExp = t[i++] == u'-';
        bool cifrasExp = false;
        for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            cifrasExp = true;
            // The exponent stops growing at six digits, so it cannot overflow, while the loop
            // still consumes the remaining digits.
            if (exponente < 100000) exponente = exponente * 10 + t[i].digitValue();
        }
        if (!cifrasExp) return falla(kTipos);
        if (negExp) exponente = -exponente;
    }
    if (i != n) return falla(kTipos);

    JsonDecimal r;
    r.neg_ = neg;
    long long escala = fraccion - exponente;
    if (cifras.isEmpty()) {
        r.escala_ = static_cast<std::uint8_t>(std::clamp<long long>(escala, 0, EscalaMaxima));
        return r;
    }
    if (escala < 0) {
        // Checked before the zeros are added, so that a huge exponent fails without building a
        // huge string. "1.5e3" has scale -2 and becomes 1500.
        if (cifras.size() - escala > 29) return falla(kDesborde);
        cifras += QString(static_cast<qsizetype>(-escala), u'0');
        escala = 0;
    }
    // Drop digits until the scale and the magnitude fit.
    long long quitar = std::max<long long>({escala - EscalaMaxima, qsizetype(cifras.size()) - 29, 0});
    // Only decimals may be dropped; having to remove integer digits means the number is too large.
    if (quitar > escala) return falla(kDesborde);
    for (;;) {
        // Each pass rounds the original digits again, not the previous result, which avoids
        // rounding twice.
        const QString d = Recortar(cifras, static_cast<int>(quitar));
        const long long esc = escala - quitar;
        if (d.size() <= 29 && Magnitud(d) < kTope) {
            r.mag_ = Magnitud(d);
            r.escala_ = static_cast<std::uint8_t>(esc);
            return r;
        }
        if (esc == 0) return falla(kDesborde);
        ++quitar;
    }
}

JsonDecimal JsonDecimal::DesdeEntero(std::int64_t v) {
    JsonDecimal r;
    r.neg_ = v < 0;
    // Widened before the sign changes, because the lowest 64-bit value has no positive counterpart
    // in 64 bits.
    r.mag_ = v < 0 ? static_cast<unsigned __int128>(-static_cast<__int128>(v)) : static_cast<unsigned __int128>(v);
    return r;
}

QString JsonDecimal::Texto() const {
    QString d;
    unsigned __int128 m = mag_;
    do {
        d.prepend(QChar(u'0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (escala_ > 0) {
        // Magnitude 5 with scale 2 is padded to "005", and the point then gives "0.05".
        if (d.size() <= escala_) d.prepend(QString(escala_ - d.size() + 1, u'0'));
        d.insert(d.size() - escala_, u'.');
    }
    if (EsNegativo()) d.prepend(u'-');
    return d;
}

double JsonDecimal::ADouble() const {
    double v = static_cast<double>(mag_);
    for (int i = 0; i < escala_; ++i) v /= 10;
    return EsNegativo() ? -v : v;
}

Moneda JsonDecimal::AMoneda() const {
    try {
        return Moneda::DesdeTexto(Texto(), Redondeo::MitadPar);
    } catch (const std::exception&) {
        throw std::domain_error(kDesborde.toStdString());
    }
}

std::int32_t JsonDecimal::AEntero32() const {
    // Integer part rounded half to even.
    const unsigned __int128 divisor = Potencia10(escala_);
    unsigned __int128 q = mag_ / divisor;
    const unsigned __int128 resto = mag_ % divisor;
    // Without this test a scale of 0 would give a half of 0 equal to the remainder, and odd whole
    // numbers would go up by one.
    if (escala_ > 0) {
        const unsigned __int128 mitad = divisor / 2;
        if (resto > mitad || (resto == mitad && (q % 2 == 1))) ++q;
    }
    const unsigned __int128 limite = EsNegativo() ? 2147483648u : 2147483647u;
    if (q > limite) throw std::domain_error(kDesborde.toStdString());
    // Negated in 64 bits because 2147483648 does not fit in 32 before the sign is applied.
    return EsNegativo() ? static_cast<std::int32_t>(-static_cast<std::int64_t>(q)) : static_cast<std::int32_t>(q);
}

bool operator==(const JsonDecimal& a, const JsonDecimal& b) {
    if (a.mag_ == 0 && b.mag_ == 0) return true;
    if (a.EsNegativo() != b.EsNegativo()) return false;
    // Equal values of different scale compare equal.
    auto norm = [](const JsonDecimal& x) {
        // Trailing decimal zeros are removed first, so 1.50 and 1.5 both become 15 with scale 1.
        unsigned __int128 m = x.mag_;
        int e = x.escala_;
        while (e > 0 && m % 10 == 0) { m /= 10; --e; }
        return std::pair<unsigned __int128, int>(m, e);
    };
    return norm(a) == norm(b);
}
