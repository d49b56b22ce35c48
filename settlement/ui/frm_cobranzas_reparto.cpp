#include "frm_cobranzas_reparto.h"

#include "auditoria.h"
#include "config_form.h"
#include "conexiondatos.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "entradas_caja.h"
#include "errores.h"
#include "estilo_form.h"
#include "fechas_operativas.h"
#include "formatos.h"
#include "frm_modifica_importe.h"
#include "importe_escrito.h"
#include "inicio.h"
#include "lib_clscons3.h"
#include "menu_exes.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "utilidades.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kAnticipo =
    "EL IMPORTE INGRESADO SUPERA EL SALDO DEL COMPROBANTE , EL SISTEMA GENERARÁ UN ANTICIPO";
const QString kSinCuenta = "NO_SELECCIONADA";
constexpr int kRolFila = Qt::UserRole;
constexpr int kRolCuenta = Qt::UserRole + 1;

// A collected amount as the list shows the others ("1.250,50"), with the
// third and fourth decimals only when it has them: the cell is read back as
// the amount the save takes.
QString TextoCobrado(Moneda m) {
    const QString cuatro = m.Texto(4);
    const int decimales = cuatro.endsWith("00") ? 2 : 4;
    return Utilidades::AlinearDerecha(FmtMoneda(m.TextoSql(), decimales, true), 15);
}

// Keys that alone type nothing: the in-place editor lets them pass up to
// the list, which must not close it for them.
bool SoloModificador(int tecla) {
    return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta ||
           tecla == Qt::Key_AltGr || tecla == Qt::Key_CapsLock;
}

int Columna(const QString& clave) {
    const auto& cols = ColumnasDocumentos();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].clave.compare(clave, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool EsColumnaImporte(const QString& clave) {
    static const QStringList k{"Importe", "Pagado", "Saldo", "Cant_Bl", "Cant_Kg"};
    return k.contains(clave);
}

QPushButton* Boton(const QString& nombre, const QString& texto, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

QLabel* Etiqueta(const QString& nombre, const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setTextFormat(Qt::PlainText); // stored and typed data shown as typed
    l->setObjectName(nombre);
    return l;
}

QTreeWidget* Lista(const QString& nombre, QWidget* padre) {
    auto* l = new QTreeWidget(padre);
    l->setObjectName(nombre);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers); // the date is never edited in place
    l->setAlternatingRowColors(true);
    l->setProperty("TipoObjeto", "ListView");
    l->setHeaderHidden(true); // no columns before the first load
    QFont f = l->font();
    f.setBold(false);
    l->setFont(f);
    return l;
}

void Negrita(QWidget* w, double puntos = 0) {
    QFont f = w->font();
    f.setBold(true);
    if (puntos > 0) f.setPointSizeF(puntos);
    w->setFont(f);
}

// The date picker of the date field.
QString ElegirFechaCalendario(QWidget* padre) {
    QDialog d(padre);
    d.setWindowTitle("Fecha");
    auto* cal = new QCalendarWidget(&d);
    cal->setGridVisible(true);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(cal);
    lay->addWidget(botones);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return {};
    return cal->selectedDate().toString("dd/MM/yyyy");
}

} // namespace

FrmCobranzasReparto::FrmCobranzasReparto() {
    setObjectName("FrmCobranzasReparto");
    setWindowTitle("Rendalia");
    elegirFecha = ElegirFechaCalendario;
    consultaVendedor = [](QWidget*) {
        Lib_ClsCons3& consulta = gConsulta();
        consulta.CampoDevuelto = "idVendedor";
        consulta.ConsultaSearch("V_TA_Vendedores");
        return consulta.ValorDevuelto.toString();
    };
    Construir();
    ConstruirMenu();
    ConectarEventos();
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    resize(1225, 553);

    // The cash box's commands: a route expense and the bill count. The
    // expense is filed under the loaded route's salesman and date; then only
    // the expenses are read again, so the marks and typed amounts stay.
    FijarComando("CmdGasto", [](FrmCobranzasReparto& f) {
        if (!f.RutaCargadaEnCampos(QString::fromUtf8("No se registró el gasto"), true)) return;
        const PlanillaRuta& p = f.Planilla();
        if (caja::CargarGasto(&f, p.vendedorRuta.trimmed(), p.fechaRuta) > 0) f.RecargarMovimientos(false, true);
    });
    FijarComando("CmdBilletes",
                 [](FrmCobranzasReparto& f) { caja::AbrirConteoBilletes(&f, f.Vendedor(), f.Fecha()); });
    InstalarComandosCobranzas();
}

FrmCobranzasReparto::~FrmCobranzasReparto() = default;

