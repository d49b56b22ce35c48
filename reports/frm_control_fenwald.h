#pragma once
// "Control Liquidacion": goods loaded against goods invoiced and returned for
// a salesman and date, in three lists under one tab strip. The lists come
// from ControlLiquidacion; this form validates, paints, exports and leaves.

#include "control_liquidacion.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTreeWidget;

namespace ModExportarExcel { struct ListaExportar; }

namespace reports {

class FrmControlFenwald : public QDialog {
    Q_OBJECT
public:
    explicit FrmControlFenwald(ConexionDatos& c, QWidget* padre = nullptr);

    // 0: the date ("FECHA"), 1: the salesman ("idvendedor").
    QList<QLineEdit*> txtfields;
    QPushButton *CmdConsulta, *CmdExcel, *cmdSalir, *CmdBuscar;
    QLabel* lblDescVendedor;
    QTabBar* SSTab1;
    QTreeWidget* lstResumen;
    QStatusBar* sbStatusBar;

    // Pickers of the field search; tests replace them. "" means cancelled.
    std::function<QString()> elegirFecha;
    std::function<QString()> elegirVendedor;

    bool CampoValida(int indice);
    bool ErrorValidacion() const { return mErrorValidacion; }
    void ConsultarCampo();
    void CargarResumen();
    void CargarDetalle();
    void CargarDetalleCliente();
    ModExportarExcel::ListaExportar ParaExportar() const;
    int IndiceCampo() const { return mIndiceCampo; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Cargar();
    void Cargar(ListaControl (ControlLiquidacion::*carga)());
    void Pintar(const ListaControl& l);
    void Avanzar(int indice, int tecla);
    ConexionDatos& c_;
    int mIndiceCampo = 0;
    bool mErrorValidacion = false;
};

// The main form's "Control Liquidacion": the control of the salesman and date
// on screen, modal; nothing is loaded until the operator asks.
void MostrarControlLiquidacion(QWidget* padre, const QString& vendedor, const QString& fecha);

} // namespace reports
