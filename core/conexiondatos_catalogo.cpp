// The catalogue: tables and their columns as each engine describes them,
// look-ups by name, and the registered procedures.
#include "conexiondatos.h"
#include "conexiondatos_p.h"

#include "recordset.h"

#include <QRegularExpression>
#include <QSqlQuery>

// Answers questions about tables from each engine's own catalogue and builds single-table look-ups
// on top of them. Names cannot be bound as parameters, so the look-ups check table and field names
// with ExigirNombre before joining them to the SQL, while key values travel bound. EsquemaYTabla
// splits a name into schema and table for the three catalogue readers: ExisteTabla, Columnas and
// SqlPorClave. The last two keep their answers under the trimmed, upper-case name. Procedures are
// callables held in memory under the same kind of key, and one must be registered before it can be
// run.
static void ExigirNombre(const QString& id) {
    if (!ConexionDatos::NombreValido(id))
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "Nombre de objeto no valido: " + id, "ConexionDatos"});
}

// "A = 1" becomes " WHERE A = 1", while a text that already holds the word WHERE, in either case,
// only gets a space in front.
static QString ArmaCondicionLibre(const QString& condicion) {
    return condicion.contains(QRegularExpression(R"(\bWHERE\b)", QRegularExpression::CaseInsensitiveOption))
               ? " " + condicion
               : " WHERE " + condicion;
}

// With a blank condition the search is by key. Otherwise the condition alone decides: valorClave
// and campoClave are neither used nor checked, and valoresCondicion must follow the order of its
// placeholders.
bool ConexionDatos::BuscarRegistro(const QString& tabla, const QString& valorClave, const QString& campoClave,
                                   std::unique_ptr<Recordset>* rs, const QString& condicion,
                                   const QVariantList& valoresCondicion, Cursor cursor) {
    ExigirNombre(tabla);
    QString sql = "SELECT * FROM " + tabla;
    QVariantList valores;
    if (condicion.trimmed().isEmpty()) {
        ExigirNombre(campoClave);
        // SQLite can read an unknown name in double quotes as a text literal, so a misspelt key
        // field might find nothing instead of failing; this check turns it into an error.
        ExigirColumna(tabla, campoClave);
        // Only the stored side is trimmed: a stored "A1  " matches the value "A1", but a
        // valorClave that brings its own outer blanks matches nothing.
        sql += " WHERE TRIM(" + campoClave + ") = ?";
        valores << valorClave;
    } else {
        sql += ArmaCondicionLibre(condicion);
        valores = valoresCondicion;
    }
    auto r = AbrirRecordset(sql, valores, cursor);
    // Read before the move below, which leaves r empty.
    const bool hallado = !r->Fin();
    // The caller becomes the owner of the recordset, even when no row was found; with a null rs
    // only the yes or no is returned.
    if (rs) *rs = std::move(r);
    return hallado;
}

// Compares without regard to case and without the outer brackets or quotes, so [Codigo] finds
// CODIGO. A table for which Columnas returns nothing fails here for whatever column is asked.
void ConexionDatos::ExigirColumna(const QString& tabla, const QString& columna) {
    QString buscada = columna.trimmed();
    if ((buscada.startsWith(u'[') && buscada.endsWith(u']')) || (buscada.startsWith(u'"') && buscada.endsWith(u'"')))
        buscada = buscada.mid(1, buscada.size() - 2);
    for (const InfoColumna& c : Columnas(tabla))
        if (c.nombre.compare(buscada, Qt::CaseInsensitive) == 0) return;
    ErrorApp e{ErrorNativo::Otro, "La columna " + columna + " no existe en " + tabla, "ConexionDatos"};
    errores_.append(e);
    throw ErrorBaseDatos(e);
}

// Returns the first column of the first row, or an empty string, not a null QVariant, when no row
// matches. Unlike BuscarRegistro, it compares the key field untrimmed, and the condition narrows
// the key search instead of replacing it.
QVariant ConexionDatos::BuscarValor(const QString& tabla, const QString& valorClave, const QString& campoBuscado,
                                    const QString& campoClave, const QString& condicion,
                                    const QVariantList& valoresCondicion) {
    ExigirNombre(tabla);
    ExigirNombre(campoBuscado);
    ExigirNombre(campoClave);
    QString sql = "SELECT " + campoBuscado + " FROM " + tabla + " WHERE " + campoClave + " = ?";
    QVariantList valores{valorClave};
    if (!condicion.trimmed().isEmpty()) {
        // The parentheses keep an OR inside the condition from escaping the key: K = ? AND (A = 1
        // OR B = 2).
        sql += " AND (" + condicion + ")";
        // Appended after the key's value because its placeholder comes first in the statement.
        valores += valoresCondicion;
    }
    auto r = AbrirRecordset(sql, valores);
    return r->Fin() ? QVariant(QString()) : r->Valor(0);
}

