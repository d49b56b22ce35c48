// The arithmetic core: Calcular, the number reader and the text helpers.
#include "ayuda_formulas.h"
#include "formulas.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks the formula evaluator by tables of an input and its expected text, compared as strings so
// that separators and digits count too. Calcular is the forgiving road: it drops or fills in what
// it cannot read, and throws on arithmetic errors. CalcularImporte takes the same formulas but
// refuses the doubtful ones with a reason, and keeps all their digits. The decimal separator comes
// from the default locale, so tests whose numbers depend on it hold a ConLocale while they run.
void ComprobarCasos(std::initializer_list<CasoTexto> casos) {
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        cFormulas f;
        EXPECT_EQ(f.Calcular(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado));
    }
}

// Gives back the error's text, or "(sin error)" when the formula was calculated, so a missing
// error shows up as a plain mismatch. Exceptions that are not a domain_error pass through and fail
// the test.
std::string MensajeDe(const QString& formula) {
    cFormulas f;
    try {
        f.Calcular(formula);
    } catch (const std::domain_error& e) {
        return e.what();
    }
    return "(sin error)";
}

} // namespace

TEST(Calcular, EjemplosConComaDecimal) {
    ConLocale l(Argentina());
    // Operators of equal rank go left to right, powers included: 2^3^2 is 8^2 = 64. "*" binds
    // tighter than "\", so 7\2*3 is 7\6 = 1. "%" takes a percentage: 200%15 is 200*15/100 = 30. A
    // plain division by zero gives 0 instead of an error, and an open "(" closes at the end.
    ComprobarCasos({
        {"8/2*4", "16"},
        {"2+6/3/2", "3"},
        {"2+(1+2)*3", "11"},
        {"2^3^2", "64"},
        {"7\\2*3", "1"},
        {"200%15", "30"},
        {"10/0", "0"},
        {"(2+3", "5"},
        {"2x3", "5"},
        {"1.500,50+100", "1600,5"},
        {"1500+230*2", "1960"},
        {"1.234,50*3", "3703,5"},
    });
}

TEST(Calcular, SignosYOperandosVacios) {
    ConLocale l(Argentina());
    // A missing operand counts as 0, so "2*-" is 0. In "5--2" the first "-" subtracts and the
    // second is the sign of 2, giving 7, while two leading signs count as one: "--3" is -3.
    ComprobarCasos({
        {"", ""},
        {"   ", ""},
        {"-100", "-100"},
        {"--3", "-3"},
        {"5--2", "7"},
        {"2*-", "0"},
        {"+5", "5"},
        {"-", "0"},
        // the sign of a number comes after "%" and "^"; a group keeps its own
        {"-2^2", "-4"},
        {"-50%10", "-5"},
        {"(1-3)^2", "4"},
        {"-(1-3)^2", "-4"},
        {"2^-2", "0,25"},
        {"1+2*-3", "-5"},
        {"2-(0-3)", "5"},
    });
}

TEST(Calcular, LecturaDeNumeros) {
    ConLocale l(Argentina());
    // With dots alone, the last one is the decimal separator: 1.234.567 reads as 1234,567. In
    // "1E5+1" the four characters "E5+1" go as the exponent, so the "+1" is never added and 1
    // remains.
    ComprobarCasos({
        {"1.234,5*3", "3703,5"},
        {"1.234.567,89*2", "2469135,78"},
        {"1.234.567+0", "1234,567"},
        {".5+1", "1,5"},
        {"1500.50+0", "1500,5"},
        {"2E+03+1", "2001"},
        {"1,5E+03*1", "1500"},
        {"1,5E+03 * 2", "3000"},
        {"5E-02+0", "0,05"},
        // four characters go with the exponent: "E", its sign and two digits
        {"1E5+1", "1"},
        {"1,5E+003*1", "1500"},
        {"1 500 + 2", "1502"},
        // a run with two decimal separators counts up to the second one
        {"1,2,3+1", "2,2"},
        // every number read from the text keeps 15 significant digits
        {"0,12345678901234567+0", "0,123456789012346"},
        {"2^0,5", "1,4142135623731"},
    });
}

TEST(Calcular, PrecisionDecimal) {
    ConLocale l(Argentina());
    // Values are decimal, not binary: 0,1+0,2 is exactly 0,3, where a double would hold
    // 0,30000000000000004. A quotient is cut at its last digit and not repaired later, so 1/3*3
    // stays just under 1.
    ComprobarCasos({
        {"10/3", "3,3333333333333333333333333333"},
        {"1/3*3", "0,9999999999999999999999999999"},
        // a group's value enters whole, not through the 15-digit reader
        {"(1/3)*3", "0,9999999999999999999999999999"},
        {"0,1+0,2", "0,3"},
        {"100000000000000*100000000000000", "10000000000000000000000000000"},
    });
}

