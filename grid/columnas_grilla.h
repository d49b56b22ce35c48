#pragma once
// The user's column set of a grid: the texts it travels as (select list
// `CamposSel`, bracketed names, the stored VALOR) and its row in
// TA_CONFIG_FORM, one per program start string, database user and set name.

#include "conexiondatos.h"
#include "consulta_grilla.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ColumnasGrilla {

// `CamposSel` of the chosen columns: dates as their dd/mm/yyyy conversion,
// others in brackets, then the key bare after ", ".
QString ArmarCamposSel(const QVector<ColumnaGrilla>& columnas, const QVector<int>& elegidas,
                       const QString& clave, int formatoFecha);
// Bracketed names of the chosen columns ("," before dates, ", " before
// others), then the key bare after ", ".
QString ArmarNombresSel(const QVector<ColumnaGrilla>& columnas, const QVector<int>& elegidas, const QString& clave);
// Column names of a select list or a stored value, in order (aliases of
// conversions, brackets removed).
QStringList NombresDeLista(const QString& lista);

// Stored VALOR: "," becomes "|", blanks outside brackets go.
QString ValorGuardado(const QString& camposSel);
QString CamposSelDeValor(const QString& valor);

// FORMULARIO of the row: the program's name followed by its command line
// with every password entry of the session string left out, 100 wide.
QString ClaveFormulario(const QString& programa, const QStringList& argumentos);

struct ClaveConjunto {
    QString formulario;  // 100 wide
    QString usuario;     // 50 wide
    QString nombre;      // 50 wide
};
ClaveConjunto ArmarClave(const QString& formulario, const QString& usuario, const QString& nombreConjunto);

// The saved CamposSel, or nothing when there is no row.
std::optional<QString> Leer(ConexionDatos& c, const ClaveConjunto& clave);
// Replaces the row in one transaction; throws ErrorBaseDatos on failure
// (the old row then stays).
void Grabar(ConexionDatos& c, const ClaveConjunto& clave, const QString& camposSel);

} // namespace ColumnasGrilla
