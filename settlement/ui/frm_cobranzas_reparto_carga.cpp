// Loading the route into the form: the salesman and date, the lists of
// documents, collections and expenses, and the commands the load enables.

#include "frm_cobranzas_reparto.h"

#include "auditoria.h"
#include "config_form.h"
#include "configuracion.h"
#include "consultas_ruta.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "errores.h"
#include "estilo_form.h"
#include "formatos.h"
#include "frm_modifica_importe.h"
#include "inicio.h"
#include "lib_clscons3.h"
#include "menu_exes.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "utilidades.h"

#include <QPushButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kSinCuenta = "NO_SELECCIONADA";
constexpr int kRolFila = Qt::UserRole;
constexpr int kRolCuenta = Qt::UserRole + 1;
constexpr int kRolColumnas = Qt::UserRole + 2;

bool EsColumnaImporte(const QString& clave) {
    static const QStringList k{"Importe", "Pagado", "Saldo", "Cant_Bl", "Cant_Kg"};
    return k.contains(clave);
}

// A document's item: its texts are formatted from the route's row when the
// list first asks for them (painting a visible row, sorting, reading a cell),
// not for every row at each load: the window shows some thirty of 500.
class ItemDocumento : public QTreeWidgetItem {
public:
    explicit ItemDocumento(const PlanillaRuta& planilla) : planilla_(planilla) {
        // The list tells its views of a change to an item only over the
        // columns the item holds values for, and this one formats its texts
        // itself: a value in its last column makes a change repaint every
        // cell at once (Cobrado and Concepto beside the check box).
        QTreeWidgetItem::setData(ColumnasDocumentos().size() - 1, kRolColumnas, true);
    }

    QVariant data(int columna, int rol) const override {
        if ((rol == Qt::DisplayRole || rol == Qt::EditRole) && columna >= 0 &&
            columna < ColumnasDocumentos().size()) {
            if (textos_.isEmpty()) Formatear();
            return textos_.value(columna);
        }
        if (rol == Qt::TextAlignmentRole && columna >= 0 && columna < ColumnasDocumentos().size() &&
            EsColumnaImporte(ColumnasDocumentos()[columna].clave))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QTreeWidgetItem::data(columna, rol);
    }
    // The row changed: its texts are formatted again when next asked for.
    void Cambio() {
        textos_.clear();
        emitDataChanged();
    }

private:
    void Formatear() const {
        bool ok = false;
        const int fila = QTreeWidgetItem::data(0, kRolFila).toInt(&ok);
        const auto& cols = ColumnasDocumentos();
        textos_.reserve(cols.size());
        for (const ColumnaRuta& c : cols)
            textos_ << (ok && fila >= 0 && fila < planilla_.documentos.size()
                            ? planilla_.documentos[fila].CeldaMostrada(c.clave)
                            : QString());
    }
    const PlanillaRuta& planilla_;
    mutable QStringList textos_;
};

// An item of the expenses, collections or delivery-notes list: it keeps its
// row and formats a cell when the list first asks for it.
template <typename Fila>
class ItemFila : public QTreeWidgetItem {
public:
    using Texto = std::function<QString(const Fila&, int)>;
    ItemFila(const Fila& fila, int columnas, const Texto& texto) : fila_(fila), columnas_(columnas), texto_(texto) {}

    QVariant data(int columna, int rol) const override {
        if ((rol == Qt::DisplayRole || rol == Qt::EditRole) && columna >= 0 && columna < columnas_) {
            if (textos_.isEmpty())
                for (int i = 0; i < columnas_; ++i) textos_ << texto_(fila_, i);
            return textos_[columna];
        }
        return QTreeWidgetItem::data(columna, rol);
    }

private:
    const Fila fila_;
    const int columnas_;
    const Texto& texto_;
    mutable QStringList textos_;
};

// While the route loads: the operator's input to the form's own controls is
// refused; a message or the banner (other windows) still answer.
class FiltroEntrada : public QObject {
public:
    explicit FiltroEntrada(QWidget* forma) : QObject(forma), forma_(forma) { setObjectName(kNombre); }
    static constexpr const char* kNombre = "FiltroEntradaCarga";

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (!objeto->isWidgetType()) return false;
        switch (evento->type()) {
        case QEvent::ShortcutOverride:
            // Accepted, the override keeps the menu's shortcuts (F2 saves)
            // from running; the key press that follows is refused below.
            if (static_cast<QWidget*>(objeto)->window() != forma_) return false;
            evento->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return static_cast<QWidget*>(objeto)->window() == forma_;
        default:
            return false;
        }
    }

