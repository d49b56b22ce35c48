#include "formulas.h"

#include "decimal.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QStringView>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kDesbordamiento = "Desbordamiento";
const char* const kDivisionPorCero = "División por cero";
const char* const kArgumentoNoValido = "Llamada a procedimiento o argumento no válido";
const char* const kTiposDistintos = "No coinciden los tipos";

const QString kNativas = QStringLiteral(
    "Int( Fix( Abs( Sgn( Sqr( Cos( Sin( Tan( Atn( Exp( Log( Ln( Log10( Round( Hex( Dec2Hex( Oct( Dec2Oct( "
    "Bin2Dec( Hex2Dec( Oct2Dec( ");
const QString kErrorMaxMin = QStringLiteral("Error: hay que usarla con @ o alguna variable no está definida");

// What CalcularImporte refuses, as the operator reads it.
const char* const kFaltaNumero = "Falta un número en la fórmula.";
const char* const kAbiertoSinCerrar = "Falta cerrar un paréntesis.";
const char* const kCerradoSinAbrir = "Hay un paréntesis que cierra sin haberse abierto.";
const char* const kExponenteMalEscrito = "El exponente de un número se escribe E+nn o E-nn.";
const char* const kEtiqueta = "Un texto entre comillas no es un importe.";
const QString kOperadores = QStringLiteral("+-*/%^\\");

[[noreturn]] void Invalida(const QString& mensaje) { throw FormulaInvalida(mensaje.toStdString()); }

// The locale's decimal separator: "." when it writes 25.5 with a point, else ",".
QChar SeparadorLocal() { return QLocale().decimalPoint() == QStringLiteral(".") ? u'.' : u','; }
QChar OtroSeparador(QChar sep) { return sep == u'.' ? u',' : u'.'; }

