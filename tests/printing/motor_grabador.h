#pragma once
// A report engine that records what it is asked to print, for the voucher
// print tests: no window, no file.

#include "motorreportes.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <ostream>
#include "qstring_gtest.h"

struct ImpresionGrabada {
    QString reporte;
    QStringList formulas;
    QString seleccion;
    QVariantList valores;
    int destino = 0;
    // Value of a formula as the layout reads it (the last one of that name).
    QString Formula(const QString& nombre) const;
};

class MotorGrabador : public MotorReportes {
public:
    QList<ImpresionGrabada> impresiones;
    QList<int> finales;
    bool Imprimir(const QString& reporte, const QStringList& formulas, const QString& seleccion,
                  const QVariantList& valoresSeleccion, const QString& = QString()) override {
        impresiones << ImpresionGrabada{reporte, formulas, seleccion, valoresSeleccion, Destino};
        return true;
    }
    void Finalizar(int codigo) override { finales << codigo; }
};
