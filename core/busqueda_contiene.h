#pragma once
// Dialect helper of the look-ups' "contains" search of typed text.

#include "conexiondatos.h"

// UPPER(expresion) LIKE UPPER(patron), the pattern bound as given (% and _
// keep their LIKE meaning), in the form each engine serves from an index:
// on PostgreSQL the trigram index of UPPER(columna) serves this very form;
// on SQLite the rows are first narrowed through the table's FTS5 trigram
// table (TRI_<tabla>) when it has one and the same LIKE then decides. The
// rows are always those of the plain scan. `tabla` empty: the plain form.
Sentencia SqlContiene(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                      const QString& patron);
