/*
 * Turns loosely typed texts and column values into the numbers, flags, dates and padded codes that
 * the accounting routines compare and store. Plano is the base of the lenient readings: it makes
 * Null an empty text, so a caller need not test for it first. The functions keep no state between
 * calls.
 */
#include "comun_p.h"

#include "recordset.h"
#include "utilidades.h"

#include <QRegularExpression>
#include <cmath>

namespace ast::detalle {

double ValNumero(const QString& texto) {
    QString t = texto;
    t.remove(' ');
    // The match stops at the first character that does not fit, so "1 200,50" gives 1200: the
    // blank is removed and the comma ends the number.
    static const QRegularExpression re(R"(^[+-]?(\d+(\.\d*)?|\.\d+))");
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

qint64 EnteroRedondeado(double v) { return static_cast<qint64>(std::nearbyint(v)); }

QString Plano(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "1" : "0";
    return Utilidades::ValorNoNulo(v);
}

bool Logico(const QVariant& v, bool siVacio) {
    QString t = Plano(v).trimmed();
    if (t.isEmpty()) return siVacio;
    const QString u = t.toUpper();
    return !(u == "FALSE" || u == "FALSO" || u == "0" || u == "NO" || u == "N" || u == "F");
}

QString Ocho(qint64 n) { return QString::number(n).rightJustified(8, '0'); }
QString Cuatro(qint64 n) { return QString::number(n).rightJustified(4, '0'); }

QString Decimal(const QString& numero) {
    const Moneda m = Utilidades::TextoAMoneda(numero);
    // Whole amounts leave here, because stripping the zeros of a text like "120.0000" would leave
    // "120.".
    if (m.Diezmilesimos() % Moneda::Escala == 0) return QString::number(m.Diezmilesimos() / Moneda::Escala);
    QString s = m.TextoSql();
    while (s.endsWith('0')) s.chop(1);
    return s;
}

QString TipoGuardado(const QString& tc) { return Utilidades::FormatoCodigo(tc.trimmed().toUpper(), 4); }

QString LetrasValidas() { return "A,B,C,E,R,X,M"; }

bool LetraValida(const QString& letra) {
    const QString l = letra.trimmed().toUpper();
    // The length is tested first, so l[0] is never read from an empty text.
    return l.size() == 1 && QString("ABCERXM").contains(l[0]);
}

bool Igual(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QDate LeerFecha(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    for (const char* f : {"yyyy-MM-dd", "d/M/yyyy", "dd/MM/yyyy", "d/M/yy", "dd/MM/yy"}) {
        // Only the ISO attempt cuts the text to ten characters, which drops a time after the date.
        QDate d = QDate::fromString(s.left(QString(f) == "yyyy-MM-dd" ? 10 : s.size()), f);
        if (d.isValid()) {
            // Qt reads two-digit years as 19xx: "5/3/26" arrives as 1926 and becomes 2026, while
            // "5/3/45" stays in 1945.
            if (QString(f).endsWith("yy") && !QString(f).endsWith("yyyy") && d.year() < 1930) d = d.addYears(100);
            return d;
        }
    }
    return FechaDeVariant(v);
}

} // namespace ast::detalle