private:
    QWidget* forma_;
};

// Once the window has painted, while the operator types the salesman: the
// route load's statements are readied on the session's connection, one per
// turn of the event loop, so that the first load of the session finds them
// prepared. The form's own work (a load, a save, a command) or a modal
// window (whose reads may hold the connection) ends it.
class PreparacionTrasPintar : public QObject {
public:
    PreparacionTrasPintar(QWidget* forma, std::function<bool()> ocupada)
        : QObject(forma), forma_(forma), ocupada_(std::move(ocupada)) {
        forma->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == forma_ && evento->type() == QEvent::Paint && paso_ == 0) {
            forma_->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { Paso(); });
        }
        return false;
    }

private:
    void Paso() {
        // A closed window's readying would only delay the end of the program.
        if (forma_->isVisible() && !ocupada_() && !QApplication::activeModalWidget() &&
            SqlRuta::PrepararCarga(gConexion(), paso_++))
            QTimer::singleShot(0, this, [this] { Paso(); });
        else deleteLater();
    }
    QWidget* forma_;
    std::function<bool()> ocupada_;
    int paso_ = 0;
};

// ------------------------------------------------ amount columns' widths

// How the lists' columns are fitted to a loaded route: the amounts (and
// quantities) as wide as their widest value or title; the money ones kept in
// view, the text columns before them giving up room, elided, down to a few
// letters. The layout's widths of the four lists follow what each needs.
struct AjusteLista {
    QList<int> importes; // money: kept whole and in view
    QList<int> medidas;  // fitted to their values (the amounts and the quantities)
    QList<int> cedibles; // text columns that give up room, with their own widths
    QList<int> anchos;   // the widths of `cedibles` as laid out
};

int AnchoCelda(const QTreeWidget* l, const QFont& letra, const QString& texto) {
    // The lists' delegate draws a cell's text within its focus margins.
    const int margen = l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1;
    return QFontMetrics(letra).horizontalAdvance(texto) + 2 * margen + 2;
}

int AnchoNecesario(const QTreeWidget* l, int columna) {
    int ancho = l->header()->sectionSizeHint(columna);
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = l->topLevelItem(i);
        ancho = std::max(ancho, AnchoCelda(l, item->font(columna), item->text(columna)));
    }
    return ancho;
}

// Width the list needs to show up to its last money column, its text columns
// at their least. Only the widths that change are set: a list fitted again
// to the same route is not repainted.
int AjustarLista(QTreeWidget* l, const AjusteLista& a, int minimo) {
    const int n = l->columnCount();
    // Before the first load a list has no columns of its own yet.
    for (const QList<int>* cols : {&a.importes, &a.medidas, &a.cedibles})
        for (int c : *cols)
            if (c < 0 || c >= n) return 0;
    QVector<int> ancho(n);
    for (int c = 0; c < n; ++c) ancho[c] = l->columnWidth(c);
    for (int c : a.medidas) ancho[c] = AnchoNecesario(l, c);
    for (int i = 0; i < a.cedibles.size(); ++i) ancho[a.cedibles[i]] = a.anchos[i];
    // Up to the money column shown last (the operator may move columns).
    const QHeaderView* h = l->header();
    int hasta = 0;
    for (int c : a.importes) hasta = std::max(hasta, h->visualIndex(c));
    int derecha = 0;
    for (int c = 0; c < n; ++c)
        if (h->visualIndex(c) <= hasta) derecha += ancho[c];
    int falta = derecha - l->viewport()->width();
    int necesario = derecha;
    for (int c : a.cedibles) {
        if (h->visualIndex(c) > hasta) continue;
        const int cede = std::max(0, ancho[c] - minimo);
        necesario -= cede;
        const int menos = std::clamp(falta, 0, cede);
        ancho[c] -= menos;
        falta -= menos;
    }
    for (int c = 0; c < n; ++c)
        if (l->columnWidth(c) != ancho[c]) l->setColumnWidth(c, ancho[c]);
    return necesario + 2 * l->frameWidth();
}

int IndiceColumna(const QList<ColumnaRuta>& cols, const QString& clave) {
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].clave == clave) return i;
    return -1;
}

