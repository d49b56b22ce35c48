#pragma once

// The main form's tests that meet another station's hold through the
// window: the banner installed, and a bound short enough that a Cancel that
// does not answer fails the test soon instead of waiting two minutes.

#include "../grid/lector_xlsx.h"
#include "cartel.h"
#include "dll_display.h"
#include "fixture_cobranzas.h"
#include "exportar_excel_reportes.h"
#include "frm_cobranzas_reparto.h"
#include "frm_control_reparto.h"
#include "moneda.h"
#include "operador.h"
#include "utilidades.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTableWidget>
#include <QTimer>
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

    // The closing report that pulsar() opens: its figures as its window shows
    // them and as its "Exportar a Excel" writes them (label -> text, cell),
    // and the workbook, which the caller removes.
    struct InformeEnVentana {
        QHash<QString, QString> pantalla;
        QHash<QString, CeldaXlsx> libro;
        QString archivo;
    };
    template <class Pulsar>
    InformeEnVentana LeerInforme(Pulsar pulsar) {
        InformeEnVentana r;
        ModExportarExcel::EstablecerAbridor([&](const QString& a) {
            if (a.endsWith(".xlsx")) r.archivo = a;
            else QFile::remove(a);
            return true;
        });
        QTimer reloj;
        reloj.setInterval(20);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            auto* d = qobject_cast<reports::FrmControlReparto*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            reloj.stop();
            for (int i = 0; i < d->Grid->rowCount(); ++i)
                if (d->Grid->item(i, 0) && d->Grid->item(i, 1))
                    r.pantalla[d->Grid->item(i, 0)->text()] = d->Grid->item(i, 1)->text().trimmed();
            ClicEnVentana(d->CmdExcel);
            ClicEnVentana(d->CmdAceptar);
        });
        reloj.start();
        pulsar();
        EXPECT_FALSE(r.archivo.isEmpty()) << (dialogos->mostrados.isEmpty() ? std::string()
                                                                           : dialogos->mostrados.last().texto.toStdString());
        if (!r.archivo.isEmpty()) {
            const auto celdas = CeldasXlsx(r.archivo);
            for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
                if (it.key().startsWith('A')) r.libro[it.value().valor] = celdas.value("B" + it.key().mid(1));
        }
        ModExportarExcel::EstablecerAbridor(nullptr);
        return r;
    }

    std::shared_ptr<Dll_Display> cartel_ = std::make_shared<Dll_Display>();
};
