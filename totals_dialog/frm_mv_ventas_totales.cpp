#include "frm_mv_ventas_totales.h"
#include "limite_caracteres.h"
#include "ui_frm_mv_ventas_totales.h"

#include "configuracion.h"
#include "controles_formulario.h"
#include "frm_carga_percepciones.h"
#include "frm_mv_ventas.h"
#include "medios_pago_ui.h"
#include "modal.h"
#include "sesion.h"
#include "utilidades.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QTabBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace detalle_cierre;

namespace {

QColor ColorSesion(qint64 rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }

void PintarCaja(QWidget* w, QColor fondo, QColor letra) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Window, fondo);
    p.setColor(QPalette::Text, letra);
    p.setColor(QPalette::WindowText, letra);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A quick-entry box entered: its text without the trailing blanks
// selected, after the box's own handling of the focus (which would select
// it all).
void SeleccionarRecortado(QLineEdit* caja) {
    QTimer::singleShot(0, caja, [caja] {
        if (caja->hasFocus()) caja->setSelection(0, int(caja->text().trimmed().size()));
    });
}

QString Propio(const QString& t) {
    QStringList palabras = t.trimmed().toLower().split(' ');
    for (QString& p : palabras)
        if (!p.isEmpty()) p[0] = p[0].toUpper();
    return palabras.join(' ');
}

} // namespace

// ---------------------------------------------------------------------------
// Controls by name.

QString VistaWidgets::Texto(const QString& nombre) const {
    QWidget* w = Control(nombre);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return QString();
}

void VistaWidgets::PonerTexto(const QString& nombre, const QString& texto) {
    QWidget* w = Control(nombre);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(texto);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(texto);
}

bool VistaWidgets::Bloqueado(const QString& nombre) const {
    auto* e = qobject_cast<QLineEdit*>(Control(nombre));
    return e && e->isReadOnly();
}

void VistaWidgets::Bloquear(const QString& nombre, bool bloqueado) {
    if (auto* e = qobject_cast<QLineEdit*>(Control(nombre))) e->setReadOnly(bloqueado);
}

bool VistaWidgets::Habilitado(const QString& nombre) const {
    QWidget* w = Control(nombre);
    return !w || w->isEnabled();
}

void VistaWidgets::Habilitar(const QString& nombre, bool habilitado) {
    if (QWidget* w = Control(nombre)) w->setEnabled(habilitado);
}

void VistaWidgets::Colores(const QString& nombre, QColor fondo, QColor letra) {
    if (QWidget* w = Control(nombre)) PintarCaja(w, fondo, letra);
}

int GrillaTabla::Rows() const { return tabla->rowCount() + 1; }
void GrillaTabla::SetRows(int filas) { tabla->setRowCount(qMax(0, filas - 1)); }

QString GrillaTabla::TextMatrix(int fila, int columna) const {
    if (fila == 0) {
        auto* h = tabla->horizontalHeaderItem(columna);
        return h ? h->text() : QString();
    }
    auto* it = tabla->item(fila - 1, columna);
    return it ? it->text() : QString();
}

void GrillaTabla::SetTextMatrix(int fila, int columna, const QString& texto) {
    if (fila < 1 || fila > tabla->rowCount() || columna < 0 || columna >= 18) return;
    auto* it = tabla->item(fila - 1, columna);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tabla->setItem(fila - 1, columna, it);
    }
    it->setText(texto);
}

void GrillaTabla::QuitarFila(int fila) {
    if (fila >= 1) tabla->removeRow(fila - 1);
}
void GrillaTabla::InsertarFila(int fila) { tabla->insertRow(qBound(0, fila - 1, tabla->rowCount())); }

void GrillaTabla::PintarCelda(int fila, int columna, QColor fondo, QColor letra) {
    SetTextMatrix(fila, columna, TextMatrix(fila, columna));
    if (auto* it = tabla->item(fila - 1, columna)) {
        it->setBackground(fondo);
        it->setForeground(letra);
    }
}

// ---------------------------------------------------------------------------