// Fits the four lists to the loaded route (`repartir`: the lower lists'
// share of the width follows what each needs, then they are fitted again).
void AjustarListas(FrmCobranzasReparto& f, bool repartir) {
    const auto& docs = ColumnasDocumentos();
    const auto& movs = ColumnasMovimientos();
    const int cliente = IndiceColumna(docs, "Cliente"), cobrado = IndiceColumna(docs, "Cobrado");
    QList<int> dinero;
    for (const char* k : {"Importe", "Pagado", "Saldo"}) dinero << IndiceColumna(docs, k);
    // "Cobrado" keeps its width: checking a document writes its balance there.
    const AjusteLista documentos{dinero + QList<int>{cobrado},
                                 dinero + QList<int>{IndiceColumna(docs, "Cant_Bl"), IndiceColumna(docs, "Cant_Kg")},
                                 {cliente},
                                 {f.AnchoColumna(docs[cliente].letras)}};
    const int importe = IndiceColumna(movs, "Importe"), concepto = IndiceColumna(movs, "Concepto");
    const AjusteLista movimientos{{importe}, {importe}, {concepto}, {f.AnchoColumna(movs[concepto].letras)}};
    const auto& rems = ColumnasRemitos();
    const AjusteLista remitos{{6}, {4, 5, 6}, {0, 2}, {rems[0].twips / 15, rems[2].twips / 15}};
    const int minimo = f.AnchoColumna(6);
    QTreeWidget* abajo[3] = {f.ListView2, f.ListView3, f.lstResumen};
    const AjusteLista* ajustes[3] = {&movimientos, &movimientos, &remitos};
    AjustarLista(f.ListView1, documentos, minimo);
    int necesarios[3];
    for (int i = 0; i < 3; ++i) necesarios[i] = AjustarLista(abajo[i], *ajustes[i], minimo);
    if (!repartir || !f.FrmComprobantes->layout()) return;
    for (QGridLayout* g : f.FrmComprobantes->findChildren<QGridLayout*>()) {
        if (g->indexOf(f.ListView2) < 0) continue;
        for (int i = 0; i < 3; ++i)
            if (necesarios[i] > 0) g->setColumnStretch(i, necesarios[i]);
        f.FrmComprobantes->layout()->activate();
        for (int i = 0; i < 3; ++i) AjustarLista(abajo[i], *ajustes[i], minimo);
    }
}

} // namespace

// ---------------------------------------------------------------- load

