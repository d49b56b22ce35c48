// The "contains" search of typed text, in the form each engine serves from
// an index: trigrams, one- and two-character fragments, beginnings.
#include "busqueda_contiene_p.h"
#include "mayusculas.h"
#include "texto_exacto.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

using namespace busqueda_detalle;

namespace {

QMutex mutexRecordados;
QHash<QString, QString> recordados;

} // namespace

namespace busqueda_detalle {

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

} // namespace busqueda_detalle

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

// The SQLite trigram table that serves a searched table and column.
QString IndiceDe(ConexionDatos& c, const QString& tabla, const QString& columna) {
    return Recordado(c, tabla, columna, [&] { return BuscarIndice(c, tabla, columna); });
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

// Whether a trigram GIN index of UPPER(columna), or of an amount's
// UPPER(TextoDecimalPG(columna)), serves `tabla` on this PostgreSQL database.
bool TieneIndicePG(ConexionDatos& c, const QString& tabla, const QString& columna) {
    const QString nombre = columna.trimmed().toLower();
    return HayIndicePG(c, tabla, columna, {"%gin_trgm_ops%", "%upper((" + nombre + ")%"}) ||
           HayIndicePG(c, tabla, columna + u'\x1f' + QStringLiteral("decimal"),
                       {"%gin_trgm_ops%", "%upper((trim_scale((" + nombre + ")::numeric))::text)%"});
}

// Whether a B-tree of (clave, UPPER(columna)) or, for an amount, of (clave,
// UPPER(TextoDecimalPG(columna))) serves `tabla`: a walk in the key's order
// then reads the key and the text from it alone.
bool ClaveCubrePG(ConexionDatos& c, const QString& tabla, const QString& columna, const ClaveFila& clave) {
    if (clave.Vacia() || !ConexionDatos::NombreValido(clave.columna) || clave.columna.contains(u'.')) return false;
    const QString nombre = columna.trimmed().toLower();
    const QString inicio = "% USING btree (" + clave.columna.trimmed().toLower() + ", upper((";
    return HayIndicePG(c, tabla, columna + u'\x1f' + "clave " + clave.columna.trimmed().toLower(),
                       {inicio + nombre + ")::text))%"}) ||
           HayIndicePG(c, tabla, columna + u'\x1f' + "clave decimal " + clave.columna.trimmed().toLower(),
                       {inicio + "trim_scale((" + nombre + ")::numeric))::text))%"});
}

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
// (one or two characters) in any letter case: the fragments are stored as
// written (the file's triggers use no UPPER), so every spelling of the
// piece is sought. Two characters are sought as a fragment, one as the start
// of every fragment (the last character of a text is a fragment of its
// own). A text too long for the fragments carries the empty one. The piece
// is sought as typed: "Z " is no "Z".
Sentencia FilasConTramo(const QString& ng, const QString& tramo) {
    const QStringList grafias = Mayusculas::Grafias(tramo, false, 64);
    const QString vacio = " UNION ALL SELECT ID FROM " + ng + " WHERE NGRAMA = ''";
    QVariantList valores;
    if (tramo.toUcs4().size() >= 2) {
        for (const QString& g : grafias) valores << QVariant::fromValue(TextoExacto{g});
        return {"SELECT ID FROM " + ng + " WHERE NGRAMA IN (" + QStringList(grafias.size(), "?").join(", ") + ")" + vacio,
                valores};
    }
    QStringList partes;
    for (const QString& g : grafias) {
        partes << "SELECT ID FROM " + ng + " WHERE NGRAMA BETWEEN ? AND ? || char(1114111)";
        valores << QVariant::fromValue(TextoExacto{g}) << QVariant::fromValue(TextoExacto{g});
    }
    return {partes.join(" UNION ALL ") + vacio, valores};
}

// The first text after every text that starts with `desde`: `desde` with
// its last character one higher (an index's binary order is the code
// points'). Empty when that character is the last there is.
QString Siguiente(const QString& desde) {
    QList<uint> hasta = desde.toUcs4();
    if (hasta.isEmpty() || hasta.last() >= 0x10FFFF) return {};
    uint& ultimo = hasta.last();
    ultimo = ultimo + 1 == 0xD800 ? 0xE000 : ultimo + 1;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(hasta.constData()), hasta.size());
}

