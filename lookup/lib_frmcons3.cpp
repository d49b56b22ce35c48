/*
 * Shows the result of a query in a modal list where the operator searches, sorts, ticks rows or
 * enters quantities, and hands the chosen values back through ValorDevuelto and Valores.
 * AperturaConsulta lends out one shared form, reset for each opening, or a private one while the
 * shared form is taken. Form_Load is the hub: it runs sql with valores, lets Encolumnar build the
 * columns and their search boxes, has Leer fill the model, then sorts and sizes the list. Server
 * searches, a new search and date ordering work by changing sql and valores together and calling
 * Form_Load again. Typing in a box merely moves the selection among the rows already loaded.
 */
#include "lib_frmcons3.h"

#include "anchos_consulta.h"
#include "busqueda_contiene.h"
#include "configuracion.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "lanzador.h"
#include "modelo_consulta.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "sql_consulta.h"
#include "utilidades.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Header text that identifies the quantity column. ColumnaCantidad looks it up among the headers,
// so the query has to name its column exactly so, letter case aside.
const QString kCantidad = QStringLiteral("**Cantidad**");

// Splits a colour number with red in the lowest byte, then green, then blue: 255 gives pure red,
// 65280 pure green, 16711680 pure blue. Null, blank or non-numeric input leaves *ok false, and
// Leer then leaves rows of that level uncoloured.
QColor ColorVB(const QVariant& v, bool* ok) {
    *ok = false;
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return {};
    bool conv = false;
    const qlonglong n = t.toLongLong(&conv);
    if (!conv) return {};
    *ok = true;
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// A number written with a point, read up to the first character that is not part of it.
double NumeroInicial(const QString& t) {
    // Each part of the pattern is optional, so it matches any text, if need be with nothing: "12.5
    // kg" gives 12.5 and "abc" gives 0. A comma ends the number, which is why callers turn commas
    // into points first.
    static const QRegularExpression re(R"(^\s*[-+]?\d*(\.\d*)?)");
    const QString m = re.match(t).captured(0).trimmed();
    return m.toDouble();
}

// Writes the decimal sign of the locale but no thousands separator: with a comma locale 1234.5 and
// two decimals give "1234,50". CambiarCantidad can read that back by replacing the comma; a
// grouping sign would cut the number short there.
QString FormatoCantidad(double n, int decimales) {
    return QLocale().toString(n, 'f', decimales).remove(QLocale().groupSeparator());
}

// Digit codes in their stored form ("   1"); any other text as it comes.
QString TextoColumna(const QVariant& v) {
    if (v.isNull()) return QString();
    QString t = v.toString();
    // Columns that are not text, such as numbers and dates, skip the padding, so just codes kept
    // as text are brought to the stored form.
    if (v.typeId() != QMetaType::QString || t.isEmpty()) return t;
    int desde = 0, hasta = t.size();
    while (desde < hasta && t[desde] == ' ') ++desde;
    while (hasta > desde && t[hasta - 1] == ' ') --hasta;
    if (desde == hasta) return t;
    for (int i = desde; i < hasta; ++i)
        if (!t[i].isDigit()) return t;
    // "7" becomes "   7" and " 12 " becomes "  12", while "00123 " has four digits or more and
    // just loses its outer blanks.
    return hasta - desde >= 4 ? t.mid(desde, hasta - desde) : t.mid(desde, hasta - desde).rightJustified(4, ' ');
}

// First column of the name, any case; -1 none.
int IndiceCampo(const Recordset& rs, const QString& nombre) {
    for (int i = 0; i < rs.CantidadCampos(); ++i)
        if (rs.Campo(i).nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Contiene(const QString& texto, const QString& parte) { return texto.contains(parte, Qt::CaseInsensitive); }

} // namespace

ConexionDatos& gConexionConsulta() { return gSesion().conexionConsulta; }

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent) {
    setObjectName("Lib_FrmCons3");
    setWindowTitle("Consulta...");
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowCloseButtonHint);
    resize(483, 341);

    CmdNuevo = new QPushButton("N&uevo", this);
    CmdNuevo->setObjectName("CmdNuevo");
    Label1 = new QLabel("CONSULTA", this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette paleta = Label1->palette();
    paleta.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80));
    Label1->setPalette(paleta);
    CmdTodos = new QPushButton("&Marcar", this);
    CmdTodos->setObjectName("CmdTodos");
    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(0);
    arriba->addWidget(CmdNuevo);
    arriba->addWidget(CmdTodos);
    arriba->addWidget(Label1, 1);

    picFields = new QWidget(this);
    picFields->setObjectName("picFields");
    auto* barra = new QWidget(picFields);
    barra->setObjectName("barraBusqueda");
    barra->setFixedHeight(fontMetrics().height() + 8);
    ListView1 = new QTreeView(picFields);
    ListView1->setObjectName("ListView1");
    modelo_ = new ModeloConsulta(this);
    ListView1->setModel(modelo_);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers); // no in-place edit of rows
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->horizontalScrollBar()->setObjectName("HScroll1");
    auto* panel = new QVBoxLayout(picFields);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(barra);
    panel->addWidget(ListView1, 1);
    // CrearBusqueda finds the bar by its object name inside picFields, so both must exist by now.
    // This first box is there for the whole life of the form, which lets TeclaLista count on at
    // least one; Encolumnar adds the others as columns need them.
    CrearBusqueda(0);

    auto* Frame1 = new QWidget(this);
    Frame1->setObjectName("Frame1");
    CmdAceptar = new QPushButton("&Aceptar", Frame1);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdAceptar->setDefault(true);
    CmdAceptar->setAutoDefault(true);
    CmdCancelar = new QPushButton("&Cancelar", Frame1);
    CmdCancelar->setObjectName("CmdCancelar");
    CmdNueva = new QPushButton("&Nueva Busqueda", Frame1);
    CmdNueva->setObjectName("CmdNueva");
    // Enter is "&Aceptar" except on another button with the focus
    // ("&Cancelar", "&Nueva Busqueda", "N&uevo", "&Marcar"), which Enter
    // presses as Space does.
    for (QPushButton* b : {CmdCancelar, CmdNueva, CmdNuevo, CmdTodos}) b->setAutoDefault(true);
    // showEvent reaches the second stretch as item 3 of this layout, so the order Aceptar,
    // stretch, Cancelar, stretch, Nueva must be kept or that index changed with it.
    auto* abajo = botonera_ = new QHBoxLayout(Frame1);
    abajo->setContentsMargins(0, 0, 0, 0);
    abajo->addWidget(CmdAceptar);
    abajo->addStretch(1);
    abajo->addWidget(CmdCancelar);
    abajo->addStretch(1);
    abajo->addWidget(CmdNueva);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(4, 4, 4, 4);
    todo->addLayout(arriba);
    todo->addWidget(picFields, 1);
    todo->addWidget(Frame1);

    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNueva_Click);
    connect(CmdNuevo, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNuevo_Click);
    connect(CmdTodos, &QPushButton::clicked, this, &Lib_FrmCons3::cmdTodos_Click);
    connect(ListView1, &QTreeView::doubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &Lib_FrmCons3::ClickColumna);
    // The search boxes are plain widgets laid over the columns, not part of the header, so each
    // column resize and each horizontal scroll has to move them.
    connect(ListView1->header(), &QHeaderView::sectionResized, this, [this] { ReubicarBusquedas(); });
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ReubicarBusquedas(); });
    ListView1->installEventFilter(this);
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// Brings the shared form back to the state of a new one, so that nothing set by one look-up
// reaches the next. A member added to the form that callers set or that a look-up changes needs
// its reset here too.
void Lib_FrmCons3::Reiniciar() {
    StkNivel1 = StkNivel2 = StkNivel3 = StkNivel4 = QVariant();
    MuestraStock.clear();
    sql.clear();
    valores.clear();
    CampoDevuelto.clear();
    CmpsDevueltos.reset();
    CheckBoxes = false;
    gConnString.clear();
    FiltroInicial.clear();
    CampoBusqueda.clear();
    OrdenarPorLwv = true;
    UsaCantidades = false;
    ValoresDefault.clear();
    CfgUsaConsultaLIKE = false;
    GrabarCfg = false;
    UsarUDBC = false;
    ValorDevuelto = QVariant();
    Valores.reset();
    Cantidades.reset();
    sqlInicial_.clear();
    valoresIniciales_.clear();
    sqlBase_.clear();
    valoresBase_.clear();
    tablaConsulta_.clear();
    esArticulos_ = false;
    indiceBusqueda_ = 0;
    ordenDescendente_ = false;
    columnaOrden_ = 0;
    listaOrdenada_ = false;
    campos_.clear();
    descargado_ = false;
    modelo_->Reiniciar({}, false);
    ListView1->header()->setSortIndicatorShown(false);
    // The boxes are kept for reuse and just box 0 stays visible; Encolumnar shows the others again
    // as the next query needs them. Signals are blocked because clearing a box would otherwise
    // start BusquedaLocal.
    for (int k = 0; k < CmbSearch.size(); ++k) {
        const QSignalBlocker sinBusqueda(CmbSearch[k]);
        CmbSearch[k]->clear();
        CmbSearch[k]->setStyleSheet(QString());
        ControlesFormulario::AsignarDataField(CmbSearch[k], QString());
        CmbSearch[k]->setVisible(k == 0);
    }
    resize(483, 341);
    setResult(0);
}

