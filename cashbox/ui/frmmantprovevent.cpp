/*
 * Shows the occasional suppliers in a grid and lets the operator correct one or delete a range of
 * rows. A double-click runs ElegirFila, which reads the stored row by its key, fills the three
 * fields and keeps the key in IdSeleccionado; Guardar writes the fields back under that key and
 * refuses while it is empty. Eliminar works on the grid's selected rows instead, so it needs no
 * row loaded in the fields. A completed save or delete reloads the grid and drops the key, so the
 * next correction starts with a new double-click.
 */
#include "frmmantprovevent.h"

#include "borde_fijo.h"

#include "consultas_caja.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "libro_iva.h"
#include "limite_caracteres.h"
#include "proveedores_eventuales.h"
#include "registro_errores.h"
#include "sesion.h"
#include "xqdbgrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the window, then styles it and loads the grid in two guarded steps. LimpiarCampos stands
// between them, outside both, so the fields and IdSeleccionado start empty whatever the styling
// step came to.
FrmMantProvEvent::FrmMantProvEvent(QWidget* padre) : QDialog(padre) {
    setObjectName("FrmMantProvEvent");
    setWindowTitle("Mantenimiento de Proveedores Eventuales");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto boton = [&](const char* nombre, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(nombre);
        // Qt makes push buttons in a dialog react to Enter by default; with this off, Enter in a
        // field cannot start a save or a delete.
        b->setAutoDefault(false);
        return b;
    };
    cmdGuardar = boton("cmdGuardar", "[F2] Guardar");
    cmdEliminar = boton("cmdEliminar", "[Supr] Eliminar");
    cmdSalir = boton("cmdSalir", "[Esc] Salir");

    auto* marco = new QGroupBox(this);
    auto* g = new QGridLayout(marco);
    const struct {
        const char* df;
        const char* etiqueta;
        const char* tag;
        int largo;
    } defs[] = {{"CuentaDesc", "Razón Social......:", "V_TA_PROVEVENTUALES", 50},
                {"CONDIVA", "Cond. de IVA......:", "TA_CONDIVA", 4},
                {"ivacuit", "Nro.C.U.I.T........:", "", 13}};
    int fila = 0;
    // The order of defs fixes each field's object name, its Indice and its row. lblDesc is placed
    // at row 1 further down, beside CONDIVA, so an entry inserted above that one would leave the
    // description next to the wrong field.
    for (const auto& d : defs) {
        auto* l = new QLineEdit(marco);
        l->setObjectName(QString("txtFields_%1").arg(fila));
        l->setProperty("NombreArreglo", "txtFields");
        l->setProperty("Indice", fila);
        l->setProperty("Tag", QString::fromUtf8(d.tag));
        LimitarCaracteres(l, d.largo);
        ControlesFormulario::AsignarDataField(l, d.df);
        l->installEventFilter(this);
        campos_ << l;
        g->addWidget(new QLabel(QString::fromUtf8(d.etiqueta), marco), fila, 0);
        g->addWidget(l, fila, 1);
        ++fila;
    }
    lblDesc = new QLabel("...", marco);
    lblDesc->setTextFormat(Qt::PlainText);
    lblDesc->setObjectName("lblDesc");
    g->addWidget(lblDesc, 1, 2);

    XqDbGrid1 = new XqDbGrid(this);
    XqDbGrid1->setObjectName("XqDbGrid1");
    XqDbGrid1->setPageSize(5);
    XqDbGrid1->setColumnas(false);
    XqDbGrid1->setAnchoColFijo(true);
    XqDbGrid1->setOcultarOrdenar(false);
    XqDbGrid1->setFormatDate(103);
    XqDbGrid1->setOrdenSent(0);

    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdGuardar);
    botones->addWidget(cmdEliminar);
    botones->addWidget(cmdSalir);
    botones->addStretch();
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addWidget(marco);
    todo->addWidget(XqDbGrid1, 1);
    BordeFijo(this, QSize(760, 520));

    connect(cmdGuardar, &QPushButton::clicked, this, &FrmMantProvEvent::Guardar);
    connect(cmdEliminar, &QPushButton::clicked, this, &FrmMantProvEvent::Eliminar);
    connect(cmdSalir, &QPushButton::clicked, this, [this] {
        done(QDialog::Rejected);
        hide();
    });
    connect(XqDbGrid1, &XqDbGrid::MsFlexGridDblClick, this, &FrmMantProvEvent::ElegirFila);
    connect(XqDbGrid1, &XqDbGrid::MSFlexGridKeyDown, this, [this](int& tecla, int&) {
        if (tecla == Qt::Key_Delete || tecla == 46) Eliminar();
    });

    EjecutarPaso("Form_Load", [&] { FormateaFormulario(this); });
    LimpiarCampos();
    EjecutarPaso("Form_Load", [&] {
        // ElegirFila asks the grid for this key name and Eliminar reads the column "ID" literally,
        // so the query must keep returning ID under that name.
        XqDbGrid1->setPrimaryKey("ID");
        XqDbGrid1->setPageSize(2000);
        XqDbGrid1->setSql("SELECT NOMBRE,  CONDIVA,CUIT, ID FROM V_TA_PROVEVENTUALES ORDER BY NOMBRE");
        XqDbGrid1->pColorIntercalado = true;
        XqDbGrid1->setColumnas(true);
        XqDbGrid1->LoadXqDBGrid();
    });
}

