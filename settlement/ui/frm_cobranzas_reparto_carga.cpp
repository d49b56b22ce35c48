// Loading the route into the form: the salesman and date, the lists of
// documents, collections and expenses, and the commands the load enables.

#include "frm_cobranzas_reparto.h"

#include "auditoria.h"
#include "cobranzas_ruta.h"
#include "grabacion_cobranzas.h"
#include "config_form.h"
#include "configuracion.h"
#include "consultas_ruta.h"
#include "controles_formulario.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "errores.h"
#include "estilo_form.h"
#include "formatos.h"
#include "frm_modifica_importe.h"
#include "inicio.h"
#include "lib_clscons3.h"
#include "margenes_celda.h"
#include "menu_exes.h"
#include "puerta_eventos.h"
#include "recordset.h"
#include "reparto_listas.h"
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
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QRegularExpression>
#include <QTreeWidget>

#include <map>
#include <optional>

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
        // The same input the event door drops while a work lets events run.
        if (!objeto->isWidgetType() || !EsEntradaDelOperador(evento)) return false;
        if (static_cast<QWidget*>(objeto)->window() != forma_) return false;
        // Accepted, the override keeps the menu's shortcuts (F2 saves) from
        // running; the key press that follows is refused too.
        if (evento->type() == QEvent::ShortcutOverride) evento->accept();
        return true;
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

// ------------------------------------------------ columns' widths

// How the lists' columns are fitted to a loaded route. A value whole by its
// nature (a date, a voucher, an amount, a quantity) is always shown whole,
// and so is every column's title: such a column is as wide as the wider of
// its title and its widest value. Free text (a name, a concept) gives up
// room first, elided, but never below its title, the width at which its
// distinct values still read differently, nor six letters of each value.
// Room left goes to the free texts in their order (names first) up to their
// longest value, then all of it to the first (the name): the last column
// does not stretch. When even the least does not fit the list scrolls
// sideways: no number is cut.
struct AjusteLista {
    QList<int> enteras;           // values whole by nature
    QList<int> libres;            // free text, elided when room lacks; names first
    QList<std::pair<int, int>> recibe; // (column, other): also holds other's values
};

// Letters of each value a free-text column shows at the least.
constexpr int kLetrasLegibles = 6;

// What a cell's check box takes before its text: the box and its margins,
// as the style lays an item view's cell out.
int AnchoMarca(const QTreeWidget* l) {
    return l->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, l) + 2 * MargenFoco(l);
}

// Widths of the texts the lists show, kept per font: a route loaded again
// shows the same dates, amounts, vouchers and names, and shaping every one
// of them again at each fit was most of a warm load's time laying out text.
class AnchosTexto {
public:
    explicit AnchosTexto(const QFont& letra) : medidas_(letra), tabla_(Tabla(letra)) {}
    int operator()(const QString& texto) {
        const auto it = tabla_.constFind(texto);
        if (it != tabla_.cend()) return *it;
        if (tabla_.size() > kLimite) tabla_.clear();
        return *tabla_.insert(texto, medidas_.horizontalAdvance(texto));
    }

private:
    static constexpr qsizetype kLimite = 50000;
    // One table per font, kept where no other font's table moves it.
    static QHash<QString, int>& Tabla(const QFont& letra) {
        static std::map<QString, QHash<QString, int>> tablas;
        return tablas[letra.key()];
    }
    QFontMetrics medidas_;
    QHash<QString, int>& tabla_;
};

int AnchoValores(const QTreeWidget* l, int columna) {
    int ancho = 0;
    bool marca = false;
    QFont letra;
    std::optional<AnchosTexto> medidas;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = l->topLevelItem(i);
        const QFont f = item->font(columna);
        if (!medidas || f != letra) {
            letra = f;
            medidas.emplace(f);
        }
        const auto alineacion = Qt::Alignment(item->textAlignment(columna));
        ancho = std::max(ancho, (*medidas)(FrmCobranzasReparto::TextoDibujado(item->text(columna), alineacion)));
        marca = marca || item->data(columna, Qt::CheckStateRole).isValid();
    }
    return ancho > 0 ? ancho + MargenCelda(l) + (marca ? AnchoMarca(l) : 0) : 0;
}

// Letters of a text, a surrogate pair one.
qsizetype Letras(const QString& t) {
    qsizetype n = 0;
    for (const QChar c : t) n += !c.isLowSurrogate();
    return n;
}

