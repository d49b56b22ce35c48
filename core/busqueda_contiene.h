#pragma once
// Dialect helper of the look-ups' "contains" search of typed text.

#include "conexiondatos.h"

#include <QHash>
#include <QVector>

// The longest text a typed search may carry, once its runs of "%" are one:
// LIKE's cost on every row read grows with the pattern.
constexpr int kLargoMaximoBusqueda = 200;

// Why a text the operator typed to search cannot be searched, or empty when
// it can: a control character (a NUL ends the text on its way to the
// server), or too long a pattern. `texto` gets its runs of "%" folded into
// one, which finds the same rows.
QString TextoBuscadoNoValido(QString& texto);

// UPPER(expresion) LIKE UPPER(patron), the pattern bound as given (% and _
// keep their LIKE meaning), in the form each engine serves from an index:
// on PostgreSQL, when a trigram index of UPPER(columna) serves the table, the
// index is asked for the few trigrams of TrigramasDePatron (each as a LIKE of
// its own) and the whole pattern decides on an expression it does not serve;
// on SQLite the rows are first narrowed through the table's FTS5 trigram
// table (TRI_<tabla>) when it has one and the same LIKE then decides. The
// rows are always those of the plain scan. `tabla` empty: the plain form.
// A bare `expresion` (no "alias.") means the statement reads `tabla` alone,
// so its rowid is that table's. `porValor`: `expresion` is no column of the
// statement's own `tabla` (a derived table's output column that carries
// `tabla`.`columna`): rows are narrowed by the values the trigram table
// finds, never by rowid.
// `clave`: the statement's expression of `tabla`'s row key and the table
// column it reads (the grid's key column traced to the same table, same
// alias): a trigram table whose rows are `tabla`'s own by that key
// (content_rowid) is then read back by key, not by value.
// `forma` (optional) says how the rows are found.
struct ClaveFila {
    QString expresion, columna;
    bool entera = false; // the key is a whole number
    bool Vacia() const { return expresion.isEmpty() || columna.isEmpty(); }
};
enum class FormaContiene {
    Plana,     // the LIKE alone, no index (none serves, or too short a text)
    Indice,    // narrowed through an index or table (trigrams, fragments, beginnings)
    Recorrido, // a common text: the rows in the statement's order, stopping at its page
    Rangos,    // ranges of a B-tree (a number's beginnings): every row it reads is one the LIKE keeps
};
// A text of one or two characters (no trigram) is read, where the column
// has one, through its index of one- and two-character fragments: on
// PostgreSQL a GIN index of NGRAMAS_BUSQUEDA(UPPER(columna)), on SQLite the
// table NG_<tabla>_<columna> beside the column's trigram table (its rows by
// the same ID). A text no row holds then costs one index read; a common one
// (by the same sample) is read in the statement's order.
// `aparte` (optional): PostgreSQL's fragment form is the index's condition
// AND the LIKE; it gets the two apart, for an OR of several columns to ask
// the indexes in one OR and decide in another (a condition left beside a
// LIKE in an OR is evaluated on every row read, and the fragments' function
// costs more than the read).
// `aparte->dicha`: PostgreSQL's Rangos form under the key's guard (which
// hides its rows from the planner, so it reads them through the index and
// never walks the key's order to rows stored late) told instead: the
// ranges that start with the text weighed by their statistics, the LIKE
// ahead of the others. The same rows; for a page whose order's values lie
// anywhere in the table, whose index the planner may then walk comparing
// two expressions a row, not every range. Empty otherwise.
// `aparte->claveCubre`: PostgreSQL, a text walked in the key's order where a
// B-tree of the key and the searched text (the text as the search writes
// it) serves the walk alone: the page is best read as its keys first, the
// walk then reading that index and no row of the table.
struct PartesContiene {
    Sentencia indice, decide;
    Sentencia dicha{};
    bool claveCubre = false;
};
Sentencia SqlContiene(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                      const QString& patron, bool porValor = false, const ClaveFila& clave = {},
                      FormaContiene* forma = nullptr, PartesContiene* aparte = nullptr);

// SQLite: whether `tabla`.`columna` holds no text (nor blob) now, told by one
// index seek (text sorts after every number, and `columna >= ''` holds only
// for text and blobs: its index, or a partial index of just those rows).
// False when no index tells it without reading the table.
bool SinTextoSQLite(ConexionDatos& c, const QString& tabla, const QString& columna);

// PostgreSQL: the text of a decimal number as searched, without its
// fraction's trailing zeros ("12.5", a whole value "12"): SQLite's text of
// the same amount, not NUMERIC's fixed decimals ("12.5000", where "000"
// would be in nearly every amount). The trigram index of an amount is of
// this same expression.
QString TextoDecimalPG(const QString& expresion);

