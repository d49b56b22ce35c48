/*
 * Runs a modal dialog that takes a date and a salesman, validates or looks them up, and shows one
 * of three lists in a single tree widget. An event filter on the two fields remembers the last one
 * used, opens its picker and moves the focus on after validation. The tabs and the load button
 * reach one loader, which hands the field texts to ControlLiquidacion and paints the rows it
 * returns. Loading does not depend on validation: the texts go as they stand. The Excel export
 * reads the painted tree back, so it matches what is on screen, without another query.
 */
#include "frm_control_fenwald.h"

#include "anchos_columnas.h"
#include "config_form.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "exportar_excel_reportes.h"
#include "informe_cierre.h"
#include "lib_clscons3.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reports {

namespace {
const char* kTitulo = "Aviso al operador...";
// Header data of a column of codes: exported as text.
constexpr int kRolCodigos = Qt::UserRole;

// Cancelling gives an empty string, which callers take as "no choice"; Ok, or activating a day in
// the calendar, gives the date with two-digit day and month, as in 05/03/2024, a form CampoValida
// accepts.
QString ElegirFechaCalendario(QWidget* padre) {
    QDialog d(padre);
    d.setWindowTitle("Fecha");
    auto* cal = new QCalendarWidget(&d);
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(cal);
    l->addWidget(b);
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    return d.exec() == QDialog::Accepted ? cal->selectedDate().toString("dd/MM/yyyy") : QString();
}
} // namespace

FrmControlFenwald::FrmControlFenwald(ConexionDatos& c, QWidget* padre) : QDialog(padre), c_(c) {
    setObjectName("frmControlFenwald");
    setWindowTitle("Control Liquidacion");
    setModal(true);
    resize(1097, 503);

    CmdConsulta = new QPushButton(" Consultar", this);
    CmdConsulta->setObjectName("CmdConsulta");
    CmdExcel = new QPushButton("Excel", this);
    CmdExcel->setObjectName("CmdExcel");
    cmdSalir = new QPushButton("Salir", this);
    cmdSalir->setObjectName("cmdSalir");
    // QDialog makes its push buttons auto-default, so Enter could click one of them; here Enter
    // belongs to the fields, where it validates and advances.
    for (auto* b : {CmdConsulta, CmdExcel, cmdSalir}) b->setAutoDefault(false);

    auto* frame = new QFrame(this);
    frame->setObjectName("Frame1");
    frame->setFrameShape(QFrame::StyledPanel);
    auto* label13 = new QLabel("Vendedor", frame);
    label13->setObjectName("Label13");
    auto* fecha = new QLineEdit(frame);
    fecha->setMaxLength(10);
    // Two separate keys per field: Tag picks the search that ConsultarCampo opens, while the data
    // field picks the rule in CampoValida and is how the loader finds the text.
    fecha->setProperty("Tag", "FECHA");
    ControlesFormulario::AsignarDataField(fecha, "FECHA");
    auto* vendedor = new QLineEdit(frame);
    vendedor->setProperty("Tag", "V_TA_VENDEDORES");
    ControlesFormulario::AsignarDataField(vendedor, "idvendedor");
    // The position is the index used by the event filter, CampoValida and
    // MostrarControlLiquidacion: date 0, salesman 1, although the salesman stands first on screen.
    txtfields = {fecha, vendedor};
    for (int i = 0; i < txtfields.size(); ++i) {
        txtfields[i]->setObjectName(QString("txtfields_%1").arg(i));
        txtfields[i]->setProperty("Indice", i);
        txtfields[i]->installEventFilter(this);
    }
    lblDescVendedor = new QLabel("...", frame);
    lblDescVendedor->setTextFormat(Qt::PlainText); // a stored name, shown as typed
    lblDescVendedor->setObjectName("lblDescVendedor");
    lblDescVendedor->setMinimumWidth(225);
    auto* label1 = new QLabel("Fecha...:", frame);
    label1->setObjectName("Label1_1");
    CmdBuscar = new QPushButton("&Cargar Datos >>>", frame);
    CmdBuscar->setObjectName("CmdBuscar");
    CmdBuscar->setAutoDefault(false);
    auto* fila = new QHBoxLayout(frame);
    fila->addWidget(label13);
    fila->addWidget(vendedor);
    fila->addWidget(lblDescVendedor);
    fila->addWidget(label1);
    fila->addWidget(fecha);
    fila->addWidget(CmdBuscar);
    fila->addStretch();

    SSTab1 = new QTabBar(this);
    SSTab1->setObjectName("SSTab1");
    SSTab1->addTab("Resumido");
    SSTab1->addTab("Detallado por comprobante");
    SSTab1->addTab("Detallado por Cliente");
    lstResumen = new QTreeWidget(this);
    lstResumen->setObjectName("lstResumen");
    lstResumen->setRootIsDecorated(false);
    lstResumen->setSortingEnabled(false);
    lstResumen->setUniformRowHeights(true);
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName("sbStatusBar");
    sbStatusBar->setSizeGripEnabled(false);

    auto* arriba = new QHBoxLayout;
    arriba->addStretch();
    arriba->addWidget(CmdConsulta);
    arriba->addWidget(CmdExcel);
    arriba->addWidget(cmdSalir);
    auto* l = new QVBoxLayout(this);
    l->addLayout(arriba);
    l->addWidget(frame);
    l->addWidget(SSTab1);
    l->addWidget(lstResumen, 1);
    l->addWidget(sbStatusBar);

    elegirFecha = [this] { return ElegirFechaCalendario(this); };
    // The column to return is set before the search runs, and the chosen value is read from the
    // same object afterwards.
    elegirVendedor = [] {
        Lib_ClsCons3 cons;
        cons.CampoDevuelto = "idVendedor";
        cons.ConsultaSearch("V_TA_Vendedores");
        return cons.ValorDevuelto.toString();
    };

    connect(CmdConsulta, &QPushButton::clicked, this, &FrmControlFenwald::ConsultarCampo);
    // The blocker keeps the jump to the first tab from firing currentChanged, which would load the
    // summary once there and again in the explicit call.
    connect(CmdBuscar, &QPushButton::clicked, this, [this] {
        const QSignalBlocker b(SSTab1);
        SSTab1->setCurrentIndex(0);
        CargarResumen();
    });
    // A tab chosen by click or by keys loads its list; a click on the tab
    // already shown loads it again.
    auto cargarPestana = [this](int i) {
        if (i == 0) CargarResumen();
        else if (i == 1) CargarDetalle();
        else if (i == 2) CargarDetalleCliente();
    };
    connect(SSTab1, &QTabBar::currentChanged, this, cargarPestana);
    // QTabBar emits this signal before it changes tab. Going from tab 0 to tab 2, the click brings
    // 2 while the current index is still 0, so nothing loads here and currentChanged does it once.
    // A click off the tabs brings -1, which matches no current tab.
    connect(SSTab1, &QTabBar::tabBarClicked, this, [this, cargarPestana](int i) {
        if (i == SSTab1->currentIndex()) cargarPestana(i);
    });
    connect(CmdExcel, &QPushButton::clicked, this,
            [this] { ModExportarExcel::ExportaExcelListView(ParaExportar(), true, false); });
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::accept);
    // Runs last because its steps work on the finished widgets and their object names.
    Cargar();
}