FrmMvVentasTotales::FrmMvVentasTotales(QWidget* parent)
    : QDialog(parent), CierreTotales(PartesCierre::vista, PartesCierre::grilla), ui(new Ui::FrmMvVentasTotales) {
    ui->setupUi(this);
    for (int i = 0; i < 38; ++i) txtfields << findChild<QLineEdit*>(QString("txtfields_%1").arg(i));
    // Each box is wide enough for a whole amount of the voucher (ten
    // figures and its decimals), whatever the layout would squeeze it to.
    for (QLineEdit* e : txtfields) {
        const QString muestra = QString("0000000000") + QLocale().decimalPoint() + "00";
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(muestra) + 14);
    }
    MSFlexGrid2 = ui->MSFlexGrid2;
    MSFlexGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    txtEdit2 = new QLineEdit(MSFlexGrid2->viewport());
    txtEdit2->setObjectName("txtEdit2");
    txtEdit2->setFrame(false);
    txtEdit2->hide();
    auto* tiles = static_cast<QVBoxLayout*>(ui->Tiles->layout());
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(ui->Tiles);
        b->setObjectName(QString("ImgMP_%1").arg(i));
        b->setMinimumSize(160, 32);
        b->setFocusPolicy(Qt::NoFocus);
        auto* h = new QHBoxLayout(b);
        h->setContentsMargins(4, 0, 4, 0);
        auto* cod = new QLabel("1", b);
        cod->setObjectName(QString("LblCod_%1").arg(i));
        auto* desc = new QLabel("...", b);
        desc->setObjectName(QString("LblMPDesc_%1").arg(i));
        for (QLabel* l : {cod, desc}) {
            l->setTextFormat(Qt::PlainText);
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        h->addWidget(cod);
        h->addWidget(desc, 1);
        tiles->addWidget(b);
        ImgMP << b;
        connect(b, &QToolButton::clicked, this, [this, i] { ImgMP_Click(i); });
    }
    tiles->addStretch();
    // Every named control, and the totals fields by their data field too.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) vista.controles[w->objectName().toUpper()] = w;
    for (QLineEdit* e : txtfields) vista.controles[ControlesFormulario::DataField(e).toUpper()] = e;
    vista.controles["ALICIVA2"] = txtfields[27];
    vista.controles["ALICIVA3"] = txtfields[35];
    grilla.tabla = MSFlexGrid2;
    EstadoInicial();

    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    MSFlexGrid2->installEventFilter(this);
    MSFlexGrid2->viewport()->installEventFilter(this);
    connect(MSFlexGrid2, &QTableWidget::currentCellChanged, this,
            [this](int f, int c, int, int) { CeldaActualCambiada(f, c); });
    connect(MSFlexGrid2, &QTableWidget::cellDoubleClicked, this, [this](int f, int c) {
        CeldaActualCambiada(f, c);
        MsflexGridEdt(32);
        TextPropiedades("txtEdit2", grilla.Col);
    });
    connect(ui->SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
        if (refrescando_) return;
        if (i != 1 && mSolapa == 1 && EditorVisible()) {
            // Another way out of the payment tab: the editor is committed
            // as the tab's click commits it, or the tab comes back to it.
            Refrescar(); // the payment tab on screen again, its editor in it
            SeleccionarSolapa(i);
            return;
        }
        mSolapa = i;
        SSTab1_Click();
    });
    // A click on another tab commits the grid's editor before the tab
    // changes; a refused text keeps the payment tab and its editor.
    ui->SSTab1->tabBar()->installEventFilter(this);
    connect(ui->CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(ui->CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(ui->CmdConsulta, &QPushButton::clicked, this, [this] { CmdConsultar(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] {
        FrmMvVentas::Instancia().tbarimp[1] = true;
        CmdAceptar_Click();
    });
    connect(ui->Command1, &QPushButton::clicked, this, [this] {
        FrmMvVentas::Instancia().tbarimp[5] = true;
        cierre::gEnviarEmail() = true;
        CmdAceptar_Click();
    });
    connect(ui->CmdCargaPercepciones, &QPushButton::clicked, this, [this] { CmdCargaPercepciones_Click(); });
    connect(ui->ChkImprimeCobranza, &QCheckBox::stateChanged, this, [this](int s) {
        if (!refrescando_) mImprimeCobranza = s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
    });
    connect(ui->ChkNoPasarACosto, &QCheckBox::stateChanged, this, [this](int s) {
        if (!refrescando_) mNoPasarACosto = s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
    });
    connect(ui->TxtAux1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().size() > 10) PintarCaja(ui->TxtAux1, Qt::white, Qt::white);
    });
    ui->CmdCargaPercepciones->hide();
    // No button is the default: Enter where no field takes it presses none.
    ControlesFormulario::SinBotonPredeterminado(this);
}