// The values that go on with `texto` (as `valor` writes it) from each of
// `comienzos` ("" first): from the beginning and the text up to the first
// text after every one that starts with them (Siguiente), with
// `menorIgual` and `menor`. A value in such a range starts with its
// beginning and the text, so it holds the text.
// `repartida`: the values that start with the text (nearly all of a
// branch's number's rows) stand as a range of their own, which the planner
// weighs by the column's statistics, and the other beginnings' ranges
// follow the scan's own condition `decide` (its value `patron`): a walk of
// the page's order, which the planner may then choose, compares one range
// and the LIKE on a row that holds neither, not every range. Otherwise
// every range is under `decide`, whose guess leaves the planner expecting
// a few rows: it reads them through the index and sorts them, never
// walking the table to them. `guarda`, when given, stands for `decide`
// there: a condition every row holds that the planner cannot weigh either,
// cheaper on each row (a branch's 100,000 rows each compared by the LIKE
// took a third of the page's read). Empty when a last character cannot be
// raised.
// `dicha` (optional) gets, when `guarda` stands, the repartida form.
Sentencia PorComienzos(const QStringList& comienzos, const QString& texto, const QString& valor,
                       const QString& menorIgual, const QString& menor, const QString& decide, const QString& patron,
                       bool repartida, const QString& guarda = {}, Sentencia* dicha = nullptr) {
    QStringList rangos;
    QVariantList valores;
    for (const QString& comienzo : comienzos) {
        const QString desde = comienzo + texto;
        const QString hasta = Siguiente(desde);
        if (hasta.isEmpty()) return {};
        rangos << u'(' + valor + u' ' + menorIgual + " ? AND " + valor + u' ' + menor + " ?)";
        valores << QVariant::fromValue(TextoExacto{desde}) << hasta;
    }
    const auto repartidas = [&] {
        if (rangos.size() == 1) return Sentencia{rangos.first(), valores};
        const QVariantList primero = valores.mid(0, 2);
        return Sentencia{"(" + rangos.first() + " OR (" + decide + " AND (" + rangos.mid(1).join(" OR ") + ")))",
                         primero + QVariantList{patron} + valores.mid(2)};
    };
    if (!repartida && !guarda.isEmpty()) {
        if (dicha) *dicha = repartidas();
        return Sentencia{"((" + rangos.join(" OR ") + ") AND " + guarda + ")", valores};
    }
    if (!repartida) return Sentencia{"((" + rangos.join(" OR ") + ") AND " + decide + ")", valores << patron};
    return repartidas();
}

// How much of the table a walk in key order may read before the text's
// rows begin (the sample's third value that holds it) for the planner to
// be told how many rows start with it.
constexpr double kRecorridaComienzos = 0.05;

// Above this many beginnings the values are too varied to seek them one by one.
constexpr int kComienzosMaximos = 64;
// From this share of the sample on, the rows that hold a text's chosen
// trigrams (ten thousand at a million) cost more to read from the trigram
// index than the beginnings' seeks and the text's own rows.
constexpr double kParteComienzos = 0.01;