void FrmCobranzasReparto::Construir() {
    auto* central = new QWidget(this);
    central->setObjectName("central");
    setCentralWidget(central);
    auto* raiz = new QVBoxLayout(central);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);

    // --- parameters ---
    FrmParametros = new QFrame(central);
    FrmParametros->setObjectName("FrmParametros");
    Negrita(FrmParametros);
    auto* gp = new QGridLayout(FrmParametros);
    gp->setContentsMargins(8, 4, 8, 4);
    auto* Label13 = Etiqueta("Label13", "Vendedor", FrmParametros);
    txtfields[1] = new QLineEdit(FrmParametros);
    txtfields[1]->setProperty("Tag", "V_TA_VENDEDORES");
    txtfields[1]->setFixedWidth(70);
    lblDescVendedor = Etiqueta("lblDescVendedor", "...", FrmParametros);
    auto* Label1_1 = Etiqueta("Label1_1", "Fecha...:", FrmParametros);
    txtfields[0] = new QLineEdit(FrmParametros);
    txtfields[0]->setProperty("Tag", "FECHA");
    txtfields[0]->setMaxLength(10);
    txtfields[0]->setFixedWidth(95);
    for (int i = 0; i < 2; ++i) {
        txtfields[i]->setObjectName(QString("txtfields_%1").arg(i));
        txtfields[i]->setProperty("NombreArreglo", "txtfields");
        txtfields[i]->setProperty("Indice", i);
        txtfields[i]->setContextMenuPolicy(Qt::NoContextMenu);
    }
    ControlesFormulario::AsignarDataField(txtfields[0], "FECHA");
    ControlesFormulario::AsignarDataField(txtfields[1], "idvendedor");
    CmdBuscar = Boton("CmdBuscar", "&Cargar Datos >>>", FrmParametros);

    auto* FrmMedioDePago = new QFrame(FrmParametros);
    FrmMedioDePago->setObjectName("FrmMedioDePago");
    auto* hm = new QHBoxLayout(FrmMedioDePago);
    hm->setContentsMargins(0, 0, 0, 0);
    hm->addWidget(Etiqueta("Label4", " Medio de Pago:", FrmMedioDePago));
    CmbMediosDePago = new QComboBox(FrmMedioDePago);
    CmbMediosDePago->setObjectName("CmbMediosDePago");
    CmbMediosDePago->setMinimumWidth(170);
    // Wide enough for its longest item: "(Debe Seleccionar una Cuenta)" is read whole.
    CmbMediosDePago->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    hm->addWidget(CmbMediosDePago, 1);

    cmdChange = Boton("cmdChange", "&Cambiar U. Negocio", FrmParametros);
    cmdChange->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdChange->setToolTip("Permite cambiar la unidad de negocio y la caja actual");
    LblCaja = Etiqueta("LblCaja", "Caja:        ", FrmParametros);
    LblCaja->setFrameShape(QFrame::Box);
    LblCaja->setAlignment(Qt::AlignCenter);
    LBLUNEG = Etiqueta("LBLUNEG", "CC", FrmParametros);
    LBLUNEG->setFrameShape(QFrame::Box);
    LBLUNEG->setAlignment(Qt::AlignCenter);
    LBLUNEG->setMinimumWidth(42);
    Negrita(LBLUNEG, 9.75);
    LBLUNEG->setStyleSheet("background-color: #C0C0FF;");
    // The log keeps every line; one line high, it shows the newest. A
    // plain-text log appends a line without measuring all the others again.
    LblDetalleRecepcion = new QPlainTextEdit(FrmParametros);
    LblDetalleRecepcion->setObjectName("LblDetalleRecepcion");
    LblDetalleRecepcion->setReadOnly(true);
    LblDetalleRecepcion->setFrameShape(QFrame::NoFrame);
    LblDetalleRecepcion->setFocusPolicy(Qt::NoFocus);
    LblDetalleRecepcion->setLineWrapMode(QPlainTextEdit::NoWrap);
    LblDetalleRecepcion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LblDetalleRecepcion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LblDetalleRecepcion->document()->setDocumentMargin(0);
    LblDetalleRecepcion->setFont(QFont("Tahoma", 8));
    LblDetalleRecepcion->setPlainText("...");
    LblDetalleRecepcion->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    LblDetalleRecepcion->setMinimumWidth(289);
    LblDetalleRecepcion->setFixedHeight(QFontMetrics(LblDetalleRecepcion->font()).height() + 2);

    gp->addWidget(Label13, 0, 0);
    gp->addWidget(txtfields[1], 0, 1);
    gp->addWidget(lblDescVendedor, 0, 2, 1, 2);
    gp->addWidget(FrmMedioDePago, 0, 4);
    gp->addWidget(cmdChange, 0, 5, 1, 2);
    gp->addWidget(Label1_1, 1, 0);
    gp->addWidget(txtfields[0], 1, 1);
    gp->addWidget(CmdBuscar, 1, 3);
    gp->addWidget(LblDetalleRecepcion, 1, 4);
    gp->addWidget(LblCaja, 1, 5);
    gp->addWidget(LBLUNEG, 1, 6);
    gp->setColumnStretch(2, 1);
    gp->setColumnStretch(7, 1);
    raiz->addWidget(FrmParametros);

    // --- business unit chooser (shown instead of the parameters) ---
    FrmChange = new QFrame(central);
    FrmChange->setObjectName("FrmChange");
    auto* gc = new QGridLayout(FrmChange);
    gc->addWidget(Etiqueta("Label8", "Unidad de Negocio", FrmChange), 0, 0);
    cboUNegocio = new QComboBox(FrmChange);
    cboUNegocio->setObjectName("cboUNegocio");
    gc->addWidget(cboUNegocio, 0, 1);
    gc->addWidget(Etiqueta("Label9", "Caja a Utilizar", FrmChange), 1, 0);
    cboCaja = new QComboBox(FrmChange);
    cboCaja->setObjectName("cboCaja");
    gc->addWidget(cboCaja, 1, 1);
    cmdSiguiente = Boton("cmdSiguiente", "&Siguiente >>>", FrmChange);
    gc->addWidget(cmdSiguiente, 0, 2, 2, 1);
    gc->setColumnStretch(3, 1);
    FrmChange->hide();
    raiz->addWidget(FrmChange);

    // --- documents frame ---
    FrmComprobantes = new QGroupBox("Comprobantes", central);
    FrmComprobantes->setObjectName("FrmComprobantes");
    Negrita(FrmComprobantes);
    auto* vc = new QVBoxLayout(FrmComprobantes);
    vc->setContentsMargins(4, 4, 4, 4);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Etiqueta("lblBusqueda", "Búsqueda", FrmComprobantes));
    txtBusqueda = new QLineEdit(FrmComprobantes);
    txtBusqueda->setObjectName("txtBusqueda");
    txtBusqueda->setFixedWidth(160);
    arriba->addWidget(txtBusqueda);
    CmdMarcarTodos = Boton("CmdMarcarTodos", "Marcar", FrmComprobantes);
    CmdDesmarcarTodos = Boton("CmdDesmarcarTodos", "Desmarcar ", FrmComprobantes);
    CmdConsulta = Boton("CmdConsulta", "Consulta", FrmComprobantes);
    arriba->addWidget(CmdMarcarTodos);
    arriba->addWidget(CmdDesmarcarTodos);
    arriba->addWidget(CmdConsulta);
    auto* ver = new QVBoxLayout;
    ver->setSpacing(1);
    CmdCtaCte = Boton("CmdCtaCte", "Ver  Detalle  ", FrmComprobantes);
    CmdReimprimir = Boton("CmdReimprimir", "Ver  Comprobante", FrmComprobantes);
    CmdReimprimir->setEnabled(false);
    ver->addWidget(CmdCtaCte);
    ver->addWidget(CmdReimprimir);
    arriba->addLayout(ver);
    CmdReporte = Boton("CmdReporte", "  Reporte", FrmComprobantes);
    CmdBilletes = Boton("CmdBilletes", "Billetes", FrmComprobantes);
    CmdCobrar = Boton("CmdCobrar", "  Grabar Cobranzas", FrmComprobantes);
    Negrita(CmdCobrar, 9.75);
    CmdCobrar->setMinimumHeight(40);
    CmdFinaliza = Boton("CmdFinaliza", "Finaliza Reparto", FrmComprobantes);
    CmdFinaliza->setToolTip("Finaliza el Reparto");
    Negrita(CmdFinaliza, 9.75);
    CmdFinaliza->hide();
    CmdFinaliza->setEnabled(false);
    CmdSalir = Boton("CmdSalir", QString(), FrmComprobantes);
    CmdSalir->setToolTip("Salir");
    CmdSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    CmdSalir->setMinimumHeight(40);
    CmdSalir->setMinimumWidth(56);
    arriba->addWidget(CmdReporte);
    arriba->addWidget(CmdBilletes);
    arriba->addWidget(CmdCobrar);
    arriba->addWidget(CmdFinaliza);
    arriba->addWidget(CmdSalir);
    arriba->addStretch(1);
    vc->addLayout(arriba);

    ListView1 = Lista("ListView1", FrmComprobantes);
    ListView1->setToolTip("Doble clic para modificar importe cobrado");
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    vc->addWidget(ListView1, 3);

    txtEdit = new QLineEdit(ListView1->viewport());
    txtEdit->setObjectName("txtEdit");
    txtEdit->setFrame(false);
    txtEdit->setStyleSheet("background-color: #80FFFF;");
    txtEdit->hide();

    // Titles and buttons over the three lower lists.
    const QStringList textos{"   GASTOS DEL REPARTO", "   COBRANZAS", "   DETALLE DE REMITOS"};
    QHBoxLayout* cajas[3];
    for (int i = 0; i < 3; ++i) {
        Label2[i] = Etiqueta(QString("Label2_%1").arg(i), textos[i], FrmComprobantes);
        Label2[i]->setProperty("NombreArreglo", "Label2");
        Label2[i]->setProperty("Indice", i);
        Label2[i]->setAutoFillBackground(true);
        Label2[i]->setStyleSheet("background-color: #FFFFC0;");
        cajas[i] = new QHBoxLayout;
        cajas[i]->setSpacing(2);
        cajas[i]->addWidget(Label2[i], 1);
    }
    CmdGasto = Boton("CmdGasto", "+ Gasto", FrmComprobantes);
    CmdBorrarGastos = Boton("CmdBorrarGastos", "Borrar Gasto seleccionado", FrmComprobantes);
    CmdCobranza = Boton("CmdCobranza", "+ Cobranza", FrmComprobantes);
    CmdBorrar = Boton("CmdBorrar", "Borrar Cobranza seleccionada", FrmComprobantes);
    cmdControlLiquidacion = Boton("cmdControlLiquidacion", "Control Liquidacion", FrmComprobantes);
    cajas[0]->addWidget(CmdGasto);
    cajas[0]->addWidget(CmdBorrarGastos);
    cajas[1]->addWidget(CmdCobranza);
    cajas[1]->addWidget(CmdBorrar);
    cajas[2]->addWidget(cmdControlLiquidacion);
    auto* abajo = new QGridLayout;
    ListView2 = Lista("ListView2", FrmComprobantes);
    ListView3 = Lista("ListView3", FrmComprobantes);
    lstResumen = Lista("lstResumen", FrmComprobantes);
    QTreeWidget* listas[3] = {ListView2, ListView3, lstResumen};
    for (int i = 0; i < 3; ++i) {
        abajo->addLayout(cajas[i], 0, i);
        abajo->addWidget(listas[i], 1, i);
        listas[i]->setMinimumHeight(130);
        abajo->setColumnStretch(i, i == 2 ? 3 : 4);
    }
    vc->addLayout(abajo, 2);
    raiz->addWidget(FrmComprobantes, 1);

    lblestados = Etiqueta("lblestados", "...", central);
    lblestados->setAlignment(Qt::AlignCenter);
    lblestados->setAutoFillBackground(true);
    lblestados->setStyleSheet("background-color: #FFC080; color: black;");
    QFont fe = lblestados->font();
    fe.setPointSizeF(9.75);
    lblestados->setFont(fe);
    raiz->addWidget(lblestados);
    LblTotal = Etiqueta("LblTotal", "Totales", central);
    LblTotal->setFrameShape(QFrame::Box);
    LblTotal->setAutoFillBackground(true);
    LblTotal->setStyleSheet("background-color: black; color: #00FF00;");
    Negrita(LblTotal);
    LblTotal->setMinimumHeight(25);
    raiz->addWidget(LblTotal);
    statusBar()->setObjectName("sbStatusBar");

    controlesComando_ = {
        {"CmdCobrar", {CmdCobrar}},       {"CmdFinaliza", {}},
        {"CmdGasto", {CmdGasto}},         {"CmdBilletes", {CmdBilletes}},
        {"CmdBorrar", {CmdBorrar}},       {"CmdBorrarGastos", {CmdBorrarGastos}},
        {"CmdCobranza", {CmdCobranza}},   {"CmdReporte", {CmdReporte}},
        {"CmdReimprimir", {}},            {"CmdCtaCte", {CmdCtaCte}},
        {"cmdControlLiquidacion", {cmdControlLiquidacion}},
        {"cmdChange", {cmdChange}},
    };
    for (auto it = controlesComando_.cbegin(); it != controlesComando_.cend(); ++it)
        for (QObject* o : it.value()) qobject_cast<QWidget*>(o)->setEnabled(false);
}

