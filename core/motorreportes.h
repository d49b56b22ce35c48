#pragma once
// The report engine as its callers use it: a folder of layout files, a
// destination (preview window or printer) and a print call with formulas and
// a selection filter. The renderer behind it is installed by the program.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class MotorReportes {
public:
    virtual ~MotorReportes() = default;

    QString CarpetaReportes;        // folder of the report files, set at start-up
    bool OpcionImpresion = false;   // set before an entry print

    static constexpr int DestinoVentana = 0;
    static constexpr int DestinoImpresora = 1;
    static constexpr int DestinoPdf = 2;
    int Destino = DestinoVentana;

    // Prints or previews a report. The selection is a filter with bound
    // values (never text pasted into a query); formulas are "NAME = 'text'".
    virtual bool Imprimir(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                          const QVariantList& valoresSeleccion, const QString& subreporte = QString()) = 0;
    // Ends the print job (code 10 after an entry print).
    virtual void Finalizar(int codigo) = 0;
};

// The installed engine; a null engine that prints nothing until one is set.
MotorReportes& gReporte();
void InstalarMotorReportes(std::shared_ptr<MotorReportes> motor);
