#pragma once
// What the totals engine needs of the voucher closing dialog. The real
// dialog (FrmMvVentasTotales) lives with the dialog's own subsystem; tests
// use a fake. Setting a hand-over variable never loads the dialog.

#include "moneda.h"

#include <QString>
#include <functional>
#include <memory>

class DialogoTotales {
public:
    virtual ~DialogoTotales() = default;

    // Hand-over variables read by the engine before the dialog is shown.
    QString pCondicionIVA;
};

// Creates the dialog instance a totals record owns; without a factory the
// record has no dialog and behaves as one that was never loaded.
using FabricaDialogoTotales = std::function<std::unique_ptr<DialogoTotales>()>;
void InstalarFabricaDialogoTotales(FabricaDialogoTotales fabrica);
std::unique_ptr<DialogoTotales> CrearDialogoTotales();