QPair<QString, QString> ConexionDatos::EsquemaYTabla(const QString& nombre) const {
    QString n = nombre.trimmed();
    // As statements resolve it (AdaptarSQL): the administration database's
    // table, or the company's own where that database has none.
    if (n.startsWith("@admin_", Qt::CaseInsensitive))
        return {EnAdministracion(n.mid(7)) ? QStringLiteral("admin") : QString(), n.mid(7)};
    const int punto = n.indexOf('.');
    // "ventas.clientes" gives {"ventas", "clientes"}. An empty schema means the default one, and a
    // dot in first place does not split the name.
    if (punto > 0) return {n.left(punto), n.mid(punto + 1)};
    return {QString(), n};
}

bool ConexionDatos::ExisteTabla(const QString& nombre) {
    const auto [esquema, tabla] = EsquemaYTabla(nombre);
    QVariant v;
    if (motor_ == Motor::SQLite) {
        const QString maestro = esquema.isEmpty() ? "sqlite_master" : esquema + ".sqlite_master";
        // The schema becomes part of the FROM text here, so it must pass as a name; one that does
        // not simply has no such table.
        if (!NombreValido(maestro)) return false;
        v = Escalar("SELECT COUNT(*) FROM " + maestro + " WHERE type IN ('table','view') AND UPPER(name) = UPPER(?)",
                    {tabla});
    } else {
        // Named with their schema, the catalogue's own columns are read once.
        v = Escalar("SELECT COUNT(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                    "WHERE n.nspname = "
                    "COALESCE(NULLIF(?, ''), current_schema()) AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
                    "AND LOWER(c.relname) = LOWER(?)",
                    {esquema.toLower(), tabla});
    }
    return v.toInt() > 0;
}

// The first family that matches wins, by fragments of the declaration: "character varying(30)" is
// Texto with size 30, and "timestamp without time zone" is Fecha through TIME. The size stays -1
// for types that are not text, so NUMERIC(10) reports none.
TipoDato TipoDesdeDeclaracion(const QString& declarado, int* tamano) {
    const QString d = declarado.trimmed().toUpper();
    if (tamano) {
        *tamano = -1;
        static const QRegularExpression re(R"(\((\d+)\))");
        const auto m = re.match(d);
        if (m.hasMatch() && (d.contains("CHAR") || d.contains("TEXT"))) *tamano = m.captured(1).toInt();
    }
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB")) return TipoDato::Texto;
    if (d.contains("BOOL") || d == "BIT") return TipoDato::Logico;
    if (d.contains("INT") || d == "SERIAL" || d == "BIGSERIAL") return TipoDato::Numerico;
    if (d.contains("NUMERIC") || d.contains("DECIMAL") || d.contains("REAL") || d.contains("FLOA") ||
        d.contains("DOUBLE") || d.contains("MONEY"))
        return TipoDato::Decimal;
    if (d.contains("DATE") || d.contains("TIME")) return TipoDato::Fecha;
    return TipoDato::Otro;
}

