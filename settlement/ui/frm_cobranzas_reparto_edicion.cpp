// What the operator does on the loaded route: marking and editing the
// collected amounts, sorting and searching the lists, the salesman and
// date fields, keys and mouse.

#include "frm_cobranzas_reparto.h"

#include "cobranza.h"
#include "config_form.h"
#include "conexiondatos.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "entradas_caja.h"
#include "estilo_form.h"
#include "fechas_operativas.h"
#include "formatos.h"
#include "frm_modifica_importe.h"
#include "importe_escrito.h"
#include "inicio.h"
#include "lib_clscons3.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "texto_aislado.h"
#include "utilidades.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>
#include <QToolTip>
#include <QTreeWidget>
#include <utility>

namespace {

const QString kAnticipo =
    "EL IMPORTE INGRESADO SUPERA EL SALDO DEL COMPROBANTE , EL SISTEMA GENERARÁ UN ANTICIPO";

// Keys that alone type nothing: the in-place editor lets them pass up to
// the list, which must not close it for them.
bool SoloModificador(int tecla) {
    return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta ||
           tecla == Qt::Key_AltGr || tecla == Qt::Key_CapsLock;
}

// The check box of a document with nothing to collect: not checked, and why.
QString MensajeSinSaldo(const FilaDocumento& d) {
    return QString::fromUtf8("%1 no tiene saldo para cobrar (saldo %2): no se marcó. Si se cobró algo a cuenta, "
                             "ingrese el importe con doble clic.")
        .arg(CobranzaAGrabar::DesdeClave(d.clave).Descripcion(), d.Celda("Saldo").trimmed());
}

int Columna(const QString& clave) {
    const auto& cols = ColumnasDocumentos();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].clave.compare(clave, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace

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
    else if (r == ResultadoMarca::SinSaldo)
        MsgBox(MensajeSinSaldo(planilla_.documentos[fila]), Estilo::Informacion, "Aviso al operador");
    Totalizar();
}

void FrmCobranzasReparto::AsignarCobrado(int fila, QTreeWidgetItem* item, Moneda importe, const QString& concepto) {
    FilaDocumento& d = planilla_.documentos[fila];
    if (importe > d.SaldoMostrado()) {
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
        filaEditada_ = fila;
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
        dlg->pImporte = d.Cobrado().EsCero() ? d.SaldoMostrado() : d.Cobrado();
        dlg->PonerObservaciones(d.ConceptoCorto(), d.ConceptoMostrado(d.ConceptoCorto()));
    }
    dlg->exec();
    // Whatever was accepted is the document's, checked: zero or below too,
    // which the save names and does not collect.
    if (dlg->pAcepto) AsignarCobrado(fila, ItemDeFila(fila), dlg->pImporte, dlg->Observaciones());
    Totalizar();
}

void FrmCobranzasReparto::txtEdit_LostFocus() {
    if (txtEdit->isHidden()) return;
    // The amount is the document's the editor was opened over, whatever row
    // a click that took the keyboard from it made current.
    QTreeWidgetItem* item = ItemDeFila(filaEditada_);
    if (!item) item = ListView1->currentItem();
    const int fila = FilaDeItem(item);
    if (fila < 0 || planilla_.documentos[fila].EsTotales() ||
        txtEdit->text().compare(item->text(ColumnaEditada), Qt::CaseInsensitive) == 0) {
        txtEdit->hide();
        return;
    }
    // Read as "Modificar Valores" reads a number: "48.400" and "1,000.50"
    // asked, a fraction of a cent refused, and so is an amount above zero
    // and under one cent. Zero and below (a blank is zero) are the
    // document's, checked: the save names it and collects nothing. The
    // operator's text stays for correcting.
    const ImporteLeido leido = LeerImporteTecleado(txtEdit->text());
    if (!leido) {
        MsgBox(leido.motivo, Estilo::Critico, "Aviso al operador");
        // The keyboard stays on the refused text, selected, over its own
        // row: what is typed next replaces it and reaches no other row.
        txtEdit->show();
        txtEdit->raise();
        txtEdit->setFocus();
        txtEdit->selectAll();
        ListView1->setCurrentItem(item);
        // Again once a click that left the editor has done its part (its
        // focus change unselects the text, its press moves the current row).
        QTimer::singleShot(0, txtEdit, [this, fila] {
            if (!txtEdit->isVisible()) return;
            if (QTreeWidgetItem* i = ItemDeFila(fila)) ListView1->setCurrentItem(i);
            if (txtEdit->window()->focusWidget() == txtEdit) txtEdit->selectAll();
        });
        return;
    }
    txtEdit->hide();
    AsignarCobrado(fila, item, leido.importe, planilla_.documentos[fila].ConceptoCorto());
    Totalizar();
}

bool FrmCobranzasReparto::TomarEditor() {
    if (txtEdit->isHidden()) return true;
    // The keyboard leaving for the command's button already asked: one box.
    if (std::exchange(rechazoAlSalir_, false)) return false;
    Proteger("txtEdit_LostFocus", [this] { txtEdit_LostFocus(); });
    rechazoAlSalir_ = false;
    return txtEdit->isHidden();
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
    // F5, "Consulta" and the right click take the amount being typed in
    // place first, as every command does; a refused one stops the look-up.
    if (!TomarEditor()) return;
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
    // The label lays out each line it gets: a save of hundreds of receipts
    // hands it their lines in a few batches. A line stays one line, whatever
    // stored name it holds.
    detallePendiente_ << TextoDeUnaLinea(texto);
    if (!detalleVolcado_.isValid() || detalleVolcado_.elapsed() >= 100) VolcarDetalleRecepcion();
}

void FrmCobranzasReparto::VolcarDetalleRecepcion() {
    detalleVolcado_.start();
    if (detallePendiente_.isEmpty()) return;
    LblDetalleRecepcion->appendPlainText(detallePendiente_.join(u'\n'));
    detallePendiente_.clear();
    QScrollBar* barra = LblDetalleRecepcion->verticalScrollBar();
    barra->setValue(barra->maximum());
}

void FrmCobranzasReparto::AjustarAltoRegistro() {
    // Two whole lines, whatever font the user's style gives it: a line cut
    // at the bottom misreads its figures ("1.250,50" as "1.250.50"). It
    // scrolls a line at a time, so the lines in view are always whole (the
    // pixel more is what the text box asks to count a last line as seen).
    LblDetalleRecepcion->setFixedHeight(qCeil(2 * QFontMetricsF(LblDetalleRecepcion->font()).lineSpacing()) + 1);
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

bool FrmCobranzasReparto::EsAtajoDelMenu(const QKeyEvent* tecla) const {
    const QKeySequence pulsada(tecla->keyCombination());
    for (const QAction* a : atajos_)
        if (a->isEnabled() && a->shortcut() == pulsada) return true;
    return false;
}

bool FrmCobranzasReparto::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    // A key typed in the editor, or a click on the menu, is a new request.
    if (((tipo == QEvent::ShortcutOverride || tipo == QEvent::KeyPress) && objeto == txtEdit) ||
        (tipo == QEvent::MouseButtonPress && objeto == menuBar()))
        rechazoAlSalir_ = false;
    if (tipo == QEvent::ShortcutOverride) {
        // The menu's keys are the form's from whichever control has the
        // keyboard, as the menu's accelerators were: a line's own select-all
        // (Ctrl+A) or undo (Ctrl+Z) does not hide them. The amount being
        // typed in place over the list keeps its own.
        if (objeto != txtEdit && EsAtajoDelMenu(static_cast<QKeyEvent*>(evento))) {
            evento->ignore();
            return true;
        }
    } else if (tipo == QEvent::KeyPress) {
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
            // F4 or F5 pressed in the editor and passed up unhandled: the
            // form acted on it (a refused amount kept its editor open).
            if (evento == teclaAtendida_ && !txtEdit->isHidden()) return false;
            txtEdit->hide();
            if (enter) {
                Proteger("ListView1_DblClick", [this] { ListView1_DblClick(-1); });
                return true;
            }
        } else if (objeto == txtEdit) {
            if (enter) {
                Proteger("txtEdit_LostFocus", [this] { txtEdit_LostFocus(); });
                // A refused text keeps its editor and the keyboard.
                if (txtEdit->isHidden()) ListView1->setFocus();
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
            // Reached by the keyboard or at the window's opening, what the
            // operator types replaces the value; a click leaves the cursor
            // where it fell.
            if (static_cast<QFocusEvent*>(evento)->reason() != Qt::MouseFocusReason)
                QTimer::singleShot(0, txtfields[i], &QLineEdit::selectAll);
        }
    } else if (tipo == QEvent::FocusOut && objeto == txtEdit) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) {
            Proteger("txtEdit_LostFocus", [this] { txtEdit_LostFocus(); });
            rechazoAlSalir_ = txtEdit->isVisible();
        }
    } else if (tipo == QEvent::FontChange && objeto == LblDetalleRecepcion) {
        AjustarAltoRegistro();
    } else if (tipo == QEvent::ToolTip && (objeto == LblDetalleRecepcion || objeto == LblDetalleRecepcion->viewport())) {
        // Resting the mouse on the log shows the receipts logged last, as
        // typed (its scroll bar, the wheel and its keys reach all of them).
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
    } else if (tipo == QEvent::Resize) {
        // A list's width changed (the window, a scroll bar): its amounts
        // fitted again. Its height alone (a header or a sideways scroll bar
        // shown) leaves the widths as they are.
        const auto* r = static_cast<QResizeEvent*>(evento);
        if (r->size().width() != r->oldSize().width() && !llenando_)
            for (QTreeWidget* l : {ListView1, ListView2, ListView3, lstResumen})
                if (objeto == l->viewport()) AjustarColumnas(false);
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
