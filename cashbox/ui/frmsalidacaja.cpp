/*
 * Enters cash movements one after another: the operator fills the fields, GRABAR saves them, and
 * the form stays open with a new number for the next. Keys, buttons and tool-bar actions meet in
 * EjecutarAccion; a save goes on to ActualizarDatos, which checks the fields through CampoValida,
 * gathers them in Movimiento and passes them to GrabarMovimiento. Results travel in members, not
 * in return values: HayError ends the action, NumeracionDuplicada makes it try again with a new
 * number. The widgets are built once, on the first Cargar, while the starting values are set again
 * on each load.
 */
#include "frmsalidacaja.h"

#include "asientos.h"
#include "campos_movimiento.h"
#include "comun_caja.h"
#include "config_form.h"
#include "configuracion.h"
#include "consultas_caja.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "formatos.h"
#include "frmdatosliva.h"
#include "importe_tecleado.h"
#include "impresion_asiento.h"
#include "numeracion.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "teclado_numerico.h"
#include "unidades_negocio.h"
#include "utilidades.h"
#include "limite_caracteres.h"
#include "texto_cortado.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// These values index both kCampos and campos_, and DatosValidos checks the fields in the same
// order. A new field needs its name here, its row in kCampos and a higher loop limit in Construir,
// all changed together.
enum Indice { kTC = 0, kSucursal, kNumero, kLetra, kCuentaContra, kFecha, kImporte, kCuenta, kObservaciones };

// The data field decides which check CampoValida asks for and the tag which look-up ConsultarCampo
// opens; an empty tag means the field has no look-up.
struct DefCampo {
    const char* dataField;
    const char* tag;
    int largo;
};
const DefCampo kCampos[] = {{"TC", "VT_TA_CPTE", 4},
                            {"SUCURSAL", "", 4},
                            {"NUMERO", "", 8},
                            {"LETRA", "", 1},
                            {"CuentaContra", "MA_CUENTAS_CAJAYBANCO", 20},
                            // Its 10 limit only typing; the box (disabled but at
                            // opening) is given the server's date and time.
                            {"Fecha", "FECHA", 0},
                            {"Importe", "", 0},
                            {"Cuenta", "MA_CUENTAS_CAJAYBANCO", 20},
                            {"Observaciones", "", 254}};

const QColor kCian(0, 255, 255);

} // namespace

// Made on the first call and held by pointer, so no destructor runs at program exit, when the
// QApplication that widgets depend on may already be gone.
FrmSalidaCaja& FrmSalidaCaja::Predeterminada() {
    static FrmSalidaCaja* instancia = new FrmSalidaCaja();
    return *instancia;
}

// Only the name is set here. The fields do not exist until Construir has run, which is why
// txtfields and Campo load the form before they look for one.
FrmSalidaCaja::FrmSalidaCaja(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmSalidaCaja");
}

FrmSalidaCaja::~FrmSalidaCaja() = default;

