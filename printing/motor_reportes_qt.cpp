/*
 * Lays a report out from its name, formulas and selection, then sends it to a PDF, a printer or
 * the preview. Imprimir builds the document through Armar and hands it to Salida at once or, while
 * Acumular is set, queues it with its printer. Emitir empties the queue, joins the documents and
 * passes them to Salida, which chooses by Destino.
 */
#include "motor_reportes_qt.h"

#include "carpetas.h"
#include "dialogos.h"
#include "pintor.h"
#include "sesion.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

Reportes::Documento MotorReportesQt::Armar(const QString& reporte, const QStringList& formulas,
                                           const QString& seleccion, const QVariantList& valoresSeleccion) const {
    // A leading "/" or ":/" marks a layout file's path; other values are layout names, loaded with
    // the report folder.
    const Reportes::Diseno diseno = reporte.startsWith('/') || reporte.startsWith(":/")
                                        ? Reportes::CargarDisenoArchivo(reporte)
                                        : Reportes::CargarDiseno(reporte, CarpetaReportes);
    Reportes::Maquetador m(gConexion(), CarpetaReportes);
    return m.Armar(diseno, Reportes::LeerFormulas(formulas), seleccion, valoresSeleccion);
}

bool MotorReportesQt::Imprimir(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                               const QVariantList& valoresSeleccion, const QString& subreportes) {
    // The subreport names ("S1|S2|S3") reach the layout as the formulas S1 to
    // S3, which its elements test ("si": "@S1=OPGSR").
    QStringList f = formulas;
    const QStringList nombres = subreportes.split('|');
    // Exactly three formulas are added: "A|B" gives S1 = 'A', S2 = 'B' and S3 = '', and a fourth
    // name would be dropped.
    for (int i = 0; i < 3; ++i)
        f << QString("S%1 = '%2'").arg(i + 1).arg(i < nombres.size() ? nombres[i].trimmed() : QString());
    ultimo_ = Armar(reporte, f, seleccion, valoresSeleccion);
    // Emptied here and set again only by a PDF that was written, so no earlier file is taken for
    // this report's.
    ultimoArchivo_.clear();
    if (Acumular) {
        // The printer goes in with the document, since NombreImpresora may change before Emitir
        // runs.
        pendientes_ << Pendiente{ultimo_, NombreImpresora};
        return true;
    }
    return Salida(ultimo_);
}

bool MotorReportesQt::Emitir() {
    if (pendientes_.isEmpty()) return true;
    // The queue is copied and emptied before anything is sent, so a job that fails is not sent
    // again by the next Emitir.
    const QList<Pendiente> pendientes = pendientes_;
    pendientes_.clear();
    auto juntar = [](Reportes::Documento& a, const Reportes::Documento& b) {
        a.paginas += b.paginas;
        a.filas += b.filas;
    };
    Reportes::Documento todo = pendientes.first().documento;
    for (int i = 1; i < pendientes.size(); ++i) juntar(todo, pendientes[i].documento);
    ultimo_ = todo;
    if (Destino != DestinoImpresora) return Salida(todo);
    // The printer: one job per run of reports bound for the same printer.
    const QString elegida = NombreImpresora;
    bool ok = true;
    // Only neighbours are joined, which keeps the order of printing: reports for printers A, A, B,
    // A make three jobs, of two, one and one reports.
    for (int i = 0; i < pendientes.size();) {
        Reportes::Documento trabajo = pendientes[i].documento;
        int j = i + 1;
        for (; j < pendientes.size() && pendientes[j].impresora == pendientes[i].impresora; ++j)
            juntar(trabajo, pendientes[j].documento);
        // Salida reads the printer from this member, so each run sets it; the caller's own choice
        // is put back after the loop, also on failure.
        NombreImpresora = pendientes[i].impresora;
        if (!Salida(trabajo)) { // the rest of the job is not sent
            ok = false;
            break;
        }
        i = j;
    }
    NombreImpresora = elegida;
    return ok;
}

bool MotorReportesQt::Salida(const Reportes::Documento& documento) {
    switch (Destino) {
    case DestinoPdf: {
        QString ruta = ArchivoPdf;
        if (ruta.isEmpty()) ruta = Carpetas::TemporalPrivada() + documento.nombre + ".pdf";
        // Why it failed, in the system's words turned to the operator's (the
        // system's own went to XQERR.LOG).
        QString fallo;
        if (!Reportes::ExportarPdf(documento, ruta, &fallo)) {
            MsgBox(fallo, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
            return false;
        }
        ultimoArchivo_ = ruta;
        return true;
    }
    case DestinoImpresora: {
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            MsgBox("No hay impresoras instaladas", Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
            return false;
        }
        QPrinter impresora(QPrinter::HighResolution);
        if (!NombreImpresora.isEmpty()) impresora.setPrinterName(NombreImpresora);
        impresora.setDocName(documento.nombre);
        return Reportes::Pintar(documento, impresora);
    }
    default: {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setDocName(documento.nombre);
        QPrintPreviewDialog vista(&impresora);
        vista.setObjectName("VistaPreviaReporte");
        vista.setWindowTitle(documento.nombre);
        const Reportes::Documento doc = documento;
        // The preview asks for painting again when its settings change, so the lambda keeps its
        // own copy of the document and repaints all of it.
        QObject::connect(&vista, &QPrintPreviewDialog::paintRequested,
                         [doc](QPrinter* p) { Reportes::Pintar(doc, *p); });
        vista.exec();
        return true;
    }
    }
}

// Neither the code received nor the result of Emitir is used here; with nothing gathered, only the
// print option is reset.
void MotorReportesQt::Finalizar(int) {
    Emitir();
    OpcionImpresion = false;
}

MotorReportesQt& InstalarMotorReportesQt() {
    auto motor = std::make_shared<MotorReportesQt>();
    // Read from the engine still in place, before the new one takes over as gReporte().
    motor->CarpetaReportes = gReporte().CarpetaReportes;
    MotorReportesQt& r = *motor;
    InstalarMotorReportes(motor);
    return r;
}
