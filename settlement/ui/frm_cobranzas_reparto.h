#pragma once
// FrmCobranzasReparto: the program's start form. The operator picks a
// salesman and a date, loads the route ("&Cargar Datos >>>"), marks what was
// collected on each document (check box, "Marcar", double click, Enter, or
// the in-place editor of the "Cobrado" column) and saves.
//
// The lists' data live in a PlanillaRuta; the widgets only show it. Every
// handler traps its own errors: the error is reported and the form stays
// usable. The totals row of the documents list has no check box.
//
// Commands built by other modules plug in with FijarComando; until then
// their buttons and menu entries stay disabled. The form itself wires the
// cash box's ("+ Gasto", "Billetes") and the settlement module's (save,
// finish, deletions, expense annulment, zone move, business unit).

#include "carga_ruta.h"
#include "filas_ruta.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMap>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class FrmModificaImporte;
class RepartoListas;

class FrmCobranzasReparto : public QMainWindow {
    Q_OBJECT
public:
    FrmCobranzasReparto();
    ~FrmCobranzasReparto() override;

    // The form's load: false when start-up ended the session.
    bool Cargar();

    // Hooks for the commands other modules provide, by the name of the
    // handler's control: "CmdCobrar" (also MnuGrabar, F2), "CmdFinaliza"
    // (MnuFinalizar), "CmdGasto" (MnuGasto), "CmdBilletes", "CmdBorrar",
    // "CmdBorrarGastos", "CmdCobranza" (MnuCobranza), "CmdReporte" (F4),
    // "CmdReimprimir", "CmdCtaCte", "cmdControlLiquidacion", "cmdChange",
    // "MnuFactura", "mnuCargaNC", "MnuCobranzaProforma", "MnuMover",
    // "MnuAnular", "MnuAnulaGasto". Installing one enables its controls.
    void FijarComando(const QString& nombre, std::function<void(FrmCobranzasReparto&)> accion);
    bool TieneComando(const QString& nombre) const { return comandos_.contains(nombre); }
    // Runs a command hook when installed (errors reported). While a command
    // or a route load runs, the form takes no input and another command
    // asked for is refused: nothing runs inside it.
    void EjecutarComando(const QString& nombre);
    // The save of collections and the route commands of the settlement
    // module (save, finish, deletions, expense annulment, zone move).
    void InstalarComandosCobranzas();
    // Shows the business unit and cash box in use; inicio false opens the
    // chooser in place of the parameters.
    void MuestraCambioUnidad(bool inicio);
    // At start-up: the session's cash box (empty: box 1) must be a box of
    // the unit in use. Otherwise says so and ends the program (false).
    bool CajaDeSesionValida();
    // Appends a line to the save's log label (never cleared). Lines reach
    // the label at most every 100 ms; VolcarDetalleRecepcion shows what
    // waits (the save calls it before any message).
    void AgregaDetalleRecepcion(const QString& texto);
    void VolcarDetalleRecepcion();
    // The log's height: two whole lines of its font.
    void AjustarAltoRegistro();
    // Reads again the collections, the expenses and (`documentos`) the
    // documents of the loaded route, and the totals, without the load's
    // salesman assignment and automatic applications: after a deletion
    // (the list it worked on) and after an expense. The documents keep the operator's
    // marks, typed amounts and concepts while their balance is the one they
    // were marked against; returns those unmarked because it changed. A
    // reading that did not complete leaves the lists as they were.
    QStringList RecargarMovimientos(bool cobranzas, bool gastos, bool documentos = false);
    // After a write whose outcome could not be learnt (the connection's
    // SinDesenlace) the screen may not be what the database holds, and
    // every write is refused: the route is read again as soon as the link
    // answers (a timer tries while nothing runs, and so does any write
    // command asked for meanwhile, which is then not run), keeping the
    // marks whose balance did not change, and the operator is told.
    // `pedido`: a command asked for it (a link still down is said too).
    // True when the route was read again.
    bool ReleerTrasDesenlace(bool pedido);

    // Date picker and salesman look-up of BuscarCampo (empty: cancelled).
    std::function<QString(QWidget*)> elegirFecha;
    std::function<QString(QWidget*)> consultaVendedor;
    // The amount dialog the double click opens (tests script it).
    std::function<std::unique_ptr<FrmModificaImporte>(QWidget*)> crearDialogoImporte;

    // --- shared with the save and the other commands ---
    PlanillaRuta& Planilla() { return planilla_; }
    QString TipoGasto;
    bool HayError = false;
    QString UNegocioActual;
    QString Vendedor() const;
    QString Fecha() const;
    // The chosen cash account's code ("NO_SELECCIONADA" when none).
    QString CuentaSeleccionada() const;
    // Whether a route is loaded (of one salesman, when conVendedor) and the
    // fields still show it; otherwise tells the operator that `queNoSeHizo`
    // and returns false. Commands that file under the route ask first.
    bool RutaCargadaEnCampos(const QString& queNoSeHizo, bool conVendedor);

