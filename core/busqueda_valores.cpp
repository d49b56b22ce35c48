// "Contains" on columns whose values an index walks or bounds: a type
// code of few values, and the text of a number.
#include "busqueda_contiene_p.h"

#include "rangos_numero.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

using namespace busqueda_detalle;

namespace {

// Whether SQLite answers `sql` (an EXPLAIN QUERY PLAN) without walking a
// whole table or index.
bool SoloBusquedas(ConexionDatos& c, const QString& sql) {
    QSqlQuery q(c.Base());
    c.ContarSentencias();
    if (!q.exec(sql)) return false;
    bool hay = false;
    while (q.next()) {
        hay = true;
        if (q.value(3).toString().startsWith(QLatin1String("SCAN"))) return false;
    }
    return hay;
}

// The distinct values of a column walked through its index, one seek each.
QString ValoresDistintos(const QString& tabla, const QString& columna) {
    return QStringLiteral("WITH RECURSIVE d(v) AS (SELECT MIN(%2) FROM %1 UNION ALL SELECT (SELECT MIN(%2) FROM %1 "
                          "WHERE %2 > d.v) FROM d WHERE d.v IS NOT NULL) ")
        .arg(tabla, columna);
}

// PostgreSQL: whether an index of `tabla` leads with `columna`.
bool EncabezaIndicePG(ConexionDatos& c, const QString& tabla, const QString& columna) {
    QSqlQuery q(c.Base());
    q.prepare("SELECT COUNT(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = "
              "i.indkey[0] WHERE i.indrelid = to_regclass(?) AND a.attname = ?");
    q.addBindValue(tabla.trimmed().toLower());
    q.addBindValue(columna.trimmed().toLower());
    c.ContarSentencias(1 + 2 * c.CosteLiberar());
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// More values than this and walking them costs more than the rows a
// search spares.
constexpr int kPocosValores = 64;

// Whether a probe finds no row, asked only where its plan (`soloIndices`,
// remembered per column) reads an index alone; false where it would read the table.
bool SondeoVacioPorIndice(ConexionDatos& c, const QString& tabla, const QString& clave, const QString& sondeo,
                          const std::function<bool()>& soloIndices) {
    const bool indice =
        !Recordado(c, tabla, clave, [&] { return soloIndices() ? QStringLiteral("1") : QString(); }).isEmpty();
    if (!indice) return false;
    // Read each time: the rows change, the schema does not.
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    c.ContarSentencias();
    return q.exec(sondeo) && !q.next() && !q.lastError().isValid();
}

} // namespace

QString TextoDecimalPG(const QString& expresion) {
    // Through NUMERIC: a computed column may be a float, which TRIM_SCALE does not take.
    return "CAST(TRIM_SCALE(CAST(" + expresion + " AS NUMERIC)) AS TEXT)";
}

bool SinTextoSQLite(ConexionDatos& c, const QString& tabla, const QString& columna) {
    if (c.motor() != Motor::SQLite || !c.Conectado() || !NombresValidos(tabla, columna)) return false;
    const QString sondeo = "SELECT 1 FROM " + tabla + " WHERE " + columna + " >= '' LIMIT 1";
    return SondeoVacioPorIndice(c, tabla, columna + u'\x1f' + QStringLiteral("texto"), sondeo,
                                [&] { return SoloBusquedas(c, "EXPLAIN QUERY PLAN " + sondeo); });
}

Sentencia SqlContienePorValores(ConexionDatos& c, const QString& expresion, const QString& tabla,
                                const QString& columna, const QString& patron, bool decimal) {
    if (!c.Conectado() || !NombresValidos(tabla, columna)) return {};
    const bool pg = c.motor() == Motor::PostgreSQL;
    const auto texto = [&](const QString& x) {
        return pg && decimal ? TextoDecimalPG(x) : "CAST(" + x + " AS VARCHAR(4000))";
    };
    const QString valores = ValoresDistintos(tabla, columna);
    const bool pocos = !Recordado(c, tabla, columna + u'\x1f' + QStringLiteral("valores"), [&] {
                            if (!(pg ? EncabezaIndicePG(c, tabla, columna)
                                     : SoloBusquedas(c, "EXPLAIN QUERY PLAN SELECT MIN(" + columna + ") FROM " + tabla +
                                                            " WHERE " + columna + " > ''")))
                                return QString();
                            QSqlQuery q(c.Base());
                            c.ContarSentencias();
                            const bool ok = q.exec(valores + QStringLiteral("SELECT COUNT(*) FROM (SELECT v FROM d "
                                                                             "WHERE v IS NOT NULL LIMIT %1) x")
                                                                 .arg(kPocosValores + 1)) &&
                                            q.next() && q.value(0).toInt() <= kPocosValores;
                            return ok ? QStringLiteral("1") : QString();
                        }).isEmpty();
    if (!pocos) return {};
    const QString elegidos = valores + "SELECT v FROM d WHERE UPPER(" + texto("v") + ") LIKE UPPER(?)";
    {
        // Neither engine can see, when planning, how many values the walk
        // keeps: PostgreSQL guesses most of the table for the array, and
        // SQLite, once analysed, weighs a whole share of it for each value
        // of the list (the column holds few); in an OR of this term with
        // others both then read the whole table. A text that no value holds
        // now leaves the term out (read each time, as the values change).
        QSqlQuery q(c.Base());
        q.setForwardOnly(true);
        q.prepare(elegidos + " LIMIT 1");
        q.addBindValue(patron);
        c.ContarSentencias(1 + 2 * c.CosteLiberar());
        if (q.exec() && !q.next() && !q.lastError().isValid()) return Sentencia{"1 = 0"};
    }
    // The walk runs inside the search's own statement, so a value written
    // since the check is found too; the check only says the walk is short.
    // PostgreSQL takes the values as an array its index reads (an IN of a
    // subquery is a join, which no bitmap of an OR can hold).
    return Sentencia{"(" + expresion + (pg ? " = ANY(ARRAY(" + elegidos + "))" : " IN (" + elegidos + ")") +
                         " AND UPPER(" + texto(expresion) + ") LIKE UPPER(?))",
                     {patron, patron}};
}

namespace {

// How a number column's values read as text here, when an index that
// leads with the column gives its least and greatest value and serves the
// ranges: an integer or a NUMERIC(p,s) column (a float's text has no fixed
// shape). `filaId`: SQLite's rowid, never anything but an integer.
struct NumeroIndexado {
    FormaNumero forma;
    bool filaId = false;
};

std::optional<NumeroIndexado> NumeroConIndice(ConexionDatos& c, const QString& tabla, const QString& columna) {
    // Kept as "decimales|fijos|filaId", empty for none.
    const QString r = Recordado(c, tabla, columna + u'\x1f' + QStringLiteral("numero"), [&]() -> QString {
        QSqlQuery q(c.Base());
        if (c.motor() == Motor::PostgreSQL) {
            q.prepare("SELECT data_type, numeric_scale FROM information_schema.columns WHERE table_schema = "
                      "current_schema() AND table_name = ? AND column_name = ?");
            q.addBindValue(tabla.trimmed().toLower());
            q.addBindValue(columna.trimmed().toLower());
            c.ContarSentencias(1 + 2 * c.CosteLiberar());
            if (!q.exec() || !q.next()) return {};
            const QString tipo = q.value(0).toString();
            int decimales = 0;
            if (tipo == QLatin1String("numeric") && !q.value(1).isNull()) decimales = q.value(1).toInt();
            else if (tipo != QLatin1String("smallint") && tipo != QLatin1String("integer") &&
                     tipo != QLatin1String("bigint"))
                return {};
            // Its fraction is searched without trailing zeros (TextoDecimalPG), as on SQLite.
            return EncabezaIndicePG(c, tabla, columna) ? QString::number(decimales) + QStringLiteral("|0|0") : QString();
        }
        q.prepare("SELECT UPPER(TRIM(type)), pk, (SELECT COUNT(*) FROM pragma_table_info(?) WHERE pk > 0) "
                  "FROM pragma_table_info(?) WHERE UPPER(name) = ?");
        q.addBindValue(tabla.trimmed());
        q.addBindValue(tabla.trimmed());
        q.addBindValue(columna.trimmed().toUpper());
        c.ContarSentencias();
        if (!q.exec() || !q.next()) return {};
        const QString tipo = q.value(0).toString();
        if (tipo == QLatin1String("INTEGER") && q.value(1).toInt() == 1 && q.value(2).toInt() == 1)
            return QStringLiteral("0|0|1");
        static const QRegularExpression entero(R"(^(TINY|SMALL|MEDIUM|BIG)?INT(EGER)?$)");
        static const QRegularExpression decimal(R"(^(NUMERIC|DECIMAL)\s*\(\s*\d+\s*,\s*(\d+)\s*\)$)");
        int decimales = 0;
        if (const auto m = decimal.match(tipo); m.hasMatch()) decimales = m.captured(2).toInt();
        else if (!entero.match(tipo).hasMatch()) return {};
        if (!SoloBusquedas(c, "EXPLAIN QUERY PLAN SELECT MIN(" + columna + ") FROM " + tabla)) return {};
        return QString::number(decimales) + QStringLiteral("|0|0");
    });
    const QStringList partes = r.split(u'|');
    if (partes.size() != 3) return std::nullopt;
    NumeroIndexado n;
    n.forma.decimales = partes[0].toInt();
    n.forma.decimalesFijos = partes[1] == QLatin1String("1");
    n.filaId = partes[2] == QLatin1String("1");
    return n;
}

// SQLite: whether `sql` (an EXPLAIN QUERY PLAN) reads no table or index
// whole but a partial one of `tabla` (one that holds only the rows its
// condition asks for).
bool SoloIndicesParciales(ConexionDatos& c, const QString& sql, const QString& tabla) {
    QSqlQuery q(c.Base());
    c.ContarSentencias();
    if (!q.exec(sql)) return false;
    QStringList recorridos;
    bool hay = false;
    static const QRegularExpression conIndice(R"(^SCAN \S+ USING (?:COVERING )?INDEX (\w+))");
    while (q.next()) {
        hay = true;
        const QString paso = q.value(3).toString();
        if (!paso.startsWith(QLatin1String("SCAN"))) continue;
        const auto m = conIndice.match(paso);
        if (!m.hasMatch()) return false;
        recorridos << m.captured(1).toUpper();
    }
    if (!hay) return false;
    QSqlQuery p(c.Base());
    p.prepare("SELECT UPPER(name) FROM pragma_index_list(?) WHERE partial = 1");
    p.addBindValue(tabla.trimmed());
    c.ContarSentencias();
    if (!p.exec()) return false;
    QStringList parciales;
    while (p.next()) parciales << p.value(0).toString();
    return std::all_of(recorridos.cbegin(), recorridos.cend(), [&](const QString& i) { return parciales.contains(i); });
}

// SQLite keeps what it is given: a number column may hold text, or a
// fraction longer than its type's. Whether it holds neither now, told by a
// partial index of the rows that do (`columna <> ROUND(columna, n)` holds
// for both); false when no index tells it without reading the table.
bool SoloNumerosSQLite(ConexionDatos& c, const QString& tabla, const QString& columna, int decimales) {
    const QString sondeo = QStringLiteral("SELECT 1 FROM %1 WHERE %2 <> ROUND(%2, %3) LIMIT 1").arg(tabla, columna).arg(decimales);
    return SondeoVacioPorIndice(c, tabla, columna + u'\x1f' + QStringLiteral("decimales"), sondeo,
                                [&] { return SoloIndicesParciales(c, "EXPLAIN QUERY PLAN " + sondeo, tabla); });
}

// Above this many ranges a number's text is held by too many values to seek
// them one range at a time (a digit or two): the column is read.
constexpr int kRangosMaximos = 64;

} // namespace

Sentencia SqlContieneNumero(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                            const QString& patron) {
    if (!c.Conectado() || !NombresValidos(tabla, columna)) return {};
    // Only a plain text between the pattern's own "%": a wildcard typed
    // inside could stand for any digit.
    if (patron.size() < 3 || !patron.startsWith(u'%') || !patron.endsWith(u'%')) return {};
    const QString texto = patron.mid(1, patron.size() - 2);
    for (const QChar ch : texto)
        if (!(ch >= u'0' && ch <= u'9') && ch != u'-' && ch != u'.') return {};
    const std::optional<NumeroIndexado> numero = NumeroConIndice(c, tabla, columna);
    if (!numero) return {};
    const bool pg = c.motor() == Motor::PostgreSQL;
    const int decimales = numero->forma.decimales;
    if (!pg && !numero->filaId && !SoloNumerosSQLite(c, tabla, columna, decimales)) return {};
    // A text that no number of the column's shape can hold ("30-7") needs
    // no bounds (PostgreSQL keeps the column to that shape).
    constexpr qint64 kMayor = 999999999999999999;
    if (pg) {
        const auto cualquiera = RangosConTexto(texto, -kMayor, kMayor, numero->forma, 1);
        if (cualquiera && cualquiera->isEmpty()) return Sentencia{"1 = 0"};
    }
    // Its least and greatest value now, two seeks of its index (read each
    // time, as the rows change).
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    c.ContarSentencias(1 + 2 * c.CosteLiberar());
    if (!q.exec(QStringLiteral("SELECT CAST((SELECT MIN(%1) FROM %2) AS VARCHAR(60)), CAST((SELECT MAX(%1) FROM %2) AS "
                               "VARCHAR(60))")
                    .arg(columna, tabla)) ||
        !q.next())
        return {};
    // No value: no text to hold it.
    if (q.value(0).isNull() || q.value(1).isNull()) return Sentencia{"1 = 0"};
    const std::optional<qint64> minimo = UnidadesDeTexto(q.value(0).toString(), decimales, false);
    const std::optional<qint64> maximo = UnidadesDeTexto(q.value(1).toString(), decimales, true);
    if (!minimo || !maximo) return {};
    // SQLite writes a fraction with fifteen digits at most: beyond, the text
    // is no longer the value's digits.
    constexpr qint64 kQuinceDigitos = 1000000000000000;
    if (!pg && decimales > 0 && (*maximo >= kQuinceDigitos || *minimo <= -kQuinceDigitos)) return {};
    const auto rangos = RangosConTexto(texto, *minimo, *maximo, numero->forma, kRangosMaximos);
    if (!rangos) return {};
    if (rangos->isEmpty()) return Sentencia{"1 = 0"};
    // One term of the OR for each range, its LIKE deciding on the rows the
    // index finds: an OR of such terms is one multi-index read. SQLite,
    // whose statistics know no ranges, guesses a share of the table for each
    // and soon prefers reading all of it: it is told the range's share of
    // the values between the two ends instead (a constant of our own, not a
    // value typed).
    const QString como = "UPPER(" +
                         (pg && decimales > 0 ? TextoDecimalPG(expresion) : "CAST(" + expresion + " AS VARCHAR(4000))") +
                         ") LIKE UPPER(?)";
    const double extension = double(*maximo) - double(*minimo) + 1;
    QStringList partes;
    QVariantList valores;
    // A range of one value is sought as that value. And SQLite, told a
    // share of a row or two, seeks a rowid range by its lower end alone and
    // reads on to the end of the table: each share is told as sixteen
    // values at least.
    const double minima = std::min(1.0, 16 / extension);
    for (const RangoNumeros& r : *rangos) {
        const bool uno = r.first == r.second;
        QString rango = expresion + (uno ? " = ?" : " BETWEEN ? AND ?");
        if (!pg) {
            const double parte =
                std::clamp((double(r.second) - double(r.first) + 1) / extension, std::max(minima, 1e-6), 1.0);
            rango = "likelihood(" + rango + ", " + QString::number(parte, 'f', 6) + ")";
        }
        partes << "(" + rango + " AND " + como + ")";
        const auto valor = [&](qint64 u) { return decimales == 0 ? QVariant(u) : QVariant(TextoDeUnidades(u, decimales)); };
        valores << valor(r.first);
        if (!uno) valores << valor(r.second);
        valores << patron;
    }
    return Sentencia{"(" + partes.join(" OR ") + ")", valores};
}