void FrmSalidaCaja::Construir() {
    // Descargar clears cargado_ but not this flag, so a later load reuses the same widgets and
    // does not connect their signals a second time.
    if (construido_) return;
    construido_ = true;
    setWindowTitle("Movimientos de Caja");
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    Frame3 = new QGroupBox(" Datos del Asiento ", this);
    Frame3->setObjectName("Frame3");
    for (int i = 0; i < 9; ++i) {
        QWidget* w;
        if (i == kObservaciones) {
            auto* p = new QPlainTextEdit(Frame3);
            p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Without this, Tab would be typed into the concept instead of leaving it, and
            // TeclaCampo counts on Qt to move the focus after Tab.
            p->setTabChangesFocus(true);
            p->setFixedHeight(52);
            w = p;
        } else {
            w = new QLineEdit(Frame3);
        }
        // No more characters than the column holds (the concept: the entry's 254).
        LimitarCaracteres(w, kCampos[i].largo);
        w->setObjectName(QString("txtfields_%1").arg(i));
        w->setProperty("NombreArreglo", "txtfields");
        w->setProperty("Indice", i);
        w->setProperty("Tag", QString::fromUtf8(kCampos[i].tag));
        ControlesFormulario::AsignarDataField(w, QString::fromUtf8(kCampos[i].dataField));
        w->installEventFilter(this);
        campos_ << w;
    }
    lblTC = new QLabel("...", Frame3);
    lblTC->setTextFormat(Qt::PlainText);
    lblTC->setObjectName("lblTC");
    lblcuenta = new QLabel("...", Frame3);
    lblcuenta->setTextFormat(Qt::PlainText);
    lblcuenta->setObjectName("lblcuenta");
    lblCuentaContra = new QLabel("...", Frame3);
    lblCuentaContra->setTextFormat(Qt::PlainText);
    lblCuentaContra->setObjectName("lblCuentaContra");
    CmbTipo = new QComboBox(Frame3);
    CmbTipo->setObjectName("CmbTipo");
    CmbTipo->setEditable(true);

    auto* g = new QGridLayout(Frame3);
    auto etiqueta = [&](const char* t, int fila) { g->addWidget(new QLabel(QString::fromUtf8(t), Frame3), fila, 0); };
    etiqueta("Comprobante", 0);
    auto* filaTc = new QHBoxLayout;
    filaTc->addWidget(campos_[kTC]);
    filaTc->addWidget(lblTC, 1);
    filaTc->addWidget(campos_[kSucursal]);
    filaTc->addWidget(campos_[kNumero]);
    filaTc->addWidget(campos_[kLetra]);
    campos_[kTC]->setFixedWidth(48);
    campos_[kSucursal]->setFixedWidth(48);
    campos_[kNumero]->setFixedWidth(90);
    campos_[kLetra]->setFixedWidth(24);
    g->addLayout(filaTc, 0, 1, 1, 2);
    etiqueta("Medio de Pago", 1);
    g->addWidget(campos_[kCuenta], 1, 1);
    g->addWidget(lblcuenta, 1, 2);
    etiqueta("Fecha", 2);
    g->addWidget(campos_[kFecha], 2, 1);
    etiqueta("Importe", 3);
    g->addWidget(campos_[kImporte], 3, 1);
    etiqueta("Tipo de Movimiento", 4);
    g->addWidget(CmbTipo, 4, 1);
    etiqueta("Imputacion", 5);
    g->addWidget(campos_[kCuentaContra], 5, 1);
    g->addWidget(lblCuentaContra, 5, 2);
    etiqueta("Concepto", 6);
    g->addWidget(campos_[kObservaciones], 6, 1, 1, 2);
    g->setColumnStretch(2, 1);
    campos_[kFecha]->setEnabled(false);
    // Enter and Tab go down the form as its rows stand, not in the fields'
    // numbering: the amount is followed by the movement type, the charged
    // account and the concept, not by the payment means above it.
    const QList<QWidget*> orden{campos_[kTC],     campos_[kSucursal], campos_[kNumero],       campos_[kLetra],
                                campos_[kCuenta], campos_[kFecha],    campos_[kImporte],      CmbTipo,
                                campos_[kCuentaContra], campos_[kObservaciones]};
    for (int i = 1; i < orden.size(); ++i) QWidget::setTabOrder(orden[i - 1], orden[i]);
    CmbTipo->installEventFilter(this);
    if (CmbTipo->lineEdit()) CmbTipo->lineEdit()->installEventFilter(this);

    Numvex1 = new TecladoNumerico(this);
    Numvex1->setObjectName("Numvex1");

    Frame1 = new QGroupBox("Destino", this);
    Frame1->setObjectName("Frame1");
    Optdonde[0] = new QRadioButton("Pantalla", Frame1);
    Optdonde[0]->setObjectName("Optdonde_0");
    Optdonde[1] = new QRadioButton("Impresora", Frame1);
    Optdonde[1]->setObjectName("Optdonde_1");
    Optdonde[1]->setChecked(true);
    ChkImprimir = new QCheckBox("&Hoja A4/Carta", Frame1);
    ChkImprimir->setObjectName("ChkImprimir");
    ChkImprimirComandera = new QCheckBox("&Comandera 80mm", Frame1);
    ChkImprimirComandera->setObjectName("ChkImprimirComandera");
    ChkImprimirFiscal = new QCheckBox("&Fiscal", Frame1);
    ChkImprimirFiscal->setObjectName("ChkImprimirFiscal");
    ChkImprimirFiscal->setVisible(false);
    for (QCheckBox* c : {ChkImprimir, ChkImprimirComandera, ChkImprimirFiscal})
        ControlesFormulario::AsignarDataField(c, "TAVL_ImprimirSalidaCaja");
    ChkImprimir->installEventFilter(this);
    auto* destino = new QGridLayout(Frame1);
    destino->addWidget(Optdonde[0], 0, 0);
    destino->addWidget(Optdonde[1], 0, 1);
    destino->addWidget(ChkImprimir, 1, 0, 1, 2);
    destino->addWidget(ChkImprimirComandera, 2, 0, 1, 2);
    destino->addWidget(ChkImprimirFiscal, 3, 0, 1, 2);

    auto boton = [&](const char* nombre, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        return b;
    };
    CmdComprobantes = boton("CmdComprobantes", "Datos Comprobante");
    CmdConsultarDatos = boton("CmdConsultarDatos", "Consultar");
    cmdGuardar = boton("cmdGuardar", "Guardar");
    cmdSalir = boton("cmdSalir", "Salir");

    cboUNegocio = new QComboBox(this);
    cboUNegocio->setObjectName("cboUNegocio");
    auto* lblUnidad = new QLabel("<b>Unidad de Negocio:</b>", this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    for (const auto& [clave, texto] : {std::pair{"Consultar", "[F5] Consultar"}, std::pair{"Grabar", "[F2] Grabar"},
                                       std::pair{"Salir", "[ESC] Salir"}}) {
        QAction* a = Toolbar1->addAction(texto);
        a->setObjectName(clave);
        // The handler runs long after the loop has ended, so it captures its own copy of the name.
        // EjecutarAccion upper-cases it, so "Grabar" here and "GRABAR" from the button are the
        // same command.
        const QString accion = clave;
        connect(a, &QAction::triggered, this, [this, accion] { EjecutarAccion(accion); });
    }
    Toolbar1->setVisible(false);

    LblMensaje = new QLabel(" SE HA GRABADO EL COMPROBANTE CON EXITO", this);
    LblMensaje->setObjectName("LblMensaje");
    LblMensaje->setAlignment(Qt::AlignCenter);
    LblMensaje->setStyleSheet("background-color: blue; color: white;");
    // Its line is kept while hidden: the buttons above it never move, so a
    // click aimed at "Guardar" lands on it whether the line shows or not.
    QSizePolicy politica = LblMensaje->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    LblMensaje->setSizePolicy(politica);
    LblMensaje->setVisible(false);

    // The code search is optional: it exists only when CrearBuscador is set, so code outside this
    // block must test Codrix1 before using it.
    if (caja::Consultas().CrearBuscador) Codrix1 = caja::Consultas().CrearBuscador(this);
    if (Codrix1) {
        Codrix1->setObjectName("Codrix1");
        Codrix1->setVisible(false);
        if (caja::Consultas().AlElegirCodigo)
            caja::Consultas().AlElegirCodigo(Codrix1, [this](const QString& codigo) {
                // The chosen code goes to the field that last had the focus, then through the same
                // path as Enter, so its description and any number proposal follow as if it had
                // been typed.
                QWidget* campo = campos_.value(IndiceActual);
                if (!campo) return;
                FijarTexto(campo, codigo.trimmed());
                campo->setFocus();
                SimularEnter(campo);
                Codrix1->setVisible(false);
            });
    }

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Frame3, 1);
    arriba->addWidget(Numvex1);
    auto* unidad = new QHBoxLayout;
    unidad->addStretch();
    unidad->addWidget(lblUnidad);
    unidad->addWidget(cboUNegocio);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(Frame1);
    abajo->addWidget(CmdComprobantes);
    abajo->addWidget(CmdConsultarDatos);
    abajo->addWidget(cmdGuardar);
    abajo->addWidget(cmdSalir);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(unidad);
    todo->addLayout(abajo);
    todo->addWidget(LblMensaje);
    todo->addWidget(Toolbar1);

    connect(CmdConsultarDatos, &QPushButton::clicked, this, [this] { EjecutarAccion("CONSULTAR"); });
    connect(cmdGuardar, &QPushButton::clicked, this, [this] { EjecutarAccion("GRABAR"); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { EjecutarAccion("SALIR"); });
    connect(CmdComprobantes, &QPushButton::clicked, this, &FrmSalidaCaja::DatosComprobante);
    connect(cboUNegocio, qOverload<int>(&QComboBox::activated), this, [this](int) { AsignarNumero(); });
    // Choosing another unit by hand fires both signals, choosing the same one again only
    // activated, and a change made by code only this one. The flag silences the changes that
    // CargarUnidadesNegocio causes while it refills the list.
    connect(cboUNegocio, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!eligiendoUnidad_) AsignarNumero();
    });
    // The keypad has no target of its own: it writes into the field at IndiceActual, which FocusIn
    // keeps up to date.
    connect(Numvex1, &TecladoNumerico::TextoCambiado, this, [this](const QString& t) {
        if (QWidget* campo = campos_.value(IndiceActual)) FijarTexto(campo, t);
    });
    connect(Numvex1, &TecladoNumerico::Aceptado, this, [this] {
        ControlesFormulario::AvanzarFoco(campos_.value(IndiceActual, campos_[0]), Qt::Key_Tab);
    });
    // Lets mouseMoveEvent run without a button held, so that moving the mouse takes the success
    // line away.
    setMouseTracking(true);
}