namespace {
// The QPointer turns null when the form is deleted, so a later opening creates a new form instead
// of using a dangling pointer.
QPointer<Lib_FrmCons3>& FormularioDeLaSesion() {
    static QPointer<Lib_FrmCons3> f;
    return f;
}
// True while an AperturaConsulta holds the shared form. A look-up opened from within another one
// sees it and gets a form of its own, so the outer list and its settings stay untouched.
bool formularioEnUso = false;
} // namespace

AperturaConsulta::AperturaConsulta() {
    QPointer<Lib_FrmCons3>& compartido = FormularioDeLaSesion();
    if (formularioEnUso || !QCoreApplication::instance()) {
        propio_ = std::make_unique<Lib_FrmCons3>();
        f_ = propio_.get();
        return;
    }
    if (!compartido) {
        compartido = new Lib_FrmCons3;
        // Widgets must go before the application object does.
        qAddPostRoutine([] { delete FormularioDeLaSesion().data(); });
    } else {
        compartido->Reiniciar();
    }
    formularioEnUso = true;
    f_ = compartido.data();
}

AperturaConsulta::~AperturaConsulta() {
    // A private form dies with propio_. Leaving here also keeps the flag set, since it belongs to
    // the outer opening that still holds the shared form.
    if (propio_) return;
    formularioEnUso = false;
    if (f_) {
        // Its list goes now; the next opening fills it again.
        f_->Modelo()->Vaciar();
        f_->hide();
    }
}

ConexionDatos& Lib_FrmCons3::Conexion() { return UsarUDBC ? gConexionConsulta() : gConexion(); }

