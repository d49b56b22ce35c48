#pragma once
// Occasional suppliers of the VAT-book look-up: corrected and deleted here,
// never added. Every value is bound; the key is the numeric ID.

#include "conexiondatos.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace caja {

struct ProveedorEventual {
    QString nombre, condIva, cuit;
};

// The supplier's row as stored, by its key; none when the key is no number
// or no row has it. Database errors reach the caller.
std::optional<ProveedorEventual> LeerProveedor(ConexionDatos& c, const QString& id);

// UPDATE of one supplier; the condition is stored in its 4-character form.
// Database errors reach the caller.
void ActualizarProveedor(ConexionDatos& c, const QString& id, const QString& nombre, const QString& condIva,
                         const QString& cuit);
// Deletes one supplier, as the maintenance deletes each row of its
// selection on its own. An ID that is no number is refused, nothing deleted.
void EliminarProveedor(ConexionDatos& c, const QString& id);

} // namespace caja
