/*
 * Two modal dialogs of the payment screens: one takes the payee and the "No a la Orden" mark for
 * printing a cheque, the other a number of instalments with their amount and first due date. In
 * both, the p members carry values in and out: Mostrar copies them to the controls through Cargar
 * and then shows the dialog. Accepting writes the controls back to the members, while cancelling
 * changes pAcepto alone. So pAcepto has to be looked at before the other members are taken as an
 * answer.
 */
#include "dialogos_pago.h"

#include "borde_fijo.h"

#include "cantidad_tecleada.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {
// The instalment amount: signed, to as many decimals as the box shows it
// with (the configured ones).
ReglaImporte ReglaImporteCuotas() { return ReglaImporte{true, DecimalesConfigurados()}; }

// The button belongs to padre, which deletes it. The object name allows it to be found with
// findChild.
QPushButton* Boton(const QString& texto, const QString& nombre, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}
}

// The controls are built once and filled by Cargar at each showing, so the number given to the
// label here lasts only until the first Mostrar.
FrmDatosImpresionCheque::FrmDatosImpresionCheque(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmDatosImpresionCheque");
    setWindowTitle("Datos Adicionales Emision de CHEQUES");
    // CustomizeWindowHint drops the default window decorations, and only the title is asked for
    // again, so the title bar carries no close button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    auto* marco = new QGroupBox(this);
    lblNroCheque = new QLabel("M-0000000001", marco);
    lblNroCheque->setObjectName("lblNroCheque");
    // Plain text keeps Qt from reading a number that contains markup characters as rich text.
    lblNroCheque->setTextFormat(Qt::PlainText);
    lblNroCheque->setFont(QFont("MS Sans Serif", 18));
    auto* paguese = new QLabel("Paguese A:", marco);
    QFont negrita = paguese->font();
    negrita.setBold(true);
    paguese->setFont(negrita);
    txtPagueseA = new QLineEdit(marco);
    txtPagueseA->setObjectName("txtPagueseA");
    chkNoALaOrden = new QCheckBox("No a la Orden", marco);
    chkNoALaOrden->setObjectName("chkNoALaOrden");
    auto* vm = new QVBoxLayout(marco);
    vm->addWidget(lblNroCheque);
    vm->addWidget(paguese);
    vm->addWidget(txtPagueseA);
    vm->addWidget(chkNoALaOrden);
    CmdAceptar = Boton("&Aceptar", "CmdAceptar", this);
    CmdCancelar = Boton("&Cancelar", "CmdCancelar", this);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(marco);
    v->addLayout(botones);
    BordeFijo(this);

    // Neither button is the default: Enter presses one only when it has the
    // focus. Enter in the payee box types nothing and presses nothing.
    ControlesFormulario::SinBotonPredeterminado(this);
    teclas_.Vigilar(txtPagueseA, {QEvent::KeyPress}, [](QObject*, QEvent* e, bool& manejado) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return is the main key and Enter the keypad's. For other keys manejado becomes false and
        // the box handles them as usual.
        manejado = k == Qt::Key_Return || k == Qt::Key_Enter;
    });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] {
        // The members are written before done, which emits the dialog's finished and accepted
        // signals, so a slot connected to those already reads the final values.
        pAcepto = true;
        pPagueseA = txtPagueseA->text();
        // The mark travels as text: QVariant turns the check state into "true" or "false".
        pNoAlaOrden = QVariant(chkNoALaOrden->isChecked()).toString();
        hide();
        done(Accepted);
    });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] {
        // pPagueseA and pNoAlaOrden stay as they were, so a payee typed before cancelling is
        // dropped.
        pAcepto = false;
        hide();
        done(Rejected);
    });
}

// Runs at each showing: the payee starts from pPagueseA, but the mark starts unticked whatever
// pNoAlaOrden holds from an earlier acceptance.
void FrmDatosImpresionCheque::Cargar() {
    lblNroCheque->setText(pNroCheque.toUpper());
    txtPagueseA->setText(pPagueseA);
    chkNoALaOrden->setChecked(false);
    // Cleared up front, so a dialog that closes without "&Aceptar" reads as not accepted.
    pAcepto = false;
}

void FrmDatosImpresionCheque::Mostrar() {
    Cargar();
    controles::MostrarModal()(*this);
}