// Whether `leido`, what a cell shows of `valor`, keeps it whole or at least
// its readable letters beside the ellipsis.
bool Legible(const QString& valor, const QString& leido) {
    if (leido == valor) return true;
    return Letras(leido) - leido.count(QChar(0x2026)) >= std::min<qsizetype>(kLetrasLegibles, Letras(valor));
}

// A column's width at which `valores` (distinct) read apart and legible as
// the lists' delegate draws them: whole where they fit, else elided in the
// list's mode within the cell's focus margins.
int AnchoDistintivoElidido(const QTreeWidget* l, const QStringList& valores, const QFontMetrics& m) {
    const int margen = 2 * MargenFoco(l);
    const Qt::TextElideMode modo = l->textElideMode();
    // The same values in the same font and mode (a route loaded again) give
    // the same width: the halving below elides every value a dozen times.
    static QHash<QString, int> hallados;
    const QString clave = l->font().key() + u'\x1e' + QString::number(int(modo)) + u'\x1e' + QString::number(margen) +
                          u'\x1e' + valores.join(u'\x1f');
    if (const auto it = hallados.constFind(clave); it != hallados.cend()) return *it;
    if (hallados.size() > 64) hallados.clear();
    AnchosTexto medir(l->font());
    QVector<int> enteros(valores.size());
    int pleno = 0;
    for (qsizetype i = 0; i < valores.size(); ++i) pleno = std::max(pleno, enteros[i] = medir(valores[i]));
    if (pleno == 0) return hallados[clave] = 0;
    auto aparte = [&](int columna) {
        const int ancho = columna - margen;
        QSet<QString> leidos;
        leidos.reserve(valores.size());
        for (qsizetype i = 0; i < valores.size(); ++i) {
            const QString& v = valores[i];
            const QString leido = enteros[i] <= ancho ? v : m.elidedText(v, modo, ancho);
            if (leidos.contains(leido) || !Legible(v, leido)) return false;
            leidos.insert(leido);
        }
        return true;
    };
    // A wider cell shows longer ends, which differ where shorter ones did:
    // the least width is found by halving.
    int bajo = margen + m.horizontalAdvance(QChar(0x2026)), alto = pleno + margen;
    while (bajo < alto) {
        const int medio = bajo + (alto - bajo) / 2;
        if (aparte(medio)) alto = medio;
        else bajo = medio + 1;
    }
    // The slack the other widths leave for a letter's fraction of a pixel.
    return hallados[clave] = bajo + (MargenCelda(l) - margen);
}

// The least width at which a free-text column's distinct values still read
// differently, and legibly, once elided. Elided at the right: each value up
// to the first letter that sets it apart from its neighbours in order (and
// six letters at least), then the ellipsis. Elided in the middle (values
// that differ at either end): the least width at which the list's own
// elision keeps them apart.
int AnchoDistintivo(const QTreeWidget* l, int columna) {
    QStringList valores;
    valores.reserve(l->topLevelItemCount());
    for (int i = 0; i < l->topLevelItemCount(); ++i) valores << l->topLevelItem(i)->text(columna);
    valores.sort();
    valores.removeDuplicates();
    const QFontMetrics m(l->font());
    if (l->textElideMode() != Qt::ElideRight) return AnchoDistintivoElidido(l, valores, m);
    auto comun = [](const QString& a, const QString& b) {
        const qsizetype n = std::min(a.size(), b.size());
        qsizetype i = 0;
        while (i < n && a[i] == b[i]) ++i;
        return i;
    };
    const QString elipsis(QChar(0x2026));
    AnchosTexto medir(l->font());
    int ancho = 0;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const QString& v = valores[i];
        qsizetype letras = 0;
        if (i > 0) letras = std::max(letras, comun(valores[i - 1], v) + 1);
        if (i + 1 < valores.size()) letras = std::max(letras, comun(v, valores[i + 1]) + 1);
        // Six letters, a surrogate pair one.
        for (qsizetype k = 0, vistas = 0; k < v.size() && vistas < kLetrasLegibles; ++k) {
            vistas += !v[k].isLowSurrogate();
            letras = std::max(letras, k + 1);
        }
        if (letras < v.size() && letras > 0 && v[letras - 1].isHighSurrogate()) ++letras;
        ancho = std::max(ancho, letras >= v.size() ? medir(v) : medir(v.left(letras) + elipsis));
    }
    // A row of its own font (the bold totals row): its six letters in it.
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = l->topLevelItem(i);
        if (item->font(columna) == l->font()) continue;
        const QString v = item->text(columna);
        const QFontMetrics propia(item->font(columna));
        ancho = std::max(ancho, Letras(v) <= kLetrasLegibles ? propia.horizontalAdvance(v)
                                                             : propia.horizontalAdvance(v.left(kLetrasLegibles) + elipsis));
    }
    return ancho > 0 ? ancho + MargenCelda(l) : 0;
}

