/*
 * Decimal arithmetic on a magnitude below 2^96, a power-of-ten scale and a sign. Operations widen
 * the magnitudes into a large unsigned integer, compute exactly there, and pass the result with
 * its scale to one reduction step that brings it back into range, rounding half to even. Parsing
 * follows the same route, so text and computed values round alike. A result too large even at
 * scale zero raises a domain error, as do malformed text and division by zero.
 */
#include "decimal.h"

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace {

using u128 = unsigned __int128;

[[noreturn]] void Desbordamiento() { throw std::domain_error("Desbordamiento"); }
[[noreturn]] void NoEsNumero() { throw std::domain_error("No coinciden los tipos"); }

constexpr u128 kLimite96 = u128(1) << 96;

// Unsigned integer of fixed width, wide enough for every intermediate value
// (the widest is a 96-bit magnitude times 10^57 in a division).
struct Grande {
    // 24 words of 32 bits, least significant first, give 768 bits.
    static constexpr int N = 24;
    std::array<std::uint32_t, N> w{};

    Grande() = default;
    explicit Grande(u128 v) {
        for (int i = 0; i < 4; ++i) {
            w[i] = std::uint32_t(v);
            v >>= 32;
        }
    }
    bool EsCero() const {
        for (auto x : w)
            if (x) return false;
        return true;
    }
    // Position of the highest set bit plus one, and 0 for zero. The word is tested before
    // __builtin_clz because that builtin is undefined for zero.
    int Bits() const {
        for (int i = N - 1; i >= 0; --i)
            if (w[i]) return i * 32 + (32 - __builtin_clz(w[i]));
        return 0;
    }
    // Reads the four low words only; anything higher is dropped, so the value must already fit in
    // 128 bits. Reducir guarantees 96.
    u128 A128() const {
        u128 v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 32) | w[i];
        return v;
    }
    void MultPeque(std::uint32_t m) {
        std::uint64_t acarreo = 0;
        for (auto& x : w) {
            const std::uint64_t p = std::uint64_t(x) * m + acarreo;
            x = std::uint32_t(p);
            acarreo = p >> 32;
        }
        if (acarreo) Desbordamiento();
    }
    void SumarPeque(std::uint32_t s) {
        std::uint64_t acarreo = s;
        for (auto& x : w) {
            if (!acarreo) break;
            const std::uint64_t p = std::uint64_t(x) + acarreo;
            x = std::uint32_t(p);
            acarreo = p >> 32;
        }
        if (acarreo) Desbordamiento();
    }
    // Divides in place from the top word down and returns the remainder. The running remainder
    // stays below d, which keeps each partial quotient within 32 bits; d must not be zero.
    std::uint32_t DivPeque(std::uint32_t d) {
        std::uint64_t resto = 0;
        for (int i = N - 1; i >= 0; --i) {
            const std::uint64_t actual = (resto << 32) | w[i];
            w[i] = std::uint32_t(actual / d);
            resto = actual % d;
        }
        return std::uint32_t(resto);
    }
    void Sumar(const Grande& o) {
        std::uint64_t acarreo = 0;
        for (int i = 0; i < N; ++i) {
            const std::uint64_t p = std::uint64_t(w[i]) + o.w[i] + acarreo;
            w[i] = std::uint32_t(p);
            acarreo = p >> 32;
        }
        if (acarreo) Desbordamiento();
    }
    // Requires *this >= o.
    void Restar(const Grande& o) {
        std::int64_t prestamo = 0;
        for (int i = 0; i < N; ++i) {
            std::int64_t d = std::int64_t(w[i]) - o.w[i] - prestamo;
            prestamo = d < 0 ? 1 : 0;
            if (d < 0) d += std::int64_t(1) << 32;
            w[i] = std::uint32_t(d);
        }
    }
    bool Bit(int i) const { return (w[i / 32] >> (i % 32)) & 1u; }
    void PonerBit(int i) { w[i / 32] |= 1u << (i % 32); }
    void DesplazarUno() {
        if (w[N - 1] >> 31) Desbordamiento();
        for (int i = N - 1; i > 0; --i) w[i] = (w[i] << 1) | (w[i - 1] >> 31);
        w[0] <<= 1;
    }
    static Grande Mult(const Grande& a, const Grande& b) {
        Grande r;
        const int na = (a.Bits() + 31) / 32, nb = (b.Bits() + 31) / 32;
        if (na + nb > N) Desbordamiento();
        for (int i = 0; i < na; ++i) {
            std::uint64_t acarreo = 0;
            for (int j = 0; j < nb; ++j) {
                // A 32-bit product plus the stored word plus the carry is at most 2^64 - 1, so
                // this sum cannot wrap.
                const std::uint64_t p = std::uint64_t(a.w[i]) * b.w[j] + r.w[i + j] + acarreo;
                r.w[i + j] = std::uint32_t(p);
                acarreo = p >> 32;
            }
            for (int k = i + nb; acarreo && k < N; ++k) {
                const std::uint64_t p = std::uint64_t(r.w[k]) + acarreo;
                r.w[k] = std::uint32_t(p);
                acarreo = p >> 32;
            }
        }
        return r;
    }
};