// reloj supplies the date proposed as first due date; it may be empty, and Cargar then takes the
// system date.
FrmIncrementaCuotas::FrmIncrementaCuotas(QWidget* padre, std::function<QDate()> reloj)
    : QDialog(padre), reloj_(std::move(reloj)) {
    setObjectName("FrmIncrementaCuotas");
    setWindowTitle("Adicionar Cuotas");
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* titulo = new QLabel("INGRESE LOS VALORES", this);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    txtCantCuotas = new QLineEdit(this);
    txtCantCuotas->setObjectName("txtCantCuotas");
    txtImporte = new QLineEdit(this);
    txtImporte->setObjectName("txtImporte");
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setObjectName("DTPicker1");
    DTPicker1->setDisplayFormat("dd/MM/yyyy");
    DTPicker1->setCalendarPopup(true);
    auto* campos = new QFormLayout;
    campos->addRow("Cant. Cuotas", txtCantCuotas);
    campos->addRow("Importe:", txtImporte);
    campos->addRow("Vencimiento Inicial", DTPicker1);
    CmdAceptar = Boton("&Aceptar", "CmdAceptar", this);
    CmdCancelar = Boton("&Cancelar", "CmdCancelar", this);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(titulo);
    v->addLayout(campos);
    v->addLayout(botones);
    BordeFijo(this);
    // Neither button is the default: Enter presses one only when it has the
    // focus; in a box it moves on to the next.
    ControlesFormulario::SinBotonPredeterminado(this);
    // One watcher serves the three boxes and, as a child of the dialog, is destroyed with it.
    auto* teclas = new VigilanteEventos(this);
    // The boxes are read at "&Aceptar" only: leaving one checks nothing.
    for (QWidget* caja : std::initializer_list<QWidget*>{txtCantCuotas, txtImporte, DTPicker1})
        teclas->Vigilar(caja, {QEvent::KeyPress}, [caja](QObject*, QEvent* e, bool& manejado) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Keys that do not advance leave manejado untouched and reach the box. An advancing
            // key is marked as handled, so the box does not act on it as well.
            if (!ControlesFormulario::EsTeclaAvance(k)) return;
            manejado = true;
            ControlesFormulario::AvanzarFoco(caja, k);
        });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
}

// The amount comes from pImporte, but the count and the date start afresh at each showing:
// pCantidadCuotas and pVencimientoInicial are only written, by Aceptar.
void FrmIncrementaCuotas::Cargar() {
    // The configured decimals, never grouped in thousands.
    txtImporte->setText(FmtMoneda(pImporte, -1, false).trimmed());
    DTPicker1->setDate(reloj_ ? reloj_() : QDate::currentDate());
    txtCantCuotas->clear();
}

void FrmIncrementaCuotas::Mostrar() {
    Cargar();
    controles::MostrarModal()(*this);
}

// Only checks: the value is read again in Aceptar. On failure the focus returns to the box with
// its text selected, so typing replaces it.
bool FrmIncrementaCuotas::ImporteValido() {
    const QString importe = txtImporte->text().trimmed();
    // The amount as the opener may hand it (a sign too); "48.400" is asked,
    // not guessed, and no finer fraction is kept than the box shows.
    const ImporteLeido leido = LeerImporteTecleado(importe, ReglaImporteCuotas());
    if (leido) return true;
    // Text that holds no number gets the general message with the text itself; any other refusal
    // shows the reason given by the reader.
    MsgBox(leido.sinNumero ? QString::fromUtf8("El importe ingresado no es válido: ") + importe : leido.motivo,
           Estilo::Exclamacion);
    txtImporte->setFocus();
    txtImporte->selectAll();
    return false;
}

// The upper limit is the largest int, which is what lets Aceptar narrow the count without
// overflow.
bool FrmIncrementaCuotas::CantidadValida() {
    // A whole number of instalments, none below zero; blank is none, as before.
    const CantidadLeida leida = LeerCantidadTecleada(txtCantCuotas->text(), 0, std::numeric_limits<int>::max());
    if (leida) return true;
    MsgBox(leida.motivo, Estilo::Exclamacion);
    txtCantCuotas->setFocus();
    txtCantCuotas->selectAll();
    return false;
}

// Checks the amount before the count and stops at the first failure, so one message shows at a
// time. On false the dialog stays open and no member has changed. A valid amount with a blank
// count is accepted, with pCantidadCuotas at 0.
bool FrmIncrementaCuotas::Aceptar() {
    if (!ImporteValido()) return false;
    if (!CantidadValida()) return false;
    // Must use the same trimmed text and the same rule as ImporteValido; otherwise the check would
    // not cover the value taken here.
    const Moneda valor = LeerImporteTecleado(txtImporte->text().trimmed(), ReglaImporteCuotas()).importe;
    const int cantidad =
        int(LeerCantidadTecleada(txtCantCuotas->text(), 0, std::numeric_limits<int>::max()).cantidad);
    pImporte = valor;
    // Shows the amount as it was understood, in the same format Cargar uses.
    txtImporte->setText(FmtMoneda(valor, -1, false).trimmed());
    pVencimientoInicial = DTPicker1->date();
    pCantidadCuotas = cantidad;
    pAcepto = true;
    hide();
    done(Accepted);
    return true;
}

// QDialog would reject on Escape, closing the dialog without passing through Cancelar. Plain
// Escape is therefore accepted here and does nothing; other keys keep QDialog's handling.
void FrmIncrementaCuotas::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// pImporte, pVencimientoInicial and pCantidadCuotas keep what they held before, including values
// from an earlier acceptance.
void FrmIncrementaCuotas::Cancelar() {
    pAcepto = false;
    hide();
    done(Rejected);
}
