/*
 * Decides whether a currency code means pesos, finds the rate in force for other codes and joins
 * both for an account. EsMonedaPesos and SqlEsMonedaPesos hold the same rule for code and for
 * queries, so a change to one needs the same change in the other. MonedaDeCuenta asks
 * CotizacionVigente for a rate only when the account's currency is foreign. A missing account or
 * rate comes back as nullopt with a text in error.
 */
#include "moneda_cuenta.h"

#include "conexiondatos.h"
#include "cotizaciones.h"
#include "recordset.h"
#include "utilidades.h"

namespace ast {

namespace {

// " 02" gives "2", "10" stays "10", and "00" gives an empty text, which counts as pesos.
QString SinCerosIzquierda(const QString& moneda) {
    QString t = moneda.trimmed();
    while (t.startsWith('0')) t.remove(0, 1);
    return t;
}

void Decir(QString* error, const QString& texto) {
    if (error) *error = texto;
}

} // namespace

bool EsMonedaPesos(const QString& moneda) {
    const QString t = SinCerosIzquierda(moneda);
    return t.isEmpty() || t == "1";
}

QString SqlEsMonedaPesos(const QString& columna) {
    // COALESCE turns NULL into an empty text first, because NULL IN (...) would not be true. A
    // stored " 01" is trimmed to "01" and then stripped to "1", which matches.
    return "LTRIM(COALESCE(TRIM(" + columna + "), ''), '0') IN ('', '1')";
}

// The subquery names its lines e, so the header's alias must be another one; otherwise each
// condition would compare a line with itself. Ordering by ID after SECUENCIA settles ties before
// LIMIT 1.
QString SqlTotalEnPesos(const QString& cabecera) {
    const QString h = cabecera + ".";
    return "CASE WHEN " + SqlEsMonedaPesos(h + "MONEDA") + " THEN " + h +
           "IMPORTE ELSE ABS((SELECT e.IMPORTE FROM MV_ASIENTOS e WHERE e.TC = " + h + "TC AND e.SUCURSAL = " + h +
           "SUCURSAL AND e.NUMERO = " + h + "NUMERO AND e.LETRA = " + h + "LETRA AND e.CUENTA = " + h +
           "CUENTA ORDER BY e.SECUENCIA, e.ID LIMIT 1)) END";
}

std::optional<Moneda> CotizacionVigente(ConexionDatos& c, const QString& moneda, const QDateTime& momento,
                                        QString* error) {
    if (EsMonedaPesos(moneda)) return Moneda::DesdeEntero(1);
    const QString codigo = SinCerosIzquierda(moneda);
    // Zeros are stripped before the name is built, so "2" and "02" both read column MONEDA2.
    const QString columna = "MONEDA" + codigo.toUpper();
    const QString cuando = momento.toString("dd/MM/yyyy HH:mm");
    bool existe = false;
    // The code becomes part of a column name and cannot be bound, so the name must be well formed
    // and exist in the table before any query uses it.
    if (ConexionDatos::NombreValido(columna))
        for (const InfoColumna& col : c.Columnas("TA_COTIZACION"))
            if (col.nombre.compare(columna, Qt::CaseInsensitive) == 0) existe = true;
    if (!existe) {
        Decir(error, QString::fromUtf8("La tabla de cotizaciones no tiene la moneda %1: no hay cotización vigente "
                                       "al %2")
                         .arg(moneda.trimmed(), cuando));
        return std::nullopt;
    }
    // The shared reader's rule: the row at the moment, else the latest before
    // it, among those that hold a rate of the currency.
    auto rs = LeerFilaCotizacion(c, momento, FilaCotizacion::DelMomento, codigo);
    if (rs->Fin()) rs = LeerFilaCotizacion(c, momento, FilaCotizacion::AnteriorAlMomento, codigo);
    if (!rs->Fin()) {
        try {
            const QVariant v = ColumnaCotizacion(*rs, codigo);
            // Only a rate above zero is accepted; NULL, zero or unreadable text falls through to
            // the error below, so no caller multiplies by 0.
            if (!v.isNull() && Moneda::DesdeVariant(v) > Moneda()) return Moneda::DesdeVariant(v);
        } catch (const std::exception&) {
            // a stored text that reads as no number is no rate
        }
    }
    Decir(error, QString::fromUtf8("No hay cotización de la moneda %1 al %2 ni antes: cárguela en la tabla de "
                                   "cotizaciones y vuelva a intentarlo")
                     .arg(moneda.trimmed(), cuando));
    return std::nullopt;
}

std::optional<MonedaCuenta> MonedaDeCuenta(ConexionDatos& c, const QString& cuenta, const QDateTime& momento,
                                           QString* error, bool faltanteEnPesos) {
    auto rs = c.AbrirRecordset("SELECT MONEDA FROM MA_CUENTAS WHERE CODIGO = ?", {cuenta.trimmed()});
    if (rs->Fin() && faltanteEnPesos) return MonedaCuenta{Utilidades::FormatoCodigo("1", 4), Moneda::DesdeEntero(1), false};
    if (rs->Fin()) {
        Decir(error, QString::fromUtf8("La cuenta %1 no existe en el plan de cuentas").arg(cuenta.trimmed()));
        return std::nullopt;
    }
    const QString moneda = Utilidades::ValorNoNulo(rs->Valor("MONEDA"));
    // The recordset is released before CotizacionVigente opens others on the same connection.
    rs.reset();
    MonedaCuenta r;
    if (EsMonedaPesos(moneda)) {
        r.moneda = Utilidades::FormatoCodigo("1", 4);
        r.cotizacion = Moneda::DesdeEntero(1);
        return r;
    }
    // The reason is collected apart so that the final message can name the account in front of it.
    QString motivo;
    const auto cotizacion = CotizacionVigente(c, moneda, momento, &motivo);
    if (!cotizacion) {
        Decir(error, QString::fromUtf8("La cuenta %1 está en la moneda %2. %3").arg(cuenta.trimmed(), moneda.trimmed(), motivo));
        return std::nullopt;
    }
    // The code is stripped before padding, so "2" and "02" are both returned as "   2".
    r.moneda = Utilidades::FormatoCodigo(SinCerosIzquierda(moneda), 4);
    r.cotizacion = *cotizacion;
    r.extranjera = true;
    return r;
}

} // namespace ast
