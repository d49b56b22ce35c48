#pragma once
// Key columns of the tables the company-group replication writes: the row of
// a target is found by pairing these names, in order, with the caller's key
// values. Pure text logic, kept as data: a fixed table, names derived from the
// table name for some code-table families, and rules for whole prefixes.

#include <QString>
#include <QStringList>

namespace Replicacion {

// Up to eight key-column names in key order; empty for a table the map does
// not know. "@ADMIN_" (any case) is removed first; names compare ignoring case.
QStringList CamposClave(const QString& tabla);

} // namespace Replicacion
