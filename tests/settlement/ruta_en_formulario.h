#pragma once
// The main form as the operator starts it: a salesman's route of a day
// loaded and the cash account chosen in "Medio de Pago".

#include "frm_cobranzas_reparto.h"
#include "sesion.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

inline void ElegirCuentaCaja(FrmCobranzasReparto& f, const QString& cuenta) {
    for (int i = 0; i < f.CmbMediosDePago->count(); ++i)
        if (f.CmbMediosDePago->itemData(i).toString().mid(200).trimmed() == cuenta) f.CmbMediosDePago->setCurrentIndex(i);
    ASSERT_EQ(f.CuentaSeleccionada(), cuenta);
}

inline void CargarRutaEnFormulario(FrmCobranzasReparto& f, const QString& vendedor, const QString& fecha,
                                   const QString& cuenta) {
    f.Inicializa();
    f.UNegocioActual = "1";
    gSesion().caja = "1";
    f.txtfields[1]->setText(vendedor);
    f.txtfields[0]->setText(fecha);
    f.CmdBuscar_Click();
    ElegirCuentaCaja(f, cuenta);
}

// A document's row in the list, by its voucher.
inline QTreeWidgetItem* FilaDelDocumento(FrmCobranzasReparto& f, const QString& comprobante) {
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
        if (f.ListView1->topLevelItem(i)->text(2) == comprobante) return f.ListView1->topLevelItem(i);
    return nullptr;
}

// The point of a document's cell in the window, scrolled to as the operator would.
inline QPoint CeldaEnVentana(FrmCobranzasReparto& f, QTreeWidgetItem* item, int columna) {
    QTreeWidget* l = f.ListView1;
    l->scrollTo(l->model()->index(l->indexOfTopLevelItem(item), columna));
    const int x = l->header()->sectionViewportPosition(columna) + l->columnWidth(columna) / 2;
    return l->viewport()->mapTo(&f, QPoint(x, l->visualItemRect(item).center().y()));
}
