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
// Deletes the suppliers of the given IDs, in that order, in one transaction:
// all or none. An ID that is no number is refused before anything is deleted.
void EliminarProveedores(ConexionDatos& c, const QStringList& ids);

} // namespace caja
