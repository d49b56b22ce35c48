#pragma once
// An amount the operator typed (or a formula's result) becoming the amount
// collected on a document. Blank is zero, as it always was; text that is
// no amount or lies outside the money range is refused, never read as
// zero. An amount typed under one cent (zero and below too) is refused:
// no receipt can be made of it, and so is one with a fraction of a cent.
// "Modificar Valores" and the "Cobrado" editor read a typed number through
// LeerImporteTecleado, the one reading both share.

#include "moneda.h"

#include <QString>
#include <optional>

// The amount, or nullopt when the text is refused.
std::optional<Moneda> ImporteEscrito(const QString& texto);

// Whether an amount may be collected: one cent or more.
bool ImporteCobrable(Moneda importe);

// The first number of a text typed that reads two ways: a single dot
// followed by exactly three digits and no other separator ("48.400" is
// 48400 as the lists group thousands, or 48,40 with the dot as decimal
// point), dots alone grouping thousands ("1.234.567", which the amount
// readers take as 1.234,567), or commas before groups of three digits and
// a dot after them ("1,000.50": 1.000,50 written the English way, or
// 1,0005 with the comma as decimal point). Empty when there is none. The
// operator is asked which is meant.
QString NumeroAmbiguo(const QString& texto);

// A number typed, read the way both amount editors read it.
struct ImporteLeido {
    enum class Estado {
        Valido,           // importe is the amount (blank: zero)
        Rechazado,        // no amount, two readings, out of range, a fraction of a cent
        MenorQueUnCentavo // importe is what was typed, under one cent
    };
    Estado estado = Estado::Valido;
    Moneda importe;
    QString motivo; // what the operator reads when it is not Valido
    explicit operator bool() const { return estado == Estado::Valido; }
};
ImporteLeido LeerImporteTecleado(const QString& texto);

// Whether the text is a number alone (no formula): the amount readers take
// it. A text with a digit that is not 0-9 is one too, for them to refuse.
bool EsNumeroTecleado(const QString& texto);

// Whether an amount holds a fraction of a cent.
bool TieneFraccionDeCentavo(const QString& texto);

// A formula's result (the evaluator's text) rounded to the cent, half away
// from zero, exactly from every digit the evaluator gave; nullopt when the
// text is no number of the money range.
std::optional<Moneda> AlCentavo(const QString& resultado);

// The first digit of the text that is not 0-9 ("٥", "５"), empty when
// there is none: such a text is no amount, in either editor.
QString DigitoAjeno(const QString& texto);
// ... and what the operator reads of it.
QString MensajeDigitoAjeno(const QString& texto, const QString& digito);

// What the operator reads when ImporteEscrito refuses the text.
QString MensajeImporteInvalido(const QString& texto);
// ... and when what was typed gives an amount under one cent.
QString MensajeImporteNoPositivo(const QString& texto, Moneda importe);
// ... and when the formula typed gives no amount, with the reason.
QString MensajeFormulaInvalida(const QString& formula, const QString& motivo);
// ... and when what was typed has more than two decimals.
QString MensajeFraccionDeCentavo(const QString& texto);
// ... and when a number reads two ways (NumeroAmbiguo): which is meant.
QString MensajeNumeroAmbiguo(const QString& numero);