void FrmControlFenwald::Cargar() {
    // The form's load: its look, the user's saved layout (never saved back
    // from here) and the status bar. A failing step is shown and the next runs.
    const QString rutina = "Form_Load";
    EjecutarPaso(rutina, [this] { AplicarEstiloForm(this, true); });
    EjecutarPaso(rutina, [this] { FormateaFormulario(this); });
    EjecutarPaso(rutina, [this] { CargaConfigForm(this, QString(), QString()); });
    EjecutarPaso(rutina, [this] { CargaBarraEstado(sbStatusBar, QString()); });
    // currentChanged is already connected by now; blocked, this selection cannot start a query
    // while the form is opening.
    const QSignalBlocker b(SSTab1);
    SSTab1->setCurrentIndex(0);
    lstResumen->setVisible(true);
}

// Returns whether the field passes and keeps the opposite in mErrorValidacion. An index with no
// field passes and leaves that flag alone. A blank is refused here, though the loader accepts it
// as no condition.
bool FrmControlFenwald::CampoValida(int indice) {
    QLineEdit* campo = txtfields.value(indice);
    if (!campo) return true;
    const QString texto = campo->text().trimmed();
    const QString dataField = ControlesFormulario::DataField(campo).trimmed();
    QString mensaje;
    if (dataField.compare("FECHA", Qt::CaseInsensitive) == 0) {
        if (texto.isEmpty()) mensaje = "Debe informar la fecha!!!";
        else if (!QDate::fromString(texto, "dd/MM/yyyy").isValid() && !QDate::fromString(texto, "d/M/yyyy").isValid())
            mensaje = "La Fecha Ingresada no es válida!!!";
    } else if (dataField.compare("IdVendedor", Qt::CaseInsensitive) == 0) {
        // A blank or unknown code also resets the name label, so the name of an earlier salesman
        // does not stay beside it.
        if (texto.isEmpty()) {
            lblDescVendedor->setText("...");
            mensaje = "Debe informar un vendedor";
        } else {
            // A failed look-up asks: retry repeats it, ignore goes on without
            // the name, anything else leaves the validation as it stood.
            const Desenlace d = EjecutarPaso("CAMPO_VALIDA", [&] {
                auto rs = c_.AbrirRecordset("SELECT NOMBRE FROM V_TA_VENDEDORES WHERE IDVENDEDOR = ?",
                                            {Utilidades::FormatoCodigo(texto, 4)});
                if (!rs->Fin()) {
                    lblDescVendedor->setText(rs->Texto("NOMBRE").trimmed());
                } else {
                    lblDescVendedor->setText("...");
                    mensaje = "El vendedor informado no existe!!!";
                }
            });
            // Returns before the flag is rewritten, so the answer is that of the last completed
            // validation and no message is shown.
            if (d == Desenlace::Abandonado) return !mErrorValidacion;
        }
    }
    mErrorValidacion = !mensaje.isEmpty();
    if (mErrorValidacion) MsgBox(mensaje, Estilo::Critico, kTitulo);
    return !mErrorValidacion;
}

