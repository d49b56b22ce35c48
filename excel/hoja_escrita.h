#pragma once
// What an export wrote into its sheet, cell by cell as the sheet shows it
// (amounts and dates in their number formats), with each column's width and
// format: the columns are set once, when the sheet is complete, and the
// print preview draws the sheet from it.

#include <QString>
#include <QVector>

struct lxw_format;
struct lxw_worksheet;

struct CeldaHoja {
    enum class Tipo { Normal, Titulo, Encabezado };
    QString texto;
    bool derecha = false; // numbers and dates stand right, as in the sheet
    Tipo tipo = Tipo::Normal;
};

class HojaEscrita {
public:
    // 0-based sheet row and column.
    void Poner(int fila, int columna, const CeldaHoja& celda);
    void Ancho(int columna, double caracteres);
    void Formato(int columna, lxw_format* formato);
    // Every column that holds a text gets the width of its longest one, as
    // Excel's AutoFit.
    void Autoajustar();
    // Writes the columns' widths and formats into the sheet.
    void Aplicar(lxw_worksheet* hoja) const;

    // The column-header row, repeated at the top of every printed page.
    int filaEncabezado = -1;

    const QVector<QVector<CeldaHoja>>& Filas() const { return filas_; }
    // A column's width in characters (Excel's default where none was set),
    // never narrower than the longest word of its header.
    double AnchoDe(int columna) const;
    int Columnas() const;

private:
    void Crecer(int columna);
    double MinimoEncabezado(int columna) const;
    QVector<QVector<CeldaHoja>> filas_;
    QVector<double> anchos_;             // < 0: not set
    QVector<lxw_format*> formatos_;
};

// Draws the sheet as it prints into a PDF (A4, landscape when asked): the
// columns on the page's width, shrunk to 8 points at the least, those that
// still do not fit on further pages (down, then over); a text longer than its
// room in more lines of its cell (a header's words whole); rows over as many
// pages as they need, the header row repeated on each. Throws
// std::runtime_error when the file cannot be written.
void EscribirVistaPrevia(const HojaEscrita& hoja, const QString& destino, bool apaisada);