void FrmCobranzasReparto::ConstruirMenu() {
    QMenu* MnuOper = menuBar()->addMenu("Operaciones");
    MnuOper->setObjectName("MnuOper");
    auto entrada = [&](const QString& nombre, const QString& texto, const QKeySequence& atajo,
                       const QString& comando) {
        auto* a = MnuOper->addAction(texto);
        a->setObjectName(nombre);
        if (!atajo.isEmpty()) a->setShortcut(atajo);
        if (!comando.isEmpty()) {
            a->setEnabled(false);
            controlesComando_[comando] << a;
            connect(a, &QAction::triggered, this, [this, comando] { EjecutarComando(comando); });
        }
        return a;
    };
    MnuGrabar = entrada("MnuGrabar", "Grabar Cobranzas seleccionadas", QKeySequence(Qt::Key_F2), "CmdCobrar");
    MnuFinalizar = entrada("MnuFinalizar", "Finalizar Reparto", QKeySequence("Ctrl+F"), "CmdFinaliza");
    MnuOper->addSeparator()->setObjectName("MnuSep");
    entrada("MnuFactura", "Carga de Comprobantes", QKeySequence("Ctrl+A"), "MnuFactura");
    entrada("mnuCargaNC", "Carga de Nota de Crédito", {}, "mnuCargaNC");
    entrada("MnuCobranza", "Ingreso a Cobranzas", QKeySequence("Ctrl+R"), "CmdCobranza");
    entrada("MnuCobranzaProforma", "Ingreso a Cobranzas Proforma", QKeySequence("Ctrl+Z"), "MnuCobranzaProforma");
    entrada("MnuGasto", "Cargar Gastos", QKeySequence("Ctrl+G"), "CmdGasto");
    entrada("MnuMover", "Mover comprobantes a otra zona de reparto", QKeySequence("Ctrl+M"), "MnuMover");
    MnuOper->addSeparator()->setObjectName("MnuSep2");
    entrada("MnuAnular", "Anular Comprobante (Venta/Cobranza)", QKeySequence("Ctrl+P"), "MnuAnular");
    entrada("MnuAnulaGasto", "Anular Gasto", QKeySequence("Ctrl+S"), "MnuAnulaGasto");
    MnuOper->addSeparator()->setObjectName("MnuSep3");
    MnuSalir = entrada("MnuSalir", "Salir", {}, {});
    connect(MnuSalir, &QAction::triggered, this, &QWidget::close);
}