// Null for the concept, which is a QPlainTextEdit, and for an index out of range; callers must
// test it.
QLineEdit* FrmSalidaCaja::linea(int i) const { return qobject_cast<QLineEdit*>(campos_.value(i)); }

QString FrmSalidaCaja::Texto(const QWidget* campo) {
    if (auto* l = qobject_cast<const QLineEdit*>(campo)) return l->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(campo)) return p->toPlainText();
    return {};
}

void FrmSalidaCaja::FijarTexto(QWidget* campo, const QString& texto) {
    if (auto* l = qobject_cast<QLineEdit*>(campo)) l->setText(texto);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(campo)) p->setPlainText(texto);
}

// Loads the form when needed, so an opener can preset a field before showing it. Calling Cargar
// after that would lose the preset, because Cargar empties every field.
QWidget* FrmSalidaCaja::txtfields(int indice) {
    if (!cargado_) Cargar();
    return campos_.value(indice);
}

QWidget* FrmSalidaCaja::Campo(const QString& dataField) {
    if (!cargado_) Cargar();
    return ControlesFormulario::BuscarControl(dataField, campos_);
}

QString FrmSalidaCaja::TextoCampo(const QString& dataField) { return Texto(Campo(dataField)); }

void FrmSalidaCaja::Cargar() {
    Construir();
    // Set before the rest of the load, so that a call to txtfields or Campo made during it does
    // not start the load again.
    cargado_ = true;
    EjecutarPaso("Form_Load", [&] {
        AplicarEstiloForm(this);
        FormateaFormulario(this);
    });
    // Every check box starts cleared; the stored option is only written.
    for (QCheckBox* c : {ChkImprimir, ChkImprimirComandera, ChkImprimirFiscal}) c->setChecked(false);
    Optdonde[1]->setChecked(true);
    LblMensaje->setVisible(false);
    if (Codrix1) Codrix1->setVisible(false);
    // The fields are emptied before Inicializa because it fills the date only when the box is
    // blank; otherwise a reopened form would keep the date of its last use.
    for (QWidget* w : campos_) FijarTexto(w, QString());
    lblTC->setText("...");
    lblcuenta->setText("...");
    lblCuentaContra->setText("...");
    Inicializa();
    cboUNegocio->setEnabled(true);
    CmbTipo->clear();
    CmbTipo->addItems({"Egresos", "INGRESOS"});
    CmbTipo->setCurrentIndex(0);
    EjecutarPaso("Form_Load", [&] {
        std::unique_ptr<Recordset> rs;
        if (gConexion().BuscarRegistro("VT_TA_CPTE", Texto(campos_[kTC]).trimmed().toUpper(), "CODIGO", &rs))
            lblTC->setText(rs->Texto("DESCRIPCION"));
    });
    // Checks the proposed date and, if it passes, moves the focus on. CampoValida also sets
    // CmdComprobantes on or off for the voucher type, so the button is right from the start.
    SimularEnter(campos_[kFecha]);
}