bool EsCifra(QChar c) { return c >= u'0' && c <= u'9'; }
bool EsAlfanumerico(QChar c) {
    return EsCifra(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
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

} // namespace

// --- guards --------------------------------------------------------------

// Counts nesting; the outermost call resets the work counter and, for
// Calcular and Formula, the native-result flag of an earlier evaluation.
class cFormulas::Nivel {
public:
    explicit Nivel(cFormulas& f, bool entrada = false) : f_(f) {
        if (f_.profundidad_ == 0) {
            f_.trabajo_ = 0;
            f_.siguienteGrupo_ = 0;
            f_.sep_ = SeparadorLocal();
            if (entrada) f_.resultadoNativo_ = false;
        }
        if (f_.profundidad_ >= kMaxProfundidad)
            throw LimiteFormula("La fórmula anida demasiadas funciones o variables (¿una función que se llama a sí misma?).");
        ++f_.profundidad_;
    }
    ~Nivel() { --f_.profundidad_; }
    Nivel(const Nivel&) = delete;
    Nivel& operator=(const Nivel&) = delete;

private:
    cFormulas& f_;
};

// A variable whose value is being expanded: meeting it again inside its own
// expansion could never end.
class cFormulas::Expansion {
public:
    Expansion(cFormulas& f, const QString& nombre) : f_(f) {
        const QString clave = nombre.trimmed().toUpper();
        if (f_.expandiendo_.contains(clave))
            throw LimiteFormula(QStringLiteral("La variable «%1» se refiere a sí misma.").arg(nombre.trimmed()).toStdString());
        f_.expandiendo_.append(clave);
    }
    ~Expansion() { f_.expandiendo_.removeLast(); }
    Expansion(const Expansion&) = delete;
    Expansion& operator=(const Expansion&) = delete;

private:
    cFormulas& f_;
};

QChar cFormulas::Sep() const { return profundidad_ > 0 ? sep_ : SeparadorLocal(); }

void cFormulas::Gastar(qsizetype caracteres) {
    trabajo_ += long(caracteres) + 1;
    if (trabajo_ > kMaxTrabajo) throw LimiteFormula("La fórmula es demasiado compleja para calcularla.");
}

void cFormulas::ComprobarLargo(const QString& texto) const {
    if (texto.size() > kMaxLargo) throw LimiteFormula("La fórmula es demasiado larga.");
}

// --- text of a formula with the values of its groups ---------------------

// The text after its groups were computed: every character knows whether it
// is the formula's own (0) or part of a group's value (the group's number),
// so a group's value is one operand with its sign.
struct cFormulas::Marcado {
    QString t;
    std::vector<int> g;

    static Marcado Crudo(const QString& s) { return {s, std::vector<int>(std::size_t(s.size()), 0)}; }
    void Agregar(QChar c, int grupo) {
        t += c;
        g.push_back(grupo);
    }
    void AgregarTexto(const QString& s, int grupo) {
        t += s;
        g.insert(g.end(), std::size_t(s.size()), grupo);
    }
    Marcado Desde(qsizetype i) const { return {t.mid(i), std::vector<int>(g.begin() + i, g.end())}; }
    void Recortar() {
        qsizetype i = 0, f = t.size();
        while (i < f && t[i] == u' ') ++i;
        while (f > i && t[f - 1] == u' ') --f;
        if (i == 0 && f == t.size()) return;
        t = t.mid(i, f - i);
        g = std::vector<int>(g.begin() + i, g.begin() + f);
    }
};

struct cFormulas::Operando {
    Decimal v;          // for a number read with a "-", its magnitude
    bool neg = false;   // that "-", applied after "%" and "^" on this operand
    bool vacio = true;
    Decimal Firmado() const { return neg ? -v : v; }
};

// --- construction --------------------------------------------------------

cFormulas::cFormulas() {
    simbolos_ = QStringLiteral(":= < > = >= <= ( ) ^ * / \\ - + $ ! # @ { } [ ]");
    separadores_ = QStringLiteral("; ' //");
    delimitadores_ = (simbolos_ + u' ' + separadores_ + QStringLiteral(" \"")).split(u' ', Qt::SkipEmptyParts);

    NewFunction(QStringLiteral("Sum"), QStringLiteral("Num1,Num2,..."), QStringLiteral("Num1+Num2+..."));
    NewFunction(QStringLiteral("Subs"), QStringLiteral("Num1,Num2,..."), QStringLiteral("Num1-Num2-..."));
    NewFunction(QStringLiteral("Mult"), QStringLiteral("Num1,Num2,..."), QStringLiteral("Num1*Num2*..."));
    NewFunction(QStringLiteral("Max"), QStringLiteral("Num1,Num2"), QStringLiteral("@Max(Num1,Num2)"));
    NewFunction(QStringLiteral("Min"), QStringLiteral("Num1,Num2"), QStringLiteral("@Min(Num1,Num2)"));
    NewFunction(QStringLiteral("Rnd"), QString(), QStringLiteral("@Rnd"));
    NewFunction(QStringLiteral("Bin"), QStringLiteral("Num,Precision"), QStringLiteral("@Bin(Num,Precision)"));
    NewFunction(QStringLiteral("Dec2Bin"), QStringLiteral("Num"), QStringLiteral("Bin(Num)"));
    NewFunction(QStringLiteral("Dec2Bin2"), QStringLiteral("Num,Precision"), QStringLiteral("Bin(Num,Precision)"));
    NewFunction(QStringLiteral("LogX"), QStringLiteral("Num,Base"), QStringLiteral("Log(Num)/Log(Base)"));
    NewVariable(QStringLiteral("Pi"), QStringLiteral("3.1415926535897932384626433832795"));
    NewFunction(QStringLiteral("Grados2Radianes"), QStringLiteral("Num"), QStringLiteral("Num*(Pi/180)"));
    NewFunction(QStringLiteral("Radianes2Grados"), QStringLiteral("Num"), QStringLiteral("Num*(180/Pi)"));
    for (const QString& nativa : kNativas.split(u' ', Qt::SkipEmptyParts)) {
        const QString nombre = nativa.chopped(1);
        NewFunction(nombre, QStringLiteral("Num"), u'@' + nombre + QStringLiteral("(Num)"));
    }
    NewFunction(QStringLiteral("Sec"), QStringLiteral("Num"), QStringLiteral("1/Cos(Num)"));
    NewFunction(QStringLiteral("CoSec"), QStringLiteral("Num"), QStringLiteral("1/Sin(Num)"));
    NewFunction(QStringLiteral("CoTan"), QStringLiteral("Num"), QStringLiteral("1/Tan(Num)"));
    funcionesInternas_ = int(funciones_.size());
}

cFormulas::~cFormulas() {
    variables_.clear();
    funciones_.clear();
}

// --- arithmetic core -----------------------------------------------------

QString cFormulas::Calcular(QString sFormula) {
    Nivel nivel(*this, true);
    ComprobarLargo(sFormula);
    return CalcularMarcado(Marcado::Crudo(sFormula));
}

QString cFormulas::CalcularImporte(const QString& sFormula) {
    if (RecortarBlancos(sFormula).isEmpty()) return QString();
    struct Estricto {
        bool& e;
        bool antes;
        ~Estricto() { e = antes; }
    } estricto{estricto_, estricto_};
    estricto_ = true;
    return Calcular(sFormula);
}

QString cFormulas::CalcularMarcado(Marcado m) {
    Nivel nivel(*this);
    const QChar sep = sep_;
    QString prefijo; // quoted labels already passed, in order
    for (;;) {
        Gastar(m.t.size());
        m.Recortar();
        if (estricto_ && m.t.isEmpty()) Invalida(QString::fromUtf8(kFaltaNumero));
        if (ContieneAlguno(m.t, u"%^*/\\")) resultadoNativo_ = false;
        if (resultadoNativo_) {
            // A native result (hexadecimal digits, 1E+20 ...) is not computed again.
            QString s = m.t;
            if (s.startsWith(u'@')) s.remove(0, 1);
            s = RecortarBlancos(s);
            while (s.startsWith(u'(')) {
                s.remove(0, 1);
                if (s.endsWith(u')')) s.chop(1);
                s = RecortarBlancos(s);
            }
            if (EsValorSimple(s)) return prefijo + s;
        }

        const Marcado r = ResolverGrupos(m);
        if (!estricto_ && !ContieneAlguno(r.t, u"%^*/\\+-")) {
            if (r.t.startsWith(u'"')) return prefijo + r.t;
            // One number among other characters ("$ 1.500", "x7", "FF") is kept
            // as written; two or more ("2x3") are added like any other operator.
            if (CorridasNumericas(r.t) <= 1) return prefijo + FiltrarNumero(r.t);
        }

        std::vector<Operando> operandos;
        QString operadores;
        qsizetype pos = 0;
        bool etiqueta = false;
        operandos.push_back(LeerOperando(r, pos, sep));
        while (pos < r.t.size()) {
            const QChar c = r.t[pos];
            if (estricto_ && c == u'"') Invalida(QString::fromUtf8(kEtiqueta));
            if (estricto_ && !kOperadores.contains(c))
                Invalida(QString::fromUtf8("«%1» no es un número ni una operación (+ - * / % ^ \\).").arg(c));
            if (c == u'"') {
                // A quoted label: what was read before it goes, the label stays
                // and the text after it is computed on its own.
                const qsizetype cierre = r.t.indexOf(u'"', pos + 1);
                if (cierre < 0) return prefijo + r.t.mid(pos);
                prefijo += r.t.mid(pos, cierre - pos + 1);
                m = r.Desde(cierre + 1);
                etiqueta = true;
                break;
            }
            ++pos;
            operadores += c;
            operandos.push_back(LeerOperando(r, pos, sep));
        }
        if (etiqueta) continue;
        if (estricto_) {
            // "+5" reads as 5; any other missing number is an error.
            for (std::size_t i = 0; i < operandos.size(); ++i)
                if (operandos[i].vacio && !(i == 0 && !operandos[i].neg && operadores.startsWith(u'+')))
                    Invalida(QString::fromUtf8(kFaltaNumero));
        }

        // By level, highest first, left to right within a level.
        for (int nivelOp = 1; nivelOp <= 5 && !operadores.isEmpty(); ++nivelOp) {
            std::vector<Operando> quedan;
            QString operadoresQuedan;
            Operando actual = operandos[0];
            for (qsizetype i = 0; i < operadores.size(); ++i) {
                if (NivelDe(operadores[i]) == nivelOp) {
                    actual = Aplicar(actual, operadores[i], operandos[std::size_t(i) + 1], sep);
                } else {
                    quedan.push_back(actual);
                    operadoresQuedan += operadores[i];
                    actual = operandos[std::size_t(i) + 1];
                }
            }
            quedan.push_back(actual);
            operandos.swap(quedan);
            operadores = operadoresQuedan;
        }
        const Operando& res = operandos.front();
        const Decimal valor = res.vacio ? Decimal() : res.Firmado();
        return prefijo + valor.Normalizado().Texto(sep);
    }
}

// Replaces every parenthesised group by its value, innermost first; a "("
// left open is closed at the end. A ")" before every "(" still to come
// cannot close anything and is dropped; one after the last "(" stays text.
cFormulas::Marcado cFormulas::ResolverGrupos(const Marcado& m) {
    qsizetype ultimoAbre = -1;
    for (qsizetype i = 0; i < m.t.size(); ++i)
        if (m.g[std::size_t(i)] == 0 && m.t[i] == u'(') ultimoAbre = i;
    if (ultimoAbre < 0) {
        if (estricto_)
            for (qsizetype i = 0; i < m.t.size(); ++i)
                if (m.g[std::size_t(i)] == 0 && m.t[i] == u')') Invalida(QString::fromUtf8(kCerradoSinAbrir));
        return m;
    }

    std::vector<Marcado> pila(1);
    auto cerrar = [&] {
        Marcado dentro = std::move(pila.back());
        pila.pop_back();
        const QString valor = CalcularMarcado(std::move(dentro));
        pila.back().AgregarTexto(valor, ++siguienteGrupo_);
    };
    for (qsizetype i = 0; i < m.t.size(); ++i) {
        const QChar c = m.t[i];
        const int grupo = m.g[std::size_t(i)];
        if (grupo == 0 && c == u'(') {
            pila.emplace_back();
        } else if (grupo == 0 && c == u')') {
            if (pila.size() > 1) cerrar();
            else if (estricto_) Invalida(QString::fromUtf8(kCerradoSinAbrir));
            else if (i > ultimoAbre) pila.back().Agregar(c, 0);
        } else {
            pila.back().Agregar(c, grupo);
        }
    }
    if (estricto_ && pila.size() > 1) Invalida(QString::fromUtf8(kAbiertoSinCerrar));
    while (pila.size() > 1) cerrar();
    return std::move(pila.front());
}

cFormulas::Operando cFormulas::LeerOperando(const Marcado& r, qsizetype& pos, QChar sep) {
    const QString& t = r.t;
    const qsizetype n = t.size();
    auto saltarBlancos = [&](qsizetype& p) {
        while (p < n && t[p] == u' ') ++p;
    };
    // A group's whole value, its sign included, unless digits follow and
    // make it part of a longer number.
    auto grupoEntero = [&](qsizetype p, Operando& o) {
        if (p >= n || r.g[std::size_t(p)] == 0 || (p > 0 && r.g[std::size_t(p) - 1] == r.g[std::size_t(p)]))
            return false;
        qsizetype fin = p;
        while (fin < n && r.g[std::size_t(fin)] == r.g[std::size_t(p)]) ++fin;
        const QString valor = t.mid(p, fin - p);
        qsizetype q = fin;
        saltarBlancos(q);
        const bool pegado = q < n && (EsCifra(t[q]) || t[q] == u',' || t[q] == u'.' || t[q] == u'E' || t[q] == u'e');
        if (pegado || !Decimal::EsTextoDecimal(valor, sep)) return false;
        o.v = Decimal::DesdeTexto(valor, sep);
        o.vacio = false;
        pos = q;
        return true;
    };

    Operando o;
    saltarBlancos(pos);
    if (pos < n && t[pos] == u'"') return o;
    if (grupoEntero(pos, o)) return o;
    if (pos < n && t[pos] == u'-') {
        o.neg = true;
        ++pos;
        qsizetype p = pos;
        saltarBlancos(p);
        if (grupoEntero(p, o)) return o;
    }

    const qsizetype inicio = pos;
    while (pos < n && (EsCifra(t[pos]) || t[pos] == u',' || t[pos] == u'.' || t[pos] == u' ')) ++pos;
    if (estricto_ && pos > inicio) return OperandoExacto(r, inicio, pos, sep, o);
    double d = 0;
    const bool hay = pos > inicio && LeerCorrida(ConvDecimal(t.mid(inicio, pos - inicio)), sep, d);
    saltarBlancos(pos);
    if (!hay) return o;
    d = std::strtod(TextoDoble(d, 15, u'.').toLatin1().constData(), nullptr);

    if (pos < n && (t[pos] == u'E' || t[pos] == u'e')) {
        // Exponent: the character after the "E" is its sign, then its digits.
        const QChar signo = pos + 1 < n ? t[pos + 1] : QChar();
        qsizetype q = std::min(pos + 2, n);
        long exponente = 0;
        for (; q < n && EsCifra(t[q]); ++q)
            if (exponente < 100000) exponente = exponente * 10 + (t[q].unicode() - u'0');
        const double factor = std::pow(10.0, double(exponente));
        if (d != 0) d = signo == u'-' ? d / factor : d * factor;
        if (!std::isfinite(d)) throw std::domain_error(kDesbordamiento);
        pos = q;
        saltarBlancos(pos);
    }
    o.v = Decimal::DesdeTexto(TextoDoble(d, 15, sep), sep);
    o.vacio = false;
    return o;
}

// The strict reader: the whole run is one number, read exactly, with an
// exponent only as E+nn or E-nn.
cFormulas::Operando cFormulas::OperandoExacto(const Marcado& r, qsizetype inicio, qsizetype& pos, QChar sep,
                                             Operando o) const {
    const QString& t = r.t;
    const qsizetype n = t.size();
    const QString corrida = t.mid(inicio, pos - inicio);
    QString numero = ConvDecimal(corrida);
    if (numero.startsWith(sep)) numero.prepend(u'0'); // ",5" is a half
    if (numero.endsWith(sep)) numero.chop(1);         // "5," is five
    if (!Decimal::EsTextoDecimal(numero, sep))
        Invalida(QString::fromUtf8("«%1» no es un número.").arg(RecortarBlancos(corrida)));
    while (pos < n && t[pos] == u' ') ++pos;
    if (pos < n && (t[pos] == u'E' || t[pos] == u'e')) {
        qsizetype q = pos + 1;
        if (q >= n || (t[q] != u'+' && t[q] != u'-')) Invalida(QString::fromUtf8(kExponenteMalEscrito));
        const qsizetype cifras = ++q;
        while (q < n && EsCifra(t[q])) ++q;
        if (q == cifras) Invalida(QString::fromUtf8(kExponenteMalEscrito));
        numero += u'E' + t.mid(cifras - 1, q - cifras + 1);
        pos = q;
        while (pos < n && t[pos] == u' ') ++pos;
    }
    o.v = Decimal::DesdeTexto(numero, sep);
    o.vacio = false;
    return o;
}

cFormulas::Operando cFormulas::Aplicar(const Operando& a, QChar op, const Operando& b, QChar sep) const {
    Operando r;
    r.vacio = false;
    switch (NivelDe(op)) {
    case 1:
        r.neg = a.neg;
        r.v = a.v * (b.Firmado() / Decimal::DesdeEntero(100));
        break;
    case 2: {
        r.neg = a.neg;
        const double x = a.v.ADouble(), y = b.Firmado().ADouble();
        const double p = std::pow(x, y);
        if (std::isnan(p)) throw std::domain_error(kArgumentoNoValido);
        if (std::isinf(p)) throw std::domain_error(x == 0 ? kDivisionPorCero : kDesbordamiento);
        r.v = Decimal::DesdeTexto(TextoDoble(p, 15, sep), sep);
        break;
    }
    case 3:
        if (op == u'*') {
            r.v = a.Firmado() * b.Firmado();
        } else {
            const Decimal divisor = b.Firmado();
            if (estricto_ && divisor.EsCero()) throw FormulaInvalida(kDivisionPorCero);
            r.v = divisor.EsCero() ? Decimal() : a.Firmado() / divisor;
        }
        break;
    case 4: {
        const Decimal divisor = b.Firmado();
        if (estricto_ && divisor.EsCero()) throw FormulaInvalida(kDivisionPorCero);
        if (divisor.EsCero()) break;
        const std::int32_t x = a.Firmado().AEntero32(), y = divisor.AEntero32();
        if (y == 0) throw std::domain_error(kDivisionPorCero);
        if (x == INT_MIN && y == -1) throw std::domain_error(kDesbordamiento);
        r.v = Decimal::DesdeEntero(x / y);
        break;
    }
    default:
        r.v = op == u'-' ? a.Firmado() - b.Firmado() : a.Firmado() + b.Firmado();
        break;
    }
    return r;
}

QString cFormulas::ConvDecimal(QString strNum, QString& sDecimal, QString& sDecimalNo) const {
    const QChar sep = Sep();
    sDecimal = sep;
    sDecimalNo = OtroSeparador(sep);
    return NormalizarSeparadores(strNum, sep);
}

QString cFormulas::ConvDecimal(const QString& strNum) const {
    QString a, b;
    return ConvDecimal(strNum, a, b);
}

int cFormulas::MultInStr(const QString& String1, const QString& String2, QString& sSimb, int Start) const {
    if (Start < 1) Start = 1;
    if (String1.size() < Start) return 0;
    const QStringList fichas = String2.split(u' ', Qt::SkipEmptyParts);
    return int(PrimeraFicha(String1, fichas, Start - 1, &sSimb) + 1);
}

int cFormulas::MultInStr(const QString& String1, const QString& String2, int Start) const {
    QString descartado;
    return MultInStr(String1, String2, descartado, Start);
}

int cFormulas::RInStr(const QString& v1, const QString& v2) const {
    if (v2.isEmpty()) return 0;
    return int(v1.lastIndexOf(v2, -1, Qt::CaseInsensitive) + 1);
}

int cFormulas::RInStr(int limite, const QString& v2, const QString& v3) const {
    if (v3.isEmpty() || limite <= 0) return 0;
    return int(v2.left(limite).lastIndexOf(v3, -1, Qt::CaseInsensitive) + 1);
}

bool cFormulas::MultipleStr2InStr1(const QString& Str1, const QString& Str2) const {
    int encontrados = 0;
    for (QChar c : Str2)
        if (Str1.contains(c) && ++encontrados >= 2) return true;
    return false;
}

// --- names, variables and functions --------------------------------------

QString cFormulas::Formula(const QString& sExpresion) {
    Nivel nivel(*this, true);
    struct Restaurar {
        bool& v;
        bool guardado;
        ~Restaurar() { v = guardado; }
    } restaurar{notacionCientifica_, notacionCientifica_};

    const QString texto = AsignarVariables(sExpresion, QStringLiteral("\""));
    if (MultInStr(texto, QStringLiteral("Bin( Bin2Dec Dec2Bin Hex( Oct(")) > 0) notacionCientifica_ = false;
    QString res = Calcular(ParseFormula(texto));
    if (notacionCientifica_) {
        double d = 0;
        if (LeerDoble(res, d, sep_)) res = TextoDoble(d, 15, sep_);
    }
    return res;
}

QString cFormulas::MTrim(const QString& sVar, const QString& NoEval) const {
    QString r;
    qsizetype i = 0;
    const qsizetype n = sVar.size();
    while (i < n) {
        if (!NoEval.isEmpty() && QStringView(sVar).mid(i).startsWith(NoEval)) {
            const qsizetype cierre = sVar.indexOf(NoEval, i + NoEval.size());
            if (cierre < 0) {
                r += sVar.mid(i) + NoEval;
                break;
            }
            r += sVar.mid(i, cierre + NoEval.size() - i);
            i = cierre + NoEval.size();
            continue;
        }
        const QChar c = sVar[i];
        if (c != u' ' && c != u'\t' && c != QChar(0)) r += c;
        ++i;
    }
    return r;
}

QString cFormulas::AsignarVariables(QString v, const QString& NoEval) {
    Nivel nivel(*this);
    v = MTrim(v, NoEval);
    QString recogido;
    if (!NoEval.isEmpty()) {
        QString resto;
        qsizetype i = 0;
        while (i < v.size()) {
            const qsizetype abre = v.indexOf(NoEval, i);
            if (abre < 0) {
                resto += v.mid(i);
                break;
            }
            resto += v.mid(i, abre - i);
            const qsizetype cierre = v.indexOf(NoEval, abre + NoEval.size());
            if (cierre < 0) {
                recogido += v.mid(abre);
                break;
            }
            recogido += v.mid(abre, cierre + NoEval.size() - abre);
            i = cierre + NoEval.size();
        }
        v = resto;
    }
    while (v.contains(u'=')) {
        const qsizetype igual = v.indexOf(u'=');
        QString nombre = v.left(igual);
        const qsizetype dosPuntos = nombre.lastIndexOf(u':');
        if (dosPuntos >= 0) {
            recogido += nombre.left(dosPuntos);
            nombre = nombre.mid(dosPuntos + 1);
        }
        const QString resto = v.mid(igual + 1);
        const qsizetype fin = resto.indexOf(u':');
        const QString valor = fin < 0 ? resto : resto.left(fin);
        v = fin < 0 ? QString() : resto.mid(fin + 1);
        Asignar(nombre, valor);
        if (v.isEmpty()) break;
    }
    return recogido + v;
}

void cFormulas::Asignar(const QString& nombre, const QString& valor) {
    const int i = IsVariable(nombre);
    if (i == 0) {
        NewVariable(nombre, valor); // kept as written, computed when used
        return;
    }
    QString resto = valor, delim;
    const QString primero = SiguienteToken(resto, delim);
    QString nuevo;
    if (MismoNombre(primero, variables_[i - 1].Campo)) {
        // x=x+1: the old value takes the name's place.
        nuevo = Calcular(ParseFormula(variables_[i - 1].Valor + delim + resto));
    } else {
        // Computed now with the current values, so x=2*x uses the old x.
        nuevo = Calcular(ParseFormula(valor));
    }
    NewVariable(nombre, nuevo);
}

QString cFormulas::SiguienteToken(QString& sF, QString& sDelim) const {
    sDelim.clear();
    if (RecortarBlancos(sF).isEmpty()) {
        sF.clear();
        return QString();
    }
    const qsizetype abre = sF.indexOf(u'"');
    if (abre >= 0) {
        const qsizetype cierre = sF.indexOf(u'"', abre + 1);
        QString token;
        if (cierre < 0) {
            token = sF.mid(abre) + u'"';
            sF = sF.left(abre);
        } else {
            token = sF.mid(abre, cierre - abre + 1);
            sF = sF.left(abre) + sF.mid(cierre + 1);
        }
        return token;
    }
    qsizetype pos = 0;
    const QString token = TokenEn(sF, pos, sDelim);
    sF = sF.mid(pos);
    return token;
}

// The name scan on a text without double quotes, from `pos`.
QString cFormulas::TokenEn(const QString& s, qsizetype& pos, QString& delim) const {
    delim.clear();
    const qsizetype n = s.size();
    qsizetype k = pos;
    while (k < n && s[k] == u' ') ++k;
    if (k == n) {
        pos = n;
        return QString();
    }
    for (qsizetype p = pos; p < n; ++p) {
        const QStringView resto = QStringView(s).mid(p);
        for (const QString& d : delimitadores_) {
            if (!resto.startsWith(d)) continue;
            QString token = s.mid(pos, p - pos);
            pos = p + d.size();
            if ((token.endsWith(u'E') || token.endsWith(u'e')) && SoloCifras(QStringView(token).chopped(1))) {
                // 1E+05 stays one token.
                const qsizetype extra = std::min<qsizetype>(2, n - pos);
                token += d + s.mid(pos, extra);
                pos += extra;
            } else {
                delim = d;
            }
            return token;
        }
    }
    const QString token = s.mid(pos);
    pos = n;
    return token;
}

QString cFormulas::ParseFormula(const QString& sF) {
    Nivel nivel(*this);
    ComprobarLargo(sF);
    Gastar(sF.size());

    // Quoted texts come first, in their order: the name scan takes each of
    // them before any other token.
    QString res, texto;
    for (qsizetype i = 0; i < sF.size();) {
        const qsizetype abre = sF.indexOf(u'"', i);
        if (abre < 0) {
            texto += sF.mid(i);
            break;
        }
        texto += sF.mid(i, abre - i);
        const qsizetype cierre = sF.indexOf(u'"', abre + 1);
        if (cierre < 0) {
            res += sF.mid(abre) + u'"';
            break;
        }
        res += sF.mid(abre, cierre - abre + 1);
        i = cierre + 1;
    }

    qsizetype pos = 0;
    while (pos < texto.size()) {
        QString delim;
        const QString token = TokenEn(texto, pos, delim);
        Gastar(token.size() + 16); // a look-up in both tables
        if (!IsFuncOrVar(token)) {
            res += token + delim;
        } else if (const int iv = IsVariable(token); iv > 0) {
            const QString nombre = variables_[iv - 1].Campo;
            const QString valor = variables_[iv - 1].Valor;
            if (valor.isEmpty()) {
                res += token + delim;
            } else {
                Expansion expansion(*this, nombre);
                res += u'(' + Calcular(ParseFormula(valor)) + u')' + delim;
            }
        } else {
            const FuncionFormula f = funciones_[IsFunction(token) - 1];
            QString expandida;
            bool consumido = false;
            if (!f.Parametros.trimmed().isEmpty()) {
                qsizetype abre = -1;
                if (delim == QStringLiteral("(")) {
                    abre = pos - 1;
                    consumido = true;
                } else if (pos < texto.size() && texto[pos] == u'(') {
                    abre = pos;
                }
                if (abre >= 0) {
                    const qsizetype cierre = CierreBalanceado(texto, abre);
                    const QString lista = cierre < 0 ? texto.mid(abre) : texto.mid(abre, cierre - abre + 1);
                    pos = cierre < 0 ? texto.size() : cierre + 1;
                    expandida = ConvertirConLista(f.Formula, f.Parametros, lista);
                }
            } else {
                expandida = f.Formula;
            }
            QString valor = FunctionVal(expandida);
            if (!valor.isEmpty()) valor = ParseFormula(valor);
            res += u'(' + Calcular(valor) + u')';
            if (!consumido) res += delim;
        }
        ComprobarLargo(res);
    }
    return res;
}

QString cFormulas::ConvertirParametros(const QString& sFunFormula, const QString& sVar, QString& sF) {
    Nivel nivel(*this);
    if (!sF.startsWith(u'(')) return QString();
    const qsizetype cierre = CierreBalanceado(sF, 0);
    const QString lista = cierre < 0 ? sF : sF.left(cierre + 1);
    sF = cierre < 0 ? QString() : sF.mid(cierre + 1);
    return ConvertirConLista(sFunFormula, sVar, lista);
}

// `lista` is the call's parenthesised argument list.
QString cFormulas::ConvertirConLista(QString formula, const QString& sVar, const QString& lista) {
    Nivel nivel(*this);
    Gastar(lista.size() + formula.size());
    const QString argumentos = ParseFormula(lista);

    if (!sVar.contains(u',')) {
        const QString nombre = sVar.trimmed();
        QString arg = RecortarBlancos(argumentos.section(u',', 0, 0));
        if (arg.startsWith(u'(') && !arg.endsWith(u')')) arg += u')';
        if (nombre.isEmpty()) return formula;
        const QString por = u'(' + arg + u')';
        while (formula.size() < 3072 && formula.contains(nombre, Qt::CaseInsensitive))
            formula = Reemplazar(formula, nombre, por);
        return formula;
    }

    QString dentro = argumentos;
    if (dentro.startsWith(u'(')) dentro.remove(0, 1);
    if (dentro.endsWith(u')')) dentro.chop(1);
    const QStringList args = dentro.split(u',');
    QStringList nombres = sVar.split(u',');
    if (formula.contains(QStringLiteral("..."))) {
        // Sum(1,2,3,4): Num1+Num2+... grows to Num1+Num2+NumX00+NumX01.
        const QChar op = formula.size() >= 4 ? formula[formula.size() - 4] : QChar(u'+');
        formula.chop(std::min<qsizetype>(4, formula.size()));
        if (!nombres.isEmpty() && nombres.last().trimmed() == QStringLiteral("...")) nombres.removeLast();
        // The names are replaced as text: all of one width, so none is the
        // start of another (NumX10 inside NumX100).
        const qsizetype faltan = std::max<qsizetype>(0, args.size() - nombres.size());
        const int ancho = std::max(2, int(QString::number(std::max<qsizetype>(0, faltan - 1)).size()));
        int contador = 0;
        while (args.size() > nombres.size()) {
            const QString nuevo = QStringLiteral("NumX%1").arg(contador++, ancho, 10, QChar(u'0'));
            nombres << nuevo;
            formula += op + nuevo;
            ComprobarLargo(formula);
        }
    }
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        const QString nombre = nombres[i].trimmed();
        if (nombre.isEmpty()) continue;
        const QString arg = i < args.size() ? RecortarBlancos(args[i]) : QString();
        formula = Reemplazar(formula, nombre, u'(' + arg + u')');
    }
    return formula;
}

