#pragma once
// "Modificar Valores": the operator enters the amount collected on one
// document, as a number or an arithmetic formula, and the receipt's note.
// The opener sets pTipo and pImporte, writes the note into TxtObservaciones,
// runs exec() and reads pAcepto, pImporte and the note back.
//
// The formula is worked out on Enter, on leaving the box and on accepting;
// a number alone is read as the "Cobrado" editor reads it
// (LeerImporteTecleado). A formula the evaluator refuses, and an amount that
// is no amount or lies outside the money range, are reported and left in
// the box as typed for correcting; the dialog stays open. So is an amount
// under one cent when accepting, a number typed with a fraction of a cent,
// and a number that reads two ways ("48.400": 48400 or 48,40; "1,000.50":
// 1.000,50 or 1,0005); a blank box is accepted as zero (the opener then
// leaves the document unchecked). A formula whose result has a fraction of
// a cent shows it rounded to the cent and stays open: the next Enter or
// "&Aceptar" takes the amount in view. The note takes at most the 100
// characters the receipt's concept keeps.

#include "moneda.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmModificaImporte : public QDialog {
    Q_OBJECT
public:
    // Evaluates a formula text into the amount's text; throws on a bad one.
    using Calculadora = std::function<QString(const QString&)>;
    // Characters of the note that the receipt keeps (its concept): the box
    // takes no more.
    static constexpr int kLargoConcepto = 100;
    // The calculator new dialogs use (the program installs the evaluator).
    static void InstalarCalculadora(std::function<Calculadora()> fabrica);

    explicit FrmModificaImporte(QWidget* padre = nullptr);
    ~FrmModificaImporte() override;

    QString pTipo;
    Moneda pImporte;
    bool pAcepto = false;
    QLineEdit* TxtObservaciones = nullptr;
    QLineEdit* txtImporte = nullptr;

    // The note: the stored value and the text shown for it (its stored
    // texts isolated, their directional controls left out). Observaciones
    // gives the stored value back while the operator leaves the box as
    // shown, else what the box holds, without directional controls.
    void PonerObservaciones(const QString& valor, const QString& mostrado);
    QString Observaciones() const;

    // Shows pTipo and pImporte (run once, by exec or by a test).
    void Cargar();
    int exec() override;

    // The box's text replaced by its evaluation; false (reported, the text
    // left as typed) when the evaluator refused it or its result is no
    // amount of the money range.
    bool Calcular();
    void Aceptar();
    void Cancelar();
    // Esc: as "&Cancelar".
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLabel* Label3_ = nullptr;
    QPushButton* CmdAceptar_ = nullptr;
    QPushButton* CmdCancelar_ = nullptr;
    Calculadora calcular_;
    bool cargado_ = false;
    bool calculando_ = false;
    bool noPositivo_ = false; // the last evaluation gave less than a cent from a text typed
    bool redondeado_ = false; // the last evaluation put a formula's result rounded to the cent in the box
    Moneda importeNoPositivo_;
    std::optional<QString> observaciones_, observacionesMostradas_;
};