// Ignores case and gives null for an unknown name. The callers in this class dereference the
// result at once, so the names in the constructor's table must go on matching the literals they
// pass.
QLineEdit* FrmMantProvEvent::Campo(const QString& dataField) const {
    for (QLineEdit* l : campos_)
        if (ControlesFormulario::DataField(l).compare(dataField, Qt::CaseInsensitive) == 0) return l;
    return nullptr;
}

// Dropping the key matters as much as blanking the boxes: without it Guardar would write the
// emptied fields over the row chosen before.
void FrmMantProvEvent::LimpiarCampos() {
    IdSeleccionado.clear();
    for (QLineEdit* l : campos_) l->clear();
    lblDesc->setText("...");
}

QString FrmMantProvEvent::Celda(int fila, const QString& columna) const {
    FlexGrid* g = XqDbGrid1->MsFlexGrid;
    const int col = XqDbGrid1->IndexColGrid(columna, g);
    // Row 0 and column 0 are refused, as is an index at or past the grid's counts: with Rows() at
    // 6, rows 1 to 5 can be read. Callers take the empty text as "no record here".
    if (col <= 0 || col >= g->Cols() || fila <= 0 || fila >= g->Rows()) return {};
    return g->TextMatrix(fila, col);
}

void FrmMantProvEvent::ElegirFila() {
    const int fila = XqDbGrid1->MsFlexGrid->Row();
    // The key column is always in the grid; the others only when the
    // operator's column set shows them. The fields come from the stored
    // row, so F2 never writes a hidden column's blank over its value.
    const QString id = Celda(fila, XqDbGrid1->PrimaryKey()).trimmed();
    if (id.isEmpty()) return;
    std::optional<caja::ProveedorEventual> p;
    // A read that was not completed leaves the fields and the earlier key as they were. Only a
    // completed read without a value, tested next, means that the row is gone.
    if (EjecutarPaso("XqDbGrid1_DblClick", [&] { p = caja::LeerProveedor(gConexion(), id); }) != Desenlace::Hecho)
        return;
    if (!p) {
        LimpiarCampos();
        MsgBox("El proveedor seleccionado ya no existe!!!", Estilo::Informacion, "Aviso al Usuario");
        EjecutarPaso("XqDbGrid1_DblClick", [&] { XqDbGrid1->LoadXqDBGrid(); });
        return;
    }
    // The condition's description is not looked up here: lblDesc keeps what it showed.
    Campo("CuentaDesc")->setText(p->nombre);
    Campo("CONDIVA")->setText(p->condIva.trimmed());
    Campo("ivacuit")->setText(p->cuit);
    // From here on Guardar updates this row. The key is held apart from the fields, so changing
    // the supplier's name does not change which row is written.
    IdSeleccionado = id;
}

