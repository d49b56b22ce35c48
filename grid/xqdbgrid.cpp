#include "xqdbgrid.h"

#include "abrir.h"
#include "dialogos.h"
#include "exportar_excel.h"
#include "exportar_excel_reportes.h"
#include "formatos.h"
#include "frmcampos.h"
#include "liberar_aparte.h"
#include "moneda.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kPrompt = QStringLiteral("Ingrese el texto a buscar...");
const QString kTitulo = QStringLiteral("Aviso al Usuario");

// &HBBGGRR as the hosts write colours.
QColor ColorVb(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

QString SinMarca(QString t) { return t.replace(QStringLiteral("» "), QString()).trimmed(); }

} // namespace

XqDbGrid::XqDbGrid(QWidget* padre) : QWidget(padre), consulta_(gConexion()) {
    setObjectName("XqDbGrid1");
    ConstruirControles();
    paginaActual_ = 1;
    camposSel_.clear();
    setEnabled(false);
    ConfigurarFlexGridModern();
    abrirArchivo = [](const QString& ruta) { AbreArchivo(ruta, false); };
}

XqDbGrid::~XqDbGrid() {
    // The children outlive this body: a focused one that loses its focus
    // while being destroyed (the page-size box emits "activated" on focus
    // out) must find nothing connected to this half-destroyed grid.
    for (QObject* hijo : findChildren<QObject*>()) {
        hijo->disconnect(this);
        hijo->removeEventFilter(this);
    }
    CancelarCuenta();
}

// ---------------------------------------------------------------------------
// Parts and layout

