#pragma once
// Shared fixture of the totals engine tests: settings as the program stores
// them (upper-case keys in the "DATOS" group) and grids with text cells.

#include "base_prueba.h"
#include <QLocale>
#include <ostream>
#include "sesion.h"
#include "totales.h"
#include "utilidades.h"
#include "qstring_gtest.h"

inline Moneda M(const char* texto) { return Moneda::DesdeTexto(QString::fromUtf8(texto)); }

class TotalesBase : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gSesion().cantidadDecimales = "2";
        gSesion().maderera = false;
        gSesion().usaMultiplesMonedas = false;
    }
    void Config(const QString& clave, const QString& valor) {
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(?)", {clave});
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, ?)",
                     {clave.toUpper(), valor});
    }
};

inline void PrintTo(const Moneda& m, std::ostream* os) { *os << m.Texto(4).toStdString(); }

// A grid text as the locale writes it: "121.00" in the cases reads "121,00"
// under a comma locale.
inline QString L(const QString& texto) { return QString(texto).replace('.', QLocale().decimalPoint()); }
inline QString L(const char* texto) { return L(QString::fromUtf8(texto)); }