// "Contains" of `patron` on a column of few distinct values (a type code)
// that leads an index: the values are walked by seeks, the pattern decides
// on each, and the rows of those that match are read through the index (on
// PostgreSQL as an array the index takes, so an OR of such terms is one
// bitmap of indexes). The rows are the plain scan's. "1 = 0" when no value
// holds the text now (read each time); an empty sql when the column has no
// such index or holds more than a few dozen values.
// `decimal`: the column is searched by TextoDecimalPG's text on PostgreSQL.
Sentencia SqlContienePorValores(ConexionDatos& c, const QString& expresion, const QString& tabla,
                                const QString& columna, const QString& patron, bool decimal = false);

// "Contains" of `patron` ("%" text "%", the text of digits, "-" and "." only)
// on the text of a number column (an integer, or NUMERIC with its scale) as
// the grid's scan casts it (a fraction without its trailing zeros on both
// engines), read through an index that leads with the
// column: the column's least and greatest value (two seeks, read each time)
// bound the ranges of values whose text can hold the text (RangosConTexto),
// each range sought and the LIKE deciding on its rows. "1 = 0" when no value
// between them can hold it; an empty sql when the column has no such index,
// the ranges would be too many, or (SQLite) no partial index says that the
// column holds only numbers of its scale now (`columna <> ROUND(columna,
// decimales)`; the rowid always does).
Sentencia SqlContieneNumero(ConexionDatos& c, const QString& expresion, const QString& tabla, const QString& columna,
                            const QString& patron);

// Which trigram table or index serves a table is read once per connection
// and database; a schema update (which brings them) calls this so that the
// next search reads it again.
void OlvidarIndicesDeBusqueda();

// Which values of a sample of a trigram table's rows hold each trigram
// (upper case) in one column, and how many rows hold it in any of the
// table's columns: which trigrams of a typed text are rare in that column,
// which ones narrow it together, and which have short row lists.
struct FrecuenciaTrigramas {
    int muestras = 0;
    QHash<QString, QVector<int>> valores; // ascending indexes into the sample
    QHash<QString, int> enTabla;
    QStringList textos; // the sample's values, upper case, in the order read
    // One column's sample, read in this order (a table of one column).
    void Agregar(const QString& valor);
};

// The trigrams that narrow a "contains" search of `patron`, from its literal
// runs of three or more characters. Without `frecuencias`: the first and
// last trigram of the longest run and the first of the next. With them:
// the rarest trigram of the runs in the column, then those that leave the
// fewest sample values holding all chosen, until at most one does (two at
// least, four at most; one alone when it leaves ten values or more and no
// other narrows them); ties by the whole table's shares, then in that same
// order. Empty when no run is long enough.
// For PostgreSQL's index (soloPalabras): only trigrams of letters and
// digits are chosen with the shares (the index cuts its trigrams at every
// other character, so one with a blank or a dot is not the one it reads),
// and two at most (each is a list the index reads whole).
QStringList TrigramasDePatron(const QString& patron, const FrecuenciaTrigramas* frecuencias = nullptr,
                              bool soloPalabras = false);

// The share of the sample's values that hold every trigram of `patron`'s
// literal runs (-1 without a run of three, or a sample of a table smaller
// than the sample's full size): above a few in a hundred, the search reads
// the rows in its statement's order instead of the trigram lists.
double ParteConTodos(const QString& patron, const FrecuenciaTrigramas* frecuencias);

// Where a walk of the sample, in its order, meets the third value that
// holds every trigram of `patron`: the share of the table a walk in key
// order reads before a page of a common text fills, when the sample was
// read in that order (1 when fewer than three hold them; -1 as
// ParteConTodos). A common text whose rows are stored together late (a
// number's first digits: numbers are given in sequence) is gathered
// through its rarest trigram instead.
double ParteRecorrida(const QString& patron, const FrecuenciaTrigramas* frecuencias);

// The FTS5 query that narrows a "contains" search of `patron` on `columna`:
// the trigrams of TrigramasDePatron, all required. Every row the LIKE keeps
// holds them; a phrase would read the positions of every trigram of the text
// and costs several times more. Empty when no run is long enough.
QString ConsultaTrigramas(const QString& columna, const QString& patron,
                          const FrecuenciaTrigramas* frecuencias = nullptr);

// Around a bulk load of the searched tables. Before: PostgreSQL's trigram
// indexes gather new rows in their pending list (one index write per batch,
// not per row). After: that list is merged and switched off again, so every
// search costs the same; SQLite's trigram tables are folded into one segment
// each, as a rebuild leaves them (a search walks every segment).
void EmpezarCargaMasiva(ConexionDatos& c);
void TerminarCargaMasiva(ConexionDatos& c);
