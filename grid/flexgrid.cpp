/*
 * Gives a QTableView the addressing of a flex grid. ModeloFlex stores the cells in one block, row
 * by row; grid row 0 is served as the horizontal header, so grid row r is model row r - 1
 * throughout. FlexGrid keeps its own current cell (fila_, col_) in step with the view's: moves
 * made by the view arrive in currentChanged and emit signals, while moves made by code raise
 * moviendo_ and stay silent. Every load or resize is a model reset, after which the grid puts its
 * current cell back. Sizes are exchanged with hosts in twips.
 */
#include "flexgrid.h"

#include "delegado_texto.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

// Starts with the header row, one data row, the ordinal column and one more column.
ModeloFlex::ModeloFlex(QObject* padre) : QAbstractTableModel(padre) { Dimensionar(2, 2); }

// Sizes below 1 become 1, so the header row and column 0 are there at all times. Resets the model
// even if the size is unchanged.
void ModeloFlex::Dimensionar(int filas, int columnas) {
    filas = std::max(filas, 1);
    columnas = std::max(columnas, 1);
    beginResetModel();
    // The cells that stay keep their place.
    QVector<CeldaFlex> nuevas(qsizetype(filas) * columnas);
    // Old and new blocks have different strides: going from 3 to 5 columns, cell (2,1) moves from
    // index 7 to index 11.
    for (int r = 0; r < std::min(filas, filas_); ++r)
        for (int c = 0; c < std::min(columnas, columnas_); ++c)
            nuevas[qsizetype(r) * columnas + c] = std::move(celdas_[qsizetype(r) * columnas_ + c]);
    filas_ = filas;
    columnas_ = columnas;
    // Numbering may not reach past the last data row.
    filasNumeradas_ = std::min(filasNumeradas_, filas_ - 1);
    celdas_ = std::move(nuevas);
    alineacion_.resize(columnas_);
    endResetModel();
}

// Rows may differ in length: the longest sets the block's width and the missing cells stay null.
// The texts replaced are released on return, with the local block.
void ModeloFlex::Cargar(const QStringList& encabezados, const QVector<QVector<QString>>& filas, int desde) {
    int columnasOrigen = 0;
    for (const auto& f : filas) columnasOrigen = std::max<int>(columnasOrigen, f.size());
    QVector<QString> celdas(qsizetype(filas.size()) * columnasOrigen);
    for (int r = 0; r < filas.size(); ++r)
        std::copy(filas[r].begin(), filas[r].end(), celdas.begin() + qsizetype(r) * columnasOrigen);
    Cargar(encabezados, celdas, columnasOrigen, desde);
}

