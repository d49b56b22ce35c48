#pragma once
// Export of a query to a real .xlsx workbook (libxlsxwriter): optional title
// and subtitle, a blue header row with every field's name, numbers written as
// numbers, dates as dates (date-time values keep their date), shaded
// alternate rows and optional column totals as SUM formulas. Rows stream
// from the driver to the file; memory holds one row.

#include "conexiondatos.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

struct lxw_workbook;
struct lxw_worksheet;

// A workbook under construction: written to a file of its own beside the
// target and moved over it only when complete. Dropped unfinished (an error
// on the way), it leaves no file behind.
class LibroExcel {
public:
    // memoriaConstante: rows go to disk as they are written (long exports).
    // hojas: the sheets it starts with, hoja() the first; with none the
    // caller adds its own through wb().
    LibroExcel(const QString& destino, bool memoriaConstante,
               const QStringList& hojas = {QStringLiteral("Hoja1"), QStringLiteral("Hoja2")});
    ~LibroExcel();
    LibroExcel(const LibroExcel&) = delete;
    LibroExcel& operator=(const LibroExcel&) = delete;
    lxw_workbook* wb() { return wb_; }
    lxw_worksheet* hoja() { return hoja_; }
    // Closes the workbook and puts it in place; throws std::runtime_error
    // when it cannot be written or the target cannot be replaced.
    QString Cerrar();

private:
    QString destino_, temporal_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
};

// A text as a sheet cell holds it: as the screen shows it, isolated
// (`TextoAislado`), so that a stored name's direction controls cannot reorder
// what follows it in the cell (its account suffix), and on one line
// (`TextoDeUnaLinea`), so that a stored line break is a mark and the row
// keeps its height instead of running over the row above; a stored tab is a
// space, as the printed documents' exports write it.
QString TextoMostradoEnCelda(const QString& texto);
// The same, UTF-8 for the writer.
QByteArray TextoCelda(const QString& texto);

// A new workbook name in the private temporary folder.
QString DestinoTemporalExcel();

struct OpcionesExportacion {
    bool preview = true;      // write to a private temporary file, for the caller to open
    QString titulo;           // "ElTitulo"
    QString subtitulo;        // "ElTitulo1"
    QString nombre;           // "ElNombre": the workbook to write when not previewing
    QString camposTotaliza;   // names to total, separated by ","
    bool totalesSinMayusculas = false; // the names match their fields without regard to case
    QStringList encabezados;  // labels by field position; empty: the field names
    QVector<int> anchos;      // column widths in pixels by field position (the screen's);
                              // 0 or missing: wide enough for the label and the values
};

class ExportadorExcel {
public:
    explicit ExportadorExcel(ConexionDatos& c) : c_(c) {}

    // Called once per row read (position from 1, and the row count; 0 when unknown).
    std::function<void(qint64 leidos, qint64 total)> progreso;
    // Polled once per row; true stops the export (the rows written stay).
    std::function<bool()> cancelar;

    // Returns the workbook written, or "" when the query returned no rows
    // (then no file is touched). A query error throws ErrorBaseDatos; a file
    // that cannot be written throws std::runtime_error. An existing target is
    // replaced only once the new workbook is complete.
    QString Exportar(const QString& sql, const QVariantList& valores, const OpcionesExportacion& o);
    bool FueCancelado() const { return cancelado_; }

    // Excel column letters of a 0-based index: A..Z, AA..AZ, BA ... XFD.
    static QString LetraColumna(int indice);

private:
    ConexionDatos& c_;
    bool cancelado_ = false;
    qint64 filas_ = 0;
};
