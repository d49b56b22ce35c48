/*
 * Reads dates and amounts as typed and writes them back as text. LeerFechaHora splits off a time
 * of day and leaves the date to LeerFecha, while EsNumero and FormatoCeros rely on LeerImporte to
 * decide what a number is. Unreadable dates come back invalid; unreadable amounts throw.
 */
#include "comun_caja.h"

#include "configuracion.h"
#include "formatos.h"
#include "importe_tecleado.h"
#include "recordset.h"
#include "utilidades.h"

#include <QRegularExpression>
#include <stdexcept>

namespace caja {

QDate LeerFecha(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression dmy(R"(^(\d{1,2})[/\-.](\d{1,2})[/\-.](\d{2}|\d{4})$)");
    if (const auto m = dmy.match(t); m.hasMatch()) {
        int anio = m.captured(3).toInt();
        // Two-digit years turn at 30: "29" gives 2029 and "30" gives 1930.
        if (m.captured(3).size() == 2) anio += anio < 30 ? 2000 : 1900;
        // An impossible day such as 31/02 matches the pattern but yields an invalid QDate, which
        // callers must test.
        return QDate(anio, m.captured(2).toInt(), m.captured(1).toInt());
    }
    QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    return iso;
}

QString TextoFecha(const QDate& fecha) { return fecha.isValid() ? fecha.toString("dd/MM/yyyy") : QString(); }

QString TextoFechaHora(const QDateTime& momento) {
    return momento.isValid() ? momento.toString("dd/MM/yyyy HH:mm:ss") : QString();
}

QDateTime LeerFechaHora(const QString& texto) {
    static const QRegularExpression conHora(R"(^(.+?)\s+(\d{1,2}):(\d{2})(?::(\d{2}))?$)");
    const QString t = texto.trimmed();
    if (const auto m = conHora.match(t); m.hasMatch()) {
        const QDate d = LeerFecha(m.captured(1));
        // Missing seconds are captured as an empty text, which toInt reads as 0, so "16:05"
        // becomes 16:05:00.
        const QTime h(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        return d.isValid() && h.isValid() ? QDateTime(d, h) : QDateTime();
    }
    const QDate d = LeerFecha(t);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

bool EsNumero(const QString& texto) {
    try {
        LeerImporte(texto);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Moneda LeerImporte(const QString& texto) {
    if (texto.trimmed().isEmpty()) throw std::invalid_argument("importe vacio");
    return Moneda::DesdeTexto(texto, Redondeo::MitadPar);
}

QString FormatoCeros(const QString& texto, int ancho) {
    const QString t = texto.trimmed();
    if (!EsNumero(t)) return texto;
    const Moneda m = LeerImporte(t).Redondear(0, Redondeo::MitadPar);
    // Whole units are left after rounding to no decimals. With width 4, "-5" gives "-0005"; a
    // number longer than the width is not cut.
    const qint64 n = m.Diezmilesimos() / Moneda::Escala;
    const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(ancho, u'0');
    return n < 0 ? "-" + digitos : digitos;
}

QString CuentaContado(ConexionDatos& c) {
    const QString opcional = Cfg("MedioDePagoContado").trimmed();
    if (opcional.isEmpty()) return {};
    return c.BuscarValor("MA_CUENTAS", opcional, "CODIGO", "CODIGOOPCIONAL").toString().trimmed();
}

QString TextoImporteCaja(const Moneda& importe) {
    const QString llano = FmtMoneda(importe, -1, false);
    return ImporteEscrito(llano) ? llano : TextoImporteTecleado(importe);
}

} // namespace caja
