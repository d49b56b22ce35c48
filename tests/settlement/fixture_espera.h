#pragma once

// The main form's tests that meet another station's hold through the
// window: the banner installed, and a bound short enough that a Cancel that
// does not answer fails the test soon instead of waiting two minutes.

#include "cartel.h"
#include "dll_display.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"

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

    std::shared_ptr<Dll_Display> cartel_ = std::make_shared<Dll_Display>();
};
