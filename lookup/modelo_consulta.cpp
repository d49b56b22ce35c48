/*
 * Holds the rows of a look-up list and serves them to a Qt view as a flat table. Rows arrive in
 * batches through AgregarFilas and are read back by data(), while changes go through the Fijar
 * methods, which announce them to the view. A row may hold fewer texts than there are headings, so
 * cells are read with a bounds check that yields an empty text. Sorting reorders the stored rows
 * themselves, so row numbers kept by a caller do not survive it.
 */
#include "modelo_consulta.h"

#include <QFont>
#include <algorithm>

// The column count comes from the headings, so a change of columns needs this full reset; Vaciar
// keeps headings and marks.
void ModeloConsulta::Reiniciar(const QStringList& encabezados, bool marcas) {
    beginResetModel();
    encabezados_ = encabezados;
    filas_.clear();
    marcas_ = marcas;
    endResetModel();
}

void ModeloConsulta::Vaciar() {
    beginResetModel();
    filas_.clear();
    endResetModel();
}

void ModeloConsulta::AgregarFilas(QVector<Fila>&& filas) {
    // An empty batch would announce a range whose end lies before its start, which Qt does not
    // allow.
    if (filas.isEmpty()) return;
    // First and last new row: with 100 rows held and 50 arriving, 100 to 149. It must be called
    // before filas_ grows.
    beginInsertRows(QModelIndex(), filas_.size(), filas_.size() + filas.size() - 1);
    // The first batch is taken over whole, without copying its rows.
    if (filas_.isEmpty()) filas_ = std::move(filas);
    else filas_ += filas;
    endInsertRows();
}

void ModeloConsulta::AgregarFila(const QStringList& textos, Qt::CheckState marca) {
    Fila f;
    f.textos = QVector<QString>(textos.begin(), textos.end());
    f.marca = marca;
    QVector<Fila> v{f};
    AgregarFilas(std::move(v));
}

QString ModeloConsulta::Texto(int fila, int columna) const {
    if (fila < 0 || fila >= filas_.size()) return QString();
    return filas_[fila].textos.value(columna);
}

void ModeloConsulta::FijarTexto(int fila, int columna, const QString& texto) {
    if (fila < 0 || fila >= filas_.size() || columna < 0) return;
    auto& t = filas_[fila].textos;
    // Rows can be shorter than the headings: setting column 4 in a row of 2 texts first grows it
    // to 5, the gap staying empty.
    if (t.size() <= columna) t.resize(columna + 1);
    t[columna] = texto;
    emit dataChanged(index(fila, columna), index(fila, columna));
}

void ModeloConsulta::FijarMarca(int fila, Qt::CheckState marca) {
    if (fila < 0 || fila >= filas_.size()) return;
    filas_[fila].marca = marca;
    emit dataChanged(index(fila, 0), index(fila, 0), {Qt::CheckStateRole});
}

// A valid parent is a cell, and cells of a table have no children.
int ModeloConsulta::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : filas_.size(); }

int ModeloConsulta::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : encabezados_.size(); }

QVariant ModeloConsulta::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || i.row() >= filas_.size()) return {};
    const Fila& f = filas_[i.row()];
    switch (role) {
    case Qt::DisplayRole:
        return f.textos.value(i.column());
    case Qt::CheckStateRole:
        return marcas_ && i.column() == 0 ? QVariant(int(f.marca)) : QVariant();
    case Qt::ForegroundRole:
        return f.color.isValid() ? QVariant(f.color) : QVariant();
    // The special font goes only with a row that has its own colour; the others fall back to the
    // view's.
    case Qt::FontRole:
        return f.color.isValid() ? QVariant(fuenteColor_) : QVariant();
    default:
        return {};
    }
}

bool ModeloConsulta::setData(const QModelIndex& i, const QVariant& value, int role) {
    // Check marks in the first column are the one thing a view can edit; texts change through
    // FijarTexto.
    if (!i.isValid() || role != Qt::CheckStateRole || !marcas_ || i.column() != 0) return false;
    FijarMarca(i.row(), Qt::CheckState(value.toInt()));
    return true;
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex& i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (marcas_ && i.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return encabezados_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ModeloConsulta::sort(int column, Qt::SortOrder order) {
    static const QString vacio;
    // Returns a reference to avoid copying a text per comparison; the static empty text makes that
    // possible for short rows.
    auto texto = [&](int f) -> const QString& {
        const QStringList& t = filas_[f].textos;
        return column >= 0 && column < t.size() ? t.at(column) : vacio;
    };
    auto antes_ = [&](int a, int b) {
        // Compares character codes, with case and without locale, so "10" comes before "9".
        const int c = texto(a).compare(texto(b));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    // The list usually arrives in the order asked for (the query's own):
    // a stable sort of it changes nothing, so it is skipped.
    bool ordenada = true;
    for (int i = 1; i < filas_.size() && ordenada; ++i) ordenada = !antes_(i, i - 1);
    if (ordenada) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the announcement above, when views have saved their selection as persistent
    // indexes.
    const QModelIndexList antes = persistentIndexList();
    QVector<int> posicion(filas_.size());
    for (int i = 0; i < posicion.size(); ++i) posicion[i] = i;
    // Sorts row numbers, not rows; being stable, it leaves equal texts in their previous order.
    std::stable_sort(posicion.begin(), posicion.end(), antes_);
    QVector<Fila> ordenadas;
    ordenadas.reserve(filas_.size());
    QVector<int> nueva(filas_.size());
    for (int i = 0; i < posicion.size(); ++i) {
        ordenadas << std::move(filas_[posicion[i]]);
        // The inverse map, old row to new. Rows C, A, B sort as posicion 1, 2, 0, so nueva is 2,
        // 0, 1: C moves from row 0 to row 2.
        nueva[posicion[i]] = i;
    }
    filas_ = std::move(ordenadas);
    QModelIndexList despues;
    for (const QModelIndex& p : antes) despues << index(nueva.value(p.row()), p.column());
    changePersistentIndexList(antes, despues);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
