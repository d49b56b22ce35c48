#include "cotizaciones.h"

#include "conexiondatos.h"
#include "errores.h"
#include "recordset.h"
#include "sesion.h"

#include <QStringList>

namespace ast {

QDateTime MomentoCotizacion(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm",
                          "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime d = QDateTime::fromString(t, f);
        if (d.isValid()) return d;
    }
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yy"}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid()) return d.startOfDay();
    }
    return {};
}

std::unique_ptr<Recordset> LeerFilaCotizacion(ConexionDatos& c, const QDateTime& momento, FilaCotizacion regla) {
    switch (regla) {
    case FilaCotizacion::DelMomento:
        return c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA = ? ORDER BY ID DESC", {momento});
    case FilaCotizacion::AnteriorAlMomento:
        return c.AbrirRecordset(
            "SELECT * FROM TA_COTIZACION WHERE FECHA_HORA < ? ORDER BY FECHA_HORA DESC, ID DESC LIMIT 1", {momento});
    case FilaCotizacion::UltimaDelDia:
        break;
    }
    const QDate dia = momento.date();
    return c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA >= ? AND FECHA_HORA < ? "
                            "ORDER BY ID DESC LIMIT 1",
                            {dia.startOfDay(), dia.addDays(1).startOfDay()});
}

QVariant ColumnaCotizacion(const Recordset& fila, const QString& moneda) {
    const QString columna = "MONEDA" + moneda.trimmed().toUpper();
    if (!ConexionDatos::NombreValido(columna) || !fila.TieneCampo(columna))
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro,
                                      QString::fromUtf8("La tabla TA_COTIZACION no tiene la columna %1: no hay "
                                                        "cotización de la moneda %2")
                                          .arg(columna, moneda.trimmed()),
                                      "TA_COTIZACION"});
    const QVariant valor = fila.Valor(columna);
    // A rate of 0 converts nothing and one of 1 is a guess: neither is a rate.
    if (valor.isNull() || Moneda::DesdeVariant(valor).EsCero()) return QVariant();
    return valor;
}

namespace {

// A rate column of the row: no rate (0, NULL), or a column the table
// lacks, is 0.
Moneda Columna(const Recordset& rs, int numero) {
    try {
        const QVariant v = ColumnaCotizacion(rs, QString::number(numero));
        return v.isNull() ? Moneda() : Moneda::DesdeVariant(v);
    } catch (const std::exception&) {
        return Moneda();
    }
}

} // namespace

Moneda ObtieneCotizacion(QString& moneda, QString& fecha) {
    return CotizacionRegistrada(moneda, fecha).value_or(Moneda::DesdeEntero(1));
}

std::optional<Moneda> CotizacionRegistrada(QString& moneda, QString& fecha) {
    moneda = moneda.trimmed();
    if (moneda.isEmpty()) return Moneda::DesdeEntero(1);
    if (fecha.trimmed().isEmpty()) fecha = QDate::currentDate().toString("dd/MM/yyyy");
    try {
        const QDateTime momento = MomentoCotizacion(fecha);
        if (!momento.isValid()) return Moneda();
        ConexionDatos& c = gConexion();
        auto exacta = LeerFilaCotizacion(c, momento, FilaCotizacion::DelMomento);
        if (!exacta->Fin()) {
            // Compared as text: a code with a leading zero names none of them.
            static const QStringList columnas{"2", "3", "4", "5"};
            const int i = columnas.indexOf(moneda);
            return i < 0 ? Moneda::DesdeEntero(1) : Columna(*exacta, i + 2);
        }
        exacta.reset();
        auto previa = LeerFilaCotizacion(c, momento, FilaCotizacion::AnteriorAlMomento);
        if (previa->Fin()) return std::nullopt;
        bool ok = false;
        const int numero = moneda.toInt(&ok);
        return ok && numero >= 1 && numero <= 5 ? Columna(*previa, numero) : Moneda();
    } catch (const std::exception&) {
        return Moneda();
    }
}

} // namespace ast
