/*
 * Implements the ServicioDialogos interface with modal Qt boxes and file pickers: those calls
 * return only once the operator has answered, while TerminarPrograma ends the process and never
 * returns.
 */
#pragma once
// The program's dialog service: real Qt boxes.

#include "dialogos.h"

class DialogosQt : public ServicioDialogos {
public:
    int Mensaje(const QString& texto, int estilo, const QString& titulo) override;
    QString Entrada(const QString& texto, const QString& titulo, const QString& inicial, bool* ok) override;
    QString ElegirArchivo(const QString& titulo, const QString& carpeta, const QString& filtro, bool guardar) override;
    QStringList ElegirArchivos(const QString& titulo, const QString& carpeta, const QString& filtro) override;
    void TerminarPrograma(int codigo) override;
};
