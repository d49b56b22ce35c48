#include "busqueda_contiene.h"

#include "rangos_numero.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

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
    // A column's own trigram table first: the shared one's lists also hold
    // the other columns' trigrams.
    const auto deTablaOColumna = [&](const QString& deTabla) -> QString {
        const QString deColumna = deTabla + u'_' + columna.trimmed().toUpper();
        if (tieneIndice(deColumna)) return deColumna;
        return tieneIndice(deTabla) ? deTabla : QString();
    };
    if (const QString fts = deTablaOColumna("TRI_" + tabla.trimmed().toUpper()); !fts.isEmpty()) return fts;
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
    return deTablaOColumna("TRI_" + m.captured(2).toUpper());
}

// Catalogue reads cost more than a selective search itself: what one found
// for a table and column is kept per connection and database. Trigram tables
// and indexes come with the schema update at start-up, which forgets it all.
QMutex mutexRecordados;
QHash<QString, QString> recordados;

// What a search keeps is kept per connection and database.
QString ClaveConexion(ConexionDatos& c) {
    return c.Base().connectionName() + u'\x1f' + c.Base().databaseName() + u'\x1f';
}

QString ClaveColumna(ConexionDatos& c, const QString& tabla, const QString& columna) {
    return ClaveConexion(c) + tabla.trimmed().toUpper() + u'\x1f' + columna.trimmed().toUpper();
}

QString Recordado(ConexionDatos& c, const QString& tabla, const QString& columna,
                  const std::function<QString()>& buscar) {
    const QString clave = ClaveColumna(c, tabla, columna);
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

// Each trigram of a value, once.
QSet<QString> TrigramasDe(const QString& valor) {
    const QList<uint> u = valor.toUpper().toUcs4();
    QSet<QString> r;
    for (qsizetype i = 0; i + 3 <= u.size(); ++i)
        r.insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(u.constData() + i), 3));
    return r;
}

// Rows read by rowid at even steps over the trigram table: a common
// trigram shows up in many of them, a rare one in few or none. 15-20 ms
// over a million rows, once per connection and trigram table (every column
// at once); the values' own changes later shift the shares little, and the
// search's rows never depend on them.
constexpr int kMuestras = 1000;
// From this share of the sample on, a text is common: its rows are read in
// the statement's own order, not gathered through the trigram lists (a page
// of 2,000 of them is found within the first 50,000 rows of a million).
constexpr double kParteComun = 1.0 / 25;
// A common text is walked while the walk reads, before a page fills, at
// most this many times the share of the table that holds it (about what
// gathering its rows through their trigram lists reads): spread over the
// table its third sample value comes early; stored together late (a
// number's first digits) it does not.
constexpr double kRecorridoPorParte = 2;

QMutex mutexFrecuencias;
QHash<QString, std::shared_ptr<const FrecuenciaTrigramas>> frecuencias;

std::shared_ptr<const FrecuenciaTrigramas> FrecuenciasGuardadas(const QString& clave) {
    QMutexLocker l(&mutexFrecuencias);
    return frecuencias.value(clave);
}

std::shared_ptr<const FrecuenciaTrigramas> FrecuenciasDe(ConexionDatos& c, const QString& fts, const QString& columna) {
    const QString prefijo = ClaveConexion(c) + fts + u'\x1f';
    const QString clave = prefijo + columna.trimmed().toUpper();
    if (auto guardadas = FrecuenciasGuardadas(clave)) return guardadas;
    QHash<QString, std::shared_ptr<FrecuenciaTrigramas>> porColumna;
    QHash<QString, int> enTabla;
    int muestras = 0;
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    c.ContarSentencias();
    if (q.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < %1), "
                              "r(desde, hasta) AS (SELECT (SELECT rowid FROM %2 ORDER BY rowid LIMIT 1), "
                              "(SELECT rowid FROM %2 ORDER BY rowid DESC LIMIT 1)) "
                              "SELECT * FROM %2 WHERE rowid IN (SELECT (SELECT rowid FROM %2 WHERE rowid >= "
                              "r.desde + (r.hasta - r.desde + 1) * k.i / %3 ORDER BY rowid LIMIT 1) FROM k, r "
                              "WHERE r.desde IS NOT NULL) ORDER BY rowid")
                   .arg(kMuestras - 1)
                   .arg(fts)
                   .arg(kMuestras))) {
        const QSqlRecord campos = q.record();
        for (int i = 0; i < campos.count(); ++i)
            porColumna.insert(campos.fieldName(i).toUpper(), std::make_shared<FrecuenciaTrigramas>());
        while (q.next()) {
            ++muestras;
            QSet<QString> fila;
            for (int i = 0; i < campos.count(); ++i) {
                const QString valor = q.value(i).toString();
                const QSet<QString> t = TrigramasDe(valor);
                FrecuenciaTrigramas& f = *porColumna[campos.fieldName(i).toUpper()];
                f.textos << valor.toUpper();
                for (const QString& x : t) f.valores[x] << muestras - 1;
                fila.unite(t);
            }
            for (const QString& x : fila) ++enTabla[x];
        }
    }
    QMutexLocker l(&mutexFrecuencias);
    if (frecuencias.size() > 256) frecuencias.clear();
    for (auto it = porColumna.begin(); it != porColumna.end(); ++it) {
        it.value()->muestras = muestras;
        it.value()->enTabla = enTabla;
        frecuencias.insert(prefijo + it.key(), it.value());
    }
    // A column the table lacks (it was read by another name) still gets
    // its answer kept: no shares, the plain choice.
    if (!frecuencias.contains(clave)) frecuencias.insert(clave, std::make_shared<FrecuenciaTrigramas>());
    return frecuencias.value(clave);
}

