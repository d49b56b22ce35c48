#pragma once
// A scaled decimal number: a 96-bit magnitude, a sign and a scale of 0 to 28
// (so 28 or 29 significant digits, magnitudes below 7.9E+28). The formula
// evaluator computes "+", "-", "*", "/" and "%" in it.
//
// Rounding: a result that needs more digits than fit is rounded half to
// even, first by lowering the scale; division gives as many digits as fit.
// Errors throw std::domain_error with the message the user sees:
// "Desbordamiento" when the magnitude does not fit even at scale 0,
// "División por cero", "No coinciden los tipos" for text that is no number.

#include <QString>
#include <QStringView>
#include <cstdint>

class Decimal {
public:
    static constexpr int EscalaMaxima = 28;

    constexpr Decimal() = default;
    static Decimal DesdeEntero(std::int64_t v);
    // Optional sign, digits with at most one separator, optional exponent
    // ("-1234,5", "2E+20", "1,5e-03"). Extra digits round half to even.
    static Decimal DesdeTexto(QStringView texto, QChar separador);
    // True for "-?digits(sep digits)?", the form Texto() writes.
    static bool EsTextoDecimal(QStringView texto, QChar separador);

    // Every digit of the scale, no grouping, "-" when negative.
    QString Texto(QChar separador) const;
    // The same value without trailing fractional zeros.
    Decimal Normalizado() const;
    double ADouble() const;

    bool EsCero() const { return mag_ == 0; }
    bool EsNegativo() const { return neg_ && mag_ != 0; }
    int Escala() const { return escala_; }
    Decimal Abs() const { Decimal r = *this; r.neg_ = false; return r; }
    // Rounded to a whole number, half to even.
    Decimal RedondearEntero() const;
    // Rounded to a whole number (half to even) in the 32-bit range, else "Desbordamiento".
    std::int32_t AEntero32() const;

    Decimal operator-() const { Decimal r = *this; r.neg_ = !neg_; return r; }
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    // -1, 0 or 1; equal values of different scale compare equal.
    friend int Comparar(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return Comparar(a, b) == 0; }

private:
    friend struct DecimalAcceso;
    unsigned __int128 mag_ = 0;
    std::uint8_t escala_ = 0;
    bool neg_ = false;
};
