#pragma once
// Exports of what a form shows to a real .xlsx workbook: a flex grid, a list
// view or a query. The file goes to the private temporary folder and opens
// with the desktop's default program; the query export with a file name and
// no preview is saved there only. Errors are logged and shown, never fatal;
// one export runs at a time.

#include "conexiondatos.h"
#include "moneda.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

namespace ModExportarExcel {

// A flex grid as the export reads it: row 0 holds the titles, widths in
// pixels (-1: the default width).
struct GrillaExportar {
    QVector<int> anchos;                 // per grid column
    QVector<QStringList> filas;          // TextMatrix, row 0 the header
    int Cols() const { return anchos.size(); }
    int Rows() const { return filas.size(); }
    QString Texto(int r, int c) const { return r < filas.size() ? filas[r].value(c) : QString(); }
};

// A list view in report view: headers (width in pixels, 1-based display
// position; a column of codes keeps its cells as text, so salesman "   1"
// never becomes the amount 1,00) and items (ticked, item text then sub-item
// texts).
struct ListaExportar {
    struct Encabezado { QString texto; int ancho = 0; int posicion = 0; bool codigos = false; };
    struct Item { bool tildado = false; QStringList textos; };
    QVector<Encabezado> encabezados;
    QVector<Item> items;
};

// Opens a written file (a workbook, a print preview) and tells its own
// failure. Tests replace it; the default hands the file to the desktop.
// Without one, each file is told as not opened.
using Abridor = std::function<bool(const QString& archivo)>;
void EstablecerAbridor(Abridor a);
// The default: the desktop's program for the file's type; a file it cannot
// open (no opener, no PDF viewer, no spreadsheet) is told to the operator
// once, as "el PDF" or "el libro de Excel", with its path and why
// (AbrirConElEscritorio).
Abridor AbridorDelEscritorio();

// Whether a cell's text is an amount the money reader takes whole
// ("1.234,56", "-5,00", "0", "18500"); the amount, when it is.
bool LeerImporteCelda(const QString& texto, Moneda& importe);

// Column letters of a 0-based index: A..Z, AA..AZ, BA ... XFD.
// A negative index throws std::out_of_range.
QString LetraColumna(int indice);

// Pixels to the sheet's character width: twips (15 per pixel) / 90.
double AnchoColumna(int pixeles);

// Each shows the banner "Exportando a Excel" while it writes, opens the
// workbook and, with preview, its print preview beside it: the sheet drawn
// as it prints, to a PDF (the list's sheet is set landscape for it). Each
// returns the workbook written, or "" when nothing was written (the error,
// if any, already shown).
QString ExportaExcelHFlexGrid(const GrillaExportar& grilla, bool preview, const QString& titulo,
                              const QString& titulo1, int colFecha1 = -1, int colFecha2 = -1, int colFecha3 = -1);
QString ExportaExcelListView(const ListaExportar& lista, bool preview, bool soloTildados, int colFecha1 = -1,
                             int colFecha2 = -1, int colFecha3 = -1);
// Draws the query export's progress where the calling form shows it (its
// picture control): percentage and text. Without one the banner shows it,
// with a Cancel button.
using PintorProgreso = std::function<void(double porcentaje, const QString& mensaje)>;

// Runs the query with its bound values; with a file name and no preview the
// workbook is saved there and not opened. An empty query writes nothing and
// leaves an existing file alone. Cancel keeps the rows written so far, without
// totals. `anchos`: the screen's column widths in pixels by field position.
QString ExportarExcelPorRS(ConexionDatos& c, const QString& sql, const QVariantList& valores, bool preview,
                           const QString& titulo = {}, const QString& titulo1 = {}, const QString& nombre = {},
                           const QString& camposTotaliza = {}, const PintorProgreso& picMsg = {},
                           const QVector<int>& anchos = {});

} // namespace ModExportarExcel
