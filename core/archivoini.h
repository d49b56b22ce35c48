#pragma once
// INI files of the program ("qt517kd.ini"), kept in the per-user data folder.
// Sections and keys are found without regard to case; writes are atomic.

#include <QString>

namespace ArchivoIni {
QString LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                  const QString& defecto = QString());
// False when the file could not be written whole (the old one then stays
// as it was): the operator is told why in a box.
bool EscribirValor(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor);
// Counts the program's own writes, so a copy of a value knows when it is stale.
quint64 Escrituras();
}
