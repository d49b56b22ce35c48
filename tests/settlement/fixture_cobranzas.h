#pragma once
// Fixture of the collection tests: the demo company with its routes of a
// fixed day, and the data a save is given by the main form.

#include "base_prueba.h"
#include "cobranza.h"
#include "demo_bd.h"
#include "grabacion_cobranzas.h"
#include "recordset.h"
#include "sesion.h"

#include <QDate>

inline const QDate kDia(2026, 3, 10);
inline const QString kFechaRuta = "10/03/2026";
inline const QString kCaja = "1110100001";

class FixtureCobranzas : public BasePrueba {
public:
    // Also the save helper's, which runs outside any fixture.
    static DatosGrabacion Datos() {
        DatosGrabacion d;
        d.cuentaCaja = kCaja;
        d.unidadNegocio = "1";
        d.caja = "1";
        d.usuario = "CAJERO";
        d.vendedor = "1";
        d.fecha = kFechaRuta;
        return d;
    }

protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DemoBD::Cargar(c(), kDia);
        gSesion().usuario = "CAJERO";
        gSesion().unidadNegocio = "   1"; // his unit, as his start-up loads it
    }

    // A document of the demo route (or an invented one) collected for `cobrado`.
    // `saldo` is the balance the operator was shown; by default the one the
    // route load shows now (none for a document nothing is owed on).
    CobranzaAGrabar Doc(const QString& tc, const QString& numero, const QString& letra, const QString& cuenta,
                        const QString& cobrado, const QString& saldo = QString(), const QString& concepto = QString()) {
        CobranzaAGrabar d;
        d.tc = tc;
        d.sucursal = "0001";
        d.numero = numero;
        d.letra = letra;
        d.cuenta = cuenta;
        d.clave = "d" + tc.leftJustified(4, ' ') + d.IdComprobante() + cuenta;
        d.cobrado = Moneda::DesdeTexto(cobrado);
        d.saldo = saldo.isEmpty() ? SaldoActual(d) : Moneda::DesdeTexto(saldo);
        d.importe = d.saldo;
        d.concepto = concepto;
        d.proforma = tc == "FP";
        return d;
    }

    // What is owed on a document now, as the route load reads it.
    Moneda SaldoActual(const CobranzaAGrabar& d) {
        return Moneda::DesdeVariant(c().Escalar(
            "SELECT COALESCE(SUM(IMPORTE), 0) FROM VE_CPTES_IMPAGOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? "
            "AND LETRA = ? AND TRIM(CUENTA) = ?",
            {d.tc, d.sucursal, d.numero, d.letra, d.cuenta.trimmed()}));
    }

    // Entries whose debit and credit differ (amounts taken by their side).
    int AsientosDesbalanceados(ConexionDatos& con) {
        return con
            .Escalar("SELECT COUNT(*) FROM (SELECT TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS "
                     "WHERE TC IN ('CBCT', 'CBFP') GROUP BY TC, SUCURSAL, NUMERO, LETRA "
                     "HAVING SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN ABS(IMPORTE) ELSE 0 END) <> "
                     "SUM(CASE WHEN \"DEBE-HABER\" = 'H' THEN ABS(IMPORTE) ELSE 0 END) OR COUNT(*) <> 2) x")
            .toInt();
    }

    // Receipts of this program that are not whole: a header without both
    // lines and its application, or the other way round, or with a route
    // link (the save writes none). The demo's own receipts are ADMIN's.
    int RecibosIncompletos(ConexionDatos& con) {
        return con
            .Escalar("SELECT COUNT(*) FROM V_MV_CPTE h WHERE h.TC IN ('CBCT', 'CBFP') AND COALESCE(h.USUARIO, '') <> 'ADMIN' AND ("
                     " (SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.TC = h.TC AND a.SUCURSAL = h.SUCURSAL"
                     "  AND a.NUMERO = h.NUMERO AND a.LETRA = h.LETRA) <> 2"
                     " OR (SELECT COUNT(*) FROM MV_APLICACION p WHERE p.TC = h.TC AND p.SUCURSAL = h.SUCURSAL"
                     "  AND p.NUMERO = h.NUMERO AND p.LETRA = h.LETRA) <> 1"
                     " OR (SELECT COUNT(*) FROM MV_APLICACION v WHERE v.TC = 'VJ' AND v.TCO_ORIGEN = h.TC"
                     "  AND v.SUCURSAL_ORIGEN = h.SUCURSAL AND v.NUMERO_ORIGEN = h.NUMERO"
                     "  AND v.LETRA_ORIGEN = h.LETRA) <> 0)")
                   .toInt() +
               con.Escalar("SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.TC IN ('CBCT', 'CBFP') AND NOT EXISTS ("
                           "SELECT 1 FROM V_MV_CPTE h WHERE h.TC = a.TC AND h.SUCURSAL = a.SUCURSAL"
                           " AND h.NUMERO = a.NUMERO AND h.LETRA = a.LETRA)")
                   .toInt() +
               con.Escalar("SELECT COUNT(*) FROM MV_APLICACION p WHERE (p.TC IN ('CBCT', 'CBFP') OR "
                           "(p.TC = 'VJ' AND p.TCO_ORIGEN IN ('CBCT', 'CBFP'))) AND NOT EXISTS ("
                           "SELECT 1 FROM V_MV_CPTE h WHERE h.TC = CASE WHEN p.TC = 'VJ' THEN p.TCO_ORIGEN ELSE p.TC END"
                           " AND h.SUCURSAL = CASE WHEN p.TC = 'VJ' THEN p.SUCURSAL_ORIGEN ELSE p.SUCURSAL END"
                           " AND h.NUMERO = CASE WHEN p.TC = 'VJ' THEN p.NUMERO_ORIGEN ELSE p.NUMERO END"
                           " AND h.LETRA = CASE WHEN p.TC = 'VJ' THEN p.LETRA_ORIGEN ELSE p.LETRA END)")
                   .toInt();
    }

    QVariant UltimoLibro(const QString& codigo) {
        return c().Escalar("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = ? AND TALONARIO = 1", {codigo});
    }
};