QString Texto(const QList<uint>& trigrama) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(trigrama.constData()), trigrama.size());
}

// Whether an index of `tabla` on this PostgreSQL database has a definition
// like every one of `patrones`; asked once per connection under `clave`.
bool HayIndicePG(ConexionDatos& c, const QString& tabla, const QString& clave, const QStringList& patrones) {
    return !Recordado(c, tabla, clave, [&] {
                QString sql = "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND tablename = ?";
                for (qsizetype i = 0; i < patrones.size(); ++i) sql += " AND indexdef LIKE ?";
                QSqlQuery q(c.Base());
                q.prepare(sql);
                q.addBindValue(tabla.trimmed().toLower());
                for (const QString& p : patrones) q.addBindValue(p);
                c.ContarSentencias(1 + 2 * c.CosteLiberar());
                return q.exec() && q.next() && q.value(0).toInt() > 0 ? QStringLiteral("1") : QString();
            }).isEmpty();
}

// Whether a trigram GIN index of UPPER(columna) serves `tabla` on this
// PostgreSQL database.
bool TieneIndicePG(ConexionDatos& c, const QString& tabla, const QString& columna) {
    return HayIndicePG(c, tabla, columna, {"%gin_trgm_ops%", "%upper((" + columna.trimmed().toLower() + ")%"});
}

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

