#include "busqueda_contiene.h"

#include <QSqlQuery>
#include <algorithm>

Sentencia SqlContiene(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                      const QString& patron) {
    Sentencia s{"UPPER(" + expresion + ") LIKE UPPER(?)", {patron}};
    if (c.motor() != Motor::SQLite || !c.Conectado() || tabla.isEmpty() || columna.isEmpty() ||
        !ConexionDatos::NombreValido(tabla) || !ConexionDatos::NombreValido(columna) || tabla.contains(u'.') ||
        columna.contains(u'.'))
        return s;
    // Trigrams need three characters in a row that are no wildcard; a
    // shorter pattern would read the whole trigram table.
    int seguidos = 0, mejor = 0;
    for (const QChar ch : patron) {
        seguidos = (ch == u'%' || ch == u'_') ? 0 : seguidos + 1;
        mejor = std::max(mejor, seguidos);
    }
    if (mejor < 3) return s;
    const QString fts = "TRI_" + tabla.trimmed().toUpper();
    // Asked each time: some microseconds, and never stale after a migration.
    QSqlQuery q(c.Base());
    q.prepare("SELECT COUNT(*) FROM pragma_table_info(?) WHERE UPPER(name) = ?");
    q.addBindValue(fts);
    q.addBindValue(columna.trimmed().toUpper());
    if (!q.exec() || !q.next() || q.value(0).toInt() == 0) return s;
    s.sql = "(" + expresion + " IN (SELECT " + columna + " FROM " + fts + " WHERE " + columna +
            " LIKE ?) AND UPPER(" + expresion + ") LIKE UPPER(?))";
    s.valores = {patron, patron};
    return s;
}
