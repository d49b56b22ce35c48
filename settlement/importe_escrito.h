#pragma once
// An amount the operator typed (or a formula's result) becoming the amount
// collected on a document. Blank is zero, as it always was; text that is
// no amount or lies outside the money range is refused, never read as
// zero. An amount typed that is not above zero is refused too: no receipt
// can be made of it.

#include "moneda.h"

#include <QString>
#include <optional>

// The amount, or nullopt when the text is refused.
std::optional<Moneda> ImporteEscrito(const QString& texto);

// What the operator reads when ImporteEscrito refuses the text.
QString MensajeImporteInvalido(const QString& texto);
// ... and when what was typed gives an amount that is not above zero.
QString MensajeImporteNoPositivo(const QString& texto, Moneda importe);
// ... and when the formula typed gives no amount, with the reason.
QString MensajeFormulaInvalida(const QString& formula, const QString& motivo);