FrmMvVentasTotales::~FrmMvVentasTotales() { delete ui; }

FrmCargaPercepciones* FrmMvVentasTotales::Percepciones() {
    if (!percepciones_) percepciones_ = std::make_unique<FrmCargaPercepciones>(this);
    return percepciones_.get();
}

void FrmMvVentasTotales::InicializaGrids() {
    Cargar();
    ast::InicializaGridsMP(*MSFlexGrid2, *this);
    CierreTotales::InicializaGrids();
}

void FrmMvVentasTotales::MostrarModal() {
    Cargar();
    Refrescar();
    controles::MostrarModal()(*this);
    hide();
}

void FrmMvVentasTotales::AlCargar() {
    const bool proveedor = pEsProveedores;
    ui->CmdCargaPercepciones->setVisible(proveedor);
    ui->ChkNoPasarACosto->setVisible(proveedor);
    if (proveedor) ui->ChkNoPasarACosto->setChecked(false);
    if (!proveedor) {
        const bool iva2 = pImporteIVA2 > Moneda(), iva3 = pImporteIVA3 > Moneda();
        for (QWidget* w : {static_cast<QWidget*>(txtfields[27]), static_cast<QWidget*>(txtfields[28]),
                           static_cast<QWidget*>(ui->lblTotales_21)})
            w->setVisible(iva2);
        for (QWidget* w : {static_cast<QWidget*>(txtfields[35]), static_cast<QWidget*>(txtfields[36]),
                           static_cast<QWidget*>(ui->lblTotales_2)})
            w->setVisible(iva3);
    }
    ui->lbldescServicios->setText(Propio(Cfg("SolapaServicios")));
    ui->lbldescArticulos->setText(Propio(Cfg("SolapaArticulos")));
    ui->LblOtrosConceptos->setText(Propio(Cfg("SolapaOConceptos")));
    txtfields[3]->setVisible(!pTieneTasaIVADiferencial);
    txtfields[5]->setVisible(!pTieneTasaIVADiferencial);
    const bool porSolapa = !proveedor && mDescuentoPorSolapa;
    for (int i : {29, 30, 31, 32, 33, 34}) txtfields[i]->setVisible(porSolapa);
    for (QLabel* l : {ui->lblPorcDto_0, ui->lblPorcDto_1, ui->lblPorcDto_2}) l->setVisible(porSolapa);
    txtfields[0]->setEnabled(proveedor);
    ui->lblVuelto->setVisible(!proveedor);
    if (mSolapaMediosVisible || pEsFacturaContado) {
        PintarCaja(ui->lblVuelto, Qt::black, Qt::white);
        setTabOrder(ui->TxtAux1, ui->TxtAux2);
    }
    if (pCotizacion > Moneda::DesdeEntero(1)) {
        ui->Label2->setText("Medios de Pago - Cotizacion Moneda: " + cierre::TextoPlano(pCotizacion));
        PintarCaja(ui->Label2, Qt::red, Qt::black);
    } else {
        ui->Label2->setText("Medios de Pago");
        PintarCaja(ui->Label2, Qt::cyan, Qt::black);
    }
    // Accepting as soon as it is shown is a queued call on this dialog,
    // never a keystroke sent to whatever window is active.
    if (cierre::gAceptarTotalesAlCargar()) QTimer::singleShot(0, this, [this] { CmdAceptar_Click(); });
    Refrescar();
}

// Esc on a button, or the close box: the cancel action, never a bare close
// that would leave an earlier acceptance standing.
void FrmMvVentasTotales::reject() {
    if (isVisible()) CmdCancelar_Click();
    else QDialog::reject();
}

void FrmMvVentasTotales::keyPressEvent(QKeyEvent* e) {
    if (!TeclaDelFormulario(e)) QDialog::keyPressEvent(e);
}

void FrmMvVentasTotales::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (pTotalManual) txtfields[15]->setFocus();
    if (cierre::gAceptarTotalesAlActivar()) QTimer::singleShot(0, this, [this] { CmdAceptar_Click(); });
}