void ModeloFlex::Cargar(const QStringList& encabezados, QVector<QString>& celdas, int columnasOrigen, int desde,
                        QVector<CeldaFlex>* bloque) {
    beginResetModel();
    // A width of 0 means no data rows, and the division is skipped.
    const int filasOrigen = columnasOrigen > 0 ? int(celdas.size() / columnasOrigen) : 0;
    const int columnas = std::max<int>(1, encabezados.size());
    // One block for the whole page, and the next page reuses it (freeing a
    // block that size makes the allocator sort every small block freed
    // before it). The texts replaced are not freed here either: they go
    // back in `celdas`, and the caller decides where they are released.
    // A page much shorter than the last leaves thousands of them: they are
    // moved, never copied, and the caller's few are added to them rather
    // than the other way round.
    QVector<QString> sobrantes;
    // At least two rows, so an empty page still shows one blank data row.
    const qsizetype nuevas = qsizetype(std::max(2, filasOrigen + 1)) * columnas;
    // Ten rows of 10 columns need 110 cells, so an old block of more than 696 is handed over
    // whole; smaller ones are reused.
    if (bloque && celdas_.size() > 4 * nuevas + 256) *bloque = std::exchange(celdas_, QVector<CeldaFlex>(nuevas));
    sobrantes.reserve(std::max<qsizetype>(0, celdas_.size() - nuevas) + columnas);
    // Must come before the resize, which would free these texts on the spot. Null texts hold no
    // memory and are skipped.
    for (qsizetype i = nuevas; i < celdas_.size(); ++i)
        if (!celdas_[i].texto.isNull()) sobrantes.append(std::move(celdas_[i].texto));
    columnas_ = columnas;
    filas_ = std::max(2, filasOrigen + 1);
    // Cells kept from a page with another column count now sit at other positions; that does no
    // harm, as the loop below rewrites each one.
    celdas_.resize(nuevas);
    // With desde 1, three texts per row and four headings, columns 1 to 3 take origen[0] to
    // origen[2]. Texts beyond the last heading stay in celdas unshown.
    const int hasta = std::min(columnas_, desde + columnasOrigen);
    for (int r = 0; r < filas_; ++r) {
        CeldaFlex* fila = celdas_.data() + qsizetype(r) * columnas_;
        const bool conDatos = r >= 1 && r <= filasOrigen;
        QString* origen = conDatos ? celdas.data() + qsizetype(r - 1) * columnasOrigen : nullptr;
        for (int c = 0; c < columnas_; ++c) {
            CeldaFlex& d = fila[c];
            d.fondo = QColor();
            d.negrita = false;
            // The swap puts the new text in the cell and leaves the old one in celdas, without
            // copying or freeing.
            if (r == 0) d.texto = c < encabezados.size() ? encabezados[c] : QString();
            else if (conDatos && c >= desde && c < hasta) d.texto.swap(origen[c - desde]);
            else if (!d.texto.isNull()) sobrantes.append(std::exchange(d.texto, QString()));
        }
    }
    if (sobrantes.size() > celdas.size()) {
        sobrantes.append(std::move(celdas));
        celdas = std::move(sobrantes);
    } else {
        celdas.append(std::move(sobrantes));
    }
    // Alignments and row numbers do not outlive a load: FijarAlineacion and Numerar have to be
    // called after it.
    alineacion_ = QVector<Qt::Alignment>(columnas_);
    filasNumeradas_ = 0;
    endResetModel();
}

// With primerNumero_ 101, row 1 shows 101 and row 20 shows 120. A text stored in the cell wins
// over the number.
QString ModeloFlex::Texto(int fila, int col) const {
    const CeldaFlex& c = Celda(fila, col);
    if (col == 0 && fila >= 1 && fila <= filasNumeradas_ && c.texto.isEmpty())
        return QString::number(primerNumero_ + fila - 1);
    return c.texto;
}

// Emits nothing: the numbers appear at the next paint.
void ModeloFlex::Numerar(qint64 primero, int filas) {
    primerNumero_ = primero;
    filasNumeradas_ = std::clamp(filas, 0, std::max(0, filas_ - 1));
}

// Out of range gives a shared empty cell, so painting and reading need no checks. The reference
// lasts until the next load or resize.
const CeldaFlex& ModeloFlex::Celda(int fila, int col) const {
    static const CeldaFlex vacia;
    if (fila < 0 || fila >= filas_ || col < 0 || col >= columnas_) return vacia;
    return celdas_[qsizetype(fila) * columnas_ + col];
}

// Unlike Celda it throws out of range, since a write must not land in the shared empty cell. Call
// Cambiada after writing, or the view is not told.
CeldaFlex& ModeloFlex::CeldaEditable(int fila, int col) {
    if (fila < 0 || fila >= filas_ || col < 0 || col >= columnas_)
        throw std::out_of_range("Subíndice fuera del intervalo");
    return celdas_[qsizetype(fila) * columnas_ + col];
}

void ModeloFlex::Cambiada(int fila, int col) {
    // Row 0 has no model index, so its changes are announced as header changes.
    if (fila == 0) emit headerDataChanged(Qt::Horizontal, col, col);
    else emit dataChanged(index(fila - 1, col), index(fila - 1, col));
}

