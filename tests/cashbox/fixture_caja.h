#pragma once
// Fixture of the cash box tests: a fresh database with the demo company
// (books, accounts, cash accounts and their denominations, VAT conditions,
// occasional suppliers) and a session of the demo user.

#include "base_prueba.h"
#include "demo_bd.h"
#include "recordset.h"
#include "sesion.h"

#include <QDate>
#include <QString>

class FixtureCaja : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c());
        dia = DemoBD::DiaDeLaDemo(c());
        gSesion().usuario = "ADMIN";
        gSesion().caja = "1";
        gSesion().unidadNegocio = "   1";
    }
    void Config(const QString& clave, const QString& valor) {
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(?)", {clave});
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, ?)", {clave.toUpper(), valor});
    }
    void SinConfig(const QString& clave) {
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(?)", {clave});
    }
    // The demo's day, as the data says it: the clock may have passed
    // midnight since the demo was built.
    QString Hoy() const { return dia.toString("dd/MM/yyyy"); }
    QDate dia;
    QVariant Valor(const QString& sql, const QVariantList& v = {}) { return c().Escalar(sql, v); }
};
