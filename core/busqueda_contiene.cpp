#include "busqueda_contiene.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

namespace {

QString BuscarIndice(ConexionDatos& c, const QString& tabla, const QString& columna) {
    auto tieneIndice = [&](const QString& fts) {
        QSqlQuery q(c.Base());
        q.prepare("SELECT COUNT(*) FROM pragma_table_info(?) WHERE UPPER(name) = ?");
        q.addBindValue(fts);
        q.addBindValue(columna.trimmed().toUpper());
        c.ContarSentencias();
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    };
    const QString fts = "TRI_" + tabla.trimmed().toUpper();
    if (tieneIndice(fts)) return fts;
    // A view that reads one table whole ("SELECT a.*, ... FROM T a")
    // is searched through that table's trigrams.
    QSqlQuery q(c.Base());
    q.prepare("SELECT sql FROM sqlite_master WHERE type = 'view' AND UPPER(name) = ?");
    q.addBindValue(tabla.trimmed().toUpper());
    c.ContarSentencias();
    if (!q.exec() || !q.next()) return {};
    static const QRegularExpression vista(R"(^\s*CREATE\s+VIEW\s+\w+\s+AS\s+SELECT\s+(\w+)\.\*.*\bFROM\s+(\w+)\s+(\w+)\s*;?\s*$)",
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto m = vista.match(q.value(0).toString());
    if (!m.hasMatch() || m.captured(1).compare(m.captured(3), Qt::CaseInsensitive) != 0) return {};
    const QString deTabla = "TRI_" + m.captured(2).toUpper();
    return tieneIndice(deTabla) ? deTabla : QString();
}

// Catalogue reads cost more than a selective search itself: what one found
// for a table and column is kept per connection and database. Trigram tables
// and indexes come with the schema update at start-up, which forgets it all.
QMutex mutexRecordados;
QHash<QString, QString> recordados;

QString Recordado(ConexionDatos& c, const QString& tabla, const QString& columna,
                  const std::function<QString()>& buscar) {
    const QString clave = c.Base().connectionName() + u'\x1f' + c.Base().databaseName() + u'\x1f' +
                          tabla.trimmed().toUpper() + u'\x1f' + columna.trimmed().toUpper();
    {
        QMutexLocker l(&mutexRecordados);
        const auto it = recordados.constFind(clave);
        if (it != recordados.cend()) return *it;
    }
    const QString valor = buscar();
    QMutexLocker l(&mutexRecordados);
    if (recordados.size() > 1024) recordados.clear();
    recordados.insert(clave, valor);
    return valor;
}

// The SQLite trigram table that serves a searched table and column.
QString IndiceDe(ConexionDatos& c, const QString& tabla, const QString& columna) {
    return Recordado(c, tabla, columna, [&] { return BuscarIndice(c, tabla, columna); });
}

QString Texto(const QList<uint>& trigrama) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(trigrama.constData()), trigrama.size());
}

// Whether a trigram GIN index of UPPER(columna) serves `tabla` on this
// PostgreSQL database.
bool TieneIndicePG(ConexionDatos& c, const QString& tabla, const QString& columna) {
    return !Recordado(c, tabla, columna, [&] {
                QSqlQuery q(c.Base());
                q.prepare("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND tablename = ? "
                          "AND indexdef LIKE '%gin_trgm_ops%' AND indexdef LIKE ?");
                q.addBindValue(tabla.trimmed().toLower());
                q.addBindValue("%upper((" + columna.trimmed().toLower() + ")%");
                c.ContarSentencias(1 + 2 * c.CosteLiberar());
                return q.exec() && q.next() && q.value(0).toInt() > 0 ? QStringLiteral("1") : QString();
            }).isEmpty();
}

} // namespace

void OlvidarIndicesDeBusqueda() {
    QMutexLocker l(&mutexRecordados);
    recordados.clear();
}

QStringList TrigramasDePatron(const QString& patron) {
    // Code points, not UTF-16 units: the tokenizer counts characters.
    QList<QList<uint>> tramos{{}};
    for (const uint u : patron.toUcs4()) {
        if (u == u'%' || u == u'_') tramos.append(QList<uint>());
        else tramos.last().append(u);
    }
    tramos.erase(std::remove_if(tramos.begin(), tramos.end(), [](const QList<uint>& t) { return t.size() < 3; }),
                 tramos.end());
    // Longer runs are rarer: the ends of the longest and the start of the
    // next narrow enough for the LIKE to decide. Each term read costs its
    // whole row list, so a fourth one (often a common word's) costs more
    // than the rows it would spare.
    std::stable_sort(tramos.begin(), tramos.end(),
                     [](const QList<uint>& a, const QList<uint>& b) { return a.size() > b.size(); });
    QStringList trigramas;
    for (int i = 0; i < tramos.size() && i < 2; ++i) {
        const QList<uint>& t = tramos[i];
        const QString primero = Texto(t.mid(0, 3)), ultimo = Texto(t.mid(t.size() - 3));
        if (!trigramas.contains(primero)) trigramas << primero;
        if (i == 0 && !trigramas.contains(ultimo)) trigramas << ultimo;
    }
    return trigramas;
}

