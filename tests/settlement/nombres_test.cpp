// Variables, functions, native calls and Formula.
#include "ayuda_formulas.h"
#include "formulas.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks the formula evaluator from its tokenizer up to whole formulas: functions and variables
// are replaced by their values, arithmetic reduces what remains, and the result comes out as text.
// Each test gets its own f, so nothing crosses between tests. Inside one test, though, variables,
// functions, the notation switch and the native-result mark carry over from call to call, so the
// order of the checks matters. Formulas take a decimal point and results show a decimal comma.
// Some failures arrive as exceptions and others as an error text, and the checks tell which.
class Formulas : public ::testing::Test {
protected:
    // Declared before f so that it is built first and destroyed last: the evaluator lives wholly
    // inside this locale.
    ConLocale locale_{Argentina()};
    cFormulas f;

    // The cases run in order on the same f. EXPECT lets the rest go on after a mismatch, and the
    // trace names the input that failed.
    void ComprobarFormulas(std::initializer_list<CasoTexto> casos) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.entrada);
            EXPECT_EQ(f.Formula(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado));
        }
    }
};

} // namespace

// The expected texts are exact, rounding residue included: LogX(8,2) gives 3,00000000000001 and
// not 3, so a change in the logarithms or in the digits shown appears here.
TEST_F(Formulas, EjemplosDeFunciones) {
    ComprobarFormulas({
        {"2+3", "5"},
        {"Sum(1,2,3)", "6"},
        {"Subs(10,2,3)", "5"},
        {"Mult(2,3,4)", "24"},
        {"Max(2,7)", "7"},
        {"Min(2,7)", "2"},
        {"Max(7,2)", "7"},
        {"LogX(8,2)", "3,00000000000001"},
        {"Hex(255)", "FF"},
        {"Dec2Bin(5)", "0000000000000101"},
        {"Dec2Bin2(5,4)", "0101"},
        {"Grados2Radianes(180)", "3,14159265358979"},
        {"Radianes2Grados(Pi)", "180"},
        // with a decimal comma the comma separates arguments
        {"Sum(1,5,2)", "8"},
        {"Sum(1.5,2)", "3,5"},
        {"sum(1,2)*SUM(3,4)", "21"},
        {"Sum(Sum(1,2),3)", "6"},
        {"Sum(1,Sum(2,3))", "6"},
        {"Sum(1,2,3,4,5,6,7,8,9,10,11,12)", "78"},
    });
}

// ParseFormula only substitutes and leaves the arithmetic to Calcular: 2*Sum(1,2)+3 becomes
// 2*(3)+3 and then 9. The parentheses keep each value whole beside its neighbouring operators. A
// name without a definition, such as y, stays as written.
TEST_F(Formulas, ParseFormulaDejaValoresEntreParentesis) {
    EXPECT_EQ(f.ParseFormula(QStringLiteral("2*Sum(1,2)+3")), "2*(3)+3");
    EXPECT_EQ(f.Calcular(f.ParseFormula(QStringLiteral("2*Sum(1,2)+3"))), "9");
    EXPECT_EQ(f.Calcular(f.ParseFormula(QStringLiteral("Max(3,5)*2"))), "10");
    f.NewVariable(QStringLiteral("x"), QStringLiteral("4"));
    EXPECT_EQ(f.ParseFormula(QStringLiteral("x*x+y")), "(4)*(4)+y");
    // A variable whose value is empty is left in the formula by name, just like an undefined one.
    f.NewVariable(QStringLiteral("vacia"), QString());
    EXPECT_EQ(f.ParseFormula(QStringLiteral("vacia+1")), "vacia+1");
}