QString cFormulas::Reemplazar(const QString& texto, const QString& nombre, const QString& por) {
    Gastar(texto.size());
    const qsizetype veces = texto.count(nombre, Qt::CaseInsensitive);
    if (veces == 0) return texto;
    if (texto.size() + veces * std::max<qsizetype>(0, por.size() - nombre.size()) > kMaxLargo)
        throw LimiteFormula("La fórmula es demasiado larga.");
    QString r = texto;
    r.replace(nombre, por, Qt::CaseInsensitive);
    return r;
}

QString cFormulas::FunctionVal(const QString& sName) {
    Nivel nivel(*this);
    resultadoNativo_ = false;
    const qsizetype arroba = sName.indexOf(u'@');
    if (arroba < 0) return RecortarBlancos(sName);
    QString s = sName;
    s.remove(arroba, 1);
    const QChar sep = sep_;

    const qsizetype rnd = s.indexOf(QStringLiteral("Rnd"), 0, Qt::CaseInsensitive);
    if (rnd >= 0) {
        const double azar = QRandomGenerator::global()->generateDouble();
        s = s.left(rnd) + u'(' + TextoDoble(azar, 7, sep) + u')' + s.mid(rnd + 3);
    }

    QString simbolo;
    if (const qsizetype p = PrimeraFicha(s, FichasNativas(), 0, &simbolo); p >= 0) {
        const qsizetype abre = p + simbolo.size() - 1;
        const qsizetype cierre = CierreBalanceado(s, abre);
        const QString argumento = cierre < 0 ? s.mid(abre) : s.mid(abre, cierre - abre + 1);
        const QString despues = cierre < 0 ? QString() : s.mid(cierre + 1);
        const QString valor = Nativa(simbolo, Calcular(argumento));
        resultadoNativo_ = true;
        return u'(' + valor + u')' + despues;
    }

    static const QStringList maxMinBin = {QStringLiteral("Max("), QStringLiteral("Min("), QStringLiteral("Bin(")};
    if (const qsizetype p = PrimeraFicha(s, maxMinBin, 0, &simbolo); p >= 0) {
        const qsizetype abre = p + simbolo.size() - 1;
        const qsizetype cierre = CierreBalanceado(s, abre);
        const QString parte = cierre < 0 ? s.mid(abre + 1) : s.mid(abre + 1, cierre - abre - 1);
        const qsizetype coma = parte.indexOf(u',');
        if (coma < 0) return parte;
        const QString cual = simbolo.left(3).toLower();
        try {
            const QString a = Calcular(ParseFormula(parte.left(coma)));
            const QString b = Calcular(ParseFormula(parte.mid(coma + 1)));
            if (cual == QStringLiteral("bin")) {
                resultadoNativo_ = true;
                const std::int32_t cifras = RecortarBlancos(b).isEmpty() ? 16 : EnteroDe(b, sep);
                return Dec2Bin(EnteroDe(a, sep), cifras);
            }
            const double x = DobleDe(a, sep), y = DobleDe(b, sep);
            if (cual == QStringLiteral("max")) return y < x ? a : b;
            return y > x ? a : b;
        } catch (const LimiteFormula&) {
            throw;
        } catch (const std::domain_error&) {
            return kErrorMaxMin;
        }
    }
    return s;
}

