/*
 * Runs the cash count dialog: it shows the accounts to count, loads the chosen account's
 * denominations and counts into two rows of boxes, and hands them to conteo_, which reads and
 * writes the database. Cargar opens the closing and fills the account list; moving to the second
 * tab runs CmdSiguiente_Click, which loads the boxes through CargaBillCuenta; Accept and Command1
 * send them back through GrabaBilletes. The form's FechaOperativa is the copy that counts and is
 * passed to conteo_ before the operations that depend on it. Two flags hold this together:
 * llenando_ silences the total while boxes are filled, and casillasCargadas_ refuses a save of
 * boxes that were not loaded.
 */
#include "frmbilletes.h"

#include "borde_fijo.h"

#include "comun_caja.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "limite_caracteres.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "texto_entero.h"
#include "utilidades.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Makes box i of one of the two box arrays. The object name joins array and index, so nombre
// "TxtCantidad" with i = 5 gives "TxtCantidad_5", and both parts are kept apart as properties too.
// The caller must still store the pointer in its array and place the box in a grid; padre owns it.
QLineEdit* Casilla(QWidget* padre, const QString& nombre, int i, const char* dataField) {
    auto* l = new QLineEdit(padre);
    l->setObjectName(QString("%1_%2").arg(nombre).arg(i));
    l->setProperty("NombreArreglo", nombre);
    l->setProperty("Indice", i);
    ControlesFormulario::AsignarDataField(l, dataField);
    l->setAlignment(Qt::AlignRight);
    l->setMinimumWidth(56);
    return l;
}

// A step of the count that reads or writes the database: a failure is said
// in the operator's words, the engine's text after them. False then.
bool PasoDelConteo(const QString& queNoSeHizo, const std::function<void()>& paso) {
    try {
        paso();
        // True says only that the step ended without an exception leaving it. A step that catches
        // its own failure, as the reading step in Cargar does, also ends here and must report that
        // failure in another way.
        return true;
    } catch (const std::exception& e) {
        gConexion().LimpiarErrores();
        const ErrorApp error = ErrorDeExcepcion(e);
        // Stopped by Cancel or the bound of a wait: a warning, in words alone, once.
        if (!AvisaEsperaDetenida(error, queNoSeHizo))
            MsgBox(queNoSeHizo + "\r\n" + error.descripcion, Estilo::Critico, "Aviso al Operador!");
        return false;
    }
}

// The account list as the tab "Moneda" shows it.
void LlenarArqueo(QTreeWidget* lista, const QList<caja::ItemArqueo>& items) {
    // An empty result leaves the rows already shown, so a later reload that finds nothing does not
    // blank the list.
    if (items.isEmpty()) return;
    // Clearing also drops the current item. Callers must select a row again afterwards, or
    // CuentaElegida answers an empty account and CmdSiguiente_Click does nothing.
    lista->clear();
    // The third column is filled only for an amount above zero, so an account with nothing counted
    // shows a blank there instead of a 0.
    for (const caja::ItemArqueo& it : items) {
        auto* fila = new QTreeWidgetItem(lista);
        fila->setText(0, it.cuenta);
        fila->setText(1, it.descripcion);
        // A plain number: the session's decimal separator, no trailing zeros.
        if (it.contado > Moneda()) fila->setText(2, Utilidades::TextoNumeroGeneral(it.contado));
    }
}

} // namespace

