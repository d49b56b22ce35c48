#pragma once
// The field checks of the cash movement form. Each field is checked by its
// DataField name; a pass may rewrite its text (account codes, zero-padded
// branch and number, formatted amount) and give the description that the
// form shows beside it. A check that fails on a database error rejects the
// field with that error's text instead of letting it through.

#include <QString>

namespace caja {

struct ContextoMovimiento {
    QString recepcion;   // origin voucher; when set only TC_DEFAULT or PGFP
    QString tcDefault;
};

struct ResultadoCampo {
    bool valido = true;
    QString mensaje;              // shown critical, "XQ - Aviso al Usuario"
    QString texto;                // the field's text after the check
    bool conDescripcion = false;  // the field's description label changes
    QString descripcion;          // "..." while none
    bool proponerNumero = false;  // a valid type: propose branch and number
};

// Titles and texts of the form's messages.
inline const QString kTituloAviso = QStringLiteral("XQ - Aviso al Usuario");

// dataField compared without regard to case; unknown fields always pass.
ResultadoCampo ValidarCampoMovimiento(const QString& dataField, const QString& texto, const ContextoMovimiento& ctx);

} // namespace caja
