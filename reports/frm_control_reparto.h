#pragma once
// "Informe Cierre de Reparto": the route closing report's window. The rows
// come from InformeCierreReparto; this form paints them, rebuilds them in
// detail, exports them and opens the voucher of a double-clicked line.

#include "informe_cierre.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;
struct FilaDocumento;

namespace ModExportarExcel { struct GrillaExportar; }

namespace reports {

// The voucher detail viewer as the report uses it; shown modally. Until a
// viewer is installed, opening a voucher does nothing.
class VisorComprobante {
public:
    virtual ~VisorComprobante() = default;
    virtual void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                         bool EsVenta, QWidget* padre) = 0;
};
void InstalarVisorComprobante(std::shared_ptr<VisorComprobante> visor);
std::shared_ptr<VisorComprobante> VisorInstalado();

class FrmControlReparto : public QDialog {
    Q_OBJECT
public:
    explicit FrmControlReparto(ConexionDatos& c, QWidget* padre = nullptr);

    // Parameters, set before Cargar.
    QString NroReparto, fhd, FHH, IdVendedor, idCierre = "0";
    bool EsReparto = false;
    QVector<DocumentoCtaCte> documentos;

    // Builds the summary report; false (after telling why) when it failed.
    bool Cargar();
    void Encolumnar(bool detallado);
    bool CargarTotalReparto(bool detalle);
    QString ElCliente(int fila);
    QString ElCliente2(int fila);
    // Opens the voucher of a row's line key; false when the row names none.
    bool AbrirComprobante(int fila);
    ModExportarExcel::GrillaExportar ParaExportar() const;

    QTableWidget* Grid = nullptr;
    QPushButton* CmdDetallado = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdExcel = nullptr;

private:
    void Pintar(const QVector<FilaInforme>& filas);
    QString Texto(int fila, int col) const;
    InformeCierreReparto informe_;
};

// The closing of a salesman's cash box on a date: its IdCierre, or "0".
QString IdCierreDeRuta(ConexionDatos& c, const QString& vendedor, const QString& fecha);

// The main form's "  Reporte" (F4): the report of the salesman and date on
// screen, with the main list's documents (its totals row is skipped).
void MostrarCierreReparto(QWidget* padre, const QString& vendedor, const QString& fecha,
                          const QVector<FilaDocumento>& documentos);

} // namespace reports