TEST(Calcular, SinOperadoresQuedanLasCifras) {
    ConLocale l(Argentina());
    // Without an operator nothing is calculated, so the number keeps its writing: "1.500" stays
    // "1.500", although the same text in a sum would be read as 1,5. Stray signs and letters fall
    // away from the digits, but a text with no digits, such as "FF", comes back whole.
    ComprobarCasos({
        {"12)", "12"},
        {"$ 1.500", "1.500"},
        {"FF", "FF"},
        {"x7", "7"},
        {"1.500,50", "1.500,50"},
        {"(1.500)", "1.500"},
    });
}

TEST(Calcular, EtiquetasEntreComillas) {
    ConLocale l(Argentina());
    // Labels are kept and the calculation after the last one is done; sums before it are lost. In
    // "a"1+1"b"2*2 the 1+1 disappears and 4 follows both labels. With no operator after the label,
    // as in "a" 2x3, the text is returned untouched.
    ComprobarCasos({
        {"\"a+b\"", "\"a+b\""},
        {"\"Total\"2*3", "\"Total\"6"},
        {"5+\"a\"2*3", "\"a\"6"},
        {"\"a\"1+1\"b\"2*2", "\"a\"\"b\"4"},
        {"\"a\" 2x3", "\"a\" 2x3"},
        {"2+\"abc", "\"abc"},
    });
}

TEST(Calcular, ComaDecimalSegunLaConfiguracionRegional) {
    ConLocale l(EstadosUnidos());
    // A lone comma is read as the decimal separator even where the locale uses a point, so 1,5+1
    // is 2.5. With both present, as in 1,234.5, the comma groups thousands.
    ComprobarCasos({
        {"1,5+1", "2.5"},
        {"1,234.5*2", "2469"},
        {"10/4", "2.5"},
    });
}

TEST(Calcular, DivisionEntera) {
    ConLocale l(Argentina());
    // Operands are rounded to whole numbers before dividing, halves going to the even one: 7,5
    // becomes 8 and gives 4, while 2,5 becomes 2 and gives 2. The quotient is cut towards zero, so
    // -7\2 is -3.
    ComprobarCasos({
        {"7,5\\2", "4"},
        {"2,5\\1", "2"},
        {"-7\\2", "-3"},
        {"10\\0", "0"},
    });
    // A divisor written as 0 gives 0, but 0,4 is not zero until it is rounded, and then the
    // division fails.
    EXPECT_EQ(MensajeDe("10\\0,4"), "División por cero");
    // 3000000000 is above 2147483647, the largest signed 32-bit integer.
    EXPECT_EQ(MensajeDe("3000000000\\2"), "Desbordamiento");
}

TEST(Calcular, ErroresAritmeticos) {
    ConLocale l(Argentina());
    EXPECT_EQ(MensajeDe("(0-8)^0,5"), "Llamada a procedimiento o argumento no válido");
    EXPECT_EQ(MensajeDe("10^400"), "Desbordamiento");
    // The first number is 2^96-1, the largest whole value a 96-bit decimal holds. It can be read,
    // and the product is what overflows; the 32-digit number below is already too large by itself.
    EXPECT_EQ(MensajeDe("79228162514264337593543950335*2"), "Desbordamiento");
    EXPECT_EQ(MensajeDe("99999999999999999999999999999999+1"), "Desbordamiento");
    EXPECT_EQ(MensajeDe("0^-1"), "División por cero");
}

// Texts that could once loop forever end: a ")" before every "(" is dropped,
// an exponent of any size fails at once.
TEST(Calcular, SiempreTermina) {
    ConLocale l(Argentina());
    // Dropping a ")" that closes nothing leaves the rest to be calculated: "2)+(3" becomes 2+(3,
    // which is 5.
    ComprobarCasos({
        {"2)+(3", "5"},
        {")(", ""},
        {"(1))+(2", "3"},
        {")2(", "2"},
    });
    EXPECT_EQ(MensajeDe("1E+99999999999999999999"), "Desbordamiento");
    // ten to such a power overflows whatever it multiplies or divides
    EXPECT_EQ(MensajeDe("0E+99999+1"), "Desbordamiento");
    EXPECT_EQ(MensajeDe("3E-99999+1"), "Desbordamiento");
    EXPECT_EQ(MensajeDe("2^99999999999"), "Desbordamiento");
    EXPECT_EQ(MensajeDe("9^9^9^9^9"), "Desbordamiento");

    cFormulas f;
    // Depth alone is no reason to refuse: 5000 nested groups, 10003 characters in all, still give
    // 2. One character over kMaxLargo does throw, and the same object must calculate normally
    // afterwards.
    EXPECT_EQ(f.Calcular(QString(5000, u'(') + QStringLiteral("1+1") + QString(5000, u')')), "2");
    EXPECT_THROW(f.Calcular(QString(cFormulas::kMaxLargo + 1, u'1')), LimiteFormula);
    EXPECT_EQ(f.Calcular(QStringLiteral("2+2")), "4");
}