void ModeloFlex::FijarAlineacion(int col, Qt::Alignment a) {
    if (col >= 0 && col < alineacion_.size()) alineacion_[col] = a;
}

// A table has no children, so a valid parent has no rows. The header row is not counted.
int ModeloFlex::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : filas_ - 1; }
int ModeloFlex::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas_; }

QVariant ModeloFlex::data(const QModelIndex& i, int rol) const {
    if (!i.isValid()) return {};
    const CeldaFlex& c = Celda(i.row() + 1, i.column());
    switch (rol) {
    // Column 0 goes through Texto because its row numbers are not stored.
    case Qt::DisplayRole: return i.column() == 0 ? Texto(i.row() + 1, 0) : c.texto;
    case Qt::BackgroundRole:
        if (c.fondo.isValid()) return c.fondo;
        return i.column() == 0 ? colorFijo : colorFondo;
    case Qt::FontRole:
        if (c.negrita) { QFont f; f.setBold(true); return f; }
        return {};
    case Qt::TextAlignmentRole: {
        // No alignment set reads as 0, which falls back to left and vertically centred.
        const Qt::Alignment a = alineacion_.value(i.column());
        return QVariant::fromValue(a ? a : (Qt::AlignLeft | Qt::AlignVCenter));
    }
    default: return {};
    }
}

QVariant ModeloFlex::headerData(int seccion, Qt::Orientation o, int rol) const {
    if (o != Qt::Horizontal) return QAbstractTableModel::headerData(seccion, o, rol);
    const CeldaFlex& c = Celda(0, seccion);
    switch (rol) {
    case Qt::DisplayRole: return c.texto;
    case Qt::BackgroundRole: return c.fondo.isValid() ? QVariant(c.fondo) : QVariant();
    // Header labels are bold whatever the cell's negrita says.
    case Qt::FontRole: { QFont f; f.setBold(true); return f; }
    default: return {};
    }
}

// ---------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* padre) : QTableView(padre), modelo_(new ModeloFlex(this)) {
    setModel(modelo_);
    // A page's texts drawn from a layout kept per text: the style's own
    // item laid each cell's text out three times at every paint (a new
    // page's first paint, some 200 cells, cost 7–10 ms).
    setItemDelegate(new DelegadoTexto(this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Connected after setModel, so the view has already handled the reset and dropped its current
    // index when this runs.
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        fila_ = std::min(fila_, Rows() - 1);
        col_ = std::min(col_, Cols() - 1);
        // Any range set by SetRowSel or SetColSel belonged to the old page.
        filaSel_ = colSel_ = -1;
        // A new page keeps the operator's cell. Left without a current cell,
        // the view took the first one (the row numbers' column) as soon as
        // it got the focus back, and the next load sorted by another column.
        if (fila_ >= 1 && col_ >= 0 && selectionModel()) {
            // For the host the cell has not changed, so no signals are sent.
            moviendo_ = true;
            selectionModel()->setCurrentIndex(modelo_->index(fila_ - 1, col_), QItemSelectionModel::NoUpdate);
            moviendo_ = false;
        }
    });
}

// An unchanged count returns early and spares the reset, which would rebuild the view.
void FlexGrid::SetRows(int n) {
    if (n == Rows()) return;
    modelo_->Dimensionar(n, Cols());
}

void FlexGrid::SetCols(int n) { modelo_->Dimensionar(Rows(), n); }

// Gives the text as shown, row numbers included; out of range throws.
QString FlexGrid::TextMatrix(int fila, int col) const {
    if (fila < 0 || fila >= Rows() || col < 0 || col >= Cols()) throw std::out_of_range("Subíndice fuera del intervalo");
    return modelo_->Texto(fila, col);
}

void FlexGrid::SetTextMatrix(int fila, int col, const QString& texto) {
    modelo_->CeldaEditable(fila, col).texto = texto;
    modelo_->Cambiada(fila, col);
}

