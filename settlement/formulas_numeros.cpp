#include "formulas_p.h"

#include <QLocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace formulas::detalle {

[[noreturn]] void Invalida(const QString& mensaje) { throw FormulaInvalida(mensaje.toStdString()); }

// The locale's decimal separator: "." when it writes 25.5 with a point, else ",".
QChar SeparadorLocal() { return QLocale().decimalPoint() == QStringLiteral(".") ? u'.' : u','; }

bool SoloCifras(QStringView s) {
    for (QChar c : s)
        if (!EsCifra(c)) return false;
    return true;
}

// Blanks only, as the rest of the family trims.
QString RecortarBlancos(const QString& s) {
    qsizetype i = 0, f = s.size();
    while (i < f && s[i] == u' ') ++i;
    while (f > i && s[f - 1] == u' ') --f;
    return s.mid(i, f - i);
}

bool ContieneAlguno(const QString& s, QStringView caracteres) {
    for (QChar c : caracteres)
        if (s.contains(c)) return true;
    return false;
}

qsizetype CierreBalanceado(const QString& s, qsizetype abre) {
    int nivel = 0;
    for (qsizetype i = abre; i < s.size(); ++i) {
        if (s[i] == u'(') ++nivel;
        else if (s[i] == u')' && --nivel == 0) return i;
    }
    return -1;
}

// A double written as the runtime writes it: at most `cifras` significant
// digits, exponent notation ("1,5E+20", "1E-05") outside 1E-04 .. 1E+cifras.
QString TextoDoble(double v, int cifras, QChar sep) {
    if (!std::isfinite(v)) throw std::domain_error(kDesbordamiento);
    if (v == 0) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", cifras - 1, v);
    const char* p = buf;
    const bool neg = *p == '-';
    if (neg) ++p;
    std::string dig;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') dig += *p;
    const int exp = *p ? std::atoi(p + 1) : 0;
    while (dig.size() > 1 && dig.back() == '0') dig.pop_back();
    QString r;
    if (exp < -4 || exp >= cifras) {
        r = QChar(dig[0]);
        if (dig.size() > 1) r += sep + QString::fromLatin1(dig.substr(1));
        r += exp < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        r += QStringLiteral("%1").arg(std::abs(exp), 2, 10, QChar(u'0'));
    } else if (exp >= 0) {
        const std::size_t enteras = std::size_t(exp) + 1;
        std::string ent = dig.substr(0, std::min(enteras, dig.size()));
        while (ent.size() < enteras) ent += '0';
        r = QString::fromLatin1(ent);
        if (dig.size() > enteras) r += sep + QString::fromLatin1(dig.substr(enteras));
    } else {
        r = QStringLiteral("0") + sep + QString(-exp - 1, u'0') + QString::fromLatin1(dig);
    }
    if (neg) r.prepend(u'-');
    return r;
}

// Reads a text as the runtime reads a number in the locale: sign, digits
// with grouping, decimal separator, exponent. False when it is no number.
bool LeerDoble(const QString& texto, double& d, QChar sep) {
    const QChar grupo = OtroSeparador(sep);
    const QString t = texto.trimmed();
    std::string c;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'-' || t[i] == u'+')) {
        if (t[i] == u'-') c += '-';
        ++i;
    }
    int cifras = 0;
    for (; i < n; ++i) {
        if (EsCifra(t[i])) {
            c += char(t[i].unicode());
            ++cifras;
        } else if (!(t[i] == grupo && cifras > 0 && i + 1 < n && EsCifra(t[i + 1]))) {
            break;
        }
    }
    if (i < n && t[i] == sep) {
        c += '.';
        for (++i; i < n && EsCifra(t[i]); ++i) {
            c += char(t[i].unicode());
            ++cifras;
        }
    }
    if (cifras == 0) return false;
    if (i < n && (t[i] == u'E' || t[i] == u'e')) {
        c += 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) c += char(t[i++].unicode());
        const qsizetype inicio = i;
        for (; i < n && EsCifra(t[i]); ++i) c += char(t[i].unicode());
        if (i == inicio) return false;
    }
    if (i != n) return false;
    d = std::strtod(c.c_str(), nullptr);
    return std::isfinite(d);
}

// A number text written with either separator, as the number reader sees
// it: the locale's separator, no grouping, no blanks.
QString NormalizarSeparadores(QString s, QChar sep) {
    const QChar otro = OtroSeparador(sep);
    s = RecortarBlancos(s);
    if (s.startsWith(otro)) s[0] = sep;
    const qsizetype ajenos = s.count(otro);
    if (ajenos == 1) {
        if (s.contains(sep)) s.remove(otro);
        else s.replace(otro, sep);
    } else if (ajenos > 1) {
        if (s.contains(sep)) {
            s.remove(otro);
        } else {
            const qsizetype ultimo = s.lastIndexOf(otro);
            s = s.left(ultimo).remove(otro) + sep + s.mid(ultimo + 1);
        }
    }
    s.remove(u' ');
    return s;
}