bool NombresValidos(const QString& tabla, const QString& columna) {
    return ConexionDatos::NombreValido(tabla) && ConexionDatos::NombreValido(columna) && !tabla.contains(u'.') &&
           !columna.contains(u'.');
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

// PostgreSQL: about as many values of one column, the first row of pages
// at even steps over the table (rows stored together are often alike: a
// customer's vouchers, numbers in sequence). Once per connection and column.
std::shared_ptr<const FrecuenciaTrigramas> FrecuenciasPG(ConexionDatos& c, const QString& tabla, const QString& columna) {
    const QString clave = ClaveColumna(c, tabla, columna);
    if (auto guardadas = FrecuenciasGuardadas(clave)) return guardadas;
    auto f = std::make_shared<FrecuenciaTrigramas>();
    qint64 paginas = 0;
    {
        QSqlQuery q(c.Base());
        q.prepare("SELECT relpages FROM pg_class WHERE oid = to_regclass(?)");
        q.addBindValue(tabla.trimmed().toLower());
        c.ContarSentencias(1 + 2 * c.CosteLiberar());
        if (q.exec() && q.next()) paginas = q.value(0).toLongLong();
    }
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    c.ContarSentencias(1 + 2 * c.CosteLiberar());
    if (paginas > kMuestras) {
        QStringList filas;
        for (qint64 i = 0; i < kMuestras; ++i) filas << QStringLiteral("\"(%1,1)\"").arg(i * paginas / kMuestras);
        q.prepare(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2 WHERE ctid = ANY (CAST(? AS tid[]))").arg(columna, tabla));
        q.addBindValue(u'{' + filas.join(u',') + u'}');
    } else {
        // A small or never analysed table: its first rows.
        q.prepare(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2 LIMIT %3").arg(columna, tabla).arg(kMuestras));
    }
    if (q.exec())
        while (q.next()) f->Agregar(q.value(0).toString());
    QMutexLocker l(&mutexFrecuencias);
    if (frecuencias.size() > 256) frecuencias.clear();
    frecuencias.insert(clave, f);
    return f;
}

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

bool SinTextoSQLite(ConexionDatos& c, const QString& tabla, const QString& columna) {
    if (c.motor() != Motor::SQLite || !c.Conectado() || !NombresValidos(tabla, columna)) return false;
    const QString sondeo = "SELECT 1 FROM " + tabla + " WHERE " + columna + " >= '' LIMIT 1";
    return SondeoVacioPorIndice(c, tabla, columna + u'\x1f' + QStringLiteral("texto"), sondeo,
                                [&] { return SoloBusquedas(c, "EXPLAIN QUERY PLAN " + sondeo); });
}

Sentencia SqlContienePorValores(ConexionDatos& c, const QString& expresion, const QString& tabla,
                                const QString& columna, const QString& patron) {
    if (!c.Conectado() || !NombresValidos(tabla, columna)) return {};
    const bool pg = c.motor() == Motor::PostgreSQL;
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
    const QString elegidos = valores + "SELECT v FROM d WHERE UPPER(CAST(v AS VARCHAR(4000))) LIKE UPPER(?)";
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
                         " AND UPPER(CAST(" + expresion + " AS VARCHAR(4000))) LIKE UPPER(?))",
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
            return EncabezaIndicePG(c, tabla, columna) ? QString::number(decimales) + QStringLiteral("|1|0") : QString();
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
    const QString como = "UPPER(CAST(" + expresion + " AS VARCHAR(4000))) LIKE UPPER(?)";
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

void OlvidarIndicesDeBusqueda() {
    {
        QMutexLocker l(&mutexRecordados);
        recordados.clear();
    }
    QMutexLocker l(&mutexFrecuencias);
    frecuencias.clear();
}

QStringList TrigramasDePatron(const QString& patron, const FrecuenciaTrigramas* frecuencias, bool soloPalabras) {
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
    if (trigramas.isEmpty() || !frecuencias || frecuencias->muestras == 0) return trigramas;
    // A common trigram's row list costs its whole length even when the
    // others are rare (a voucher number's "005" is in one row of nine): the
    // rare ones narrow as much for a fraction of the reading.
    // Each candidate's key and counts are looked up once: the sort and the
    // narrowing below compare them many times, on every search.
    struct Candidato {
        QString trigrama;
        int enColumna = 0, enTabla = 0;
        QVector<int> filas;
    };
    QList<QString> textos = trigramas;
    for (const QList<uint>& t : tramos)
        for (qsizetype i = 0; i + 3 <= t.size(); ++i) textos << Texto(t.mid(i, 3));
    QVector<Candidato> elegidos;
    QSet<QString> vistos;
    const auto palabra = [](const QString& t) {
        return std::all_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.isLetterOrNumber(); });
    };
    for (const QString& t : textos) {
        const QString clave = t.toUpper();
        if (vistos.contains(clave) || (soloPalabras && !palabra(t))) continue;
        vistos.insert(clave);
        const QVector<int> filas = frecuencias->valores.value(clave);
        elegidos.append({t, int(filas.size()), frecuencias->enTabla.value(clave), filas});
    }
    if (elegidos.isEmpty()) return trigramas;
    // Rarest in the column first; of those as rare there, the rarest in the
    // whole trigram table, whose lists are shared by its columns.
    std::stable_sort(elegidos.begin(), elegidos.end(), [](const Candidato& a, const Candidato& b) {
        return a.enColumna != b.enColumna ? a.enColumna < b.enColumna : a.enTabla < b.enTabla;
    });
    // The trigrams of one word go together: what narrows is a trigram that
    // the sample values holding the chosen ones lack. Each one more costs
    // its list, so the choice stops once at most one sample value (about one
    // row in a thousand) is left for the LIKE, or nothing narrows.
    QStringList r{elegidos.first().trigrama};
    QVector<int> quedan = elegidos.takeFirst().filas;
    const int maximo = soloPalabras ? 2 : 4;
    // Counted without building each intersection: only the best one is kept.
    const auto enAmbas = [](const QVector<int>& a, const QVector<int>& b) {
        qsizetype n = 0;
        for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend() && j != b.cend();) {
            if (*i < *j) ++i;
            else if (*j < *i) ++j;
            else { ++n; ++i; ++j; }
        }
        return n;
    };
    while (!elegidos.isEmpty() && r.size() < maximo && (r.size() < 2 || quedan.size() > 1)) {
        qsizetype mejor = -1, menos = 0;
        for (qsizetype i = 0; i < elegidos.size(); ++i) {
            const qsizetype n = enAmbas(quedan, elegidos[i].filas);
            if (mejor < 0 || n < menos) {
                mejor = i;
                menos = n;
            }
        }
        // Two at least, unless the first leaves many values and the next
        // narrows none of them: a common text's other trigrams (a number's
        // "099" beside its "005", a word's "IAL" beside its "COM") are long
        // lists that spare nothing, and on PostgreSQL one more LIKE on each
        // row found.
        const bool sinSegunda = quedan.size() >= kMuestras / 100;
        if ((r.size() >= 2 || sinSegunda) && menos == quedan.size()) break;
        const Candidato elegido = elegidos.takeAt(mejor);
        QVector<int> ambas;
        ambas.reserve(menos);
        std::set_intersection(quedan.cbegin(), quedan.cend(), elegido.filas.cbegin(), elegido.filas.cend(),
                              std::back_inserter(ambas));
        r << elegido.trigrama;
        quedan = std::move(ambas);
    }
    return r;
}

void FrecuenciaTrigramas::Agregar(const QString& valor) {
    textos << valor.toUpper();
    for (const QString& t : TrigramasDe(valor)) {
        valores[t] << muestras;
        ++enTabla[t];
    }
    ++muestras;
}

namespace {

std::optional<QVector<int>> ValoresConTrigramas(const QString& patron, const FrecuenciaTrigramas* frecuencias);

// LIKE's match of `patron` as a regular expression on an upper-case text.
QRegularExpression ComoRegex(const QString& patron) {
    QString re;
    for (const QChar ch : patron.toUpper())
        re += ch == u'%' ? QStringLiteral(".*") : ch == u'_' ? QStringLiteral(".") : QRegularExpression::escape(ch);
    return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::DotMatchesEverythingOption);
}

// The sample values (ascending indexes) that hold every trigram of
// `patron`'s literal runs; nothing without a run of three or with a sample
// of a table smaller than the sample's full size (read whole by either way).
std::optional<QVector<int>> ValoresConTodos(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    if (!frecuencias || frecuencias->muestras < kMuestras / 2) return std::nullopt;
    std::optional<QVector<int>> quedan = ValoresConTrigramas(patron, frecuencias);
    // Of those, the ones the pattern itself matches: a number's first digits
    // share their trigrams with every number that holds "005" somewhere.
    if (!quedan || frecuencias->textos.size() != frecuencias->muestras) return quedan;
    const QRegularExpression como = ComoRegex(patron);
    quedan->removeIf([&](int i) { return !como.match(frecuencias->textos[i]).hasMatch(); });
    return quedan;
}

// The sample values (ascending indexes) that `patron` itself matches, for a
// pattern too short for trigrams; nothing with a sample of a table smaller
// than the sample's full size.
std::optional<QVector<int>> ValoresConPatron(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    if (!frecuencias || frecuencias->muestras < kMuestras / 2 || frecuencias->textos.size() != frecuencias->muestras)
        return std::nullopt;
    const QRegularExpression como = ComoRegex(patron);
    QVector<int> r;
    for (int i = 0; i < frecuencias->textos.size(); ++i)
        if (como.match(frecuencias->textos[i]).hasMatch()) r << i;
    return r;
}

// The sample values that hold every trigram of `patron`'s literal runs.
std::optional<QVector<int>> ValoresConTrigramas(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    std::optional<QVector<int>> quedan;
    for (const QString& tramo : patron.toUpper().split(QRegularExpression("[%_]"), Qt::SkipEmptyParts))
        for (const QString& t : TrigramasDe(tramo)) {
            const QVector<int> filas = frecuencias->valores.value(t);
            if (!quedan) {
                quedan = filas;
                continue;
            }
            QVector<int> ambas;
            std::set_intersection(quedan->cbegin(), quedan->cend(), filas.cbegin(), filas.cend(),
                                  std::back_inserter(ambas));
            *quedan = std::move(ambas);
        }
    return quedan;
}

// Whether a walk in the statement's order serves a common text: it holds
// many rows, spread so that a page fills early. `enOrden`: the sample was
// read in the table's key order (else its positions say nothing).
double Parte(const std::optional<QVector<int>>& quedan, const FrecuenciaTrigramas* frecuencias) {
    return quedan ? double(quedan->size()) / frecuencias->muestras : -1;
}

double Recorrida(const std::optional<QVector<int>>& quedan, const FrecuenciaTrigramas* frecuencias) {
    if (!quedan) return -1;
    // The third: at a million rows a sample value stands for a thousand,
    // more than a page of 2,000 needs.
    constexpr int kTercero = 3;
    return quedan->size() < kTercero ? 1.0 : double((*quedan)[kTercero - 1] + 1) / frecuencias->muestras;
}

bool RecorridoConviene(const QString& patron, const FrecuenciaTrigramas* muestra, bool enOrden) {
    // The sample's values are matched once for both questions. A text too
    // short for trigrams is matched whole.
    const auto quedan =
        TrigramasDePatron(patron).isEmpty() ? ValoresConPatron(patron, muestra) : ValoresConTodos(patron, muestra);
    const double parte = Parte(quedan, muestra);
    if (parte < kParteComun) return false;
    return !enOrden || Recorrida(quedan, muestra) <= kRecorridoPorParte * parte;
}

} // namespace

