#include "busqueda_contiene.h"

#include <QRegularExpression>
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
    // Asked each time: some microseconds, and never stale after a migration.
    auto tieneIndice = [&](const QString& fts) {
        QSqlQuery q(c.Base());
        q.prepare("SELECT COUNT(*) FROM pragma_table_info(?) WHERE UPPER(name) = ?");
        q.addBindValue(fts);
        q.addBindValue(columna.trimmed().toUpper());
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    };
    QString fts = "TRI_" + tabla.trimmed().toUpper();
    if (!tieneIndice(fts)) {
        // A view that reads one table whole ("SELECT a.*, ... FROM T a")
        // is searched through that table's trigrams.
        QSqlQuery q(c.Base());
        q.prepare("SELECT sql FROM sqlite_master WHERE type = 'view' AND UPPER(name) = ?");
        q.addBindValue(tabla.trimmed().toUpper());
        if (!q.exec() || !q.next()) return s;
        static const QRegularExpression vista(R"(^\s*CREATE\s+VIEW\s+\w+\s+AS\s+SELECT\s+(\w+)\.\*.*\bFROM\s+(\w+)\s+(\w+)\s*;?\s*$)",
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
        const auto m = vista.match(q.value(0).toString());
        if (!m.hasMatch() || m.captured(1).compare(m.captured(3), Qt::CaseInsensitive) != 0) return s;
        fts = "TRI_" + m.captured(2).toUpper();
        if (!tieneIndice(fts)) return s;
    }
    s.sql = "(" + expresion + " IN (SELECT " + columna + " FROM " + fts + " WHERE " + columna +
            " LIKE ?) AND UPPER(" + expresion + ") LIKE UPPER(?))";
    s.valores = {patron, patron};
    return s;
}