QString cFormulas::Nativa(const QString& simbolo, const QString& valor) const {
    const QString n = simbolo.toLower();
    if (n == QStringLiteral("bin2dec(")) return QString::number(Bin2Dec(valor));
    if (n == QStringLiteral("hex2dec(")) return QString::number(LeerBase(valor, 16));
    if (n == QStringLiteral("oct2dec(")) return QString::number(LeerBase(valor, 8));
    const double x = DobleDe(valor, sep_);
    if (n == QStringLiteral("hex(") || n == QStringLiteral("dec2hex("))
        return QString::number(std::uint32_t(Entero32(x)), 16).toUpper();
    if (n == QStringLiteral("oct(") || n == QStringLiteral("dec2oct("))
        return QString::number(std::uint32_t(Entero32(x)), 8);
    double r = 0;
    if (n == QStringLiteral("int(")) r = std::floor(x);
    else if (n == QStringLiteral("fix(")) r = std::trunc(x);
    else if (n == QStringLiteral("abs(")) r = std::fabs(x);
    else if (n == QStringLiteral("sgn(")) r = x > 0 ? 1 : (x < 0 ? -1 : 0);
    else if (n == QStringLiteral("sqr(")) {
        if (x < 0) throw std::domain_error(kArgumentoNoValido);
        r = std::sqrt(x);
    } else if (n == QStringLiteral("cos(")) r = std::cos(x);
    else if (n == QStringLiteral("sin(")) r = std::sin(x);
    else if (n == QStringLiteral("tan(")) r = std::tan(x);
    else if (n == QStringLiteral("atn(")) r = std::atan(x);
    else if (n == QStringLiteral("exp(")) r = std::exp(x);
    else if (n == QStringLiteral("log(") || n == QStringLiteral("ln(") || n == QStringLiteral("log10(")) {
        if (x <= 0) throw std::domain_error(kArgumentoNoValido);
        r = n == QStringLiteral("log10(") ? std::log(x) / std::log(10.0) : std::log(x);
    } else if (n == QStringLiteral("round(")) r = std::nearbyint(x);
    if (std::isnan(r)) throw std::domain_error(kArgumentoNoValido);
    return TextoDoble(r, 15, sep_);
}

