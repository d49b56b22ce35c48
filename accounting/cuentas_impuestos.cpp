/*
 * Fills the tax and discount accounts from the first row of TA_CUENTASIVA, trying the columns of
 * the requested side (CB_ or PG_) before the shared ones. Each read is a separate EjecutarPaso
 * step, so abandoning one ends the routine and keeps the accounts already written.
 */
#include "cuentas_impuestos.h"

#include "comun_p.h"
#include "configuracion.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"

namespace ast {

using namespace detalle;

void CuentaIVADF(QString& cuentaIva, QString& cuentaIngresosBrutos, QString& cuentaGanancias, QString& cuentaDescuento,
                 bool venta) {
    const QString rutina = "CuentaIVADF";
    const QString lado = venta ? "CB_" : "PG_";
    const QString claveDescuento = venta ? "CuentaDesCuentosOtorgados" : "CuentaDesCuentosObtenidos";
    std::unique_ptr<Recordset> rs;
    if (EjecutarPaso(rutina, [&] { rs = gConexion().AbrirRecordset("SELECT * FROM TA_CUENTASIVA"); }) ==
        Desenlace::Abandonado)
        return;
    // rs is set only inside the step, so it is tested again before its first use.
    if (!rs) return;
    if (rs->Fin()) {
        cuentaIva.clear();
        cuentaIngresosBrutos.clear();
        cuentaGanancias.clear();
        EjecutarPaso(rutina, [&] { cuentaDescuento = Cfg(claveDescuento, nullptr, "DATOS"); });
        return;
    }
    // A blank side column falls back to the common one: on a sale, an empty CB_RETIVA makes
    // cuentaIva come from CFI_RETPERC.
    auto leer = [&](QString& destino, const QString& propia, const QString& comun) {
        return EjecutarPaso(rutina, [&] {
            destino = Plano(rs->Valor(propia)).trimmed();
            if (destino.isEmpty()) destino = Plano(rs->Valor(comun)).trimmed();
        });
    };
    if (leer(cuentaIva, lado + "RETIVA", "CFI_RETPERC") == Desenlace::Abandonado) return;
    if (leer(cuentaGanancias, lado + "RETGAN", "CFI_RETIGAN") == Desenlace::Abandonado) return;
    if (leer(cuentaIngresosBrutos, lado + "RETIB", "CFI_RETIBTOS") == Desenlace::Abandonado) return;
    EjecutarPaso(rutina, [&] {
        // The discount has no common column; a blank one is replaced by the setting, as with an
        // empty table.
        cuentaDescuento = Plano(rs->Valor(lado + "DESCUENTO")).trimmed();
        if (cuentaDescuento.isEmpty()) cuentaDescuento = Cfg(claveDescuento, nullptr, "DATOS");
    });
}

} // namespace ast