// Builds and wires the widgets. The data comes with Cargar, once the opener has set FechaOperativa
// and NroGuia, so the form must not be shown on the strength of the constructor alone.
FrmBilletes::FrmBilletes(QWidget* padre) : QDialog(padre), conteo_(gConexion()) {
    setObjectName("FrmBilletes");
    setWindowTitle("Apertura de Caja");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    CmdAceptar = new QPushButton("[F2]   Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdCancelar = new QPushButton("[ESC] Cancelar", this);
    CmdCancelar->setObjectName("CmdCancelar");
    CmdCancelar->setToolTip("Cancelar");
    // Push buttons inside a dialog are auto-default, so Enter could press one of them. Here Enter
    // moves from count to count and must not save or cancel.
    for (QPushButton* b : {CmdAceptar, CmdCancelar}) b->setAutoDefault(false);

    // Hidden, yet still part of the data path: Cargar and CargaBillCuenta write the date here, and
    // CmdSiguiente_Click reads it back into FechaOperativa before loading an account. Emptying
    // this box would empty the date of the next load.
    txtFields0 = new QLineEdit(this);
    txtFields0->setObjectName("txtFields_0");
    txtFields0->setProperty("NombreArreglo", "txtFields");
    txtFields0->setProperty("Indice", 0);
    txtFields0->setProperty("Tag", "fecha");
    LimitarCaracteres(txtFields0, 10);
    ControlesFormulario::AsignarDataField(txtFields0, "FHOPERATIVA");
    txtFields0->installEventFilter(this);
    txtFields0->setVisible(false);
    Label2 = new QLabel("FECHA OPERATIVA:", this);
    Label2->setObjectName("Label2");
    Label2->setVisible(false);
    CmdSearch = new QPushButton(this);
    CmdSearch->setObjectName("CmdSearch");
    CmdSearch->setToolTip("Continuar");
    CmdSearch->setVisible(false);

    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName("sbStatusBar");
    sbStatusBar->setSizeGripEnabled(false);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    auto* moneda = new QWidget;
    ListView1 = new QTreeWidget(moneda);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setHeaderLabels({"Cuenta", "Descripcion", "Cantidad"});
    CmdSiguiente = new QPushButton("&Siguiente", moneda);
    CmdSiguiente->setObjectName("CmdSiguiente");
    CmdSiguiente->setAutoDefault(false);
    auto* lm = new QVBoxLayout(moneda);
    lm->addWidget(ListView1);
    lm->addWidget(CmdSiguiente, 0, Qt::AlignRight);
    SSTab1->addTab(moneda, "Moneda");

    auto* cantidad = new QWidget;
    FrmBillete = new QGroupBox("Confirme la cantidad de Billetes en caja para CAMBIO", cantidad);
    FrmBillete->setObjectName("FrmBillete");
    LblEfectivo = new QLabel("EFECTIVO", FrmBillete);
    LblEfectivo->setTextFormat(Qt::PlainText);
    LblEfectivo->setObjectName("LblEfectivo");
    auto* gb = new QGridLayout(FrmBillete);
    // Thirteen columns: column 0 for the row captions and columns 1 to 12 for the twelve boxes.
    // Frame1 below uses the same layout.
    gb->addWidget(LblEfectivo, 0, 0, 1, 13);
    gb->addWidget(new QLabel("Denominacion", FrmBillete), 1, 0);
    gb->addWidget(new QLabel("Cantidad", FrmBillete), 2, 0);
    // Boxes 12 to 23 sit in a second row of their own, seen and typed too.
    Frame1 = new QGroupBox("Confirme la cantidad de Billetes en caja para CAMBIO", cantidad);
    Frame1->setObjectName("Frame1");
    auto* g2 = new QGridLayout(Frame1);
    auto* efectivoCambio = new QLabel("EFECTIVO", Frame1);
    efectivoCambio->setTextFormat(Qt::PlainText);
    g2->addWidget(efectivoCambio, 0, 0, 1, 13);
    g2->addWidget(new QLabel("Denominacion", Frame1), 1, 0);
    g2->addWidget(new QLabel("Cantidad", Frame1), 2, 0);
    for (int i = 0; i < caja::kCasillas; ++i) {
        // Boxes 0 to 11 belong to FrmBillete and the rest to Frame1, but both rows share one index
        // across the arrays. Reading, saving and totalling run over all of them without regard to
        // the frame.
        QWidget* marco = i < 12 ? static_cast<QWidget*>(FrmBillete) : Frame1;
        TxtBilletes[i] = Casilla(marco, "TxtBilletes", i, "Denominacion");
        // Denominations are loaded, not typed. Without focus they also stay out of the Tab order,
        // which then runs from one count to the next.
        TxtBilletes[i]->setReadOnly(true);
        TxtBilletes[i]->setFocusPolicy(Qt::NoFocus);
        TxtCantidad[i] = Casilla(marco, "TxtCantidad", i, "Cantidad");
        TxtCantidad[i]->installEventFilter(this);
        // Each edit of a count recomputes the total from all boxes. While llenando_ is set the
        // boxes hold a mix of old and new values, so the total waits until the filling is over.
        connect(TxtCantidad[i], &QLineEdit::textChanged, this, [this] {
            if (!llenando_) Totaliza();
        });
        if (i < 12) {
            gb->addWidget(TxtBilletes[i], 1, 1 + i);
            gb->addWidget(TxtCantidad[i], 2, 1 + i);
        } else {
            // The column starts again at 1 in the second frame: box 14 goes to column 1 + 14 - 12
            // = 3.
            g2->addWidget(TxtBilletes[i], 1, 1 + i - 12);
            g2->addWidget(TxtCantidad[i], 2, 1 + i - 12);
        }
    }
    TxtTotal = new QLineEdit("0.00", FrmBillete);
    TxtTotal->setObjectName("TxtTotal");
    TxtTotal->setReadOnly(true);
    TxtTotal->setFocusPolicy(Qt::NoFocus);
    TxtTotal->setAlignment(Qt::AlignRight);
    TxtTotal->setStyleSheet("font-weight: bold; color: rgb(0, 255, 0); background-color: black;");
    gb->addWidget(new QLabel("Total Efectivo :   ", FrmBillete), 3, 8, 1, 3, Qt::AlignRight);
    gb->addWidget(TxtTotal, 3, 11, 1, 2);
    // The change fund's own total: shown, never typed nor filled.
    TxtTotalCambio = new QLineEdit(Frame1);
    TxtTotalCambio->setObjectName("TxtTotalCambio");
    TxtTotalCambio->setEnabled(false);
    TxtTotalCambio->setAlignment(Qt::AlignRight);
    g2->addWidget(new QLabel("Total Efectivo para cambio:   ", Frame1), 3, 8, 1, 3, Qt::AlignRight);
    g2->addWidget(TxtTotalCambio, 3, 11, 1, 2);
    Command1 = new QPushButton("&Grabar y Volver", cantidad);
    Command1->setObjectName("Command1");
    CmdAnterior = new QPushButton("&Anterior", cantidad);
    CmdAnterior->setObjectName("CmdAnterior");
    for (QPushButton* b : {Command1, CmdAnterior}) b->setAutoDefault(false);
    auto* lc = new QVBoxLayout(cantidad);
    lc->addWidget(FrmBillete);
    lc->addWidget(Frame1);
    auto* bc = new QHBoxLayout;
    bc->addWidget(CmdAnterior);
    bc->addStretch();
    bc->addWidget(Command1);
    lc->addLayout(bc);
    SSTab1->addTab(cantidad, "Cantidad");

    LblUsuario = new QLabel(this);
    LblUsuario->setTextFormat(Qt::PlainText);
    LblUsuario->setObjectName("LblUsuario");
    LblFechaHora = new QLabel(this);
    LblFechaHora->setObjectName("LblFechaHora");

    auto* botones = new QHBoxLayout;
    botones->addWidget(Label2);
    botones->addWidget(txtFields0);
    botones->addWidget(CmdSearch);
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* pie = new QHBoxLayout;
    pie->addWidget(LblUsuario);
    pie->addStretch();
    pie->addWidget(LblFechaHora);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addWidget(SSTab1, 1);
    todo->addLayout(pie);
    todo->addWidget(sbStatusBar);
    BordeFijo(this);

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmBilletes::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmBilletes::CmdCancelar_Click);
    connect(CmdSiguiente, &QPushButton::clicked, this, &FrmBilletes::CmdSiguiente_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmBilletes::Command1_Click);
    connect(CmdSearch, &QPushButton::clicked, this, [this] { FechaOperativa = txtFields0->text(); });
    // Choosing the count tab by hand loads the selected account just as the "Siguiente" button
    // does. Before Cargar has started, cargado_ is false and a tab change loads nothing.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1 && cargado_) CmdSiguiente_Click();
    });
}