// Closes a use of the form without destroying it. With cargado_ false the next txtfields or Campo
// loads it again with fresh starting values.
void FrmSalidaCaja::Descargar() {
    if (!cargado_) return;
    EjecutarPaso("Form_Unload", [&] { GuardaConfigForm(this); });
    hide();
    cargado_ = false;
}

void FrmSalidaCaja::Inicializa() {
    auto paso = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
            // each step runs even when the one before failed
        }
    };
    // The configured voucher type goes in first; TC_DEFAULT, when not empty, then replaces it. If
    // the configuration cannot be read, the default still applies, since each step swallows its
    // own exception.
    paso([&] { FijarTexto(campos_[kTC], Cfg("TPV_TCEGRESO")); });
    if (!TC_DEFAULT.isEmpty()) {
        paso([&] { FijarTexto(campos_[kTC], TC_DEFAULT); });
        // This number is provisional. CargarUnidadesNegocio, further down, proposes again once the
        // business unit is known, and that later proposal is the one that stays.
        paso([&] { AsignarNumero(); });
        paso([&] {
            lblTC->setText(gConexion().BuscarValor("VT_TA_CPTE", TC_DEFAULT.trimmed().toUpper(), "DESCRIPCION", "CODIGO")
                               .toString());
        });
    }
    if (!CUENTA_DEFAULT.isEmpty()) {
        paso([&] { FijarTexto(campos_[kCuenta], CUENTA_DEFAULT); });
        paso([&] {
            lblcuenta->setText(gConexion().BuscarValor("MA_CUENTAS", CUENTA_DEFAULT, "DESCRIPCION", "CODIGO").toString());
        });
    }
    paso([&] {
        if (Texto(campos_[kFecha]).trimmed().isEmpty())
            FijarTexto(campos_[kFecha], caja::TextoFechaHora(FechaServidor()));
    });
    campos_[kFecha]->setEnabled(true);
    FijarTexto(campos_[kImporte], QString());
    FijarTexto(campos_[kObservaciones], "Egreso de caja");
    paso([&] { FijarTexto(campos_[kCuentaContra], Cfg("TPV_CUENTAEGRESO")); });
    paso([&] { CargarUnidadesNegocio(QString()); });
    Numvex1->setTexto(QString());
}

