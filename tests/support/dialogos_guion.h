#pragma once
// Scripted dialog service: answers queued by the test, everything shown recorded.

#include "dialogos.h"

#include <QList>
#include <QQueue>
#include <QString>

struct MensajeMostrado {
    QString texto;
    int estilo;
    QString titulo;
};

class DialogosGuion : public ServicioDialogos {
public:
    QQueue<int> respuestas;          // next answers to message boxes
    QQueue<QString> entradas;        // next answers to input boxes
    QList<MensajeMostrado> mostrados;
    QList<int> finales;              // codes of TerminarPrograma calls

    int Mensaje(const QString& texto, int estilo, const QString& titulo) override;
    QString Entrada(const QString& texto, const QString& titulo, const QString& inicial, bool* ok) override;
    QQueue<QString> archivos;        // next files chosen in file dialogs (none: cancelled)
    QString ElegirArchivo(const QString&, const QString&, const QString&, bool) override {
        return archivos.isEmpty() ? QString() : archivos.dequeue();
    }
    void TerminarPrograma(int codigo) override { finales << codigo; }
};

// A save's own word that every receipt went through: its closing message is
// the last box shown. (The form's error flag is no such sign: the reload
// after a good save sets it, as every load does.)
inline bool GraboSinFallas(const DialogosGuion& d) {
    return !d.mostrados.isEmpty() && d.mostrados.last().texto == QString::fromUtf8("Comprobantes Aplicados con éxito!!!");
}