// The order matters: conteo_ gets its context first, then everything to be shown is read, then the
// closing is opened, and only then are the list and the boxes filled. Each early false leaves
// before the boxes are loaded, and the operator has been told why.
bool FrmBilletes::Cargar() {
    // Set before any step, since the tab change near the end relies on it to load the first
    // account.
    cargado_ = true;
    conteo_.FechaOperativa = FechaOperativa;
    conteo_.NroGuia = NroGuia;
    conteo_.caja = gSesion().caja;
    conteo_.usuario = gSesion().usuario;
    conteo_.unidadNegocio = gSesion().unidadNegocio;
    // Its opening files a closing under the user's unit: without one,
    // nothing opens and nothing is written (not even the status bar's box).
    if (const QString motivo = conteo_.MotivoSinUnidad(); !motivo.isEmpty()) {
        MsgBox(motivo, Estilo::Critico, "Aviso al Operador!");
        return false;
    }
    const QString rutina = "Form_Load";
    txtFields0->setText(FechaOperativa);
    EjecutarPaso(rutina, [&] { AplicarEstiloForm(this); });
    EjecutarPaso(rutina, [&] { CargaBarraEstado(sbStatusBar, QString()); });
    // The status bar may have given an empty gCaja its default box.
    conteo_.caja = gSesion().caja;
    conteo_.mCambioCargado = false;
    LblUsuario->setText(gSesion().usuario);
    PasoDelConteo(QString::fromUtf8("No se pudo leer la hora del servidor."),
                  [&] { LblFechaHora->setText(FechaServidor().toString("dd/MM/yyyy HH:mm:ss")); });
    Totaliza();
    // With a date that cannot be read, this method neither looks for a closing nor opens one. The
    // operator is told, the account list is still shown, and the load carries on to its end.
    const QDate fecha = caja::LeerFecha(FechaOperativa);
    if (!fecha.isValid()) {
        MsgBox(QString::fromUtf8("La Fecha Ingresada no es válida!!!"), Estilo::Critico, "Aviso al operador...");
        PasoDelConteo(QString::fromUtf8("No se pudieron leer las cuentas de caja a contar."), [&] { CargarArqueo(); });
    } else {
        // What the count shows is read before the opening writes anything:
        // a stored value it cannot show leaves nothing opened, said once
        // with its account and column, and logged.
        QList<caja::ItemArqueo> arqueo;
        // An unreadable stored value is handled inside the step, so that PasoDelConteo does not
        // add a second message. The step then counts as done and leido is true, which is why this
        // separate flag has to stop the load.
        bool ilegible = false;
        const bool leido = PasoDelConteo(
            QString::fromUtf8("No se abrió el conteo: no se pudieron leer las cuentas de caja a contar."), [&] {
                try {
                    // All three calls run before BuscarOCrearCabecera. The accounts go to a local
                    // list, so ListView1 is still untouched if any of them fails.
                    conteo_.mIdCierre = conteo_.BuscarCabecera(fecha);
                    conteo_.RevisarLineas();
                    arqueo = conteo_.CargarArqueo();
                } catch (const caja::ConteoIlegible& e) {
                    gConexion().LimpiarErrores();
                    const QString texto =
                        QString::fromUtf8("No se abrió el conteo: %1. Corríjalo y vuelva a abrirlo.").arg(e.texto);
                    AnotarError(ErrorApp{ErrorNativo::Otro, texto, "FrmBilletes"}, 0, "Form_Load");
                    MsgBox(texto, Estilo::Critico, "Aviso al Operador!");
                    ilegible = true;
                }
            });
        if (!leido || ilegible) return false;
        // The date in the message is the parsed one, written as dd/MM/yyyy, whatever form
        // FechaOperativa came in.
        if (!PasoDelConteo(QString::fromUtf8("No se abrió el conteo: no se pudo abrir el cierre de caja del %1. "
                                             "Vuelva a abrirlo.")
                               .arg(fecha.toString("dd/MM/yyyy")),
                           [&] { conteo_.BuscarOCrearCabecera(fecha); })) {
            // What the box says is what happens: the count does not open (its
            // later steps would open the closing anyway, and its save write it).
            return false;
        }
        // The list is filled only now, with what was read before the opening; there is no second
        // query.
        LlenarArqueo(ListView1, arqueo);
    }
    // A current row is needed before the tab moves, because CmdSiguiente_Click takes the account
    // from it and returns at once without one.
    if (ListView1->topLevelItemCount() > 0) ListView1->setCurrentItem(ListView1->topLevelItem(0));
    // Both branches load the account exactly once. setCurrentIndex emits nothing when the tab is
    // already current, so that case calls the load directly; otherwise currentChanged does it.
    if (SSTab1->currentIndex() == 1) CmdSiguiente_Click();
    else SSTab1->setCurrentIndex(1);
    // The account load above tells its own failure but returns nothing here. A wait stopped during
    // it can be seen only in the connection's state, and then the form is not to be shown.
    return !gConexion().EsperaDetenida();
}