int Comparar(const Grande& a, const Grande& b) {
    for (int i = Grande::N - 1; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

// Multiplies by 10^n in as few passes as possible, 10^9 being the largest power of ten that fits
// in a word: n = 20 takes two passes of 10^9 and one of 100. An n of zero leaves the number alone.
void PorPotencia10(Grande& g, int n) {
    for (; n >= 9; n -= 9) g.MultPeque(1000000000u);
    static constexpr std::uint32_t pot[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (n > 0) g.MultPeque(pot[n]);
}

// Long division bit by bit; the numbers are small enough for it.
void DivMod(const Grande& n, const Grande& d, Grande& q, Grande& r) {
    // The outputs are cleared before the inputs are read, so q and r must be different objects
    // from n and d.
    q = Grande();
    r = Grande();
    for (int i = n.Bits() - 1; i >= 0; --i) {
        r.DesplazarUno();
        if (n.Bit(i)) r.w[0] |= 1u;
        // The remainder was below d before the shift, so after doubling it and bringing in one bit
        // a single subtraction is enough to put it below d again.
        if (Comparar(r, d) >= 0) {
            r.Restar(d);
            q.PonerBit(i);
        }
    }
}

} // namespace

struct DecimalAcceso {
    // Stores the parts unchecked: the caller must supply a magnitude below 2^96 and a scale within
    // the maximum.
    static Decimal Hacer(u128 mag, int escala, bool neg) {
        Decimal d;
        d.mag_ = mag;
        d.escala_ = std::uint8_t(escala);
        d.neg_ = neg;
        return d;
    }
    static u128 Mag(const Decimal& d) { return d.mag_; }
    static bool Neg(const Decimal& d) { return d.neg_; }

    // Brings an exact magnitude at some scale into range: lowers the scale
    // digit by digit and rounds half to even. `pegajoso` tells that nonzero
    // digits were already cut below the magnitude.
    static Decimal Reducir(Grande mag, int escala, bool pegajoso, bool neg) {
        int ultima = 0;
        while (escala > Decimal::EscalaMaxima || mag.Bits() > 96) {
            if (escala == 0) Desbordamiento();
            // The digit cut in the previous turn joins the sticky flag before it is overwritten,
            // so at the end ultima holds the highest digit cut and pegajoso tells whether anything
            // below it was nonzero.
            if (ultima) pegajoso = true;
            ultima = int(mag.DivPeque(10));
            --escala;
        }
        // Cutting 50 after a kept 2 is an exact tie and leaves the 2, since it is even; after a 3
        // it gives 4. Cutting 51 after a 2 gives 3, because the 1 set the sticky flag.
        const bool subir = ultima > 5 || (ultima == 5 && (pegajoso || (mag.w[0] & 1u)));
        if (subir) {
            mag.SumarPeque(1);
            if (mag.Bits() > 96) {
                // Only 2^96 itself gets here; one digit less, rounded.
                if (escala == 0) Desbordamiento();
                // 2^96 ends in the digit 6, so dividing by ten truncates and the added 1 rounds
                // up.
                mag = Grande(kLimite96 / 10 + 1);
                --escala;
            }
        }
        return Hacer(mag.A128(), escala, neg);
    }
};

Decimal Decimal::DesdeEntero(std::int64_t v) {
    const bool neg = v < 0;
    // The negation is done on the unsigned value because the lowest 64-bit integer has no positive
    // counterpart in the signed type.
    const std::uint64_t m = neg ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    return DecimalAcceso::Hacer(m, 0, neg);
}

// Stricter than DesdeTexto: it wants digits on both sides of a separator and accepts neither a
// plus sign nor an exponent. "-1.5" passes, while ".5", "1.", "+1" and "1e3" do not, although
// DesdeTexto reads them.
bool Decimal::EsTextoDecimal(QStringView t, QChar separador) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == u'-') ++i;
    const qsizetype enteros = i;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i;
    if (i == enteros) return false;
    if (i < n && t[i] == separador) {
        const qsizetype frac = ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i;
        if (i == frac) return false;
    }
    return i == n;
}

