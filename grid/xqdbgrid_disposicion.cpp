// The grid's parts, their layout and styling, and the events of its edit
// and search boxes.

#include "xqdbgrid.h"

#include "delegado_texto.h"
#include "registro_errores.h"
#include "xqdbgrid_comun.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace GrillaComun;

// ---------------------------------------------------------------------------
// Parts and layout

void XqDbGrid::ConstruirControles() {
    // Both helpers create widgets without a parent; adding them to a bar's layout gives them one,
    // and with it an owner. A widget made here and never added would have to be freed by hand.
    auto boton = [](const QString& nombre, const QString& texto, const QString& tip = {}) {
        auto* b = new QPushButton(texto);
        b->setObjectName(nombre);
        if (!tip.isEmpty()) b->setToolTip(tip);
        return b;
    };
    auto herramienta = [](const QString& nombre, const QString& texto, const QString& tip) {
        auto* b = new QToolButton;
        b->setObjectName(nombre);
        b->setText(texto);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };

    MsFlexGrid = new FlexGrid;
    MsFlexGrid->setObjectName("MSFlexGrid1");
    // The edit box is a child of the viewport and is in no layout, so its position is given in the
    // same coordinates as the cells.
    txtEdit = new QLineEdit(MsFlexGrid->viewport());
    txtEdit->setObjectName("txtEdit1");
    txtEdit->setFrame(false);
    txtEdit->hide();
    txtEdit->installEventFilter(this);

    // Filter bar.
    FrmFiltros = new QFrame;
    FrmFiltros->setObjectName("FrmFiltros");
    auto* hf = new QHBoxLayout(FrmFiltros);
    hf->setContentsMargins(2, 2, 2, 2);
    auto* Label1 = new QLabel("Registros:");
    Label1->setObjectName("Label1");
    CboRegistros = new QComboBox;
    CboRegistros->setObjectName("CboRegistros");
    CboRegistros->setEditable(true);
    // A typed size is used but does not become a new entry in the list.
    CboRegistros->setInsertPolicy(QComboBox::NoInsert);
    CboRegistros->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"});
    CboRegistros->setCurrentIndex(-1);
    CboRegistros->setEditText(QString());
    // The pattern also accepts an empty box, so Return can arrive with no digits;
    // ElegirTamanoPagina treats that as 0 and falls back to 1.
    CboRegistros->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), CboRegistros));
    // The filter is set on the combo and on its inner line edit, because eventFilter compares the
    // receiver with both when it discards Backspace.
    CboRegistros->installEventFilter(this);
    CboRegistros->lineEdit()->installEventFilter(this);
    Label1->setBuddy(CboRegistros);
    txtBuscar = new QLineEdit(kPrompt);
    txtBuscar->setObjectName("txtBuscar");
    txtBuscar->installEventFilter(this);
    CboFiltroCampo = new QComboBox;
    CboFiltroCampo->setObjectName("CboFiltroCampo");
    // BuscarTexto recognises a search over every visible column by this text, and CargarCampos
    // adds it again after clearing the list; the three places must agree.
    CboFiltroCampo->addItem("Todos");
    CboFiltroCampo->setStyleSheet("QComboBox { background-color: rgb(255, 224, 192); }");
    btnBuscar_ = herramienta("BUSCAR", QStringLiteral("Buscar"), "Buscar");
    menuBuscar_ = new QMenu(btnBuscar_);
    // The order of the entries matters as well as their data: the triggered handler passes the
    // position plus one, so this entry is number 1 and the next is number 2.
    menuBuscar_->addAction("  Buscar en Página Actual")->setData("ActualPage");
    menuBuscar_->addAction("  Buscar en todas las Páginas")->setData("AllPage");
    btnBuscar_->setMenu(menuBuscar_);
    // The face of the button runs the search and only its arrow opens the menu. The sort button
    // further down uses InstantPopup instead, so a click anywhere on it opens the menu.
    btnBuscar_->setPopupMode(QToolButton::MenuButtonPopup);
    auto* btnActualizar = herramienta("ACTUALIZAR", QStringLiteral("Actualizar"), "Actualizar");
    auto* btnAjustar = herramienta("AJUSTACOL", QStringLiteral("Ajustar"), "Ajustar Columnas");
    btnExcel_ = herramienta("Excel", QStringLiteral("Excel"), "Exportar a Excel");
    CmdCancel = boton("CmdCancel", "Cancelar carga...");
    CmdCancel->hide();
    PicMsg = new QLabel;
    PicMsg->setObjectName("PicMsg");
    PicMsg->setMinimumWidth(160);
    PicMsg->hide();
    Pbar = new QProgressBar;
    Pbar->setObjectName("Pbar");
    Pbar->setMaximumWidth(130);
    // The bar and the cancel button start hidden together. MostrarAvance looks only at the bar to
    // decide whether to show both, so their visibility has to change as a pair.
    Pbar->hide();
    hf->addWidget(Label1);
    hf->addWidget(CboRegistros);
    hf->addWidget(txtBuscar, 2);
    hf->addWidget(CboFiltroCampo, 1);
    hf->addWidget(btnBuscar_);
    hf->addWidget(btnActualizar);
    hf->addWidget(btnAjustar);
    hf->addWidget(btnExcel_);
    hf->addWidget(CmdCancel);
    hf->addWidget(PicMsg, 1);
    hf->addWidget(Pbar);

    // Command bar.
    FrmComandos = new QFrame;
    FrmComandos->setObjectName("FrmComandos");
    auto* hc = new QHBoxLayout(FrmComandos);
    hc->setContentsMargins(2, 2, 2, 2);
    cmdPrimero = boton("cmdPrimero", QStringLiteral("|◀"), "Primer Página");
    cmdAnterior = boton("cmdAnterior", QStringLiteral("◀"), "Página Anterior");
    cmdSiguiente = boton("cmdSiguiente", QStringLiteral("▶"), "Página Siguiente");
    cmdUltimo = boton("cmdUltimo", QStringLiteral("▶|"), "Última Página");
    lblPaginas = new QLabel("Página 1 de 1");
    lblPaginas->setObjectName("lblPaginas");
    lblPaginas->setAlignment(Qt::AlignCenter);
    lblPaginas->setFrameShape(QFrame::Box);
    lblPaginas->setMinimumWidth(110);
    auto* lblPagSelect = new QLabel("Página:");
    lblPagSelect->setObjectName("lblPagSelect");
    cboPagSelect = new QComboBox;
    cboPagSelect->setObjectName("cboPagSelect");
    // ArmarListaPaginas casts this model to QStringListModel without checking, so the combo must
    // not keep its default model or be given one of another type.
    cboPagSelect->setModel(new QStringListModel(cboPagSelect));
    cboPagSelect->setMinimumContentsLength(5);
    lblPagSelect->setBuddy(cboPagSelect);
    Toolbar2 = herramienta("Orden", QStringLiteral("Orden"), "Opciones de Ordenamiento");
    menuOrden_ = new QMenu(Toolbar2);
    menuOrden_->addAction("  Ordemaniento Individual")->setData("ActualPage");
    menuOrden_->addAction("  Ordenamiento Múltiple")->setData("AllPage");
    Toolbar2->setMenu(menuOrden_);
    Toolbar2->setPopupMode(QToolButton::InstantPopup);
    ImgOrdenAsc = herramienta("ImgOrdenAsc", QStringLiteral("▲"), "Orden Ascendente");
    ImgOrdenDesc = herramienta("ImgOrdenDesc", QStringLiteral("▼"), "Orden Descendente");
    ImgOrdenN = herramienta("ImgOrdenN", QStringLiteral("●"), "Orden Natural");
    cmdColumnas = boton("cmdColumnas", "Columnas");
    // It stays hidden until LoadXqDBGrid knows whether the query allows choosing columns.
    cmdColumnas->hide();
    LblTotalReg = new QLabel("Total Reg: ");
    LblTotalReg->setObjectName("LblTotalReg");
    hc->addWidget(cmdPrimero);
    hc->addWidget(cmdAnterior);
    hc->addWidget(lblPaginas);
    hc->addWidget(cmdSiguiente);
    hc->addWidget(cmdUltimo);
    hc->addWidget(lblPagSelect);
    hc->addWidget(cboPagSelect);
    hc->addWidget(Toolbar2);
    hc->addWidget(ImgOrdenAsc);
    hc->addWidget(ImgOrdenDesc);
    hc->addWidget(ImgOrdenN);
    hc->addWidget(cmdColumnas);
    // The stretch takes the spare width, which keeps the total at the right edge.
    hc->addStretch(1);
    hc->addWidget(LblTotalReg);

    StatusBar1 = new QLabel(" Orden: ");
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFrameShape(QFrame::StyledPanel);

    disposicion_ = new QVBoxLayout(this);
    disposicion_->setContentsMargins(0, 0, 0, 0);
    disposicion_->setSpacing(2);
    Disponer();

    // Behaviour.
    connect(cboPagSelect, &QComboBox::currentIndexChanged, this, &XqDbGrid::AlElegirPagina);
    connect(cmdPrimero, &QPushButton::clicked, this, &XqDbGrid::PrimeraPagina);
    connect(cmdAnterior, &QPushButton::clicked, this, &XqDbGrid::PaginaAnterior);
    connect(cmdSiguiente, &QPushButton::clicked, this, &XqDbGrid::PaginaSiguiente);
    connect(cmdUltimo, &QPushButton::clicked, this, &XqDbGrid::UltimaPaginaCmd);
    // The activated signal comes from the user's choice and not from setting the index in code, so
    // a change made by the program does not start a load. The listed sizes already lie between 5
    // and 2000 and skip the limits applied to typed ones.
    connect(CboRegistros, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        pageSize_ = CboRegistros->itemText(i).toInt();
        cancelarCarga_ = false;
        CargarPaginas();
    });
    connect(CboRegistros->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ElegirTamanoPagina(CboRegistros->currentText()); });
    // The signal also follows setText, so putting the prompt back after a search restores its
    // colour without further calls.
    connect(txtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) {
        QPalette p = txtBuscar->palette();
        p.setColor(QPalette::Text, (t.isEmpty() || t == kPrompt) ? QColor(2, 0, 0) : QColor(Qt::black));
        txtBuscar->setPalette(p);
    });
    connect(txtBuscar, &QLineEdit::returnPressed, this, [this] {
        BuscarTexto();
        // A load may have moved the focus away. Coming back raises FocusIn, where eventFilter
        // clears the prompt so the next text can be typed at once.
        txtBuscar->setFocus();
    });
    connect(btnBuscar_, &QToolButton::clicked, this, &XqDbGrid::BuscarTexto);
    connect(menuBuscar_, &QMenu::triggered, this,
            [this](QAction* a) { ElegirEntradaMenu(menuBuscar_, menuBuscar_->actions().indexOf(a) + 1); });
    connect(menuOrden_, &QMenu::triggered, this,
            [this](QAction* a) { ElegirEntradaMenu(menuOrden_, menuOrden_->actions().indexOf(a) + 1); });
    connect(btnActualizar, &QToolButton::clicked, this, &XqDbGrid::Actualizar);
    connect(btnAjustar, &QToolButton::clicked, this, [this] {
        AjustarColumnas();
        emit ColumnsAdjusted();
    });
    connect(btnExcel_, &QToolButton::clicked, this, &XqDbGrid::ExportarVista);
    // The click only raises a flag. CargarPaginas tests it before building its statement, and the
    // commands that start a new load lower it first.
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancelarCarga_ = true; });
    connect(ImgOrdenAsc, &QToolButton::clicked, this, &XqDbGrid::ImgOrdenAsc_Click);
    connect(ImgOrdenDesc, &QToolButton::clicked, this, &XqDbGrid::ImgOrdenDesc_Click);
    connect(ImgOrdenN, &QToolButton::clicked, this, &XqDbGrid::ImgOrdenN_Click);
    connect(cmdColumnas, &QPushButton::clicked, this, &XqDbGrid::AbrirSelectorColumnas);

    // Inner grid events, passed on to the host.
    connect(MsFlexGrid, &QAbstractItemView::clicked, this, [this] {
        PintarCeldaActual(true);
        emit MsFlexGridClick();
    });
    connect(MsFlexGrid, &QAbstractItemView::doubleClicked, this, [this] { emit MsFlexGridDblClick(); });
    connect(MsFlexGrid, &FlexGrid::GanoFoco, this, [this] { emit MsFlexGridGotFocus(); });
    connect(MsFlexGrid, &FlexGrid::PerdioFoco, this, [this] { emit MsFlexGridLostFocus(); });
    // PintarCeldaActual paints the current cell, so this has to arrive while Row and Col still
    // point at the cell being left; otherwise the old one would keep its highlight.
    connect(MsFlexGrid, &FlexGrid::Salio, this, [this] {
        PintarCeldaActual(false);
        emit MSFlexGridLeaveCell();
    });
    connect(MsFlexGrid, &FlexGrid::Entro, this, [this] {
        PintarCeldaActual(true);
        emit MsFlexGridEnterCell();
    });
    connect(MsFlexGrid, &FlexGrid::FilaColCambio, this, [this] { emit MSFlexGridRowColChange(); });
    // The key handlers are assigned as callbacks because the grid needs an answer: TeclaGrilla
    // returns true when the key has been used up, and the arguments go by reference so they can be
    // changed.
    MsFlexGrid->alTeclaAbajo = [this](int& codigo, int& shift) { return TeclaGrilla(codigo, shift); };
    MsFlexGrid->alTeclaPresionada = [this](int& ascii) { emit MSFlexGridKeyPress(ascii); };
    MsFlexGrid->alTeclaArriba = [this](int& codigo, int& shift) { emit MSFlexGridKeyUp(codigo, shift); };
    MsFlexGrid->alBotonAbajo = [this](int boton, int shift, float x, float y) {
        emit MSFlexGridMouseDown(boton, shift, x, y);
    };
    // Changes made by code count too: when Inicializa clears a box that held text, the host
    // receives this signal.
    connect(txtEdit, &QLineEdit::textChanged, this, [this] { emit txtEditChange(); });
}