void FlexGrid::SetRow(int fila) {
    if (fila < 0 || fila >= Rows()) throw std::out_of_range("Fila no valida");
    fila_ = fila;
    filaSel_ = -1;
    // Row 0 can be the grid's current row, but the view has no index for it and keeps its own. The
    // flag stops currentChanged from emitting signals and from rewriting fila_ and col_.
    if (fila >= 1) {
        moviendo_ = true;
        setCurrentIndex(modelo_->index(fila - 1, std::max(col_, 0)));
        moviendo_ = false;
    }
}

void FlexGrid::SetCol(int col) {
    if (col < 0 || col >= Cols()) throw std::out_of_range("Columna no valida");
    col_ = col;
    colSel_ = -1;
    if (fila_ >= 1) {
        moviendo_ = true;
        setCurrentIndex(modelo_->index(fila_ - 1, col));
        moviendo_ = false;
    }
}

// The end of the selection opposite the current row, unless SetRowSel fixed one. With model rows 2
// to 6 selected, current row 3 gives 7 and current row 7 gives 3.
int FlexGrid::RowSel() const {
    if (filaSel_ >= 0) return filaSel_;
    const auto sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (sel.isEmpty()) return fila_;
    int menor = sel.first().row(), mayor = menor;
    for (const auto& i : sel) { menor = std::min(menor, i.row()); mayor = std::max(mayor, i.row()); }
    return (fila_ - 1 == menor) ? mayor + 1 : menor + 1;
}

// As RowSel, but columns have no offset between grid and model.
int FlexGrid::ColSel() const {
    if (colSel_ >= 0) return colSel_;
    const auto sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (sel.isEmpty()) return col_;
    int menor = sel.first().column(), mayor = menor;
    for (const auto& i : sel) { menor = std::min(menor, i.column()); mayor = std::max(mayor, i.column()); }
    return col_ == menor ? mayor : menor;
}

// Just stores the value RowSel reports: the view's selection is untouched and the range is not
// checked. A negative value, or the next move, brings back the view's own selection.
void FlexGrid::SetRowSel(int fila) { filaSel_ = fila; }
void FlexGrid::SetColSel(int col) { colSel_ = col; }

namespace {

int DpiValido(int dpi) { return dpi > 0 ? dpi : 96; }

// There are 1440 twips to the inch: 20 pixels are 300 twips at 96 dpi and 240 at 120.
int TwipsA(int pixeles, int dpi) { return int(std::lround(pixeles * 1440.0 / DpiValido(dpi))); }

} // namespace

int FlexGrid::Twips(int pixeles) const { return TwipsA(pixeles, logicalDpiX()); }

// Rounding makes the trip back inexact: at 96 dpi, 100 twips become 7 pixels, which read back as
// 105.
int FlexGrid::Pixeles(int twips) const { return int(std::lround(twips * DpiValido(logicalDpiX()) / 1440.0)); }

int FlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= Cols()) return 0;
    return isColumnHidden(col) ? 0 : Twips(columnWidth(col));
}

// Zero or less hides the column and a positive width shows it again. Tiny widths get one pixel: 5
// twips at 96 dpi would round to 0.
void FlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= Cols()) return;
    if (twips <= 0) { setColumnHidden(col, true); return; }
    setColumnHidden(col, false);
    setColumnWidth(col, std::max(1, Pixeles(twips)));
}

int FlexGrid::AnchoTexto(const QString& texto) const {
    // Asked for the same few texts on every page shown; shaping them is dear.
    const int dpi = logicalDpiX();
    // Cached widths hold for one font and one dpi; a change of either drops them all.
    if (!(font() == fuenteAnchos_) || dpi != dpiAnchos_) {
        anchos_.clear();
        fuenteAnchos_ = font();
        dpiAnchos_ = dpi;
    }
    auto it = anchos_.constFind(texto);
    if (it == anchos_.cend()) {
        // Emptied before inserting, so the cache stays bounded and the new iterator stays valid.
        if (anchos_.size() > 256) anchos_.clear();
        it = anchos_.insert(texto, fontMetrics().horizontalAdvance(texto));
    }
    return TwipsA(*it, dpi);
}