void FrmSalidaCaja::CargarUnidadesNegocio(const QString& unidad) {
    // Clearing, filling and selecting can each change the current index. With the flag up none of
    // them asks for a number, and the single call at the end does so for the final unit.
    eligiendoUnidad_ = true;
    cboUNegocio->clear();
    QStringList items;
    bool propia = false;
    try {
        items = caja::UnidadesNegocio(unidad, gSesion().usuario, &propia);
    } catch (const std::exception&) {
        // the list stays as far as it was read
    }
    cboUNegocio->addItems(items);
    // Without a unit of the user's none is proposed: the save refuses until
    // the operator chooses one.
    cboUNegocio->setCurrentIndex(propia ? 0 : -1);
    eligiendoUnidad_ = false;
    AsignarNumero();
}

// Proposes branch, number and letter for the present voucher type and business unit, replacing
// what the three boxes hold. With no voucher type nothing is asked: the boxes end up empty and
// disabled.
void FrmSalidaCaja::AsignarNumero() {
    QString tc = Texto(campos_[kTC]).trimmed().toUpper();
    QString suc, num, letra;
    bool editable = false;
    const QString unidad = CortarTexto(cboUNegocio->currentText(), 4).trimmed();
    if (!tc.isEmpty()) ast::Obtener_Nro_Comprobante(tc, suc, num, letra, editable, true, QString(), unidad, false);
    FijarTexto(campos_[kSucursal], suc);
    FijarTexto(campos_[kNumero], num);
    FijarTexto(campos_[kLetra], letra);
    // Movimiento passes this on with the data, so the save knows whether the operator could change
    // the number. It must agree with the enabled state set on the next line.
    numeroEditable_ = editable;
    for (int i : {kSucursal, kNumero, kLetra}) campos_[i]->setEnabled(editable);
}

// Checks one field and leaves the verdict in HayError, which each call resets, so callers must
// read it before checking another. A null field passes. ValidarCampoMovimiento decides; this
// method shows the description, the message and the corrected text.
void FrmSalidaCaja::CampoValida(QWidget* campo) {
    CmdComprobantes->setEnabled(Texto(campos_[kTC]).trimmed().compare("PGFP", Qt::CaseInsensitive) != 0);
    HayError = false;
    if (!campo) return;
    const QString df = ControlesFormulario::DataField(campo);
    const caja::ResultadoCampo r =
        caja::ValidarCampoMovimiento(df, Texto(campo), caja::ContextoMovimiento{Recepcion, TC_DEFAULT});
    if (r.conDescripcion) {
        QLabel* etiqueta = df.compare("TC", Qt::CaseInsensitive) == 0       ? lblTC
                           : df.compare("Cuenta", Qt::CaseInsensitive) == 0 ? lblcuenta
                                                                            : lblCuentaContra;
        // The dots appear only for a refused code without a description. An accepted code with an
        // empty description blanks the label.
        etiqueta->setText(r.descripcion.isEmpty() && !r.valido ? "..." : r.descripcion);
    }
    if (!r.valido) {
        HayError = true;
        MsgBox(r.mensaje, Estilo::Critico | Estilo::SoloAceptar, caja::kTituloAviso);
        if (campo->isEnabled()) campo->setFocus();
        return;
    }
    // The check may hand the text back in another form. It is written only when it differs, so an
    // unchanged field keeps its cursor and selection.
    if (r.texto != Texto(campo)) FijarTexto(campo, r.texto);
    // While the whole form is being checked for a save no number is proposed, because that would
    // replace the one about to be saved, even one typed by the operator.
    if (r.proponerNumero && !ValidandoTodo) AsignarNumero();
}

// Stops at the first refused field, so the operator gets one message and the focus stays on that
// field. Later fields remain unchecked until the next attempt.
bool FrmSalidaCaja::DatosValidos() {
    ValidandoTodo = true;
    for (int i = 0; i < campos_.size(); ++i) {
        CampoValida(campos_[i]);
        if (HayError) break;
    }
    ValidandoTodo = false;
    return !HayError;
}

// Lets code that has filled a field run the check and the focus move of a real Enter. The event is
// handed straight to TeclaCampo and is not posted to Qt, so the event filter does not see it.
void FrmSalidaCaja::SimularEnter(QWidget* campo) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    TeclaCampo(campo, &e);
}

// True means the key is used up, false that it goes on to normal handling.
bool FrmSalidaCaja::TeclaCampo(QWidget* campo, QKeyEvent* e) {
    // Tab and Shift+Tab leave a field as Enter does: it is checked first and
    // kept while refused; once taken, the focus moves as the key asks.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        CampoValida(campo);
        // After an accepted field false lets Qt itself move the focus, forwards for Tab and back
        // for Shift+Tab. After a refused one true holds the key and the focus stays.
        return HayError;
    }
    if (!ControlesFormulario::EsTeclaAvance(e->key())) return false;
    // Enter in the multi-line concept checks it and keeps the focus there,
    // but is no line break of the stored text.
    const bool concepto = ControlesFormulario::DataField(campo).compare("OBSERVACIONES", Qt::CaseInsensitive) == 0;
    CampoValida(campo);
    if (HayError || concepto) return true;
    ControlesFormulario::AvanzarFoco(campo, e->key());
    return true;
}