void cFormulas::NewFunction(QString sName, QString sParams, QString sFormula) {
    sName = sName.trimmed();
    sParams = sParams.trimmed();
    sFormula = sFormula.trimmed();
    if (sName.isEmpty()) return;
    const int i = IsFunction(sName);
    if (i == 0) {
        funciones_.append({sName, sParams, sFormula});
    } else if (i > funcionesInternas_) {
        funciones_[i - 1].Parametros = sParams;
        funciones_[i - 1].Formula = sFormula;
    }
}

void cFormulas::NewVariable(QString sName, QString sValue) {
    sName = sName.trimmed();
    sValue = sValue.trimmed();
    if (sName.isEmpty()) return;
    if (const int i = IsVariable(sName); i > 0) {
        variables_[i - 1].Valor = sValue;
        return;
    }
    CampoValor cv;
    cv.Campo = sName;
    cv.Valor = sValue;
    variables_.append(cv);
}

// Stored names are trimmed already (NewVariable, NewFunction).
int cFormulas::IsVariable(const QString& sName) const {
    const QStringView nombre = QStringView(sName).trimmed();
    if (nombre.isEmpty()) return 0;
    for (qsizetype i = 0; i < variables_.size(); ++i)
        if (nombre.compare(variables_[i].Campo, Qt::CaseInsensitive) == 0) return int(i + 1);
    return 0;
}