// PostgreSQL: "contains" of a literal text (no wildcard nor escape) on a
// column of declared size that a text_pattern_ops index of UPPER(columna)
// orders by bytes. The text can start at most at the size less its length:
// the distinct beginnings of the values up to there (a walk of that index,
// one seek each, in one round trip) and, for each one, the range of values
// that follow it with the text. Empty sql when there is no such index or
// size, the text is no plain literal, or the beginnings are too many.
Sentencia ContienePorComienzosPG(ConexionDatos& c, const QString& expresion, const QString& tabla,
                                 const QString& columna, const QString& patron, const FrecuenciaTrigramas* muestra,
                                 const ClaveFila& clave, Sentencia* dicha) {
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
    q.addBindValue(texto); // QSqlQuery binds it as typed, trailing blanks too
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
    // The planner, told the rows, walks the page's order when that is
    // cheaper, reckoning them spread evenly: in key order a branch's
    // numbers stored late had it read a tenth of a million rows before the
    // first (0.2–0.4 s). It is told them only when the sample, read in key
    // order, meets the text's third value within a twentieth of the table.
    const double recorrida = RecorridaConPatron(patron, muestra);
    // The row's whole-number key within BIGINT's range: every row, an
    // addition and two comparisons each, and a range of an expression
    // without statistics, which the planner guesses at a two-hundredth
    // (a cast to the key's own type is no expression: the addition is).
    const QString guarda = clave.Vacia() || !clave.entera
                               ? QString()
                               : "(CAST(" + clave.expresion +
                                     " AS BIGINT) + 0) BETWEEN -9223372036854775807 AND 9223372036854775806";
    return PorComienzos(comienzos, mayusculas, "UPPER(" + expresion + ")", "~>=~", "~<~",
                        "(UPPER(" + expresion + ") || '') LIKE UPPER(?)", patron,
                        recorrida >= 0 && recorrida <= kRecorridaComienzos, guarda, dicha);
}