// Int goes down and Fix goes towards zero, so -7.5 gives -8 and -7. Round takes a half to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4. The hexadecimal pair works on signed 32 bits, which is
// why -1 and FFFFFFFF turn into each other.
TEST_F(Formulas, FuncionesNativas) {
    ComprobarFormulas({
        {"Int(7.5)", "7"},
        {"Int(-7.5)", "-8"},
        {"Fix(-7.5)", "-7"},
        {"Abs(-3)", "3"},
        {"Sgn(-2)", "-1"},
        {"Sqr(16)", "4"},
        {"Round(2.5)", "2"},
        {"Round(3.5)", "4"},
        {"Exp(0)", "1"},
        {"Cos(0)", "1"},
        {"Sec(0)", "1"},
        {"Log10(1000)", "3"},
        {"Ln(1)", "0"},
        {"Oct(8)", "10"},
        {"Dec2Hex(26)", "1A"},
        {"Hex(-1)", "FFFFFFFF"},
        {"Bin2Dec(101)", "5"},
        {"Hex2Dec(FF)", "255"},
        {"Hex2Dec(FFFFFFFF)", "-1"},
        {"Oct2Dec(17)", "15"},
        {"Exp(100)", "2,68811714181614E+43"},
        // a native result takes part in what follows it
        {"Int(7.5)+1", "8"},
        {"1+Abs(-3)", "4"},
        {"Sqr(16)*Sqr(4)", "8"},
    });
    // A value outside a native function's domain throws instead of returning a text. 9999999999
    // fails because it does not fit in 32 bits.
    EXPECT_THROW(f.Formula(QStringLiteral("Sqr(-1)")), std::domain_error);
    EXPECT_THROW(f.Formula(QStringLiteral("Log(0)")), std::domain_error);
    EXPECT_THROW(f.Formula(QStringLiteral("Hex(9999999999)")), std::domain_error);

    // Rnd has no fixed value, so only its range is checked, 1 excluded. The text is read back with
    // the default locale because the evaluator wrote it with a decimal comma.
    const QString azar = f.Formula(QStringLiteral("Rnd"));
    const double v = QLocale().toDouble(azar);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
}

TEST_F(Formulas, FunctionValYConvertirParametros) {
    EXPECT_EQ(f.FunctionVal(QStringLiteral("  Sum  ")), "Sum");
    EXPECT_EQ(f.FunctionVal(QStringLiteral("@Max((3),(5))")), "5");
    EXPECT_EQ(f.FunctionVal(QStringLiteral("@Min((3),(5))")), "3");
    // x has no value here, and at this level that gives an error text, not an exception.
    EXPECT_EQ(f.FunctionVal(QStringLiteral("@Max((x),(2))")),
              "Error: hay que usarla con @ o alguna variable no está definida");
    EXPECT_EQ(f.FunctionVal(QStringLiteral("@Max(7)")), "7");
    // Only the call at the front is evaluated; the text after it returns untouched behind the
    // value in parentheses.
    EXPECT_EQ(f.FunctionVal(QStringLiteral("@Int(((7.5)))+1")), "(7)+1");
    EXPECT_TRUE(f.ResultadoNativo());
    EXPECT_EQ(f.FunctionVal(QStringLiteral("@Bin((5),(4))")), "0101");
    EXPECT_TRUE(f.ResultadoNativo());

    // resto is passed by reference: the argument list is taken off its front and what follows
    // stays for the caller. The dots in the pattern stretch to the number of arguments, here four.
    QString resto = QStringLiteral("(1,2,3,4)+5");
    EXPECT_EQ(f.ConvertirParametros(QStringLiteral("Num1+Num2+..."), QStringLiteral("Num1,Num2,..."), resto),
              "(1)+(2)+(3)+(4)");
    EXPECT_EQ(resto, "+5");
    // One parameter and two arguments: the 2 is dropped, yet it is consumed from resto along with
    // the rest of the list.
    resto = QStringLiteral("(7.5,2)");
    EXPECT_EQ(f.ConvertirParametros(QStringLiteral("@Int(Num)"), QStringLiteral("Num"), resto), "@Int(((7.5)))");
    EXPECT_EQ(resto, "");
    // A missing argument becomes an empty pair of parentheses.
    resto = QStringLiteral("(8)");
    EXPECT_EQ(f.ConvertirParametros(QStringLiteral("Num,Base"), QStringLiteral("Num,Base"), resto), "(8),()");
    // Without an opening parenthesis there is no list to take: the result is empty and resto keeps
    // its text.
    resto = QStringLiteral("7)");
    EXPECT_EQ(f.ConvertirParametros(QStringLiteral("@Int(Num)"), QStringLiteral("Num"), resto), "");
    EXPECT_EQ(resto, "7)");
}

