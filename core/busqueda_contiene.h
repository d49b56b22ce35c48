#pragma once
// Dialect helper of the look-ups' "contains" search of typed text.

#include "conexiondatos.h"

// UPPER(expresion) LIKE UPPER(patron), the pattern bound as given (% and _
// keep their LIKE meaning), in the form each engine serves from an index:
// on PostgreSQL the trigram index of UPPER(columna) serves this very form;
// on SQLite the rows are first narrowed through the table's FTS5 trigram
// table (TRI_<tabla>) when it has one and the same LIKE then decides. The
// rows are always those of the plain scan. `tabla` empty: the plain form.
// A bare `expresion` (no "alias.") means the statement reads `tabla` alone,
// so its rowid is that table's.
Sentencia SqlContiene(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                      const QString& patron);

// The FTS5 query that narrows a "contains" search of `patron` on `columna`:
// for each literal run of three or more characters (the longest two runs),
// its first and last trigram, all required. Every row the LIKE keeps holds
// them; a phrase would read the positions of every trigram of the text and
// costs several times more. Empty when no run is long enough.
QString ConsultaTrigramas(const QString& columna, const QString& patron);
