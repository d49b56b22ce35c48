#pragma once
// Two small dialogs of payment handling, driven through public members: the
// opener sets the inputs, calls Mostrar() and reads the outputs.

#include "moneda.h"
#include "vigilante_eventos.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// "Datos Adicionales Emision de CHEQUES": payee and "not to order".
class FrmDatosImpresionCheque : public QDialog {
public:
    explicit FrmDatosImpresionCheque(QWidget* padre = nullptr);

    bool pAcepto = false;
    QString pNroCheque;
    QString pPagueseA;
    QString pNoAlaOrden;   // "true" / "false" (QVariant's text of a bool)

    QLabel* lblNroCheque;
    QLineEdit* txtPagueseA;
    QCheckBox* chkNoALaOrden;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    void Cargar();    // what loading the form does with the inputs
    void Mostrar();   // Cargar, then modal
    void reject() override {}   // no close box, no cancel key

private:
    VigilanteEventos teclas_;
};

// "Adicionar Cuotas": amount, number of instalments and first due date.
class FrmIncrementaCuotas : public QDialog {
public:
    explicit FrmIncrementaCuotas(QWidget* padre = nullptr, std::function<QDate()> reloj = {});

    bool pAcepto = false;
    Moneda pImporte;
    int pCantidadCuotas = 0;
    QDate pVencimientoInicial;

    QLineEdit* txtCantCuotas;
    QLineEdit* txtImporte;
    QDateEdit* DTPicker1;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    void Cargar();
    void Mostrar();
    // False, with a message and the dialog left open, when a typed number
    // cannot be read (a blank count is none, as before). The count is a whole
    // number of 0 or more, read by the one reader of typed amounts.
    bool Aceptar();
    void Cancelar();
    void reject() override { Cancelar(); }   // the close box

protected:
    // Neither button is the cancel button: Esc closes nothing.
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Each box read as accepting reads it; false when refused: the operator
    // told once, the box takes the focus back with its text selected.
    bool ImporteValido();
    bool CantidadValida();
    std::function<QDate()> reloj_;
};
