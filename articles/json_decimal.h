#pragma once
// The number type of the JSON reader: a 96-bit magnitude, a sign and a
// decimal scale of 0 to 28, so that prices read from a reply keep every
// digit they were written with. Only what the readers need: reading,
// text, and the conversions to money, integers and double.

#include "moneda.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class JsonDecimal {
public:
    static constexpr int EscalaMaxima = 28;

    // Sign, digits with at most one "." and an optional exponent ("-12.5",
    // "1e3", ".5"); the dot is always the decimal point, whatever the locale.
    // Digits beyond what fits round half to even. Without a value the
    // error receives the runtime's description ("No coinciden los tipos" for
    // a malformed text, "Desbordamiento" for a magnitude that does not fit).
    static std::optional<JsonDecimal> DesdeTexto(QStringView texto, QString* error = nullptr);
    static JsonDecimal DesdeEntero(std::int64_t v);

    // Every digit of the scale, "." as separator, "-" when negative.
    QString Texto() const;
    double ADouble() const;
    // Rounded half to even to four decimals; throws std::domain_error when it does not fit.
    Moneda AMoneda() const;
    // Rounded half to even; throws std::domain_error ("Desbordamiento") outside 32 bits.
    std::int32_t AEntero32() const;

    bool EsNegativo() const { return neg_ && mag_ != 0; }
    // The parts as read (the sign of a zero too), so that a reader can keep
    // a number in less room than the type itself takes.
    unsigned __int128 MagnitudLeida() const { return mag_; }
    bool SignoNegativo() const { return neg_; }
    static JsonDecimal DesdePartes(unsigned __int128 magnitud, int escala, bool negativo) {
        JsonDecimal d;
        d.mag_ = magnitud;
        d.escala_ = static_cast<std::uint8_t>(escala);
        d.neg_ = negativo;
        return d;
    }
    int Escala() const { return escala_; }
    friend bool operator==(const JsonDecimal& a, const JsonDecimal& b);

private:
    unsigned __int128 mag_ = 0;   // below 2^96
    std::uint8_t escala_ = 0;
    bool neg_ = false;
};