void FrmCobranzasReparto::ConectarEventos() {
    connect(CmdBuscar, &QPushButton::clicked, this, &FrmCobranzasReparto::CmdBuscar_Click);
    connect(CmdMarcarTodos, &QPushButton::clicked, this, [this] {
        Proteger("CmdMarcarTodos_Click", [this] {
            MarcarDesmarcar(true);
            Totalizar();
        });
    });
    connect(CmdDesmarcarTodos, &QPushButton::clicked, this, [this] {
        Proteger("CmdDesmarcarTodos_Click", [this] {
            MarcarDesmarcar(false);
            Totalizar();
        });
    });
    connect(CmdConsulta, &QPushButton::clicked, this, [this] { Proteger("CmdConsulta_Click", [this] { BuscarCampo(); }); });
    connect(CmdSalir, &QPushButton::clicked, this, &QWidget::close);
    for (auto it = controlesComando_.cbegin(); it != controlesComando_.cend(); ++it) {
        const QString comando = it.key();
        for (QObject* o : it.value())
            if (auto* b = qobject_cast<QPushButton*>(o))
                connect(b, &QPushButton::clicked, this, [this, comando] { EjecutarComando(comando); });
    }
    connect(CmdReimprimir, &QPushButton::clicked, this, [this] { EjecutarComando("CmdReimprimir"); });
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int columna) {
        if (llenando_ || columna != 0) return;
        Proteger("ListView1_ItemCheck", [&] { ListView1_ItemCheck(item); });
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int columna) {
        Proteger("ListView1_DblClick", [&] {
            ListView1->setCurrentItem(item);
            ListView1_DblClick(columna);
        });
    });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) {
        Proteger("ListView1_Click", [this] {
            lblestados->clear();
            ListView1_Click();
        });
    });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { Proteger("ListView1_ColumnClick", [&] { ListView1_ColumnClick(c); }); });
    connect(txtBusqueda, &QLineEdit::textChanged, this,
            [this] { Proteger("txtBusqueda_Change", [this] { txtBusqueda_Change(); }); });
}

bool FrmCobranzasReparto::Proteger(const QString& rutina, const std::function<void()>& paso) {
    try {
        paso();
        return true;
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), 0, rutina);
    } catch (...) {
        MuestraError(ErrorApp{ErrorNativo::Otro, "Error inesperado", {}}, 0, rutina);
    }
    return false;
}

void FrmCobranzasReparto::FijarComando(const QString& nombre, std::function<void(FrmCobranzasReparto&)> accion) {
    comandos_[nombre] = std::move(accion);
    for (QObject* o : controlesComando_.value(nombre)) {
        if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(true);
        if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(true);
    }
    if (nombre == "CmdCobrar") Totalizar();
}

void FrmCobranzasReparto::EjecutarComando(const QString& nombre) {
    if (cargando_ || !comandos_.contains(nombre)) return;
    auto accion = comandos_.value(nombre);
    Proteger(nombre, [&] { accion(*this); });
}

// ---------------------------------------------------------------- load

bool FrmCobranzasReparto::Cargar() {
    if (!IniciaAplicacion()) return false;
    Proteger("Form_Load", [this] { AplicarEstiloForm(this, true); });
    Proteger("Form_Load", [this] { FormateaFormulario(this); });
    Inicializa();
    Proteger("MuestraCambioUnidad", [this] { MuestraCambioUnidad(true); });
    // Before the status bar, which would enter an unknown box as new.
    if (!CajaDeSesionValida()) return false;
    Proteger("Form_Load", [this] { CargaConfigForm(this); });
    Proteger("Form_Load", [this] { txtfields[0]->setText(FechaServidor().date().toString("dd/MM/yyyy")); });
    Proteger("Form_Load", [this] { CargaBarraEstado(statusBar()); });
    VerSiHayCBDuplicadas();
    Proteger("ValidaSinFacturar", [this] { ValidaSinFacturar(); });
    Totalizar();
    txtfields_GotFocus(0);
    return true;
}

