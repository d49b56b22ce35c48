#pragma once
// The one reading of an amount the operator types, for every amount box of
// the program. A text is read the way the program writes amounts ("48.400,00"
// is forty-eight thousand four hundred, "48,40" is 48,40); a number that
// reads two ways ("48.400", "1,000.50") is asked about, never guessed; text
// that is no amount, or lies outside the money range, is refused, never read
// as zero; so is a sign the box cannot hold. Blank is zero: each box says
// whether it takes a blank. Utilidades::TextoAMoneda stays for text the
// program itself wrote (lists, stored values), not for typed amounts.

#include "moneda.h"

#include <QString>
#include <optional>

// The money range of every box: fifteen significant digits, what both
// engines store to the cent (SQLite keeps a NUMERIC as a double).
inline constexpr Moneda kImporteMaximo = Moneda::DesdeDiezmilesimos(99'999'999'999'999'900);

// What a box takes besides a plain amount of the money range. The default
// is a money box: pesos and cents, no sign.
struct ReglaImporte {
    bool negativo = false; // a negative amount is its to hold
    int decimales = 2;     // the most decimals it takes (Moneda keeps four)
};

// A number typed, as the reading gives it.
struct ImporteLeido {
    enum class Estado {
        Valido,           // importe is the amount (blank: zero)
        Rechazado,        // no amount, two readings, out of range, a sign or decimals the box cannot hold
        MenorQueUnCentavo // importe is what was typed, under one cent (collected amounts only)
    };
    Estado estado = Estado::Valido;
    Moneda importe;
    QString motivo; // what the operator reads when it is not Valido
    bool sinNumero = false; // refused as no number at all (a box may say so in its own words)
    bool fraccion = false;  // refused for more decimals than the box takes (ditto)
    explicit operator bool() const { return estado == Estado::Valido; }
};

// A typed amount under the box's rule.
ImporteLeido LeerImporteTecleado(const QString& texto, const ReglaImporte& regla);
// A typed amount to collect on a document ("Modificar Valores", the "Cobrado"
// editor): above zero and under one cent is MenorQueUnCentavo, no receipt
// can be made of it; zero and below are taken (the save names them); a
// fraction of a cent is refused.
ImporteLeido LeerImporteTecleado(const QString& texto);

// An amount as a box writes it back once read: as the lists write amounts
// (the configured decimals, thousands grouped: "48.400,00"), and never in a
// form the reading would ask about (no decimals and grouping: "48400").
QString TextoImporteTecleado(Moneda importe);

// The amount of a text that reads one way, or nullopt when the text is no
// amount or lies outside the money range. Blank is zero.
std::optional<Moneda> ImporteEscrito(const QString& texto);

// Whether an amount may be collected: one cent or more.
bool ImporteCobrable(Moneda importe);

// The first number of a text typed that reads two ways: a single dot
// followed by exactly three digits and no other separator ("48.400" is
// 48400 as the lists group thousands, or 48,40 with the dot as decimal
// point), dots alone grouping thousands ("1.234.567", which a reader taking
// the last dot as decimal point takes as 1.234,567), or commas before groups
// of three digits and a dot after them ("1,000.50": 1.000,50 written the
// English way, or 1,0005 with the comma as decimal point). Empty when there
// is none. The operator is asked which is meant.
QString NumeroAmbiguo(const QString& texto);

// Whether the text is a number alone (no formula): the amount readers take
// it. A text with a digit that is not 0-9 is one too, for them to refuse.
bool EsNumeroTecleado(const QString& texto);

// Whether an amount holds a fraction of a cent.
bool TieneFraccionDeCentavo(const QString& texto);

// The first digit of the text that is not 0-9 ("٥", "５"), empty when
// there is none: such a text is no amount, in any box.
QString DigitoAjeno(const QString& texto);
// ... and what the operator reads of it.
QString MensajeDigitoAjeno(const QString& texto, const QString& digito);

// Whether an amount lies within the money range (kImporteMaximo either way).
bool ImporteEnRango(Moneda importe);

// What the operator reads when ImporteEscrito refuses the text.
QString MensajeImporteInvalido(const QString& texto);
// ... and when an amount worked out of typed ones (a product, a sum) leaves the money range.
QString MensajeFueraDeRango(const QString& texto);
// ... and when what was typed gives an amount under one cent.
QString MensajeImporteNoPositivo(const QString& texto, Moneda importe);
// ... and when what was typed has more than two decimals.
QString MensajeFraccionDeCentavo(const QString& texto);
// ... and when a number reads two ways (NumeroAmbiguo): which is meant.
QString MensajeNumeroAmbiguo(const QString& numero);
// ... and when a box that holds no negative amount is given one.
QString MensajeImporteNegativo(const QString& texto);
// ... and when a box is given more decimals than it takes.
QString MensajeDemasiadosDecimales(const QString& texto, int decimales);
