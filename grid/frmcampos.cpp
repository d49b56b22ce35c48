/*
 * Turns the texts of chosen columns and ordinals into a checkable list, and turns the list back
 * into texts when the user applies. showEvent runs Cargar unless it has already run; Cargar uses
 * up gCampos and moves the key column out of the list into CampoClave. The arrows reorder the
 * items, and AplicarDe reads their order and marks to write the results. Applying and closing both
 * hide the dialog, so the opener tells them apart by Cancelar.
 */
#include "frmcampos.h"

#include "controles_formulario.h"
#include "sql_grilla.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Entries are listed without brackets, "[Razón Social]" as "Razón Social"; AplicarDe puts them
// back.
QString SinCorchetes(QString t) { return t.remove(u'[').remove(u']').trimmed(); }
}

FrmCampos::FrmCampos(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmCampos");
    setWindowTitle("Seleccionar Columnas");
    auto* v = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    auto* Label1 = new QLabel("Seleccionar Columnas");
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setItalic(true);
    Label1->setFont(f);
    auto* ImgCancelar = new QToolButton;
    ImgCancelar->setObjectName("ImgCancelar");
    ImgCancelar->setText(QStringLiteral("✕"));
    ImgCancelar->setToolTip("Cerrar");
    ImgCancelar->setAutoRaise(true);
    arriba->addWidget(Label1, 1);
    arriba->addWidget(ImgCancelar);
    v->addLayout(arriba);
    auto* Label2 = new QLabel("Control o Mayúscula para selección Múltiple");
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    v->addWidget(Label2);
    LstLista = new QListWidget;
    LstLista->setObjectName("LstLista");
    LstLista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->addWidget(LstLista, 1);
    auto* abajo = new QHBoxLayout;
    auto* ImgSube = new QToolButton;
    ImgSube->setObjectName("ImgSube");
    ImgSube->setArrowType(Qt::UpArrow);
    ImgSube->setToolTip("Subir");
    auto* ImgBaja = new QToolButton;
    ImgBaja->setObjectName("ImgBaja");
    ImgBaja->setArrowType(Qt::DownArrow);
    ImgBaja->setToolTip("Bajar");
    auto* CmdAll = new QPushButton("Todos");
    CmdAll->setObjectName("CmdAll");
    auto* CmdAplica = new QPushButton("Aplicar");
    CmdAplica->setObjectName("CmdAplica");
    abajo->addWidget(ImgSube);
    abajo->addWidget(ImgBaja);
    abajo->addWidget(CmdAll);
    abajo->addWidget(CmdAplica, 1);
    v->addLayout(abajo);
    resize(260, 240);
    // Borderless: the close image closes it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    // The earlier variant, placed where the form never shows it.
    LstCampos = new QListWidget(this);
    // The controls of this block belong to no layout, so each needs the dialog as explicit parent
    // and keeps its fixed negative position when the dialog is resized.
    LstCampos->setObjectName("LstCampos");
    LstCampos->setSelectionMode(QAbstractItemView::MultiSelection);
    LstCampos->setGeometry(-1000, -1000, 150, 100);
    auto* cmdTodos = new QPushButton("&Todas", this);
    cmdTodos->setObjectName("cmdTodos");
    cmdTodos->setGeometry(-1000, -880, 70, 24);
    auto* cmdAplicar = new QPushButton("&Aplicar Seleccón", this);
    cmdAplicar->setObjectName("cmdAplicar");
    cmdAplicar->setGeometry(-920, -880, 110, 24);
    auto* ImgSubir = new QToolButton(this);
    ImgSubir->setObjectName("ImgSubir");
    ImgSubir->setArrowType(Qt::UpArrow);
    ImgSubir->setGeometry(-1000, -850, 16, 16);
    auto* ImgBajar = new QToolButton(this);
    ImgBajar->setObjectName("ImgBajar");
    ImgBajar->setArrowType(Qt::DownArrow);
    ImgBajar->setGeometry(-980, -850, 16, 16);
    connect(cmdTodos, &QPushButton::clicked, this, &FrmCampos::cmdTodos_Click);
    connect(cmdAplicar, &QPushButton::clicked, this, &FrmCampos::cmdAplicar_Click);

    connect(ImgSube, &QToolButton::clicked, this, &FrmCampos::Subir);
    connect(ImgBaja, &QToolButton::clicked, this, &FrmCampos::Bajar);
    connect(CmdAll, &QPushButton::clicked, this, &FrmCampos::Todos);
    connect(CmdAplica, &QPushButton::clicked, this, &FrmCampos::Aplicar);
    connect(ImgCancelar, &QToolButton::clicked, this, &FrmCampos::Cerrar);
    // Neither button is the default: Enter presses one only when it has the focus.
    ControlesFormulario::SinBotonPredeterminado(this);
}

void FrmCampos::showEvent(QShowEvent* e) {
    // Cargar empties gCampos, so a second run on the same texts would list just the chosen columns
    // and take the last of them as the key.
    if (!cargado_) Cargar();
    QDialog::showEvent(e);
}

// Only the close image cancels: Esc leaves the dialog as it is.
void FrmCampos::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// A close request from the window system also arrives here, so it sets Cancelar too. Cerrar ends
// with done, because calling reject would come straight back.
void FrmCampos::reject() { Cerrar(); }