void FrmCobranzasReparto::Inicializa() {
    auto paso = [this](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    paso([this] { CmbMediosDePago->clear(); });
    paso([this] { TipoGasto = CargaRuta::TipoGastoConfigurado(); });
    const QString relleno(200, ' ');
    paso([&] { CmbMediosDePago->addItem("(Debe Seleccionar una Cuenta)", "(Debe Seleccionar una Cuenta)" + relleno + kSinCuenta); });
    paso([&] {
        auto rs = gConexion().AbrirRecordset(
            "SELECT CODIGO,DESCRIPCION,CODIGOOPCIONAL FROM MA_CUENTAS WHERE MEDIODEPAGO = 'EF' ORDER BY CODIGO ");
        for (; !rs->Fin(); rs->Siguiente()) {
            const QString descripcion = Utilidades::ValorNoNulo(rs->Valor("DESCRIPCION"));
            // The combo shows the description; the item carries the whole
            // "description + 200 blanks + code" text the save reads.
            CmbMediosDePago->addItem(descripcion, descripcion + relleno + Utilidades::ValorNoNulo(rs->Valor("CODIGO")));
        }
    });
    paso([this] { CmbMediosDePago->setCurrentIndex(0); });
    HayError = false;
}

QString FrmCobranzasReparto::CuentaSeleccionada() const {
    const QString t = CmbMediosDePago->currentData().toString();
    if (t.isEmpty()) return kSinCuenta;
    return t.mid(200).trimmed();
}

QString FrmCobranzasReparto::Vendedor() const { return txtfields[1]->text(); }
QString FrmCobranzasReparto::Fecha() const { return txtfields[0]->text(); }

void FrmCobranzasReparto::VerSiHayCBDuplicadas() {
    const QString proc = "SP_LimpiarDuplicadosCobranzaWeb";
    QString sql;
    auto registrar = [&](int numero, const QString& descripcion) {
        QString texto = "Error al ejecutar limpieza de CB duplicadas. [RT] " + descripcion;
        try {
            const auto& errores = gConexion().Errores();
            if (!errores.isEmpty()) {
                texto += "\r\nErrores SQL Server:";
                for (const ErrorApp& e : errores)
                    texto += QString("\r\nSQL: %1 - %2").arg(e.numero).arg(e.descripcion);
            }
            QString proceso = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            GrabaErrorAux(sql, proceso, numero, texto);
        } catch (const std::exception&) {
        }
    };
    try {
        if (!ExisteProcedimiento(proc)) return;
        sql = "EXEC dbo.SP_LimpiarDuplicadosCobranzaWeb @DiasAtras = 7, @Sucursal = '9999', @Ejecutar = 1";
        gConexion().LimpiarErrores();
        gConexion().Ejecutar(sql);
        if (!gConexion().Errores().isEmpty()) registrar(gConexion().Errores().first().numero, "error del servidor");
    } catch (const std::exception& e) {
        registrar(ErrorDeExcepcion(e).numero, QString::fromUtf8(e.what()));
    }
}

void FrmCobranzasReparto::ValidaSinFacturar() {
    auto rs = gConexion().AbrirRecordset("select fecha,idvendedor from v_mv_cpte where tc = 'NP' and Finalizada = 0 "
                                         "and anulada = 0 group by fecha,idvendedor");
    QString lista;
    for (; !rs->Fin(); rs->Siguiente())
        lista += QLocale().toString(rs->Fecha("fecha"), QLocale::ShortFormat) + " " +
                 Utilidades::ValorNoNulo(rs->Valor("idvendedor")) + "\r\n";
    if (lista.isEmpty()) return;
    if (MsgBox(" FECHA       VDOR   \r\n" + lista + "\r\n-Desea facturarlos ahora?", Estilo::SiNo,
               "HAY PENDIENTES DE FACTURAR") != Respuesta::Si)
        return;
    QString programa = "SHELL:FacturacionLote ";
    QString parametro = "NPA NPA";
    long long resultado = 0;
    MenuExes(programa, parametro, resultado);
}

void FrmCobranzasReparto::closeEvent(QCloseEvent* evento) {
    Proteger("Form_Unload", [this] {
        txtEdit->hide();
        GuardaConfigForm(this, QString(), QString(), false);
    });
    evento->accept();
}

// ---------------------------------------------------------------- lists

void FrmCobranzasReparto::Encolumnar() {
    // Widths are in capital letters of the documents list's font.
    const QFontMetrics fm(ListView1->font());
    auto encolumnar = [&](QTreeWidget* l, const QList<ColumnaRuta>& cols) {
        l->clear();
        l->setColumnCount(cols.size());
        QStringList t;
        for (const auto& c : cols) t << c.titulo;
        l->setHeaderLabels(t);
        l->setHeaderHidden(false);
        for (int i = 0; i < cols.size(); ++i) l->setColumnWidth(i, fm.horizontalAdvance(QString(cols[i].letras, 'X')) + 8);
    };
    encolumnar(ListView1, ColumnasDocumentos());
    encolumnar(ListView2, ColumnasMovimientos());
    encolumnar(ListView3, ColumnasMovimientos());
}

void FrmCobranzasReparto::InicializaDetalle() {
    txtEdit->hide();
    llenando_ = true;
    Encolumnar();
    llenando_ = false;
    planilla_.VaciarListas();
}

QTreeWidgetItem* FrmCobranzasReparto::ItemDeFila(int fila) const {
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->data(0, kRolFila).toInt() == fila) return ListView1->topLevelItem(i);
    return nullptr;
}

int FrmCobranzasReparto::FilaDeItem(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    bool ok = false;
    const int f = item->data(0, kRolFila).toInt(&ok);
    return ok && f >= 0 && f < planilla_.documentos.size() ? f : -1;
}

