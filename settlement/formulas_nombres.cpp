/*
 * Expands the names in a formula until the arithmetic core can compute it. Formula runs the chain:
 * AsignarVariables stores assignments and hands back the remaining expression, ParseFormula puts a
 * parenthesised value in place of a known name, and Calcular computes the result. For a function
 * call, ParseFormula has ConvertirConLista put the arguments into the function's formula and
 * FunctionVal resolve what "@" marks, then parses the outcome again, so these methods call each
 * other recursively. They share the two tables, whose look-ups return a 1-based position or 0, and
 * draw on one allowance of depth, length and work.
 */
#include "formulas_p.h"

#include <QRandomGenerator>
#include <cmath>
#include <stdexcept>

using namespace formulas::detalle;

// --- names, variables and functions --------------------------------------

QString cFormulas::Formula(const QString& sExpresion) {
    Nivel nivel(*this, true);
    // The destructor puts the flag back even when the evaluation throws, so one formula cannot
    // switch the notation off for the next.
    struct Restaurar {
        bool& v;
        bool guardado;
        ~Restaurar() { v = guardado; }
    } restaurar{notacionCientifica_, notacionCientifica_};

    // With the quote as NoEval, quoted texts keep their blanks, and an "=" or ":" inside them is
    // not taken for an assignment.
    const QString texto = AsignarVariables(sExpresion, QStringLiteral("\""));
    // The results of these functions are strings of digits. Rewritten through a double, a binary
    // "0101" would become 101, so the step below is switched off for them.
    if (MultInStr(texto, QStringLiteral("Bin( Bin2Dec Dec2Bin Hex( Oct(")) > 0) notacionCientifica_ = false;
    QString res = Calcular(ParseFormula(texto));
    if (notacionCientifica_) {
        double d = 0;
        if (LeerDoble(res, d, sep_)) res = TextoDoble(d, 15, sep_);
    }
    return res;
}

// Drops blanks, tabs and null characters except between two NoEval marks. A section left open gets
// its closing mark here, so AsignarVariables finds the marks in pairs.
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