// Opens the look-up named by the Tag of the focused field and puts the answer in the field. The
// focus is set again before the simulated Enter, because the look-up or a clicked button may have
// taken it.
void FrmSalidaCaja::ConsultarCampo() {
    QWidget* campo = CampoActual;
    if (!campo) return;
    const QString tag = campo->property("Tag").toString().toUpper();
    if (tag == "FECHA") {
        FijarTexto(campo, caja::Consultas().ElegirFecha(Texto(campo)));
    } else if (tag == "MA_CUENTAS_CAJAYBANCO") {
        // Both account fields list the same accounts: those a counter entry takes.
        const QString donde = "(MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1";
        FijarTexto(campo, caja::Consultas().Buscar("MA_CUENTAS", "CODIGO", donde));
    } else if (tag == "VT_TA_CPTE") {
        FijarTexto(campo, caja::Consultas().Buscar("VT_TA_CPTE", "CODIGO", QString()));
    }
    // A field without a look-up is still checked, and left when it passes.
    campo->setFocus();
    SimularEnter(campo);
}

// Copies the form into one value, which the save then works on. It does no checks of its own, so
// DatosValidos must have passed first, as ActualizarDatos sees to.
caja::MovimientoCaja FrmSalidaCaja::Movimiento() const {
    caja::MovimientoCaja m;
    m.tc = Texto(campos_[kTC]).trimmed().toUpper();
    m.sucursal = Texto(campos_[kSucursal]);
    m.numero = Texto(campos_[kNumero]);
    m.letra = Texto(campos_[kLetra]);
    m.numeroEditable = numeroEditable_;
    m.cuenta = Texto(campos_[kCuenta]);
    m.cuentaContra = Texto(campos_[kCuentaContra]);
    m.fecha = caja::LeerFechaHora(Texto(campos_[kFecha])).date();
    // Checked before (DatosValidos): the box holds an amount it wrote itself.
    m.importe = LeerImporteTecleado(Texto(campos_[kImporte]), ReglaImporte{}).importe;
    m.tipoMovimiento = CmbTipo->currentText();
    m.detalle = Texto(campos_[kObservaciones]);
    m.idVendedor = IdVendedor;
    m.recepcion = Recepcion;
    m.caja = gSesion().caja;
    m.unidadNegocio = cboUNegocio->currentText();
    m.usuario = gSesion().usuario;
    // Filled only while DatosComprobante is running its save; a plain save goes without VAT-book
    // data.
    m.libroIva = libroIvaPendiente_;
    return m;
}

// Makes one attempt to save and reports through members: HayError for a refusal or failure,
// NumeracionDuplicada for a number already taken, Grabados raised by one for a success.
// EjecutarAccion decides what follows.
void FrmSalidaCaja::ActualizarDatos() {
    if (!DatosValidos()) return;
    const caja::MovimientoCaja m = Movimiento();
    caja::Contabilidad ct;
    // The accounting data depend on voucher type and date, so they are fetched for each attempt.
    // Giving up at this step counts as a failed save, and nothing has been written yet.
    if (EjecutarPaso("ActualizarDatos", [&] { ct = caja::ContabilidadDe(m.tc, m.fecha); }) == Desenlace::Abandonado) {
        HayError = true;
        return;
    }
    const caja::ResultadoGrabacion r = caja::GrabarMovimiento(gConexion(), m, ct);
    switch (r.estado) {
    case caja::ResultadoGrabacion::Grabado: {
        const QString propuesto = m.sucursal.trimmed() + m.numero.trimmed() + m.letra.trimmed();
        // The save may store another number than the one shown. If 0001, 00000012 and X were
        // proposed and 00000013 comes back, NumeroAsignado becomes "0001 00000013X" and
        // EjecutarAccion tells the operator. An unchanged number is not announced here.
        if (r.numero.IdComprobante() != propuesto)
            NumeroAsignado = r.numero.sucursal + " " + r.numero.numero + r.numero.letra;
        FijarTexto(campos_[kSucursal], r.numero.sucursal);
        FijarTexto(campos_[kNumero], r.numero.numero);
        FijarTexto(campos_[kLetra], r.numero.letra);
        ++Grabados;
        LblMensaje->setVisible(true);
        break;
    }
    case caja::ResultadoGrabacion::Duplicado:
        // HayError stays false here: a taken number is no mistake of the operator, and
        // EjecutarAccion answers it with another attempt.
        NumeracionDuplicada = true;
        break;
    case caja::ResultadoGrabacion::Rechazado:
        MsgBox(r.mensaje, r.estilo, r.titulo);
        HayError = true;
        break;
    // It is not known whether the movement was written, so it is not counted in Grabados and, as
    // after a refusal, the fields keep their contents.
    case caja::ResultadoGrabacion::Incierto:
        MsgBox(r.mensaje, r.estilo, r.titulo);
        HayError = true;
        break;
    }
}

