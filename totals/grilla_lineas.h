#pragma once
// A voucher line grid as the engine sees it: rows of text cells, row 0 the
// heading, a current row. The sales-entry form and the closing dialog show
// the same table through a widget adapter; the engine never needs a window.

#include <QList>
#include <QString>
#include <QStringList>

class GrillaLineas {
public:
    GrillaLineas(int filas = 1, int columnas = 1);

    int Rows() const { return int(celdas_.size()); }
    int Cols() const { return columnas_; }
    void SetRows(int filas);
    void SetCols(int columnas);

    // A cell outside the grid is a failed grid access (std::out_of_range),
    // as the control reports it.
    QString TextMatrix(int fila, int columna) const;
    void SetTextMatrix(int fila, int columna, const QString& texto);

    int Row = 0;

private:
    void Comprobar(int fila, int columna) const;
    QList<QStringList> celdas_;
    int columnas_ = 1;
};

// Column counts of the three line grids.
namespace ColumnasGrilla {
constexpr int Tareas = 24;
constexpr int Articulos = 120;
constexpr int OtrosConceptos = 7;
}