// Makes sure the form appears with a row selected and on the count tab. After a normal Cargar both
// already hold, so the tab does not change and the boxes are not read a second time.
void FrmBilletes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (ListView1->topLevelItemCount() > 0 && !ListView1->currentItem())
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    SSTab1->setCurrentIndex(1);
}

void FrmBilletes::CargarArqueo() { LlenarArqueo(ListView1, conteo_.CargarArqueo()); }

QString FrmBilletes::CuentaElegida() const {
    const QTreeWidgetItem* it = ListView1->currentItem();
    return it ? it->text(0) : QString();
}

// Takes a snapshot of the boxes, index by index, for conteo_ to total or save. isEnabled also
// answers false when a parent widget is disabled, so disabling a whole frame would make its boxes
// count as disabled here.
caja::Casillas FrmBilletes::LeerCasillas() const {
    caja::Casillas c;
    for (int i = 0; i < caja::kCasillas; ++i) {
        c.billetes[i] = TxtBilletes[i]->text();
        c.cantidades[i] = TxtCantidad[i]->text();
        c.habilitadas[i] = TxtCantidad[i]->isEnabled();
    }
    return c;
}

// The reverse of LeerCasillas. It does not touch the total: the caller must refresh or clear
// TxtTotal afterwards, since the change signals are ignored while llenando_ is set.
void FrmBilletes::MostrarCasillas(const caja::Casillas& c) {
    llenando_ = true;
    for (int i = 0; i < caja::kCasillas; ++i) {
        TxtBilletes[i]->setText(c.billetes[i]);
        TxtCantidad[i]->setText(c.cantidades[i]);
        TxtCantidad[i]->setEnabled(c.habilitadas[i]);
    }
    llenando_ = false;
}