QString ConsultaTrigramas(const QString& columna, const QString& patron) {
    QStringList terminos = TrigramasDePatron(patron);
    if (terminos.isEmpty()) return {};
    for (QString& t : terminos) t = u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return columna + " : (" + terminos.join(" AND ") + ")";
}

Sentencia SqlContiene(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                      const QString& patron, bool porValor) {
    Sentencia s{"UPPER(" + expresion + ") LIKE UPPER(?)", {patron}};
    if (!c.Conectado() || tabla.isEmpty() || columna.isEmpty() || !ConexionDatos::NombreValido(tabla) ||
        !ConexionDatos::NombreValido(columna) || tabla.contains(u'.') || columna.contains(u'.'))
        return s;
    if (c.motor() == Motor::PostgreSQL) {
        // The index reads every trigram of the pattern, the common ones'
        // long row lists too. It is asked for the few that narrow most, each
        // as a LIKE of its own, and the whole pattern decides on an
        // expression the index does not serve. A pattern that starts with
        // its text stays whole (the prefix index serves it), and so does one
        // with a backslash (LIKE's escape, whose meaning a cut could change).
        if (!patron.startsWith(u'%') || patron.contains(u'\\')) return s;
        const QStringList trigramas = TrigramasDePatron(patron);
        if (trigramas.isEmpty() || !TieneIndicePG(c, tabla, columna)) return s;
        QStringList partes;
        QVariantList valores;
        for (const QString& t : trigramas) {
            partes << "UPPER(" + expresion + ") LIKE UPPER(?)";
            valores << QString(u'%' + t + u'%');
        }
        partes << "(UPPER(" + expresion + ") || '') LIKE UPPER(?)";
        valores << patron;
        return Sentencia{"(" + partes.join(" AND ") + ")", valores};
    }
    // Trigrams need three characters in a row that are no wildcard; a
    // shorter pattern would read the whole trigram table.
    const QString consulta = ConsultaTrigramas(columna, patron);
    if (consulta.isEmpty()) return s;
    const QString fts = IndiceDe(c, tabla, columna);
    if (fts.isEmpty()) return s;
    // The trigram table's case folding finds at least the rows of the scan;
    // the scan's own condition then keeps exactly those.
    if (porValor) {
        // Only the values the pattern keeps are sought back: a common
        // trigram's rows would otherwise each cost a read of the table.
        s.sql = "(" + expresion + " IN (SELECT " + columna + " FROM " + fts + " WHERE " + fts + " MATCH ? AND UPPER(" +
                columna + ") LIKE UPPER(?)) AND UPPER(" + expresion + ") LIKE UPPER(?))";
        s.valores = {consulta, patron, patron};
        return s;
    }
    // Rows join back by rowid (one read each) when the trigram table is the
    // searched table's own; a view's, by value.
    const int punto = expresion.lastIndexOf(u'.');
    const bool propia = fts == "TRI_" + tabla.trimmed().toUpper();
    const QString fila = expresion.left(punto + 1) + "rowid";
    s.sql = propia ? "(" + fila + " IN (SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH ?) AND UPPER(" +
                         expresion + ") LIKE UPPER(?))"
                   : "(" + expresion + " IN (SELECT " + columna + " FROM " + fts + " WHERE " + fts +
                         " MATCH ?) AND UPPER(" + expresion + ") LIKE UPPER(?))";
    s.valores = {consulta, patron};
    return s;
}

namespace {

QStringList NombresDe(ConexionDatos& c, const QString& sql) {
    QStringList r;
    QSqlQuery q(c.Base());
    c.ContarSentencias();
    if (q.exec(sql))
        while (q.next()) r << q.value(0).toString();
    r.removeIf([](const QString& n) { return !ConexionDatos::NombreValido(n); });
    return r;
}

QStringList IndicesTrigramasPG(ConexionDatos& c) {
    return NombresDe(c, "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                        "AND indexdef LIKE '%gin_trgm_ops%'");
}

} // namespace

void EmpezarCargaMasiva(ConexionDatos& c) {
    if (c.motor() != Motor::PostgreSQL || !c.Conectado()) return;
    for (const QString& i : IndicesTrigramasPG(c)) c.Ejecutar("ALTER INDEX " + i + " SET (fastupdate = on)");
}

void TerminarCargaMasiva(ConexionDatos& c) {
    if (!c.Conectado()) return;
    if (c.motor() == Motor::PostgreSQL) {
        for (const QString& i : IndicesTrigramasPG(c)) {
            c.Ejecutar("ALTER INDEX " + i + " SET (fastupdate = off)");
            c.Escalar("SELECT gin_clean_pending_list(CAST(? AS regclass))", {i});
        }
        return;
    }
    const QStringList tablas = NombresDe(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                            "name LIKE 'TRI\\_%' ESCAPE '\\' AND sql LIKE '%fts5%'");
    for (const QString& t : tablas) c.Ejecutar("INSERT INTO " + t + " (" + t + ") VALUES ('optimize')");
}