// Widths of one list for `disponible` pixels, and what it needs: every
// column at its least, and every title and value whole.
struct Anchos {
    QVector<int> ancho;
    int minimo = 0;
    int pleno = 0;
};

Anchos MedirLista(const QTreeWidget* l, const AjusteLista& a, int disponible) {
    const int n = l->columnCount();
    Anchos r;
    QVector<int> valores(n), titulo(n), deseado(n), menos(n);
    const QHeaderView* h = l->header();
    for (int c = 0; c < n; ++c) {
        valores[c] = AnchoValores(l, c);
        titulo[c] = h->sectionSizeHint(c);
    }
    for (const auto& [c, otra] : a.recibe) valores[c] = std::max(valores[c], valores[otra]);
    for (int c = 0; c < n; ++c) {
        deseado[c] = std::max(valores[c], titulo[c]);
        menos[c] = deseado[c];
    }
    for (int c : a.libres)
        if (valores[c] > 0) menos[c] = std::min(deseado[c], std::max(titulo[c], AnchoDistintivo(l, c)));
    // The free texts grow back in their order, the rest goes to the first.
    QVector<int> ancho = menos;
    int libre = disponible;
    for (int c = 0; c < n; ++c) libre -= ancho[c];
    for (int c : a.libres) {
        if (libre <= 0) break;
        const int dar = std::min(libre, deseado[c] - ancho[c]);
        ancho[c] += dar;
        libre -= dar;
    }
    if (libre > 0 && !a.libres.isEmpty()) ancho[a.libres.first()] += libre;
    r.ancho = ancho;
    for (int c = 0; c < n; ++c) {
        r.minimo += menos[c];
        r.pleno += deseado[c];
    }
    return r;
}

// A list laid out now, its scroll bars shown or hidden as its rows and
// widths ask, not at the next turn of the event loop: after the paint, they
// would narrow or widen the view and paint it again.
void AsentarLista(QTreeWidget* l) {
    l->doItemsLayout();
    QCoreApplication::sendPostedEvents(l, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(l, QEvent::LayoutRequest);
}

// Fits a list to its width. Only the widths that change are set: a list
// fitted again to the same route is not repainted. Returns what the list
// needs, its frame and scroll bar included.
RepartoListas::Necesidad AjustarLista(QTreeWidget* l, const AjusteLista& a) {
    const int n = l->columnCount();
    // Before the first load a list has no columns of its own yet.
    for (const QList<int>* cols : {&a.enteras, &a.libres})
        for (int c : *cols)
            if (c < 0 || c >= n) return {};
    const Anchos r = MedirLista(l, a, l->viewport()->width());
    bool cambiada = false;
    {
        // Told by its header, the view would repaint each changed column on
        // a timer, after the paint that already shows them: the list painted
        // twice. It is laid out once, here, when all are set.
        const QSignalBlocker sinAviso(l->header());
        for (int c = 0; c < n; ++c)
            if (l->columnWidth(c) != r.ancho[c]) {
                l->setColumnWidth(c, r.ancho[c]);
                cambiada = true;
            }
    }
    if (cambiada) AsentarLista(l);
    // The vertical scroll bar only where the rows overflow the view's height.
    const int filas = l->topLevelItemCount();
    const bool barra = filas > 0 && qint64(filas) * std::max(1, l->sizeHintForRow(0)) > l->viewport()->height();
    const int bordes = 2 * l->frameWidth() + (barra ? l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l) : 0);
    return {r.minimo + bordes, r.pleno + bordes, filas > 0};
}

int IndiceColumna(const QList<ColumnaRuta>& cols, const QString& clave) {
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].clave == clave) return i;
    return -1;
}