TEST(ConvDecimal, NormalizaSeparadores) {
    ConLocale l(Argentina());
    const CasoTexto casos[] = {
        {".5", ",5"},
        {"1.234,5", "1234,5"},
        {"1500.50", "1500,50"},
        {"1.234.567,89", "1234567,89"},
        {"1.234.567", "1234,567"},
        {"1 500", "1500"},
        {"  12,5  ", "12,5"},
        {"1,2,3", "1,2,3"},
    };
    cFormulas f;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        // Both outputs start with a wrong value, so the checks prove that each call writes the two
        // separators.
        QString dec = QStringLiteral("x"), no = QStringLiteral("y");
        EXPECT_EQ(f.ConvDecimal(QString::fromUtf8(c.entrada), dec, no), QString::fromUtf8(c.esperado));
        EXPECT_EQ(dec, ",");
        EXPECT_EQ(no, ".");
    }
    // This second locale is destroyed before the first one, so each puts back the one it found.
    ConLocale punto(EstadosUnidos());
    QString dec, no;
    EXPECT_EQ(f.ConvDecimal(QStringLiteral("1,5"), dec, no), "1.5");
    // Called without the output arguments, so dec and no still hold what the call before wrote.
    EXPECT_EQ(f.ConvDecimal(QStringLiteral("1,234.5")), "1234.5");
    EXPECT_EQ(dec, ".");
    EXPECT_EQ(no, ",");
}

