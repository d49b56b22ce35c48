#pragma once
// The main form as the operator starts it: a salesman's route of a day
// loaded and the cash account chosen in "Medio de Pago".

#include "frm_cobranzas_reparto.h"
#include "sesion.h"

#include <QComboBox>
#include <QLineEdit>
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
