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
    const Reportes::Diseno diseno = Reportes::CargarDiseno(reporte, CarpetaReportes);
    Reportes::Maquetador m(gConexion(), CarpetaReportes);
    return m.Armar(diseno, Reportes::LeerFormulas(formulas), seleccion, valoresSeleccion);
}

bool MotorReportesQt::Imprimir(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                               const QVariantList& valoresSeleccion, const QString&) {
    ultimo_ = Armar(reporte, formulas, seleccion, valoresSeleccion);
    ultimoArchivo_.clear();
    switch (Destino) {
    case DestinoPdf: {
        QString ruta = ArchivoPdf;
        if (ruta.isEmpty()) ruta = Carpetas::TemporalPrivada() + ultimo_.nombre + ".pdf";
        if (!Reportes::ExportarPdf(ultimo_, ruta)) {
            MsgBox("No se pudo generar el archivo " + ruta, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador");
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
        impresora.setDocName(ultimo_.nombre);
        return Reportes::Pintar(ultimo_, impresora);
    }
    default: {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setDocName(ultimo_.nombre);
        QPrintPreviewDialog vista(&impresora);
        vista.setObjectName("VistaPreviaReporte");
        vista.setWindowTitle(ultimo_.nombre);
        const Reportes::Documento doc = ultimo_;
        QObject::connect(&vista, &QPrintPreviewDialog::paintRequested,
                         [doc](QPrinter* p) { Reportes::Pintar(doc, *p); });
        vista.exec();
        return true;
    }
    }
}

void MotorReportesQt::Finalizar(int) { OpcionImpresion = false; }

MotorReportesQt& InstalarMotorReportesQt() {
    auto motor = std::make_shared<MotorReportesQt>();
    motor->CarpetaReportes = gReporte().CarpetaReportes;
    MotorReportesQt& r = *motor;
    InstalarMotorReportes(motor);
    return r;
}
