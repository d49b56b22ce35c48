/*
 * Checks how amounts and numbers become text, as money strings or Spanish words, and how a CUIT
 * number is accepted. Tables of inputs and expected results drive the larger tests, and a trace
 * names the row that failed while the remaining rows still run. Separators come from the
 * process-wide default locale and one decimals setting from the shared session, so small guard
 * objects set them and put them back. The formatting and check digit tests need no database; those
 * on document types insert their own rows first and run through the database fixture.
 */
#include "base_prueba.h"
#include "formatos.h"
#include "sesion.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Separators depend on the regional settings: each test fixes them.
class ConLocale {
public:
    // The old default is copied in the initializer list, before the body replaces it. The guard
    // must be a named variable: a temporary would be destroyed at the end of its own statement and
    // the test would run under the old locale.
    explicit ConLocale(const QLocale& l) : anterior_(QLocale()) { QLocale::setDefault(l); }
    ~ConLocale() { QLocale::setDefault(anterior_); }

private:
    QLocale anterior_;
};

// Under this locale the point groups thousands and the comma marks decimals, with two digits for
// currency.
QLocale Argentina() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

// Sets the session's decimals, held as text, for one scope. The destructor puts the old value back
// even when an exception leaves the scope, so later tests in the same process do not inherit it.
class ConDecimalesConfigurados {
public:
    explicit ConDecimalesConfigurados(const QString& v) : anterior_(gSesion().cantidadDecimales) {
        gSesion().cantidadDecimales = v;
    }
    ~ConDecimalesConfigurados() { gSesion().cantidadDecimales = anterior_; }

private:
    QString anterior_;
};

} // namespace

