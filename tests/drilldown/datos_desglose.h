#pragma once
// Documents stored as the program and its demo store them (type codes upper
// case, branch and number with their zeros, a receipt's line 1 negative and
// on the credit side, a payment order's line 1 on the debit side), for the
// drill-down page tests.

#include "apertura_desglose.h"
#include "base_prueba.h"

#include <QDate>
#include <QDir>

class ConexionDatos;

void CargarDatosDesglose(ConexionDatos& c);

// Those documents, the drill-down opening into a temporary folder on a
// fixed day, and the opened viewers let go after each test.
class BaseDesglose : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CargarDatosDesglose(c());
        carpeta = dir.filePath("tmp");
        QDir().mkpath(carpeta);
        desglose::InstalarDesglose(nullptr, dialogos);
        desglose::AperturaDesglose& ap = desglose::AperturaPrograma();
        ap.carpeta = carpeta;
        ap.hoy = QDate(2026, 3, 7);
    }
    void TearDown() override {
        desglose::LiberarDesglose();
        BasePrueba::TearDown();
    }
    QString carpeta;
};
