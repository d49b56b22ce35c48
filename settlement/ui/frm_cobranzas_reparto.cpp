// The route collections form: its layout, menu and the wiring of its
// events and commands.

#include "frm_cobranzas_reparto.h"

#include "cobranzas_ruta.h"
#include "grabacion_cobranzas.h"

#include "config_form.h"
#include "conexiondatos.h"
#include "controles_formulario.h"
#include "delegado_texto.h"
#include "dialogos.h"
#include "entradas_caja.h"
#include "errores.h"
#include "estilo_form.h"
#include "formatos.h"
#include "frm_modifica_importe.h"
#include "inicio.h"
#include "lib_clscons3.h"
#include "limite_caracteres.h"
#include "recordset.h"
#include "reparto_listas.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "utilidades.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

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

// The title over a lower list, beside its buttons or above them where the
// row is short (`LineaTitulo`): read whole. Only a window narrower than any
// screen it is made for elides its end.
class TituloLista : public QLabel {
public:
    TituloLista(const QString& texto, QWidget* padre) : QLabel(texto, padre) { setTextFormat(Qt::PlainText); }
    QSize minimumSizeHint() const override {
        QSize s = QLabel::minimumSizeHint();
        s.setWidth(fontMetrics().horizontalAdvance(QString(3, u'X')));
        return s;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        const QRect r = contentsRect();
        style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, r.width()), foregroundRole());
    }
};

QTreeWidget* Lista(const QString& nombre, QWidget* padre) {
    auto* l = new QTreeWidget(padre);
    l->setItemDelegate(new DelegadoTexto(l, FrmCobranzasReparto::TextoDibujado));
    l->setObjectName(nombre);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers); // the date is never edited in place
    l->setAlternatingRowColors(true);
    l->setProperty("TipoObjeto", "ListView");
    l->setHeaderHidden(true); // no columns before the first load
    // The room a route leaves goes to its names (the fit), not to whichever
    // column comes last.
    l->header()->setStretchLastSection(false);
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

