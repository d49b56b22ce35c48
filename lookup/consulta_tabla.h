#pragma once
// The catalogue of the shared database's code tables: for a table or view
// name, the column a row is shown by, its key column and one further column
// the caller wants back; with the mask file present (or when asked to run
// directly) it also lets the operator pick a row through gConsulta().

#include <QString>

struct DefinicionTabla {
    QString tabla;       // may be renamed (V_TA_Cpte -> VT_TA_Cpte)
    QString muestra;     // display columns
    QString clave;       // key column
    QString extra;       // one further column, "" for none
    bool conocida = false;
};

// The definition of a name; unknown names keep the texts given.
DefinicionTabla DefinicionConsultaTabla(const QString& tabla, const QString& muestra = QString(),
                                        const QString& clave = QString(), const QString& extra = QString());

// As described above. condicion is the caller's SQL text put after the table
// name (a WHERE clause or empty).
void ConsultaTabla(QString& tabla, QString& muestra, QString& clave, QString& extra, bool directo,
                   QString& condicion);