// Works on the field last focused or clicked, not the one focused now: pressing the button may
// have taken the focus. Before any field is used the index is 0, the date. A cancelled picker
// leaves the text untouched.
void FrmControlFenwald::ConsultarCampo() {
    QLineEdit* campo = txtfields.value(mIndiceCampo);
    if (!campo) return;
    const QString tag = campo->property("Tag").toString().trimmed();
    if (tag.isEmpty()) return;
    QString valor;
    try {
        // Calling an empty std::function would throw, so a picker that is not set counts as
        // cancelled.
        if (tag.compare("FECHA", Qt::CaseInsensitive) == 0) valor = elegirFecha ? elegirFecha() : QString();
        else if (tag.compare("V_TA_VENDEDORES", Qt::CaseInsensitive) == 0) valor = elegirVendedor ? elegirVendedor() : QString();
    } catch (const std::exception& e) {
        MuestraError(ErrorDeExcepcion(e), Estilo::SoloAceptar, "ConsultarCampo");
        return;
    }
    if (valor.trimmed().isEmpty()) return;
    campo->setText(tag.compare("FECHA", Qt::CaseInsensitive) == 0 ? valor : valor.trimmed());
    // The picked value follows the same path as a typed one ended with Return: validated first,
    // then the focus moves on.
    Avanzar(mIndiceCampo, Qt::Key_Return);
}

// A refused value keeps the focus where it is. Leaving a field with the mouse does not come
// through here, so it validates nothing.
void FrmControlFenwald::Avanzar(int indice, int tecla) {
    if (CampoValida(indice)) ControlesFormulario::AvanzarFoco(txtfields[indice], tecla);
}

// Returning true swallows the event before the field sees it. Objects other than the two fields
// give index -1 and go to the base class.
bool FrmControlFenwald::eventFilter(QObject* o, QEvent* e) {
    const int i = txtfields.indexOf(qobject_cast<QLineEdit*>(o));
    if (i < 0) return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        mIndiceCampo = i;
        CmdConsulta->setEnabled(!txtfields[i]->property("Tag").toString().trimmed().isEmpty());
        break;
    case QEvent::MouseButtonPress:
        // Set on the press too, so a right click searches for the field under the pointer without
        // relying on an earlier FocusIn.
        mIndiceCampo = i;
        if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            ConsultarCampo();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // F5 typed in a field is not the form's: the search opens with the
        // right button or " Consultar".
        if (k->key() == Qt::Key_F5) return true;
        // Tested before the character filter, and swallowed even when validation fails, so the key
        // does not travel on to the dialog.
        if (ControlesFormulario::EsTeclaAvance(k->key())) {
            Avanzar(i, k->key());
            return true;
        }
        if (ControlesFormulario::FiltrarTeclaEvento(txtfields[i], k)) return true;
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(o, e);
}

void FrmControlFenwald::keyPressEvent(QKeyEvent* e) {
    // Only while the form itself, and none of its controls, holds the focus.
    QWidget* foco = focusWidget();
    // Qt passes keys a child ignores up to its parent; without the focus test, F5 on the list or a
    // button could open the search.
    if (e->key() == Qt::Key_F5 && (!foco || foco == this)) {
        ConsultarCampo();
        return;
    }
    QDialog::keyPressEvent(e);
}