// Rebuilds the vertical order from the two alignment values, at construction and whenever one of
// them changes. Taking an item out of the layout does not delete its widget, so the same bars are
// added again. With the command bar at 1 and the filter bar at 2 the order is commands, grid,
// filters, status; any other values put filters on top and commands below.
void XqDbGrid::Disponer() {
    while (disposicion_->count() > 0) disposicion_->takeAt(0);
    // Filter bar on top (1) or below the grid (2); command bar below (2) or on top (1).
    if (alignCommandBar_ == 1) disposicion_->addWidget(FrmComandos);
    if (alignFilterBar_ != 2) disposicion_->addWidget(FrmFiltros);
    // Only the grid has a stretch factor, so it takes the height the bars leave over.
    disposicion_->addWidget(MsFlexGrid, 1);
    if (alignFilterBar_ == 2) disposicion_->addWidget(FrmFiltros);
    if (alignCommandBar_ != 1) disposicion_->addWidget(FrmComandos);
    disposicion_->addWidget(StatusBar1);
}

void XqDbGrid::setAlignCommandBar(int v) {
    // The value is stored as given: 1 means on top and anything else means below.
    alignCommandBar_ = v;
    Disponer();
}

void XqDbGrid::setAlignFilterBar(int v) {
    // Here only 2 means below the grid; any other value leaves the filters above it.
    alignFilterBar_ = v;
    Disponer();
}