// Fits the four lists to the loaded route; with `reparto`, the lower lists'
// row is shared again by what each now needs, and they are fitted to it.
void AjustarListas(FrmCobranzasReparto& f, RepartoListas* reparto) {
    const auto& docs = ColumnasDocumentos();
    const auto& movs = ColumnasMovimientos();
    auto indices = [](const QList<ColumnaRuta>& cols, std::initializer_list<const char*> claves) {
        QList<int> r;
        for (const char* k : claves) r << IndiceColumna(cols, k);
        return r;
    };
    // "Cobrado" also holds the balance: checking a document writes it there.
    const AjusteLista documentos{
        indices(docs, {"Fecha", "TC_SNL", "Importe", "Pagado", "Saldo", "Cobrado", "Guia", "Cant_Bl", "Cant_Kg"}),
        indices(docs, {"Cliente", "Concepto"}),
        {{IndiceColumna(docs, "Cobrado"), IndiceColumna(docs, "Saldo")}}};
    const AjusteLista movimientos{indices(movs, {"Fecha", "Importe", "TC_SNL"}), indices(movs, {"Concepto"}), {}};
    // Name, type, voucher, date, bulks, kilograms, amount.
    const AjusteLista remitos{{1, 2, 3, 4, 5, 6}, {0}, {}};
    QTreeWidget* abajo[3] = {f.ListView2, f.ListView3, f.lstResumen};
    const AjusteLista* ajustes[3] = {&movimientos, &movimientos, &remitos};
    AjustarLista(f.ListView1, documentos);
    QList<RepartoListas::Necesidad> necesidades;
    for (int i = 0; i < 3; ++i) necesidades << AjustarLista(abajo[i], *ajustes[i]);
    if (!reparto || !reparto->FijarNecesidades(necesidades) || !reparto->geometry().isValid()) return;
    // The row laid out again at once (its own size stays), then each list
    // fitted to the width it got.
    reparto->setGeometry(reparto->geometry());
    for (int i = 0; i < 3; ++i) {
        // Its column lays it out now, not at the next turn of the event
        // loop (which would fit the lists once more, after the paint).
        if (QLayout* columna = abajo[i]->parentWidget()->layout()) columna->activate();
        AjustarLista(abajo[i], *ajustes[i]);
    }
}

} // namespace

// ---------------------------------------------------------------- load

bool FrmCobranzasReparto::Cargar() {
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
    QString parametro = "NPA";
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
        // Error rows kept back by another station's lock are written now
        // that the window's work is over (the connection's close tries again).
        gConexion().EscribirFilasAplazadas();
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
    // As high as the screen lets it: the documents list shows what it can.
    return QSize(std::min(ancho, pantalla.width()), pantalla.height());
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
        // Laid out when the route shows (AsentarLista), not repainted on a timer after it.
        const QSignalBlocker sinAviso(l->header());
        for (int i = 0; i < cols.size(); ++i)
            if (!iguales || !ajustadas.contains(cols[i].clave)) l->setColumnWidth(i, AnchoColumna(cols[i].letras));
    };
    QStringList documentos, movimientos;
    for (const ColumnaRuta& c : ColumnasDocumentos()) documentos << c.clave;
    for (const ColumnaRuta& c : ColumnasMovimientos()) movimientos << c.clave;
    encolumnar(ListView1, ColumnasDocumentos(), documentos);
    encolumnar(ListView2, ColumnasMovimientos(), movimientos);
    encolumnar(ListView3, ColumnasMovimientos(), movimientos);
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
    if (!antes) AjustarColumnasLuego();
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
    // Every column keeps the width the last load fitted.
    if (!iguales) {
        const QSignalBlocker sinAviso(lstResumen->header()); // as the other lists' (Encolumnar)
        for (int i = 0; i < cols.size(); ++i) lstResumen->setColumnWidth(i, cols[i].twips / 15);
    }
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
    // The rows laid out and the scroll bars shown or hidden before the lists
    // are fitted, not at the paint: a scroll bar appearing afterwards (the
    // first route in a new window) would narrow a list and fit them all again.
    // Meanwhile (llenando_) a list's resize does not fit them: they are next.
    for (QTreeWidget* l : {ListView1, ListView2, ListView3, lstResumen}) AsentarLista(l);
    llenando_ = false;
    AjustarColumnas(true);
    for (QTreeWidget* l : {ListView1, ListView2, ListView3, lstResumen}) AsentarLista(l);
}