// The index is captured by the handler and must equal the position of the box in CmbSearch. That
// holds because boxes are appended in order and not removed: Encolumnar asks for box b when the
// list has exactly b boxes.
QLineEdit* Lib_FrmCons3::CrearBusqueda(int indice) {
    auto* barra = picFields->findChild<QWidget*>("barraBusqueda");
    auto* cb = new QLineEdit(barra);
    cb->setObjectName(QString("CmbSearch_%1").arg(indice));
    cb->setProperty("Indice", indice);
    cb->setToolTip("F5 realiza nueva busqueda");
    cb->installEventFilter(this);
    connect(cb, &QLineEdit::textChanged, this, [this, indice] { BusquedaLocal(indice); });
    CmbSearch << cb;
    cb->show();
    return cb;
}

QString Lib_FrmCons3::TablaDeConsulta(const QString& texto) {
    // Position of the first "from" (1-based, 0 when none), then from that
    // position + 4 up to the first blank at or after position + 5.
    const int p = texto.indexOf("from", 0, Qt::CaseInsensitive);
    const int f = p < 0 ? 0 : p + 1;
    const int desde0 = f + 3;                       // 0-based start of the name
    const int blanco = texto.indexOf(' ', f + 4);   // 0-based search from f + 5 (1-based)
    // In "select * from clientes " the word from is at 9, so f is 10, the name is taken from 13
    // and the next blank is found at 22, which gives "clientes" once trimmed. Without a blank
    // after the name the result is empty.
    if (blanco < 0 || desde0 >= texto.size()) return QString();
    return texto.mid(desde0, blanco - desde0).trimmed();
}

int Lib_FrmCons3::CantidadFilas() const { return modelo_->CantidadFilas(); }

bool Lib_FrmCons3::Marcada(int fila) const {
    return fila >= 0 && fila < modelo_->CantidadFilas() && modelo_->Marca(fila) == Qt::Checked;
}

void Lib_FrmCons3::Marcar(int fila, bool marcada) { modelo_->FijarMarca(fila, marcada ? Qt::Checked : Qt::Unchecked); }

int Lib_FrmCons3::FilaActual() const {
    const QModelIndex i = ListView1->currentIndex();
    // The current row counts just when it is also selected, because Qt can keep a current index
    // with no selection. With -1, CmdAceptar_Click closes without picking a value.
    if (!i.isValid() || !ListView1->selectionModel()->isRowSelected(i.row(), QModelIndex())) return -1;
    return i.row();
}

void Lib_FrmCons3::SeleccionarFila(int fila) {
    if (fila < 0 || fila >= modelo_->CantidadFilas()) return;
    const QModelIndex i = modelo_->index(fila, 0);
    // Current index and selection are set together, since FilaActual requires both before it
    // reports the row.
    ListView1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView1->scrollTo(i);
}

