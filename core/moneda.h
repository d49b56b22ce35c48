#pragma once
// Money as integer ten-thousandths. No implicit conversion from double:
// amounts come from text, from integers or from the database, and every
// conversion that may lose digits names its rounding. Overflow and bad text
// throw std::domain_error / std::invalid_argument.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

enum class Redondeo {
    MitadPar,       // half to even: the runtime's rounding of printed amounts
    MitadArriba,    // half away from zero
    Truncar,        // towards zero
    Nunca           // throw if rounding would be needed
};

class Moneda {
public:
    static constexpr std::int64_t Escala = 10000;

    constexpr Moneda() = default;
    static constexpr Moneda DesdeDiezmilesimos(std::int64_t v) { Moneda m; m.v_ = v; return m; }
    static Moneda DesdeEntero(std::int64_t unidades);
    // Accepts "1234.56", "1234,56", "1.234,56", "1,234.56", "-5", " 7 ", "$ 10".
    // More than four decimals round with the given mode. Throws on bad text.
    static Moneda DesdeTexto(const QString& texto, Redondeo modo = Redondeo::MitadPar);
    // Lenient reading: blank or unreadable text is 0 (the TextoAMoneda rule).
    static Moneda DesdeTextoOCero(const QString& texto);
    // A database value (NUMERIC as text, integer or double); doubles round to 4 places.
    static Moneda DesdeVariant(const QVariant& v);
    static Moneda DesdeDouble(double d, Redondeo modo);

    constexpr std::int64_t Diezmilesimos() const { return v_; }
    double ADouble() const { return double(v_) / Escala; }

    // Rounded to a number of decimals (0..4).
    Moneda Redondear(int decimales, Redondeo modo) const;
    // Plain text with "." and exactly four decimals, as bound to SQL.
    QString TextoSql() const;
    // Plain text with "." and the given decimals (rounded half-even).
    QString Texto(int decimales = 2) const;

    Moneda operator-() const;
    Moneda operator+(Moneda o) const;
    Moneda operator-(Moneda o) const;
    Moneda& operator+=(Moneda o) { return *this = *this + o; }
    Moneda& operator-=(Moneda o) { return *this = *this - o; }
    // Product by a plain factor (quantity, rate) given as a Moneda-precision value.
    Moneda Multiplicar(Moneda factor, Redondeo modo) const;
    Moneda Dividir(Moneda divisor, Redondeo modo) const;
    Moneda Abs() const { return v_ < 0 ? -*this : *this; }
    bool EsCero() const { return v_ == 0; }

    auto operator<=>(const Moneda&) const = default;

private:
    std::int64_t v_ = 0;
};

Q_DECLARE_METATYPE(Moneda)

// Divides a by b (b > 0) with the given rounding, in integers.
std::int64_t DividirRedondeando(__int128 a, __int128 b, Redondeo modo);