// SQLite: the same for a text with no ASCII letter (digits: SQLite's LIKE
// and UPPER fold only those, so the value itself holds the text exactly
// when the scan finds it) on a column that an index of its own leads in
// binary order. Its values must all be texts of at most N characters,
// which SQLite does not enforce: a partial index of the rows that are not
// (`typeof(col) <> 'text' OR length(col) > N`) tells it with one seek.
Sentencia ContienePorComienzosSQLite(ConexionDatos& c, const QString& expresion, const QString& tabla,
                                     const QString& columna, const QString& patron, const FrecuenciaTrigramas* muestra) {
    if (patron.size() < 3 || !patron.startsWith(u'%') || !patron.endsWith(u'%')) return {};
    const QString texto = patron.mid(1, patron.size() - 2);
    if (texto.contains(u'%') || texto.contains(u'_') || texto.contains(u'\\')) return {};
    for (const QChar ch : texto)
        if (ch.unicode() < 128 && ch.isLetter()) return {};
    // "indice|guarda|N": the index that leads with the column, the partial
    // index of the rows that are no text of at most N characters.
    const QStringList hallado = Recordado(c, tabla, columna + u'\x1f' + QStringLiteral("comienzos"), [&] {
        QSqlQuery q(c.Base());
        q.prepare("SELECT il.name FROM pragma_index_list(?) il, pragma_index_xinfo(il.name) x WHERE il.partial = 0 "
                  "AND x.seqno = 0 AND UPPER(x.name) = UPPER(?) AND x.coll = 'BINARY' AND x.desc = 0 LIMIT 1");
        q.addBindValue(tabla.trimmed());
        q.addBindValue(columna.trimmed());
        c.ContarSentencias();
        if (!q.exec() || !q.next()) return QString();
        const QString indice = q.value(0).toString();
        QSqlQuery p(c.Base());
        p.prepare("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND UPPER(tbl_name) = UPPER(?) AND sql "
                  "IS NOT NULL");
        p.addBindValue(tabla.trimmed());
        c.ContarSentencias();
        if (!p.exec()) return QString();
        const QString col = QRegularExpression::escape(columna.trimmed());
        const QRegularExpression guarda(QStringLiteral(R"(\bWHERE\s+typeof\s*\(\s*%1\s*\)\s*<>\s*'text'\s+OR\s+)"
                                                       R"(length\s*\(\s*%1\s*\)\s*>\s*(\d+)\s*;?\s*$)")
                                            .arg(col),
                                        QRegularExpression::CaseInsensitiveOption);
        while (p.next()) {
            const auto m = guarda.match(p.value(1).toString());
            if (m.hasMatch() && ConexionDatos::NombreValido(indice) && ConexionDatos::NombreValido(p.value(0).toString()))
                return indice + u'|' + p.value(0).toString() + u'|' + m.captured(1);
        }
        return QString();
    }).split(u'|');
    if (hallado.size() != 3) return {};
    const QString &indice = hallado[0], &guarda = hallado[1];
    const int maximo = hallado[2].toInt() - int(texto.toUcs4().size());
    if (maximo < 0) return Sentencia{"1 = 0"};
    // The guard and the beginnings of each length up to where the text can
    // start, read each time (the rows change); a seek each.
    QSqlQuery q(c.Base());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 WHERE %4 >= 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                             "%4), d(n, p) AS (SELECT i, (SELECT substr(%1, 1, i) FROM %2 INDEXED BY %3 WHERE %1 >= '' "
                             "ORDER BY %1 LIMIT 1) FROM n UNION ALL SELECT d.n, (SELECT substr(%1, 1, d.n) FROM %2 "
                             "INDEXED BY %3 WHERE %1 > d.p || char(1114111) ORDER BY %1 LIMIT 1) FROM d WHERE d.p IS "
                             "NOT NULL) SELECT (SELECT COUNT(*) FROM (SELECT 1 FROM %2 INDEXED BY %5 WHERE typeof(%1) "
                             "<> 'text' OR length(%1) > %6 LIMIT 1)), e.p FROM (SELECT 1) AS u LEFT JOIN (SELECT p FROM "
                             "d WHERE p IS NOT NULL LIMIT %7) AS e ON 1")
                  .arg(columna, tabla, indice)
                  .arg(maximo)
                  .arg(guarda, hallado[2])
                  .arg(kComienzosMaximos + 1));
    c.ContarSentencias();
    if (!q.exec()) {
        c.LimpiarErrores();
        return {};
    }
    QStringList comienzos{QString()};
    bool fuera = true;
    while (q.next()) {
        fuera = q.value(0).toInt() != 0;
        if (!q.value(1).isNull()) comienzos << q.value(1).toString();
    }
    if (fuera || comienzos.size() > kComienzosMaximos) return {};
    // SQLite's statistics know no ranges, and with its own guess for each
    // (a quarter of the rows a bound) it walks the table in the page's
    // order for an OR of a dozen. The sample has already judged that walk
    // (the rows are few, or stored together late: a branch's numbers): each
    // range is told one sample value's share, and is read through the
    // index. BETWEEN keeps the upper end, which holds no text the range is
    // for: a comparison leaves it out (a LIKE on each of a branch's 100,000
    // rows cost a fifth of the page's read).
    const double parte = std::clamp(1.0 / std::max(1, muestra ? muestra->muestras : 0), 1e-6, 1.0);
    QStringList partes;
    QVariantList valores;
    for (const QString& comienzo : comienzos) {
        const QString desde = comienzo + texto;
        const QString hasta = Siguiente(desde);
        if (hasta.isEmpty()) return {};
        partes << "(likelihood(" + expresion + " BETWEEN ? AND ?, " + QString::number(parte, 'f', 6) + ") AND " +
                      expresion + " < ?)";
        valores << QVariant::fromValue(TextoExacto{desde}) << hasta << hasta;
    }
    return Sentencia{u'(' + partes.join(" OR ") + u')', valores};
}

} // namespace

void OlvidarIndicesDeBusqueda() {
    {
        QMutexLocker l(&mutexRecordados);
        recordados.clear();
    }
    OlvidarMuestras();
}