int cFormulas::IsFunction(const QString& sName) const {
    const QStringView nombre = QStringView(sName).trimmed();
    if (nombre.isEmpty()) return 0;
    for (qsizetype i = 0; i < funciones_.size(); ++i)
        if (nombre.compare(funciones_[i].Nombre, Qt::CaseInsensitive) == 0) return int(i + 1);
    return 0;
}

bool cFormulas::IsFuncOrVar(const QString& sName) const {
    double d = 0;
    if (LeerDoble(sName, d, Sep())) return false;
    return IsFunction(sName) > 0 || IsVariable(sName) > 0;
}

QString cFormulas::VariableVal(const QString& sName) const {
    const int i = IsVariable(sName);
    return i ? variables_[i - 1].Valor : QString();
}

QString cFormulas::FunctionParams(const QString& sName) const {
    const int i = IsFunction(sName);
    return i ? funciones_[i - 1].Parametros : QString();
}

QString cFormulas::FunctionFormula(const QString& sName) const {
    const int i = IsFunction(sName);
    return i ? funciones_[i - 1].Formula : QString();
}

bool cFormulas::IsFunVB(const QString& sName) const {
    QString s = sName;
    const qsizetype arroba = s.indexOf(u'@');
    if (arroba >= 0) s.remove(arroba, 1);
    return PrimeraFicha(s, FichasNativas(), 0, nullptr) >= 0;
}