void XqDbGrid::ConfigurarFlexGridModern() {
    // The look is set once; setting it again restyles every row for nothing.
    if (MsFlexGrid->property("estilado").toBool()) return;
    // The mark lives on the grid widget itself, so later calls of LoadXqDBGrid for another query
    // find it and return at once.
    MsFlexGrid->setProperty("estilado", true);
    QFont f(QStringLiteral("Segoe UI"), 9);
    MsFlexGrid->setFont(f);
    MsFlexGrid->setFrameShape(QFrame::NoFrame);
    // The focus frame is switched off only if the delegate is a DelegadoTexto; with another
    // delegate the cast gives null and the step is skipped.
    if (auto* d = dynamic_cast<DelegadoTexto*>(MsFlexGrid->itemDelegate())) d->setMarcoFoco(false);
    MsFlexGrid->setShowGrid(true);
    MsFlexGrid->setStyleSheet(
        "QTableView { outline: 0; gridline-color: rgb(220, 220, 220); background-color: rgb(250, 250, 250);"
        " selection-background-color: rgb(200, 220, 255); selection-color: black; }"
        "QHeaderView::section { background-color: rgb(230, 230, 230); color: black;"
        " border: 1px solid rgb(180, 180, 180); font-weight: bold; }");
    MsFlexGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Heights are given in twips, 1440 to the inch: 300 of them are 20 pixels at 96 dpi. Using the
    // same value as minimum and default keeps rows from being dragged below their normal height.
    MsFlexGrid->verticalHeader()->setMinimumSectionSize(MsFlexGrid->Pixeles(300));
    MsFlexGrid->verticalHeader()->setDefaultSectionSize(MsFlexGrid->Pixeles(300));
}

