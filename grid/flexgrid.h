#pragma once
// The grid's inner table: a QTableView over a model of cell texts and
// colours, addressed the way hosts address a flex grid: row 0 is the fixed
// header row, column 0 the fixed ordinal column, `TextMatrix(r, c)`,
// `Rows`, `Cols`, `Row`, `Col`, `RowSel`, `ColWidth` (in twips).

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QTableView>
#include <QVector>
#include <functional>

struct CeldaFlex {
    QString texto;
    QColor fondo;          // invalid: the grid's own colour
    bool negrita = false;
};

class ModeloFlex : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloFlex(QObject* padre = nullptr);

    int Filas() const { return filas_; }
    int Columnas() const { return columnas_; }
    void Dimensionar(int filas, int columnas);
    // Replaces everything at once: header texts and rows. Each row's texts
    // fill the cells from column `desde` on (the columns before stay empty).
    void Cargar(const QStringList& encabezados, const QVector<QVector<QString>>& filas, int desde = 0);
    // The same from one block of texts, `columnasOrigen` per row. The texts
    // are moved into the cells, and the texts they replace are left in
    // `celdas` for the caller to release. With `bloque`, a page much shorter
    // than the last hands the whole old block of cells there instead (one
    // move, not one per cell), for the caller to release too.
    void Cargar(const QStringList& encabezados, QVector<QString>& celdas, int columnasOrigen, int desde = 0,
                QVector<CeldaFlex>* bloque = nullptr);
    const CeldaFlex& Celda(int fila, int col) const;
    // A cell's text as shown: a cell of the row numbers (see Numerar) with
    // no text of its own shows its number.
    QString Texto(int fila, int col) const;
    // Data rows 1..`filas` show `primero` + row - 1 in column 0 without
    // storing it (a page's row numbers); `filas` 0 numbers none. A new load
    // numbers none.
    void Numerar(qint64 primero, int filas);
    CeldaFlex& CeldaEditable(int fila, int col);
    void Cambiada(int fila, int col);
    void FijarAlineacion(int col, Qt::Alignment a);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

    QColor colorFijo{230, 230, 230};
    QColor colorFondo{250, 250, 250};

private:
    int filas_ = 0, columnas_ = 0;
    QVector<CeldaFlex> celdas_; // row by row, filas_ x columnas_
    QVector<Qt::Alignment> alineacion_;
    qint64 primerNumero_ = 0;
    int filasNumeradas_ = 0;
};

class FlexGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Cols READ Cols)
    Q_PROPERTY(int Rows READ Rows)
public:
    explicit FlexGrid(QWidget* padre = nullptr);

    ModeloFlex* Modelo() const { return modelo_; }

    int Rows() const { return modelo_->Filas(); }
    void SetRows(int n);
    int Cols() const { return modelo_->Columnas(); }
    void SetCols(int n);
    QString TextMatrix(int fila, int col) const;
    void SetTextMatrix(int fila, int col, const QString& texto);
    QString TextArray(int col) const { return TextMatrix(0, col); }

    int Row() const { return fila_; }
    void SetRow(int fila);
    int Col() const { return col_; }
    void SetCol(int col);
    int RowSel() const;
    int ColSel() const;
    void SetRowSel(int fila);
    void SetColSel(int col);

    Q_INVOKABLE int ColWidth(int col) const;          // twips
    Q_INVOKABLE void SetColWidth(int col, int twips);
    int Twips(int pixeles) const;
    int Pixeles(int twips) const;
    // Width in twips of a text in the grid's font.
    int AnchoTexto(const QString& texto) const;

    // The current cell's colour and weight.
    void SetCellBackColor(const QColor& c);
    QColor CellBackColor() const;
    void SetCellFontBold(bool negrita);
    void Clear();

    // Key codes and shift state as hosts know them (13 Enter, 33 PgUp, 34
    // PgDn, 37-40 arrows, 46 Delete; shift 1, ctrl 2, alt 4).
    static int CodigoTecla(int teclaQt);
    static int EstadoShift(Qt::KeyboardModifiers m);

    // Hooks of the owning control; a key hook returning true consumes the key.
    std::function<bool(int& codigo, int& shift)> alTeclaAbajo;
    std::function<void(int& ascii)> alTeclaPresionada;
    std::function<void(int& codigo, int& shift)> alTeclaArriba;
    std::function<void(int boton, int shift, float x, float y)> alBotonAbajo;

signals:
    void Entro();          // a cell became current
    void Salio();          // a cell stopped being current
    void FilaColCambio();
    void GanoFoco();
    void PerdioFoco();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;

private:
    ModeloFlex* modelo_;
    int fila_ = 0, col_ = 0;
    int filaSel_ = -1, colSel_ = -1;
    bool moviendo_ = false;
    // Widths in pixels of texts measured in the font they were measured in.
    mutable QHash<QString, int> anchos_;
    mutable QFont fuenteAnchos_;
    mutable int dpiAnchos_ = 0;
};
