#pragma once
// The grid's statements over its host's query. The host statement stands as
// a derived table ("Paginacion"), so joins, aliases and expressions page,
// sort and search alike on both engines; the database returns one page
// (LIMIT/OFFSET) and counts with COUNT(*) over the same derived table.
// Columns are named by the host's output names, checked against the probe;
// search texts and dates are bound.

#include "busqueda_contiene.h"
#include "conexiondatos.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVector>

enum class TipoColumna { Texto, Entero, Decimal, Fecha, Logico, Binario };

struct ColumnaGrilla {
    QString nombre;     // as written in the host statement (headers, lists)
    QString nombreSql;  // as the engine reports it (statements)
    TipoColumna tipo = TipoColumna::Texto;
    int tamano = -1;    // defined size of a text column, -1 unknown
};

// The table column an output column reads as it stands ("c.NOMBRE AS
// Cliente"): a search on it may use that column's indexes.
struct OrigenColumna {
    QString tabla, columna;
    QString calificador; // the table's alias (or name) in the FROM, upper case
    bool Vacio() const { return tabla.isEmpty(); }
};

struct OrdenColumna {
    QString nombreSql;
    bool descendente = false;
    QString nulos; // "FIRST", "LAST" or "" (the engine's default)
};

// Search conditions over output columns, joined by AND, with their values.
struct FiltroGrilla {
    QStringList condiciones;
    QVariantList valores;
    // Every condition reads its rows through the ranges of a B-tree, each
    // row read one it keeps (a branch's number from its beginnings): on
    // PostgreSQL too the page is then read as its keys first.
    bool porRangos = false;
    // PostgreSQL: every condition is a text walked in the key's order that a
    // B-tree of the key and the text serves alone (PartesContiene's
    // claveCubre): a page in the key's order is read as its keys first too.
    bool porClaveCubierta = false;
    // PostgreSQL: the same conditions with a branch's number's ranges told
    // to the planner, not hidden under the key's guard (PartesContiene's
    // dicha), and the columns so searched; empty when none is. A page in an
    // order whose values lie anywhere in the table reads by them.
    QStringList dichas{};
    QVariantList valoresDichos{};
    QStringList columnasDichas{};
    bool Vacio() const { return condiciones.isEmpty(); }
    void Agregar(const FiltroGrilla& otro) {
        porRangos = Vacio() ? otro.porRangos : porRangos && otro.porRangos;
        porClaveCubierta = Vacio() ? otro.porClaveCubierta : porClaveCubierta && otro.porClaveCubierta;
        if (!dichas.isEmpty() || !otro.dichas.isEmpty()) {
            if (dichas.isEmpty()) dichas = condiciones, valoresDichos = valores;
            dichas += otro.dichas.isEmpty() ? otro.condiciones : otro.dichas;
            valoresDichos += otro.dichas.isEmpty() ? otro.valores : otro.valoresDichos;
            columnasDichas += otro.columnasDichas;
        }
        condiciones += otro.condiciones;
        valores += otro.valores;
    }
    QString Texto() const;
    // The filter as a page reads it with its ranges told (itself when none is).
    FiltroGrilla Dicho() const;
};

// A page's cell texts in one block, row by row: a page of 2,000 rows is
// one allocation, not one per row.
struct PaginaGrilla {
    QVector<QString> celdas;
    int columnas = 0;
    int Filas() const { return columnas > 0 ? int(celdas.size() / columnas) : 0; }
    const QString& Celda(int fila, int col) const { return celdas[qsizetype(fila) * columnas + col]; }
};

class ConsultaGrilla {
public:
    explicit ConsultaGrilla(ConexionDatos& c) : c_(c) {}

    // The host statement and its key column ("ID" when empty).
    void FijarSql(const QString& sql, const QString& clave);
    const QString& Sql() const { return sql_; }
    // SELECT or WITH: paged; anything else is read whole.
    bool Paginable() const { return paginable_; }

    // Reads the output columns with a one-row probe (binary columns left out).
    void Sondear();
    const QVector<ColumnaGrilla>& Columnas() const { return columnas_; }
    int IndiceColumna(const QString& nombre) const; // without regard to case or brackets, -1 none
    int IndiceClave() const { return IndiceColumna(clave_); }
    const QString& Clave() const { return clave_; }

    // The host's own ORDER BY in output-column terms; false when an item
    // names something outside the select list (then the host orders inside).
    bool OrdenHostResuelto() const { return ordenHostResuelto_; }
    const QVector<OrdenColumna>& OrdenHost() const { return ordenHost_; }
    // " Order by ..." of the host, from its top-level ORDER BY on ("" none).
    QString TextoOrdenHost() const;

