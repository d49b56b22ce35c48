#pragma once
// An amount the operator typed (or a formula's result) becoming the amount
// collected on a document. Blank is zero, as it always was; text that is
// no amount or lies outside the money range is refused, never read as
// zero. An amount typed under one cent (zero and below too) is refused:
// no receipt can be made of it.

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
// point), or dots alone grouping thousands ("1.234.567", which the amount
// readers take as 1.234,567). Empty when there is none. The operator is
// asked which is meant.
QString NumeroAmbiguo(const QString& texto);

// What the operator reads when ImporteEscrito refuses the text.
QString MensajeImporteInvalido(const QString& texto);
// ... and when what was typed gives an amount under one cent.
QString MensajeImporteNoPositivo(const QString& texto, Moneda importe);
// ... and when the formula typed gives no amount, with the reason.
QString MensajeFormulaInvalida(const QString& formula, const QString& motivo);
// ... and when a number reads two ways (NumeroAmbiguo): which is meant.
QString MensajeNumeroAmbiguo(const QString& numero);
