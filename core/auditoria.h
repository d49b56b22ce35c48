#pragma once
// Rows for the record: the voucher-action history and the SQL error table.
// Both write and forget: a failure never reaches the caller.

#include <QString>

class ConexionDatos;

void GrabaAccionComprobante(const QString& tc, const QString& idComprobante, QString& complemento, bool creacion,
                            bool modificacion, bool sinEfecto, const QString& textoLibre, const QString& cuenta,
                            bool esError);
// The error row of a failed write: written at once where the database is
// free, else kept by the connection (and on disk) until it is
// (ConexionDatos::AplazarFila): one row in the end, by the next start if
// the program ends first.
void GrabaErrorAux(const QString& sql, QString& proceso, int numero, const QString& descripcion, ConexionDatos& c);
void GrabaErrorAux(const QString& sql, QString& proceso, int numero, const QString& descripcion);
