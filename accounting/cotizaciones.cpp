#include "cotizaciones.h"

#include "conexiondatos.h"
#include "recordset.h"
#include "sesion.h"

#include <QDateTime>
#include <QStringList>

namespace ast {

namespace {

// The moment a text names: a date and time, or a date alone (its midnight).
QDateTime Momento(const QString& texto) {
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

// A rate column of the row: NULL, or a column the table lacks, is 0.
Moneda Columna(Recordset& rs, int numero) {
    const QString col = "MONEDA" + QString::number(numero);
    if (!rs.TieneCampo(col) || rs.Valor(col).isNull()) return Moneda();
    return rs.Importe(col);
}

} // namespace

Moneda ObtieneCotizacion(QString& moneda, QString& fecha) {
    moneda = moneda.trimmed();
    if (moneda.isEmpty()) return Moneda::DesdeEntero(1);
    if (fecha.trimmed().isEmpty()) fecha = QDate::currentDate().toString("dd/MM/yyyy");
    try {
        const QDateTime momento = Momento(fecha);
        if (!momento.isValid()) return Moneda();
        ConexionDatos& c = gConexion();
        auto exacta = c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA = ? ORDER BY ID DESC", {momento});
        if (!exacta->Fin()) {
            // Compared as text: a code with a leading zero names none of them.
            static const QStringList columnas{"2", "3", "4", "5"};
            const int i = columnas.indexOf(moneda);
            return i < 0 ? Moneda::DesdeEntero(1) : Columna(*exacta, i + 2);
        }
        exacta.reset();
        auto previa = c.AbrirRecordset(
            "SELECT * FROM TA_COTIZACION WHERE FECHA_HORA < ? ORDER BY FECHA_HORA DESC, ID DESC LIMIT 1", {momento});
        if (previa->Fin()) return Moneda::DesdeEntero(1);
        bool ok = false;
        const int numero = moneda.toInt(&ok);
        return ok && numero >= 1 && numero <= 5 ? Columna(*previa, numero) : Moneda();
    } catch (const std::exception&) {
        return Moneda();
    }
}

} // namespace ast