// Stores the assignments in front of a formula and returns what is left to compute. The sections
// between NoEval marks are set aside first and come back at the front of the result, whatever
// their place was.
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
    // Each round consumes one "name=value" and its ":". For "x=2:y=3:x*y" the first round stores x
    // as 2 and leaves "y=3:x*y", the second stores y as 3 and leaves "x*y", which is returned. A
    // formula that ends with an assignment leaves nothing after it.
    while (v.contains(u'=')) {
        const qsizetype igual = v.indexOf(u'=');
        QString nombre = v.left(igual);
        const qsizetype dosPuntos = nombre.lastIndexOf(u':');
        if (dosPuntos >= 0) {
            // Text in front of the name, up to its last ":", is expression and not part of the
            // name: "1+2:x=3" assigns x and returns "1+2".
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

// The first assignment keeps the text, so a variable defined as y+1 follows later changes of y.
// Assigning again stores a computed value instead.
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
    // Stored only after the computation has succeeded: if that throws, the variable keeps its old
    // value.
    NewVariable(nombre, nuevo);
}

// A quoted text is taken before any other token, wherever it stands, and with an empty sDelim:
// from ab"c"d comes "c" and abd remains. An empty token does not mean the end, because "+1" gives
// an empty token with "+" as delimiter; test sF for that.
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
    // k only detects a rest made of blanks, which is consumed whole. Otherwise the token starts at
    // pos and keeps its leading blanks, which the look-ups trim.
    qsizetype k = pos;
    while (k < n && s[k] == u' ') ++k;
    if (k == n) {
        pos = n;
        return QString();
    }
    for (qsizetype p = pos; p < n; ++p) {
        const QStringView resto = QStringView(s).mid(p);
        // The first delimiter in list order that matches at p wins, so one that begins with
        // another has to stand before it in the list.
        for (const QString& d : delimitadores_) {
            if (!resto.startsWith(d)) continue;
            QString token = s.mid(pos, p - pos);
            pos = p + d.size();
            // In "1E+05" the scan stops at "+" with the token "1E". As digits precede the E, the
            // sign and up to two more characters are joined to it, and delim stays empty.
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

// Returns the text with its known variables and functions replaced by computed values in
// parentheses; numbers and unknown names pass through unchanged.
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
        // A variable is looked for before a function, so it hides a function of the same name.
        if (!IsFuncOrVar(token)) {
            res += token + delim;
        } else if (const int iv = IsVariable(token); iv > 0) {
            const QString nombre = variables_[iv - 1].Campo;
            const QString valor = variables_[iv - 1].Valor;
            if (valor.isEmpty()) {
                res += token + delim;
            } else {
                // Holds the name as being expanded while its value is evaluated, which is how a
                // variable that leads back to itself is caught.
                Expansion expansion(*this, nombre);
                // The parentheses keep the value whole beside its neighbours: with x stored as
                // 2+3, "x*2" becomes "(5)*2", and a negative value does not run into the operator
                // before it.
                res += u'(' + Calcular(ParseFormula(valor)) + u')' + delim;
            }
        } else {
            const FuncionFormula f = funciones_[IsFunction(token) - 1];
            QString expandida;
            bool consumido = false;
            if (!f.Parametros.trimmed().isEmpty()) {
                qsizetype abre = -1;
                if (delim == QStringLiteral("(")) {
                    // When "(" itself ended the name it is already behind pos, so the list starts
                    // one character back. It belongs to the list and must not be written again
                    // after the value.
                    abre = pos - 1;
                    consumido = true;
                } else if (pos < texto.size() && texto[pos] == u'(') {
                    abre = pos;
                }
                if (abre >= 0) {
                    const qsizetype cierre = CierreBalanceado(texto, abre);
                    const QString lista = cierre < 0 ? texto.mid(abre) : texto.mid(abre, cierre - abre + 1);
                    // Scanning resumes after the whole list, whose contents are parsed in
                    // ConvertirConLista. A list that is never closed takes the rest of the text.
                    pos = cierre < 0 ? texto.size() : cierre + 1;
                    expandida = ConvertirConLista(f.Formula, f.Parametros, lista);
                }
            } else {
                expandida = f.Formula;
            }
            // FunctionVal leaves an unmarked formula as text, and the two calls below finish it.
            // With parameter n and formula n*2, the list (3) gives "((3))*2", which is computed
            // and written as "(6)".
            QString valor = FunctionVal(expandida);
            if (!valor.isEmpty()) valor = ParseFormula(valor);
            res += u'(' + Calcular(valor) + u')';
            if (!consumido) res += delim;
        }
        // Checked after every token, so a text that grows by expansion is stopped early and not
        // when it is complete.
        ComprobarLargo(res);
    }
    return res;
}

// Cuts the argument list from the front of sF and leaves the rest there for the caller. A text
// that does not start with "(" gives an empty result and stays as it is.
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
    // The arguments are expanded before they enter the formula, so a nested call is already a
    // value when the list is taken apart.
    const QString argumentos = ParseFormula(lista);

    if (!sVar.contains(u',')) {
        const QString nombre = sVar.trimmed();
        QString arg = RecortarBlancos(argumentos.section(u',', 0, 0));
        // Cutting at the first comma can lose the closing parenthesis: "(3,4)" gives "(3", which
        // becomes "(3)".
        if (arg.startsWith(u'(') && !arg.endsWith(u')')) arg += u')';
        if (nombre.isEmpty()) return formula;
        const QString por = u'(' + arg + u')';
        // One call replaces all occurrences, so another round comes when the argument itself
        // contains the parameter's name. The size test then ends a replacement that would keep
        // feeding itself.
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
        // The formula has to end in an operator and "...", four characters in all. The operator,
        // read above, then joins the added names.
        formula.chop(std::min<qsizetype>(4, formula.size()));
        if (!nombres.isEmpty() && nombres.last().trimmed() == QStringLiteral("...")) nombres.removeLast();
        // The names are replaced as text: all of one width, so none is the
        // start of another (NumX10 inside NumX100).
        const qsizetype faltan = std::max<qsizetype>(0, args.size() - nombres.size());
        // The width comes from the highest number used: 103 arguments for 2 names leave 101 to
        // add, numbered 0 to 100, so they run from NumX000 to NumX100.
        const int ancho = std::max(2, int(QString::number(std::max<qsizetype>(0, faltan - 1)).size()));
        int contador = 0;
        while (args.size() > nombres.size()) {
            const QString nuevo = QStringLiteral("NumX%1").arg(contador++, ancho, 10, QChar(u'0'));
            nombres << nuevo;
            formula += op + nuevo;
            ComprobarLargo(formula);
        }
    }
    // A parameter without an argument is replaced by "()", and arguments beyond the last name are
    // ignored.
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        const QString nombre = nombres[i].trimmed();
        if (nombre.isEmpty()) continue;
        const QString arg = i < args.size() ? RecortarBlancos(args[i]) : QString();
        formula = Reemplazar(formula, nombre, u'(' + arg + u')');
    }
    return formula;
}

