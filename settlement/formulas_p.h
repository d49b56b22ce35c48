#pragma once
// What the formula evaluator's files share: the messages it throws, the
// readings and writings of number texts, the scans over a formula's text,
// and the guards every evaluation passes through.

#include "formulas.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

namespace formulas::detalle {

const char* const kDesbordamiento = "Desbordamiento";
const char* const kDivisionPorCero = "División por cero";
const char* const kArgumentoNoValido = "Llamada a procedimiento o argumento no válido";
const char* const kTiposDistintos = "No coinciden los tipos";

inline const QString kNativas = QStringLiteral(
    "Int( Fix( Abs( Sgn( Sqr( Cos( Sin( Tan( Atn( Exp( Log( Ln( Log10( Round( Hex( Dec2Hex( Oct( Dec2Oct( "
    "Bin2Dec( Hex2Dec( Oct2Dec( ");
inline const QString kErrorMaxMin = QStringLiteral("Error: hay que usarla con @ o alguna variable no está definida");

// What CalcularImporte refuses, as the operator reads it.
const char* const kFaltaNumero = "Falta un número en la fórmula.";
const char* const kCerradoSinAbrir = "Hay un paréntesis que cierra sin haberse abierto.";
const char* const kExponenteMalEscrito = "El exponente de un número se escribe E+nn o E-nn.";
const char* const kEtiqueta = "Un texto entre comillas no es un importe.";
inline const QString kOperadores = QStringLiteral("+-*/%^\\");

[[noreturn]] void Invalida(const QString& mensaje);

// Separators and characters.
QChar SeparadorLocal();
inline QChar OtroSeparador(QChar sep) { return sep == u'.' ? u',' : u'.'; }
inline bool EsCifra(QChar c) { return c >= u'0' && c <= u'9'; }
inline bool EsAlfanumerico(QChar c) {
    return EsCifra(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool SoloCifras(QStringView s);
QString RecortarBlancos(const QString& s);
bool ContieneAlguno(const QString& s, QStringView caracteres);
qsizetype CierreBalanceado(const QString& s, qsizetype abre);

// Number texts, read and written as the runtime does.
QString TextoDoble(double v, int cifras, QChar sep);
bool LeerDoble(const QString& texto, double& d, QChar sep);
QString NormalizarSeparadores(QString s, QChar sep);
double DobleDe(const QString& texto, QChar sep);
std::int32_t Entero32(double d);
std::int32_t EnteroDe(const QString& texto, QChar sep);
bool LeerCorrida(const QString& s, QChar sep, double& d);
std::int32_t LeerBase(const QString& texto, int base);
int CorridasNumericas(const QString& s);
QString FiltrarNumero(const QString& s);
bool EsValorSimple(const QString& s);

// Operators, names and the native functions' tokens.
int NivelDe(QChar op);
bool MismoNombre(const QString& a, const QString& b);
qsizetype PrimeraFicha(QStringView texto, const QStringList& fichas, qsizetype desde, QString* cual);
const QStringList& FichasNativas();

} // namespace formulas::detalle

// Counts nesting; the outermost call resets the work counter and, for
// Calcular and Formula, the native-result flag of an earlier evaluation.
class cFormulas::Nivel {
public:
    explicit Nivel(cFormulas& f, bool entrada = false) : f_(f) {
        if (f_.profundidad_ == 0) {
            f_.trabajo_ = 0;
            f_.siguienteGrupo_ = 0;
            f_.sep_ = formulas::detalle::SeparadorLocal();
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