    // --- operations ---
    void CmdBuscar_Click();           // "&Cargar Datos >>>"
    // Whether the last load of the route read it whole and showed it.
    bool UltimaCargaCompleta() const { return cargaCompleta_; }
    // The loaded route read again (its salesman and date, whatever the
    // fields show by now); `ajustar` sees the new lists before they are
    // shown (the marks a save left to do go back on).
    void RecargarRuta(const std::function<void(PlanillaRuta&)>& ajustar = {});
    // The fields' route loaded again after a command (an expense): the
    // documents still listed with the balance they were checked at keep
    // their marks, amounts and concepts; the others are named.
    void CargarRutaConservandoMarcas();
    // Whether a route read whole is on screen. None loaded yet, or a list
    // whose last load did not complete (cancelled, stopped, refused), is no
    // route: the fields' route is loaded first, as before a first load,
    // keeping the marks and amounts of documents whose balance held. The
    // commands that read the list (the report, the save, the finish,
    // "Marcar", the zone move) go on only when it returns true.
    bool RutaEntera();
    // Runs a save: a close of the window asked meanwhile waits until the
    // save and the command that ran it have ended, their messages answered,
    // and then closes the form.
    void EnGrabacion(const std::function<void()>& grabar);
    void Inicializa();
    void InicializaDetalle();
    void Encolumnar();
    // A cell's text as the lists draw it: a right-aligned value without the
    // blanks it came padded with.
    static QString TextoDibujado(const QString& texto, Qt::Alignment alineacion);
    // A list column of `letras` capital letters of the documents list's font.
    int AnchoColumna(int letras) const;
    // The size the form opens at before a saved layout, for the room
    // `pantalla` its inside has on the screen: wide enough for the expenses
    // list to show date, concept and amount whole, as high as that room.
    QSize TamanoInicial(const QSize& pantalla) const;
    void MarcarDesmarcar(bool marca = true);
    void Totalizar();
    int IndiceColumna(const QString& columna) const;
    bool CampoValida(QLineEdit* texto);
    void BuscarCampo();
    void VerSiHayCBDuplicadas();
    void ValidaSinFacturar();
    // Operations of the form that nothing in this program calls.
    // Re-initialises the form and empties its load-guide field ("GuiaDeCarga";
    // this form has none, so only the re-initialisation is seen).
    void LimpiarGuia();
    // A load-guide number for a count made without one: "9999", the number
    // kept under "UltimaRendalia" in eight digits, "X"; one more, and kept,
    // when a cash-count line already carries that guide.
    QString UltimaRendalia();
    // The highest route key of MV_VIAJES (empty when there is none).
    QString UltimaGuia();
    // Read-only check of the route in the date field: without its MV_VIAJES
    // row, or finished, "Marcar", "Desmarcar ", the save, the finish and the
    // three route lists are disabled and SoloLectura is set; otherwise they
    // are enabled again (the save while a document is checked, each command
    // when installed). Nothing reads the flag.
    void validaviaje();
    bool SoloLectura = false;
    // Refills the widgets from the PlanillaRuta (after a load or a change).
    void MostrarPlanilla();
    // Fits the lists' amount columns to the loaded route (`repartir`: the
    // lower lists share the width by what each needs).
    void AjustarColumnas(bool repartir);
    // Once the event loop turns: a document's texts changed (checking it
    // writes its concept), so the lists are fitted again, once per turn.
    void AjustarColumnasLuego();
    // How many times the lists have been fitted (each fit measures every
    // value of the four lists).
    int VecesAjustadas() const { return vecesAjustadas_; }

    // --- list events (public for the tests) ---
    // Check box of a document changed by the operator.
    void ListView1_ItemCheck(QTreeWidgetItem* item);
    // Double click on a column (-1: Enter in the list, the selected
    // document's amount through the dialog).
    void ListView1_DblClick(int columna);
    void ListView1_Click();
    void ListView1_ColumnClick(int columna);
    void txtEdit_LostFocus();
    // A command (a button, a menu entry, its key) takes the amount typed
    // in place first, as a click on its button does: an accepted text is
    // the document's; a refused one keeps its box's answer, the keyboard
    // and the text, and the command does not run (false).
    bool TomarEditor();
    void txtBusqueda_Change();

    // Whether the logged user may run the voucher-entry task of a menu title
    // ("Facturas", "Notas de Credito" ...). A failure never grants it.
    bool TareaMenuAutorizada(const QString& titulo) const;

