#pragma once
// Reading and narrowing the text of a look-up query. Keywords are found at
// the top level only (outside quotes and parentheses), so a subquery's ORDER
// BY or WHERE never decides where a condition goes.

#include <QString>
#include <QVariantList>

namespace SqlConsulta {

// Position of the first top-level occurrence of the keyword phrase ("ORDER
// BY", "GROUP BY", "WHERE", "LIMIT"), any case, blanks between words free;
// -1 when there is none.
int BuscarPalabra(const QString& sql, const QString& frase);

// The query cut before its tail: the first top-level GROUP BY, else ORDER
// BY, else LIMIT. resto starts with the keyword; empty when no tail.
struct Partes {
    QString base;
    QString resto;
};
Partes SepararCola(const QString& sql);

// Number of "?" markers outside quoted text.
int ContarMarcadores(const QString& sql);

// Puts the condition where it belongs: before the tail, joined by AND to a
// top-level WHERE or opening one. The condition's values are inserted among
// the query's values at the position of its markers.
void AgregarCondicion(QString& sql, QVariantList& valores, const QString& condicion,
                      const QVariantList& valoresCondicion = {});

// The table a column of the query belongs to, when the text says it: the
// column's own qualifier, else the one table of a FROM without joins.
// Empty when it cannot tell.
QString TablaDeColumna(const QString& sql, const QString& columna);

// Adds an ORDER BY before a LIMIT tail when the query has no order.
QString AgregarOrden(const QString& sql, const QString& orden);

// Whether the text contains the word (any case), not as part of a name.
bool ContienePalabra(const QString& texto, const QString& palabra);

// Case-insensitive replacement of a whole name (V_MA_ARTICULOS).
QString ReemplazarNombre(const QString& texto, const QString& nombre, const QString& nuevo);

// First whole number at the start of a setting, rounded half to even;
// 0 or none gives the default.
int NumeroConfigurado(const QString& valor, int porDefecto);

} // namespace SqlConsulta