void FrmCobranzasReparto::ActualizarItem(QTreeWidgetItem* item) {
    const int fila = FilaDeItem(item);
    if (fila < 0) return;
    const FilaDocumento& d = planilla_.documentos[fila];
    const bool antes = llenando_;
    llenando_ = true;
    const auto& cols = ColumnasDocumentos();
    for (int i = 0; i < cols.size(); ++i) {
        item->setText(i, d.Celda(cols[i].clave));
        if (EsColumnaImporte(cols[i].clave)) item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (d.EsTotales()) {
        // No check box at all: the totals row can never be marked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setData(0, Qt::CheckStateRole, QVariant());
        QFont f = item->font(0);
        f.setBold(true);
        for (int i = 0; i < cols.size(); ++i) item->setFont(i, f);
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, d.marcado ? Qt::Checked : Qt::Unchecked);
    }
    llenando_ = antes;
}

void FrmCobranzasReparto::LlenarMovimientos(QTreeWidget* lista, const QVector<FilaMovimiento>& filas) {
    lista->clear();
    const auto& cols = ColumnasMovimientos();
    // Items are filled before they join the list, and join it at once: the
    // view lays itself out once instead of once per row.
    QList<QTreeWidgetItem*> items;
    items.reserve(filas.size());
    for (const FilaMovimiento& m : filas) {
        auto* item = new QTreeWidgetItem;
        for (int i = 0; i < cols.size(); ++i) item->setText(i, m.Celda(cols[i].clave));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kRolCuenta, m.clave);
        items << item;
    }
    lista->addTopLevelItems(items);
}

void FrmCobranzasReparto::LlenarRemitos() {
    lstResumen->clear();
    const auto& cols = ColumnasRemitos();
    lstResumen->setColumnCount(cols.size());
    QStringList t;
    for (const auto& c : cols) t << c.titulo;
    lstResumen->setHeaderLabels(t);
    lstResumen->setHeaderHidden(false);
    for (int i = 0; i < cols.size(); ++i) lstResumen->setColumnWidth(i, cols[i].twips / 15);
    QList<QTreeWidgetItem*> items;
    items.reserve(planilla_.remitos.size());
    for (const FilaRemito& r : planilla_.remitos) {
        auto* item = new QTreeWidgetItem;
        for (int i = 0; i < cols.size(); ++i) {
            item->setText(i, r.Celda(i));
            if (i >= 4) item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
            if (i > 0 && r.Resaltado()) item->setForeground(i, Qt::blue);
        }
        items << item;
    }
    lstResumen->addTopLevelItems(items);
}

void FrmCobranzasReparto::MostrarPlanilla() {
    llenando_ = true;
    txtEdit->hide();
    if (ListView1->columnCount() != ColumnasDocumentos().size()) Encolumnar();
    ListView1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(planilla_.documentos.size());
    for (int i = 0; i < planilla_.documentos.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setData(0, kRolFila, i);
        ActualizarItem(item);
        items << item;
    }
    ListView1->addTopLevelItems(items);
    if (columnaOrden_ >= 0) ListView1->sortItems(columnaOrden_, ordenLista_);
    LlenarMovimientos(ListView2, planilla_.gastos);
    LlenarMovimientos(ListView3, planilla_.cobranzas);
    LlenarRemitos();
    LblTotal->setText(planilla_.TextoTotales());
    llenando_ = false;
}

// ---------------------------------------------------------------- route load

void FrmCobranzasReparto::CmdBuscar_Click() {
    if (cargando_) return;
    cargando_ = true;
    HabilitarComandos(false);
    HayError = true;
    Proteger("CmdBuscar_Click", [this] {
        InicializaDetalle();
        MostrarPlanilla();
        CargaRuta carga(gConexion(), planilla_);
        carga.vendedor = Vendedor();
        carga.fecha = Fecha();
        carga.tcGasto = TipoGasto;
        cargaEnCurso_ = &carga;
        const CargaRuta::Resultado r = carga.CargarDatos();
        cargaEnCurso_ = nullptr;
        if (txtfields[0]->text().trimmed().isEmpty()) txtfields[0]->setText(carga.fecha);
        MostrarPlanilla();
        HayError = r != CargaRuta::Resultado::Completa;
        if (r == CargaRuta::Resultado::Completa && planilla_.RutaVacia() && !planilla_.vendedorRuta.isEmpty())
            MsgBox(QString("No hay comprobantes del vendedor %1 para el %2: revise el vendedor y la fecha.")
                       .arg(planilla_.vendedorRuta.trimmed(), planilla_.fechaRuta),
                   Estilo::Informacion, "Atencion");
    });
    cargaEnCurso_ = nullptr;
    HabilitarComandos(true);
    cargando_ = false;
    Proteger("Totalizar", [this] { Totalizar(); });
}

void FrmCobranzasReparto::RecargarMovimientos(bool cobranzas, bool gastos) {
    if (cargando_) return;
    if (!planilla_.rutaCargada) {
        CmdBuscar_Click();
        return;
    }
    cargando_ = true;
    HabilitarComandos(false);
    Proteger("CargarDetallePlanilla", [&] {
        if (cobranzas) planilla_.cobranzas.clear();
        if (gastos) planilla_.gastos.clear();
        CargaRuta carga(gConexion(), planilla_);
        carga.vendedor = planilla_.vendedorRuta;
        carga.fecha = planilla_.fechaRuta;
        carga.tcGasto = TipoGasto;
        cargaEnCurso_ = &carga;
        carga.CargarDetallePlanilla(cobranzas, gastos, false);
        cargaEnCurso_ = nullptr;
        if (cobranzas) LlenarMovimientos(ListView3, planilla_.cobranzas);
        if (gastos) LlenarMovimientos(ListView2, planilla_.gastos);
        LblTotal->setText(planilla_.TextoTotales());
    });
    cargaEnCurso_ = nullptr;
    HabilitarComandos(true);
    cargando_ = false;
    Proteger("Totalizar", [this] { Totalizar(); });
}

void FrmCobranzasReparto::HabilitarComandos(bool habilitar) {
    // While the route loads only the banner's Cancel answers.
    centralWidget()->setEnabled(habilitar);
    menuBar()->setEnabled(habilitar);
}

// ---------------------------------------------------------------- marking

void FrmCobranzasReparto::Totalizar() {
    const bool hay = planilla_.HayMarcados();
    CmdCobrar->setEnabled(hay && comandos_.contains("CmdCobrar"));
}

void FrmCobranzasReparto::MarcarDesmarcar(bool marca) {
    planilla_.MarcarDesmarcar(marca);
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) ActualizarItem(ListView1->topLevelItem(i));
}

