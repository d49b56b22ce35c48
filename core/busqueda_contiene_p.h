#pragma once
// What the files of the "contains" search share: what each found in the
// catalogue, kept per connection and database, and the sampled shares of
// trigrams that choose how a text is read.

#include "busqueda_contiene.h"

#include <functional>
#include <memory>

namespace busqueda_detalle {

// What a search keeps is kept per connection and database.
QString ClaveConexion(ConexionDatos& c);
QString ClaveColumna(ConexionDatos& c, const QString& tabla, const QString& columna);

// Catalogue reads cost more than a selective search itself: what `buscar`
// found for a table and column (under its own key) is kept per connection
// and database. Trigram tables and indexes come with the schema update at
// start-up, which forgets it all.
QString Recordado(ConexionDatos& c, const QString& tabla, const QString& columna,
                  const std::function<QString()>& buscar);

inline bool NombresValidos(const QString& tabla, const QString& columna) {
    return ConexionDatos::NombreValido(tabla) && ConexionDatos::NombreValido(columna) && !tabla.contains(u'.') &&
           !columna.contains(u'.');
}

// Rows read at even steps over a table: a common trigram shows up in many
// of them, a rare one in few or none.
constexpr int kMuestras = 1000;

// SQLite: the sample of a trigram table's rows, by rowid (every column at
// once), for its column `columna`.
std::shared_ptr<const FrecuenciaTrigramas> FrecuenciasDe(ConexionDatos& c, const QString& fts, const QString& columna);
// PostgreSQL: the sample of one column, the first row of pages at even steps.
std::shared_ptr<const FrecuenciaTrigramas> FrecuenciasPG(ConexionDatos& c, const QString& tabla, const QString& columna);
// Forgets every sample (with the catalogue, at a schema update).
void OlvidarMuestras();

// Whether a walk in the statement's order serves a common text: it holds
// many rows, spread so that a page fills early. `enOrden`: the sample was
// read in the table's key order (else its positions say nothing).
bool RecorridoConviene(const QString& patron, const FrecuenciaTrigramas* muestra, bool enOrden);

// Whether the sample, read in the table's key order, holds `patron` in
// rows spread over the table or stored early, whatever its share: a walk
// in key order meets them as soon as their share says (not stored
// together late, as a number's first digits are).
bool Repartido(const QString& patron, const FrecuenciaTrigramas* muestra);

// Where a walk of the sample, in its order, meets the third value that
// `patron` itself matches (the share of the table read; 1 when fewer hold
// it, -1 without a sample of the table's full size).
double RecorridaConPatron(const QString& patron, const FrecuenciaTrigramas* muestra);

// The share of a sample's values that hold every one of `trigramas`
// (upper case), -1 with a sample of a table smaller than its full size.
double ParteConTrigramas(const QStringList& trigramas, const FrecuenciaTrigramas* muestra);

} // namespace busqueda_detalle