// Clears the counts and the total but keeps the denominations. The flag matters here because
// otherwise each cleared box would write a new total.
void FrmBilletes::Inicializa() {
    llenando_ = true;
    for (QLineEdit* l : TxtCantidad) l->clear();
    TxtTotal->clear();
    llenando_ = false;
}

// Loads one account into the boxes. If the read fails, c keeps its default contents and is shown
// all the same, so the previous account's counts do not stay on screen under the new account's
// name.
void FrmBilletes::CargaBillCuenta(QString& cuenta) {
    caja::Casillas c;
    // Boxes that could not be loaded offer no save: it would write nothing.
    casillasCargadas_ = PasoDelConteo(
        QString::fromUtf8("No se pudieron cargar los billetes de la cuenta %1, así que este conteo no se puede "
                          "grabar: ciérrelo y vuelva a abrirlo.")
            .arg(cuenta.trimmed()),
        [&] { c = conteo_.CargaBillCuenta(cuenta); });
    // Both save buttons follow the result of the load, so a later account that loads well enables
    // them again. F2 does not go through the buttons, which is why GrabaBilletes checks the flag
    // itself.
    CmdAceptar->setEnabled(casillasCargadas_);
    Command1->setEnabled(casillasCargadas_);
    // The date is parsed and written again, so the hidden box holds it in the form's own format.
    // CmdSiguiente_Click will take it from there as the new FechaOperativa.
    txtFields0->setText(caja::TextoFecha(caja::LeerFecha(conteo_.FechaOperativa)));
    LblUsuario->setText(gSesion().usuario);
    PasoDelConteo(QString::fromUtf8("No se pudo leer la hora del servidor."),
                  [&] { LblFechaHora->setText(FechaServidor().toString("dd/MM/yyyy HH:mm:ss")); });
    MostrarCasillas(c);
    // One non-empty count is enough to show a total. For an account with no counts at all the
    // total is left blank, so it does not look like a count that came to zero.
    bool guardadas = false;
    for (const QString& q : c.cantidades) guardadas = guardadas || !q.isEmpty();
    if (guardadas) Totaliza();
    else TxtTotal->clear();
    // Coming from the account tab, this emits currentChanged and runs CmdSiguiente_Click once
    // more. That inner run finds the tab already current, so it goes no deeper.
    SSTab1->setCurrentIndex(1);
}

void FrmBilletes::Totaliza() { TxtTotal->setText(caja::ConteoBilletes::TextoTotal(LeerCasillas())); }

