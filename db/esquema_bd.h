#pragma once
// One schema source for both engines: numbered migration files under
// esquema/ ("NNN_name.sql"), applied in order, each in its own transaction,
// recorded one by one in VERSION_ESQUEMA. An existing database is upgraded,
// never rebuilt.
//
// Tokens in the files: {AUTOINC} auto-numbered integer key, {MONEDA} money
// NUMERIC(19,4), {CANTIDAD} quantities, {BOOL} booleans.

#include "conexiondatos.h"

#include <QMap>
#include <QString>

namespace EsquemaBD {
int VersionDisponible();
int VersionActual(ConexionDatos& c);
// Applies the missing migrations; throws ErrorBaseDatos on failure (the
// failing migration leaves nothing behind).
void Actualizar(ConexionDatos& c);
// Replaces the engine tokens and the caller's own ones ({NAME} -> text).
QString Preparar(const QString& sql, Motor motor, const QMap<QString, QString>& tokens = {});
// Runs a resource file of statements through Preparar.
void EjecutarArchivo(ConexionDatos& c, const QString& recurso, const QMap<QString, QString>& tokens = {});
}