// Loads or reloads the list from sql and valores. It runs at opening and again after each change
// of the query, so what must outlast a reload, such as the first query or the sort column, is held
// in members that it does not clear.
void Lib_FrmCons3::Form_Load() {
    esArticulos_ = Contiene(sql, "articulos");
    Valores = QStringList();
    Cantidades = QStringList();
    modelo_->Vaciar();
    QFont fuente = ListView1->font();
    fuente.setBold(true);
    fuente.setPointSize(10);
    // The font has to be in place before Encolumnar runs, because the column widths there are
    // measured with it.
    ListView1->setFont(fuente);
    modelo_->FijarFuenteColor(fuente);
    if (sql.trimmed().isEmpty()) return;

    // TablaDeConsulta ends the table name at a blank, so a query that finishes with the table name
    // needs this one added.
    sql += " ";
    tablaConsulta_ = TablaDeConsulta(sql);
    // Kept from the first load alone, so CmdNueva_Click can return to the starting query however
    // many server searches have narrowed it since.
    if (sqlInicial_.isEmpty()) {
        sqlInicial_ = sql;
        valoresIniciales_ = valores;
    }
    // The query now on display. BusquedaServidor adds its condition to this text and not to the
    // first query, so successive searches narrow one another.
    sqlBase_ = sql;
    valoresBase_ = valores;

    std::unique_ptr<Recordset> rs;
    const Desenlace d = EjecutarPaso("FORM_LOAD", [&] { rs = Conexion().AbrirRecordset(sql, valores); });
    // On failure the form stays usable with an empty list. Clearing campos_ also turns off
    // BusquedaServidor, which needs the column types, until a load succeeds.
    if (d == Desenlace::Abandonado || !rs) {
        modelo_->Reiniciar({}, CheckBoxes);
        campos_.clear();
        return;
    }
    Encolumnar(*rs);
    Leer(*rs);
    // When OrdenarPorLwv is false the order of the query stands. Otherwise a reload sorts again by
    // the last clicked column and direction, so a server search does not lose the order chosen by
    // the operator.
    listaOrdenada_ = OrdenarPorLwv;
    if (listaOrdenada_) modelo_->sort(columnaOrden_, ordenDescendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Setting the text fires BusquedaLocal, which selects a row by its position. It therefore has
    // to come after the rows are read and sorted.
    if (!FiltroInicial.trimmed().isEmpty() && !CmbSearch.isEmpty()) CmbSearch[0]->setText(FiltroInicial);
    rs.reset();
    LeerAnchos();
    CalcularAncho();
}

void Lib_FrmCons3::Encolumnar(Recordset& rs) {
    campos_.clear();
    const bool articulos = Contiene(sql, "V_MA_ARTICULOS") || Contiene(sql, "STK_MA_ARTICULOS");
    const bool anchos10 = ValoresDefault.compare("@10", Qt::CaseInsensitive) == 0;
    const QFontMetrics fm(ListView1->font());
    const int anchoX = fm.horizontalAdvance(QLatin1Char('X'));
    QStringList encabezados;
    QList<int> anchos;
    for (int b = 0; b < rs.CantidadCampos(); ++b) {
        const InfoColumna& info = rs.Campo(b);
        campos_ << info;
        // Width in characters: a decimal takes 12, a column without a known size 10, 12 or 20 by
        // type, and any other its own size, capped at 60 below. "@10" adds its 10 after the cap,
        // so with an X of 9 pixels a 100 character column is 540 pixels wide, or 630 with "@10".
        int n = info.tamano;
        if (info.tipo == TipoDato::Decimal) n = 12;
        else if (n <= 0) n = info.tipo == TipoDato::Numerico ? 10 : info.tipo == TipoDato::Fecha ? 12 : 20;
        if (b >= CmbSearch.size()) CrearBusqueda(b);
        // PostgreSQL reports unquoted names in lower case; both engines read the same here.
        const QString nombre = info.nombre == info.nombre.toLower() ? info.nombre.toUpper() : info.nombre;
        // The box remembers the column name, which BusquedaServidor later reads to build its
        // condition. The header cannot serve for that, since a price column may show a configured
        // title instead.
        ControlesFormulario::AsignarDataField(CmbSearch[b], nombre);
        CmbSearch[b]->setVisible(true);
        if (n >= 60) n = 60;
        QString encabezado = nombre;
        static const QRegularExpression precio("^PRECIO([1-8])$", QRegularExpression::CaseInsensitiveOption);
        if (articulos) {
            const auto m = precio.match(info.nombre);
            // PRECIO3 takes its title from the setting NOM_PCLASE3. From then on IndiceColumna
            // finds the column by that title, since it compares headers.
            if (m.hasMatch()) encabezado = Cfg("NOM_PCLASE" + m.captured(1));
        } else if (anchos10) {
            n += 10;
        }
        encabezados << encabezado;
        anchos << n * anchoX;
    }
    modelo_->Reiniciar(encabezados, CheckBoxes);
    // The view has these columns just after the model was reset with its headers, so the widths
    // cannot be set earlier.
    for (int i = 0; i < anchos.size(); ++i) ListView1->setColumnWidth(i, anchos[i]);
}

// Grades a row by order point and stock: (0, 5) is 1, (10, 12) is 2, (10, 4) is 3. Level 4 takes
// the rest, such as stock equal to the order point (10, 10) or both at zero. Level n is painted
// with the colour of StkNivel n.
int Lib_FrmCons3::NivelStock(const QString& puntoPedido, const QString& stock) {
    const Moneda p = Utilidades::TextoAMoneda(puntoPedido);
    const Moneda s = Utilidades::TextoAMoneda(stock);
    const Moneda cero;
    if (p == cero && s > cero) return 1;
    if (p > cero && s > p) return 2;
    if (p > cero && s < p) return 3;
    return 4;
}

void Lib_FrmCons3::Leer(Recordset& rs) {
    if (rs.Fin()) return;
    const bool colorear = MuestraStock.trimmed().compare("SI", Qt::CaseInsensitive) == 0 && esArticulos_;
    // The level colours and the stock columns are read once, not per row.
    QColor colores[4];
    bool conColor[4] = {};
    const QVariant* niveles[4] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
    for (int i = 0; i < 4; ++i)
        if (colorear) colores[i] = ColorVB(*niveles[i], &conColor[i]);
    const int puntoPedido = IndiceCampo(rs, "PUNTOPEDIDO"), stock = IndiceCampo(rs, "Stock");
    const bool conStock = puntoPedido >= 0 && stock >= 0;
    int campoDevuelto = -1;
    for (int i = 0; i < rs.CantidadCampos(); ++i)
        if (!CampoDevuelto.isEmpty() && rs.Campo(i).nombre.compare(CampoDevuelto.trimmed(), Qt::CaseInsensitive) == 0)
            campoDevuelto = i;
    const int n = rs.CantidadCampos();
    QVector<ModeloConsulta::Fila> filas;
    filas.reserve(1024);
    for (; !rs.Fin(); rs.Siguiente()) {
        // Without stock columns no row is coloured.
        const int nivel = colorear && conStock
                              ? NivelStock(Utilidades::ValorNoNulo(rs.Valor(puntoPedido)), Utilidades::ValorNoNulo(rs.Valor(stock)))
                              : 0;
        ModeloConsulta::Fila fila;
        fila.textos.reserve(n);
        // The first column is shown without outer blanks and without the padding that TextoColumna
        // gives to digit codes, so a code picked from it is returned bare, while one from a later
        // column may come back as "   7".
        fila.textos << Utilidades::ValorNoNulo(rs.Valor(0)).trimmed();
        for (int i = 1; i < n; ++i) fila.textos << TextoColumna(rs.Valor(i));
        // A plain substring test, in which nothing is found in an empty text.
        if (CheckBoxes && campoDevuelto >= 0 && !rs.Valor(campoDevuelto).isNull() && !ValoresDefault.isEmpty() &&
            ValoresDefault.contains(Utilidades::ValorNoNulo(rs.Valor(campoDevuelto)).trimmed(), Qt::CaseInsensitive))
            fila.marca = Qt::Checked;
        if (nivel > 0 && conColor[nivel - 1]) fila.color = colores[nivel - 1];
        filas << std::move(fila);
    }
    modelo_->AgregarFilas(std::move(filas));
}

void Lib_FrmCons3::LeerAnchos() {
    // The article table shares the stored widths of VT_MA_ARTICULOS. The member itself is renamed,
    // so GrabarAnchos saves under the same name and CmdNuevo_Click recognises the articles.
    if (tablaConsulta_.compare("Stk_ma_articulos", Qt::CaseInsensitive) == 0) tablaConsulta_ = "VT_MA_ARTICULOS";
    const QList<double> anchos = AnchosConsulta::Aplicadas(tablaConsulta_, modelo_->columnCount());
    // Columns for which no width comes back keep the one Encolumnar gave them, which is why this
    // runs after it.
    for (int i = 0; i < anchos.size(); ++i)
        ListView1->setColumnWidth(i, TwipsAPixeles(anchos[i]));
}

bool Lib_FrmCons3::GrabarAnchos(QString* causa) {
    QList<double> anchos;
    for (int i = 0; i < modelo_->columnCount(); ++i) anchos << PixelesATwips(ListView1->columnWidth(i));
    // With no columns there is nothing to keep and that counts as success, so the closing form
    // shows no message.
    return anchos.isEmpty() || AnchosConsulta::Grabar(tablaConsulta_, AnchosConsulta::Texto(anchos), causa);
}

void Lib_FrmCons3::CalcularAncho() {
    int total = 0;
    for (int i = 0; i < modelo_->columnCount(); ++i) total += ListView1->columnWidth(i);
    int ancho = total + 24 + 2 * ListView1->frameWidth() + ListView1->verticalScrollBar()->sizeHint().width();
    const QScreen* pantalla = screen() ? screen() : QApplication::primaryScreen();
    const int disponible = pantalla ? pantalla->availableGeometry().width() - 32 : 1024;
    const int minimo = minimumSizeHint().width();
    // The inner qMax keeps the upper limit from falling below the lower one, as qBound requires.
    // On a screen 1920 pixels wide the form grows to 1888 at most, and wider lists scroll.
    ancho = qBound(minimo, ancho, qMax(disponible, minimo));
    resize(ancho, height());
    ReubicarBusquedas();
}

void Lib_FrmCons3::ReubicarBusquedas() {
    auto* h = ListView1->header();
    const int desplazamiento = ListView1->viewport()->mapTo(picFields, QPoint(0, 0)).x();
    // Both limits are needed: a reused form may have more boxes than the present query has
    // columns, and an empty model has no columns at all.
    for (int k = 0; k < CmbSearch.size() && k < modelo_->columnCount(); ++k) {
        // The position already accounts for the horizontal scroll and turns negative for a column
        // scrolled off to the left; its box is then cut by the bar just as the column is by the
        // list.
        const int x = desplazamiento + h->sectionViewportPosition(k);
        CmbSearch[k]->setGeometry(x, 0, qMax(0, h->sectionSize(k) - 3), CmbSearch[k]->parentWidget()->height());
    }
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    ReubicarBusquedas();
}

// Returns the row counted from 1, or 0 for none, by comparing the start of the trimmed cell.
// Trimming lets "7" find the padded code "   7". An empty text matches the first row, so emptying
// a box moves the selection to the top.
int Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor) const {
    const QString buscado = QueValor.trimmed();
    for (int i = 0; i < modelo_->CantidadFilas(); ++i) {
        if (modelo_->Texto(i, Clave).trimmed().startsWith(buscado, Qt::CaseInsensitive)) return i + 1;
    }
    return 0;
}