QList<InfoColumna> ConexionDatos::Columnas(const QString& nombre) {
    const QString clave = nombre.trimmed().toUpper();
    auto it = columnas_.constFind(clave);
    if (it != columnas_.constEnd()) return *it;
    const auto [esquema, tabla] = EsquemaYTabla(nombre);
    // The name travels as a bound value to be compared with the catalogue's bare names, so its
    // quotes or brackets must go.
    const QString t = QString(tabla).remove('"').remove('[').remove(']');
    // A read that fails is an error (a lost link, a broken file), never a
    // table without columns. The statement stays prepared for the
    // connection's life: each new table costs one round trip.
    QList<InfoColumna> cols = ConReconexion([&] {
        // Both engines answer name, declared type and whether it is in the key.
        QSqlQuery& q =
            motor_ == Motor::SQLite
                ? Preparada(esquema.isEmpty() ? QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)")
                                              : QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?)"),
                            esquema.isEmpty() ? QVariantList{t} : QVariantList{t, esquema})
                // The system catalogue answers in a fraction of what
                // information_schema's views cost.
                : Preparada("SELECT a.attname, format_type(a.atttypid, a.atttypmod), "
                            "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary AND a.attnum = ANY (i.indkey)) "
                            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                            "WHERE n.nspname = COALESCE(NULLIF(?, ''), current_schema()) AND LOWER(c.relname) = LOWER(?) "
                            "AND c.relkind IN ('r', 'v', 'm', 'p', 'f') ORDER BY a.attnum",
                            {esquema.toLower(), t});
        // Local to the lambda, so a repeated run starts from an empty list and cannot duplicate
        // columns.
        QList<InfoColumna> leidas;
        while (q.next()) {
            InfoColumna c;
            c.nombre = q.value(0).toString();
            c.tipo = TipoDesdeDeclaracion(q.value(1).toString(), &c.tamano);
            c.clave = q.value(2).toBool(); // SQLite: the position in the key, 0 outside it
            leidas << c;
        }
        // Ends the read but keeps the statement prepared for the next table.
        q.finish();
        return leidas;
    });
    // An empty answer is not remembered, so a table created later is found on the next call.
    if (!cols.isEmpty()) columnas_.insert(clave, cols);
    return cols;
}

// Yields the text for a FROM clause. On SQLite, INDEXED BY makes the statement fail if that index
// cannot be used, so the result suits only statements that search by the primary key.
QString ConexionDatos::SqlPorClave(const QString& tabla) {
    if (motor_ != Motor::SQLite) return tabla;
    const QString clave = tabla.trimmed().toUpper();
    auto it = indicesClave_.constFind(clave);
    if (it == indicesClave_.constEnd()) {
        const auto [esquema, nombre] = EsquemaYTabla(tabla);
        static const QRegularExpression simple("^[A-Za-z_][A-Za-z0-9_]*$");
        QString indice;
        // "@Admin_" names resolve later, to one database or the other: not pinned.
        if (!tabla.trimmed().startsWith('@') && simple.match(nombre).hasMatch() &&
            (esquema.isEmpty() || simple.match(esquema).hasMatch()))
            indice = ConReconexion([&] {
                QSqlQuery& q = esquema.isEmpty()
                                   ? Preparada("SELECT name FROM pragma_index_list(?) WHERE origin = 'pk'", {nombre})
                                   : Preparada("SELECT name FROM pragma_index_list(?, ?) WHERE origin = 'pk'",
                                               {nombre, esquema});
                // No row comes back when the key is an INTEGER PRIMARY KEY, which is the rowid
                // itself and has no separate index.
                const QString n = q.next() ? q.value(0).toString() : QString();
                q.finish();
                return n;
            });
        // Unlike in Columnas, an empty answer is kept too, and the plain table name is returned
        // from then on.
        it = indicesClave_.insert(clave, indice);
    }
    return it->isEmpty() ? tabla : tabla + " INDEXED BY \"" + *it + "\"";
}

void ConexionDatos::RegistrarProcedimiento(const QString& nombre, Procedimiento p) {
    // The same trimming and upper-casing is done when looking up, so " Cierre" and "CIERRE" are
    // one procedure.
    procedimientos_.insert(nombre.trimmed().toUpper(), std::move(p));
}

bool ConexionDatos::ExisteProcedimiento(const QString& nombre) const {
    return procedimientos_.contains(nombre.trimmed().toUpper());
}

// The procedure receives this same connection, so its statements fall inside a transaction the
// caller already has open.
void ConexionDatos::EjecutarProcedimiento(const QString& nombre, const QVariantList& argumentos) {
    auto it = procedimientos_.find(nombre.trimmed().toUpper());
    if (it == procedimientos_.end()) {
        ErrorApp e{ErrorNativo::Otro, "No existe el procedimiento " + nombre, "ConexionDatos"};
        // Recorded in the error list as well as thrown, as ExigirColumna does.
        errores_.append(e);
        throw ErrorBaseDatos(e);
    }
    (*it)(*this, argumentos);
}