// Prepares the next entry: amount, concept and number are renewed, while accounts, date, movement
// type and unit stay for a run of similar movements.
void FrmSalidaCaja::Reiniciar() {
    FijarTexto(campos_[kImporte], QString());
    FijarTexto(campos_[kObservaciones], "Egreso de caja");
    AsignarNumero();
    campos_[kImporte]->setFocus();
}

// Single entry point for the form's commands. The name is trimmed and compared in upper case, and
// an unknown one does nothing beyond clearing aceptar.
void FrmSalidaCaja::EjecutarAccion(const QString& accion) {
    aceptar = false;
    const QString a = accion.trimmed().toUpper();
    if (a == "CONSULTAR") {
        ConsultarCampo();
        return;
    }
    if (a == "SALIR") {
        done(QDialog::Rejected);
        hide();
        return;
    }
    if (a != "GRABAR") return;
    // A write of the session whose outcome could not be learnt (this form's
    // or another's): nothing is saved until the route is read again.
    if (RehusadaSinDesenlace(gConexion(), "XQ - Aviso al Usuario")) {
        HayError = true;
        return;
    }
    for (int intentos = 0;; ++intentos) {
        // Passes 0 to 4 each try a save, so after five duplicates in a row the sixth pass gives up
        // and asks the operator to change the number.
        if (intentos > 4) {
            MsgBox("Se ha detectado la numeracion duplicada!\r\nCambie la misma y vuelva a intentarlo!",
                   Estilo::Informacion, QString::fromUtf8("Atención"));
            return;
        }
        ActualizarDatos();
        if (!NumeracionDuplicada) break;
        HayError = false;
        NumeracionDuplicada = false;
        AsignarNumero();
        // Kept so that the operator is told of the replaced number once the save goes through,
        // even if it is stored exactly as proposed here.
        NumeroAsignado = Texto(campos_[kSucursal]) + " " + Texto(campos_[kNumero]) + Texto(campos_[kLetra]);
    }
    // A refused or failed save keeps what the operator typed.
    if (HayError) return;
    if (!NumeroAsignado.isEmpty()) {
        MsgBox("El numero asignado es: " + NumeroAsignado, Estilo::Informacion, "Aviso al Operador");
        NumeroAsignado.clear();
    }
    // The saved number is read before Reiniciar puts the next proposal in the same boxes; printing
    // after that would ask for an entry not yet made.
    const QString tc = Texto(campos_[kTC]), suc = Texto(campos_[kSucursal]), num = Texto(campos_[kNumero]),
                  let = Texto(campos_[kLetra]);
    const bool pantalla = Optdonde[0]->isChecked();
    // The two formats are independent, and both may be printed. Their outcome is not looked at:
    // the movement is already stored, so a failed print does not keep the form from going on to
    // the next entry.
    if (ChkImprimir->isChecked())
        EjecutarPaso("EjecutarAccion", [&] { ast::ImprimeAsiento(tc, suc, num, let, "0", "0", 0, false, pantalla, false); });
    if (ChkImprimirComandera->isChecked())
        EjecutarPaso("EjecutarAccion", [&] { ast::ImprimeAsiento(tc, suc, num, let, "0", "0", 0, false, pantalla, true); });
    Reiniciar();
}

void FrmSalidaCaja::DatosComprobante() {
    // The amount is checked as a save checks it before the VAT book takes it.
    const QString texto = Texto(campos_[kImporte]);
    if (!texto.trimmed().isEmpty()) {
        CampoValida(campos_[kImporte]);
        if (HayError) {
            LblMensaje->setVisible(false);
            return;
        }
    }
    const Moneda importe = LeerImporteTecleado(Texto(campos_[kImporte]), ReglaImporte{}).importe;
    // An empty amount skips the check above and reads as zero, so it is caught here together with
    // a missing account.
    if (importe.EsCero() || Texto(campos_[kCuentaContra]).trimmed().isEmpty()) {
        MsgBox("Debe informar el importe y la imputacion", Estilo::SoloAceptar, NombrePrograma());
        LblMensaje->setVisible(false);
        return;
    }
    frmDatosLIVA dlg(this);
    // The VAT book gets the amount without its sign: -150 is handed over as 150.
    dlg.FijarCampo("TOTAL", caja::TextoImporteLibro(importe.Abs()));
    dlg.FijarCampo("CuentaDesc", lblCuentaContra->text().trimmed());
    dlg.FijarCampo("FechaSubDiario", Texto(campos_[kFecha]));
    dlg.FijarCampo("LIVA_TC", "FCC");
    dlg.AgregarTipo("FCC");
    caja::MostrarModal()(dlg);
    if (dlg.aceptar) {
        // The VAT-book data serve this save only.
        libroIvaPendiente_ = dlg.Datos();
        EjecutarAccion("GRABAR");
        // Runs whether the save succeeded or not. After a refusal the VAT data must be accepted
        // again, but they cannot slip into a later, unrelated save.
        libroIvaPendiente_.reset();
    }
    LblMensaje->setVisible(false);
}