void FrmCobranzasReparto::ListView1_ItemCheck(QTreeWidgetItem* item) {
    const int fila = FilaDeItem(item);
    if (fila < 0) return;
    const bool marcado = item->checkState(0) == Qt::Checked;
    const ResultadoMarca r = planilla_.Marcar(fila, marcado, false);
    ActualizarItem(item);
    if (r == ResultadoMarca::Anulado)
        MsgBox("El comprobante que intenta asignar se encuentra anulado!!!", Estilo::Critico, "Aviso al operador");
    Totalizar();
}

void FrmCobranzasReparto::AsignarCobrado(int fila, QTreeWidgetItem* item, Moneda importe, const QString& concepto) {
    FilaDocumento& d = planilla_.documentos[fila];
    if (importe > d.saldo) {
        lblestados->setText(kAnticipo);
        lblestados->repaint();
    }
    d.marcado = true;
    d.cobrado = TextoCobrado(importe);
    d.concepto = concepto;
    if (item) ActualizarItem(item);
}

void FrmCobranzasReparto::ListView1_DblClick(int columna) {
    QTreeWidgetItem* item = ListView1->currentItem();
    const int fila = FilaDeItem(item);
    ColumnaEditada = columna < 0 ? 0 : columna;
    if (fila < 0 || planilla_.documentos[fila].EsTotales()) {
        Totalizar();
        return;
    }
    if (planilla_.documentos[fila].Anulado()) {
        MsgBox("El comprobante que intenta asignar se encuentra anulado!!!", Estilo::Critico, "Aviso al operador");
        return;
    }
    const int colCobrado = Columna("Cobrado");
    if (columna == colCobrado) {
        // The editor opens over the selected document's own cell.
        const QRect r = ListView1->visualItemRect(item);
        const int x = ListView1->header()->sectionViewportPosition(colCobrado);
        txtEdit->setGeometry(x, r.top(), ListView1->columnWidth(colCobrado), r.height());
        txtEdit->setText(item->text(colCobrado));
        txtEdit->show();
        txtEdit->raise();
        txtEdit->setFocus();
        txtEdit->selectAll();
        return;
    }
    std::unique_ptr<FrmModificaImporte> dlg =
        crearDialogoImporte ? crearDialogoImporte(this) : std::make_unique<FrmModificaImporte>(this);
    {
        const FilaDocumento& d = planilla_.documentos[fila];
        dlg->pTipo = "Ingrese el valor cobrado";
        dlg->pImporte = d.Cobrado().EsCero() ? d.saldo : d.Cobrado();
        dlg->TxtObservaciones->setText(d.ConceptoCorto());
    }
    dlg->exec();
    if (dlg->pAcepto) AsignarCobrado(fila, ItemDeFila(fila), dlg->pImporte, dlg->TxtObservaciones->text());
    Totalizar();
}

void FrmCobranzasReparto::txtEdit_LostFocus() {
    if (txtEdit->isHidden()) return;
    QTreeWidgetItem* item = ListView1->currentItem();
    const int fila = FilaDeItem(item);
    if (fila < 0 || planilla_.documentos[fila].EsTotales() ||
        txtEdit->text().compare(item->text(ColumnaEditada), Qt::CaseInsensitive) == 0) {
        txtEdit->hide();
        return;
    }
    const std::optional<Moneda> importe = ImporteEscrito(txtEdit->text());
    if (!importe) {
        // The operator's text stays in the editor for correcting.
        MsgBox(MensajeImporteInvalido(txtEdit->text()), Estilo::Critico, "Aviso al operador");
        txtEdit->show();
        txtEdit->raise();
        txtEdit->setFocus();
        return;
    }
    txtEdit->hide();
    AsignarCobrado(fila, item, *importe, planilla_.documentos[fila].ConceptoCorto());
    Totalizar();
}

// ---------------------------------------------------------------- sorting, selection, search

void FrmCobranzasReparto::ListView1_Click() {
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item) return;
    const QString t = item->text(Columna("TC_SNL"));
    const int p = t.indexOf(' ');
    if (p < 0) return;
    const QString tipo = t.left(p).trimmed();
    // The type may come padded to 4: the id is what follows the blanks.
    const QString id = t.mid(p + 1).trimmed().left(13);
    const QString tag = Utilidades::AjustarAncho(tipo, 4) + Utilidades::AjustarAncho(id, 13);
    CmdReimprimir->setProperty("Tag", tag);
    CmdReimprimir->setEnabled(!tag.trimmed().isEmpty() && comandos_.contains("CmdReimprimir"));
    const int fila = FilaDeItem(item);
    if (fila >= 0) CmdCtaCte->setProperty("Tag", CuentaDeClave(planilla_.documentos[fila].clave));
}

void FrmCobranzasReparto::ListView1_ColumnClick(int columna) {
    ordenLista_ = ordenLista_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    columnaOrden_ = columna;
    ListView1->sortItems(columna, ordenLista_);
}

void FrmCobranzasReparto::txtBusqueda_Change() {
    const QString s = txtBusqueda->text().trimmed();
    if (s.isEmpty()) return;
    const int col = Columna("Cliente");
    const int n = ListView1->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->text(col).contains(s, Qt::CaseInsensitive)) {
            ListView1->setCurrentItem(item);
            ListView1->scrollToItem(item);
            return;
        }
    }
}

