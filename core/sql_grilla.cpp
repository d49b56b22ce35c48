/*
 * Picks SQL statements apart as text, without a full parser, and keeps a map between column
 * expressions and their aliases. The clause searches walk the top level of the statement with
 * RecorrerNivelCero, whose callback returns false to stop, so an ORDER BY inside a subquery is not
 * taken for the outer one. MapaAlias is filled by Empezar and then repeated SiguientePar calls,
 * each eating one pair from a working copy; Construir runs the whole loop. EquiCampo and
 * RestaurarAlias then only read the pairs.
 */
#include "sql_grilla.h"
#include "errores.h"

#include <QRegularExpression>

namespace SqlGrilla {

// Replacing an empty text would insert the new one between all characters.
QString ReemplazarTodo(QString texto, const QString& viejo, const QString& nuevo) {
    if (viejo.isEmpty()) return texto;
    return texto.replace(viejo, nuevo, Qt::CaseInsensitive);
}

bool Contiene(const QString& texto, const QString& que) { return texto.contains(que, Qt::CaseInsensitive); }

namespace {

// "." and "@" count as part of a word so that "t.order" or "@limit" is not taken for a keyword.
bool EsLetra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'.'; }

// The keyword starts at i as a whole word.
bool PalabraEn(const QString& sql, int i, const QString& palabra) {
    if (i > 0 && EsLetra(sql[i - 1])) return false;
    if (QStringView(sql).mid(i, palabra.size()).compare(palabra, Qt::CaseInsensitive) != 0) return false;
    const int fin = i + palabra.size();
    return fin >= sql.size() || !EsLetra(sql[fin]);
}

} // namespace

int PosicionOrderBy(const QString& sql) {
    int pos = -1;
    RecorrerNivelCero(sql, [&](int i) {
        if (!PalabraEn(sql, i, QStringLiteral("order"))) return true;
        int j = i + 5;
        while (j < sql.size() && sql[j].isSpace()) ++j;
        // At least one blank must separate the two words; line breaks count, as in "ORDER\n BY".
        if (j > i + 5 && PalabraEn(sql, j, QStringLiteral("by"))) { pos = i; return false; }
        return true;
    });
    return pos;
}

bool TieneLimite(const QString& sql) {
    bool hay = false;
    RecorrerNivelCero(sql, [&](int i) {
        for (const char* p : {"limit", "offset", "fetch"})
            if (PalabraEn(sql, i, QString::fromLatin1(p))) { hay = true; return false; }
        return true;
    });
    return hay;
}

// Cuts from ORDER BY to the end, so a LIMIT written after it goes too.
QString SinOrderBy(const QString& sql) {
    const int p = PosicionOrderBy(sql);
    return (p < 0 ? sql : sql.left(p)).trimmed();
}

// Only top-level commas split: "a, f(b, c)" gives "a" and "f(b, c)". An empty list gives no items,
// but "a," gives "a" and an empty one.
QStringList DividirLista(const QString& lista) {
    QStringList partes;
    int desde = 0;
    RecorrerNivelCero(lista, [&](int i) {
        if (lista[i] == u',') {
            partes << lista.mid(desde, i - desde).trimmed();
            desde = i + 1;
        }
        return true;
    });
    const QString resto = lista.mid(desde).trimmed();
    if (!resto.isEmpty() || !partes.isEmpty()) partes << resto;
    return partes;
}

// The direction needs a blank before it, so an item that is just "desc" stays a column name.
// *descendente is written on every call and must not be null.
QString QuitarDireccion(const QString& item, bool* descendente) {
    static const QRegularExpression dir(R"(\s+(asc|desc)\s*$)", QRegularExpression::CaseInsensitiveOption);
    const auto m = dir.match(item);
    *descendente = m.hasMatch() && m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    return (m.hasMatch() ? item.left(m.capturedStart()) : item).trimmed();
}

