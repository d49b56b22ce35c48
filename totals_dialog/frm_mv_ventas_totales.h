#pragma once
// "Totales": the voucher closing dialog the totals engine opens. The totals
// tab and the payment-means tab are laid out in the .ui file; the work is
// CierreTotales', which reads and writes these widgets by name. Keys the
// dialog sees before its fields: F2 accepts, Esc cancels, F5 looks the
// current payment column up, Shift+Enter moves to the other tab.

#include "cierre_totales.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <memory>

class QLineEdit;
class QTableWidget;
class QToolButton;
class FrmCargaPercepciones;
namespace Ui {
class FrmMvVentasTotales;
}

namespace detalle_cierre {
// The dialog's controls seen by name, and its payment grid as text cells.
class VistaWidgets : public VistaCierre {
public:
    QHash<QString, QWidget*> controles; // upper-case object name or data field
    QString Texto(const QString& nombre) const override;
    void PonerTexto(const QString& nombre, const QString& texto) override;
    bool Bloqueado(const QString& nombre) const override;
    void Bloquear(const QString& nombre, bool bloqueado) override;
    bool Habilitado(const QString& nombre) const override;
    void Habilitar(const QString& nombre, bool habilitado) override;
    void Colores(const QString& nombre, QColor fondo, QColor letra) override;
    QWidget* Control(const QString& nombre) const { return controles.value(nombre.trimmed().toUpper()); }
};

class GrillaTabla : public GrillaPagos {
public:
    QTableWidget* tabla = nullptr;
    int Rows() const override;
    void SetRows(int filas) override;
    QString TextMatrix(int fila, int columna) const override;
    void SetTextMatrix(int fila, int columna, const QString& texto) override;
    void QuitarFila(int fila) override;
    void InsertarFila(int fila) override;
    void PintarCelda(int fila, int columna, QColor fondo, QColor letra) override;
};

struct PartesCierre {
    VistaWidgets vista;
    GrillaTabla grilla;
};
} // namespace detalle_cierre

class FrmMvVentasTotales : public QDialog, private detalle_cierre::PartesCierre, public CierreTotales {
    Q_OBJECT
public:
    explicit FrmMvVentasTotales(QWidget* parent = nullptr);
    ~FrmMvVentasTotales() override;

    QList<QLineEdit*> txtfields;          // the 38 totals fields by index
    QTableWidget* MSFlexGrid2 = nullptr;   // the payment grid
    QLineEdit* txtEdit2 = nullptr;         // its floating editor
    QList<QToolButton*> ImgMP;             // the ten tiles
    Ui::FrmMvVentasTotales* ui = nullptr;

    // DialogoTotales: showing and hiding.
    void MostrarModal() override;
    bool Visible() const override { return isVisible(); }
    void Ocultar() override { hide(); }
    void Descargar() override {}
    void InicializaGrids() override;

    void CmdCargaPercepciones_Click();
    void ImgMP_Click(int indice);
    QWidget* ControlPorNombre(const QString& nombre) const { return vista.Control(nombre); }
    FrmCargaPercepciones* Percepciones();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    void Foco(const QString& control) override;
    void ResaltarEtiqueta(const QString& etiqueta, bool resaltado) override;
    void MostrarEditor(bool visible) override;
    void AplicarPropiedades(const QString& control, int maxLength) override;
    void SolapaCambiada() override;
    void Ocultarse() override;
    void Refrescar() override;
    void AlCargar() override;

private:
    bool TeclaDelFormulario(QKeyEvent* k);
    void CeldaActualCambiada(int fila, int columna);
    std::unique_ptr<FrmCargaPercepciones> percepciones_;
    bool refrescando_ = false;
    bool validandoSalida_ = false;
};

// Makes the totals engine open this dialog (a fresh one per record).
void InstalarDialogoTotales();