// The value a native function or Max/Min works on, read as the number
// reader reads it: in a comma locale "7.5" is seven and a half, since a
// comma there would separate arguments.
double DobleDe(const QString& texto, QChar sep) {
    double d = 0;
    if (!LeerDoble(NormalizarSeparadores(texto, sep), d, sep)) throw std::domain_error(kTiposDistintos);
    return d;
}

std::int32_t Entero32(double d) {
    const double r = std::nearbyint(d); // the default mode rounds half to even
    if (!(r >= double(INT_MIN) && r <= double(INT_MAX))) throw std::domain_error(kDesbordamiento);
    return std::int32_t(r);
}

std::int32_t EnteroDe(const QString& texto, QChar sep) { return Entero32(DobleDe(texto, sep)); }

// The number reader's run after normalisation: the longest prefix that is
// digits with at most one separator. False when it holds no digit.
bool LeerCorrida(const QString& s, QChar sep, double& d) {
    std::string c;
    qsizetype i = 0;
    int cifras = 0;
    for (; i < s.size() && EsCifra(s[i]); ++i, ++cifras) c += char(s[i].unicode());
    if (i < s.size() && s[i] == sep) {
        c += '.';
        for (++i; i < s.size() && EsCifra(s[i]); ++i, ++cifras) c += char(s[i].unicode());
    }
    if (cifras == 0) return false;
    d = std::strtod(c.c_str(), nullptr);
    if (!std::isfinite(d)) throw std::domain_error(kDesbordamiento);
    return true;
}

// Hexadecimal or octal digits as a 32-bit value; eight hex digits give the
// two's complement ("FFFFFFFF" is -1), as Hex() writes negative numbers.
std::int32_t LeerBase(const QString& texto, int base) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    const bool neg = t.startsWith(u'-');
    if (neg) ++i;
    if (i == t.size()) throw std::domain_error(kTiposDistintos);
    std::uint64_t v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        int d = base;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        if (d >= base) throw std::domain_error(kTiposDistintos);
        v = v * std::uint64_t(base) + std::uint64_t(d);
        if (v > 0xFFFFFFFFull) throw std::domain_error(kDesbordamiento);
    }
    const std::int64_t valor = std::int32_t(std::uint32_t(v));
    const std::int64_t r = neg ? -valor : valor;
    if (r > INT_MAX || r < INT_MIN) throw std::domain_error(kDesbordamiento);
    return std::int32_t(r);
}

// Digits and separators, blanks inside them: the runs the number reader takes.
int CorridasNumericas(const QString& s) {
    int corridas = 0;
    bool enCorrida = false, conCifra = false;
    for (QChar c : s) {
        if (EsCifra(c) || c == u',' || c == u'.' || c == u' ') {
            enCorrida = true;
            conCifra = conCifra || EsCifra(c);
        } else {
            if (enCorrida && conCifra) ++corridas;
            enCorrida = conCifra = false;
        }
    }
    if (enCorrida && conCifra) ++corridas;
    return corridas;
}

QString FiltrarNumero(const QString& s) {
    QString r;
    for (QChar c : s)
        if (EsCifra(c) || c == u',' || c == u'.' || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')) r += c;
    return r;
}

// One value as a native function leaves it: a number (exponent included)
// or base-2, -8 or -16 digits, nothing to compute.
bool EsValorSimple(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (EsAlfanumerico(c) || c == u',' || c == u'.') continue;
        if (c == u'-' && i == 0) continue;
        if ((c == u'+' || c == u'-') && i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e')) continue;
        return false;
    }
    return true;
}

int NivelDe(QChar op) {
    switch (op.unicode()) {
    case u'%': return 1;
    case u'^': return 2;
    case u'*':
    case u'/': return 3;
    case u'\\': return 4;
    default: return 5;
    }
}

bool MismoNombre(const QString& a, const QString& b) {
    return QStringView(a).trimmed().compare(QStringView(b).trimmed(), Qt::CaseInsensitive) == 0;
}

// The earliest position at or after `desde` (0-based) where one of `fichas`
// begins, ignoring case; on a tie the first listed wins. -1 when none.
qsizetype PrimeraFicha(QStringView texto, const QStringList& fichas, qsizetype desde, QString* cual) {
    for (qsizetype p = desde; p < texto.size(); ++p) {
        const QStringView resto = texto.mid(p);
        for (const QString& ficha : fichas) {
            if (resto.startsWith(ficha, Qt::CaseInsensitive)) {
                if (cual) *cual = ficha;
                return p;
            }
        }
    }
    return -1;
}

const QStringList& FichasNativas() {
    static const QStringList fichas = kNativas.split(u' ', Qt::SkipEmptyParts);
    return fichas;
}

} // namespace formulas::detalle