Decimal Decimal::DesdeTexto(QStringView t, QChar separador) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool neg = false;
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
        neg = t[i] == u'-';
        ++i;
    }
    // Significant digits: at most 40 are kept; the rest only decide ties.
    constexpr int kGuardadas = 40;
    QString cifras;
    bool pegajoso = false;
    int descartadas = 0, fraccion = 0, leidas = 0;
    bool haySeparador = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            ++leidas;
            if (haySeparador) ++fraccion;
            // Leading zeros count as digits read and as decimals but are not kept: "0.05" leaves
            // the digits 5 with two decimals, that is 5 * 10^-2.
            if (cifras.isEmpty() && c == u'0') continue;
            if (cifras.size() < kGuardadas) {
                cifras += c;
            } else {
                ++descartadas;
                if (c != u'0') pegajoso = true;
            }
        } else if (c == separador && !haySeparador) {
            haySeparador = true;
        } else {
            break;
        }
    }
    if (leidas == 0) NoEsNumero();
    long exponente = 0;
    if (i < n && (t[i] == u'E' || t[i] == u'e')) {
        ++i;
        bool expNeg = false;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) {
            expNeg = t[i] == u'-';
            ++i;
        }
        int cifrasExp = 0;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            // The exponent stops growing once it reaches a million, so a long run of digits cannot
            // overflow it.
            if (exponente < 1000000) exponente = exponente * 10 + (t[i].unicode() - u'0');
            ++cifrasExp;
            ++i;
        }
        if (cifrasExp == 0) NoEsNumero();
        if (expNeg) exponente = -exponente;
    }
    if (i != n) NoEsNumero();

    // value = cifras * 10^potencia
    const long potencia = exponente - fraccion + descartadas;
    // Zero keeps the decimals it was written with, up to the maximum scale, and loses its sign:
    // "0.00" has scale 2 and "-0" is plain 0.
    if (cifras.isEmpty()) {
        const long escala = std::max(0L, std::min<long>(EscalaMaxima, fraccion - exponente));
        return DecimalAcceso::Hacer(0, int(escala), false);
    }
    // Number of digits before the decimal point: 12.5 has three digits and power -1, giving 2.
    // Above 29 the value cannot fit in 96 bits; below -29 it is under 10^-30 and rounds to zero. A
    // 29-digit value that is still too large is caught by Reducir.
    const long enteras = cifras.size() + potencia;
    if (enteras > 29) Desbordamiento();
    if (enteras < -29) return Decimal();
    Grande mag;
    for (QChar c : cifras) {
        mag.MultPeque(10);
        mag.SumarPeque(c.unicode() - u'0');
    }
    if (potencia >= 0) {
        PorPotencia10(mag, int(potencia));
        return DecimalAcceso::Reducir(mag, 0, pegajoso, neg);
    }
    return DecimalAcceso::Reducir(mag, int(-potencia), pegajoso, neg);
}

QString Decimal::Texto(QChar separador) const {
    QString cifras;
    u128 m = mag_;
    if (m == 0) cifras = QStringLiteral("0");
    while (m) {
        cifras.prepend(QChar(char16_t(u'0' + int(m % 10))));
        m /= 10;
    }
    while (cifras.size() <= escala_) cifras.prepend(u'0');
    // The padding above leaves at least one digit ahead of the separator: 5 at scale 2 becomes
    // "005" and then "0.05".
    if (escala_ > 0) cifras.insert(cifras.size() - escala_, separador);
    if (EsNegativo()) cifras.prepend(u'-');
    return cifras;
}

Decimal Decimal::Normalizado() const {
    Decimal r = *this;
    while (r.escala_ > 0 && r.mag_ % 10 == 0) {
        r.mag_ /= 10;
        --r.escala_;
    }
    if (r.mag_ == 0) r.escala_ = 0;
    return r;
}