    QTreeWidgetItem* ItemDeFila(int fila) const;
    int FilaDeItem(const QTreeWidgetItem* item) const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // The route of those fields into the lists (CmdBuscar_Click).
    void CargarRuta(const QString& vendedor, const QString& fecha, const std::function<void(PlanillaRuta&)>& ajustar);
    // A close asked during a save, once nothing runs any more.
    void CerrarSiSePidio();
    void Construir();
    void ConstruirMenu();
    void ConectarEventos();
    void ActualizarItem(QTreeWidgetItem* item);
    void LlenarMovimientos(QTreeWidget* lista, const QVector<FilaMovimiento>& filas);
    void LlenarRemitos();
    // A typed collected amount: the document is checked with it and the
    // concept; more than the balance is told as an advance payment.
    void AsignarCobrado(int fila, QTreeWidgetItem* item, Moneda importe, const QString& concepto);
    void HabilitarComandos(bool habilitar);
    void txtfields_GotFocus(int indice);
    void ActualizarConsulta();
    // F5: look-up of the current field; F4: the closing report.
    void TeclaFormulario(int tecla);
    // Whether the key is the shortcut of an enabled entry of the menu.
    bool EsAtajoDelMenu(const QKeyEvent* tecla) const;
    // The unit and cash box labels and the change button.
    void MostrarUnidadYCaja(bool administrador);
    bool EsAdministradorCentral();
    // Runs a handler trapping its errors; false when it failed.
    bool Proteger(const QString& rutina, const std::function<void()>& paso);
    // Runs a command's work: the others refused meanwhile, one bound for its
    // waits, a window closed meanwhile closed after it.
    void CorrerComando(const QString& nombre, const std::function<void()>& trabajo);

    PlanillaRuta planilla_;
    RepartoListas* repartoListas_ = nullptr; // the lower lists' row
    CargaRuta* cargaEnCurso_ = nullptr;
    QMap<QString, std::function<void(FrmCobranzasReparto&)>> comandos_;
    QMap<QString, QList<QObject*>> controlesComando_;
    QList<QAction*> atajos_; // the menu's entries with a key
    bool llenando_ = false;
    bool ajustandoColumnas_ = false;
    bool ajustePendiente_ = false;
    int vecesAjustadas_ = 0;
    QStringList detallePendiente_;
    QElapsedTimer detalleVolcado_;
    bool cargando_ = false;
    bool cargaCompleta_ = false;
    bool grabando_ = false;
    int comandosEnCurso_ = 0;
    QTimer* releer_ = nullptr; // tries ReleerTrasDesenlace while a write's outcome is unknown
    int ocupada_ = 0; // loads and commands running: the form takes no input
    bool cerrarAlTerminar_ = false; // closing was asked during a save
    // The key press the form has already acted on (F5, F4): a key the
    // focused control leaves unhandled travels up to the form, which must
    // not act on it twice.
    const QEvent* teclaAtendida_ = nullptr;
    int CampoActual = 0;
    int ColumnaEditada = 0;
    int filaEditada_ = -1; // the document the in-place editor was opened over
    // The editor's text was refused as the keyboard left it for a command's
    // control (a click, its Alt key): that command has had its box.
    bool rechazoAlSalir_ = false;
    int columnaOrden_ = -1;
    Qt::SortOrder ordenLista_ = Qt::AscendingOrder;

public:
    // Controls, by the names the rest of the program knows them.
    QFrame* FrmParametros = nullptr;
    QFrame* FrmChange = nullptr;
    QGroupBox* FrmComprobantes = nullptr;
    QLineEdit* txtfields[2] = {nullptr, nullptr};
    QLabel* lblDescVendedor = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QComboBox* CmbMediosDePago = nullptr;
    QPushButton* cmdChange = nullptr;
    QLabel* LblCaja = nullptr;
    QLabel* LBLUNEG = nullptr;
    QPlainTextEdit* LblDetalleRecepcion = nullptr; // the save's log
    QComboBox* cboUNegocio = nullptr;
    QComboBox* cboCaja = nullptr;
    QPushButton* cmdSiguiente = nullptr;
    QLineEdit* txtBusqueda = nullptr;
    QPushButton* CmdMarcarTodos = nullptr;
    QPushButton* CmdDesmarcarTodos = nullptr;
    QPushButton* CmdConsulta = nullptr;
    QPushButton* CmdCtaCte = nullptr;
    QPushButton* CmdReimprimir = nullptr;
    QPushButton* CmdReporte = nullptr;
    QPushButton* CmdBilletes = nullptr;
    QPushButton* CmdCobrar = nullptr;
    QPushButton* CmdFinaliza = nullptr;
    QPushButton* CmdSalir = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLineEdit* txtEdit = nullptr;
    QPushButton* CmdGasto = nullptr;
    QPushButton* CmdBorrarGastos = nullptr;
    QPushButton* CmdCobranza = nullptr;
    QPushButton* CmdBorrar = nullptr;
    QPushButton* cmdControlLiquidacion = nullptr;
    QLabel* Label2[3] = {nullptr, nullptr, nullptr};
    QTreeWidget* ListView2 = nullptr;
    QTreeWidget* ListView3 = nullptr;
    QTreeWidget* lstResumen = nullptr;
    QLabel* lblestados = nullptr;
    QLabel* LblTotal = nullptr;
    QAction* MnuGrabar = nullptr;
    QAction* MnuFinalizar = nullptr;
    QAction* MnuSalir = nullptr;
};