// Returns false when nothing may be saved, and the callers then keep the form open. The check
// comes first because F2 reaches this method even while the save buttons are disabled.
bool FrmBilletes::GrabaBilletes(const QString& cuenta) {
    if (!casillasCargadas_) {
        MsgBox(QString::fromUtf8("No se grabó el conteo: los billetes de la cuenta no se cargaron al abrirlo. "
                                 "Ciérrelo y vuelva a abrirlo."),
               Estilo::Critico, "Aviso al Operador!");
        return false;
    }
    conteo_.FechaOperativa = FechaOperativa;
    return conteo_.GrabaBilletes(cuenta, LeerCasillas());
}

// Answers a null date when the step fails, after the operator has been told; callers should test
// isValid.
QDate FrmBilletes::UltimaFecha() {
    conteo_.FechaOperativa = FechaOperativa;
    QDate f;
    PasoDelConteo(QString::fromUtf8("No se pudo registrar la fecha operativa."), [&] { f = conteo_.UltimaFecha(); });
    return f;
}

// Leaves its verdict in conteo_.mCampoInvalido, which the event filter reads to decide whether the
// focus moves on. The flag is lowered first, so an earlier refusal does not hold, and a control
// with another DataField passes unchecked.
void FrmBilletes::CampoValida(QWidget* control) {
    conteo_.mCampoInvalido = false;
    if (ControlesFormulario::DataField(control).compare("FHOPERATIVA", Qt::CaseInsensitive) != 0) return;
    const QString texto = txtFields0->text();
    if (caja::LeerFecha(texto).isValid()) {
        // A date that could not be checked because the step failed is treated as refused, so the
        // focus stays on it.
        if (!PasoDelConteo(QString::fromUtf8("No se pudo revisar la fecha operativa."),
                           [&] { conteo_.ValidaFhOperativa(texto); }))
            conteo_.mCampoInvalido = true;
    } else {
        conteo_.mCampoInvalido = true;
        MsgBox(QString::fromUtf8("La Fecha Ingresada no es válida!!!"), Estilo::Critico, "Aviso al operador...");
    }
}

bool FrmBilletes::CantidadTecleadaValida(int i) {
    // A box without a denomination has nothing to be counted, so whatever it holds is not judged
    // here.
    if (TxtBilletes[i]->text().trimmed().isEmpty()) return true;
    const QString motivo = caja::ConteoBilletes::MotivoCantidadTecleada(TxtCantidad[i]->text());
    if (motivo.isEmpty()) return true;
    MsgBox(motivo, Estilo::Critico, "Aviso al Operador!");
    return false;
}

void FrmBilletes::ValidaFhOperativa() { conteo_.ValidaFhOperativa(txtFields0->text()); }
QDate FrmBilletes::UltimaFechaConMov() { return conteo_.UltimaFechaConMov(); }

// The current boxes go in and the resulting ones come back. An empty total means that none was
// supplied, and the total already on screen is left as it is.
void FrmBilletes::CargarCierreCaja() {
    conteo_.FechaOperativa = FechaOperativa;
    QString total;
    const caja::Casillas c = conteo_.CargarCierreCaja(LeerCasillas(), &total);
    MostrarCasillas(c);
    if (!total.isEmpty()) TxtTotal->setText(total);
}

QString FrmBilletes::ObtieneCambio(const Moneda& denominacion, const QString& cuenta) {
    return conteo_.ObtieneCambio(denominacion, cuenta);
}

// Sends all the boxes, not only those of Frame1; conteo_ is left to pick what it needs.
void FrmBilletes::GrabaCambio() {
    conteo_.FechaOperativa = FechaOperativa;
    conteo_.GrabaCambio(LeerCasillas());
}

bool FrmBilletes::DatosObligatorios() { return conteo_.DatosObligatorios(); }

// Loads the selected account into the boxes. FechaOperativa is refreshed from the hidden box
// first, because CargaBillCuenta reads the copy held by conteo_.
void FrmBilletes::CmdSiguiente_Click() {
    QTreeWidgetItem* it = ListView1->currentItem();
    if (!it) return;
    FechaOperativa = txtFields0->text();
    conteo_.FechaOperativa = FechaOperativa;
    LblEfectivo->setText(it->text(1));
    QString cuenta = it->text(0);
    CargaBillCuenta(cuenta);
    SSTab1->setCurrentIndex(1);
}