double Decimal::ADouble() const {
    const QByteArray c = Texto(u'.').toLatin1();
    // Going through the text lets strtod round once, where converting the magnitude and then
    // dividing by a power of ten could round twice.
    return std::strtod(c.constData(), nullptr);
}

Decimal Decimal::RedondearEntero() const {
    if (escala_ == 0) return *this;
    // Cut every fractional digit, remembering the first cut and whether any other was nonzero.
    u128 m = mag_;
    int ultima = 0;
    bool pegajoso = false;
    for (int i = 0; i < escala_; ++i) {
        if (ultima) pegajoso = true;
        ultima = int(m % 10);
        m /= 10;
    }
    // Half to even, as in Reducir: 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3.
    if (ultima > 5 || (ultima == 5 && (pegajoso || (m & 1)))) ++m;
    return DecimalAcceso::Hacer(m, 0, neg_);
}

std::int32_t Decimal::AEntero32() const {
    const Decimal r = RedondearEntero();
    const u128 limite = u128(1) << 31;
    // The range is checked after rounding, and 2^31 itself is accepted only when negative:
    // 2147483647.5 rounds up to 2147483648 and raises, while -2147483648.5 rounds to the lowest
    // 32-bit integer.
    if (r.mag_ > limite || (r.mag_ == limite && !r.EsNegativo())) Desbordamiento();
    const std::int64_t v = std::int64_t(r.mag_);
    return std::int32_t(r.EsNegativo() ? -v : v);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    const int escala = std::max(a.escala_, b.escala_);
    Grande x(a.mag_), y(b.mag_);
    // Both magnitudes are brought to the larger scale first: 1.5 + 0.25 becomes 150 + 25, or 175
    // at scale 2.
    PorPotencia10(x, escala - a.escala_);
    PorPotencia10(y, escala - b.escala_);
    if (a.neg_ == b.neg_) {
        x.Sumar(y);
        return DecimalAcceso::Reducir(x, escala, false, a.neg_);
    }
    // With opposite signs the smaller magnitude is taken from the larger, as Restar requires, and
    // the result takes the sign of the larger.
    if (Comparar(x, y) >= 0) {
        x.Restar(y);
        return DecimalAcceso::Reducir(x, escala, false, a.neg_);
    }
    y.Restar(x);
    return DecimalAcceso::Reducir(y, escala, false, b.neg_);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    const Grande p = Grande::Mult(Grande(a.mag_), Grande(b.mag_));
    // Scales add up in a product: 1.5 * 0.25 is 15 * 25 = 375 at scale 3. Reducir then cuts any
    // decimals beyond the maximum.
    return DecimalAcceso::Reducir(p, a.escala_ + b.escala_, false, a.neg_ != b.neg_);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b.mag_ == 0) throw std::domain_error("División por cero");
    // Tested after the divisor, so zero divided by zero still raises.
    if (a.mag_ == 0) return Decimal();
    // The quotient at scale 29: one digit more than can be kept, so the
    // reduction always rounds, with the remainder as the sticky part.
    constexpr int kEscalaCociente = Decimal::EscalaMaxima + 1;
    Grande n(a.mag_);
    // The power accounts for both scales, so the integer quotient comes out at scale 29. For 1 /
    // 8, 10^29 / 8 leaves no remainder and the normalized result is 0.125; 1 / 3 leaves one and
    // keeps its 28 decimals.
    PorPotencia10(n, kEscalaCociente - a.escala_ + b.escala_);
    Grande q, r;
    DivMod(n, Grande(b.mag_), q, r);
    const Decimal res = DecimalAcceso::Reducir(q, kEscalaCociente, !r.EsCero(), a.neg_ != b.neg_);
    return r.EsCero() ? res.Normalizado() : res;
}

int Comparar(const Decimal& a, const Decimal& b) {
    const bool na = a.EsNegativo(), nb = b.EsNegativo();
    if (na != nb) return na ? -1 : 1;
    const int escala = std::max(a.escala_, b.escala_);
    Grande x(a.mag_), y(b.mag_);
    PorPotencia10(x, escala - a.escala_);
    PorPotencia10(y, escala - b.escala_);
    const int c = Comparar(x, y);
    // At a common scale 1.5 and 1.50 compare equal; for two negatives the larger magnitude is the
    // lesser value, so the order is reversed.
    return na ? -c : c;
}