Sentencia SqlContiene(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                      const QString& patron, bool porValor, const ClaveFila& clave, FormaContiene* forma,
                      PartesContiene* aparte) {
    Sentencia s{"UPPER(" + expresion + ") LIKE UPPER(?)", {patron}};
    FormaContiene sinForma;
    FormaContiene& f = forma ? *forma : sinForma;
    f = FormaContiene::Plana;
    if (!c.Conectado() || tabla.isEmpty() || columna.isEmpty() || !NombresValidos(tabla, columna)) return s;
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
                                   {QVariant::fromValue(TextoExacto{tramo})}};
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
            if (aparte) aparte->claveCubre = ClaveCubrePG(c, tabla, columna, clave);
            return s;
        }
        f = FormaContiene::Indice;
        const QStringList trigramas = TrigramasDePatron(patron, muestra.get(), true);
        // Trigrams that many rows hold (a branch's number: its other numbers
        // share them) would have the index read all those rows to keep the
        // few that hold the text: the values that go on with the text from
        // each of their few beginnings, instead.
        if (ParteConTrigramas(trigramas, muestra.get()) >= kParteComienzos) {
            const Sentencia porComienzos =
                ContienePorComienzosPG(c, expresion, tabla, columna, patron, muestra.get(), clave,
                                       aparte ? &aparte->dicha : nullptr);
            if (!porComienzos.sql.isEmpty()) {
                f = FormaContiene::Rangos;
                return porComienzos;
            }
        }
        // A text that is one trigram ("000") is the index's own LIKE: the
        // term that decides would say nothing more and only hide the index
        // expression's statistics, so that the planner guessed few rows and
        // read and sorted every match (an amount's "000": 25,232 rows of a
        // million, read from 17,327 pages of the table for a page of 2,000).
        // Alone it is weighed by them: held by many rows spread over the
        // table (the sample, read in key order, says so), it is walked in
        // the page's order to the page; by few, read through the index.
        // Walked, the rows read to fill a page are many (some 80,000 for
        // 2,000 at 2.5 %): from a B-tree of the key and the text, where there
        // is one, instead of the table's rows with the text written again.
        if (trigramas.size() == 1 && patron.compare(u'%' + trigramas.first() + u'%', Qt::CaseInsensitive) == 0 &&
            !clave.Vacia() && Repartido(patron, muestra.get())) {
            if (aparte) aparte->claveCubre = ClaveCubrePG(c, tabla, columna, clave);
            return s;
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
    // ASCII letters itself, so for a pattern of those alone the LIKE alone
    // keeps the same rows without a function call on each (four to five
    // times cheaper a row). Other letters (ñ, á ...) are compared in upper
    // case on both sides, as everywhere else.
    const bool ascii = std::all_of(patron.cbegin(), patron.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
    const auto como = [&](const QString& e) { return ascii ? e + " LIKE ?" : "UPPER(" + e + ") LIKE UPPER(?)"; };
    const Sentencia recorrido{como(expresion), {patron}};
    if (corto) {
        if (RecorridoConviene(patron, muestra.get(), porClave)) {
            f = FormaContiene::Recorrido;
            return recorrido;
        }
        // The LIKE alone again, on each of the rows found.
        const Sentencia filas = FilasConTramo(ng, TramoCorto(patron));
        if (porClave) {
            f = FormaContiene::Indice;
            return Sentencia{"(" + clave.expresion + " IN (" + filas.sql + ") AND " + como(expresion) + ")",
                             filas.valores + QVariantList{patron}};
        }
        // By value: the values of the content's rows the fragments name.
        const QStringList contenido = ContenidoDe(c, fts);
        if (contenido.size() != 2) return s;
        f = FormaContiene::Indice;
        return Sentencia{"(" + expresion + " IN (SELECT " + columna + " FROM " + contenido[0] + " WHERE " + contenido[1] +
                             " IN (" + filas.sql + ") AND " + como(columna) + ") AND " + como(expresion) + ")",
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
    // Trigrams that many rows hold (a branch's number): the values that go
    // on with the text from each of its few beginnings, as on PostgreSQL.
    // At a million vouchers "00990000"'s chosen trigrams gathered 103,272
    // rows, each compared, for 9,999 that start with it.
    if (ParteConTrigramas(TrigramasDePatron(patron, muestra.get()), muestra.get()) >= kParteComienzos) {
        const Sentencia porComienzos = ContienePorComienzosSQLite(c, expresion, tabla, columna, patron, muestra.get());
        if (!porComienzos.sql.isEmpty()) {
            f = FormaContiene::Rangos;
            return porComienzos;
        }
    }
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
