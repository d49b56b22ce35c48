#pragma once
// "Mantenimiento de Proveedores Eventuales": corrects and deletes the
// occasional suppliers the VAT-book look-up offers. The grid XqDbGrid1
// lists them; a row's fields and key are read by column name, whatever
// column set the operator chose. A selection is deleted in one transaction.

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class XqDbGrid;

class FrmMantProvEvent : public QDialog {
    Q_OBJECT
public:
    explicit FrmMantProvEvent(QWidget* padre = nullptr);

    XqDbGrid* XqDbGrid1 = nullptr;
    QLineEdit* Campo(const QString& dataField) const;
    QLabel* lblDesc = nullptr;
    QPushButton* cmdGuardar = nullptr;
    QPushButton* cmdEliminar = nullptr;
    QPushButton* cmdSalir = nullptr;
    QString IdSeleccionado;

    void LimpiarCampos();
    void ElegirFila();        // double-click in the grid
    void CondicionIva();      // Enter in CONDIVA
    void ConsultarCondicion(); // F5
    void Guardar();
    void Eliminar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QString Celda(int fila, const QString& columna) const;
    QList<QLineEdit*> campos_;
};
