#include "cotizaciones.h"

#include "comun_p.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"

namespace ast {

using namespace detalle;

Moneda ObtieneCotizacion(QString& moneda, QString& fecha) {
    moneda = moneda.trimmed();
    if (fecha.trimmed().isEmpty()) fecha = QDate::currentDate().toString("dd/MM/yyyy");
    Moneda resultado = Moneda::DesdeEntero(1);
    if (moneda.isEmpty()) return resultado;
    const int n = moneda.toInt();
    const QDate dia = LeerFecha(fecha);
    if (!dia.isValid()) return resultado;
    ConexionDatos& c = gConexion();
    const QString columna = "MONEDA" + QString::number(n);
    auto valor = [&](const Recordset& rs) {
        if (!rs.TieneCampo(columna) || rs.Valor(columna).isNull()) return Moneda::DesdeEntero(1);
        return rs.Importe(columna);
    };
    EjecutarPaso("ObtieneCotizacion", [&] {
        auto rs = c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA >= ? AND FECHA_HORA < ? "
                                   "ORDER BY FECHA_HORA DESC, ID DESC",
                                   {dia.startOfDay(), dia.addDays(1).startOfDay()});
        if (!rs->Fin()) {
            resultado = (n >= 2 && n <= 5) ? valor(*rs) : Moneda::DesdeEntero(1);
            return;
        }
        rs.reset();
        auto previa = c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA < ? ORDER BY FECHA_HORA DESC, ID DESC",
                                       {dia.startOfDay()});
        if (previa->Fin()) return;
        resultado = (n >= 1 && n <= 5) ? valor(*previa) : Moneda();
    });
    return resultado;
}

} // namespace ast