QStringList ItemsOrderBy(const QString& sql) {
    const int p = PosicionOrderBy(sql);
    if (p < 0) return {};
    QString lista = sql.mid(p + 5).trimmed().mid(2); // after "order" and "by"
    // The list ends where a top-level LIMIT/OFFSET/FETCH begins.
    int corte = -1;
    RecorrerNivelCero(lista, [&](int i) {
        // "for" ends the list as well, as in FOR UPDATE.
        for (const char* k : {"limit", "offset", "fetch", "for"})
            if (PalabraEn(lista, i, QString::fromLatin1(k))) { corte = i; return false; }
        return true;
    });
    if (corte >= 0) lista = lista.left(corte);
    return DividirLista(lista.trimmed());
}

// Opening parentheses may come first, and the word boundary keeps "selection" from passing as
// "select".
bool EsConsulta(const QString& sql) {
    static const QRegularExpression re(R"(^\s*\(*\s*(select|with)\b)", QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// Returns all the text between the first " FROM " and the nearest of the three clauses, aliases
// and joins included: "SELECT a FROM clientes c WHERE x=1" gives "clientes c".
QString TablaConsulta(const QString& sql) {
    const int desde = sql.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    if (desde < 0) return QString();
    QString resto = sql.mid(desde + 6);
    int fin = resto.size();
    for (const char* corte : {" where", " order by", " group by"}) {
        const int p = resto.indexOf(QLatin1String(corte), 0, Qt::CaseInsensitive);
        if (p >= 0 && p < fin) fin = p;
    }
    return resto.left(fin).trimmed();
}

// Finds the spelling of a column name in the statement. For a folded "razonsocial" in "select
// razonsocial from (select RazonSocial ...", the first hit is only remembered and "RazonSocial" is
// returned. If the name does not appear at all, a folded one comes back in upper case and any
// other unchanged.
QString NombreComoEscrito(const QString& sql, const QString& nombre, bool plegadoMinusculas) {
    // A plain scan: a pattern compiled per column cost more than the probe.
    const auto palabra = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; };
    // A folded name is best read where the author spelled it: a wrapper
    // around the statement may repeat it in lower case first.
    const bool plegado = plegadoMinusculas && nombre == nombre.toLower();
    QString primero;
    for (qsizetype p = nombre.isEmpty() ? -1 : sql.indexOf(nombre, 0, Qt::CaseInsensitive); p >= 0;
         p = sql.indexOf(nombre, p + 1, Qt::CaseInsensitive)) {
        const qsizetype fin = p + nombre.size();
        // Skips hits inside a longer word and parameters such as "@nombre".
        if ((p > 0 && (palabra(sql[p - 1]) || sql[p - 1] == u'@')) || (fin < sql.size() && palabra(sql[fin]))) continue;
        const QString escrito = sql.mid(p, nombre.size());
        if (!plegado || escrito != nombre) return escrito;
        if (primero.isEmpty()) primero = escrito;
    }
    if (!primero.isEmpty()) return primero;
    if (plegado) return nombre.toUpper();
    return nombre;
}

QString Identificador(const QString& nombre) {
    return u'"' + QString(nombre).replace(u'"', QLatin1String("\"\"")) + u'"';
}

} // namespace SqlGrilla

// ---------------------------------------------------------------------------

namespace {

// Text that already holds a "[" is left as it is, so brackets are not doubled.
QString EntreCorchetes(QString t) {
    t = t.trimmed();
    return t.contains(u'[') ? t : u'[' + t + u']';
}

QString SinBlancos(QString t) { return t.remove(u' ').trimmed(); }

} // namespace

// Ends because each successful step removes at least one " as " from the working copy.
void MapaAlias::Construir(const QString& sql) {
    QString r = Empezar(sql);
    while (SiguientePar(r, true)) {}
}

QString MapaAlias::Empezar(const QString& sql) {
    // The list always ends in one empty record, which SiguientePar fills before appending the
    // next.
    registros_ = {CampoValor{}};
    construido_ = true;
    return sql;
}