// Matches plain text and not tokens, ignoring case. A parameter name must therefore not occur
// inside another word of the formula: replacing n in "Int(n)" changes the n of Int too.
QString cFormulas::Reemplazar(const QString& texto, const QString& nombre, const QString& por) {
    Gastar(texto.size());
    const qsizetype veces = texto.count(nombre, Qt::CaseInsensitive);
    if (veces == 0) return texto;
    // The size is worked out before the text is built. With 30000 characters, 300 occurrences and
    // 10 characters gained by each, it would reach 33000, over the limit of 32768.
    if (texto.size() + veces * std::max<qsizetype>(0, por.size() - nombre.size()) > kMaxLargo)
        throw LimiteFormula("La fórmula es demasiado larga.");
    QString r = texto;
    r.replace(nombre, por, Qt::CaseInsensitive);
    return r;
}

// Takes a function's formula, not its name. Without "@" the text is only trimmed and left for
// ParseFormula; with it, the first native call found is computed here.
QString cFormulas::FunctionVal(const QString& sName) {
    Nivel nivel(*this);
    resultadoNativo_ = false;
    const qsizetype arroba = sName.indexOf(u'@');
    if (arroba < 0) return RecortarBlancos(sName);
    QString s = sName;
    s.remove(arroba, 1);
    const QChar sep = sep_;

    const qsizetype rnd = s.indexOf(QStringLiteral("Rnd"), 0, Qt::CaseInsensitive);
    // Done before the search for native calls, so that in "Int(Rnd*6)" the argument handed to
    // Calcular already holds a number.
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
        // The text after the call is returned uncomputed: "Int(7/2)*2" gives "(3)*2", and
        // ParseFormula's caller of this method completes it.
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
            // The first comma separates the arguments; everything after it is the second one and
            // may contain calls of its own.
            const QString a = Calcular(ParseFormula(parte.left(coma)));
            const QString b = Calcular(ParseFormula(parte.mid(coma + 1)));
            if (cual == QStringLiteral("bin")) {
                // Set after both arguments are evaluated, because a function inside them comes
                // through this method again and clears the flag.
                resultadoNativo_ = true;
                const std::int32_t cifras = RecortarBlancos(b).isEmpty() ? 16 : EnteroDe(b, sep);
                return Dec2Bin(EnteroDe(a, sep), cifras);
            }
            // The doubles serve only for the comparison. The winner is returned as the text
            // Calcular produced, so it is not rounded again; on a tie that is b.
            const double x = DobleDe(a, sep), y = DobleDe(b, sep);
            if (cual == QStringLiteral("max")) return y < x ? a : b;
            return y > x ? a : b;
        } catch (const LimiteFormula&) {
            // LimiteFormula is a std::domain_error, so this handler must come first. Otherwise the
            // one below would turn an exceeded limit into the Max/Min error text and the
            // evaluation would go on.
            throw;
        } catch (const std::domain_error&) {
            return kErrorMaxMin;
        }
    }
    return s;
}