TEST(BusquedaDeTextos, MultInStr) {
    cFormulas f;
    struct Caso { const char* texto; const char* fichas; int inicio; int posicion; const char* ficha; };
    // The result is a position counted from 1, or 0 when no token is found. The earliest match in
    // the text wins, whatever the order of the list; when two tokens match at the same place, the
    // one listed first wins, so "<" or "<=" depends on the list. Case is ignored, and double
    // blanks in the list add no empty token.
    const Caso casos[] = {
        {"a+b-c", "- +", 1, 2, "+"},
        {"a<=b", "< <=", 1, 2, "<"},
        {"a<=b", "<= <", 1, 2, "<="},
        {"xABC", "b", 1, 3, "b"},
        {"abcb", "b", 3, 4, "b"},
        {"a b", "  b", 1, 3, "b"},
        {"abc", "x", 1, 0, "sin tocar"},
        {"ab", "b", 5, 0, "sin tocar"},
        {"", "a", 1, 0, "sin tocar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " / " + c.fichas);
        // The token is written on a match alone, so the searches without one must leave this text
        // as it was.
        QString ficha = QStringLiteral("sin tocar");
        EXPECT_EQ(f.MultInStr(QString::fromUtf8(c.texto), QString::fromUtf8(c.fichas), ficha, c.inicio), c.posicion);
        EXPECT_EQ(ficha, QString::fromUtf8(c.ficha));
    }
}

TEST(BusquedaDeTextos, RInStrYMultipleStr2InStr1) {
    cFormulas f;
    EXPECT_EQ(f.RInStr(QStringLiteral("abcabc"), QStringLiteral("BC")), 5);
    EXPECT_EQ(f.RInStr(QStringLiteral("abc"), QStringLiteral("x")), 0);
    EXPECT_EQ(f.RInStr(QStringLiteral("abc"), QString()), 0);
    EXPECT_EQ(f.RInStr(6, QStringLiteral("abcabc"), QStringLiteral("bc")), 5);
    // The whole match must end at or before the start position. The "bc" at 5 ends at 6, so
    // starting from 5 finds the one at 2, and starting from 2 finds none.
    EXPECT_EQ(f.RInStr(5, QStringLiteral("abcabc"), QStringLiteral("bc")), 2);
    EXPECT_EQ(f.RInStr(2, QStringLiteral("abcabc"), QStringLiteral("bc")), 0);

    EXPECT_TRUE(f.MultipleStr2InStr1(QStringLiteral("1+2-3"), QStringLiteral("+-")));
    EXPECT_FALSE(f.MultipleStr2InStr1(QStringLiteral("1+2"), QStringLiteral("+-")));
    // Asks whether every character of the second text appears in the first, without counting
    // repeats: one "+" is enough for "++".
    EXPECT_TRUE(f.MultipleStr2InStr1(QStringLiteral("1+2"), QStringLiteral("++")));
    EXPECT_FALSE(f.MultipleStr2InStr1(QString(), QStringLiteral("ab")));
}

// The amount dialog's road: what Calcular forgives is refused with the
// operator's message, and numbers are taken exactly.
TEST(CalcularImporte, RechazaLoQueNoEsUnImporte) {
    ConLocale l(Argentina());
    struct Caso {
        QString formula;
        const char* motivo;
    };
    // Each reason is a fragment of the message expected. The long runs of "(1+" check that deep
    // nesting ends in the operator's message as well.
    const Caso casos[] = {
        {"1/0", "División por cero"},
        {"10\\0", "División por cero"},
        {"((((", "Falta un número"},
        {QString("(1+").repeated(34), "Falta un número"},
        {QString("(1+").repeated(10000), "Falta un número"},
        {"2)+(3", "cierra sin haberse abierto"},
        {"12)+3", "cierra sin haberse abierto"},
        {"(2+3))*2", "cierra sin haberse abierto"},
        {"2x3", "«x» no es un número ni una operación"},
        {"a=a+1", "«a» no es un número ni una operación"},
        {"$ 1.500", "«$» no es un número"},
        {"FF", "«F» no es un número"},
        {"1e308*10", "E+nn o E-nn"},
        // The runtime's reader would take the "3" for the exponent's sign
        // and read 2: an amount a thousand times short.
        {"2E3", "E+nn o E-nn"},
        {"1E+308*10", "Desbordamiento"},
        {"5+", "Falta un número"},
        {"2*-", "Falta un número"},
        {"--3", "Falta un número"},
        {"()", "Falta un número"},
        {"\"a\"5", "entre comillas"},
        {"1,2,3*2", "«1,2,3» no es un número"},
    };
    for (const Caso& k : casos) {
        // The longest formula has 30000 characters, so the trace shows its beginning.
        SCOPED_TRACE(k.formula.left(40).toStdString());
        cFormulas f;
        // Returning any value is a failure here. The refusal may arrive as FormulaInvalida or as
        // an arithmetic domain_error, and the reason is looked for in either.
        try {
            const QString r = f.CalcularImporte(k.formula);
            ADD_FAILURE() << "taken as " << r.toStdString();
        } catch (const FormulaInvalida& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(k.motivo))) << e.what();
        } catch (const std::domain_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(k.motivo))) << e.what();
        }
        // Calcular itself still forgives as it always did.
        if (k.formula == "2x3") {
            EXPECT_EQ(f.Calcular(k.formula), "5");
        }
        if (k.formula == "1/0") {
            EXPECT_EQ(f.Calcular(k.formula), "0");
        }
        if (k.formula == "2E3") {
            EXPECT_EQ(f.Calcular(k.formula), "2");
        }
    }
}

TEST(CalcularImporte, LosImportesBienEscritosSeCalculanExactos) {
    ConLocale l(Argentina());
    // An empty amount gives an empty text and is not refused. In the last rows,
    // 999999999999999,9999 has 19 significant digits, which the 15-digit reader of Calcular would
    // round.
    const CasoTexto casos[] = {
        {"", ""},
        {"   ", ""},
        {"1250,50", "1250,5"},
        {"1.250,50", "1250,5"},
        {"7+3*5", "22"},
        {"1.234,50*3", "3703,5"},
        {"(1+1)*4", "8"},
        // A "(" left open closes at the end; a ")" at the very end with
        // nothing to close adds nothing.
        {"(2+3", "5"},
        {"2*(3+4", "14"},
        {"12)", "12"},
        {"5+3) ", "8"},
        {"(2+3))", "5"},
        {"-100", "-100"},
        {"+5", "5"},
        {"5--2", "7"},
        {",5+1", "1,5"},
        {"1 500 + 2", "1502"},
        {"2E+03+1", "2001"},
        {"10/4", "2,5"},
        {"200%15", "30"},
        {"2^3", "8"},
        {"7\\2", "3"},
        // more than 15 significant digits stay exact
        {"999999999999999,9999+0", "999999999999999,9999"},
        {"123456789012,3456*1", "123456789012,3456"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.entrada);
        cFormulas f;
        EXPECT_EQ(f.CalcularImporte(QString::fromUtf8(k.entrada)), QString::fromUtf8(k.esperado));
    }
}