bool FrmCobranzasReparto::Cargar() {
    // Start-up and the form's own settings: one read of the settings table.
    LecturaConfiguracion lectura;
    LecturasDeUnViaje unViaje(gConexion());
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
    new PreparacionTrasPintar(this, [this] { return cargando_ || grabando_ || comandosEnCurso_ > 0; });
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

void FrmCobranzasReparto::EnGrabacion(const std::function<void()>& grabar) {
    const bool antes = grabando_;
    grabando_ = true;
    {
        const auto fin = qScopeGuard([&] { grabando_ = antes; });
        grabar();
    }
    CerrarSiSePidio();
}

void FrmCobranzasReparto::CerrarSiSePidio() {
    if (!cerrarAlTerminar_ || grabando_ || comandosEnCurso_ > 0) return;
    cerrarAlTerminar_ = false;
    close();
}

void FrmCobranzasReparto::closeEvent(QCloseEvent* evento) {
    if (grabando_ || (cerrarAlTerminar_ && comandosEnCurso_ > 0)) {
        // Closed now, the save's outcome (which documents were not saved)
        // would never be seen: the program would end under its message box.
        cerrarAlTerminar_ = true;
        lblestados->setText(QString::fromUtf8("Se cerrará al terminar la grabación de las cobranzas."));
        evento->ignore();
        return;
    }
    Proteger("Form_Unload", [this] {
        txtEdit->hide();
        GuardaConfigForm(this, QString(), QString(), false);
    });
    evento->accept();
}

// ---------------------------------------------------------------- lists

int FrmCobranzasReparto::AnchoColumna(int letras) const {
    return QFontMetrics(ListView1->font()).horizontalAdvance(QString(letras, 'X')) + 8;
}

QSize FrmCobranzasReparto::TamanoInicial(const QSize& pantalla) const {
    int lista = 2 * ListView2->frameWidth() + ListView2->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView2);
    for (const ColumnaRuta& c : ColumnasMovimientos()) {
        lista += AnchoColumna(c.letras);
        if (c.clave == "Importe") break;
    }
    // The three lower lists share the frame's width 4 : 4 : 3.
    const QMargins raiz = centralWidget()->layout()->contentsMargins();
    const QMargins marco = FrmComprobantes->layout()->contentsMargins() + FrmComprobantes->contentsMargins();
    const int espacio = std::max(6, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    const int bordes = raiz.left() + raiz.right() + marco.left() + marco.right() + 2 * espacio + 16;
    const int ancho = std::max(1225, (lista * 11 + 3) / 4 + bordes);
    return QSize(std::min(ancho, pantalla.width()), std::min(553, pantalla.height()));
}

void FrmCobranzasReparto::Encolumnar() {
    // `ajustadas`: the columns fitted to the route when it shows; a load
    // leaves them as the last one fitted them, so that they are not laid out
    // twice (the lists painted twice) per load.
    auto encolumnar = [&](QTreeWidget* l, const QList<ColumnaRuta>& cols, const QStringList& ajustadas) {
        l->clear();
        l->setColumnCount(cols.size());
        QStringList t;
        for (const auto& c : cols) t << c.titulo;
        // The same titles again would repaint the header at every load.
        bool iguales = true;
        for (int i = 0; i < t.size() && iguales; ++i) iguales = l->headerItem()->text(i) == t[i];
        if (!iguales) l->setHeaderLabels(t);
        l->setHeaderHidden(false);
        for (int i = 0; i < cols.size(); ++i)
            if (!iguales || !ajustadas.contains(cols[i].clave)) l->setColumnWidth(i, AnchoColumna(cols[i].letras));
    };
    const QStringList documentos{"Cliente", "Importe", "Pagado", "Saldo", "Cant_Bl", "Cant_Kg"};
    encolumnar(ListView1, ColumnasDocumentos(), documentos);
    encolumnar(ListView2, ColumnasMovimientos(), {"Concepto", "Importe"});
    encolumnar(ListView3, ColumnasMovimientos(), {"Concepto", "Importe"});
}

void FrmCobranzasReparto::InicializaDetalle() {
    txtEdit->hide();
    llenando_ = true;
    Encolumnar();
    llenando_ = false;
    planilla_.VaciarListas();
    // The buttons forget the last route's document: "Ver  Comprobante" never
    // reprints another salesman's voucher after a load.
    CmdReimprimir->setProperty("Tag", QString());
    CmdReimprimir->setEnabled(false);
    CmdCtaCte->setProperty("Tag", QString());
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
    if (auto* documento = dynamic_cast<ItemDocumento*>(item)) {
        documento->Cambio();
    } else {
        for (int i = 0; i < cols.size(); ++i) {
            item->setText(i, d.CeldaMostrada(cols[i].clave));
            if (EsColumnaImporte(cols[i].clave)) item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        }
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
    static const ItemFila<FilaMovimiento>::Texto texto = [](const FilaMovimiento& m, int i) {
        return m.CeldaMostrada(ColumnasMovimientos()[i].clave);
    };
    QList<QTreeWidgetItem*> items;
    items.reserve(filas.size());
    for (const FilaMovimiento& m : filas) {
        auto* item = new ItemFila<FilaMovimiento>(m, cols.size(), texto);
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
    bool iguales = true;
    for (int i = 0; i < t.size() && iguales; ++i) iguales = lstResumen->headerItem()->text(i) == t[i];
    lstResumen->setHeaderLabels(t);
    lstResumen->setHeaderHidden(false);
    // The name, the voucher and the amounts keep the widths the last load fitted.
    for (int i = 0; i < cols.size(); ++i)
        if (!iguales || i == 1 || i == 3) lstResumen->setColumnWidth(i, cols[i].twips / 15);
    QList<QTreeWidgetItem*> items;
    items.reserve(planilla_.remitos.size());
    static const ItemFila<FilaRemito>::Texto texto = [](const FilaRemito& r, int i) { return r.CeldaMostrada(i); };
    for (const FilaRemito& r : planilla_.remitos) {
        auto* item = new ItemFila<FilaRemito>(r, cols.size(), texto);
        for (int i = 0; i < cols.size(); ++i) {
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
        auto* item = new ItemDocumento(planilla_);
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
    AjustarColumnas(true);
    for (QTreeWidget* l : {ListView1, ListView2, ListView3, lstResumen}) l->doItemsLayout();
    llenando_ = false;
}

void FrmCobranzasReparto::AjustarColumnas(bool repartir) {
    // Fitting changes the lists' widths, which may resize their views again.
    if (ajustandoColumnas_) return;
    ajustandoColumnas_ = true;
    AjustarListas(*this, repartir);
    ajustandoColumnas_ = false;
}

// ---------------------------------------------------------------- route load

void FrmCobranzasReparto::CmdBuscar_Click() { CargarRuta(Vendedor(), Fecha(), {}); }

void FrmCobranzasReparto::RecargarRuta(const std::function<void(PlanillaRuta&)>& ajustar) {
    if (!planilla_.rutaCargada) {
        CmdBuscar_Click();
        return;
    }
    CargarRuta(planilla_.vendedorRuta, planilla_.fechaRuta, ajustar);
}

void FrmCobranzasReparto::CargarRuta(const QString& vendedor, const QString& fecha,
                                     const std::function<void(PlanillaRuta&)>& ajustar) {
    if (cargando_) return;
    cargando_ = true;
    HabilitarComandos(false);
    HayError = true;
    bool rutaVacia = false;
    // The route loads into its own sheet while the lists keep showing the
    // last one (the form takes no input meanwhile): the window is not
    // repainted emptied in the banner's events, nor are the lists' scroll
    // bars and headers laid out twice; the lists are emptied and filled at
    // once when the load has ended, as one paint.
    txtEdit->hide();
    PlanillaRuta vacia = planilla_;
    vacia.VaciarListas();
    PlanillaRuta nueva = vacia;
    bool mostrada = false;
    Proteger("CmdBuscar_Click", [&] {
        CargaRuta carga(gConexion(), nueva);
        carga.vendedor = vendedor;
        carga.fecha = fecha;
        carga.tcGasto = TipoGasto;
        cargaEnCurso_ = &carga;
        const CargaRuta::Resultado r = carga.CargarDatos();
        cargaEnCurso_ = nullptr;
        if (txtfields[0]->text().trimmed().isEmpty()) txtfields[0]->setText(carga.fecha);
        if (ajustar && r == CargaRuta::Resultado::Completa) ajustar(nueva);
        if (r == CargaRuta::Resultado::DatosInvalidos) {
            // A refused load shows no route, nor the last one's summary and totals.
            nueva.remitos.clear();
            nueva.totalReparto = nueva.totalCobrado = nueva.totalGastos = Moneda();
        }
        InicializaDetalle();
        planilla_ = std::move(nueva);
        MostrarPlanilla();
        mostrada = true;
        HayError = r != CargaRuta::Resultado::Completa;
        rutaVacia = r == CargaRuta::Resultado::Completa && planilla_.RutaVacia() && !planilla_.vendedorRuta.isEmpty();
    });
    if (!mostrada)
        // A load that failed leaves the lists emptied and the sheet as far
        // as it was read.
        Proteger("CmdBuscar_Click", [&] {
            InicializaDetalle();
            planilla_ = std::move(vacia);
            MostrarPlanilla();
            planilla_ = std::move(nueva);
        });
    cargaEnCurso_ = nullptr;
    HabilitarComandos(true);
    cargando_ = false;
    Proteger("Totalizar", [this] { Totalizar(); });
    // Over the lists as they now stand.
    if (rutaVacia)
        Proteger("CmdBuscar_Click", [this] {
            MsgBox(QString("No hay comprobantes del vendedor %1 para el %2: revise el vendedor y la fecha.")
                       .arg(planilla_.vendedorRuta.trimmed(), planilla_.fechaRuta),
                   Estilo::Informacion, "Atencion");
        });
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
        AjustarColumnas(false);
        LblTotal->setText(planilla_.TextoTotales());
    });
    cargaEnCurso_ = nullptr;
    HabilitarComandos(true);
    cargando_ = false;
    Proteger("Totalizar", [this] { Totalizar(); });
}

void FrmCobranzasReparto::HabilitarComandos(bool habilitar) {
    // While the route loads or a command runs only the banner's Cancel and
    // the command's own dialogs answer: the form's controls take no input
    // (FiltroEntrada: keys, shortcuts, clicks, double clicks) but stay as
    // they are, so that the window does not repaint every control twice per
    // load, greyed and again. A command's reload nests inside it.
    if (!habilitar) {
        if (ocupada_++ == 0) qApp->installEventFilter(new FiltroEntrada(this));
    } else if (ocupada_ > 0 && --ocupada_ == 0) {
        delete findChild<QObject*>(FiltroEntrada::kNombre, Qt::FindDirectChildrenOnly);
    }
}
