#pragma once
// Opens the code-search popup over a code field while the operator types,
// and feeds it the typed text. Called from the field's key-release event;
// the field's "Tag" property names the table searched ("FECHA" for a date,
// "FIS_" before a table name is not part of it). Taking the chosen code back
// and hiding the popup are the form's business (BuscadorCodigos::CodigoElegido).

#include <QString>

class BuscadorCodigos;
class QLineEdit;

// modo "0": place by the field's position on its form; "1": by the field's
// own position in its parent; any other: at 0,0 of the form.
// `tecla` as TeclaDeBusqueda takes it.
void BusquedaAlTipear(BuscadorCodigos* control, QLineEdit* campo, int tecla, const QString& modo);

// Whether a key-up opens or refreshes the search. `tecla` is the Qt key,
// with Qt::KeypadModifier added for a key of the numeric keypad.
bool TeclaDeBusqueda(int tecla);