// The symbol includes its "(". One without a branch here ends with r at 0, so a token added to
// FichasNativas needs its branch as well.
QString cFormulas::Nativa(const QString& simbolo, const QString& valor) const {
    const QString n = simbolo.toLower();
    // These three read the digits as text and so come before the conversion to double, which has
    // no use for a value like "FF".
    if (n == QStringLiteral("bin2dec(")) return QString::number(Bin2Dec(valor));
    if (n == QStringLiteral("hex2dec(")) return QString::number(LeerBase(valor, 16));
    if (n == QStringLiteral("oct2dec(")) return QString::number(LeerBase(valor, 8));
    const double x = DobleDe(valor, sep_);
    // The unsigned cast shows a negative number in two's complement, so -1 gives FFFFFFFF.
    if (n == QStringLiteral("hex(") || n == QStringLiteral("dec2hex("))
        return QString::number(std::uint32_t(Entero32(x)), 16).toUpper();
    if (n == QStringLiteral("oct(") || n == QStringLiteral("dec2oct("))
        return QString::number(std::uint32_t(Entero32(x)), 8);
    double r = 0;
    // The functions differ below zero: for -2.5, Int gives -3 and Fix gives -2.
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
    // Catches results without a value that the range checks above let through, such as the sine of
    // an infinite argument.
    if (std::isnan(r)) throw std::domain_error(kArgumentoNoValido);
    return TextoDoble(r, 15, sep_);
}

void cFormulas::NewFunction(QString sName, QString sParams, QString sFormula) {
    sName = sName.trimmed();
    sParams = sParams.trimmed();
    sFormula = sFormula.trimmed();
    // A blank name is never found, so it is appended like any new name.
    const int i = IsFunction(sName);
    // Built-in functions hold the first funcionesInternas_ positions and cannot be redefined; the
    // attempt is ignored without an error. A user function found further on gets new parameters
    // and a new formula in place.
    if (i == 0) {
        funciones_.append({sName, sParams, sFormula});
    } else if (i > funcionesInternas_) {
        funciones_[i - 1].Parametros = sParams;
        funciones_[i - 1].Formula = sFormula;
    }
}

// An existing variable keeps its position and the spelling of its name. A blank name is never
// found, so each such call appends another entry.
void cFormulas::NewVariable(QString sName, QString sValue) {
    sName = sName.trimmed();
    sValue = sValue.trimmed();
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
    // A text that reads as a number is never a name, even if a variable was stored under it.
    if (LeerDoble(sName, d, Sep())) return false;
    return IsFunction(sName) > 0 || IsVariable(sName) > 0;
}

// An empty result means an unknown name or a variable without a value; IsVariable tells them
// apart.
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

// Searches the text it is given and does not consult the function table, so it needs the formula,
// as in "@Sin(x)". The "@" is optional.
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
    // Writes the lowest nCifras bits, highest first: 5 gives "0101" with 4 digits but "01" with 2.
    // Asking for 32 or more returns the error text at once, and 0 or less gives an empty text.
    for (qint32 bit = nCifras - 1; bit >= 0; --bit) {
        // 2^31 does not fit a 32-bit integer.
        if (bit >= 31) return QStringLiteral("Error: %1, al convertir 2^%2").arg(QString::fromUtf8(kDesbordamiento)).arg(bit);
        r += (std::uint32_t(n) >> bit) & 1u ? u'1' : u'0';
    }
    return r;
}

// Reads from the right, skipping blanks: "1 0110" adds 2, 4 and 16 to give 22. A character other
// than "1" holds its place as a zero.
qint32 cFormulas::Bin2Dec(const QString& sDec) const {
    std::int64_t suma = 0;
    int lugar = 0;
    for (qsizetype i = sDec.size() - 1; i >= 0; --i) {
        const QChar c = sDec[i];
        if (c == u' ') continue;
        if (c == u'1') {
            // Only a "1" this far left overflows; leading zeros may go on. The sum thus stays
            // within 2^31-1 and the cast at the end loses nothing.
            if (lugar >= 31) throw std::domain_error(kDesbordamiento);
            suma += std::int64_t(1) << lugar;
        }
        ++lugar;
    }
    return qint32(suma);
}
