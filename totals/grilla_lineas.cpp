/*
 * Keeps a rectangular table of text cells. Resizing pads with empty strings or trims from the end,
 * and cell reads and writes share one bounds check that throws before the list is indexed.
 */
#include "grilla_lineas.h"

#include <stdexcept>

GrillaLineas::GrillaLineas(int filas, int columnas) {
    // Columns go first because SetRows builds each new row columnas_ cells wide; in the other
    // order SetCols would have to widen them.
    SetCols(columnas);
    SetRows(filas);
}

void GrillaLineas::SetRows(int filas) {
    if (filas < 0) filas = 0;
    while (celdas_.size() > filas) celdas_.removeLast();
    while (celdas_.size() < filas) {
        QStringList fila;
        for (int i = 0; i < columnas_; ++i) fila << QString();
        celdas_ << fila;
    }
}

void GrillaLineas::SetCols(int columnas) {
    if (columnas < 1) columnas = 1;
    columnas_ = columnas;
    for (QStringList& fila : celdas_) {
        while (fila.size() > columnas_) fila.removeLast();
        while (fila.size() < columnas_) fila << QString();
    }
}

void GrillaLineas::Comprobar(int fila, int columna) const {
    if (fila < 0 || fila >= celdas_.size() || columna < 0 || columna >= columnas_)
        throw std::out_of_range("Subscript out of range");
}

QString GrillaLineas::TextMatrix(int fila, int columna) const {
    Comprobar(fila, columna);
    return celdas_[fila][columna];
}

void GrillaLineas::SetTextMatrix(int fila, int columna, const QString& texto) {
    Comprobar(fila, columna);
    celdas_[fila][columna] = texto;
}
