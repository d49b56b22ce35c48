// The dialect adapter: what the family's SQL says, in each engine's words.
#include "conexiondatos.h"
#include "conexiondatos_p.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace conexion_detalle {

// Runs f on the parts of the text that are outside string literals and
// quoted identifiers.
QString FueraDeLiterales(const QString& sql, const std::function<QString(const QString&)>& f) {
    QString salida;
    salida.reserve(sql.size() + 16);
    const int n = sql.size();
    int tramo = 0, i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c != QLatin1Char('\'') && c != QLatin1Char('"')) { ++i; continue; }
        salida += f(sql.mid(tramo, i - tramo));
        int j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                break;
            }
            ++j;
        }
        salida += QStringView(sql).mid(i, j - i + 1);
        i = j + 1;
        tramo = i;
    }
    if (tramo < n) salida += f(sql.mid(tramo));
    else salida += f(QString());
    return salida;
}

} // namespace conexion_detalle

using conexion_detalle::FueraDeLiterales;

bool ConexionDatos::NombreValido(const QString& id) {
    static const QRegularExpression re(
        R"(^((@?[A-Za-z_][A-Za-z0-9_]*)|(\[[^\]';]+\])|("[^"';]+"))(\.((@?[A-Za-z_][A-Za-z0-9_]*)|(\[[^\]';]+\])|("[^"';]+")))?$)");
    return re.match(id.trimmed()).hasMatch();
}

QString ConexionDatos::Entrecomillar(const QString& valor, const QString& delimitador) {
    if (delimitador == "'") return "'" + QString(valor).replace("'", "''") + "'";
    return valor;
}

bool ConexionDatos::EnAdministracion(const QString& tabla) const {
    const QString clave = tabla.toUpper();
    // The administration part's tables are read all at once, in one round
    // trip, the first time one is asked for (and again after a definition
    // changes the catalogue); the empty name marks them read. Names are
    // upper case and never hold a control character.
    static const QString kLeidas;
    if (tablasAdmin_.isEmpty() && db_.isOpen()) {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        ++sentencias_;
        if (q.exec(motor_ == Motor::SQLite
                       ? QStringLiteral("SELECT UPPER(name) FROM admin.sqlite_master WHERE type IN ('table','view')")
                       : QStringLiteral("SELECT UPPER(c.relname) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                        "c.relnamespace WHERE n.nspname = 'admin' AND c.relkind IN ('r', 'v', 'm', "
                                        "'p', 'f')"))) {
            QHash<QString, bool> leidas;
            while (q.next()) leidas.insert(q.value(0).toString(), true);
            // A read cut short is no list of the tables: each is asked for then.
            if (q.lastError().type() == QSqlError::NoError) {
                leidas.insert(kLeidas, true);
                tablasAdmin_ = std::move(leidas);
            }
        }
        // Not read (no administration part, a failed transaction): each
        // table is asked for on its own, as before, without trying again.
        if (tablasAdmin_.isEmpty()) tablasAdmin_.insert(QStringLiteral("\x01"), false);
    }
    if (tablasAdmin_.contains(kLeidas)) return tablasAdmin_.value(clave, false);
    auto it = tablasAdmin_.constFind(clave);
    if (it != tablasAdmin_.constEnd()) return *it;
    bool existe = false;
    if (db_.isOpen()) {
        QSqlQuery q(db_);
        if (motor_ == Motor::SQLite)
            q.prepare("SELECT COUNT(*) FROM admin.sqlite_master WHERE type IN ('table','view') AND UPPER(name) = ?");
        else
            q.prepare("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                      "WHERE n.nspname = 'admin' AND c.relkind IN ('r', 'v', 'm', 'p', 'f') AND UPPER(c.relname) = ?");
        q.addBindValue(clave);
        sentencias_ += 1 + 2 * CosteLiberar();
        if (q.exec() && q.next()) existe = q.value(0).toInt() > 0;
    }
    tablasAdmin_.insert(clave, existe);
    return existe;
}

QString ConexionDatos::AdaptarSQL(const QString& sql) const {
    auto it = adaptadas_.constFind(sql);
    if (it != adaptadas_.constEnd()) return *it;
    static const QRegularExpression nolock(R"(\s*with\s*\(\s*nolock\s*\))", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression admin(R"(@admin_([A-Za-z0-9_]+))", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression getdate(R"(\bgetdate\s*\(\s*\))", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isnull(R"(\bisnull\s*\()", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression corchete(R"(\[([^\]\[]+)\])");
    static const QRegularExpression top(R"(^(\s*select\s+)top\s+(\d+)\s+(.*)$)",
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString ahora = SqlAhora();
    QString r = FueraDeLiterales(sql, [&](const QString& t) {
        QString s = t;
        s.replace(nolock, "");
        // "@Admin_X" names the administration database's X; where that
        // database has no such table the company's own one is meant.
        QString r2;
        int desde = 0;
        auto it = admin.globalMatch(s);
        while (it.hasNext()) {
            const auto m = it.next();
            r2 += s.mid(desde, m.capturedStart() - desde);
            r2 += EnAdministracion(m.captured(1)) ? "admin." + m.captured(1) : m.captured(1);
            desde = m.capturedEnd();
        }
        s = r2 + s.mid(desde);
        s.replace(getdate, ahora);
        s.replace(isnull, "COALESCE(");
        // Bracketed names are stored upper case, so they read the same on both engines.
        for (auto m = corchete.match(s); m.hasMatch(); m = corchete.match(s, m.capturedStart() + 1))
            s.replace(m.capturedStart(), m.capturedLength(), "\"" + m.captured(1).toUpper() + "\"");
        return s;
    });
    const auto m = top.match(r);
    if (m.hasMatch() && !m.captured(3).contains(QRegularExpression(R"(\blimit\b)", QRegularExpression::CaseInsensitiveOption)))
        r = m.captured(1) + m.captured(3).trimmed() + " LIMIT " + m.captured(2);
    if (adaptadas_.size() > 4096) adaptadas_.clear();
    adaptadas_.insert(sql, r);
    return r;
}

QString ConexionDatos::SqlAhora() const {
    return motor_ == Motor::SQLite ? "datetime('now','localtime')" : "LOCALTIMESTAMP(0)";
}
QString ConexionDatos::SqlHoy() const {
    return motor_ == Motor::SQLite ? "date('now','localtime')" : "CURRENT_DATE";
}
QString ConexionDatos::SqlBloqueo() const { return motor_ == Motor::PostgreSQL ? " FOR UPDATE" : QString(); }
QString ConexionDatos::SqlSumaLegible(const QString& expr, const QString& columna) const {
    if (motor_ != Motor::SQLite) return "SUM(" + expr + ")";
    const QString texto = "typeof(" + expr + ") IN ('text', 'blob')";
    return "CASE WHEN MAX(" + texto + ") = 1 THEN '" + columna + "|' || quote(MIN(CASE WHEN " + texto + " THEN " +
           expr + " END)) ELSE SUM(" + expr + ") END";
}
QString ConexionDatos::SqlTextoSinMayusculas(const QString& expr) const { return "UPPER(" + expr + ")"; }
QString ConexionDatos::SqlSumarDias(const QString& fecha, const QString& dias) const {
    if (motor_ == Motor::SQLite) return "date(" + fecha + ", (" + dias + ") || ' days')";
    return "(CAST(" + fecha + " AS DATE) + CAST(" + dias + " AS INTEGER))";
}
QString ConexionDatos::SqlAFecha(const QString& expr) const {
    return motor_ == Motor::SQLite ? "date(" + expr + ")" : "CAST(" + expr + " AS DATE)";
}