// One body for the three lists, which differ in the member function passed in. The texts are read
// once before the loop, so a retry repeats the query with the same salesman and date.
void FrmControlFenwald::Cargar(ListaControl (ControlLiquidacion::*carga)()) {
    ControlLiquidacion cl(c_);
    cl.vendedor = txtfields[ControlesFormulario::IndiceControl("idvendedor", {txtfields.begin(), txtfields.end()})]->text();
    cl.fecha = txtfields[ControlesFormulario::IndiceControl("fecha", {txtfields.begin(), txtfields.end()})]->text();
    // The summary asks about its own failures (retry loads it again); the
    // detail lists tell theirs. A list whose query failed (a date text that
    // is no date among them: the fields are read as they stand) shows its
    // own columns and none of the rows of the list before it, which were for
    // another salesman or date.
    const bool resumen = carga == &ControlLiquidacion::CargarResumen;
    ListaControl vacia;
    vacia.columnas = resumen ? ControlLiquidacion::ColumnasResumen()
                             : ControlLiquidacion::ColumnasDetalle(carga == &ControlLiquidacion::CargarDetalleCliente);
    for (;;) {
        try {
            // The rows are complete before painting starts, so a load that throws never leaves a
            // half-filled list.
            Pintar((cl.*carga)());
            return;
        } catch (const ValorIlegible& e) {
            // A stored value the list cannot read: one box names it, and no
            // list stands as if it were whole (asking again reads the same).
            Pintar(vacia);
            MsgBox(QString::fromUtf8("No se puede mostrar el informe: %1.").arg(e.Texto()), Estilo::Critico, kTitulo);
            return;
        } catch (const std::exception& e) {
            Pintar(vacia);
            if (!resumen) {
                MuestraError(ErrorDeExcepcion(e), Estilo::SoloAceptar, "Control Liquidacion");
                return;
            }
            // The old rows are already gone when this box opens. Retry goes round the loop; any
            // other answer leaves the empty list with its headings.
            if (MuestraError(ErrorDeExcepcion(e)) != Respuesta::Reintentar) return;
        }
    }
}

void FrmControlFenwald::CargarResumen() { Cargar(&ControlLiquidacion::CargarResumen); }
void FrmControlFenwald::CargarDetalle() { Cargar(&ControlLiquidacion::CargarDetalle); }
void FrmControlFenwald::CargarDetalleCliente() { Cargar(&ControlLiquidacion::CargarDetalleCliente); }

void FrmControlFenwald::Pintar(const ListaControl& l) {
    lstResumen->clear();
    QStringList titulos;
    for (const auto& c : l.columnas) titulos << c.titulo;
    lstResumen->setColumnCount(titulos.size());
    lstResumen->setHeaderLabels(titulos);
    for (int i = 0; i < l.columnas.size(); ++i) {
        // 1440 twips to the inch at 96 pixels per inch is 15 twips per pixel: 1500 twips give 100
        // pixels.
        lstResumen->setColumnWidth(i, l.columnas[i].twips / 15);
        // Kept on the header item because ParaExportar has just the widget to read, not the
        // ListaControl.
        lstResumen->headerItem()->setData(i, kRolCodigos, l.columnas[i].codigos);
    }
    QFont negrita = lstResumen->font();
    negrita.setBold(true);
    QList<QTreeWidgetItem*> items;
    for (const auto& fila : l.filas) {
        auto* it = new QTreeWidgetItem;
        for (int i = 0; i < fila.size(); ++i) {
            it->setText(i, fila[i].texto);
            // Tests that a colour is present, not its value: black, 0x000000, still counts as set,
            // and a cell without one keeps the list's own.
            if (fila[i].color) it->setForeground(i, QColor::fromRgb(*fila[i].color));
            if (fila[i].negrita) it->setFont(i, negrita);
        }
        items << it;
    }
    // The rows are built detached and added in one call, after which the tree owns them; clear()
    // deletes them at the next painting.
    lstResumen->addTopLevelItems(items);
    // Codes, dates and quantities read whole: each column at least as wide
    // as its values. The window keeps the size it has.
    EnsancharColumnas(lstResumen);
}

// Headings and texts go in logical order, and a moved column is told by its visual position,
// counted from 1: a third column dragged to the front stays third here but carries position 1.
ModExportarExcel::ListaExportar FrmControlFenwald::ParaExportar() const {
    ModExportarExcel::ListaExportar l;
    const int n = lstResumen->columnCount();
    for (int i = 0; i < n; ++i)
        l.encabezados.append({lstResumen->headerItem()->text(i), lstResumen->columnWidth(i),
                              lstResumen->header()->visualIndex(i) + 1,
                              lstResumen->headerItem()->data(i, kRolCodigos).toBool()});
    for (int r = 0; r < lstResumen->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* it = lstResumen->topLevelItem(r);
        ModExportarExcel::ListaExportar::Item item;
        for (int i = 0; i < n; ++i) item.textos << it->text(i);
        l.items << item;
    }
    return l;
}

// Filling the fields from code neither validates nor loads, and the salesman's name is not looked
// up until that field is validated.
void MostrarControlLiquidacion(QWidget* padre, const QString& vendedor, const QString& fecha) {
    FrmControlFenwald f(gConexion(), padre);
    f.txtfields[0]->setText(fecha);
    f.txtfields[1]->setText(vendedor);
    f.exec();
}

} // namespace reports