double ParteConTodos(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    return Parte(ValoresConTodos(patron, frecuencias), frecuencias);
}

double ParteRecorrida(const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    return Recorrida(ValoresConTodos(patron, frecuencias), frecuencias);
}

QString ConsultaTrigramas(const QString& columna, const QString& patron, const FrecuenciaTrigramas* frecuencias) {
    QStringList terminos = TrigramasDePatron(patron, frecuencias);
    if (terminos.isEmpty()) return {};
    for (QString& t : terminos) t = u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return columna + " : (" + terminos.join(" AND ") + ")";
}

namespace {

// The longest literal run of a pattern that holds no run of three (one or
// two characters); empty when it is wildcards alone.
QString TramoCorto(const QString& patron) {
    QString mejor;
    static const QRegularExpression comodin(QStringLiteral("[%_]"));
    for (const QString& t : patron.split(comodin, Qt::SkipEmptyParts))
        if (t.toUcs4().size() > mejor.toUcs4().size()) mejor = t;
    return mejor;
}

// PostgreSQL: whether a GIN index of NGRAMAS_BUSQUEDA(UPPER(columna)) serves `tabla`.
bool TieneNgramasPG(ConexionDatos& c, const QString& tabla, const QString& columna) {
    return HayIndicePG(c, tabla, columna + u'\x1f' + QStringLiteral("ngramas"),
                       {"%ngramas_busqueda(upper((" + columna.trimmed().toLower() + ")%"});
}

// SQLite: the fragments' table beside a trigram table ("NG_" for "TRI_"),
// empty when it has none.
QString NgramasDe(ConexionDatos& c, const QString& fts) {
    if (!fts.startsWith(QLatin1String("TRI_"))) return {};
    const QString ng = QStringLiteral("NG_") + fts.mid(4);
    return Recordado(c, fts, QString(u'\x1f') + QStringLiteral("ngramas"), [&] {
        QSqlQuery q(c.Base());
        q.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND UPPER(name) = ?");
        q.addBindValue(ng);
        c.ContarSentencias();
        return q.exec() && q.next() && q.value(0).toInt() > 0 ? ng : QString();
    });
}

// SQLite: the table a trigram table of external content reads and the
// column its rowid is there ("tabla|columna"), empty when none.
QStringList ContenidoDe(ConexionDatos& c, const QString& fts) {
    const QString r = Recordado(c, fts, QString(u'\x1f') + QStringLiteral("contenido"), [&] {
        QSqlQuery q(c.Base());
        q.prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND UPPER(name) = ?");
        q.addBindValue(fts.toUpper());
        c.ContarSentencias();
        if (!q.exec() || !q.next()) return QString();
        const QString sql = q.value(0).toString();
        static const QRegularExpression contenido(R"(\bcontent\s*=\s*'([^']*)')", QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression fila(R"(\bcontent_rowid\s*=\s*'([^']*)')", QRegularExpression::CaseInsensitiveOption);
        const auto m = contenido.match(sql), f = fila.match(sql);
        if (!m.hasMatch() || !f.hasMatch() || !ConexionDatos::NombreValido(m.captured(1)) ||
            !ConexionDatos::NombreValido(f.captured(1)))
            return QString();
        return m.captured(1) + u'|' + f.captured(1);
    });
    return r.isEmpty() ? QStringList() : r.split(u'|');
}

// Whether a SQLite trigram table's rows are `tabla`'s own by `columnaClave`
// (external content of that table, content_rowid that column): its rowid
// is then the row's key.
bool FilasPorClave(ConexionDatos& c, const QString& fts, const QString& tabla, const QString& columnaClave) {
    const QStringList contenido = ContenidoDe(c, fts);
    return contenido.size() == 2 && contenido[0].compare(tabla.trimmed(), Qt::CaseInsensitive) == 0 &&
           contenido[1].compare(columnaClave.trimmed(), Qt::CaseInsensitive) == 0;
}

// SQLite: the rows (the trigram table's IDs) whose column holds `tramo`
// (one or two characters) in upper case: two sought as a fragment, one as
// the start of every fragment (the last character of a text is a fragment
// of its own). A text too long for the fragments carries the empty one.
Sentencia FilasConTramo(const QString& ng, const QString& tramo) {
    if (tramo.toUcs4().size() >= 2)
        return {"SELECT ID FROM " + ng + " WHERE NGRAMA = UPPER(?) UNION ALL SELECT ID FROM " + ng + " WHERE NGRAMA = ''",
                {tramo}};
    return {"SELECT ID FROM " + ng + " WHERE NGRAMA BETWEEN UPPER(?) AND UPPER(?) || char(1114111) UNION ALL SELECT ID FROM " +
                ng + " WHERE NGRAMA = ''",
            {tramo, tramo}};
}

// The share of a sample's values that hold every one of `trigramas`
// (upper case), -1 with a sample of a table smaller than its full size.
double ParteConTrigramas(const QStringList& trigramas, const FrecuenciaTrigramas* muestra) {
    if (!muestra || muestra->muestras < kMuestras / 2 || trigramas.isEmpty()) return -1;
    std::optional<QVector<int>> quedan;
    for (const QString& t : trigramas) {
        const QVector<int> filas = muestra->valores.value(t.toUpper());
        if (!quedan) {
            quedan = filas;
            continue;
        }
        QVector<int> ambas;
        std::set_intersection(quedan->cbegin(), quedan->cend(), filas.cbegin(), filas.cend(), std::back_inserter(ambas));
        *quedan = std::move(ambas);
    }
    return double(quedan->size()) / muestra->muestras;
}

// Above this many beginnings the values are too varied to seek them one by one.
constexpr int kComienzosMaximos = 64;

// PostgreSQL: "contains" of a literal text (no wildcard nor escape) on a
// column of declared size that a text_pattern_ops index of UPPER(columna)
// orders by bytes. The text can start at most at the size less its length:
// the distinct beginnings of the values up to there (a walk of that index,
// one seek each, in one round trip) and, for each one, the range of values
// that follow it with the text. Empty sql when there is no such index or
// size, the text is no plain literal, or the beginnings are too many.
Sentencia ContienePorComienzosPG(ConexionDatos& c, const QString& expresion, const QString& tabla,
                                 const QString& columna, const QString& patron) {
    if (patron.size() < 3 || !patron.startsWith(u'%') || !patron.endsWith(u'%')) return {};
    const QString texto = patron.mid(1, patron.size() - 2);
    if (texto.contains(u'%') || texto.contains(u'_') || texto.contains(u'\\')) return {};
    // The column's declared size, when a byte-ordered index of its upper
    // case serves it ("" none).
    const QString largo = Recordado(c, tabla, columna + u'\x1f' + QStringLiteral("comienzos"), [&] {
        QSqlQuery q(c.Base());
        q.prepare("SELECT (SELECT character_maximum_length FROM information_schema.columns WHERE table_schema = "
                  "current_schema() AND table_name = ? AND column_name = ?), (SELECT COUNT(*) FROM pg_indexes WHERE "
                  "schemaname = current_schema() AND tablename = ? AND indexdef LIKE ?)");
        q.addBindValue(tabla.trimmed().toLower());
        q.addBindValue(columna.trimmed().toLower());
        q.addBindValue(tabla.trimmed().toLower());
        q.addBindValue("%(upper((" + columna.trimmed().toLower() + ")::text) text_pattern_ops)%");
        c.ContarSentencias(1 + 2 * c.CosteLiberar());
        if (!q.exec() || !q.next() || q.value(0).isNull() || q.value(1).toInt() == 0) return QString();
        return q.value(0).toString();
    });
    if (largo.isEmpty()) return {};
    const int maximo = largo.toInt() - int(texto.toUcs4().size());
    if (maximo < 0) return Sentencia{"1 = 0"};
    // The text in upper case as the server writes it, and the beginnings of
    // each length up to where the text can start (read each time: the rows
    // change).
    const QString u = "UPPER(" + columna + ")";
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("WITH RECURSIVE d(n, p) AS (SELECT n, (SELECT substr(%1, 1, n) FROM %2 ORDER BY %1 USING ~<~ "
                             "LIMIT 1) FROM generate_series(1, %3) AS n UNION ALL SELECT d.n, (SELECT substr(%1, 1, d.n) "
                             "FROM %2 WHERE %1 ~>~ (d.p || chr(1114111)) ORDER BY %1 USING ~<~ LIMIT 1) FROM d WHERE d.p "
                             "IS NOT NULL) SELECT UPPER(CAST(? AS TEXT)), e.p FROM (SELECT 1) AS u LEFT JOIN (SELECT p FROM "
                             "d WHERE p IS NOT NULL LIMIT %4) AS e ON TRUE")
                  .arg(u, tabla)
                  .arg(maximo)
                  .arg(kComienzosMaximos + 1));
    q.addBindValue(texto);
    c.ContarSentencias(1 + 2 * c.CosteLiberar());
    if (!q.exec()) {
        c.LimpiarErrores();
        return {};
    }
    QString mayusculas;
    QStringList comienzos{QString()};
    while (q.next()) {
        mayusculas = q.value(0).toString();
        if (!q.value(1).isNull()) comienzos << q.value(1).toString();
    }
    if (mayusculas.isEmpty() || comienzos.size() > kComienzosMaximos) return {};
    QStringList partes;
    QVariantList valores;
    for (const QString& comienzo : comienzos) {
        // The values that start with it: from it up to it with its last
        // character one higher (bytes order as code points do).
        const QString desde = comienzo + mayusculas;
        QList<uint> hasta = desde.toUcs4();
        uint& ultimo = hasta.last();
        if (ultimo >= 0x10FFFF) return {};
        ultimo = ultimo + 1 == 0xD800 ? 0xE000 : ultimo + 1;
        partes << "(UPPER(" + expresion + ") ~>=~ ? AND UPPER(" + expresion + ") ~<~ ?)";
        valores << desde << QString::fromUcs4(reinterpret_cast<const char32_t*>(hasta.constData()), hasta.size());
    }
    valores << patron;
    return Sentencia{"((" + partes.join(" OR ") + ") AND (UPPER(" + expresion + ") || '') LIKE UPPER(?))", valores};
}

} // namespace