// With gOrdinalSel "1|3|" and gCamposSel "[A], [C], [ID]", A and C go in checked and the key is
// left over as resto. From gCampos "[A]|[B]|[C]|[ID]|", B and the key follow unchecked, and the
// key, now last, is taken out.
void FrmCampos::Cargar() {
    cargado_ = true;
    Cancelar = false;
    LstLista->clear();
    auto agregar = [&](const QString& texto, bool marcado) {
        auto* it = new QListWidgetItem(texto, LstLista);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    };
    // Chosen columns first, one per ordinal, in their order.
    const QStringList ordinales = gOrdinalSel.split(u'|', Qt::SkipEmptyParts);
    // Only the number of ordinals matters here: it tells where the chosen columns stop in
    // gCamposSel and the key begins.
    int k = 0;
    for (const QString& o : ordinales)
        if (!o.trimmed().isEmpty()) ++k;
    const QStringList elegidos = SqlGrilla::DividirLista(gCamposSel);
    int usados = 0;
    for (; usados < k && usados < elegidos.size(); ++usados) agregar(SinCorchetes(elegidos[usados]), true);
    const QString resto = elegidos.mid(usados).join(QStringLiteral(", ")).trimmed();
    // Then the others; the key (what is left of the chosen list) comes too.
    for (const QString& entrada : gCampos.split(u'|')) {
        if (entrada.trimmed().isEmpty()) continue;
        if (entrada.trimmed() == resto || !gCamposSel.contains(entrada)) agregar(SinCorchetes(entrada), false);
    }
    gCampos.clear();
    if (LstLista->count() > 0) {
        // takeItem hands ownership to the caller, so the item is deleted here once its text is
        // read. The key is found by position, which relies on gCampos ending with it.
        auto* ultimo = LstLista->takeItem(LstLista->count() - 1);
        CampoClave = ultimo->text();
        delete ultimo;
    }
    // No entry is selected until the user picks one.
    LstLista->clearSelection();
}

// The selected entry the arrows move (the current one, once picked); -1 with none.
int FrmCampos::Seleccionada() const {
    // A row can be current without being selected, hence the second test. With several selected,
    // just the current one moves.
    const int i = LstLista->currentRow();
    return i >= 0 && LstLista->item(i)->isSelected() ? i : -1;
}

void FrmCampos::Subir() {
    const int i = Seleccionada();
    if (i < 1) return;
    auto* it = LstLista->takeItem(i);
    LstLista->insertItem(i - 1, it);
    // Making the moved entry current again keeps it selected, so repeated clicks go on moving it.
    LstLista->setCurrentRow(i - 1);
}

void FrmCampos::Bajar() {
    const int i = Seleccionada();
    if (i < 0 || i >= LstLista->count() - 1) return;
    auto* it = LstLista->takeItem(i);
    // With A, B, C and i = 0, taking A leaves B, C, and inserting at 1 gives B, A, C.
    LstLista->insertItem(i + 1, it);
    LstLista->setCurrentRow(i + 1);
}

void FrmCampos::Todos() {
    for (int i = 0; i < LstLista->count(); ++i) LstLista->item(i)->setCheckState(Qt::Checked);
    Aplicar();
}

// Marks decide here and places count from 1; cmdAplicar_Click goes by selection and counts from 0.
void FrmCampos::Aplicar() { AplicarDe(LstLista, true, 1); }

void FrmCampos::cmdTodos_Click() {
    LstCampos->selectAll();
    cmdAplicar_Click();
}

void FrmCampos::cmdAplicar_Click() { AplicarDe(LstCampos, false, 0); }

// The entries taken are the checked ones (or the selected ones), each with
// its place counted from `primero`.
void FrmCampos::AplicarDe(QListWidget* lista, bool porMarca, int primero) {
    Cancelar = false;
    gCamposSel.clear();
    gOrdinalSel.clear();
    // With A, B, C listed, A and C checked, key ID and primero 1, gCamposSel ends as "[A], [C],
    // [ID]" and gOrdinalSel as "1|3|".
    for (int i = 0; i < lista->count(); ++i) {
        const QString texto = lista->item(i)->text();
        if (porMarca ? lista->item(i)->checkState() == Qt::Checked : lista->item(i)->isSelected()) {
            gCamposSel += (gCamposSel.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + texto + u']';
            gOrdinalSel += (gOrdinalSel.isEmpty() ? QString() : QStringLiteral("|")) + QString::number(i + primero);
        }
        gCamposOrden += (gCamposOrden.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + texto + u']';
    }
    // The key is added only after a real choice; with nothing checked, gCamposSel stays empty.
    if (!gCamposSel.trimmed().isEmpty()) gCamposSel += QStringLiteral(", [") + CampoClave + u']';
    gCamposOrden += (gCamposOrden.isEmpty() ? QStringLiteral("[") : QStringLiteral(", [")) + CampoClave + u']';
    if (!gOrdinalSel.isEmpty()) gOrdinalSel += u'|';
    hide();
    // A dialog that is not modal just keeps this result; for a modal one, done also ends exec and
    // returns Accepted to the opener.
    setResult(QDialog::Accepted);
    if (isModal()) done(QDialog::Accepted);
}

void FrmCampos::Cerrar() {
    // gCamposSel and gOrdinalSel stay as they were, but gCampos has already been emptied by
    // Cargar.
    Cancelar = true;
    hide();
    if (isModal()) done(QDialog::Rejected);
}