QString FrmCobranzasReparto::TextoDibujado(const QString& texto, Qt::Alignment alineacion) {
    // Blanks before a right-aligned value (amounts come padded to a width)
    // would only push its digits out of a narrow column.
    if (!(alineacion & Qt::AlignRight)) return texto;
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u' ') ++i;
    return i ? texto.mid(i) : texto;
}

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
    releer_ = new QTimer(this);
    releer_->setObjectName("releer_");
    releer_->setInterval(2000);
    connect(releer_, &QTimer::timeout, this, [this] {
        if (!gConexion().SinDesenlace() || !planilla_.rutaCargada) return releer_->stop();
        // Never under a command, a load or a dialog of its own.
        // Nor over an amount being typed in place, which the route read
        // again would drop.
        if (cargando_ || comandosEnCurso_ > 0 || QApplication::activeModalWidget() || txtEdit->isVisible()) return;
        CorrerComando("ReleerTrasDesenlace", [this] { ReleerTrasDesenlace(false); });
    });
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    resize(TamanoInicial(TamanoUtil(this)));

    // The cash box's commands: a route expense and the bill count. The
    // expense form takes the fields' salesman and date; then the whole route
    // of the fields is loaded again, whether an expense was saved or not,
    // the collections checked and typed kept (a wait the operator stopped
    // ends the command, as it said; after an expense whose outcome is
    // unknown the route is read again as soon as the link answers, as after
    // every such write).
    FijarComando("CmdGasto", [](FrmCobranzasReparto& f) {
        caja::CargarGasto(&f, f.Vendedor().trimmed(), f.Fecha().trimmed());
        if (gConexion().EsperaDetenida() || gConexion().SinDesenlace()) return;
        f.CargarRutaConservandoMarcas();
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
    LimitarCaracteres(txtfields[0], 10);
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
    // The log keeps every line saved since the program started, each one
    // read in place: it takes the focus (a click, Tab), its keys and the
    // wheel scroll it, and its scroll bar shows when there is more than it
    // shows. It is a label of the form, not a box: the layout saved at the
    // close leaves it out, so a later start begins it empty again.
    LblDetalleRecepcion = new QPlainTextEdit(FrmParametros);
    LblDetalleRecepcion->setObjectName("LblDetalleRecepcion");
    LblDetalleRecepcion->setProperty("TipoObjeto", "Label");
    LblDetalleRecepcion->setReadOnly(true);
    LblDetalleRecepcion->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    LblDetalleRecepcion->setFrameShape(QFrame::NoFrame);
    LblDetalleRecepcion->setFocusPolicy(Qt::StrongFocus);
    // A long line (a receipt not saved and why) wraps: read whole in its
    // two-line place, scrolled down, never sideways.
    LblDetalleRecepcion->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    LblDetalleRecepcion->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    LblDetalleRecepcion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LblDetalleRecepcion->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LblDetalleRecepcion->document()->setDocumentMargin(0);
    LblDetalleRecepcion->setFont(QFont("Tahoma", 8));
    LblDetalleRecepcion->setPlainText("...");
    LblDetalleRecepcion->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    LblDetalleRecepcion->setMinimumWidth(289);
    AjustarAltoRegistro();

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
    // Its designed width where there is room; narrower on a small screen,
    // so the row of buttons still fits it.
    txtBusqueda->setMinimumWidth(80);
    txtBusqueda->setMaximumWidth(160);
    arriba->addWidget(txtBusqueda, 1);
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
    LineaTitulo* cajas[3];
    for (int i = 0; i < 3; ++i) {
        Label2[i] = new TituloLista(textos[i], FrmComprobantes);
        Label2[i]->setObjectName(QString("Label2_%1").arg(i));
        Label2[i]->setProperty("NombreArreglo", "Label2");
        Label2[i]->setProperty("Indice", i);
        Label2[i]->setAutoFillBackground(true);
        Label2[i]->setStyleSheet("background-color: #FFFFC0;");
        cajas[i] = new LineaTitulo;
        cajas[i]->addWidget(Label2[i]);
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
    auto* abajo = new QWidget(FrmComprobantes);
    abajo->setObjectName("abajo");
    repartoListas_ = new RepartoListas(abajo);
    repartoListas_->setContentsMargins(0, 0, 0, 0);
    repartoListas_->setSpacing(6);
    ListView2 = Lista("ListView2", FrmComprobantes);
    ListView3 = Lista("ListView3", FrmComprobantes);
    lstResumen = Lista("lstResumen", FrmComprobantes);
    // A collection's concept is its customer's name and its detail, which
    // ends in the voucher it settles: one customer's receipts differ only
    // there. Elided in the middle, both ends tell them apart.
    ListView3->setTextElideMode(Qt::ElideMiddle);
    QTreeWidget* listas[3] = {ListView2, ListView3, lstResumen};
    for (int i = 0; i < 3; ++i) {
        auto* columna = new QWidget(abajo);
        columna->setObjectName(QString("columna_%1").arg(i));
        auto* vl = new QVBoxLayout(columna);
        vl->setContentsMargins(0, 0, 0, 0);
        vl->setSpacing(3);
        vl->addLayout(cajas[i]);
        vl->addWidget(listas[i], 1);
        listas[i]->setMinimumHeight(130);
        // A list is as narrow as its column lets it: what it shows is fitted
        // to the width it gets, and it scrolls sideways when that is short.
        listas[i]->setMinimumWidth(40);
        repartoListas_->addWidget(columna);
    }
    repartoListas_->FijarTitulos({cajas[0], cajas[1], cajas[2]});
    vc->addWidget(abajo, 2);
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
        if (!atajo.isEmpty()) {
            a->setShortcut(atajo);
            atajos_ << a;
        }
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
            // All of a route, never of the part a load read before it stopped.
            if (cargando_ || comandosEnCurso_ > 0 || !TomarEditor() || !RutaEntera()) return;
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
    // One command at a time: a save, an expense, a cash count or a finish
    // lets events run (its banner, a wait for another station, its
    // dialogs), and nothing the operator presses meanwhile runs inside it.
    if (cargando_ || comandosEnCurso_ > 0 || !comandos_.contains(nombre)) return;
    // A key (F2, F4, the menu's) leaves the amount being typed in place
    // open: taken first, as the click that moves the keyboard to a button.
    if (!TomarEditor()) return;
    // After a write whose outcome is not known, a command that writes is not
    // run over the screen it was asked on: the route is read again first.
    static const QSet<QString> kGraban{"CmdCobrar", "CmdFinaliza",     "CmdGasto",      "CmdBilletes",
                                       "CmdBorrar", "CmdBorrarGastos", "MnuAnulaGasto", "MnuMover"};
    const bool releer = kGraban.contains(nombre) && gConexion().SinDesenlace();
    auto accion = comandos_.value(nombre);
    if (releer) CorrerComando(nombre, [this] { ReleerTrasDesenlace(true); });
    else CorrerComando(nombre, [&] { accion(*this); });
}

void FrmCobranzasReparto::CorrerComando(const QString& nombre, const std::function<void()>& trabajo) {
    ++comandosEnCurso_;
    HabilitarComandos(false);
    // The command owns the bound of its waits for another station: a save,
    // the reload after it and a finish share it, and once Cancel or the
    // bound stopped one of them, the rest does not run.
    {
        EsperaUnica espera(gConexion());
        Proteger(nombre, trabajo);
    }
    HabilitarComandos(true);
    --comandosEnCurso_;
    if (gConexion().SinDesenlace() && !releer_->isActive()) releer_->start();
    CerrarSiSePidio();
}

bool FrmCobranzasReparto::ReleerTrasDesenlace(bool pedido) {
    ConexionDatos& c = gConexion();
    if (!c.SinDesenlace()) return false;
    const QString noSeHizo = QString::fromUtf8("Lo que pidió no se hizo. ");
    // No route on screen: the operator loads the one wanted.
    if (!planilla_.rutaCargada) {
        if (pedido) MsgBox(noSeHizo + ConexionDatos::TextoSinDesenlace(), Estilo::Critico, "Aviso al operador!!!");
        return false;
    }
    // The link first, in silence: a load over a dead link would only say so.
    bool enlace = false;
    try {
        c.Escalar("SELECT 1");
        enlace = true;
    } catch (const std::exception&) {
        c.LimpiarErrores();
    }
    if (!enlace) {
        if (pedido)
            MsgBox(noSeHizo + ConexionDatos::TextoSinDesenlace() +
                       QString::fromUtf8("\r\nTodavía no hay conexión con la base de datos: la ruta se volverá a "
                                         "cargar sola en cuanto vuelva."),
                   Estilo::Critico, "Aviso al operador!!!");
        return false;
    }
    const PlanillaRuta anterior = planilla_;
    QStringList cambiados;
    RecargarRuta([&](PlanillaRuta& nueva) { cambiados = ConservarMarcas(nueva, anterior, ResultadoGrabacion()); });
    if (c.SinDesenlace()) {
        if (pedido)
            MsgBox(noSeHizo + ConexionDatos::TextoSinDesenlace(), Estilo::Critico, "Aviso al operador!!!");
        return false;
    }
    releer_->stop();
    QString texto = QString::fromUtf8("Se volvió a cargar la ruta: una grabación había perdido la conexión con la "
                                      "base de datos al confirmarse y no se sabía si había quedado grabada. Ahora la "
                                      "pantalla muestra lo que tiene la base de datos; revísela antes de volver a "
                                      "grabar.");
    if (pedido) texto = noSeHizo + texto;
    if (!cambiados.isEmpty())
        texto += QString::fromUtf8("\r\nEl saldo de estos comprobantes cambió desde que se marcaron; se "
                                   "desmarcaron:\r\n  ") +
                 cambiados.join("\r\n  ");
    MsgBox(texto, Estilo::Exclamacion, "Aviso al operador!!!");
    return true;
}