void FrmSalidaCaja::Colorear(QWidget* campo, const QColor& fondo) {
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, fondo);
    campo->setPalette(p);
}

bool FrmSalidaCaja::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ChkImprimir && evento->type() == QEvent::FocusOut) {
        // The option is stored when the focus leaves the box, not at each click, and the event
        // then goes on to the check box as usual.
        GrabaDfg(ControlesFormulario::DataField(ChkImprimir), ChkImprimir->isChecked() ? "1" : "0");
        return false;
    }
    // The combo is editable, so keys may reach either the combo or its inner line edit, and both
    // are watched. The fields have this filter before CmbTipo is created, hence the null test.
    if (CmbTipo && (objeto == CmbTipo || objeto == CmbTipo->lineEdit()) && evento->type() == QEvent::KeyPress) {
        // Enter moves on from the movement type as from a field.
        auto* e = static_cast<QKeyEvent*>(evento);
        if (TeclaFormulario(e->key())) return true;
        if (ControlesFormulario::EsTeclaAvance(e->key())) {
            ControlesFormulario::AvanzarFoco(CmbTipo, e->key());
            return true;
        }
        return false;
    }
    auto* campo = qobject_cast<QWidget*>(objeto);
    const int indice = campos_.indexOf(campo);
    if (indice < 0) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn: {
        // Both members stay on this field after the focus goes to a button, so "Consultar", the
        // keypad and the code search still know which field is meant.
        IndiceActual = indice;
        CampoActual = campo;
        Colorear(campo, kCian);
        if (auto* l = linea(indice)) l->selectAll();
        const bool conTag = !campo->property("Tag").toString().isEmpty();
        if (QAction* a = Toolbar1->findChild<QAction*>("Consultar")) a->setEnabled(conTag);
        // Done after IndiceActual is set: if the keypad reports its new text, that text goes back
        // to this same field and not to the one just left.
        Numvex1->setTexto(Texto(campo));
        break;
    }
    case QEvent::FocusOut:
        LblMensaje->setVisible(false);
        Colorear(campo, Qt::white);
        break;
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(evento);
        // The form sees the key first.
        if (TeclaFormulario(e->key())) return true;
        if (TeclaCampo(campo, e)) return true;
        // Only printable characters are filtered. Tab, Ctrl combinations and the cursor keys carry
        // no printable text and pass through to the field.
        if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
            const QChar c = ControlesFormulario::FiltrarTecla(campo, e->text().at(0));
            if (c.isNull()) return true;
            // The filter may swap a character for another. The replacement is inserted by hand and
            // the original key is used up, so only one of the two ends up in the field.
            if (c != e->text().at(0)) {
                if (auto* l = linea(indice)) l->insert(QString(c));
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(evento);
        if (Codrix1 && caja::Consultas().BusquedaAlTipear)
            if (auto* l = linea(indice))
                caja::Consultas().BusquedaAlTipear(Codrix1, l, e->key() | int(e->modifiers() & Qt::KeypadModifier));
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// True when the key was a form command. It is asked before the field handles the key, so F2, F5
// and Esc work from any field and from the movement type.
bool FrmSalidaCaja::TeclaFormulario(int tecla) {
    if (Codrix1 && Codrix1->isVisible()) {
        // While the code search is open only F5 is the form's: it takes the searched text.
        if (tecla != Qt::Key_F5) return false;
        if (caja::Consultas().TextoBuscador) FijarTexto(campos_[IndiceActual], caja::Consultas().TextoBuscador(Codrix1));
        EjecutarAccion("CONSULTAR");
        return true;
    }
    switch (tecla) {
    case Qt::Key_F2: EjecutarAccion("GRABAR"); return true;
    case Qt::Key_F5: EjecutarAccion("CONSULTAR"); return true;
    case Qt::Key_Escape: EjecutarAccion("SALIR"); return true;
    default: return false;
    }
}

void FrmSalidaCaja::keyPressEvent(QKeyEvent* e) {
    if (TeclaFormulario(e->key())) return;
    // Escape gets this far only while the code search is open, since TeclaFormulario takes it
    // otherwise. Stopping it keeps QDialog from closing the form under the search; stopping Enter
    // keeps it from pressing a default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

void FrmSalidaCaja::mouseMoveEvent(QMouseEvent* e) {
    if (LblMensaje) LblMensaje->setVisible(false);
    QDialog::mouseMoveEvent(e);
}

// QDialog calls this when the window is closed. "SALIR" ends in done(), which does not call
// reject() again, so there is no recursion.
void FrmSalidaCaja::reject() {
    // The window's close button leaves like "Salir".
    EjecutarAccion("SALIR");
}
