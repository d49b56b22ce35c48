#pragma once
// Amounts as they are stored, perhaps by another program of the family or
// a tool: read as this program reads amounts, or refused by name, never
// taken as zero or left to fail later in a sum or a product.

#include "moneda.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

// A stored value this program cannot take as an amount: the column it was
// read from, the value as the database gave it and why.
class ValorIlegible : public std::runtime_error {
public:
    ValorIlegible(QString columna, QString valor, QString motivo);
    const QString& columna() const { return columna_; }
    const QString& valor() const { return valor_; }
    const QString& motivo() const { return motivo_; }
    // "el valor guardado en IMPORTE de MV_ASIENTOS (1e+20) está fuera del
    // rango admitido (hasta 9.999.999.999.999,99)": the caller names the row.
    QString Texto() const;

private:
    QString columna_, valor_, motivo_;
};

// The balance views' mark of an amount they could not read, "columna|valor"
// (the column alone for a NULL; "columna|falta" for an entry line that is
// not there): what it names, or nothing for no mark.
std::optional<ValorIlegible> MarcaIlegible(const QVariant& marca);

// NULL, and a blank text, is 0. A number within the money range
// (kImporteMaximo either way) is read as it is; a text that is no number
// or a number outside the range throws ValorIlegible naming `columna`.
Moneda ImporteGuardado(const QVariant& v, const QString& columna);

// A stored truth value read as the family's programs read one: True or
// False, a number (any but 0 is True) or their words ("True", "Verdadero",
// "False", "Falso", any case). NULL and a blank text give `vacio` when it
// is given; like any other text, they otherwise throw ValorIlegible naming
// `columna` (a conversion error for the caller's handler).
bool LogicoGuardado(const QVariant& v, const QString& columna, std::optional<bool> vacio = std::nullopt);

// A stored annulment mark (ANULADA): NULL is not annulled (the column's
// default, as the family's views read it); a number or a truth word as
// LogicoGuardado reads them; a blank or any other text throws ValorIlegible
// naming `columna`, never read as annulled or as not.
bool AnuladaGuardada(const QVariant& v, const QString& columna);
