#pragma once
// Text helpers of the grid over its host's SQL: case-insensitive search and
// replace, the top-level ORDER BY of a statement, the table text the column
// chooser probes, and the alias map that ties a column alias to the
// expression behind it. No database access here.

#include "sentencias_sql.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace SqlGrilla {

// Calls f(i) for each position at parenthesis depth 0 outside literals and
// quoted names ('...', "...", [...]); f returns false to stop.
template <typename F>
void RecorrerNivelCero(const QString& sql, F f) {
    int nivel = 0;
    QChar cierre;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!cierre.isNull()) {
            if (c == cierre) cierre = QChar();
            continue;
        }
        if (c == u'\'') { cierre = u'\''; continue; }
        if (c == u'"') { cierre = u'"'; continue; }
        if (c == u'[') { cierre = u']'; continue; }
        if (c == u'(') { ++nivel; continue; }
        if (c == u')') { if (nivel > 0) --nivel; continue; }
        if (nivel == 0 && !f(i)) return;
    }
}

// Every occurrence, without regard to case.
QString ReemplazarTodo(QString texto, const QString& viejo, const QString& nuevo);
bool Contiene(const QString& texto, const QString& que);

// Start of the top-level "ORDER BY" (outside literals and parentheses), or -1.
int PosicionOrderBy(const QString& sql);
// True when the statement limits its rows at top level (LIMIT, OFFSET, FETCH).
bool TieneLimite(const QString& sql);
// The statement without its top-level ORDER BY and what follows it.
QString SinOrderBy(const QString& sql);
// The items of the top-level ORDER BY ("c.FECHA desc", "2"), empty when none.
QStringList ItemsOrderBy(const QString& sql);
// Splits a list at its top-level commas, each piece trimmed.
QStringList DividirLista(const QString& lista);
// An ORDER BY item without its trailing ASC/DESC, trimmed; *descendente
// tells whether it said DESC.
QString QuitarDireccion(const QString& item, bool* descendente);
// A statement that can stand as a derived table: SELECT or WITH.
bool EsConsulta(const QString& sql);

// The FROM text of a statement: after its first " FROM " up to its first
// " where" or " order by", trimmed (table, alias and joins).
QString TablaConsulta(const QString& sql);

// The spelling the statement gives a column name; PostgreSQL reports
// unquoted names folded to lower case: the author's own spelling is preferred
// to a lower-case repeat (upper case when not found).
QString NombreComoEscrito(const QString& sql, const QString& nombre, bool plegadoMinusculas);

// Identifier quoted for both engines.
QString Identificador(const QString& nombre);

} // namespace SqlGrilla

// Pairs (expression, alias) of the host statement, both in brackets.
// The scan always ends: a pass that removes nothing stops it.
class MapaAlias {
public:
    void Construir(const QString& sql);
    // The scan one pair at a time: Empezar gives the text to scan, each
    // SiguientePar takes the next pair from it (false when none is left).
    // An alias nothing follows (a statement that ends with it) is an error,
    // unless aliasAlFinal takes it whole.
    QString Empezar(const QString& sql);
    bool SiguientePar(QString& r, bool aliasAlFinal);
    // true: expression -> alias; false: alias -> expression (blanks ignored).
    // No match: the argument unchanged.
    QString EquiCampo(const QString& campo, bool equivalencia) const;
    // Each alias the map knows preceded by its expression and " as ".
    QString RestaurarAlias(QString& lista) const;
    const QVector<CampoValor>& Registros() const { return registros_; }
    bool Construido() const { return construido_; }

private:
    QVector<CampoValor> registros_;
    bool construido_ = false;
};
