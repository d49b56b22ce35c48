#include "moneda_cuenta.h"

#include "conexiondatos.h"
#include "cotizaciones.h"
#include "recordset.h"
#include "utilidades.h"

namespace {

std::optional<MonedaCuenta> Falta(QString* error, const QString& texto) {
    if (error) *error = texto;
    return std::nullopt;
}

} // namespace

std::optional<MonedaCuenta> MonedaDeCuenta(ConexionDatos& c, const QString& cuenta, const QDateTime& momento,
                                           QString* error) {
    const MonedaCuenta pesos{QStringLiteral("   1"), Moneda::DesdeEntero(1), false};
    auto rs = c.AbrirRecordset("SELECT MONEDA FROM MA_CUENTAS WHERE CODIGO = ?", {cuenta.trimmed()});
    if (rs->Fin()) return pesos;
    const QString codigo = rs->Texto("MONEDA").trimmed();
    rs.reset();
    if (codigo.isEmpty()) return pesos;
    bool ok = false;
    const int numero = codigo.toInt(&ok);
    if (!ok || numero < 0)
        return Falta(error, QString::fromUtf8("la cuenta %1 tiene guardada la moneda '%2', que no es un código de moneda")
                                .arg(cuenta.trimmed(), codigo));
    if (numero <= 1) return pesos;

    const QString moneda = Utilidades::FormatoCodigo(QString::number(numero), 4);
    const QString cuando = momento.toString("dd/MM/yyyy");
    auto filas = c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA <= ? ORDER BY FECHA_HORA DESC, ID DESC",
                                  {momento});
    for (; !filas->Fin(); filas->Siguiente()) {
        // A currency the table has no column for has no rate at all.
        if (!filas->TieneCampo("MONEDA" + QString::number(numero))) break;
        const QVariant tasa = ast::ColumnaCotizacion(*filas, moneda);
        if (!tasa.isNull()) return MonedaCuenta{moneda, Moneda::DesdeVariant(tasa), true};
    }
    return Falta(error, QString::fromUtf8("no hay cotización de la moneda %1 al %2 ni antes para la cuenta %3")
                            .arg(QString::number(numero), cuando, cuenta.trimmed()));
}