// Acts on the current cell, header row included. An invalid colour returns the cell to the grid's
// own.
void FlexGrid::SetCellBackColor(const QColor& c) {
    modelo_->CeldaEditable(fila_, col_).fondo = c;
    modelo_->Cambiada(fila_, col_);
}

QColor FlexGrid::CellBackColor() const { return modelo_->Celda(fila_, col_).fondo; }

void FlexGrid::SetCellFontBold(bool negrita) {
    modelo_->CeldaEditable(fila_, col_).negrita = negrita;
    modelo_->Cambiada(fila_, col_);
}

// Empties the cells through a load of null texts, so colours, bold, alignments and row numbers go
// too. The size is kept, except that a grid with just the header row gets a data row.
void FlexGrid::Clear() {
    const int f = Rows(), c = Cols();
    QStringList vacios;
    for (int i = 0; i < c; ++i) vacios << QString();
    QVector<QString> celdas(qsizetype(f - 1) * c);
    modelo_->Cargar(vacios, celdas, c);
}

// The codes are Windows virtual-key codes: F5 gives 112 + 4 = 116. Keys not listed keep their low
// 16 bits.
int FlexGrid::CodigoTecla(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return k & 0xFFFF;
    }
}

// The bits add up: Ctrl+Shift is 3.
int FlexGrid::EstadoShift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    int codigo = CodigoTecla(e->key());
    int shift = EstadoShift(e->modifiers());
    // The hook can stop the key by returning true or by setting the code to 0. Any other change to
    // codigo or shift has no effect, since the view gets the original event.
    if (alTeclaAbajo && alTeclaAbajo(codigo, shift)) return;
    if (codigo == 0) return;
    // Just keys that produce text get here; the hook sees the first UTF-16 unit and can set it to
    // 0 to swallow the key.
    if (!e->text().isEmpty() && alTeclaPresionada) {
        int ascii = e->text().at(0).unicode();
        alTeclaPresionada(ascii);
        if (ascii == 0) return;
    }
    QTableView::keyPressEvent(e);
}

void FlexGrid::keyReleaseEvent(QKeyEvent* e) {
    int codigo = CodigoTecla(e->key());
    int shift = EstadoShift(e->modifiers());
    // Whatever the hook changes, the release still reaches the view.
    if (alTeclaArriba) alTeclaArriba(codigo, shift);
    QTableView::keyReleaseEvent(e);
}

void FlexGrid::mousePressEvent(QMouseEvent* e) {
    const int boton = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
    // Runs before the view handles the press, so the hook still sees the previous current cell.
    // Buttons other than left and right are reported as 4.
    if (alBotonAbajo)
        alBotonAbajo(boton, EstadoShift(e->modifiers()), float(Twips(e->position().x())), float(Twips(e->position().y())));
    QTableView::mousePressEvent(e);
}

void FlexGrid::focusInEvent(QFocusEvent* e) {
    // The view updates itself first, so listeners find it in its new state.
    QTableView::focusInEvent(e);
    emit GanoFoco();
}

void FlexGrid::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    emit PerdioFoco();
}

void FlexGrid::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QTableView::currentChanged(actual, anterior);
    // Moves made by code have already stored their cell. An invalid index, as after a reset, must
    // not wipe the remembered one.
    if (moviendo_ || !actual.isValid()) return;
    filaSel_ = colSel_ = -1;
    // The order matters to listeners: during Salio, Row and Col still name the cell being left;
    // from FilaColCambio on they name the new one. Salio is sent even if there was no previous
    // cell.
    emit Salio();
    fila_ = actual.row() + 1;
    col_ = actual.column();
    emit FilaColCambio();
    emit Entro();
}