    qint64 Contar(const FiltroGrilla& filtro);
    // What a read of the view with `filtro` sets first, local to its own
    // statement's transaction (PostgreSQL, a filter with values; else
    // empty): a plan made for the searched values, and no parallel workers.
    // Nothing of it outlives the read.
    ::Sentencia AjustesLectura(const FiltroGrilla& filtro) const;
    // What a page's read sets first: AjustesLectura's, and for a page in the
    // key's order read as its keys first through a B-tree of the key and the
    // searched text (porClaveCubierta), no bitmap or sequential scan, so the
    // walk in the key's order stopping at the page is the plan whatever the
    // planner estimates of the text.
    ::Sentencia AjustesPagina(const FiltroGrilla& filtro, const QVector<OrdenColumna>& orden) const;
    // The COUNT(*) statement of the view (paged hosts), values as the filter's.
    QString SentenciaCuenta(const FiltroGrilla& filtro) const;
    // Page of `cantidad` rows from row `desde` (0-based). `orden` empty:
    // the host's order. `total` (the count) lets late pages be read from the
    // other end. Only the rows of the page travel.
    PaginaGrilla Pagina(const QVector<int>& columnas, const FiltroGrilla& filtro,
                        const QVector<OrdenColumna>& orden, qint64 desde, int cantidad, qint64 total,
                        int formatoFecha = 103);
    // The unpaged statement of the same view (export, counting by hosts).
    QString Sentencia(const QVector<int>& columnas, const FiltroGrilla& filtro,
                      const QVector<OrdenColumna>& orden, QVariantList& valores) const;
    // The statement of one page, as sent.
    QString SentenciaPagina(const QVector<int>& columnas, const FiltroGrilla& filtro,
                            const QVector<OrdenColumna>& orden, qint64 desde, int cantidad,
                            QVariantList& valores) const;

    // Conditions: a text contained in the column (case-insensitive LIKE), or
    // a date equal to the column's date. The text's condition is written in
    // the form the column's trigram index serves when the column is traced
    // to a table column that has one; its rows are always the scan's.
    // *servida: the condition reads an index (or can match nothing).
    FiltroGrilla CondicionTexto(int columna, const QString& texto, bool* servida = nullptr) const;
    // The text in any of `columnas` (a date column: the date typed, when it
    // is one), joined by OR: through the indexes when each term has one,
    // else every term plain, for the table is read anyway.
    FiltroGrilla CondicionTodas(const QVector<int>& columnas, const QString& texto) const;
    // Empty when the host computes the column or reads it through something
    // other than a plain table of its FROM.
    OrigenColumna Origen(int columna) const;
    FiltroGrilla CondicionFecha(int columna, const QDate& fecha) const;

    // The text a cell shows: dates by the style number (103 dd/mm/yyyy),
    // decimals with two places.
    static QString TextoCelda(const QVariant& v, TipoColumna tipo, int formatoFecha = 103);
    static QString PatronFecha(int formatoFecha);
    // Reads a typed date ("dd/mm/yyyy", "d/m/yy", ISO); invalid when none.
    static QDate LeerFecha(const QString& texto);

private:
    QString Base(bool conOrden) const;
    QVector<OrdenColumna> OrdenEfectivo(const QVector<OrdenColumna>& orden, bool* interno) const;
    QString ListaColumnas(const QVector<int>& columnas) const;
    // SELECT of the columns over the derived table, filtered and ordered
    // (reversed when invertir).
    QString Seleccion(const QVector<int>& columnas, const FiltroGrilla& filtro, const QVector<OrdenColumna>& orden,
                      bool interno, bool invertir) const;
    // The page of a search: Seleccion cut to `cantidad` rows from `desde`.
    QString SeleccionPagina(const QVector<int>& columnas, const FiltroGrilla& filtro,
                            const QVector<OrdenColumna>& orden, bool interno, bool invertir, qint64 desde,
                            qint64 cantidad) const;
    // The filter a page in `orden` reads by: Dicho() when the order's first
    // column is another than the key and than the searched ones, traced to
    // a table column whose values PostgreSQL's statistics find stored in no
    // order (read once per column); else `filtro`.
    FiltroGrilla FiltroPagina(const FiltroGrilla& filtro, const QVector<OrdenColumna>& orden, bool interno) const;
    // Whether a search's page can be read as its keys first, then their rows.
    bool PaginaPorClaves(const FiltroGrilla& filtro, const QVector<OrdenColumna>& orden, bool interno) const;
    void ResolverOrdenHost();
    // The host without its ORDER BY, with each ORDER BY expression that is
    // no output column added as a hidden column the outer query orders by.
    QString BaseConOrdenOculto() const;
    FiltroGrilla CondicionPlana(int columna, const QString& patron) const;
    // CondicionTexto; `aparte` gets, when the condition is an index's
    // condition AND the LIKE (a short text on PostgreSQL), the two apart;
    // `recorrida`, whether the condition is a common text's, read in order.
    FiltroGrilla CondicionTextoAparte(int columna, const QString& texto, bool* servida, PartesContiene* aparte,
                                      bool* recorrida = nullptr) const;
    // The column as its "contains" search reads it: a number as text on
    // PostgreSQL (its trigram index's expression), else the column itself.
    QString ExpresionTexto(int columna) const;
    OrigenColumna TrazarOrigen(int columna) const;

    ConexionDatos& c_;
    QString sql_, adaptado_, clave_ = QStringLiteral("ID");
    QString sinOrden_; // adaptado_ without its ORDER BY
    bool limitada_ = false;
    bool paginable_ = false;
    QVector<ColumnaGrilla> columnas_;
    mutable QHash<int, OrigenColumna> origenes_; // Origen's answers for this query
    mutable QHash<int, bool> desordenadas_;       // FiltroPagina's reading of pg_stats, per column
    QVector<OrdenColumna> ordenHost_;
    QStringList expresionesOrden_; // hidden ORDER BY columns, named OrdenOculto(i)
    bool ordenHostResuelto_ = false;
};
