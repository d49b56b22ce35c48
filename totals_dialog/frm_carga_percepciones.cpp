/*
 * Collects perception amounts, one row per province, and hands back their sum. Cargar fills the
 * province list once; Agregar checks the chosen province and the typed amount and turns them into
 * a row, whose text Aceptar later reads again to build pTotalPercepciones. The caller must look at
 * pAcepto before using that total, since cancelling and the close box only clear the flag. Rows
 * survive accepting and cancelling, but not the close box.
 */
#include "frm_carga_percepciones.h"

#include "cierre_totales.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "importe_tecleado.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

FrmCargaPercepciones::FrmCargaPercepciones(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmCargaPercepciones");
    setWindowTitle("Carga de Percepciones");
    auto* grid = new QGridLayout(this);
    CmbProvincias = new QComboBox(this);
    CmbProvincias->setObjectName("CmbProvincias");
    CmbProvincias->setEditable(false);
    txtImporte = new QLineEdit(this);
    txtImporte->setObjectName("txtImporte");
    imgAgregar = new QToolButton(this);
    imgAgregar->setObjectName("imgAgregar");
    imgAgregar->setText("+");
    imgAgregar->setToolTip("Agregar Item");
    imgEliminar = new QToolButton(this);
    imgEliminar->setObjectName("imgEliminar");
    imgEliminar->setText("-");
    imgEliminar->setToolTip("Eliminar Item");
    LstPercepciones = new QTreeWidget(this);
    LstPercepciones->setObjectName("LstPercepciones");
    LstPercepciones->setHeaderLabels({"Provincia", "Descripcion", "Percepcion"});
    LstPercepciones->setRootIsDecorated(false);
    CmdAceptar = new QPushButton("&Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdCancelar = new QPushButton("&Cancelar", this);
    CmdCancelar->setObjectName("CmdCancelar");
    // Enter would click an auto-default button of a dialog, and here that key belongs to the entry
    // of rows.
    for (auto* b : {CmdAceptar, CmdCancelar}) b->setAutoDefault(false);
    grid->addWidget(CmbProvincias, 0, 0, 1, 2);
    grid->addWidget(txtImporte, 0, 2);
    grid->addWidget(imgAgregar, 0, 3);
    grid->addWidget(imgEliminar, 0, 4);
    grid->addWidget(LstPercepciones, 1, 0, 1, 5);
    grid->addWidget(CmdAceptar, 2, 3);
    grid->addWidget(CmdCancelar, 2, 4);
    setTabOrder(CmbProvincias, txtImporte);
    setTabOrder(txtImporte, LstPercepciones);
    setTabOrder(LstPercepciones, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
    CmbProvincias->installEventFilter(this);
    txtImporte->installEventFilter(this);
    connect(imgAgregar, &QToolButton::clicked, this, &FrmCargaPercepciones::Agregar);
    connect(imgEliminar, &QToolButton::clicked, this, &FrmCargaPercepciones::Eliminar);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmCargaPercepciones::Aceptar);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCargaPercepciones::Cancelar);
}

void FrmCargaPercepciones::Cargar() {
    // Accepting and cancelling leave cargado_ set, so a later call keeps the provinces and the
    // rows; closeEvent clears it.
    if (cargado_) return;
    cargado_ = true;
    LlenarComboProvincias();
    CmbProvincias->setFocus();
}

void FrmCargaPercepciones::LlenarComboProvincias() {
    CmbProvincias->clear();
    EjecutarPaso("LlenarComboProvincias()", [&] {
        auto rs = gConexion().AbrirRecordset("SELECT CODIGO, DESCRIPCION FROM TA_ESTADOS ORDER BY DESCRIPCION");
        // The code travels as item data behind the description; Agregar takes it from there as the
        // row's key.
        for (; !rs->Fin(); rs->Siguiente())
            CmbProvincias->addItem(rs->Texto("DESCRIPCION").trimmed(), rs->Texto("CODIGO").trimmed());
    });
    // Qt selects the first item added to an empty combo, so the choice is cleared to make the
    // operator pick a province.
    CmbProvincias->setCurrentIndex(-1);
}

// A perception may be negative (a correction); the rows hold only texts
// this reading took, so the total reads each as its row shows it.
Moneda FrmCargaPercepciones::ImporteDe(const QString& texto) {
    return LeerImporteTecleado(texto, ReglaImporte{true, 4}).importe;
}

