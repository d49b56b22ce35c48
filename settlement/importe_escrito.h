#pragma once
// An amount the operator typed (or a formula's result) becoming the amount
// collected on a document. A number alone is read by the core's one reading
// of typed amounts (importe_tecleado.h): "Modificar Valores" and the
// "Cobrado" editor both read it through LeerImporteTecleado, the collected
// amount's rule (blank is zero; no amount, two readings, under one cent
// and a fraction of a cent refused). What is left here is the formulas'.

#include "importe_tecleado.h"
#include "moneda.h"

#include <QString>
#include <optional>

// A formula's result (the evaluator's text) rounded to the cent, half away
// from zero, exactly from every digit the evaluator gave; nullopt when the
// text is no number of the money range.
std::optional<Moneda> AlCentavo(const QString& resultado);

// What the operator reads when the formula typed gives no amount, with the reason.
QString MensajeFormulaInvalida(const QString& formula, const QString& motivo);
