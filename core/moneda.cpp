#include "moneda.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

std::int64_t Verificar(__int128 v) {
    if (v > kMax || v < -kMax) throw std::domain_error("Importe fuera de rango");
    return std::int64_t(v);
}
}

std::int64_t DividirRedondeando(__int128 a, __int128 b, Redondeo modo) {
    if (b == 0) throw std::domain_error("Division por cero");
    if (b < 0) { a = -a; b = -b; }
    __int128 q = a / b, r = a % b;
    if (r == 0) return Verificar(q);
    const bool negativo = a < 0;
    const __int128 dos_r = (r < 0 ? -r : r) * 2;
    bool alejar = false;
    switch (modo) {
    case Redondeo::Truncar: alejar = false; break;
    case Redondeo::MitadArriba: alejar = dos_r >= b; break;
    case Redondeo::MitadPar: alejar = dos_r > b || (dos_r == b && (q % 2 != 0)); break;
    case Redondeo::Nunca: throw std::domain_error("El importe requiere redondeo");
    }
    if (alejar) q += negativo ? -1 : 1;
    return Verificar(q);
}

Moneda Moneda::DesdeEntero(std::int64_t unidades) {
    return DesdeDiezmilesimos(Verificar(__int128(unidades) * Escala));
}

Moneda Moneda::DesdeTexto(const QString& textoOriginal, Redondeo modo) {
    QString t;
    for (QChar c : textoOriginal)
        if (!c.isSpace() && c != '$') t += c;
    if (t.isEmpty()) throw std::invalid_argument("Importe vacio");
    bool negativo = false;
    if (t.startsWith('-') || t.startsWith('+')) {
        negativo = t[0] == '-';
        t.remove(0, 1);
    }
    // The decimal mark is the last of "." and ","; a single separator followed
    // by exactly three digits with another of its kind before it is grouping.
    const int ultPunto = t.lastIndexOf('.'), ultComa = t.lastIndexOf(',');
    int marca = std::max(ultPunto, ultComa);
    if (marca >= 0) {
        const QChar sep = t[marca];
        const QChar otro = sep == '.' ? QChar(',') : QChar('.');
        const bool hayOtro = t.contains(otro);
        if (!hayOtro && t.count(sep) > 1) marca = -1; // "1.234.567": grouping only
    }
    QString entera = marca >= 0 ? t.left(marca) : t;
    QString decimales = marca >= 0 ? t.mid(marca + 1) : QString();
    entera.remove('.').remove(',');
    if (entera.isEmpty()) entera = "0";
    // Only 0-9: another script's digits ("٥", "５") would be dropped by the
    // conversion below and the amount read short.
    for (QChar c : entera + decimales)
        if (c < u'0' || c > u'9') throw std::invalid_argument("Importe invalido: " + textoOriginal.toStdString());
    if (entera.size() > 15) throw std::domain_error("Importe fuera de rango");
    __int128 v = __int128(entera.toLongLong()) * Escala;
    if (!decimales.isEmpty()) {
        // Keep digits beyond four for the rounding decision.
        QString d = decimales.left(18);
        __int128 frac = d.toLongLong();
        __int128 div = 1;
        for (int i = 0; i < d.size(); ++i) div *= 10;
        v += DividirRedondeando(frac * Escala, div, modo); // symmetric modes: round the magnitude
    }
    return DesdeDiezmilesimos(Verificar(negativo ? -v : v));
}

Moneda Moneda::DesdeTextoOCero(const QString& texto) {
    try {
        return DesdeTexto(texto);
    } catch (const std::exception&) {
        return Moneda();
    }
}

Moneda Moneda::DesdeDouble(double d, Redondeo modo) {
    if (!std::isfinite(d) || std::fabs(d) > 9.2e14) throw std::domain_error("Importe fuera de rango");
    // A double that lies within a hair of a ten-thousandth (the usual amount
    // read from a driver) is that ten-thousandth: the text route below would
    // round it there too, and this is the hot path of every grid and export.
    if ((modo == Redondeo::MitadPar || modo == Redondeo::MitadArriba) && std::fabs(d) < 1e7) {
        const double x = d * Escala;
        const double k = std::nearbyint(x);
        if (std::fabs(x - k) < 1e-4) return DesdeDiezmilesimos(std::int64_t(k));
    }
    // Through the text of the double, so 0.1 stays 0.1. From 1e11 up ten
    // decimals are digits the double does not hold: an amount SQLite keeps
    // as a double (9999999999999.99 is 9999999999999.990234...) is read to
    // the fifteen significant digits it was stored with.
    if (std::fabs(d) >= 1e11) {
        const int enteros = int(QString::number(std::trunc(std::fabs(d)), 'f', 0).size());
        return DesdeTexto(QString::number(d, 'f', std::max(0, 15 - enteros)), modo);
    }
    return DesdeTexto(QString::number(d, 'f', 10), modo);
}

Moneda Moneda::DesdeVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Moneda();
    if (v.metaType() == QMetaType::fromType<Moneda>()) return v.value<Moneda>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return DesdeEntero(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return DesdeDouble(v.toDouble(), Redondeo::MitadPar);
    default:
        return DesdeTextoOCero(v.toString());
    }
}

Moneda Moneda::Redondear(int decimales, Redondeo modo) const {
    if (decimales >= 4) return *this;
    std::int64_t paso = 1;
    for (int i = decimales < 0 ? 0 : decimales; i < 4; ++i) paso *= 10;
    return DesdeDiezmilesimos(Verificar(__int128(DividirRedondeando(v_, paso, modo)) * paso));
}

QString Moneda::Texto(int decimales) const {
    if (decimales < 0) decimales = 0;
    if (decimales > 4) decimales = 4;
    const Moneda r = Redondear(decimales, Redondeo::MitadPar);
    const std::uint64_t a = r.v_ < 0 ? std::uint64_t(0) - std::uint64_t(r.v_) : std::uint64_t(r.v_);
    // Built in a small buffer: grids and exports format thousands of these.
    char buf[32];
    char* p = buf + sizeof buf;
    std::uint64_t frac = a % Escala;
    for (int i = 4; i > decimales; --i) frac /= 10;
    for (int i = 0; i < decimales; ++i) {
        *--p = char('0' + frac % 10);
        frac /= 10;
    }
    if (decimales > 0) *--p = '.';
    std::uint64_t ent = a / Escala;
    do {
        *--p = char('0' + ent % 10);
        ent /= 10;
    } while (ent);
    if (r.v_ < 0) *--p = '-';
    return QString::fromLatin1(p, buf + sizeof buf - p);
}

QString Moneda::TextoSql() const { return Texto(4); }

Moneda Moneda::operator-() const { return DesdeDiezmilesimos(Verificar(-__int128(v_))); }
Moneda Moneda::operator+(Moneda o) const { return DesdeDiezmilesimos(Verificar(__int128(v_) + o.v_)); }
Moneda Moneda::operator-(Moneda o) const { return DesdeDiezmilesimos(Verificar(__int128(v_) - o.v_)); }

Moneda Moneda::Multiplicar(Moneda f, Redondeo modo) const {
    return DesdeDiezmilesimos(DividirRedondeando(__int128(v_) * f.v_, Escala, modo));
}

Moneda Moneda::Dividir(Moneda d, Redondeo modo) const {
    return DesdeDiezmilesimos(DividirRedondeando(__int128(v_) * Escala, d.v_, modo));
}
