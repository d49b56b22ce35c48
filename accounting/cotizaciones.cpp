/*
 * Finds the exchange rate of a currency at a moment in TA_COTIZACION. CotizacionRegistrada tidies
 * the code and date, has MomentoCotizacion parse the text, and gets its row from
 * LeerFilaCotizacion or from plain queries; the rate is then read from that row through
 * ColumnaCotizacion. The two row and column readers throw when the currency has no column, whereas
 * CotizacionRegistrada turns failures into 0. Three results must stay apart: a rate, 0 for no
 * usable rate, and nothing at all when no row exists up to the moment.
 */
#include "cotizaciones.h"

#include "conexiondatos.h"
#include "errores.h"
#include "recordset.h"
#include "sesion.h"

#include <QStringList>

namespace ast {

// Each format must fit the whole text, so a date with a time fails the date-only formats, and the
// other way round. The order of the two loops therefore does not change the result.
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

namespace {

[[noreturn]] void SinColumna(const QString& columna, const QString& moneda) {
    throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro,
                                  QString::fromUtf8("La tabla TA_COTIZACION no tiene la columna %1: no hay "
                                                    "cotización de la moneda %2")
                                      .arg(columna, moneda.trimmed()),
                                  "TA_COTIZACION"});
}

// The currency's rate column, checked against the catalogue before it is
// named in a statement.
QString ColumnaDeMoneda(ConexionDatos& c, const QString& moneda) {
    const QString columna = "MONEDA" + moneda.trimmed().toUpper();
    if (!ConexionDatos::NombreValido(columna)) SinColumna(columna, moneda);
    for (const InfoColumna& col : c.Columnas("TA_COTIZACION"))
        if (col.nombre.compare(columna, Qt::CaseInsensitive) == 0) return columna;
    // SinColumna never returns, which is why no value follows here.
    SinColumna(columna, moneda);
}

} // namespace

std::unique_ptr<Recordset> LeerFilaCotizacion(ConexionDatos& c, const QDateTime& momento, FilaCotizacion regla,
                                              const QString& moneda) {
    const QString columna = ColumnaDeMoneda(c, moneda);
    // Filtering in SQL is what lets LIMIT 1 work: without it the newest row could be one with no
    // rate for this currency, and the older rate would be missed.
    const QString conTasa = " AND " + columna + " IS NOT NULL AND " + columna + " <> 0";
    switch (regla) {
    case FilaCotizacion::DelMomento:
        // No LIMIT here: several rows may share the moment, and the recordset starts on the one
        // with the highest ID.
        return c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA = ?" + conTasa + " ORDER BY ID DESC",
                                {momento});
    case FilaCotizacion::AnteriorAlMomento:
        return c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA < ?" + conTasa +
                                    " ORDER BY FECHA_HORA DESC, ID DESC LIMIT 1",
                                {momento});
    case FilaCotizacion::UltimaDelDia:
        break;
    }
    const QDate dia = momento.date();
    // The day is a half-open range: a row at 23:59:59 counts, one at the next midnight belongs to
    // the following day.
    return c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA >= ? AND FECHA_HORA < ?" + conTasa +
                                " ORDER BY ID DESC LIMIT 1",
                            {dia.startOfDay(), dia.addDays(1).startOfDay()});
}

QVariant ColumnaCotizacion(const Recordset& fila, const QString& moneda) {
    const QString columna = "MONEDA" + moneda.trimmed().toUpper();
    // The column is checked against the row itself, not the catalogue, so any recordset carrying
    // it will do.
    if (!ConexionDatos::NombreValido(columna) || !fila.TieneCampo(columna)) SinColumna(columna, moneda);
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
    // Only the absence of a row becomes 1; a 0 passes through unchanged, so callers still have to
    // test for it.
    return CotizacionRegistrada(moneda, fecha).value_or(Moneda::DesdeEntero(1));
}

std::optional<Moneda> CotizacionRegistrada(QString& moneda, QString& fecha) {
    moneda = moneda.trimmed();
    if (moneda.isEmpty()) return Moneda::DesdeEntero(1);
    // Both arguments are rewritten before the look-up, so the caller keeps the trimmed code and
    // today's date even if the query fails.
    if (fecha.trimmed().isEmpty()) fecha = QDate::currentDate().toString("dd/MM/yyyy");
    try {
        const QDateTime momento = MomentoCotizacion(fecha);
        // An unreadable date gives 0 rather than nothing, or ObtieneCotizacion would turn it into
        // 1.
        if (!momento.isValid()) return Moneda();
        ConexionDatos& c = gConexion();
        // Compared as text: a code with a leading zero names none of them.
        static const QStringList columnas{"2", "3", "4", "5"};
        // The list starts at currency 2, hence the i + 2 below: code "4" is at index 2 and reads
        // MONEDA4.
        const int i = columnas.indexOf(moneda);
        if (i >= 0) {
            // The rate in force: a row of the moment or before it that
            // carries other currencies only does not hide it.
            auto vigente = LeerFilaCotizacion(c, momento, FilaCotizacion::DelMomento, moneda);
            if (vigente->Fin()) vigente = LeerFilaCotizacion(c, momento, FilaCotizacion::AnteriorAlMomento, moneda);
            if (!vigente->Fin()) return Columna(*vigente, i + 2);
        }
        // Currencies 2 to 5 get this far only when no row up to the moment holds a rate for them.
        // What remains is to tell rows without a rate, which give 0, from no rows at all.
        auto exacta = c.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE FECHA_HORA = ? ORDER BY ID DESC", {momento});
        // An exact row gives any code outside 2 to 5 a rate of 1, whatever its columns hold.
        if (!exacta->Fin()) return i < 0 ? Moneda::DesdeEntero(1) : Columna(*exacta, i + 2);
        exacta.reset();
        auto previa = c.AbrirRecordset(
            "SELECT * FROM TA_COTIZACION WHERE FECHA_HORA < ? ORDER BY FECHA_HORA DESC, ID DESC LIMIT 1", {momento});
        if (previa->Fin()) return std::nullopt;
        bool ok = false;
        const int numero = moneda.toInt(&ok);
        // Code "1" reads MONEDA1 of the earlier row; "7" or a code that is no number gives 0.
        return ok && numero >= 1 && numero <= 5 ? Columna(*previa, numero) : Moneda();
    } catch (const std::exception&) {
        // A failed query ends as 0, not as nullopt, so it is never mistaken for an empty table and
        // preset to 1.
        return Moneda();
    }
}

} // namespace ast
