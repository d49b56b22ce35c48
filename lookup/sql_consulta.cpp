/*
 * Finds keywords in the text of a query and adds conditions or an order at the right place,
 * without parsing the SQL in full. BuscarPalabra is the base: it matches a phrase and accepts it
 * only at the top level, and the cutting and adding functions rest on the positions it gives.
 * Compiled patterns are kept per thread in Patron. The functions work on text alone and never
 * touch a database.
 */
#include "sql_consulta.h"

#include "sql_grilla.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace SqlConsulta {

namespace {

// Marks every character at the top level (outside quotes and parentheses).
QVector<bool> NivelSuperior(const QString& sql) {
    QVector<bool> r(sql.size(), false);
    SqlGrilla::RecorrerNivelCero(sql, [&](int i) {
        r[i] = true;
        return true;
    });
    return r;
}

// The dot and the at sign count as part of a name, so T.LIMIT or @LIMIT is not taken for the
// keyword.
bool EsLetraNombre(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.' || c == '@'; }

// Compiling a pattern costs more than matching it over a look-up's text, and
// every F5 asks for the same few words: each thread keeps the ones it built.
const QRegularExpression& Patron(const QString& texto, QRegularExpression::PatternOptions opciones) {
    // The key is the text alone, so a given text must come with the same options each time. The
    // reference returned may not outlive the next call, which can insert or clear.
    thread_local QHash<QString, QRegularExpression> hechos;
    auto it = hechos.find(texto);
    if (it == hechos.end()) {
        if (hechos.size() > 256) hechos.clear();
        it = hechos.insert(texto, QRegularExpression(texto, opciones));
    }
    return *it;
}

} // namespace

int BuscarPalabra(const QString& sql, const QString& frase) {
    QString patron = QRegularExpression::escape(frase.trimmed());
    // escape() writes the blank as backslash-blank; turning that into \s+ lets "ORDER BY" match
    // across several blanks or a line break.
    patron.replace("\\ ", "\\s+");
    const QRegularExpression& re = Patron("\\b" + patron + "\\b", QRegularExpression::CaseInsensitiveOption);
    QVector<bool> arriba;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        const int p = m.capturedStart();
        if (p > 0 && EsLetraNombre(sql[p - 1])) continue;
        // The levels are worked out only once a candidate turns up.
        if (arriba.isEmpty()) arriba = NivelSuperior(sql);
        if (arriba[p]) return p;
    }
    return -1;
}

Partes SepararCola(const QString& sql) {
    // These clauses follow one another in this order in a query, so the first one present carries
    // the later ones along: "SELECT A FROM T GROUP BY A LIMIT 5" is cut at GROUP BY.
    int p = BuscarPalabra(sql, "GROUP BY");
    if (p < 0) p = BuscarPalabra(sql, "ORDER BY");
    if (p < 0) p = BuscarPalabra(sql, "LIMIT");
    if (p < 0) return {sql, QString()};
    return {sql.left(p), sql.mid(p)};
}

int ContarMarcadores(const QString& sql) {
    int n = 0;
    // Null while outside quotes, else the quote that must close. A doubled quote closes and
    // reopens at once, so the count stays right.
    QChar comilla;
    for (const QChar ch : sql) {
        if (!comilla.isNull()) {
            if (ch == comilla) comilla = QChar();
        } else if (ch == '\'' || ch == '"') {
            comilla = ch;
        } else if (ch == '?') {
            ++n;
        }
    }
    return n;
}

