#pragma once
// What the article form asks of the article save: saving the article on
// screen and turning a description into a code of a code table. The form
// calls it and reads its own members afterwards (CodArtNuevo,
// mErrorValidacion); the implementation reads the form's fields.

#include <QString>

class GuardadoArticulos {
public:
    virtual ~GuardadoArticulos() = default;
    // Saves the article on screen: a new one under a new code (left in the
    // form's CodArtNuevo, emptied when the insert fails); a refusal sets the
    // form's mErrorValidacion and leaves the screen as it is.
    virtual void AltaArticulos() = 0;
    // Writes the article on screen (UPDATE when the form's mExiste, else INSERT).
    virtual void ActualizarDatos() = 0;
    // The code of the row of a code table ("v_ta_rubros", "V_TA_TipoArticulo",
    // "v_ta_unidad") whose description is valor, created when missing. valor
    // loses its apostrophes, double quotes and commas in place.
    virtual QString ElCodigo(const QString& tabla, QString& valor) = 0;
};