// A positive count gives that many decimals, 0 takes the regional currency digits and -2 gives
// none. Exact halves go to the even digit: 0,125 becomes 0,12 while 0,135 becomes 0,14. Rounding
// can carry into a new group, as 999,999 to 1.000,00, and an amount that rounds to zero loses its
// minus sign. Text that is no number counts as zero.
TEST(FormatosMoneda, DecimalesAgrupacionYRedondeoMitadPar) {
    ConLocale l(Argentina());
    struct Caso { const char* importe; int decimales; bool agrupar; const char* esperado; };
    const Caso casos[] = {
        {"1234,5", 2, true, "1.234,50"},
        {"1234,5", 0, true, "1.234,50"},      // regional currency digits
        {"1234,5", -2, true, "1.234"},        // the half goes to the even 4
        {"1235,5", -2, true, "1.236"},
        {"1234,5", 2, false, "1234,50"},
        {"1234.5", 2, true, "1.234,50"},
        {"0,125", 2, true, "0,12"},
        {"0,135", 2, true, "0,14"},
        {"999,999", 2, true, "1.000,00"},
        {"-1234567,125", 2, true, "-1.234.567,12"},
        {"-0,001", 2, true, "0,00"},
        {"1234,56789", 4, true, "1.234,5679"},
        {"1234,5", 6, true, "1.234,500000"},
        {"1234567890123", -2, true, "1.234.567.890.123"},
        {"123", -2, true, "123"},
        {"abc", 2, true, "0,00"},
        {"", -2, false, "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.importe << " / " << c.decimales << " / " << c.agrupar);
        // The width is passed by reference and may be changed by the call, so each case starts
        // with a fresh one. Zero asks for no padding and must come back as zero.
        int ancho = 0;
        EXPECT_EQ(FmtMoneda(c.importe, c.decimales, c.agrupar, ancho), c.esperado);
        EXPECT_EQ(ancho, 0);
    }
}

TEST(FormatosMoneda, SeparadoresDeLaConfiguracionRegional) {
    ConLocale l(QLocale(QLocale::English, QLocale::UnitedStates));
    // The input still has a decimal comma although this locale groups with it: only the output
    // follows the locale. The row "1234.5" of the test above shows the reverse, a point taken as
    // decimal under the Argentine locale.
    EXPECT_EQ(FmtMoneda("1234,5", 2, true), "1,234.50");
    EXPECT_EQ(FmtMoneda("1234,5", -2, true), "1,234");
}

// With -3 the text is returned as given, even with outer spaces or empty. The width is not applied
// either: 40 stays 40, where the other modes would bring it down to 25.
TEST(FormatosMoneda, MenosTresDevuelveElTextoSinTocarNada) {
    ConLocale l(Argentina());
    for (const char* t : {"1234,5", " abc ", ""}) {
        SCOPED_TRACE(t);
        int ancho = 40;
        EXPECT_EQ(FmtMoneda(t, -3, true, ancho), t);
        EXPECT_EQ(ancho, 40);
    }
}

// The width is both input and output. "1.234,50" has 8 characters, so width 12 puts 4 spaces
// before it; 40 is lowered to 25, giving 17 spaces, and the caller's variable then holds 25. A
// width smaller than the text, or a negative one, adds nothing and is left unchanged.
TEST(FormatosMoneda, AnchoAlineaADerechaYSeLimitaA25) {
    ConLocale l(Argentina());
    struct Caso { int ancho; const char* esperado; int anchoFinal; };
    const Caso casos[] = {
        {12, "    1.234,50", 12},
        {40, "                 1.234,50", 25},
        {25, "                 1.234,50", 25},
        {5, "1.234,50", 5},  // never cut
        {-4, "1.234,50", -4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ancho);
        int ancho = c.ancho;
        EXPECT_EQ(FmtMoneda("1234,5", 2, true, ancho), c.esperado);
        EXPECT_EQ(ancho, c.anchoFinal);
    }
}

// With -1 the count comes from the session's text, outer spaces ignored. A configured -2 keeps its
// special meaning and drops the decimals, so 1234,5 becomes 1.234 by the half to even rule.
TEST(FormatosMoneda, MenosUnoUsaLosDecimalesConfigurados) {
    ConLocale l(Argentina());
    struct Caso { const char* configurados; const char* esperado; };
    const Caso casos[] = {
        {"3", "1.234,500"},
        {" 1 ", "1.234,5"},
        {"0", "1.234,50"},  // 0 or missing falls back to the regional digits
        {"", "1.234,50"},
        {"x", "1.234,50"},
        {"-2", "1.234"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.configurados);
        // Built inside the loop, so each case restores the setting before the next one replaces
        // it.
        ConDecimalesConfigurados d(c.configurados);
        EXPECT_EQ(FmtMoneda("1234,5", -1, true), c.esperado);
    }
}

TEST(FormatosMoneda, DecimalesFueraDeRangoLanzan) {
    ConLocale l(Argentina());
    EXPECT_THROW(FmtMoneda("1", -4, true), std::invalid_argument);
    // The range check also covers the configured value: -1 is a valid argument, but the -5 it
    // leads to is rejected in the same way as a direct -4.
    ConDecimalesConfigurados d("-5");
    EXPECT_THROW(FmtMoneda("1", -1, true), std::invalid_argument);
}

// A billón is a million millions, so 1000000000 reads "mil millones" and 2500000000, being 2500
// millions, "dos mil quinientos millones". One is written "un", also at the end, and a lone
// thousand is "mil" without it. Decimals are cut, not rounded: 1234,9 gives the words for 1234,
// and -0,5 gives "cero" without a sign. Text that is only partly a number, such as 12abc, is zero.
TEST(FormatosLetras, NumeroEnLetras) {
    ConLocale l(Argentina());
    struct Caso { const char* numero; const char* esperado; };
    const Caso casos[] = {
        {"0", "cero"},
        {"1", "un"},
        {"10", "diez"},
        {"11", "once"},
        {"15", "quince"},
        {"16", "dieciseis"},
        {"20", "veinte"},
        {"21", "veintiun"},
        {"22", "veintidos"},
        {"35", "treinta y cinco"},
        {"100", "cien"},
        {"101", "ciento un"},
        {"110", "ciento diez"},
        {"115", "ciento quince"},
        {"999", "novecientos noventa y nueve"},
        {"1000", "mil"},
        {"1001", "mil un"},
        {"1100", "mil cien"},
        {"2000", "dos mil"},
        {"21000", "veintiun mil"},
        {"100000", "cien mil"},
        {"101000", "ciento un mil"},
        {"1000000", "un millón"},
        {"1000001", "un millón un"},
        {"1500000", "un millón quinientos mil"},
        {"2000000", "dos millones"},
        {"2001000", "dos millones mil"},
        {"21000000", "veintiun millones"},
        {"1000000000", "mil millones"},
        {"1001000000", "mil un millones"},
        {"2500000000", "dos mil quinientos millones"},
        {"999999999999", "novecientos noventa y nueve mil novecientos noventa y nueve millones "
                         "novecientos noventa y nueve mil novecientos noventa y nueve"},
        // Past twelve digits the leading ones count billions, none dropped.
        {"1000000000000", "un billón"},
        {"1500000000000", "un billón quinientos mil millones"},
        {"2000000000001", "dos billones un"},
        {"9999999999999", "nueve billones novecientos noventa y nueve mil novecientos noventa y nueve millones "
                          "novecientos noventa y nueve mil novecientos noventa y nueve"},
        {"1000000000000000", "mil billones"},
        {"-1000001000000", "menos un billón un millón"},
        {"-5", "menos cinco"},
        {"-0", "cero"},
        {"-0,5", "cero"},
        {"0,99", "cero"},
        {"1234,9", "mil doscientos treinta y cuatro"},
        {"1.234", "mil doscientos treinta y cuatro"},
        {" 42 ", "cuarenta y dos"},
        {"+7", "siete"},
        {"007", "siete"},
        {"x", "cero"},
        {"12abc", "cero"},
        {"", "cero"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(NumeroEnLetras(c.numero), QString::fromUtf8(c.esperado));
    }
}

// Cents are rounded half to even, so 120,505 gives 50/100 and 120,515 gives 52/100. An amount
// written with zero decimals and a currency has no cents part, but one written without decimals
// ends in "con 00/100".
TEST(FormatosLetras, ImporteEnLetras) {
    ConLocale l(Argentina());
    // The width applies to different parts. For "120,50" it cuts the whole result, so 10 leaves
    // "ciento vei". For "120" it fits only the words and currency, 19 characters padded to 20, and
    // " con 00/100" follows outside it. The amount 120,999 behaves like the latter: its 21
    // characters are cut to 20, losing the last letter of the currency. A width of 0 neither cuts
    // nor pads.
    struct Caso { const char* importe; int ancho; const char* moneda; const char* fraccion; const char* esperado; };
    const Caso casos[] = {
        {"120,50", 0, "Pesos", "Centavos", "ciento veinte Pesos con 50/100"},
        {"120,50", 0, " Pesos ", "", "ciento veinte Pesos con 50/100"},
        {"120", 0, "Pesos", "", "ciento veinte Pesos con 00/100"},
        {"120,00", 0, "Pesos", "", "ciento veinte Pesos"},
        {"0,75", 0, "Pesos", "", "cero Pesos con 75/100"},
        {",75", 0, "Pesos", "", "cero Pesos con 75/100"},
        {"120,5", 0, "Pesos", "", "ciento veinte Pesos con 50/100"},
        {"120,505", 0, "Pesos", "", "ciento veinte Pesos con 50/100"},  // rounded half to even
        {"120,515", 0, "Pesos", "", "ciento veinte Pesos con 52/100"},
        // Rounded to a whole amount: the words of that amount as the callers
        // write it, without decimals; zeros past the cents round nothing.
        {"120,999", 0, "Pesos", "", "ciento veintiun Pesos con 00/100"},
        {"0,999", 0, "Pesos", "", "un Pesos con 00/100"},
        {"20,004", 0, "Pesos", "", "veinte Pesos con 00/100"},
        {"0,001", 0, "Pesos", "", "cero Pesos con 00/100"},
        {"-0,999", 0, "Pesos", "", "menos un Pesos con 00/100"},
        {"120,0000", 0, "Pesos", "", "ciento veinte Pesos"},
        {"120,999", 20, "Pesos", "", "ciento veintiun Peso con 00/100"},
        {"1.500.000.000.000,00", 0, "Pesos", "", "un billón quinientos mil millones Pesos"},
        {"1.000.000.000.000,00", 0, "Pesos", "", "un billón Pesos"},
        {"9.999.999.999.999,99", 0, "Pesos", "",
         "nueve billones novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y "
         "nueve mil novecientos noventa y nueve Pesos con 99/100"},
        {"1.234,50", 0, "Pesos", "", "mil doscientos treinta y cuatro Pesos con 50/100"},
        {" 1 234 , 50 ", 0, "Pesos", "", "mil doscientos treinta y cuatro Pesos con 50/100"},
        {"1.500.000,01", 0, "Pesos", "", "un millón quinientos mil Pesos con 01/100"},
        {"-120,50", 0, "Pesos", "", "menos ciento veinte Pesos con 50/100"},
        {"120,50", 0, "", "", "ciento veinte con 50/100"},
        {"120", 0, "", "", "ciento veinte con 00/100"},
        {"abc", 0, "Pesos", "", "cero Pesos con 00/100"},
        {"120,50", 10, "Pesos", "", "ciento vei"},
        {"120,00", 22, "Pesos", "", "ciento veinte Pesos   "},
        {"120", 20, "Pesos", "", "ciento veinte Pesos  con 00/100"},
        {"120", 6, "Pesos", "", "ciento con 00/100"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "'" << c.importe << "' ancho " << c.ancho << " '" << c.moneda << "'");
        EXPECT_EQ(ImporteEnLetras(c.importe, c.ancho, c.moneda, c.fraccion), QString::fromUtf8(c.esperado));
    }
    // No field has a negative width: the call fails, with or without cents.
    EXPECT_THROW(ImporteEnLetras("120,50", -1, "Pesos"), std::invalid_argument);
    EXPECT_THROW(ImporteEnLetras("120", -3, "Pesos"), std::invalid_argument);
}

TEST(FormatosLetras, ImporteEnLetrasConPuntoDecimalRegional) {
    ConLocale l(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ImporteEnLetras("1,234.50", 0, "Pesos"), "mil doscientos treinta y cuatro Pesos con 50/100");
    // Here the comma is a grouping mark and is dropped, so "120,50" is read as 12050. FmtMoneda,
    // under this same locale, takes the comma of "1234,5" as decimal; text passed to both must
    // allow for that.
    EXPECT_EQ(ImporteEnLetras("120,50", 0, "Pesos"), "doce mil cincuenta Pesos con 00/100");
}

// The usual weights 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 applied to 2012345678 add up to 148; the
// remainder by 11 is 5, and 11 - 5 gives the check digit 6. Eleven to thirteen digits pass, ten or
// fourteen do not. The limit is not on the text as typed, since the case with spaces has fifteen
// characters and is valid.
TEST(FormatosCuit, DigitoVerificador) {
    struct Caso { const char* numero; bool valido; };
    const Caso casos[] = {
        {"20-12345678-6", true},
        {"20-12345678-5", false},
        {"20123456786", true},
        {"20.12345678/6", true},
        {" 20 12345678 6 ", true},
        {"33-69345023-9", true},
        {"2012345678", false},        // ten digits
        {"201234567860", true},       // a twelfth digit weighs nothing
        {"2012345678600", true},
        {"20123456786000", false},    // fourteen characters
        {"", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(CuitValido(c.numero), c.valido);
    }
}

// Document types are told apart by their description in the table, not by a fixed code, so these
// tests need rows and run on each database engine.
class FormatosTipoDocumento : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        // A skip in the base SetUp returns only from that function; without this check the inserts
        // would go on with no database ready.
        if (IsSkipped()) return;
        // Codes are padded on the left to four characters, and the tests look them up in that
        // form. The descriptions vary in case, dots and outer spaces, and the last one is null.
        const QVariantList filas[] = {{"   1", "CUIT"}, {"   2", " c.u.i.l. "}, {"   3", "C.U.I.T"},
                                      {"  96", "DNI"}, {"  99", QVariant()}};
        for (const auto& f : filas) c().Ejecutar("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES (?, ?)", f);
    }
};
RENDALIA_EN_AMBOS_MOTORES(FormatosTipoDocumento);

TEST_P(FormatosTipoDocumento, ReconoceCuitYCuilPorSuDescripcion) {
    struct Caso { const char* tipo; bool esCuit; };
    // Code 99 exists with a null description and code 50 has no row at all; both must answer false
    // rather than fail.
    const Caso casos[] = {{"   1", true}, {"   2", true}, {"   3", true}, {"  96", false}, {"  99", false}, {"  50", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        EXPECT_EQ(EsTipoDocCuit(caso.tipo), caso.esCuit);
    }
}

// The type decides whether the number is looked at. The same wrong digit, 5 in place of 6, is
// refused under type 1 and accepted under type 96. A type with no row counts as not being a CUIT,
// so even plain words pass: a true result does not mean the number was checked.
TEST_P(FormatosTipoDocumento, SoloSeVerificaElNumeroDeUnCuitOCuil) {
    EXPECT_TRUE(ValidaCuit("20-12345678-6", "   1"));
    EXPECT_FALSE(ValidaCuit("20-12345678-5", "   1"));
    EXPECT_FALSE(ValidaCuit("2012345678", "   2"));
    EXPECT_TRUE(ValidaCuit("20-12345678-5", "  96"));
    EXPECT_TRUE(ValidaCuit("cualquier cosa", "  50"));
}