void FrmMantProvEvent::CondicionIva() {
    std::optional<QString> d;
    // A look-up that fails is told as the error it is, never as a code that
    // does not exist; the label keeps what it showed.
    if (EjecutarPaso("txtFields_KeyDown", [&] { d = caja::LibroIva::DescripcionCondicion(Campo("CONDIVA")->text()); }) !=
        Desenlace::Hecho)
        return;
    if (d) {
        lblDesc->setText(*d);
    } else {
        lblDesc->setText("...");
        MsgBox("El valor ingresado es inexistente!!!", Estilo::Informacion, "Aviso al Usuario");
    }
}

void FrmMantProvEvent::ConsultarCondicion() {
    // The chosen code replaces the field's text, even when Buscar returns an empty one, and then
    // passes the same check as a typed code, which renews lblDesc.
    Campo("CONDIVA")->setText(caja::Consultas().Buscar("TA_CONDIVA", "Codigo", QString()).trimmed());
    CondicionIva();
}

void FrmMantProvEvent::Guardar() {
    if (IdSeleccionado.trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("No se seleccionó ningún registro para modificar!!!"), Estilo::Informacion,
               "Aviso al Usuario");
        return;
    }
    // A database error leaves the fields and the key in place, so the operator can correct the
    // data and press F2 again. They are cleared only once the update has gone through.
    try {
        caja::ActualizarProveedor(gConexion(), IdSeleccionado, Campo("CuentaDesc")->text(), Campo("CONDIVA")->text(),
                                  Campo("ivacuit")->text());
    } catch (const ErrorBaseDatos& e) {
        MsgBox(e.error().descripcion, Estilo::Critico, QString::fromUtf8("ATENCIÓN"));
        return;
    }
    LimpiarCampos();
    EjecutarPaso("cmdGuardar_Click", [&] { XqDbGrid1->LoadXqDBGrid(); });
}

void FrmMantProvEvent::Eliminar() {
    // Any answer other than Si also unloads the row shown in the fields, so a correction in
    // progress is dropped.
    if (MsgBox("Muy importante...\r\nEsta opcion borra todos los registros seleccionados\r\n-Esta seguro de Continuar...?",
               Estilo::SiNo | Estilo::Pregunta, QString::fromUtf8("Atención!")) != Respuesta::Si) {
        LimpiarCampos();
        return;
    }
    FlexGrid* g = XqDbGrid1->MsFlexGrid;
    const int a = g->Row(), b = g->RowSel();
    // The selection may run upwards: Row 5 and RowSel 3 give paso -1 and visit 5, 4 and 3. The end
    // is tested after the row has been read, so the last row is included and equal ends visit one
    // row.
    const int paso = b < a ? -1 : 1;
    QStringList ids;
    for (int r = a;; r += paso) {
        const QString id = Celda(r, "ID").trimmed();
        // The keys are gathered before the first delete, so the deletes no longer depend on the
        // grid. Rows without a key are left out.
        if (!id.isEmpty()) ids << id;
        if (r == b) break;
    }
    // Each row on its own: a failure asks (Retry deletes that row again,
    // Ignore goes on with the next, Abort leaves the rows deleted so far).
    for (const QString& id : ids)
        if (EjecutarPaso("cmdEliminar_Click", [&] { caja::EliminarProveedor(gConexion(), id); }) == Desenlace::Abandonado)
            return;
    // Abort in the reload leaves the delete where it stands.
    if (EjecutarPaso("cmdEliminar_Click", [&] { XqDbGrid1->LoadXqDBGrid(); }) == Desenlace::Abandonado) return;
    LimpiarCampos();
}

bool FrmMantProvEvent::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    // A watched object that is no line edit gives a null campo, which campos_ does not hold. The
    // command keys are caught here because the focused field receives them before the dialog does.
    if (campos_.contains(campo) && evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(evento);
        if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F5 || e->key() == Qt::Key_Escape) {
            keyPressEvent(e);
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && campo == Campo("CONDIVA")) {
            CondicionIva();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmMantProvEvent::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) return Guardar();
    if (e->key() == Qt::Key_F5) return ConsultarCondicion();
    if (e->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        hide();
        return;
    }
    // Enter stops here, so QDialog does not look for a default button to press.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}