TEST_F(Formulas, SiguienteToken) {
    struct Caso { const char* texto; const char* token; const char* delim; const char* resto; };
    // The sign of an exponent does not split a number, so 1E+05 comes out whole with no delimiter
    // and the * stays in the rest. := is taken as one delimiter, but <= gives only its first
    // character. A label is lifted out from the middle, joining what surrounds it, and is closed
    // if its quote was left open.
    const Caso casos[] = {
        {"abc+def", "abc", "+", "def"},
        {"1E+05*2", "1E+05", "", "*2"},
        {"a<=b", "a", "<", "=b"},
        {"a:=b", "a", ":=", "b"},
        {"x\"lbl\"y", "\"lbl\"", "", "xy"},
        {"x\"abierta", "\"abierta\"", "", "x"},
        {"   ", "", "", ""},
        {"abc", "abc", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // delim starts with a mark no case expects, so the cases with an empty delimiter prove
        // that the method clears it.
        QString texto = QString::fromUtf8(c.texto), delim = QStringLiteral("?");
        EXPECT_EQ(f.SiguienteToken(texto, delim), QString::fromUtf8(c.token));
        EXPECT_EQ(delim, QString::fromUtf8(c.delim));
        EXPECT_EQ(texto, QString::fromUtf8(c.resto));
    }
}

TEST_F(Formulas, Variables) {
    // Colons separate the assignments, and the last part gives the result.
    EXPECT_EQ(f.Formula(QStringLiteral("x=5:y=x*2:y+1")), "11");
    EXPECT_EQ(f.VariableVal(QStringLiteral("X")), "5");
    EXPECT_EQ(f.VariableVal(QStringLiteral("y")), "x*2"); // kept as written
    // y was new when assigned and keeps its text, so it is calculated at each use: 10 while x is
    // 5, and 12 further down once x is 6.
    EXPECT_EQ(f.Formula(QStringLiteral("y")), "10");
    EXPECT_EQ(f.Formula(QStringLiteral("x=x+1:x")), "6");
    EXPECT_EQ(f.Formula(QStringLiteral("y")), "12");
    // an existing variable takes the whole new value, computed with the old one
    EXPECT_EQ(f.Formula(QStringLiteral("x=2*x:x")), "12");
    EXPECT_EQ(f.Formula(QStringLiteral("x=5+1:x")), "6");
    EXPECT_EQ(f.Formula(QStringLiteral("pi=3:pi*2")), "6");
    // The answer is a position counted from 1, not a yes or no. Giving pi a new value kept it in
    // first place.
    EXPECT_EQ(f.IsVariable(QStringLiteral(" PI ")), 1);
    EXPECT_EQ(f.VariableVal(QStringLiteral("nada")), "");

    QStringList lista;
    f.ShowVariables(lista);
    EXPECT_EQ(lista.first(), "Pi = 3");
    // Pi, x and y: assigning again to an existing name adds no entry.
    EXPECT_EQ(lista.size(), 3);
}

TEST_F(Formulas, EtiquetasYBlancos) {
    // Labels go in front of the result wherever they stood in the formula, and keep their inner
    // blanks.
    EXPECT_EQ(f.Formula(QStringLiteral("\"Total: \" 2 * 3")), "\"Total: \"6");
    EXPECT_EQ(f.Formula(QStringLiteral("2*3\"kg\"")), "\"kg\"6");
    // AsignarVariables stores a and returns the remaining expression without calculating it.
    EXPECT_EQ(f.AsignarVariables(QStringLiteral("a = 1 : \"x y\" a+1"), QStringLiteral("\"")), "\"x y\"a+1");
    EXPECT_EQ(f.VariableVal(QStringLiteral("a")), "1");
}

TEST_F(Formulas, MTrim) {
    const QString comilla = QStringLiteral("\"");
    // Blanks, tabs and null characters go away outside the quotes only; an open quote is closed at
    // the end.
    EXPECT_EQ(f.MTrim(QStringLiteral("a b \"c d\" e"), comilla), "ab\"c d\"e");
    EXPECT_EQ(f.MTrim(QStringLiteral("a \"b c"), comilla), "a\"b c\"");
    EXPECT_EQ(f.MTrim(QStringLiteral(" a\tb ") + QChar(0) + QStringLiteral("c \"x\"")), "abc\"x\"");
}

TEST_F(Formulas, TablaDeFunciones) {
    // Positions count from 1 and 0 means not found, so CoTan at 36 is the last built-in. The list
    // from ShowFunctions counts from 0.
    EXPECT_EQ(f.FuncionesInternas(), 36);
    EXPECT_EQ(f.IsFunction(QStringLiteral(" sum ")), 1);
    EXPECT_EQ(f.IsFunction(QString()), 0);
    EXPECT_EQ(f.IsFunction(QStringLiteral("CoTan")), 36);
    EXPECT_FALSE(f.IsFuncOrVar(QStringLiteral("12")));
    EXPECT_TRUE(f.IsFuncOrVar(QStringLiteral("pi")));
    EXPECT_TRUE(f.IsFuncOrVar(QStringLiteral("LOGX")));
    EXPECT_FALSE(f.IsFuncOrVar(QStringLiteral("nada")));
    EXPECT_TRUE(f.IsFunVB(QStringLiteral("@Int(3)")));
    EXPECT_TRUE(f.IsFunVB(QStringLiteral("log10(3)")));
    // Sum is a built-in but its body is a plain formula, so the @ alone does not make it native.
    EXPECT_FALSE(f.IsFunVB(QStringLiteral("@Sum(3)")));
    EXPECT_EQ(f.FunctionParams(QStringLiteral("bin")), "Num,Precision");
    EXPECT_EQ(f.FunctionFormula(QStringLiteral("Int")), "@Int(Num)");
    EXPECT_EQ(f.FunctionFormula(QStringLiteral("nada")), "");

    // A built-in cannot be redefined: the call is ignored without an error.
    f.NewFunction(QStringLiteral("Sum"), QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_EQ(f.FunctionFormula(QStringLiteral("Sum")), "Num1+Num2+...");

    f.NewFunction(QStringLiteral(" Doble "), QStringLiteral(" n "), QStringLiteral(" n*2 "));
    EXPECT_EQ(f.Formula(QStringLiteral("Doble(4)")), "8");
    // A function added by the user can be redefined. It is found regardless of case and changed in
    // place, so the list below has 37 entries, not 38.
    f.NewFunction(QStringLiteral("doble"), QStringLiteral("m"), QStringLiteral("m*3"));
    EXPECT_EQ(f.FunctionFormula(QStringLiteral("DOBLE")), "m*3");
    EXPECT_EQ(f.Formula(QStringLiteral("Doble(4)")), "12");

    QStringList lista;
    f.ShowFunctions(lista);
    ASSERT_EQ(lista.size(), 37);
    EXPECT_EQ(lista.first(), "Sum = Num1+Num2+... | Num1,Num2,...");
    EXPECT_EQ(lista[5], "Rnd = @Rnd | ");
    EXPECT_EQ(lista[12], "Int = @Int(Num) | Num");
    EXPECT_EQ(lista.last(), "Doble = m*3 | m"); // the name keeps its first spelling

    // A blank name is found by nothing: each one is appended as a new entry.
    for (int vez = 0; vez < 2; ++vez) {
        f.NewFunction(QStringLiteral("  "), QStringLiteral("a"), QStringLiteral("a"));
        f.NewVariable(QStringLiteral(" "), QStringLiteral("1"));
    }
    // 36 built-ins, Doble and two blank names make 39; Pi and two blank names make 3.
    EXPECT_EQ(f.Funciones().size(), 39);
    EXPECT_EQ(f.Variables().size(), 3);
    EXPECT_EQ(f.IsFunction(QStringLiteral(" ")), 0);
    EXPECT_EQ(f.IsVariable(QString()), 0);
    EXPECT_EQ(f.Formula(QStringLiteral("Doble(4)")), "12");
}

TEST_F(Formulas, Dec2BinYBin2Dec) {
    EXPECT_EQ(f.Dec2Bin(5), "0000000000000101");
    // A width below the number's own keeps only the low bits. From 32 on the answer is an error
    // text, and a width of 0 gives an empty one.
    EXPECT_EQ(f.Dec2Bin(-1, 4), "1111");
    EXPECT_EQ(f.Dec2Bin(5, 31), "0000000000000000000000000000101");
    EXPECT_EQ(f.Dec2Bin(5, 32), "Error: Desbordamiento, al convertir 2^31");
    EXPECT_EQ(f.Dec2Bin(5, 0), "");
    EXPECT_EQ(f.Bin2Dec(QStringLiteral("101")), 5);
    // Blanks are removed before counting places, but any other character holds its place as a
    // zero: 1x1 reads as 101, which is 5, and not as 11.
    EXPECT_EQ(f.Bin2Dec(QStringLiteral("1 0 1")), 5);
    EXPECT_EQ(f.Bin2Dec(QStringLiteral("1x1")), 5);
    EXPECT_EQ(f.Bin2Dec(QString(40, u'0') + u'1'), 1);
    // 2^30 is the highest single bit accepted, since 2^31 does not fit in a signed 32-bit integer.
    // Leading zeros do not count towards that limit.
    EXPECT_EQ(f.Bin2Dec(u'1' + QString(30, u'0')), 1 << 30);
    EXPECT_THROW(f.Bin2Dec(u'1' + QString(31, u'0')), std::domain_error);
}

TEST_F(Formulas, NotacionCientifica) {
    EXPECT_TRUE(f.NotacionCientifica());
    EXPECT_EQ(f.Formula(QStringLiteral("10^20")), "1E+20");
    EXPECT_EQ(f.Formula(QStringLiteral("1/3")), "0,333333333333333");
    f.setNotacionCientifica(false);
    EXPECT_EQ(f.Formula(QStringLiteral("10^20")), "100000000000000000000");
    EXPECT_EQ(f.Formula(QStringLiteral("1/3")), "0,3333333333333333333333333333");
    f.setNotacionCientifica(true);
    // switched off for one formula only, also when it fails
    EXPECT_THROW(f.Formula(QStringLiteral("Hex(1)+Sqr(-1)")), std::domain_error);
    // A switch left off by the failure would make the next result 100000000000000000000.
    EXPECT_TRUE(f.NotacionCientifica());
    EXPECT_EQ(f.Formula(QStringLiteral("10^20")), "1E+20");
}

// A native result marks the object; a later evaluation from outside starts clean.
TEST_F(Formulas, ResultadoNativoNoPasaALaSiguienteEvaluacion) {
    EXPECT_EQ(f.Formula(QStringLiteral("Exp(1)")), "2,71828182845905");
    EXPECT_TRUE(f.ResultadoNativo());
    // The mark left by Exp must not change how 1E+05 is read: it is still a number, and evaluating
    // it clears the mark.
    EXPECT_EQ(f.Calcular(QStringLiteral("1E+05")), "100000");
    EXPECT_FALSE(f.ResultadoNativo());

    EXPECT_EQ(f.Formula(QStringLiteral("Hex(255)")), "FF");
    EXPECT_EQ(f.Formula(QStringLiteral("1E+05")), "100000");
}

TEST_F(Formulas, ReferenciasASiMismoTerminanConError) {
    // Storing the text evaluates nothing, so the definition is accepted and the failure comes on
    // use.
    f.NewVariable(QStringLiteral("x"), QStringLiteral("x+1"));
    EXPECT_THROW(f.Formula(QStringLiteral("x")), LimiteFormula);
    try {
        f.Formula(QStringLiteral("2*x"));
        FAIL();
    } catch (const LimiteFormula& e) {
        EXPECT_STREQ(e.what(), "La variable «x» se refiere a sí misma.");
    }
    // a new name keeps its text; using it then fails instead of looping
    EXPECT_THROW(f.Formula(QStringLiteral("z=z+1:z")), LimiteFormula);
    // The circle can pass through other names: a leads to b+1, and b leads back to a.
    f.NewVariable(QStringLiteral("a"), QStringLiteral("b+1"));
    f.NewVariable(QStringLiteral("b"), QStringLiteral("a*2"));
    EXPECT_THROW(f.Formula(QStringLiteral("a")), LimiteFormula);

    // Three shapes of endless recursion: one call per expansion, two calls that also multiply the
    // text, and a call inside a native function's argument.
    f.NewFunction(QStringLiteral("F"), QStringLiteral("n"), QStringLiteral("F(n)+1"));
    EXPECT_THROW(f.Formula(QStringLiteral("F(1)")), LimiteFormula);
    f.NewFunction(QStringLiteral("G"), QStringLiteral("n"), QStringLiteral("G(n)+G(n)*2"));
    EXPECT_THROW(f.Formula(QStringLiteral("G(1)")), LimiteFormula);
    f.NewFunction(QStringLiteral("H"), QStringLiteral("n"), QStringLiteral("@Max(H(n),1)"));
    EXPECT_THROW(f.Formula(QStringLiteral("H(1)")), LimiteFormula);

    // the object stays usable after each of them
    EXPECT_EQ(f.Formula(QStringLiteral("Sum(1,2)")), "3");
}

TEST_F(Formulas, CrecimientoYAnidamientoAcotados) {
    // an argument that holds the parameter's name grows the formula until the cap
    f.NewFunction(QStringLiteral("Dup"), QStringLiteral("x"), QStringLiteral("x+x"));
    EXPECT_NO_THROW(f.Formula(QStringLiteral("Dup(x)")));

    // each function uses the one before twice: the work doubles at every step
    f.NewFunction(QStringLiteral("P0"), QStringLiteral("n"), QStringLiteral("n+1"));
    for (int i = 1; i <= 30; ++i)
        f.NewFunction(QStringLiteral("P%1").arg(i), QStringLiteral("n"), QStringLiteral("P%1(n)+P%1(n)").arg(i - 1));
    // P0(1) is 2 and every step doubles it: 4, 8 and 16 at P3. P30 would need 2^30 uses of P0, so
    // it must stop at a limit.
    EXPECT_EQ(f.Formula(QStringLiteral("P3(1)")), "16");
    EXPECT_THROW(f.Formula(QStringLiteral("P30(1)")), LimiteFormula);

    QString profunda = QStringLiteral("1");
    // 150 nested calls must fail and the 20 below must pass, giving 1 + 20 = 21; the nesting limit
    // has to stay between them.
    for (int i = 0; i < 150; ++i) profunda = QStringLiteral("Sum(%1,1)").arg(profunda);
    EXPECT_THROW(f.Formula(profunda), LimiteFormula);

    QString llana = QStringLiteral("1");
    for (int i = 0; i < 20; ++i) llana = QStringLiteral("Sum(%1,1)").arg(llana);
    EXPECT_EQ(f.Formula(llana), "21");
}

// The variadic built-ins name the arguments past the second NumX00, NumX01 ...
// and replace those names as text: past a hundred arguments no name may be
// the start of another (NumX10 inside NumX100).
TEST_F(Formulas, FuncionesVariadicasConMasDeCienArgumentos) {
    struct Caso {
        const char* funcion;
        QString primero;
        int cantidad;
        QString esperado;
    };
    // cantidad includes the first argument and the others are ones: Subs with 103 is 1000 - 102 =
    // 898, and Mult with 120 stays at 3.
    const QList<Caso> casos{
        {"Sum", "1", 102, "102"},   {"Sum", "1", 103, "103"},   {"Sum", "1", 111, "111"},
        {"Sum", "1", 250, "250"},   {"Subs", "1000", 103, "898"}, {"Subs", "1000", 130, "871"},
        {"Mult", "3", 120, "3"},
    };
    for (const Caso& k : casos) {
        QStringList args{k.primero};
        while (args.size() < k.cantidad) args << "1";
        const QString formula = QString("%1(%2)").arg(k.funcion, args.join(","));
        SCOPED_TRACE(QString("%1 de %2 argumentos").arg(k.funcion).arg(k.cantidad).toStdString());
        EXPECT_EQ(f.Formula(formula), k.esperado);
    }
    // Distinct arguments: each is used once, in its place.
    QStringList distintos;
    // 1 to 120 add up to 120 * 121 / 2 = 7260. With equal arguments, one lost and another taken
    // twice would cancel out unseen.
    for (int i = 1; i <= 120; ++i) distintos << QString::number(i);
    EXPECT_EQ(f.Formula("Sum(" + distintos.join(",") + ")"), "7260");
}