// ---------------------------------------------------------------------------
// The edit box's events, and the search box's focus.

bool XqDbGrid::eventFilter(QObject* o, QEvent* e) {
    // The page size takes digits only: Backspace is discarded like any
    // other key that is not one.
    if ((o == CboRegistros || o == CboRegistros->lineEdit()) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace)
        return true;
    if (o == txtBuscar) {
        // The colour goes through the palette: a style sheet re-polishes the
        // box, and a search moves the focus to the rows and back.
        const auto fondo = [this](const QColor& color) {
            QPalette p = txtBuscar->palette();
            p.setColor(QPalette::Base, color);
            txtBuscar->setPalette(p);
        };
        if (e->type() == QEvent::FocusIn) {
            // Only the prompt is cleared, so a text the user left there survives. Leaving the box
            // does not put the prompt back, which does no harm because BuscarTexto treats an empty
            // box and the prompt alike.
            if (txtBuscar->text() == kPrompt) txtBuscar->clear();
            fondo(QColor(255, 252, 229));
        } else if (e->type() == QEvent::FocusOut) {
            fondo(Qt::white);
        }
        // Returning false lets the box handle the event as usual; the filter only adds the
        // colours.
        return false;
    }
    if (o == txtEdit) {
        switch (e->type()) {
        case QEvent::FocusIn:
            // The highlight passes from the cell to the edit box: the cell goes back to plain
            // white and the box takes the cyan and the bold. Row 0 is the header and is left
            // alone. This happens whatever pPintaFilaSel says.
            if (MsFlexGrid->Row() >= 1) {
                try {
                    MsFlexGrid->SetCellFontBold(false);
                    MsFlexGrid->SetCellBackColor(Qt::white);
                } catch (...) {}
            }
            txtEdit->setStyleSheet("QLineEdit { background-color: rgb(0, 255, 255); font-weight: bold; }");
            emit txtEditGotFocus();
            break;
        case QEvent::FocusOut:
            txtEdit->setStyleSheet("QLineEdit { background-color: white; }");
            emit txtEditLostFocus();
            break;
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            // The host receives 1 for the left button, 2 for the right and 4 for any other.
            int b = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2 : 4;
            int s = FlexGrid::EstadoShift(me->modifiers());
            // The host works in twips measured from the corner of the edit box, so pixels are
            // converted: 10 pixels are 150 twips at 96 dpi. Fractions of a pixel are dropped
            // first.
            float x = float(MsFlexGrid->Twips(int(me->position().x())));
            float y = float(MsFlexGrid->Twips(int(me->position().y())));
            emit txtEditMouseDown(b, s, x, y);
            // The click is announced on the press, right after the mouse-down signal, and does not
            // wait for the release.
            emit txtEditClick();
            break;
        }
        case QEvent::MouseButtonDblClick: emit txtEditDblClick(); break;
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            int codigo = FlexGrid::CodigoTecla(ke->key());
            int shift = FlexGrid::EstadoShift(ke->modifiers());
            emit txtEditKeyDown(codigo, shift);
            // A host that sets the code to zero cancels the key: the box never sees it, and the
            // key-press signal below is not sent either.
            if (codigo == 0) return true;
            // Keys that produce no text, such as the arrows, raise only the key-down signal. For
            // the others the first character goes out, and a zero left by the host keeps it from
            // being typed.
            if (!ke->text().isEmpty()) {
                int ascii = ke->text().at(0).unicode();
                emit txtEditKeyPress(ascii);
                if (ascii == 0) return true;
            }
            break;
        }
        default: break;
        }
    }
    // Events not consumed above go on to the base class, so focus, mouse and ordinary keys still
    // reach the edit box after the host has been told.
    return QWidget::eventFilter(o, e);
}