// Counts from 1, with 0 for no match, so callers subtract 1 before asking the model. It compares
// the header on display and the first match wins.
int Lib_FrmCons3::IndiceColumna(const QString& Columna) const {
    const QString buscada = Columna.trimmed();
    for (int i = 0; i < modelo_->columnCount(); ++i)
        if (modelo_->Encabezado(i).trimmed().compare(buscada, Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

// The row counts from 0 but the column from 1, so a result of IndiceColumna can be passed directly
// and its 0 gives an empty text.
QString Lib_FrmCons3::TextoCelda(int fila, int columna) const {
    if (columna < 1 || columna > modelo_->columnCount()) return QString();
    return modelo_->Texto(fila, columna - 1);
}

void Lib_FrmCons3::BusquedaLocal(int k) {
    if (k < 0 || k >= CmbSearch.size()) return;
    const int p = Busqueda(k, CmbSearch[k]->text());
    // Without a match the selection stays on the last row found, so a mistyped letter does not
    // lose the operator's place.
    if (p > 0) SeleccionarFila(p - 1);
}

// Narrows the query on the server with the text of box k, then reloads. The pattern travels as a
// bound value, while the column name is written into the statement and so must first pass
// NombreValido.
void Lib_FrmCons3::BusquedaServidor(int k) {
    if (k < 0 || k >= CmbSearch.size() || k >= campos_.size()) return;
    const QString c = ControlesFormulario::DataField(CmbSearch[k]);
    if (!ConexionDatos::NombreValido(c)) return;
    // The query shown is the one narrowed, its ORDER BY / GROUP BY kept behind the condition.
    const QString base = sqlBase_;
    QString prefijo;
    const QString cabeza = SqlConsulta::SepararCola(base).base;
    // Joined tables may share a column name, so the article table is put in front of it. If the
    // query mentions both prefixes the second test wins, and a column that already carries a table
    // keeps its own.
    if (Contiene(cabeza, "stk_ma_articulos.")) prefijo = "stk_ma_articulos.";
    if (Contiene(cabeza, "v_ma_articulos.")) prefijo = "v_ma_articulos.";
    if (c.contains('.')) prefijo.clear();
    QString texto = CmbSearch[k]->text();
    // Refused with a message, the text kept for correcting: a NUL would
    // reach the server as a broken statement, a huge pattern costs on every row.
    const QString motivo = TextoBuscadoNoValido(texto);
    if (!motivo.isEmpty()) {
        MsgBox(motivo, Estilo::Informacion, "Atencion");
        return;
    }
    QString patron;
    if (CfgUsaConsultaLIKE) {
        // Here "tor 10" becomes "%tor%10%", found anywhere in the column with its words in that
        // order. In the other mode the text must start the column and an asterisk stands for any
        // run: "tor*10" becomes "tor%10%".
        patron = "%" + QString(texto).replace(' ', '%') + "%";
    } else {
        texto.replace('*', '%');
        CmbSearch[k]->setText(texto);
        patron = texto + "%";
    }
    QString columna = prefijo + c;
    Sentencia condicion;
    if (!ConexionDatos::EsTipoTexto(campos_[k].tipo)) {
        // LIKE needs text, so other types are cast first: typing 12 then finds the number 1234.
        condicion = Sentencia("UPPER(CAST(" + columna + " AS VARCHAR(255))) LIKE UPPER(?)", {patron});
    } else {
        // The dialect layer picks the engine's indexed form of the same search.
        const QString tabla = SqlConsulta::TablaDeColumna(cabeza, columna);
        const QString soloColumna = columna.mid(columna.lastIndexOf(u'.') + 1);
        condicion = SqlContiene(gConexion(), columna, tabla, soloColumna, patron);
    }
    QString nueva = base.trimmed();
    QVariantList nuevosValores = valoresBase_;
    SqlConsulta::AgregarCondicion(nueva, nuevosValores, condicion.sql, condicion.valores);
    {
        // The list is about to be replaced: searching the old one for an
        // empty text would only select a row that the reload drops.
        const QSignalBlocker sinBusquedaLocal(CmbSearch[k]);
        CmbSearch[k]->setText(QString());
    }
    sql = nueva;
    valores = nuevosValores;
    Form_Load();
}

void Lib_FrmCons3::CmdNueva_Click() {
    sql = sqlInicial_;
    valores = valoresIniciales_;
    Form_Load();
    if (!CmbSearch.isEmpty()) CmbSearch[0]->setFocus();
}

void Lib_FrmCons3::ClickColumna(int columna) {
    // The direction flips on each click, whichever column is clicked. It starts out false after a
    // reset, so the first click sorts in descending order.
    ordenDescendente_ = !ordenDescendente_;
    columnaOrden_ = columna;
    listaOrdenada_ = true;
    const Qt::SortOrder orden = ordenDescendente_ ? Qt::DescendingOrder : Qt::AscendingOrder;
    modelo_->sort(columna, orden);
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(columna, orden);
    const QString encabezado = modelo_->Encabezado(columna);
    if (Contiene(encabezado, "fecha") || Contiene(encabezado, "VENCIMIENTO")) OrdenarPorFecha(encabezado);
}

// Lets the server order by a date column, because the rows of the list hold text and text order is
// not date order. A query that already has an ORDER BY is reloaded with it unchanged.
void Lib_FrmCons3::OrdenarPorFecha(const QString& Cual) {
    const QString recordado = sql;
    const QVariantList valoresRecordados = valores;
    if (SqlConsulta::BuscarPalabra(sql, "ORDER BY") < 0) {
        // A header that is no plain name ("Fecha Alta") would break the
        // statement: its column is named by its place in the select list.
        QString orden = Cual.trimmed();
        if (!ConexionDatos::NombreValido(orden)) {
            // The column number counted from 1 is just what ORDER BY expects for a place in the
            // select list: "Fecha Alta" as third column gives ORDER BY 3.
            const int n = IndiceColumna(orden);
            if (n < 1) return;
            orden = QString::number(n);
        }
        columnaOrden_ = 0;
        listaOrdenada_ = false;
        // Without this Form_Load would sort the rows in memory again and undo the order of the
        // server. It stays off for the later reloads of this opening.
        OrdenarPorLwv = false;
        if (orden.compare("fechahorafinromaneo", Qt::CaseInsensitive) == 0) orden += " desc";
        sql = SqlConsulta::AgregarOrden(sql.trimmed(), orden);
    }
    Form_Load();
    // sql returns to the text before the ordering, so a click on another date column can add its
    // own. sqlBase_ keeps the ordered text that Form_Load stored, so a later server search is
    // still in date order.
    sql = recordado;
    valores = valoresRecordados;
}

void Lib_FrmCons3::CmdAceptar_Click() {
    // With tick boxes the result is one entry in Valores for each ticked row, in the order shown,
    // and the selected row plays no part. ValorDevuelto is not set on this path.
    if (CheckBoxes) {
        if (CampoDevuelto.isEmpty() && modelo_->columnCount() > 0) CampoDevuelto = modelo_->Encabezado(0);
        const int k = IndiceColumna(CampoDevuelto);
        if (!Valores) Valores = QStringList();
        for (int i = 0; i < modelo_->CantidadFilas(); ++i)
            if (Marcada(i)) *Valores << (k >= 1 ? modelo_->Texto(i, k - 1) : QString());
        hide();
        done(QDialog::Accepted);
        return;
    }
    const int fila = FilaActual();
    // Accepting without a selected row still closes as accepted. ValorDevuelto is left untouched,
    // which after Reiniciar means an invalid QVariant, unlike the empty string that cancelling
    // sets.
    if (fila < 0) {
        hide();
        done(QDialog::Accepted);
        return;
    }
    QString ultimo;
    bool agregado = false;
    if (CmpsDevueltos) {
        if (!Valores) Valores = QStringList();
        for (const QString& nombre : *CmpsDevueltos) {
            const int j = IndiceColumna(nombre);
            // A name that matches no column returns an empty value in its place.
            ultimo = j >= 1 ? modelo_->Texto(fila, j - 1) : QString();
            *Valores << ultimo;
            agregado = true;
        }
    }
    if (!CampoDevuelto.trimmed().isEmpty()) {
        const int k = IndiceColumna(CampoDevuelto);
        ValorDevuelto = k >= 1 ? modelo_->Texto(fila, k - 1) : QString();
    } else {
        // When no CampoDevuelto was asked for, the last of the extra columns doubles as the
        // result: for CODIGO and NOMBRE the value of NOMBRE is returned.
        ValorDevuelto = agregado ? ultimo : QString();
    }
    hide();
    done(QDialog::Accepted);
}

void Lib_FrmCons3::CmdCancelar_Click() {
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    // Cancelling leaves Valores without a value at all, which a caller can tell from the empty
    // list of an accepted form with nothing picked.
    Valores.reset();
    hide();
    done(QDialog::Rejected);
}

// Qt calls this when Escape reaches the dialog, so that key clears the results just as the
// Cancelar button does.
void Lib_FrmCons3::reject() { CmdCancelar_Click(); }

void Lib_FrmCons3::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3::Form_Unload() {
    // Runs once per opening, so the widths are not saved twice; Reiniciar clears the flag for the
    // next one.
    if (descargado_) return;
    descargado_ = true;
    UsarUDBC = false;
    // Widths that could not be kept are told; the look-up ends all the same.
    QString causa;
    if (GrabarCfg && !GrabarAnchos(&causa)) MsgBox(causa, Estilo::Critico, "Aviso al Operador");
    modelo_->Vaciar();
}

void Lib_FrmCons3::cmdTodos_Click() {
    // Inverts each tick instead of setting it: with no row ticked it ticks them all, and with rows
    // 1 and 3 of four ticked it leaves 2 and 4.
    for (int i = 0; i < modelo_->CantidadFilas(); ++i) Marcar(i, !Marcada(i));
}

// Starts the program that maintains the table of the query. Tables without a case below go to the
// general one with the table name as parameter; customers and suppliers share a program and differ
// by "1" or "0". The list is not reloaded here.
void Lib_FrmCons3::CmdNuevo_Click() {
    const QString t = tablaConsulta_.trimmed();
    QString comando = ProgramasFamilia::Tablas;
    QString parametro = tablaConsulta_;
    if (t.compare("VT_CLIENTES", Qt::CaseInsensitive) == 0) { comando = ProgramasFamilia::ClientesProveedores; parametro = "1"; }
    else if (t.compare("VT_PROVEEDORES", Qt::CaseInsensitive) == 0) { comando = ProgramasFamilia::ClientesProveedores; parametro = "0"; }
    else if (t.compare("V_TA_Tecnicos", Qt::CaseInsensitive) == 0) { comando = ProgramasFamilia::Tecnicos; parametro.clear(); }
    else if (t.compare("V_TA_VENDEDORES", Qt::CaseInsensitive) == 0) { comando = ProgramasFamilia::Vendedores; parametro.clear(); }
    else if (t.compare("V_MA_ARTICULOS", Qt::CaseInsensitive) == 0 || t.compare("VT_MA_ARTICULOS", Qt::CaseInsensitive) == 0) {
        comando = ProgramasFamilia::Articulos;
        parametro.clear();
    }
    long long tarea = 0;
    LanzarPrograma(comando, parametro, tarea);
}

int Lib_FrmCons3::ColumnaCantidad() const { return IndiceColumna(kCantidad) - 1; }

// Either asks for the quantity, replacing the old one, or adds delta to it. The tick follows the
// quantity: an amount typed in or added ticks the row, and reaching zero clears it. Queries
// without the quantity column are left alone.
void Lib_FrmCons3::CambiarCantidad(int fila, int delta, bool preguntar) {
    const int col = ColumnaCantidad();
    if (fila < 0 || col < 0) return;
    if (preguntar) {
        bool ok = false;
        const QString r = Dialogos().Entrada("Ingrese la Cantidad del Articulo...", "Carga de Datos", modelo_->Texto(fila, col), &ok);
        const double n = ok ? NumeroInicial(QString(r).replace(',', '.')) : 0;
        // Nothing typed, zero or cancelled: the row is left without quantity.
        if (!ok || n == 0) {
            modelo_->FijarTexto(fila, col, FormatoCantidad(0, 2));
            Marcar(fila, false);
            return;
        }
        modelo_->FijarTexto(fila, col, FormatoCantidad(n, 2));
        Marcar(fila, true);
        return;
    }
    const double n = NumeroInicial(QString(modelo_->Texto(fila, col)).replace(',', '.')) + delta;
    // From 1 a Delete reaches 0, so the row is unticked and its quantity cleared; from 1.5 it
    // leaves 0.5 and the tick stays. Quantities thus do not go below zero by this key.
    if (delta < 0 && n <= 0) {
        Marcar(fila, false);
        // With a point whatever the locale: the cell is read with a point.
        modelo_->FijarTexto(fila, col, QStringLiteral("0.00"));
        return;
    }
    modelo_->FijarTexto(fila, col, FormatoCantidad(n, 1));
    // Insert checks the row; Delete leaves its mark as it was.
    if (delta > 0) Marcar(fila, true);
}

// Handles a key pressed on the list and returns true when it is used up. With false the tree view
// gets it, which keeps the arrows and page keys working.
bool Lib_FrmCons3::TeclaLista(QKeyEvent* e) {
    const int tecla = e->key();
    // Other modifiers are masked out, above all the keypad one, so Insert and Delete on the
    // numeric keypad pass the NoModifier tests below.
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Without tick boxes Space goes on to the search below and is added as a blank.
    if (tecla == Qt::Key_Space && CheckBoxes) {
        const int fila = ListView1->currentIndex().row();
        if (fila >= 0) Marcar(fila, !Marcada(fila));
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        CmdAceptar_Click();
        return true;
    }
    if (tecla == Qt::Key_Insert && UsaCantidades) {
        if (mods == Qt::ShiftModifier) CambiarCantidad(ListView1->currentIndex().row(), 0, true);
        else if (mods == Qt::NoModifier) CambiarCantidad(ListView1->currentIndex().row(), 1, false);
        return true;
    }
    if (tecla == Qt::Key_Delete && UsaCantidades && mods == Qt::NoModifier) {
        CambiarCantidad(ListView1->currentIndex().row(), -1, false);
        return true;
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // Keys 47 to 93 (digits, capitals and a few signs) add the character of
    // their code, Space a blank; a letter outside that range (Ñ, accented
    // ones) adds itself, so a name typed here is searched whole. Any other
    // character does nothing.
    const QString t = e->text();
    QString agregado;
    // Qt gives a letter key the code of its capital, so typing "a" adds "A". The searches ignore
    // case, so the result is the same.
    if (tecla >= 47 && tecla <= 93) agregado = QChar(tecla);
    else if (tecla == Qt::Key_Space) agregado = " ";
    else if (t.size() == 1 && t[0].isLetter() && t[0].unicode() > 127) agregado = t;
    else if (t.size() == 1 && t[0].isPrint()) return true;
    if (agregado.isEmpty()) return false;
    // Typing goes to the box that last had the focus, or to the first one after a reset. The limit
    // guards the index into CmbSearch.
    const int k = qBound(0, indiceBusqueda_, int(CmbSearch.size()) - 1);
    QLineEdit* cb = CmbSearch[k];
    cb->setFocus();
    // setText leaves the cursor at the end and the box now has the focus, so the following keys go
    // straight into it. The change also fires BusquedaLocal.
    cb->setText(cb->text() + agregado);
    return true;
}

bool Lib_FrmCons3::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ListView1 && evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(evento);
        if (e->key() == Qt::Key_F12 && esArticulos_) {
            NotaFaltante();
            return true;
        }
        return TeclaLista(e);
    }
    // For an object that is no line edit the cast gives null, which is not in the list, so the
    // index is -1 and the event takes the default path.
    const int k = CmbSearch.indexOf(qobject_cast<QLineEdit*>(objeto));
    if (k < 0) return QDialog::eventFilter(objeto, evento);
    QLineEdit* cb = CmbSearch[k];
    if (evento->type() == QEvent::FocusIn) {
        indiceBusqueda_ = k;
        cb->setStyleSheet("background-color: cyan;");
    } else if (evento->type() == QEvent::FocusOut) {
        cb->setStyleSheet("background-color: white;");
    } else if (evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(evento);
        switch (e->key()) {
        case Qt::Key_F5:
            BusquedaServidor(k);
            return true;
        case Qt::Key_F12:
            if (esArticulos_) {
                NotaFaltante();
                return true;
            }
            break;
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
            // The key is used up in moving the focus, so the selected row does not change until
            // the next press.
            ListView1->setFocus();
            return true;
        case Qt::Key_Return: case Qt::Key_Enter:
            CmdAceptar_Click();
            return true;
        case Qt::Key_Escape:
            CmdCancelar_Click();
            return true;
        default:
            break;
        }
    }
    return false;
}

void Lib_FrmCons3::showEvent(QShowEvent* e) {
    // Without "&Nueva Busqueda", "&Cancelar" takes its place at the right.
    if (QSpacerItem* hueco = botonera_->itemAt(3)->spacerItem()) {
        hueco->changeSize(0, 0, CmdNueva->isHidden() ? QSizePolicy::Fixed : QSizePolicy::Expanding);
        botonera_->setStretch(3, CmdNueva->isHidden() ? 0 : 1);
        // A spacer changed with changeSize keeps its old place until the layout is invalidated and
        // activated again.
        botonera_->invalidate();
        if (layout()) layout()->activate();
    }
    QDialog::showEvent(e);
    // A look-up opens with the keyboard on its list, whatever had it when
    // the form was last shown ("&Aceptar" took it): what the operator types
    // first goes to the search, Enter takes the row it found.
    if (!e->spontaneous()) ListView1->setFocus(Qt::OtherFocusReason);
}

void Lib_FrmCons3::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12 && esArticulos_) {
        NotaFaltante();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        CmdAceptar_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Lib_FrmCons3::NotaFaltante() {
    const int fila = ListView1->currentIndex().row();
    if (fila < 0) return; // an empty list has nothing to report
    // A query may lack either column; its text is then empty and the question is asked all the
    // same.
    const int ci = IndiceColumna("idarticulo");
    const int di = IndiceColumna("Descripcion");
    const QString codigo = ci >= 1 ? modelo_->Texto(fila, ci - 1).trimmed() : QString();
    const QString descripcion = di >= 1 ? modelo_->Texto(fila, di - 1).trimmed() : QString();
    if (MsgBox("Desea informar el articulo " + codigo + " " + descripcion + "\r\ncomo un faltante de stock?",
               Estilo::SiNo | Estilo::Pregunta, "Atención!") != Respuesta::Si)
        return;
    QString usuario = gSesion().usuario;
    if (usuario.isEmpty()) usuario = gConexion().Usuario;
    try {
        gConexion().Ejecutar("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) VALUES (?,?,?,?)",
                             {QDateTime::currentDateTime(), Utilidades::FormatoCodigo(codigo, 25), descripcion, usuario});
    } catch (const std::exception& e) {
        // A failed insert is shown to the operator and goes no further, so the look-up stays open
        // and can still return a row.
        MuestraError(ErrorDeExcepcion(e), Estilo::SoloAceptar | Estilo::Critico, "NotaFaltante");
    }
}