void XqDbGrid::ConstruirControles() {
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
    CboRegistros->setInsertPolicy(QComboBox::NoInsert);
    CboRegistros->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"});
    CboRegistros->setCurrentIndex(-1);
    CboRegistros->setEditText(QString());
    CboRegistros->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), CboRegistros));
    Label1->setBuddy(CboRegistros);
    txtBuscar = new QLineEdit(kPrompt);
    txtBuscar->setObjectName("txtBuscar");
    txtBuscar->installEventFilter(this);
    CboFiltroCampo = new QComboBox;
    CboFiltroCampo->setObjectName("CboFiltroCampo");
    CboFiltroCampo->addItem("Todos");
    CboFiltroCampo->setStyleSheet("QComboBox { background-color: rgb(255, 224, 192); }");
    btnBuscar_ = herramienta("BUSCAR", QStringLiteral("Buscar"), "Buscar");
    menuBuscar_ = new QMenu(btnBuscar_);
    menuBuscar_->addAction("  Buscar en Página Actual")->setData("ActualPage");
    menuBuscar_->addAction("  Buscar en todas las Páginas")->setData("AllPage");
    btnBuscar_->setMenu(menuBuscar_);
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
    connect(CboRegistros, &QComboBox::activated, this, [this](int i) {
        if (i < 0) return;
        pageSize_ = CboRegistros->itemText(i).toInt();
        cancelarCarga_ = false;
        CargarPaginas();
    });
    connect(CboRegistros->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ElegirTamanoPagina(CboRegistros->currentText()); });
    connect(txtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) {
        QPalette p = txtBuscar->palette();
        p.setColor(QPalette::Text, (t.isEmpty() || t == kPrompt) ? QColor(2, 0, 0) : QColor(Qt::black));
        txtBuscar->setPalette(p);
    });
    connect(txtBuscar, &QLineEdit::returnPressed, this, [this] {
        BuscarTexto();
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
    connect(MsFlexGrid, &FlexGrid::Salio, this, [this] {
        PintarCeldaActual(false);
        emit MSFlexGridLeaveCell();
    });
    connect(MsFlexGrid, &FlexGrid::Entro, this, [this] {
        PintarCeldaActual(true);
        emit MsFlexGridEnterCell();
    });
    connect(MsFlexGrid, &FlexGrid::FilaColCambio, this, [this] { emit MSFlexGridRowColChange(); });
    MsFlexGrid->alTeclaAbajo = [this](int& codigo, int& shift) { return TeclaGrilla(codigo, shift); };
    MsFlexGrid->alTeclaPresionada = [this](int& ascii) { emit MSFlexGridKeyPress(ascii); };
    MsFlexGrid->alTeclaArriba = [this](int& codigo, int& shift) { emit MSFlexGridKeyUp(codigo, shift); };
    MsFlexGrid->alBotonAbajo = [this](int boton, int shift, float x, float y) {
        emit MSFlexGridMouseDown(boton, shift, x, y);
    };
    connect(txtEdit, &QLineEdit::textChanged, this, [this] { emit txtEditChange(); });
}

void XqDbGrid::Disponer() {
    while (disposicion_->count() > 0) disposicion_->takeAt(0);
    // Filter bar on top (1) or below the grid (2); command bar below (2) or on top (1).
    if (alignCommandBar_ == 1) disposicion_->addWidget(FrmComandos);
    if (alignFilterBar_ != 2) disposicion_->addWidget(FrmFiltros);
    disposicion_->addWidget(MsFlexGrid, 1);
    if (alignFilterBar_ == 2) disposicion_->addWidget(FrmFiltros);
    if (alignCommandBar_ != 1) disposicion_->addWidget(FrmComandos);
    disposicion_->addWidget(StatusBar1);
}

void XqDbGrid::setAlignCommandBar(int v) {
    alignCommandBar_ = v;
    Disponer();
}

void XqDbGrid::setAlignFilterBar(int v) {
    alignFilterBar_ = v;
    Disponer();
}

void XqDbGrid::ConfigurarFlexGridModern() {
    // The look is set once; setting it again restyles every row for nothing.
    if (MsFlexGrid->property("estilado").toBool()) return;
    MsFlexGrid->setProperty("estilado", true);
    QFont f(QStringLiteral("Segoe UI"), 9);
    MsFlexGrid->setFont(f);
    MsFlexGrid->setFrameShape(QFrame::NoFrame);
    MsFlexGrid->setShowGrid(true);
    MsFlexGrid->setStyleSheet(
        "QTableView { gridline-color: rgb(220, 220, 220); background-color: rgb(250, 250, 250);"
        " selection-background-color: rgb(200, 220, 255); selection-color: black; }"
        "QHeaderView::section { background-color: rgb(230, 230, 230); color: black;"
        " border: 1px solid rgb(180, 180, 180); font-weight: bold; }");
    MsFlexGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    MsFlexGrid->verticalHeader()->setMinimumSectionSize(MsFlexGrid->Pixeles(300));
    MsFlexGrid->verticalHeader()->setDefaultSectionSize(MsFlexGrid->Pixeles(300));
}

// ---------------------------------------------------------------------------
// Properties

void XqDbGrid::setConString(const QString& cadena) {
    ConexionDatos& c = gConexion();
    if (!c.Conectado()) c.Conectar(cadena);
}

void XqDbGrid::MarcarMenu(QMenu* menu, int valor) {
    const auto acciones = menu->actions();
    if (valor < 1 || valor > acciones.size()) throw std::out_of_range("Subíndice fuera del intervalo");
    acciones[valor - 1]->setText(QStringLiteral("» ") + SinMarca(acciones[valor - 1]->text()));
    const int otra = valor == 1 ? 2 : 1;
    acciones[otra - 1]->setText(SinMarca(acciones[otra - 1]->text()));
}

void XqDbGrid::setFind(int v) {
    find_ = v;
    MarcarMenu(menuBuscar_, v);
}

void XqDbGrid::setOrder(int v) {
    order_ = v;
    MarcarMenu(menuOrden_, v);
}

void XqDbGrid::ElegirEntradaMenu(QMenu* menu, int indice) {
    const auto acciones = menu->actions();
    if (indice < 1 || indice > acciones.size()) return;
    QAction* a = acciones[indice - 1];
    if (a->text().contains(QStringLiteral("»"))) return;
    a->setText(QStringLiteral("» ") + a->text().trimmed());
    QAction* otra = acciones[indice == 1 ? 1 : 0];
    otra->setText(QString(otra->text()).replace(QStringLiteral("» "), QStringLiteral("  ")));
    if (menu == menuBuscar_) find_ = indice;
    else order_ = indice;
}

void XqDbGrid::setOrderBy(const QString& v) {
    orderBy_ = v;
    orden_.clear();
    ResolverOrderByGuardado();
}

QVariantList XqDbGrid::ColWidths() const {
    QVariantList l;
    for (int c = 0; c < MsFlexGrid->Cols(); ++c) l << MsFlexGrid->ColWidth(c);
    return l;
}

void XqDbGrid::setColWidths(const QVariantList& anchos) {
    for (int c = 0; c < anchos.size() && c < MsFlexGrid->Cols(); ++c) MsFlexGrid->SetColWidth(c, anchos[c].toInt());
}

void XqDbGrid::LeerPropiedades(const QVariantMap& g) {
    auto texto = [&](const char* n, const QString& def) { return g.contains(n) ? g.value(n).toString() : def; };
    auto entero = [&](const char* n, int def) { return g.contains(n) ? g.value(n).toInt() : def; };
    auto logico = [&](const char* n, bool def) { return g.contains(n) ? g.value(n).toBool() : def; };
    auto paso = [](const std::function<void()>& f) {
        try { f(); } catch (const std::exception&) {}
    };
    paso([&] { sql_ = texto("SQL", ""); });
    paso([&] { primaryKey_ = texto("PrimaryKey", "ID"); });
    paso([&] { setFind(entero("Find", 2)); });
    paso([&] { setOrder(entero("Order", 1)); });
    paso([&] { setAlignCommandBar(entero("AlignCommandBar", 2)); });
    paso([&] { setAlignFilterBar(entero("AlignFilterBar", 1)); });
    paso([&] { pageSize_ = entero("PageSize", 5); });
    paso([&] { anchoColFijo_ = logico("AnchoColFijo", true); });
    paso([&] { camposSel_ = texto("CamposSel", ""); });
    paso([&] { campos_ = texto("Campos", ""); });
    paso([&] { ordinalSel_ = texto("OrdinalSel", ""); });
    paso([&] { setColumnas(logico("Columnas", false)); });
    paso([&] { ocultarOrdenar_ = logico("OcultarOrdenar", false); });
    paso([&] { setOrderBy(texto("OrderBy", "")); });
    paso([&] { setOrdenSent(entero("OrdenSent", 0)); });
    paso([&] { setFormatDate(entero("FormatDate", 103)); });
}

QVariantMap XqDbGrid::GrabarPropiedades() const {
    QVariantMap g;
    g["SQL"] = sql_;
    g["PrimaryKey"] = primaryKey_;
    if (find_ != 2) g["Find"] = find_;
    if (order_ != 1) g["Order"] = order_;
    if (alignCommandBar_ != 2) g["AlignCommandBar"] = alignCommandBar_;
    if (alignFilterBar_ != 1) g["AlignFilterBar"] = alignFilterBar_;
    g["PageSize"] = pageSize_;
    g["AnchoColFijo"] = anchoColFijo_;
    g["CamposSel"] = camposSel_;
    g["Campos"] = campos_;
    g["OrdinalSel"] = ordinalSel_;
    g["Columnas"] = columnas_;
    g["OcultarOrdenar"] = ocultarOrdenar_;
    g["OrderBy"] = orderBy_;
    g["OrdenSent"] = ordenSent_;
    g["FormatDate"] = formatDate_;
    return g;
}

QString XqDbGrid::ClaveGrilla() const {
    const QString k = primaryKey_.trimmed();
    return k.isEmpty() ? QStringLiteral("ID") : k;
}

// ---------------------------------------------------------------------------
// Loading

void XqDbGrid::LoadXqDBGrid() {
    mapaAlias_.Construir(sql_);
    setEnabled(true);
    cmdColumnas->setVisible(columnas_);
    for (QWidget* w : {static_cast<QWidget*>(ImgOrdenN), static_cast<QWidget*>(ImgOrdenDesc),
                       static_cast<QWidget*>(ImgOrdenAsc), static_cast<QWidget*>(Toolbar2)})
        w->setVisible(!ocultarOrdenar_);
    sql_ += QLatin1Char(' ');
    tablaConsulta_ = SqlGrilla::TablaConsulta(sql_);
    cantidadRegistros_ = 0;
    cuentaValida_ = false;
    paginaActual_ = 1;
    ultimaPagina_ = 0;
    filtro_ = FiltroGrilla();
    columnaOrden_ = 0;
    camposFecha_.clear();
    CargarCampos();
    cancelarCarga_ = false;
    if (columnas_) LeerCampos();
    ConfigurarFlexGridModern();
    CargarPaginas();
}

void XqDbGrid::CargarCampos() {
    txtBuscar->setText(kPrompt);
    nombresCampos_.clear();
    CboFiltroCampo->clear();
    CboFiltroCampo->addItem("Todos");
    campos_.clear();
    vista_.clear();
    const Desenlace d = EjecutarPaso("CargarCampos", [&] {
        consulta_.FijarSql(sql_, primaryKey_);
        consulta_.Sondear();
    });
    if (d != Desenlace::Hecho) return;
    const auto& cols = consulta_.Columnas();
    const int k = consulta_.IndiceClave();

    // The user's set, when it names only columns the query still has.
    bool modoConjunto = !camposSel_.trimmed().isEmpty();
    QVector<int> elegidas;
    if (modoConjunto) {
        for (const QString& n : ColumnasGrilla::NombresDeLista(camposSel_)) {
            const int i = consulta_.IndiceColumna(n);
            if (i < 0) { modoConjunto = false; break; }
            if (!elegidas.contains(i)) elegidas << i;
        }
        if (elegidas.isEmpty()) modoConjunto = false;
    }
    for (int i = 0; i < cols.size(); ++i) {
        const bool fecha = cols[i].tipo == TipoColumna::Fecha;
        const bool dec = cols[i].tipo == TipoColumna::Decimal;
        if (!nombresCampos_.isEmpty()) nombresCampos_ += (fecha || dec) ? QStringLiteral(",") : QStringLiteral(", ");
        nombresCampos_ += u'[' + cols[i].nombre + u']';
    }
    if (modoConjunto) {
        if (k >= 0) { elegidas.removeAll(k); elegidas << k; }
        vista_ = elegidas;
        for (int i : vista_)
            if (i != k) CboFiltroCampo->addItem(cols[i].nombre);
        campos_ = camposSel_;
    } else {
        for (int i = 0; i < cols.size(); ++i) {
            vista_ << i;
            CboFiltroCampo->addItem(cols[i].nombre);
            const bool fecha = cols[i].tipo == TipoColumna::Fecha;
            const bool dec = cols[i].tipo == TipoColumna::Decimal;
            if (fecha) camposFecha_ += QStringLiteral("|%1|").arg(i);
            QString entrada;
            if (fecha) entrada = QStringLiteral("CONVERT(NVARCHAR,[%1],%2) AS [%1]").arg(cols[i].nombre).arg(formatDate_);
            else if (dec) entrada = QStringLiteral("CONVERT(Decimal(14,2),[%1]) AS [%1]").arg(cols[i].nombre);
            else entrada = u'[' + cols[i].nombre + u']';
            campos_ += (campos_.isEmpty() ? QString() : QStringLiteral(", ")) + entrada;
        }
    }
    ResolverOrderByGuardado();
}

void XqDbGrid::ResolverOrderByGuardado() {
    if (!orden_.isEmpty() || consulta_.Columnas().isEmpty()) return;
    const int p = orderBy_.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (p < 0 || ordenSent_ == 0) return;
    for (const QString& item : SqlGrilla::DividirLista(orderBy_.mid(p + 8))) {
        bool desc = false;
        const int i = consulta_.IndiceColumna(SqlGrilla::QuitarDireccion(item, &desc));
        if (i >= 0) orden_ << OrdenColumna{consulta_.Columnas()[i].nombreSql, desc, QString()};
    }
}

void XqDbGrid::AlElegirPagina(int indice) {
    if (indice < 0) return;
    paginaActual_ = indice + 1;
    MostrarPagina();
    if (!sincronizando_) CargarGrid();
}

void XqDbGrid::MostrarPagina() {
    if (paginaActual_ == 0) paginaActual_ = 1;
    if (ultimaPagina_ == 0) ultimaPagina_ = 1;
    lblPaginas->setText(QStringLiteral(" Página %1 de %2").arg(paginaActual_).arg(ultimaPagina_));
    if (paginaActual_ - 1 < cboPagSelect->count()) cboPagSelect->setCurrentIndex(paginaActual_ - 1);
}

void XqDbGrid::ArmarListaPaginas(qint64 paginas) {
    QStringList lista;
    lista.reserve(int(std::min<qint64>(paginas, 1 << 24)));
    for (qint64 i = 1; i <= paginas; ++i) lista << QString::number(i);
    if (lista.isEmpty()) lista << QStringLiteral("1");
    const QSignalBlocker bloqueo(cboPagSelect);
    static_cast<QStringListModel*>(cboPagSelect->model())->setStringList(lista);
    cboPagSelect->setCurrentIndex(-1);
}

// Counts the rows of the view; false when the count failed and the user
// left it.
bool XqDbGrid::Contar() {
    setCursor(Qt::WaitCursor);
    const Desenlace d = EjecutarPaso("CargarPaginas", [&] { cantidadRegistros_ = consulta_.Contar(filtro_); });
    unsetCursor();
    cuentaValida_ = d == Desenlace::Hecho;
    return d != Desenlace::Abandonado;
}

void XqDbGrid::CargarPaginas() {
    Pbar->setRange(0, 100);
    Pbar->setValue(30);
    Pbar->show();
    CmdCancel->show();
    PicMsg->hide();
    if (cancelarCarga_) return;
    // A count still running belongs to a view no longer shown.
    if (!cuentaValida_) CancelarCuenta();
    cargaFallida_ = false;
    sqlConsulta_ = consulta_.Sentencia(vista_, filtro_, OrdenParaCarga(), valoresConsulta_);
    const int tam = std::max(1, pageSize_);
    if (!cuentaValida_ && contarDespues && consulta_.Paginable()) {
        // The page first; the rows are counted once it shows (or when a
        // page number is asked for), so a large query opens at once.
        cuentaPendiente_ = true;
        if (paginaActual_ < 1) paginaActual_ = 1;
        ultimaPagina_ = paginaActual_;
        ArmarListaPaginas(paginaActual_);
        MostrarPagina();
        lblPaginas->setText(QStringLiteral(" Página %1 de ...").arg(paginaActual_));
        CmdCancel->hide();
        Pbar->hide();
        if (cargaFallida_) {
            cuentaPendiente_ = false;
            return;
        }
        if (paginaActual_ == 1 && filasPagina_ < tam) {
            // The whole view fits on its first page: that is the count.
            cuentaPendiente_ = false;
            cantidadRegistros_ = filasPagina_;
            cuentaValida_ = true;
            if (cantidadRegistros_ == 0 && !filtro_.Vacio()) {
                // A search that finds nothing is dropped.
                filtro_ = FiltroGrilla();
                cuentaValida_ = false;
                CargarPaginas();
                return;
            }
            ArmarListaPaginas(1);
            ultimaPagina_ = 1;
            const QSignalBlocker b(cboPagSelect);
            MostrarPagina();
            return;
        }
        if (filasPagina_ == 0) {
            CompletarCuenta(); // past the end: count now and show the last page
            return;
        }
        IniciarCuenta();
        return;
    }
    if (!cuentaValida_) {
        if (!Contar()) {
            cargaFallida_ = true;
            CmdCancel->hide();
            Pbar->hide();
            return;
        }
        if (cuentaValida_ && cantidadRegistros_ == 0 && !filtro_.Vacio()) {
            filtro_ = FiltroGrilla();
            sqlConsulta_ = consulta_.Sentencia(vista_, filtro_, OrdenParaCarga(), valoresConsulta_);
            Contar();
        }
    }
    Pbar->setValue(70);
    const qint64 paginas = (cantidadRegistros_ + tam - 1) / tam;
    ArmarListaPaginas(paginas);
    Pbar->setValue(90);
    if (paginaActual_ > paginas) paginaActual_ = int(paginas);
    ultimaPagina_ = int(paginas);
    Pbar->setValue(100);
    MostrarPagina();
    CmdCancel->hide();
    Pbar->hide();
}

ContadorGrilla* XqDbGrid::Contador() {
    ConexionDatos& c = gConexion();
    if (!c.Conectado()) return nullptr;
    const QString cadena = c.CadenaConexion();
    if (!contador_ || conexionContador_ != cadena) {
        contador_.reset();
        contador_ = std::make_unique<ContadorGrilla>(c);
        connect(contador_.get(), &ContadorGrilla::Contado, this, &XqDbGrid::AlContar);
        conexionContador_ = cadena;
    }
    return contador_->Disponible() ? contador_.get() : nullptr;
}

void XqDbGrid::IniciarCuenta() {
    ContadorGrilla* k = consulta_.Paginable() ? Contador() : nullptr;
    if (!k) {
        QTimer::singleShot(0, this, &XqDbGrid::CompletarCuenta);
        return;
    }
    pedidoCuenta_ = k->Pedir(consulta_.SentenciaCuenta(filtro_), filtro_.valores);
}

void XqDbGrid::CancelarCuenta() {
    if (pedidoCuenta_ != 0 && contador_) contador_->Cancelar();
    pedidoCuenta_ = 0;
}

void XqDbGrid::AlContar(quint64 pedido, qint64 filas, bool ok, const QString&) {
    if (pedido == 0 || pedido != pedidoCuenta_ || !cuentaPendiente_) return;
    pedidoCuenta_ = 0;
    cuentaPendiente_ = false;
    if (ok) {
        cantidadRegistros_ = filas;
        cuentaValida_ = true;
    } else if (!Contar()) {
        return; // counted here again, so a failure is shown as before
    }
    AplicarCuenta();
}

void XqDbGrid::CompletarCuenta() {
    if (!cuentaPendiente_) return;
    cuentaPendiente_ = false;
    const quint64 pedido = pedidoCuenta_;
    pedidoCuenta_ = 0;
    qint64 filas = 0;
    if (pedido != 0 && contador_ && contador_->Esperar(pedido, &filas)) {
        cantidadRegistros_ = filas;
        cuentaValida_ = true;
    } else if (!Contar()) {
        return;
    }
    AplicarCuenta();
}

void XqDbGrid::AplicarCuenta() {
    if (cantidadRegistros_ == 0 && !filtro_.Vacio()) {
        filtro_ = FiltroGrilla();
        cuentaValida_ = false;
        contarDespues = false;
        CargarPaginas();
        contarDespues = true;
        return;
    }
    const int tam = std::max(1, pageSize_);
    const qint64 paginas = (cantidadRegistros_ + tam - 1) / tam;
    ArmarListaPaginas(paginas);
    ultimaPagina_ = int(std::max<qint64>(paginas, 1));
    if (paginaActual_ > paginas) {
        // The page asked for is past the end: show the last one.
        paginaActual_ = int(std::max<qint64>(paginas, 1));
        MostrarPagina();
        return;
    }
    const QSignalBlocker b(cboPagSelect);
    MostrarPagina();
}

void XqDbGrid::CargarPagina(int cual) {
    CompletarCuenta();
    if (cual > ultimaPagina_ || cual < 1) return;
    paginaActual_ = cual;
    lblPaginas->setText(QStringLiteral(" Página %1 de %2").arg(paginaActual_).arg(ultimaPagina_));
    cboPagSelect->setCurrentIndex(cual - 1);
    MostrarPagina();
}

QVector<OrdenColumna> XqDbGrid::OrdenParaCarga() const { return ordenSent_ == 0 ? QVector<OrdenColumna>() : orden_; }

QString XqDbGrid::NombreColumnaGrid(int col) const {
    const int i = IndiceConsulta(col);
    return i < 0 ? QString() : consulta_.Columnas()[i].nombre;
}

int XqDbGrid::IndiceConsulta(int colGrid) const {
    if (colGrid < 1 || colGrid > vista_.size()) return -1;
    return vista_[colGrid - 1];
}

void XqDbGrid::ArmarOrderBy() {
    columnaOrden_ = MsFlexGrid->Col();
    if (ordenSent_ == 3) {
    } else if (ordenSent_ == 0) {
        orden_.clear();
        orderBy_ = SqlGrilla::Contiene(sql_, QStringLiteral("Order by")) ? consulta_.TextoOrdenHost() : QString();
    } else if (ordenSent_ == 1 || ordenSent_ == 2) {
        // The ordinal column sorts nothing: the first column of the query stands in.
        if (IndiceConsulta(columnaOrden_) < 0) columnaOrden_ = 1;
        const int i = IndiceConsulta(columnaOrden_);
        if (i >= 0) {
            const OrdenColumna nueva{consulta_.Columnas()[i].nombreSql, ordenSent_ == 2, QString()};
            if (order_ == 1 || orden_.isEmpty()) {
                orden_ = {nueva};
            } else {
                orden_.erase(std::remove_if(orden_.begin(), orden_.end(),
                                            [&](const OrdenColumna& o) { return o.nombreSql == nueva.nombreSql; }),
                             orden_.end());
                orden_ << nueva;
            }
            QStringList partes;
            for (const auto& o : orden_) {
                const int j = consulta_.IndiceColumna(o.nombreSql);
                partes << u'[' + (j >= 0 ? consulta_.Columnas()[j].nombre : o.nombreSql) + u']' +
                              (o.descendente ? QStringLiteral(" Desc ") : QStringLiteral(" Asc "));
            }
            orderBy_ = QStringLiteral(" Order by ") + partes.join(QStringLiteral(", "));
        }
    }
    StatusBar1->setText(QStringLiteral(" Orden: ") + orderBy_);
}

void XqDbGrid::CargarGrid() {
    Pbar->setRange(0, 100);
    Pbar->setValue(10);
    ArmarOrderBy();
    Pbar->setValue(30);
    PaginaGrilla pagina;
    const qint64 desde = qint64(std::max(paginaActual_, 1) - 1) * std::max(1, pageSize_);
    const Desenlace d = EjecutarPaso("CargarGrid", [&] {
        pagina = consulta_.Pagina(vista_, filtro_, OrdenParaCarga(), desde, std::max(1, pageSize_),
                                  cuentaValida_ ? cantidadRegistros_ : 0, formatDate_);
    });
    if (d != Desenlace::Hecho) {
        cargaFallida_ = true;
        return; // the page on screen stays
    }
    filasPagina_ = pagina.Filas();
    Pbar->setValue(60);
    QStringList encabezados{QString()};
    const auto& cols = consulta_.Columnas();
    for (int i : vista_) encabezados << cols[i].nombre;
    QVector<int> anchos;
    if (anchoColFijo_)
        for (int c = 0; c < MsFlexGrid->Cols(); ++c) anchos << MsFlexGrid->ColWidth(c);
    // Column 0 is the row number, shown by the model (AsignarOrdinal).
    MsFlexGrid->Modelo()->Cargar(encabezados, pagina.celdas, pagina.columnas, 1);
    // The texts the page replaced are released off the window's thread.
    if (pagina.celdas.size() >= 256) LiberarAparte(std::move(pagina.celdas));
    for (int c = 1; c < encabezados.size(); ++c) {
        const TipoColumna t = cols[vista_[c - 1]].tipo;
        if (t == TipoColumna::Entero || t == TipoColumna::Decimal)
            MsFlexGrid->Modelo()->FijarAlineacion(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (anchoColFijo_ && anchos.size() == MsFlexGrid->Cols())
        for (int c = 0; c < anchos.size(); ++c) MsFlexGrid->SetColWidth(c, anchos[c]);
    Pbar->setValue(70);
    if (!anchoColFijo_) AjustarColumnas();
    Pbar->setValue(80);
    SincronizarControles();
    Pbar->setValue(90);
    AsignarOrdinal();
    Pbar->setValue(100);
    cancelarCarga_ = false;
    int pagina_ = paginaActual_;
    emit PageLoaded(pagina_);
    paginaActual_ = pagina_;
    Pbar->setValue(0);
}

void XqDbGrid::Inicializa() {
    try { MsFlexGrid->Clear(); } catch (...) {}
    setEnabled(false);
    txtEdit->clear();
    txtEdit->hide();
    ordenSent_ = 3;
}

// ---------------------------------------------------------------------------
// Ordinals, totals, widths

void XqDbGrid::AjustarColumnas() {
    for (int c = 1; c < MsFlexGrid->Cols(); ++c) {
        int l = MsFlexGrid->TextMatrix(0, c).size();
        for (int r = 0; r < MsFlexGrid->Rows(); ++r) l = std::max<int>(l, MsFlexGrid->TextMatrix(r, c).size());
        const int ancho = MsFlexGrid->AnchoTexto(QString(l, u'X'));
        MsFlexGrid->SetColWidth(c, l >= 20 ? ancho - 600 : ancho + 500);
    }
}

void XqDbGrid::SincronizarControles() {
    if (CboRegistros->currentText().isEmpty() && pageSize_ == 0) {
        sincronizando_ = true;
        CboRegistros->setCurrentIndex(0);
        pageSize_ = 5;
        sincronizando_ = false;
    } else {
        CboRegistros->setEditText(QString::number(pageSize_));
    }
    if (cboPagSelect->currentIndex() < 0 && cboPagSelect->count() > 0)
        cboPagSelect->setCurrentIndex(std::clamp(ultimaPagina_ < paginaActual_ ? ultimaPagina_ - 1 : paginaActual_ - 1, 0,
                                                 cboPagSelect->count() - 1));
    if (CboFiltroCampo->currentIndex() < 0) CboFiltroCampo->setCurrentIndex(0);
    if (columnaOrden_ < MsFlexGrid->Cols()) {
        CeldaFlex& h = MsFlexGrid->Modelo()->CeldaEditable(0, columnaOrden_);
        if (ordenSent_ == 1) h.fondo = QColor(217, 246, 210);
        else if (ordenSent_ == 2) h.fondo = QColor(238, 214, 238);
        MsFlexGrid->Modelo()->Cambiada(0, columnaOrden_);
    }
    for (int i = 0; i < MsFlexGrid->Cols(); ++i)
        if (MsFlexGrid->ColWidth(i) == 0)
            MsFlexGrid->SetColWidth(i, MsFlexGrid->AnchoTexto(QString(2 * MsFlexGrid->TextMatrix(0, i).size(), u'X')));
}

void XqDbGrid::AsignarOrdinal() {
    ModeloFlex* m = MsFlexGrid->Modelo();
    const QStringList nombres = pCamposTotalizar.split(u',');
    const bool totalizar = !pCamposTotalizar.trimmed().isEmpty() || nombres.size() > 1;
    QVector<int> col(nombres.size(), 0);
    QVector<Moneda> suma(nombres.size());
    if (totalizar)
        for (int i = 1; i < m->Columnas(); ++i)
            for (int k = 0; k < nombres.size(); ++k)
                if (m->Celda(0, i).texto.compare(nombres[k], Qt::CaseInsensitive) == 0) col[k] = i;
    const int filas = m->Filas();
    const QColor boton = palette().color(QPalette::Button);
    bool pintar = false;
    // The row numbers are shown by the model, not written into each row.
    m->Numerar(1 + qint64(paginaActual_ - 1) * pageSize_, filas - 1);
    for (int r = 1; r < filas && (totalizar || pColorIntercalado); ++r) {
        if (totalizar)
            for (int k = 0; k < nombres.size(); ++k) {
                CeldaFlex& c = m->CeldaEditable(r, col[k]);
                c.texto = Utilidades::AlinearDerecha(FmtMoneda(c.texto, 2, true), 15);
                suma[k] += Utilidades::TextoAMoneda(c.texto);
            }
        if (pColorIntercalado) {
            if (pintar) {
                for (int c = 1; c < m->Columnas(); ++c) m->CeldaEditable(r, c).fondo = boton;
                pintar = false;
            } else {
                pintar = true;
            }
        }
    }
    if (totalizar) {
        const int nueva = m->Filas();
        MsFlexGrid->SetRows(nueva + 1);
        for (int k = 0; k < nombres.size(); ++k) {
            CeldaFlex& c = m->CeldaEditable(nueva, col[k]);
            c.texto = Utilidades::AlinearDerecha(FmtMoneda(suma[k].TextoSql(), 2, true), 15);
            c.fondo = QColor(255, 255, 0);
        }
        for (int c : col) m->FijarAlineacion(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (gTotalFinal) TotalizadorFinal();
    const qint64 siguiente = qint64(filas) + qint64(paginaActual_ - 1) * pageSize_;
    MsFlexGrid->SetColWidth(0, MsFlexGrid->AnchoTexto(QString(QString::number(siguiente).size() + 1, u'X')));
    emit m->layoutChanged();
    if (MsFlexGrid->Row() == 0 && MsFlexGrid->Rows() > 1) MsFlexGrid->SetRow(1);
    if (isVisible()) MsFlexGrid->setFocus();
    LblTotalReg->setText(QStringLiteral("Total Reg: %1").arg(MsFlexGrid->Rows() - 1));
}

int XqDbGrid::IndexColGrid(const QString& titulo, FlexGrid* grid) const {
    if (!grid) return 0;
    for (int c = 0; c < grid->Cols(); ++c)
        if (grid->TextMatrix(0, c).trimmed().compare(titulo.trimmed(), Qt::CaseInsensitive) == 0) return c;
    return grid->Cols();
}

void XqDbGrid::TotalizadorFinal() {
    ModeloFlex* m = MsFlexGrid->Modelo();
    QStringList nombres;
    QStringList valores;
    int n = 0, nueva = 0;
    const QString rutina = QStringLiteral("TotalizadorFinal");
    auto paso = [&](const std::function<void()>& f) { return EjecutarPaso(rutina, f) != Desenlace::Abandonado; };
    if (!paso([&] {
            nombres = !gCamposSum.isEmpty() ? gCamposSum.split(u',')
                      : !pCamposTotalizar.isEmpty() ? pCamposTotalizar.split(u',')
                                                    : QStringList{QStringLiteral("Importe")};
            for (int c = 0; c < m->Columnas(); ++c)
                for (const QString& nom : nombres)
                    if (nom.compare(m->Celda(0, c).texto, Qt::CaseInsensitive) == 0)
                        valores << Utilidades::TextoAMoneda(m->Celda(m->Filas() - 1, c).texto).TextoSql();
            if (valores.isEmpty()) throw std::runtime_error("Ninguna columna para totalizar");
        }))
        return;
    if (gColorTot == 0) gColorTot = 0xFFFF00;
    if (gOperacion.isEmpty()) gOperacion = QStringLiteral("+");
    if (gColumnaTotalF.isEmpty() && m->Columnas() > 2) gColumnaTotalF = m->Celda(0, 2).texto;
    n = IndexColGrid(gColumnaTotalF, MsFlexGrid);
    nueva = m->Filas();
    MsFlexGrid->SetRows(nueva + 1);
    if (!paso([&] {
            CeldaFlex& c = m->CeldaEditable(nueva, n);
            c.fondo = ColorVb(gColorTot);
        }))
        return;
    for (const QString& v : valores) {
        if (!paso([&] {
                CeldaFlex& c = m->CeldaEditable(nueva, n);
                if (c.texto.isEmpty()) {
                    c.texto = Utilidades::TextoAMoneda(v).TextoSql();
                    return;
                }
                const Moneda t = Utilidades::TextoAMoneda(c.texto), w = Utilidades::TextoAMoneda(v);
                if (gOperacion == "+") c.texto = (t + w).TextoSql();
                else if (gOperacion == "-") c.texto = (t - w).TextoSql();
                else if (gOperacion == "*") c.texto = t.Multiplicar(w, Redondeo::MitadPar).TextoSql();
                else if (gOperacion == "/") {
                    if (w.EsCero()) throw std::runtime_error("División por cero");
                    c.texto = QString::number(t.ADouble() / w.ADouble(), 'f', 4);
                }
            }))
            return;
    }
    paso([&] {
        CeldaFlex& c = m->CeldaEditable(nueva, n);
        c.texto = FmtMoneda(c.texto, -1, false);
    });
    if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Saldo");
    paso([&] {
        CeldaFlex& c = m->CeldaEditable(nueva, n <= 1 ? n + 1 : n - 1);
        c.texto = gLeyendaTot;
        c.fondo = ColorVb(gColorTot);
    });
    if (gPintarFila)
        for (int c = 0; c < m->Columnas(); ++c) m->CeldaEditable(nueva, c).fondo = ColorVb(gColorTot);
    emit m->layoutChanged();
}

// ---------------------------------------------------------------------------
// Column sets

ColumnasGrilla::ClaveConjunto XqDbGrid::ClaveConjunto() const {
    const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
    return ColumnasGrilla::ArmarClave(ColumnasGrilla::ClaveFormulario(NombrePrograma(), args), gConexion().Usuario,
                                      pOnlyObjectName);
}

void XqDbGrid::ReconstruirSeleccionDesdeCamposSel() {
    // So the chooser shows the restored set checked, in its order.
    const QStringList nombres = ColumnasGrilla::NombresDeLista(camposSel_);
    const QString clave = ClaveGrilla();
    QVector<int> elegidas;
    for (const QString& n : nombres) {
        const int i = consulta_.IndiceColumna(n);
        if (i >= 0 && consulta_.Columnas()[i].nombre.compare(clave, Qt::CaseInsensitive) != 0) elegidas << i;
    }
    nombresCamposSel_ = ColumnasGrilla::ArmarNombresSel(consulta_.Columnas(), elegidas, clave);
    ordinalSel_.clear();
    for (int i = 1; i <= elegidas.size(); ++i) ordinalSel_ += QString::number(i) + u'|';
}

void XqDbGrid::LeerCampos() {
    std::optional<QString> guardado;
    try {
        guardado = ColumnasGrilla::Leer(gConexion(), ClaveConjunto());
    } catch (const std::exception&) {
        return; // no set: the columns stay as they are
    }
    if (!guardado) return;
    const QString antes = camposSel_;
    camposSel_ = guardado->trimmed();
    if (camposSel_ != antes) CargarCampos();
    ReconstruirSeleccionDesdeCamposSel();
}

void XqDbGrid::GrabaCampos() {
    EjecutarPaso("GrabaCampos", [&] { ColumnasGrilla::Grabar(gConexion(), ClaveConjunto(), camposSel_); });
}

void XqDbGrid::AbrirSelectorColumnas() {
    FrmCampos dlg(this);
    const QString clave = ClaveGrilla();
    // Every column of the query, the key last.
    QString lista;
    for (int i = 0; i < consulta_.Columnas().size(); ++i)
        if (i != consulta_.IndiceClave()) lista += u'[' + consulta_.Columnas()[i].nombre + QStringLiteral("]|");
    lista += clave + u'|';
    dlg.gCampos = lista;
    dlg.gOrdinalSel = ordinalSel_;
    dlg.gCamposSel = nombresCamposSel_;
    if (mostrarSelector) mostrarSelector(dlg);
    else dlg.exec();
    if (dlg.Cancelar) return;
    const QStringList nombres = ColumnasGrilla::NombresDeLista(dlg.gCamposSel);
    QVector<int> elegidas;
    for (const QString& n : nombres) {
        const int i = consulta_.IndiceColumna(n);
        if (i >= 0 && i != consulta_.IndiceClave() && !elegidas.contains(i)) elegidas << i;
    }
    if (elegidas.isEmpty()) {
        camposSel_.clear(); // nothing checked: every column
        nombresCamposSel_.clear();
    } else {
        camposSel_ = ColumnasGrilla::ArmarCamposSel(consulta_.Columnas(), elegidas, clave, formatDate_);
        nombresCamposSel_ = ColumnasGrilla::ArmarNombresSel(consulta_.Columnas(), elegidas, clave);
    }
    ordinalSel_ = dlg.gOrdinalSel;
    CargarCampos();
    campos_ = dlg.gCamposOrden;
    if (cmdColumnas->isVisible() || columnas_) GrabaCampos();
    ordenSent_ = 0;
    cuentaValida_ = true; // same rows, other columns
    CargarGrid();
}

// ---------------------------------------------------------------------------
// Commands

void XqDbGrid::PrimeraPagina() {
    if (paginaActual_ > 1) { paginaActual_ = 1; MostrarPagina(); }
}
void XqDbGrid::PaginaAnterior() {
    if (paginaActual_ > 1) { --paginaActual_; MostrarPagina(); }
}
void XqDbGrid::PaginaSiguiente() {
    CompletarCuenta();
    if (paginaActual_ < ultimaPagina_) { ++paginaActual_; MostrarPagina(); }
}
void XqDbGrid::UltimaPaginaCmd() {
    CompletarCuenta();
    if (paginaActual_ < ultimaPagina_) { paginaActual_ = ultimaPagina_; MostrarPagina(); }
}

bool XqDbGrid::TeclaGrilla(int& codigo, int& shift) {
    emit MSFlexGridKeyDown(codigo, shift);
    switch (codigo) {
    case 0: return true;
    case 34: PaginaSiguiente(); return true;
    case 33: PaginaAnterior(); return true;
    case 40:
        pulsacionesArriba_ = 0;
        if (MsFlexGrid->Rows() == MsFlexGrid->Row() + 1) {
            if (pulsacionesAbajo_ == 1) { PaginaSiguiente(); pulsacionesAbajo_ = 0; return true; }
            ++pulsacionesAbajo_;
        }
        return false;
    case 38:
        pulsacionesAbajo_ = 0;
        if (MsFlexGrid->Row() == 1) {
            if (pulsacionesArriba_ == 1) { PaginaAnterior(); pulsacionesArriba_ = 0; return true; }
            ++pulsacionesArriba_;
        }
        return false;
    default: return false;
    }
}

void XqDbGrid::PintarCeldaActual(bool entrar) {
    if (!pPintaFilaSel || MsFlexGrid->Row() < 1) return;
    try {
        MsFlexGrid->SetCellBackColor(entrar ? QColor(0, 255, 255) : QColor(255, 255, 255));
        MsFlexGrid->SetCellFontBold(entrar);
    } catch (const std::exception&) {
    }
}

void XqDbGrid::ElegirTamanoPagina(const QString& texto) {
    static const QRegularExpression digitos(R"(^\s*(\d+))");
    const auto m = digitos.match(texto);
    const qint64 v = m.hasMatch() ? m.captured(1).left(9).toLongLong() : 0;
    if (v < 1) {
        MsgBox("El tamaño de la página en registos no puede ser menor a 1 por página.", Estilo::Informacion, kTitulo);
        pageSize_ = 1;
    } else if (v > 2000) {
        MsgBox("El tamaño de la página en registros no puede superar los 2000 por página.", Estilo::Informacion, kTitulo);
        pageSize_ = 2000;
    } else {
        pageSize_ = int(v);
    }
    cancelarCarga_ = false;
    CargarPaginas();
    MsFlexGrid->setFocus();
}

void XqDbGrid::Buscar(const QString& texto) {
    txtBuscar->setText(texto);
    BuscarTexto();
}

void XqDbGrid::BuscarTexto() {
    QString s = txtBuscar->text().trimmed();
    if (s.isEmpty() || s == kPrompt) {
        bool ok = false;
        s = Dialogos().Entrada(QStringLiteral("Campo seleccionado: ") + CboFiltroCampo->currentText() +
                                   QStringLiteral("\r\nIngrese el texto que desea buscar para el campo seleccionado: "),
                               kTitulo, QString(), &ok);
        if (!ok) s.clear();
    }
    const bool todos = CboFiltroCampo->currentText().compare(QLatin1String("Todos"), Qt::CaseInsensitive) == 0 ||
                       CboFiltroCampo->currentIndex() < 0;
    if (find_ == 1) {
        ModeloFlex* m = MsFlexGrid->Modelo();
        QVector<int> columnas;
        if (todos) {
            for (int c = 1; c < m->Columnas(); ++c) columnas << c;
        } else {
            for (int c = 1; c < m->Columnas(); ++c)
                if (m->Celda(0, c).texto.compare(CboFiltroCampo->currentText(), Qt::CaseInsensitive) == 0) {
                    columnas << c;
                    break;
                }
        }
        for (int r = 1; r < m->Filas(); ++r)
            for (int c : columnas)
                if (m->Celda(r, c).texto.contains(s, Qt::CaseInsensitive)) {
                    m->CeldaEditable(r, c).fondo = QColor(192, 232, 232);
                    m->Cambiada(r, c);
                    MsFlexGrid->SetRow(r);
                    MsFlexGrid->SetCol(c);
                }
    } else if (!s.trimmed().isEmpty()) {
        const QDate fecha = ConsultaGrilla::LeerFecha(s);
        FiltroGrilla condicion;
        if (!todos) {
            const int i = consulta_.IndiceColumna(CboFiltroCampo->currentText());
            if (i < 0) return;
            if (consulta_.Columnas()[i].tipo == TipoColumna::Fecha) {
                if (!fecha.isValid()) {
                    MsgBox("Debe Ingresar un Formato de Fecha Válido.", Estilo::Informacion, kTitulo);
                    return;
                }
                condicion = consulta_.CondicionFecha(i, fecha);
            } else {
                condicion = consulta_.CondicionTexto(i, s);
            }
        } else {
            FiltroGrilla partes;
            for (int c = 1; c < MsFlexGrid->Cols(); ++c) {
                const int i = IndiceConsulta(c);
                if (i < 0) continue;
                if (consulta_.Columnas()[i].tipo == TipoColumna::Fecha) {
                    if (fecha.isValid()) partes.Agregar(consulta_.CondicionFecha(i, fecha));
                } else {
                    partes.Agregar(consulta_.CondicionTexto(i, s));
                }
            }
            if (!partes.Vacio()) {
                condicion.condiciones << u'(' + partes.condiciones.join(QStringLiteral(" OR ")) + u')';
                condicion.valores = partes.valores;
            }
        }
        const FiltroGrilla anterior = filtro_;
        filtro_.Agregar(condicion);
        cuentaValida_ = false;
        cancelarCarga_ = false;
        CargarPaginas();
        if (cargaFallida_) {
            // A search the database refused leaves the grid as it was.
            filtro_ = anterior;
            cuentaValida_ = false;
            CargarPaginas();
        }
    }
    txtBuscar->setText(kPrompt);
}

void XqDbGrid::Actualizar() {
    filtro_ = FiltroGrilla();
    cuentaValida_ = false;
    cantidadRegistros_ = 0;
    cancelarCarga_ = false;
    CargarPaginas();
}

void XqDbGrid::ImgOrdenAsc_Click() {
    ordenSent_ = 1;
    CargarGrid();
}

void XqDbGrid::ImgOrdenDesc_Click() {
    ordenSent_ = 2;
    CargarGrid();
}

void XqDbGrid::ImgOrdenN_Click() {
    ordenSent_ = 0;
    CargarGrid();
}

// ---------------------------------------------------------------------------
// Export

// The family's customer and supplier master ("clipro") and its schedule
// program ("agenda") keep the grid's own export with its progress bar; every
// other program uses the reports' export with the banner.
static bool ExportacionPropia() {
    const QString p = NombrePrograma();
    return p.compare("clipro", Qt::CaseInsensitive) == 0 || p.compare("agenda", Qt::CaseInsensitive) == 0;
}

void XqDbGrid::ExportarVista() {
    if (sqlConsulta_.isEmpty()) return;
    // The view's fields are the grid's columns from 1 on: the workbook takes
    // the widths the operator sees.
    QVector<int> anchos;
    for (int k = 0; k < vista_.size(); ++k) anchos << MsFlexGrid->columnWidth(k + 1);
    if (ExportacionPropia()) {
        for (int i : vista_) encabezadosExportar_ << consulta_.Columnas()[i].nombre;
        anchosExportar_ = anchos;
        ExportarExcelPorRsOSCX(sqlConsulta_, true, QString(), QString(), QString(), PicMsg, 0, QString(), valoresConsulta_);
        return;
    }
    // The grid's query with its bound values: a search is among them, never pasted in.
    const QString libro = ModExportarExcel::ExportarExcelPorRS(gConexion(), sqlConsulta_, valoresConsulta_, true, {}, {},
                                                               {}, {}, {}, anchos);
    if (!libro.isEmpty()) ultimoLibro_ = libro;
}

void XqDbGrid::ProgressBar(QLabel* picture, double Percent, const QColor& Color, const QString& Mensaje) {
    if (!picture) return;
    DibujaProgreso(picture, Percent, Color, Mensaje);
}

void XqDbGrid::ExportarExcelPorRsOSCX(const QString& sql, bool Preview, const QString& ElTitulo,
                                      const QString& ElTitulo1, const QString& ElNombre, QLabel* picMsg,
                                      int cantHojas, const QString& CamposTotaliza, const QVariantList& valores) {
    Q_UNUSED(cantHojas);
    if (exportando_) return; // one export at a time
    exportando_ = true;
    btnExcel_->setEnabled(false);
    cancelarCarga_ = false;
    ExportadorExcel exp(gConexion());
    QElapsedTimer reloj;
    reloj.start();
    double porcentaje = 0;
    bool mostrado = false;
    exp.progreso = [&](qint64 leidos, qint64 total) {
        if (!mostrado) {
            CmdCancel->show();
            Pbar->hide();
            if (picMsg) picMsg->show();
            mostrado = true;
        }
        if (reloj.elapsed() < 100 && leidos != total) return;
        reloj.restart();
        porcentaje = total > 0 ? leidos * 100.0 / total : 0;
        ProgressBar(picMsg, porcentaje, QColor(255, 0, 0),
                    ElTitulo + QStringLiteral(" Leidos: %1 DE %2 Avance: ").arg(leidos).arg(total));
        QCoreApplication::processEvents();
    };
    exp.cancelar = [&] { return cancelarCarga_; };
    OpcionesExportacion o;
    o.preview = Preview;
    o.titulo = ElTitulo;
    o.subtitulo = ElTitulo1;
    o.nombre = ElNombre;
    o.camposTotaliza = CamposTotaliza;
    o.encabezados = encabezadosExportar_;
    o.anchos = anchosExportar_;
    encabezadosExportar_.clear();
    anchosExportar_.clear();
    QString libro;
    try {
        libro = exp.Exportar(sql, valores, o);
    } catch (const ErrorBaseDatos& e) {
        MuestraError(e.error(), Estilo::SoloAceptar | Estilo::Critico, "ExportarExcelPorRsOSCX");
    } catch (const std::exception& e) {
        MuestraError(ErrorApp{ErrorNativo::Otro, QString::fromStdString(e.what()), "XqDbGrid"},
                     Estilo::SoloAceptar | Estilo::Critico, "ExportarExcelPorRsOSCX");
    }
    ultimoLibro_ = libro;
    if (exp.FueCancelado())
        ProgressBar(picMsg, porcentaje, QColor(255, 0, 0), ElTitulo + QStringLiteral(" *** CANCELADO *** "));
    else if (picMsg)
        picMsg->hide();
    if (!libro.isEmpty() && (Preview || ElNombre.trimmed().isEmpty()) && abrirArchivo) abrirArchivo(libro);
    CmdCancel->hide();
    btnExcel_->setEnabled(true);
    exportando_ = false;
}

// ---------------------------------------------------------------------------
// The edit box's events, and the search box's focus.

bool XqDbGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == txtBuscar) {
        if (e->type() == QEvent::FocusIn) {
            if (txtBuscar->text() == kPrompt) txtBuscar->clear();
            txtBuscar->setStyleSheet("QLineEdit { background-color: rgb(255, 252, 229); }");
        } else if (e->type() == QEvent::FocusOut) {
            txtBuscar->setStyleSheet("QLineEdit { background-color: white; }");
        }
        return false;
    }
    if (o == txtEdit) {
        switch (e->type()) {
        case QEvent::FocusIn:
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
            int b = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2 : 4;
            int s = FlexGrid::EstadoShift(me->modifiers());
            float x = float(MsFlexGrid->Twips(int(me->position().x())));
            float y = float(MsFlexGrid->Twips(int(me->position().y())));
            emit txtEditMouseDown(b, s, x, y);
            emit txtEditClick();
            break;
        }
        case QEvent::MouseButtonDblClick: emit txtEditDblClick(); break;
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            int codigo = FlexGrid::CodigoTecla(ke->key());
            int shift = FlexGrid::EstadoShift(ke->modifiers());
            emit txtEditKeyDown(codigo, shift);
            if (codigo == 0) return true;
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
    return QWidget::eventFilter(o, e);
}
