#pragma once
// Evaluator of arithmetic formulas written as text: the amount dialog turns
// "1500+230*2" or "1.234,50*3" into the amount's text with Calcular. Around
// that core: variables, user functions, 36 built-in functions, native
// functions marked with "@" and assignments in front of a formula (Formula).
//
// Texts in and out use the locale's decimal separator. "+", "-", "*", "/"
// and "%" compute in Decimal; numbers read from the text pass through a
// double (15 significant digits), and so do "^" and the native functions.
//
// Errors: an arithmetic fault (overflow, a power without a real result, an
// integer division by a divisor that rounds to 0, an argument a native
// function rejects) throws std::domain_error with a Spanish message for the
// user; malformed text by itself is no error. Every evaluation ends: a
// variable that refers to itself, too deep a nesting of functions, too long
// an expansion or too much work throws LimiteFormula (a std::domain_error).
// A call from outside starts with ResultadoNativo cleared.
//
// CalcularImporte is the strict road for an amount the operator types: what
// Calcular forgives (a "(" left open, a ")" with nothing to close, a
// division by zero, a character that is no operator, a missing number, an
// exponent not written E+nn / E-nn, a label, a name) throws FormulaInvalida,
// and numbers are read exactly instead of through a double.

#include "sentencias_sql.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

class Decimal;

class LimiteFormula : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// A formula that is no amount; what() is the operator's message.
class FormulaInvalida : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

struct FuncionFormula {
    QString Nombre;
    QString Parametros; // parameter names separated by ","
    QString Formula;    // written with those names
};

class cFormulas {
public:
    cFormulas();
    ~cFormulas();
    cFormulas(const cFormulas&) = delete;
    cFormulas& operator=(const cFormulas&) = delete;

    // --- arithmetic core ---
    QString Calcular(QString sFormula);
    // The amount's text, or FormulaInvalida (see above). Blank gives blank.
    QString CalcularImporte(const QString& sFormula);
    // The number text with the locale's separator and no grouping; sDecimal
    // and sDecimalNo receive the locale's separator and the other one.
    QString ConvDecimal(QString strNum, QString& sDecimal, QString& sDecimalNo) const;
    QString ConvDecimal(const QString& strNum) const;
    // 1-based position of the earliest token of String2 (blank-separated) in
    // String1 at or after Start, ignoring case; 0 when none.
    int MultInStr(const QString& String1, const QString& String2, QString& sSimb, int Start = 1) const;
    int MultInStr(const QString& String1, const QString& String2, int Start = 1) const;
    // Last position of v2 in v1, ignoring case; 0 when none.
    int RInStr(const QString& v1, const QString& v2) const;
    // Last position of v3 in v2 whose occurrence ends at or before `limite`.
    int RInStr(int limite, const QString& v2, const QString& v3) const;
    bool MultipleStr2InStr1(const QString& Str1, const QString& Str2) const;

    // --- names, variables and functions ---
    QString Formula(const QString& sExpresion);
    QString AsignarVariables(QString v, const QString& NoEval = QString());
    QString MTrim(const QString& sVar, const QString& NoEval = QString()) const;
    QString ParseFormula(const QString& sF);
    QString ConvertirParametros(const QString& sFunFormula, const QString& sVar, QString& sF);
    QString FunctionVal(const QString& sName);
    // Cuts the next name token from the front of sF; sDelim gets the delimiter that ended it.
    QString SiguienteToken(QString& sF, QString& sDelim) const;

    void NewFunction(QString sName, QString sParams, QString sFormula);
    void NewVariable(QString sName, QString sValue);
    int IsVariable(const QString& sName) const;
    int IsFunction(const QString& sName) const;
    bool IsFuncOrVar(const QString& sName) const;
    QString VariableVal(const QString& sName) const;
    QString FunctionParams(const QString& sName) const;
    QString FunctionFormula(const QString& sName) const;
    bool IsFunVB(const QString& sName) const;
    void ShowFunctions(QStringList& aList) const;
    void ShowVariables(QStringList& aList) const;
    QString Dec2Bin(qint32 n, qint32 nCifras = 16) const;
    qint32 Bin2Dec(const QString& sDec) const;

    bool NotacionCientifica() const { return notacionCientifica_; }
    void setNotacionCientifica(bool v) { notacionCientifica_ = v; }
    bool ResultadoNativo() const { return resultadoNativo_; }
    const QList<CampoValor>& Variables() const { return variables_; }
    const QList<FuncionFormula>& Funciones() const { return funciones_; }
    int FuncionesInternas() const { return funcionesInternas_; }

    // Bounds that make every evaluation end.
    static constexpr int kMaxProfundidad = 200;   // nested evaluation steps
    static constexpr int kMaxLargo = 32768;       // characters of any expanded text
    static constexpr long kMaxTrabajo = 1000000;  // characters processed per call

private:
    class Nivel;
    class Expansion;
    struct Marcado;
    struct Operando;

    QString CalcularMarcado(Marcado m);
    Marcado ResolverGrupos(const Marcado& m);
    Operando LeerOperando(const Marcado& r, qsizetype& pos, QChar sep);
    Operando OperandoExacto(const Marcado& r, qsizetype inicio, qsizetype& pos, QChar sep, Operando o) const;
    Operando Aplicar(const Operando& a, QChar op, const Operando& b, QChar sep) const;
    QString TokenEn(const QString& s, qsizetype& pos, QString& delim) const;
    QString ConvertirConLista(QString formula, const QString& sVar, const QString& lista);
    QString Nativa(const QString& simbolo, const QString& valor) const;
    QString Reemplazar(const QString& texto, const QString& nombre, const QString& por);
    void Asignar(const QString& nombre, const QString& valor);
    void Gastar(qsizetype caracteres);
    QChar Sep() const;
    void ComprobarLargo(const QString& texto) const;

    QList<CampoValor> variables_;
    QList<FuncionFormula> funciones_;
    int funcionesInternas_ = 0;
    bool notacionCientifica_ = true;
    bool resultadoNativo_ = false;
    bool estricto_ = false; // inside CalcularImporte
    QString simbolos_;
    QString separadores_;
    QStringList delimitadores_; // the name scan's delimiters, in order

    int profundidad_ = 0;
    QChar sep_ = u','; // the locale's decimal separator, taken when a call from outside begins
    long trabajo_ = 0;
    int siguienteGrupo_ = 0;
    QStringList expandiendo_; // variables being expanded, to stop self-reference
};
