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
    // The trigram table is asked for each literal run of three or more
    // characters as a phrase (MATCH reads only the index; its LIKE rereads
    // every candidate row). Its case folding finds at least the rows of the
    // scan; the scan's own condition then keeps exactly those.
    QStringList frases;
    QString tramo;
    const auto cerrar = [&] {
        if (tramo.size() >= 3) frases << columna + " : \"" + QString(tramo).replace(u'"', QStringLiteral("\"\"")) + "\"";
        tramo.clear();
    };
    for (const QChar ch : patron) {
        if (ch == u'%' || ch == u'_') cerrar();
        else tramo += ch;
    }
    cerrar();
    // A column named through its table's alias is joined by rowid; a bare
    // one (rowid would be ambiguous in a join) or a view's, by value.
    const int punto = expresion.lastIndexOf(u'.');
    const bool directa = punto > 0 && fts == "TRI_" + tabla.trimmed().toUpper();
    const QString fila = expresion.left(punto + 1) + "rowid";
    s.sql = directa ? "(" + fila + " IN (SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH ?) AND UPPER(" +
                          expresion + ") LIKE UPPER(?))"
                    : "(" + expresion + " IN (SELECT " + columna + " FROM " + fts + " WHERE " + fts +
                          " MATCH ?) AND UPPER(" + expresion + ") LIKE UPPER(?))";
    s.valores = {frases.join(" AND "), patron};
    return s;
}