// Takes the first pair out of r and records it. From "select c.nombre as Cliente, x" it stores
// "[c.nombre]" with "[Cliente]" and leaves "select  , x". Returns false when no " as " is left.
bool MapaAlias::SiguientePar(QString& r, bool aliasAlFinal) {
    static const QString as = QStringLiteral(" as ");
    const int p = r.indexOf(as, 0, Qt::CaseInsensitive);
    if (p < 0) return false;
    // The alias after " as ".
    const QString t = r.mid(p + as.size()).trimmed();
    QString alias;
    if (t.startsWith(u'[')) {
        // A bracketed alias may hold blanks, so it runs to its "]".
        alias = t.left(t.indexOf(u']') + 1);
    } else {
        // The alias ends at the comma if that comes before the first blank, otherwise at the
        // blank. With no blank after it, it is the whole rest or an error, depending on
        // aliasAlFinal.
        const int coma = t.indexOf(u',');
        const int blanco = t.indexOf(u' ');
        if (coma >= 0 && blanco >= 0 && coma < blanco) alias = t.left(coma);
        else if (blanco >= 0) alias = t.left(blanco);
        else if (aliasAlFinal) alias = t;
        else // nothing follows the alias to cut it at
            throw ErrorBaseDatos(ErrorApp{5, QStringLiteral("Llamada a procedimiento o argumento no válidos"),
                                          QStringLiteral("Equias")});
    }
    const QString aliasCrudo = alias;
    alias = EntreCorchetes(QString(alias).remove(u','));
    // The expression before " as ".
    const QString u = r.left(p).trimmed();
    QString expr;
    if (u.endsWith(u']')) {
        // Only the last bracketed part is kept: "t.[Razon Social]" gives "[Razon Social]".
        expr = u.mid(u.lastIndexOf(u'['));
    } else {
        // Only the piece after the last blank or comma is kept; with neither, corte is -1 and the
        // whole text is taken.
        const int corte = std::max(u.lastIndexOf(u' '), u.lastIndexOf(u','));
        expr = u.mid(corte + 1);
    }
    // The raw text is kept because the removal below must match r exactly, while the stored form
    // loses its parentheses: "SUM(x)" is stored as "[SUMx]".
    const QString exprCruda = expr;
    expr = EntreCorchetes(QString(expr).remove(u',').remove(u'(').remove(u')'));
    registros_.last().Campo = expr;
    registros_.last().Valor = alias;
    registros_.append(CampoValor{});
    const QString antes = r;
    // Nothing matches when extra blanks surround " as ", because both sides were trimmed; then
    // only the " as " itself is dropped.
    r = SqlGrilla::ReemplazarTodo(r, exprCruda + as + aliasCrudo, QStringLiteral(" "));
    // A pair that could not be removed would be found again for ever.
    if (r == antes) r = r.left(p) + QStringLiteral(" ") + r.mid(p + as.size());
    return true;
}

// With equivalencia it goes from expression to alias, and campo must carry the brackets it was
// stored with. Without it, it goes from alias to expression, ignoring blanks. The first matching
// pair wins, and an unknown name comes back unchanged.
QString MapaAlias::EquiCampo(const QString& campo, bool equivalencia) const {
    for (const CampoValor& cv : registros_) {
        if (equivalencia) {
            if (cv.Campo.compare(campo, Qt::CaseInsensitive) == 0) return cv.Valor;
        } else if (SinBlancos(cv.Valor).compare(SinBlancos(campo), Qt::CaseInsensitive) == 0) {
            return cv.Campo;
        }
    }
    return campo;
}

// Changes lista in place and also returns it: "[Cliente]" becomes "[c.nombre] as [Cliente]". Items
// are separated by a comma plus a blank, so a bare comma does not split.
QString MapaAlias::RestaurarAlias(QString& lista) const {
    QStringList items = QString(lista).replace(QLatin1String(", "), QLatin1String("|")).split(u'|');
    for (const QString& item : items) {
        if (item.trimmed().isEmpty()) continue;
        // An item without a pair comes back equal to itself and is left alone.
        const QString respuesta = EquiCampo(item, false);
        if (respuesta != item)
            lista = SqlGrilla::ReemplazarTodo(lista, item, respuesta + QStringLiteral(" as ") + item);
    }
    return lista;
}