int FrmCobranzasReparto::IndiceColumna(const QString& columna) const {
    const QTreeWidgetItem* h = ListView1->headerItem();
    for (int i = 0; i < ListView1->columnCount(); ++i)
        if (h->text(i).trimmed().compare(columna.trimmed(), Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

// ---------------------------------------------------------------- salesman and date

void FrmCobranzasReparto::txtfields_GotFocus(int indice) {
    CampoActual = indice;
    ActualizarConsulta();
}

void FrmCobranzasReparto::ActualizarConsulta() {
    CmdConsulta->setEnabled(!txtfields[CampoActual]->property("Tag").toString().trimmed().isEmpty());
}

bool FrmCobranzasReparto::CampoValida(QLineEdit* texto) {
    HayError = false;
    if (ControlesFormulario::DataField(texto).compare("Fecha", Qt::CaseInsensitive) != 0) return true;
    const QDate fecha = FechaDeRuta(texto->text());
    QString mensaje;
    if (fecha.isValid()) {
        if (ast::ValidaFechaOperativa(fecha)) return true;
        mensaje = "La fecha ingresada no respeta los rangos informados en la configuración";
    } else {
        mensaje = "Debe ingresar un formato de fecha válido.";
    }
    HayError = true;
    try {
        MsgBox(mensaje, Estilo::Critico, "XQ - Aviso al Usuario");
        texto->setFocus();
    } catch (const std::exception&) {
    }
    return false;
}

void FrmCobranzasReparto::BuscarCampo() {
    QLineEdit* f = txtfields[CampoActual];
    const QString tag = f->property("Tag").toString().trimmed();
    if (tag.isEmpty()) return;
    QString v;
    if (tag.compare("FECHA", Qt::CaseInsensitive) == 0) {
        if (elegirFecha) v = elegirFecha(this);
    } else if (tag.compare("V_TA_VENDEDORES", Qt::CaseInsensitive) == 0) {
        if (consultaVendedor) v = consultaVendedor(this);
    }
    if (v.trimmed().isEmpty()) return;
    f->setText(tag.compare("FECHA", Qt::CaseInsensitive) == 0 ? v : v.trimmed());
    // As if Enter had been pressed in the field.
    if (CampoValida(f)) ControlesFormulario::AvanzarFoco(f, Qt::Key_Return);
    ActualizarConsulta();
}

// ---------------------------------------------------------------- keys and mouse

void FrmCobranzasReparto::AgregaDetalleRecepcion(const QString& texto) {
    LblDetalleRecepcion->appendPlainText(texto);
    QScrollBar* barra = LblDetalleRecepcion->verticalScrollBar();
    barra->setValue(barra->maximum());
}

void FrmCobranzasReparto::TeclaFormulario(int tecla) {
    if (tecla == Qt::Key_F5) Proteger("BuscarCampo", [this] { BuscarCampo(); });
    else if (tecla == Qt::Key_F4) EjecutarComando("CmdReporte");
}

void FrmCobranzasReparto::keyPressEvent(QKeyEvent* evento) {
    // Keys that reach the form itself (no control has the focus).
    // A key a control passed up was already seen by the filter; after a
    // look-up dialog the focus may be nowhere for a moment.
    QWidget* foco = QApplication::focusWidget();
    if (evento != teclaAtendida_ && (!foco || foco == this)) TeclaFormulario(evento->key());
    teclaAtendida_ = nullptr;
    QMainWindow::keyPressEvent(evento);
}

bool FrmCobranzasReparto::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The form sees F5 and F4 first; the key still reaches the control,
        // and travels up to the form unhandled: it acts once per press.
        if (evento != teclaAtendida_ && objeto == QApplication::focusWidget() &&
            (k->key() == Qt::Key_F5 || k->key() == Qt::Key_F4)) {
            TeclaFormulario(k->key());
            teclaAtendida_ = evento;
            // Forgotten once this press has been delivered.
            QTimer::singleShot(0, this, [this, evento] {
                if (teclaAtendida_ == evento) teclaAtendida_ = nullptr;
            });
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (objeto == ListView1) {
            if (SoloModificador(k->key()) && !txtEdit->isHidden()) return false;
            txtEdit->hide();
            if (enter) {
                Proteger("ListView1_DblClick", [this] { ListView1_DblClick(-1); });
                return true;
            }
        } else if (objeto == txtEdit) {
            if (enter) {
                Proteger("txtEdit_LostFocus", [this] { txtEdit_LostFocus(); });
                ListView1->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                txtEdit->hide();
                ListView1->setFocus();
                return true;
            }
        }
        for (int i = 0; i < 2; ++i) {
            if (objeto != txtfields[i]) continue;
            if (ControlesFormulario::EsTeclaAvance(k->key())) {
                Proteger("txtfields_KeyDown", [&] {
                    if (CampoValida(txtfields[i])) ControlesFormulario::AvanzarFoco(txtfields[i], k->key());
                    ActualizarConsulta();
                });
                return true;
            }
            if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
                const QChar c = ControlesFormulario::FiltrarTecla(txtfields[i], k->text().at(0));
                if (c.isNull()) return true;
                if (c != k->text().at(0)) {
                    txtfields[i]->insert(QString(c));
                    return true;
                }
            }
        }
    } else if (tipo == QEvent::FocusIn) {
        for (int i = 0; i < 2; ++i) {
            if (objeto != txtfields[i]) continue;
            txtfields_GotFocus(i);
            // What the operator types replaces the value ("1" never becomes
            // "11"); after the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, txtfields[i], &QLineEdit::selectAll);
        }
    } else if (tipo == QEvent::FocusOut && objeto == txtEdit) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            Proteger("txtEdit_LostFocus", [this] { txtEdit_LostFocus(); });
    } else if (tipo == QEvent::ToolTip && (objeto == LblDetalleRecepcion || objeto == LblDetalleRecepcion->viewport())) {
        // One line high, the log shows its newest line; resting the mouse
        // on it shows the receipts logged last, as typed (the wheel scrolls
        // through all of them).
        constexpr int kLineasAyuda = 60;
        QStringList lineas = LblDetalleRecepcion->toPlainText().split('\n');
        if (lineas.size() > kLineasAyuda) {
            lineas = lineas.mid(lineas.size() - kLineasAyuda);
            lineas.prepend(QStringLiteral("..."));
        }
        const QString todo = lineas.join('\n');
        QToolTip::showText(static_cast<QHelpEvent*>(evento)->globalPos(),
                           "<span style=\"white-space:pre\">" + todo.toHtmlEscaped().replace('\n', "<br>") + "</span>",
                           LblDetalleRecepcion);
        return true;
    } else if (tipo == QEvent::MouseButtonPress) {
        for (int i = 0; i < 2; ++i) {
            if (objeto != txtfields[i]) continue;
            CampoActual = i;
            if (static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton) {
                Proteger("BuscarCampo", [this] { BuscarCampo(); });
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}
