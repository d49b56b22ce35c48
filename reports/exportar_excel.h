#pragma once
// Export of a query to a real .xlsx workbook (libxlsxwriter): optional title
// and subtitle, a blue header row with the field names, numbers written as
// numbers, dates as dates (date-time values keep their date), shaded
// alternate rows and optional column totals as SUM formulas. Rows stream
// from the driver to the file; memory holds one row.

#include "conexiondatos.h"

#include <QString>
#include <QVariantList>
#include <functional>

struct OpcionesExportacion {
    bool preview = true;      // write to a private temporary file, for the caller to open
    QString titulo;           // "ElTitulo"
    QString subtitulo;        // "ElTitulo1"
    QString nombre;           // "ElNombre": the workbook to write when not previewing
    QString camposTotaliza;   // names to total, separated by ","
    QStringList encabezados;  // labels by field position; empty: the field names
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
    qint64 FilasEscritas() const { return filas_; }

    // Excel column letters of a 0-based index: A..Z, AA..AZ, BA ... XFD.
    static QString LetraColumna(int indice);
    // Header row (1-based) for the given title and subtitle.
    static int FilaEncabezado(bool titulo, bool subtitulo) { return 1 + (titulo ? 1 : 0) + (subtitulo ? 1 : 0); }

private:
    ConexionDatos& c_;
    bool cancelado_ = false;
    qint64 filas_ = 0;
};