void FrmMvVentasTotales::Refrescar() {
    if (refrescando_) return;
    refrescando_ = true;
    setWindowTitle(mCaption);
    ui->SSTab1->setTabVisible(0, mSolapaTotalesVisible);
    ui->SSTab1->setTabVisible(1, mSolapaMediosVisible);
    if (ui->SSTab1->currentIndex() != mSolapa) ui->SSTab1->setCurrentIndex(mSolapa);
    ui->Frame1->setVisible(pEsProveedores);
    ui->ChkImprimeCobranza->setTristate(mImprimeCobranza == 2);
    ui->ChkImprimeCobranza->setCheckState(mImprimeCobranza == 1   ? Qt::Checked
                                          : mImprimeCobranza == 2 ? Qt::PartiallyChecked
                                                                  : Qt::Unchecked);
    ui->ChkNoPasarACosto->setCheckState(mNoPasarACosto == 1   ? Qt::Checked
                                        : mNoPasarACosto == 2 ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
    for (int i = 0; i < 10; ++i) {
        ImgMP[i]->setProperty("Tag", mTilesTag[i]);
        ImgMP[i]->findChild<QLabel*>(QString("LblCod_%1").arg(i))->setText(mTilesCod[i]);
        ImgMP[i]->findChild<QLabel*>(QString("LblMPDesc_%1").arg(i))->setText(mTilesDesc[i]);
    }
    if (grilla.Row >= 1 && grilla.Row < grilla.Rows())
        MSFlexGrid2->setCurrentCell(grilla.Row - 1, qBound(0, grilla.Col, 17));
    if (pImporteFCAnticipo > Moneda()) {
        // The third rate's label carries the advance: yellow, size 9, upright.
        QPalette p = ui->lblTotales_2->palette();
        p.setColor(QPalette::WindowText, QColor(255, 255, 0));
        ui->lblTotales_2->setPalette(p);
        QFont f = ui->lblTotales_2->font();
        f.setPointSize(9);
        f.setItalic(false);
        ui->lblTotales_2->setFont(f);
    }
    refrescando_ = false;
}

void FrmMvVentasTotales::CeldaActualCambiada(int fila, int columna) {
    if (refrescando_ || fila < 0) return;
    // Leaving a cell commits the editor into the cell being left, checked
    // as Enter checks it; a refused text takes the operator back to it.
    if (EditorVisible() && !CerrarEditor()) return;
    grilla.Row = fila + 1;
    grilla.Col = columna;
    mControl = "txtEdit2";
    TextPropiedades("txtEdit2", columna);
}

void FrmMvVentasTotales::MostrarEditor(bool visible) {
    if (!visible) {
        // Hiding the focused editor would hand the focus on through the
        // grid's tab navigation, which moves the current cell one column
        // right before the key that closed the editor is acted on. The grid
        // takes the focus first, on the cell that was being edited.
        if (txtEdit2->hasFocus()) MSFlexGrid2->setFocus(Qt::OtherFocusReason);
        txtEdit2->hide();
        return;
    }
    const int f = grilla.Row - 1, c = grilla.Col;
    if (f >= 0 && f < MSFlexGrid2->rowCount()) {
        MSFlexGrid2->scrollTo(MSFlexGrid2->model()->index(f, c));
        txtEdit2->setGeometry(MSFlexGrid2->visualRect(MSFlexGrid2->model()->index(f, c)));
    }
    txtEdit2->show();
    txtEdit2->setFocus();
    txtEdit2->setCursorPosition(txtEdit2->text().size());
    if (seleccionarEditor_) {
        // The text without its padding blanks, where it stands in the cell
        // (a bank's "  11" keeps its leading blanks out of the selection),
        // once the click that opened it is over.
        const QString t = txtEdit2->text();
        QTimer::singleShot(0, txtEdit2, [e = txtEdit2, t] {
            const QString recortado = t.trimmed();
            if (e->isVisible() && e->text() == t && !recortado.isEmpty())
                e->setSelection(int(t.indexOf(recortado)), int(recortado.size()));
        });
    }
}

void FrmMvVentasTotales::AplicarPropiedades(const QString& control, int maxLength) {
    if (auto* e = qobject_cast<QLineEdit*>(vista.Control(control))) LimitarCaracteres(e, maxLength);
}

void FrmMvVentasTotales::SolapaCambiada() {
    Refrescar();
    // The tab's own first control takes the focus: the grid on the payment
    // tab, the discount percentage on the totals tab. While the dialog
    // loads it is not on screen, and the code box set there keeps it.
    if (!isVisible()) return;
    if (mSolapa == 1) MSFlexGrid2->setFocus(Qt::OtherFocusReason);
    else txtfields[1]->setFocus(Qt::OtherFocusReason);
}

void FrmMvVentasTotales::Ocultarse() {
    hide();
    if (result() == 0) done(pAcepto ? QDialog::Accepted : QDialog::Rejected);
}

void FrmMvVentasTotales::Foco(const QString& control) {
    if (control.startsWith('+')) {
        if (QWidget* w = focusWidget()) ControlesFormulario::AvanzarFoco(w, control.mid(1).toInt());
        return;
    }
    if (QWidget* w = vista.Control(control)) w->setFocus();
}

void FrmMvVentasTotales::ResaltarEtiqueta(const QString& etiqueta, bool resaltado) {
    auto* l = qobject_cast<QLabel*>(vista.Control(etiqueta));
    if (!l) return;
    QFont f = l->font();
    f.setBold(resaltado);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, resaltado ? QColor(0, 0, 255) : QColor(0, 0, 0));
    l->setPalette(p);
}