void FrmBilletes::Cerrar(int resultado) {
    done(resultado);
    hide();
}

void FrmBilletes::CmdAceptar_Click() {
    // A save that fails keeps the form open with what was typed.
    if (GrabaBilletes(CuentaElegida())) Cerrar(QDialog::Accepted);
}

void FrmBilletes::CmdCancelar_Click() { Cerrar(QDialog::Rejected); }

// Saves and goes back to the account list for the next one. With a single account there is nothing
// to go back to, so it ends through CmdAceptar_Click, which saves the same boxes again before
// closing.
void FrmBilletes::Command1_Click() {
    if (!GrabaBilletes(CuentaElegida())) return;
    if (ListView1->topLevelItemCount() == 1) return CmdAceptar_Click();
    SSTab1->blockSignals(true);
    SSTab1->setCurrentIndex(0);
    SSTab1->blockSignals(false);
    // The chosen account is remembered before the reload, because filling the list again drops the
    // selection. The loop then finds it by its code, as its row may have moved; if it is gone,
    // nothing is selected by the loop.
    const QString elegida = CuentaElegida();
    PasoDelConteo(QString::fromUtf8("No se pudieron leer las cuentas de caja a contar."), [&] { CargarArqueo(); });
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->text(0) == elegida) ListView1->setCurrentItem(ListView1->topLevelItem(i));
}

// Serves the hidden date box and the count boxes. Returning true consumes the key; everything else
// falls through to QDialog.
bool FrmBilletes::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtFields0) {
        if (evento->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(evento);
            // An advance key validates before moving. It is consumed even when the date is
            // refused, so the focus stays in the box.
            if (ControlesFormulario::EsTeclaAvance(e->key())) {
                CampoValida(txtFields0);
                if (!conteo_.mCampoInvalido) ControlesFormulario::AvanzarFoco(txtFields0, e->key());
                return true;
            }
            if (ControlesFormulario::FiltrarTeclaEvento(txtFields0, e)) return true;
        } else if (evento->type() == QEvent::FocusOut) {
            QPalette p = txtFields0->palette();
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::Text, Qt::black);
            txtFields0->setPalette(p);
        }
        return QDialog::eventFilter(objeto, evento);
    }
    // std::find gives end() for an object that is not a count box, and i is then kCasillas, which
    // the next test rejects.
    const int i = std::find(TxtCantidad.begin(), TxtCantidad.end(), objeto) - TxtCantidad.begin();
    if (i < caja::kCasillas) {
        if (evento->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(evento);
            // Handled here so that F2 saves directly from the box being typed in, without waiting
            // for the key to reach the dialog.
            if (e->key() == Qt::Key_F2) {
                CmdAceptar_Click();
                return true;
            }
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                // A refused count keeps its box.
                if (!CantidadTecleadaValida(i)) return true;
                // Only the box right after is tried: from 11 the focus crosses into Frame1 at 12,
                // but if 12 is disabled it stays at 11. The last box has no next one, and the
                // bound keeps the index inside the array.
                if (i + 1 < caja::kCasillas && TxtCantidad[i + 1]->isEnabled()) TxtCantidad[i + 1]->setFocus();
                return true;
            }
        } else if (evento->type() == QEvent::FocusOut) {
            // A count is checked as the operator leaves its box; going to a
            // button, the save says what is wrong, or Cancel needs nothing.
            QWidget* destino = QApplication::focusWidget();
            // isVisible leaves out the focus lost because the form itself is being hidden. A
            // refusal here only informs: the result is not used and the focus is not brought back.
            if (ControlesFormulario::SaleDelCampo(evento) && isVisible() && destino != CmdAceptar &&
                destino != CmdCancelar && destino != Command1)
                CantidadTecleadaValida(i);
        } else if (evento->type() == QEvent::FocusIn) {
            QLineEdit* l = TxtCantidad[i];
            // Selects the content without its trailing blanks, so typing replaces the old count:
            // "25  " selects 2 characters.
            l->setSelection(0, l->text().trimmed().size());
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Receives the keys that the focused widget did not consume, so F2 and Escape work from the list
// and the buttons too. Enter is swallowed to keep QDialog from pressing a default button.
void FrmBilletes::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) return CmdAceptar_Click();
    if (e->key() == Qt::Key_Escape) return CmdCancelar_Click();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}
