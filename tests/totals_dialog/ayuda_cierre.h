#pragma once
// Shared fixture of the closing dialog tests: settings as the program stores
// them, accounts that are payment means, and the dialog's logic over plain
// memory.

#include "base_prueba.h"
#include "cierre_totales.h"
#include "frm_mv_ventas.h"
#include "frm_mv_ventas_totales.h"
#include "operador.h"
#include "sesion.h"
#include "utilidades.h"

#include <QApplication>
#include <QLocale>
#include <ostream>
#include "qstring_gtest.h"

inline Moneda M(const char* texto) { return Moneda::DesdeTexto(QString::fromUtf8(texto)); }
inline void PrintTo(const Moneda& m, std::ostream* os) { *os << m.Texto(4).toStdString(); }
// "1210.02" as the locale writes it.
inline QString L(const char* texto) { return QString::fromUtf8(texto).replace('.', QLocale().decimalPoint()); }

// A purchase of 1.000 net with no payment means, its closing dialog loaded,
// shown and the active window.
inline void CompraMostrada(FrmMvVentasTotales& d) {
    d.pEsProveedores = true;
    d.pNoHabilitarMediosDePago = true;
    d.pParcial = M("1000");
    d.pNetoGravado = M("1000");
    d.Cargar();
    d.show();
    QApplication::setActiveWindow(&d);
    ActivarVentana(&d);
}

struct CierreMemoria {
    VistaMemoria v;
    GrillaPagosMemoria g;
    CierreTotales d{v, g};
};

class CierreBase : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gSesion().cantidadDecimales = "2";
        gSesion().condicionIvaEmpresa = 1;
        gSesion().maxDto = Moneda::DesdeEntero(100);
        gSesion().usuario = "CAJERO";
        FrmMvVentas::Instancia().MSFlexGrid3.SetRows(1);
        Config("PIVA", "21");
    }
    void TearDown() override {
        FrmMvVentas::Instancia().MSFlexGrid3.SetRows(1);
        BasePrueba::TearDown();
    }

public:
    void Config(const QString& clave, const QString& valor) {
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(?)", {clave});
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', ?, ?)",
                     {clave.toUpper(), valor});
    }
    // A payment-means account as the chart stores it (a code with letters
    // keeps them first; trailing blanks never count).
    void Cuenta(const QString& codigo, const QString& opcional, const QString& descripcion, const QVariant& medio,
                const QVariant& vista = QVariant(), const QVariant& moneda = QVariant(),
                const QVariant& noPide = QVariant()) {
        c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, MEDIODEPAGO, TIPOVISTA, MONEDA, "
                     "NOPIDEDATOSTARJETA, TITULO, CAJAYBANCO) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)",
                     {codigo, descripcion, opcional, medio, vista, moneda, noPide});
    }
    void MediosBasicos() {
        Cuenta("1110100001", "EF", "Efectivo", "EF");
        Cuenta("1110200001", "CH", "Cheques", "CH");
        Cuenta("1110300001", "TJ", "Tarjeta", "TJ", QVariant(), QVariant(), 1);
        Cuenta("1110400001", "RB", "Retencion IIBB", "RB");
    }
};
