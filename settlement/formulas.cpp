#include "formulas_p.h"

#include "decimal.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

using namespace formulas::detalle;

// --- guards --------------------------------------------------------------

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

namespace {
// Whether the text from `desde` on holds only ")" and blanks.
template <class M>
bool SoloCierres(const M& m, qsizetype desde) {
    for (qsizetype i = desde; i < m.t.size(); ++i)
        if (m.g[std::size_t(i)] != 0 || (m.t[i] != u')' && m.t[i] != u' ')) return false;
    return true;
}
} // namespace

// Replaces every parenthesised group by its value, innermost first; a "("
// left open is closed at the end. A ")" before every "(" still to come
// cannot close anything and is dropped; one after the last "(" stays text.
// The strict road refuses a ")" with nothing to close, but at the very end.
cFormulas::Marcado cFormulas::ResolverGrupos(const Marcado& m) {
    qsizetype ultimoAbre = -1;
    for (qsizetype i = 0; i < m.t.size(); ++i)
        if (m.g[std::size_t(i)] == 0 && m.t[i] == u'(') ultimoAbre = i;
    if (ultimoAbre < 0) {
        // ")" with nothing to close at the end of the text ("12)", "5+3)")
        // adds nothing and goes; anywhere else it is refused.
        if (estricto_)
            for (qsizetype i = 0; i < m.t.size(); ++i)
                if (m.g[std::size_t(i)] == 0 && m.t[i] == u')') {
                    if (!SoloCierres(m, i)) Invalida(QString::fromUtf8(kCerradoSinAbrir));
                    return Marcado{m.t.left(i), std::vector<int>(m.g.begin(), m.g.begin() + i)};
                }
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
            else if (estricto_ && SoloCierres(m, i)) break;
            else if (estricto_) Invalida(QString::fromUtf8(kCerradoSinAbrir));
            else if (i > ultimoAbre) pila.back().Agregar(c, 0);
        } else {
            pila.back().Agregar(c, grupo);
        }
    }
    // A "(" left open closes at the end: "(2+3" is 5.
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
        // Exponent: the character after the "E" is its sign, then its digits;
        // it is written with a sign and two digits, so four characters go.
        const QChar signo = pos + 1 < n ? t[pos + 1] : QChar();
        qsizetype q = std::min(pos + 2, n);
        long exponente = 0;
        for (; q < n && EsCifra(t[q]); ++q)
            if (exponente < 100000) exponente = exponente * 10 + (t[q].unicode() - u'0');
        // Ten to a power beyond the double's range overflows, whatever the number.
        const double factor = std::pow(10.0, double(exponente));
        if (!std::isfinite(factor)) throw std::domain_error(kDesbordamiento);
        d = signo == u'-' ? d / factor : d * factor;
        if (!std::isfinite(d)) throw std::domain_error(kDesbordamiento);
        pos = std::min(pos + 4, n);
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
        // An amount raised to a whole power is computed exactly: a result
        // refused as too large is shown as the number it is, not a double's
        // rounding of it.
        const Decimal exponente = b.Firmado();
        if (estricto_ && !exponente.EsNegativo() && exponente == exponente.RedondearEntero() &&
            Comparar(exponente, Decimal::DesdeEntero(256)) <= 0) {
            Decimal base = a.v, p = Decimal::DesdeEntero(1);
            for (int e = exponente.AEntero32(); e > 0; e >>= 1) {
                if (e & 1) p = p * base;
                if (e > 1) base = base * base;
            }
            r.v = p;
            break;
        }
        const double x = a.v.ADouble(), y = exponente.ADouble();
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