void AgregarCondicion(QString& sql, QVariantList& valores, const QString& condicion,
                      const QVariantList& valoresCondicion) {
    const Partes p = SepararCola(sql);
    const QString base = p.base.trimmed();
    // Searched after the tail is cut off, in the part where the condition will be added.
    const bool hayWhere = BuscarPalabra(base, "WHERE") >= 0;
    sql = base + (hayWhere ? " AND " : " WHERE ") + condicion.trimmed();
    if (!p.resto.isEmpty()) sql += " " + p.resto.trimmed();
    // Values go by position, so the new ones follow those of the base and precede those of the
    // tail. With "WHERE A = ?" and "LIMIT ?" holding 1 and 10, adding "B = ?" with 2 gives k = 1
    // and the list 1, 2, 10.
    const int k = qMin(ContarMarcadores(base), int(valores.size()));
    for (int i = 0; i < valoresCondicion.size(); ++i) valores.insert(k + i, valoresCondicion[i]);
}

QString TablaDeColumna(const QString& sql, const QString& columna) {
    static const QRegularExpression nombre(R"(^[A-Za-z_][A-Za-z0-9_]*$)");
    const QString col = columna.trimmed();
    const int punto = col.lastIndexOf(u'.');
    if (punto > 0) {
        const QString t = col.left(punto);
        // The qualifier is returned as written, so it may be an alias; one with a dot of its own
        // gives an empty answer.
        return nombre.match(t).hasMatch() ? t : QString();
    }
    const int desde = BuscarPalabra(sql, QStringLiteral("FROM"));
    if (desde < 0) return {};
    QString resto = sql.mid(desde + 4);
    int fin = resto.size();
    // The nearest of these ends the FROM clause.
    for (const char* k : {"WHERE", "GROUP BY", "ORDER BY", "LIMIT", "UNION"}) {
        const int p = BuscarPalabra(resto, QString::fromLatin1(k));
        if (p >= 0) fin = std::min(fin, p);
    }
    resto = resto.left(fin).simplified();
    if (resto.contains(u',') || ContienePalabra(resto, QStringLiteral("JOIN")) || resto.contains(u'(')) return {};
    const QStringList partes = resto.split(u' ', Qt::SkipEmptyParts);
    // At most three words: table, AS and alias. "MA_CUENTAS AS c" gives MA_CUENTAS.
    if (partes.isEmpty() || partes.size() > 3 || !nombre.match(partes[0]).hasMatch()) return {};
    return partes[0];
}

QString AgregarOrden(const QString& sql, const QString& orden) {
    if (BuscarPalabra(sql, "ORDER BY") >= 0) return sql;
    const int limite = BuscarPalabra(sql, "LIMIT");
    if (limite < 0) return sql.trimmed() + " ORDER BY " + orden;
    return sql.left(limite).trimmed() + " ORDER BY " + orden + " " + sql.mid(limite).trimmed();
}

bool ContienePalabra(const QString& texto, const QString& palabra) {
    // Looks anywhere in the text, quotes and parentheses included, unlike BuscarPalabra.
    const QRegularExpression& re = Patron("(?<![A-Za-z0-9_])" + QRegularExpression::escape(palabra) + "(?![A-Za-z0-9_])",
                                          QRegularExpression::CaseInsensitiveOption);
    return re.match(texto).hasMatch();
}

QString ReemplazarNombre(const QString& texto, const QString& nombre, const QString& nuevo) {
    const QRegularExpression re("(?<![A-Za-z0-9_])" + QRegularExpression::escape(nombre) + "(?![A-Za-z0-9_])",
                                QRegularExpression::CaseInsensitiveOption);
    QString r = texto;
    r.replace(re, nuevo);
    return r;
}

int NumeroConfigurado(const QString& valor, int porDefecto) {
    static const QRegularExpression re(R"(^\s*([-+]?\d+(?:[.,]\d+)?))");
    const auto m = re.match(valor);
    if (!m.hasMatch()) return porDefecto;
    const double d = m.captured(1).replace(',', '.').toDouble();
    const double r = std::nearbyint(d); // default rounding mode: half to even
    // "3,5" gives 4 and "2.5 cm" gives 2, while "0,4" rounds to 0 and so gives the default.
    return r == 0 ? porDefecto : int(r);
}

} // namespace SqlConsulta