void FrmMvVentasTotales::CmdCargaPercepciones_Click() {
    FrmCargaPercepciones* f = Percepciones();
    f->Cargar();
    controles::MostrarModal()(*f);
    if (!f->pAcepto) return;
    vista.PonerTexto("PercepIb", cierre::Mostrado(f->pTotalPercepciones));
    CampoValida("PercepIb");
}

void FrmMvVentasTotales::ImgMP_Click(int indice) {
    ui->TxtAux1->setText(mTilesTag.value(indice));
    int k = 13;
    TxtAux1_KeyPress(k);
}

bool FrmMvVentasTotales::TeclaDelFormulario(QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_F5: CmdConsultar(); return true;
    case Qt::Key_Escape: CmdCancelar_Click(); return true;
    case Qt::Key_F2: CmdAceptar_Click(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (k->modifiers() == Qt::ShiftModifier) {
            int siguiente = ui->SSTab1->currentIndex() + 1;
            if (siguiente >= ui->SSTab1->count()) siguiente = 0;
            SeleccionarSolapa(siguiente);
            return true;
        }
        return false;
    default: return false;
    }
}

bool FrmMvVentasTotales::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (objeto == ui->SSTab1->tabBar() && evento->type() == QEvent::MouseButtonPress && EditorVisible()) {
        const int pestana = ui->SSTab1->tabBar()->tabAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
        if (pestana >= 0 && pestana != ui->SSTab1->currentIndex()) {
            SeleccionarSolapa(pestana);
            return true;
        }
    }
    const int indice = txtfields.indexOf(qobject_cast<QLineEdit*>(objeto));
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (TeclaDelFormulario(k)) return true;
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const int codigo = enter ? 13 : k->key() == Qt::Key_Up ? 38 : k->key() == Qt::Key_Down ? 40 : 0;
        if (indice >= 0 && codigo) {
            txtFields_KeyDown(indice, codigo);
            return true;
        }
        if (indice >= 0 && !k->text().isEmpty() && k->text()[0].isPrint()) {
            // Every typed character passes the form's key filter first.
            const QChar c = ControlesFormulario::FiltrarTecla(txtfields[indice], k->text()[0]);
            if (c.isNull()) return true;
            if (c != k->text()[0]) {
                txtfields[indice]->insert(QString(c));
                return true;
            }
        }
        if (objeto == txtEdit2) {
            // A character typed in the editor passes the form's key filter.
            if (ControlesFormulario::FiltrarTeclaEvento(txtEdit2, k)) return true;
            if (codigo) {
                txtEdit2_KeyDown(codigo);
                if (!EditorVisible()) MSFlexGrid2->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                EditKeyCode(27);
                return true;
            }
        }
        if (objeto == ui->TxtAux1 && enter) {
            int a = 13;
            TxtAux1_KeyPress(a);
            return true;
        }
        if (objeto == ui->TxtAux2 && enter) {
            int a = 13;
            TxtAux2_KeyPress(a);
            return true;
        }
        if (objeto == MSFlexGrid2) {
            if (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Insert) {
                MsflexKey(k->key() == Qt::Key_Delete ? 46 : 45);
                MuestraVuelto();
                return true;
            }
            // Any other key on the grid refreshes the change label first, as
            // the grid's key-down does before the key acts.
            MuestraVuelto();
            const QString t = k->text();
            if (enter) {
                MsflexGridEdt(13);
                return true;
            }
            if (!t.isEmpty() && t[0].isPrint()) {
                TextPropiedades("txtEdit2", grilla.Col);
                const QChar c = ControlesFormulario::FiltrarTecla(txtEdit2, t[0]);
                MsflexGridEdt(c.unicode(), c.isNull() ? QString() : QString(c));
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusIn) {
        const QColor fondo = ColorSesion(gSesion().colorFondo), letra = ColorSesion(gSesion().colorLetra);
        if (indice >= 0) {
            PintarCaja(txtfields[indice], fondo, letra);
            txtfields[indice]->selectAll();
            txtfields_GotFocus(indice);
        } else if (objeto == ui->TxtAux1) {
            PintarCaja(ui->TxtAux1, fondo, letra);
            SeleccionarRecortado(ui->TxtAux1);
            PintarCaja(ui->TxtAux2, Qt::white, Qt::black);
            TxtAux1_GotFocus();
        } else if (objeto == ui->TxtAux2) {
            PintarCaja(ui->TxtAux2, fondo, letra);
            SeleccionarRecortado(ui->TxtAux2);
            PintarCaja(ui->TxtAux1, Qt::white, Qt::black);
            if (ui->TxtAux1->text().trimmed().isEmpty()) QTimer::singleShot(0, ui->TxtAux1, [this] {
                    ui->TxtAux1->setFocus();
                });
        } else if (objeto == txtEdit2) {
            PintarCaja(txtEdit2, fondo, letra);
            mControl = "txtEdit2";
        } else if (objeto == MSFlexGrid2) {
            // With the editor open, the click that brought the focus here
            // commits it (CeldaActualCambiada, or the editor's leave below).
            if (!EditorVisible()) GrillaTomaFoco();
        }
    } else if (evento->type() == QEvent::FocusOut) {
        // A box, a popup or another window taking the keyboard leaves the
        // field where it was: it is checked when the operator leaves it.
        const bool sale = ControlesFormulario::SaleDelCampo(evento);
        if (objeto == txtEdit2 && EditorVisible() && sale) {
            // Leaving the editor for another control of the dialog commits
            // what it shows, once the focus has settled (the control taken
            // may move the grid's current cell first; the editor keeps its own).
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && EditorVisible() && !txtEdit2->hasFocus()) CerrarEditor();
            });
        }
        QWidget* destino = QApplication::focusWidget();
        const bool haciaAceptar = destino && (destino == ui->CmdAceptar || destino == ui->Command1 ||
                                              destino == ui->Command2);
        const bool amarillo = indice == 14 || indice == 15 || indice == 16 || indice == 12;
        if (indice >= 0 && !sale) {
            // Still the field the operator is in.
        } else if (indice >= 0 && haciaAceptar) {
            // Acceptance checks the field it was left from first, says once
            // what is wrong with it, and then leaves it as Tab would.
            PintarCaja(txtfields[indice], amarillo ? QColor(255, 255, 192) : Qt::white, Qt::black);
            dejadoParaAceptar_ = true;
        } else if (indice >= 0 && !validandoSalida_) {
            // The field is checked as it is left; a rejected value does not
            // keep the focus.
            validandoSalida_ = true;
            CampoValida(txtfields[indice]->property("DataField").toString());
            validandoSalida_ = false;
            PintarCaja(txtfields[indice], amarillo ? QColor(255, 255, 192) : Qt::white, Qt::black);
            txtfields_LostFocus(indice);
        } else if (objeto == ui->TxtAux1 || objeto == ui->TxtAux2 || objeto == txtEdit2) {
            PintarCaja(w, Qt::white, Qt::black);
        } else if (objeto == ui->TxtTot_Descuentos && sale && isVisible()) {
            // The discounts granted are checked as they are left; the totals
            // and the change follow what was taken.
            if (ValidaDescuentosOtorgados()) MuestraVuelto();
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void InstalarDialogoTotales() {
    InstalarFabricaDialogoTotales([] { return std::make_unique<FrmMvVentasTotales>(); });
}
