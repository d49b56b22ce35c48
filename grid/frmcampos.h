#pragma once
// Column chooser: the user checks the columns the grid shows and orders
// them. The opener fills the public variables, shows the dialog modally and
// reads them back; the key column stays out of the list and is always
// appended to the results.

#include <QDialog>
#include <QString>

class QListWidget;

class FrmCampos : public QDialog {
    Q_OBJECT
public:
    explicit FrmCampos(QWidget* padre = nullptr);

    QString gCampos;      // in: every column, key last, each followed by "|"
    QString gCamposSel;   // in/out: chosen columns, key last
    QString gOrdinalSel;  // in/out: places of the chosen columns, each followed by "|"
    QString gCamposOrden; // out: every column in the final order, key last
    bool Cancelar = false;

    // Fills the list from the public variables (also done when shown).
    void Cargar();
    void Subir();
    void Bajar();
    void Todos();
    void Aplicar();
    void Cerrar();
    // The earlier variant of the chooser the form still carries, out of its
    // visible area: its list is never filled, so either button (Alt+T,
    // Alt+A, or tabbing to it) applies an empty selection.
    void cmdAplicar_Click();
    void cmdTodos_Click();

    QListWidget* Lista() const { return LstLista; }
    QString CampoClave;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    QListWidget* LstLista;
    QListWidget* LstCampos;
    void AplicarDe(QListWidget* lista, bool porMarca, int primero);
    int Seleccionada() const;
    bool cargado_ = false;
};
