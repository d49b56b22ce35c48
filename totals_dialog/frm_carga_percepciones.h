#pragma once
// "Carga de Percepciones": the gross-income perception of a voucher broken
// down by province, one amount per province; the total goes back to the
// opener. Aceptar and Cancelar only hide it, so the rows stay for the next
// opening; closing it with the close box forgets them.

#include "moneda.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

class FrmCargaPercepciones : public QDialog {
    Q_OBJECT
public:
    explicit FrmCargaPercepciones(QWidget* parent = nullptr);

    bool pAcepto = false;
    Moneda pTotalPercepciones;

    QComboBox* CmbProvincias; // text: the description; item data: the code
    QLineEdit* txtImporte;
    QToolButton* imgAgregar;
    QToolButton* imgEliminar;
    QTreeWidget* LstPercepciones;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    // Fills the provinces once per load (the first showing after a close).
    void Cargar();
    void LlenarComboProvincias();
    // False when refused (the message said why).
    bool Agregar();
    void Eliminar();
    void Aceptar();
    void Cancelar();
    // An amount of a row: read as the program writes amounts (a row only
    // holds a text that reading took).
    static Moneda ImporteDe(const QString& texto);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool cargado_ = false;
};