bool FrmCargaPercepciones::Agregar() {
    if (CmbProvincias->currentIndex() < 0) {
        MsgBox("Debe seleccionar una provincia, verifiquelo y vuelva a intentarlo!!!",
               Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador!!!");
        return false;
    }
    // Read the way the program writes amounts: "1.500,00" is 1500, not 1,5;
    // a number that reads two ways is asked about.
    // Pesos and cents: a fraction of a cent is refused, never rounded away.
    const ImporteLeido leido = LeerImporteTecleado(txtImporte->text(), ReglaImporte{true, 2});
    // The reader's own reason is shown for a number it refuses; text without a number and zero
    // share the message below.
    if (!leido && !leido.sinNumero) {
        MsgBox(leido.motivo, Estilo::Critico | Estilo::SoloAceptar, "Aviso al operador!!!");
        return false;
    }
    if (!leido || leido.importe.EsCero()) {
        MsgBox("Debe Informar un importe, verifiquelo y vuelva a intentarlo!!!", Estilo::Critico | Estilo::SoloAceptar,
               "Aviso al operador!!!");
        return false;
    }
    const QString codigo = CmbProvincias->currentData().toString().trimmed();
    QTreeWidgetItem* fila = nullptr;
    // One row per province: adding 50 where 100 stands leaves 50, not 150.
    for (int i = 0; i < LstPercepciones->topLevelItemCount() && !fila; ++i)
        if (LstPercepciones->topLevelItem(i)->text(0).trimmed().compare(codigo, Qt::CaseInsensitive) == 0)
            fila = LstPercepciones->topLevelItem(i);
    if (!fila) {
        fila = new QTreeWidgetItem(LstPercepciones);
        fila->setText(0, codigo);
    }
    fila->setText(1, CmbProvincias->currentText().trimmed());
    fila->setText(2, txtImporte->text());
    // Done only after the row has taken its texts; the next amount then needs a new choice of
    // province.
    CmbProvincias->setCurrentIndex(-1);
    txtImporte->clear();
    return true;
}

void FrmCargaPercepciones::Eliminar() {
    QTreeWidgetItem* fila = LstPercepciones->currentItem();
    // The current item can be unselected, so both are asked: the deletion must hit the row the
    // operator sees marked.
    if (!fila || !fila->isSelected()) {
        MsgBox("Debe seleccionar un item para poder eliminarlo", Estilo::Critico | Estilo::SoloAceptar,
               "Aviso al Operador!!!");
        return;
    }
    if (MsgBox("Realmente desea eliminar el item seleccionado?", Estilo::Pregunta | Estilo::SiNo, "") == Respuesta::Si)
        delete fila;
}

void FrmCargaPercepciones::Aceptar() {
    // Sums the rows alone: an amount typed but not added does not count. Rows of 100, 50 and -20
    // give 130. The results are set before accept(), so a waiting caller finds them ready.
    Moneda total;
    for (int i = 0; i < LstPercepciones->topLevelItemCount(); ++i)
        total += ImporteDe(LstPercepciones->topLevelItem(i)->text(2));
    pTotalPercepciones = total;
    pAcepto = true;
    hide();
    accept();
}

void FrmCargaPercepciones::Cancelar() {
    pAcepto = false;
    hide();
    reject();
}

void FrmCargaPercepciones::closeEvent(QCloseEvent* e) {
    // The close box unloads: the next opening starts empty and reloads.
    pAcepto = false;
    LstPercepciones->clear();
    txtImporte->clear();
    cargado_ = false;
    QDialog::closeEvent(e);
}

void FrmCargaPercepciones::keyPressEvent(QKeyEvent* e) {
    // Escape is kept from QDialog, whose own handler would reject the dialog.
    if (e->key() == Qt::Key_F2) Aceptar();
    else if (e->key() == Qt::Key_Escape) e->ignore();
    else QDialog::keyPressEvent(e);
}

bool FrmCargaPercepciones::eventFilter(QObject* objeto, QEvent* evento) {
    // F2 is caught here too, before the input with the focus can use it; returning true ends the
    // key's handling.
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (tecla == Qt::Key_F2) {
            Aceptar();
            return true;
        }
        if (enter && objeto == CmbProvincias) {
            txtImporte->setFocus();
            return true;
        }
        // Agregar runs first. The focus goes to the provinces after a row was added, or when none
        // was chosen; a refused amount leaves the index set, so the focus stays.
        if (enter && objeto == txtImporte) {
            // A refused amount keeps the keyboard, its text selected by the
            // box: what is typed next never reaches the provinces' search.
            if (Agregar() || CmbProvincias->currentIndex() < 0) CmbProvincias->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
