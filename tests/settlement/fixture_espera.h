#pragma once

// The main form's tests that meet another station's hold through the
// window: the banner installed, and a bound short enough that a Cancel that
// does not answer fails the test soon instead of waiting two minutes.

#include "cartel.h"
#include "dll_display.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "moneda.h"
#include "operador.h"
#include "utilidades.h"

#include <QApplication>
#include <QTreeWidget>
#include <memory>

class FixtureEsperaCobranzas : public FixtureCobranzas {
protected:
    void SetUp() override {
        FixtureCobranzas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstalarCartel(cartel_);
        c().FijarEsperaOcupada(20000);
    }
    void TearDown() override {
        InstalarCartel(nullptr);
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
        FixtureCobranzas::TearDown();
    }
    static void Enfocar(FrmCobranzasReparto& f) {
        QApplication::setActiveWindow(&f);
        f.ListView1->setFocus();
    }
    static QTreeWidgetItem* Item(FrmCobranzasReparto& f, const QString& comprobante) {
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(2) == comprobante) return f.ListView1->topLevelItem(i);
        return nullptr;
    }
    // A box's whole text replaced by typing, as an operator does, then Enter.
    static void TeclearEnCaja(QWidget* caja, const QString& texto) {
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, texto);
        TeclaEnVentana(caja, Qt::Key_Return);
    }
    // TOTAL GASTOS as the window's totals label shows it.
    static Moneda TotalGastosMostrado(const FrmCobranzasReparto& f) {
        const QString t = f.LblTotal->text();
        const int i = t.indexOf("TOTAL GASTOS:");
        return i < 0 ? Moneda::DesdeEntero(-999999) : Utilidades::TextoAMoneda(t.mid(i + 13).trimmed());
    }

    std::shared_ptr<Dll_Display> cartel_ = std::make_shared<Dll_Display>();
};