void cFormulas::ShowFunctions(QStringList& aList) const {
    for (const FuncionFormula& f : funciones_)
        aList << f.Nombre + QStringLiteral(" = ") + f.Formula + QStringLiteral(" | ") + f.Parametros;
}

void cFormulas::ShowVariables(QStringList& aList) const {
    for (const CampoValor& v : variables_) aList << v.Campo + QStringLiteral(" = ") + v.Valor;
}

QString cFormulas::Dec2Bin(qint32 n, qint32 nCifras) const {
    QString r;
    for (qint32 bit = nCifras - 1; bit >= 0; --bit) {
        // 2^31 does not fit a 32-bit integer.
        if (bit >= 31) return QStringLiteral("Error: %1, al convertir 2^%2").arg(QString::fromUtf8(kDesbordamiento)).arg(bit);
        r += (std::uint32_t(n) >> bit) & 1u ? u'1' : u'0';
    }
    return r;
}

qint32 cFormulas::Bin2Dec(const QString& sDec) const {
    std::int64_t suma = 0;
    int lugar = 0;
    for (qsizetype i = sDec.size() - 1; i >= 0; --i) {
        const QChar c = sDec[i];
        if (c == u' ') continue;
        if (c == u'1') {
            if (lugar >= 31) throw std::domain_error(kDesbordamiento);
            suma += std::int64_t(1) << lugar;
        }
        ++lugar;
    }
    return qint32(suma);
}
