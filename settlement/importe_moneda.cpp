/*
 * Converts amounts between currencies and proposes the next CBCT number. A conversion settles its
 * rate first, from the local currency, the caller or the day's stored row, and then applies it in
 * one place; rate, rate id and date go back through the reference parameters.
 */
#include "importe_moneda.h"

#include "conexiondatos.h"
#include "cotizaciones.h"
#include "dialogos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "utilidades.h"

#include <QDate>

namespace {

// Tries each layout in turn and gives an invalid date when none fits.
QDate LeerFecha(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yy", "d/M/yy"}) {
        QDate d = QDate::fromString(t, f);
        if (d.isValid()) {
            // Qt reads a two-digit year as 19yy: "05/03/24" comes out as 1924 and becomes 2024,
            // while 75 stays 1975.
            if (QString(f).endsWith("/yy") && d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    return {};
}

Moneda Aplicar(Moneda importe, Moneda cotizacion, const QString& operador) {
    if (operador.trimmed() == "/") return importe.Dividir(cotizacion, Redondeo::MitadPar);
    return importe.Multiplicar(cotizacion, Redondeo::MitadPar);
}

bool EsMonedaLocal(const QString& moneda) { return moneda.trimmed() == "1"; }

} // namespace

Moneda ImporteMoneda(ConexionDatos& c, Moneda importe, bool& hayError, const QString& moneda, Moneda& cotizacion,
                     int& idCotizacion, QString& fecha, const QString& operador, bool ignoraError) {
    if (fecha.trimmed().isEmpty()) fecha = QDate::currentDate().toString("dd/MM/yyyy");
    // Overrides whatever rate the caller passed, the -1 that asks for a reading included.
    if (EsMonedaLocal(moneda)) cotizacion = Moneda::DesdeEntero(1);
    // On this path idCotizacion keeps the caller's value.
    if (cotizacion != Moneda::DesdeEntero(-1)) return Aplicar(importe, cotizacion, operador);

    // The day's last rate of the currency, through the program's one rate routine.
    const QDate dia = LeerFecha(fecha);
    std::unique_ptr<Recordset> rs;
    // An unreadable date leaves rs null and ends as a missing rate below.
    if (dia.isValid()) rs = ast::LeerFilaCotizacion(c, dia.startOfDay(), ast::FilaCotizacion::UltimaDelDia, moneda);
    // A currency without its rate column raises to the caller. A rate of 0
    // or NULL is no rate: told as a missing row is, never converted at 1.
    QVariant valor;
    if (rs && !rs->Fin()) valor = ast::ColumnaCotizacion(*rs, moneda);
    if (valor.isNull()) {
        // With ignoraError the flag and the rate id stay untouched, so only the zero result shows
        // that no rate was found.
        if (!ignoraError) {
            idCotizacion = 0;
            const QString descripcion = Utilidades::ValorNoNulo(
                c.Escalar("SELECT DESCRIPCION FROM TA_MONEDAS WHERE CODIGO = ?", {Utilidades::FormatoCodigo(moneda, 4)}));
            MsgBox(QString::fromUtf8("No se ha informado la cotización de ") + descripcion + ", para el dia " + fecha +
                       QString::fromUtf8(" por favor verifíquelo en tabla de cotizaciones y vuelva a intentarlo!!!"),
                   Estilo::Pregunta, "Aviso al operador!!!");
            hayError = true;
        }
        return Moneda();
    }
    // The caller's variable now holds the rate: passing it again converts at that rate without
    // another reading, so reset it to -1 for another currency or day.
    cotizacion = Moneda::DesdeVariant(valor);
    idCotizacion = int(rs->Entero("ID"));
    return Aplicar(importe, cotizacion, operador);
}

void ObtenerNumeroComprobanteCBCT(ConexionDatos& c, const QString& sucursal, QString& numero, const QString& letra) {
    QVariant maximo;
    bool leido = false;
    if (EjecutarPaso("AsignarNumeroComprobanteCBCT", [&] {
            maximo = c.Escalar("SELECT MAX(NUMERO) AS ULTIMO FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL = ? "
                               "AND LETRA = ?",
                               {sucursal, letra});
            // leido is set only once the query has returned, so an unread maximum is never
            // mistaken for an empty table.
            leido = true;
        }) != Desenlace::Hecho ||
        !leido)
        return;
    const QString texto = Utilidades::ValorNoNulo(maximo).trimmed();
    // MAX over no rows gives NULL, which arrives here as blank text.
    if (texto.isEmpty()) {
        numero = "00000001";
        return;
    }
    const qint64 n = qint64(Utilidades::TextoADoble(texto));
    // "00000041" gives 42, then "00000042"; padding never cuts, so 99999999 is followed by nine
    // digits.
    numero = QString::number(n + 1).rightJustified(8, '0');
}