void FrmCobranzasReparto::AjustarColumnas(bool repartir) {
    // Fitting changes the lists' widths, which may resize their views again.
    if (ajustandoColumnas_) return;
    ajustandoColumnas_ = true;
    ++vecesAjustadas_;
    AjustarListas(*this, repartir ? repartoListas_ : nullptr);
    ajustandoColumnas_ = false;
}

void FrmCobranzasReparto::AjustarColumnasLuego() {
    if (ajustePendiente_) return;
    ajustePendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        ajustePendiente_ = false;
        AjustarColumnas(false);
    });
}

// ---------------------------------------------------------------- route load

void FrmCobranzasReparto::CmdBuscar_Click() {
    // Its key (Alt+C) as its click: a refused amount typed in place keeps
    // the keyboard, and the route is not loaded over it.
    if (!cargando_ && !TomarEditor()) return;
    CargarRuta(Vendedor(), Fecha(), {});
}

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
    cargaCompleta_ = false;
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
    // A route read whole shows what the database holds: a write of the
    // session whose outcome was not known no longer stops the next ones,
    // unless one of this load's own writes is now the unknown one.
    const int sinDesenlaceAntes = gConexion().MarcasSinDesenlace();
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
        cargaCompleta_ = r == CargaRuta::Resultado::Completa;
        // The error flag stays set after a load, whole or not: only the date
        // check and the save clear it.
        if (r == CargaRuta::Resultado::Completa && gConexion().MarcasSinDesenlace() == sinDesenlaceAntes)
            gConexion().OlvidarSinDesenlace();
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
    // A salesman with nothing that day is an empty route, as any other.
    Proteger("Totalizar", [this] { Totalizar(); });
}

QStringList FrmCobranzasReparto::RecargarMovimientos(bool cobranzas, bool gastos, bool documentos) {
    QStringList desmarcados;
    if (cargando_) return desmarcados;
    if (!planilla_.rutaCargada) {
        CargarRutaConservandoMarcas();
        return desmarcados;
    }
    cargando_ = true;
    HabilitarComandos(false);
    Proteger("CargarDetallePlanilla", [&] {
        // Read into a sheet of its own: the lists keep showing the last
        // reading until the new one is whole.
        PlanillaRuta nueva = planilla_;
        if (cobranzas) nueva.cobranzas.clear();
        if (gastos) nueva.gastos.clear();
        if (documentos) nueva.documentos.clear();
        CargaRuta carga(gConexion(), nueva);
        carga.vendedor = planilla_.vendedorRuta;
        carga.fecha = planilla_.fechaRuta;
        carga.tcGasto = TipoGasto;
        cargaEnCurso_ = &carga;
        const CargaRuta::Resultado r = carga.CargarDetallePlanilla(cobranzas, gastos, documentos);
        cargaEnCurso_ = nullptr;
        // Read half, the lists would show vouchers missing or unpaid as if
        // the route were whole: they stay as they were (a lost link or
        // another station's lock was told by the load).
        if (r != CargaRuta::Resultado::Completa) return;
        if (!documentos) {
            planilla_ = std::move(nueva);
            // Filled and fitted as a whole route is (MostrarPlanilla): rows
            // laid out and scroll bars settled before the widths are fitted,
            // else a bar shown afterwards narrows a list fitted without it,
            // which then scrolls sideways and cuts its last column.
            llenando_ = true;
            if (cobranzas) LlenarMovimientos(ListView3, planilla_.cobranzas);
            if (gastos) LlenarMovimientos(ListView2, planilla_.gastos);
            for (QTreeWidget* l : {ListView2, ListView3}) AsentarLista(l);
            llenando_ = false;
            AjustarColumnas(true);
            for (QTreeWidget* l : {ListView1, ListView2, ListView3, lstResumen}) AsentarLista(l);
            LblTotal->setText(planilla_.TextoTotales());
            return;
        }
        // The operator's marks and amounts stay on the documents whose
        // balance did not change.
        desmarcados = ConservarMarcas(nueva, planilla_, ResultadoGrabacion());
        planilla_ = std::move(nueva);
        MostrarPlanilla();
    });
    cargaEnCurso_ = nullptr;
    HabilitarComandos(true);
    cargando_ = false;
    Proteger("Totalizar", [this] { Totalizar(); });
    return desmarcados;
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