Sentencia SqlContiene(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                      const QString& patron, bool porValor, const ClaveFila& clave, FormaContiene* forma,
                      PartesContiene* aparte) {
    Sentencia s{"UPPER(" + expresion + ") LIKE UPPER(?)", {patron}};
    FormaContiene sinForma;
    FormaContiene& f = forma ? *forma : sinForma;
    f = FormaContiene::Plana;
    if (!c.Conectado() || tabla.isEmpty() || columna.isEmpty() || !ConexionDatos::NombreValido(tabla) ||
        !ConexionDatos::NombreValido(columna) || tabla.contains(u'.') || columna.contains(u'.'))
        return s;
    if (c.motor() == Motor::PostgreSQL) {
        // The index reads every trigram of the pattern, the common ones'
        // long row lists too. It is asked for the few that narrow most, each
        // as a LIKE of its own, and the whole pattern decides on an
        // expression it does not serve. A pattern that starts with its text
        // stays whole (the prefix index serves it), and so does one with a
        // backslash (LIKE's escape, whose meaning a cut could change).
        if (!patron.startsWith(u'%') || patron.contains(u'\\')) return s;
        if (TrigramasDePatron(patron).isEmpty()) {
            // One or two characters: through the fragments' index, unless
            // many rows hold them (the sample, as below).
            const QString tramo = TramoCorto(patron);
            if (tramo.isEmpty() || !TieneNgramasPG(c, tabla, columna)) return s;
            if (RecorridoConviene(patron, FrecuenciasPG(c, tabla, columna).get(), !clave.Vacia())) {
                f = FormaContiene::Recorrido;
                return s;
            }
            f = FormaContiene::Indice;
            // The array without brackets, which the dialect takes for a
            // quoted name; folded to a constant when planned.
            const Sentencia indice{"NGRAMAS_BUSQUEDA(UPPER(" + expresion +
                                       ")) @> array_append(CAST(NULL AS TEXT[]), UPPER(CAST(? AS TEXT)))",
                                   {tramo}};
            const Sentencia decide{"(UPPER(" + expresion + ") || '') LIKE UPPER(?)", {patron}};
            if (aparte) *aparte = {indice, decide};
            return Sentencia{"(" + indice.sql + " AND " + decide.sql + ")", indice.valores + decide.valores};
        }
        if (!TieneIndicePG(c, tabla, columna)) return s;
        // The rare ones in a sample of the column: a voucher number's
        // "000" is in nearly every row, its "503" in one of a hundred.
        // The sample is read in the table's stored order, which is the key's
        // as rows are added.
        const auto muestra = FrecuenciasPG(c, tabla, columna);
        // A text that many rows hold, spread over the table: the rows in the
        // key's order, which stop at the page, cost less than the index's
        // lists of them. The one plain LIKE lets the planner weigh that with
        // the statistics of the index's expression, which a LIKE it cannot
        // read (a form kept from the index) would hide: it then guesses few
        // rows and reads them all to sort them.
        if (RecorridoConviene(patron, muestra.get(), !clave.Vacia())) {
            f = FormaContiene::Recorrido;
            return s;
        }
        f = FormaContiene::Indice;
        const QStringList trigramas = TrigramasDePatron(patron, muestra.get(), true);
        // Trigrams that most rows hold (a branch's number: its other numbers
        // share them) would have the index read the table: the values that
        // go on with the text from each of their few beginnings, instead.
        if (ParteConTrigramas(trigramas, muestra.get()) >= 0.5) {
            const Sentencia porComienzos = ContienePorComienzosPG(c, expresion, tabla, columna, patron);
            if (!porComienzos.sql.isEmpty()) return porComienzos;
        }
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
    // shorter pattern would read the whole trigram table: it reads the
    // fragments' table beside it, when there is one.
    const bool corto = TrigramasDePatron(patron).isEmpty();
    if (corto && TramoCorto(patron).isEmpty()) return s;
    const QString fts = IndiceDe(c, tabla, columna);
    if (fts.isEmpty()) return s;
    const QString ng = corto ? NgramasDe(c, fts) : QString();
    if (corto && ng.isEmpty()) return s;
    const auto muestra = FrecuenciasDe(c, fts, columna);
    // Rows join back by rowid (one read each) when the trigram table is the
    // searched table's own; through the statement's key when its rows are
    // that table's by key; else by value.
    const int punto = expresion.lastIndexOf(u'.');
    const bool porClave = porValor && !clave.Vacia() && FilasPorClave(c, fts, tabla, clave.columna);
    // A walk compares every row it reads: SQLite's LIKE folds the case of
    // ASCII letters itself and its UPPER folds only those, so the LIKE alone
    // keeps the same rows without a function call on each (four to five
    // times cheaper a row).
    const Sentencia recorrido{expresion + " LIKE ?", {patron}};
    if (corto) {
        if (RecorridoConviene(patron, muestra.get(), porClave)) {
            f = FormaContiene::Recorrido;
            return recorrido;
        }
        // The LIKE alone again, on each of the rows found.
        const Sentencia filas = FilasConTramo(ng, TramoCorto(patron));
        if (porClave) {
            f = FormaContiene::Indice;
            return Sentencia{"(" + clave.expresion + " IN (" + filas.sql + ") AND " + expresion + " LIKE ?)",
                             filas.valores + QVariantList{patron}};
        }
        // By value: the values of the content's rows the fragments name.
        const QStringList contenido = ContenidoDe(c, fts);
        if (contenido.size() != 2) return s;
        f = FormaContiene::Indice;
        return Sentencia{"(" + expresion + " IN (SELECT " + columna + " FROM " + contenido[0] + " WHERE " + contenido[1] +
                             " IN (" + filas.sql + ") AND " + columna + " LIKE ?) AND " + expresion + " LIKE ?)",
                         filas.valores + QVariantList{patron, patron}};
    }
    // A text that many rows hold (a common word): the table read in the
    // statement's order stops at its page; the trigram lists would gather
    // every one of those rows first. Unless they are stored together late
    // (a number's first digits): a sample read by key says so.
    if (RecorridoConviene(patron, muestra.get(), porClave)) {
        f = FormaContiene::Recorrido;
        return recorrido;
    }
    f = FormaContiene::Indice;
    const QString consulta = ConsultaTrigramas(columna, patron, muestra.get());
    if (porClave) {
        s.sql = "(" + clave.expresion + " IN (SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH ?) AND UPPER(" +
                expresion + ") LIKE UPPER(?))";
        s.valores = {consulta, patron};
        return s;
    }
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
    const bool deTabla = fts == "TRI_" + tabla.trimmed().toUpper();
    const QString fila = expresion.left(punto + 1) + "rowid";
    s.sql = deTabla ? "(" + fila + " IN (SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH ?) AND UPPER(" +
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
                        "AND (indexdef LIKE '%gin_trgm_ops%' OR indexdef LIKE '%ngramas_busqueda(%')");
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

QString TextoBuscadoNoValido(QString& texto) {
    for (const QChar ch : std::as_const(texto))
        if (ch.category() == QChar::Other_Control)
            return QString::fromUtf8("El texto a buscar tiene caracteres de control (como el carácter nulo), que no "
                                     "se pueden buscar: quítelos y vuelva a buscar.");
    static const QRegularExpression variosPorcientos(QStringLiteral("%{2,}"));
    texto.replace(variosPorcientos, QStringLiteral("%"));
    const qsizetype largo = texto.toUcs4().size();
    if (largo > kLargoMaximoBusqueda)
        return QString::fromUtf8("El texto a buscar es demasiado largo (%1 caracteres; hasta %2): acórtelo y vuelva "
                                 "a buscar.")
            .arg(largo)
            .arg(kLargoMaximoBusqueda);
    return QString();
}
