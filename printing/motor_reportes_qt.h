#pragma once
// The program's report engine behind MotorReportes (core/motorreportes.h):
// layouts of reports/formatos (see FORMATO.md there), filled from their query
// on the session connection with the caller's bound selection, rendered to
// the print preview (QPrintPreviewDialog), the printer or a PDF file.
//
// Install it once at start-up, after the report folder is known:
//     InstalarMotorReportesQt();
//     gReporte().CarpetaReportes = <program folder>/reportes/;
// Layouts in CarpetaReportes override the built-in ones of the same name.

#include "maquetador.h"
#include "motorreportes.h"

class MotorReportesQt : public MotorReportes {
public:
    // DestinoPdf writes here; empty: "<report>.pdf" in the private temporary folder.
    QString ArchivoPdf;
    // DestinoImpresora prints here; empty: the system's default printer.
    QString NombreImpresora;
    // Set: the reports of one job gather (a voucher and its copies) and go
    // out together, as one preview, one PDF or, on the printer, one job per
    // run of reports printed to the same printer (each keeps the printer named
    // when it was printed), at Emitir or Finalizar.
    bool Acumular = false;
    // Sends the gathered reports to the destination; false when nothing could
    // be written or printed (nothing gathered is no failure).
    bool Emitir();
    // Drops what was gathered (a job that failed half way).
    void Descartar() { pendientes_.clear(); }

    bool Imprimir(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                  const QVariantList& valoresSeleccion, const QString& subreporte = QString()) override;
    void Finalizar(int codigo) override;

    // Lays the report out without printing it. The report is a layout name,
    // or a layout file's path ("/..." or ":/..."). Throws Reportes::ErrorReporte
    // (layout) or ErrorBaseDatos (query).
    Reportes::Documento Armar(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                              const QVariantList& valoresSeleccion) const;

    const Reportes::Documento& UltimoDocumento() const { return ultimo_; }
    QString UltimoArchivo() const { return ultimoArchivo_; }

protected:
    // One document to the destination (the printer: NombreImpresora).
    virtual bool Salida(const Reportes::Documento& doc);

private:
    struct Pendiente {
        Reportes::Documento documento;
        QString impresora;
    };
    Reportes::Documento ultimo_;
    QList<Pendiente> pendientes_;
    QString ultimoArchivo_;
};

// Installs a MotorReportesQt as gReporte(), keeping the report folder already set.
MotorReportesQt& InstalarMotorReportesQt();
