// Every entry the program writes balances with each line's side taken from
// "DEBE-HABER" and its size from the absolute amount, whatever sign line 1
// is stored with: receipts, proforma receipts, cash movements, and the cash
// closing (which writes no entry lines).

#include "base_prueba.h"
#include "conteo_billetes.h"
#include "demo_bd.h"
#include "grabacion_cobranzas.h"
#include "movimiento_caja.h"
#include "recordset.h"
#include "sesion.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QDate kDia(2026, 3, 10);

class AsientosEscritos : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c(), kDia);
        gSesion().usuario = "CAJERO";
        gSesion().caja = "1";
        gSesion().unidadNegocio = "   1";
    }
    // Vouchers whose debit and credit differ, or with fewer than two lines.
    QStringList Desbalanceados() {
        QStringList r;
        auto rs = c().AbrirRecordset(
            "SELECT TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS GROUP BY TC, SUCURSAL, NUMERO, LETRA "
            "HAVING SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN ABS(IMPORTE) ELSE 0 END) <> "
            "SUM(CASE WHEN \"DEBE-HABER\" = 'H' THEN ABS(IMPORTE) ELSE 0 END) OR COUNT(*) < 2 "
            "OR SUM(CASE WHEN \"DEBE-HABER\" IN ('D', 'H') THEN 0 ELSE 1 END) <> 0");
        for (; !rs->Fin(); rs->Siguiente())
            r << rs->Texto("TC") + " " + rs->Texto("SUCURSAL") + "-" + rs->Texto("NUMERO") + " " + rs->Texto("LETRA");
        return r;
    }
    int Lineas(const QString& tc) { return Filas("MV_ASIENTOS", "TC = ?", {tc}); }
};
RENDALIA_EN_AMBOS_MOTORES(AsientosEscritos);

CobranzaAGrabar Documento(const QString& tc, const QString& numero, const QString& letra, const QString& cuenta,
                          const QString& cobrado, const QString& saldo) {
    CobranzaAGrabar d;
    d.tc = tc;
    d.sucursal = "0001";
    d.numero = numero;
    d.letra = letra;
    d.cuenta = cuenta;
    d.clave = "d" + tc.leftJustified(4, ' ') + d.IdComprobante() + cuenta;
    d.cobrado = Moneda::DesdeTexto(cobrado);
    d.saldo = Moneda::DesdeTexto(saldo);
    d.importe = d.saldo;
    d.proforma = tc == "FP";
    return d;
}

} // namespace

TEST_P(AsientosEscritos, CadaAsientoBalanceaPorSuLado) {
    EXPECT_EQ(Desbalanceados(), QStringList()) << "the demo's own entries";

    // A receipt and a proforma receipt (the proforma collected beyond its balance).
    DatosGrabacion d;
    d.cuentaCaja = "1110100001";
    d.unidadNegocio = "1";
    d.caja = "1";
    d.usuario = "CAJERO";
    d.vendedor = "1";
    d.fecha = kDia.toString("dd/MM/yyyy");
    const auto r = ActualizarDatos(c(), d,
                                   {Documento("FC", "00000101", "A", "1120100001", "229900", "229900"),
                                    Documento("FP", "00000021", "X", "1120100005", "70000", "63500")},
                                   [](const QString&) {});
    ASSERT_EQ(r.Grabados(), 2);
    EXPECT_EQ(Lineas("CBCT"), 2);
    EXPECT_EQ(Lineas("CBFP"), 4) << "the demo's and this one";
    EXPECT_EQ(Desbalanceados(), QStringList());

    // Cash movements: an expense and an income.
    const int antes = Lineas("CC");
    for (const char* tipo : {"Egresos", "Ingresos"}) {
        caja::MovimientoCaja m;
        m.tc = "CC";
        m.letra = "X";
        m.cuenta = "1110100001";
        m.cuentaContra = "5210100001";
        m.fecha = kDia;
        m.importe = Moneda::DesdeTexto("150,75");
        m.tipoMovimiento = tipo;
        m.detalle = "Movimiento";
        m.idVendedor = "1";
        m.caja = "1";
        m.unidadNegocio = "   1";
        m.usuario = "CAJERO";
        const caja::ResultadoGrabacion g = caja::GrabarMovimiento(c(), m, caja::ContabilidadDe("CC", kDia));
        ASSERT_EQ(g.estado, caja::ResultadoGrabacion::Grabado) << g.mensaje.toStdString();
    }
    EXPECT_EQ(Lineas("CC"), antes + 4);
    EXPECT_EQ(Desbalanceados(), QStringList());

    // The cash closing counts bills and keeps its change fund: no entry lines.
    const int todas = Filas("MV_ASIENTOS");
    caja::ConteoBilletes cb(c());
    cb.caja = "1";
    cb.FechaOperativa = kDia.toString("dd/MM/yyyy");
    QString cuenta = "1110100001";
    caja::Casillas cas = cb.CargaBillCuenta(cuenta);
    cas.cantidades[0] = "3";
    ASSERT_TRUE(cb.GrabaBilletes(cuenta, cas));
    EXPECT_EQ(Filas("MV_ASIENTOS"), todas);
    EXPECT_EQ(Desbalanceados(), QStringList());
}
