// The field checks of the cash movement form, as one table.

#include "campos_movimiento.h"
#include "fixture_caja.h"

using namespace caja;

// Runs ValidarCampoMovimiento directly, with no form, and compares the ResultadoCampo it returns.
// The first test walks a table of inputs, each naming a field, its text and, for two voucher type
// rows, a movement context. The second takes away the view and the account table the look-ups need
// and expects a refusal instead of a message box. FixtureCaja supplies the connection, the demo
// data, the configuration and the list of dialogs shown.
class CamposMovimiento : public FixtureCaja {};
RENDALIA_EN_AMBOS_MOTORES(CamposMovimiento);

// The rows also fix that field names match in either case: "fecha" and "CUENTA" meet the same
// checks as "Fecha" and "Cuenta".
TEST_P(CamposMovimiento, CadaCampoSeValidaYNormaliza) {
    struct Caso {
        const char* campo;
        QString texto;
        bool valido;
        QString esperado; // message when refused, text when accepted
        // A null QString means the row says nothing about the description. "..." is an expectation
        // like the rest: the text a refused code leaves in place of a description.
        QString descripcion = QString();
        // Empty for most rows. With the context "0001-00000001" and "CC", the type FC is refused
        // and CC still passes.
        ContextoMovimiento ctx = {};
    };
    // Read once, so the row's input and its expected text are the same string.
    const QString hoy = Hoy();
    // For amounts, one digit after a lone point reads as a decimal ("1234.5" gives "1234,50"),
    // while three digits are ambiguous ("48.400") and are refused. Numeric parts are padded with
    // zeros, SUCURSAL to 4 characters and NUMERO to 8, but "ab" comes back unpadded. The account
    // "EF" is accepted and replaced by its full code, 1110100001.
    const Caso casos[] = {
        {"Fecha", "", false, QString::fromUtf8("Debe ingresar un formato de fecha válido.")},
        {"Fecha", "31/02/2026", false, QString::fromUtf8("Debe ingresar un formato de fecha válido.")},
        {"fecha", "15/06/2020", false,
         QString::fromUtf8("La fecha ingresada no respeta los rangos informados en la configuración")},
        {"Fecha", hoy, true, hoy},
        // The last day of the range passes: the date carries no time of day.
        {"Fecha", "31/12/2027", true, "31/12/2027"},
        {"Cuenta", "  ", false, "Debe ingresar una cuenta", "..."},
        {"Cuenta", "9999", false, "La cuenta ingresada es incorrecta.", "..."},
        {"CUENTA", "5210100001", false,
         "La cuenta ingresada es incorrecta. Debe ser una cuenta utilizada como Debitos/Creditos bancarios", "..."},
        {"Cuenta", "EF", true, "1110100001", "CAJA PESOS"},
        {"Importe", "abc", false, "Debe ingresar un valor numerico"},
        {"Importe", "", false, "Debe ingresar un valor numerico"},
        {"Importe", "0,50", true, "0,50"},
        {"Importe", "1234.5", true, "1234,50"}, // the configured decimals, not grouped
        // The movement's type gives its side: a sign is refused, never dropped.
        {"Importe", "-1234.5", false, QString::fromUtf8("\"-1234.5\" es un importe negativo y aquí no se admite el "
                                                        "signo menos. Escríbalo sin signo y vuelva a aceptar.")},
        {"Importe", "48.400", false,
         QString::fromUtf8("\"48.400\" puede ser 48.400,00 o 48,40: ¿cuál quiso decir? Escríbalo sin el punto "
                           "(48400) o con coma decimal (48,400) y vuelva a aceptar.")},
        {"Importe", "1234567,8", true, "1234567,80"},
        {"Importe", "1.234,56", true, "1234,56"},
        // Pesos and cents: a fraction of a cent is refused, never rounded away.
        {"Importe", "10,55", true, "10,55"},
        {"Importe", "10,555", false,
         QString::fromUtf8("\"10,555\" tiene más decimales de los que admite este importe (dos decimales). "
                           "Corríjalo y vuelva a aceptar.")},
        {"Importe", "99.999.999.999.999,99", false,
         QString::fromUtf8("El importe 99.999.999.999.999,99 está fuera del rango admitido (hasta "
                           "9.999.999.999.999,99). Corríjalo y vuelva a aceptar.")},
        {"Importe", "9.999.999.999.999,99", true, "9999999999999,99"},
        {"TC", "", false, "Debe ingresar un tipo de comprobante", "..."},
        {"TC", "ZZ", false, QString::fromUtf8("El TC ingresado no es válido"), "..."},
        {"TC", "cc", true, "cc", "GASTOS DE REPARTO"}, // kept as typed
        {"TC", "FC", false, "SOLO SE PERMITE CC O PGFP", "...", ContextoMovimiento{"0001-00000001", "CC"}},
        {"TC", "CC", true, "CC", "GASTOS DE REPARTO", ContextoMovimiento{"0001-00000001", "CC"}},
        {"SUCURSAL", "12", true, "0012"},
        {"SUCURSAL", "ab", true, "ab"},
        {"SUCURSAL", "", false, QString::fromUtf8("Debe ingresar un número de comprobante")},
        {"NUMERO", "345", true, "00000345"},
        {"LETRA", " ", false, QString::fromUtf8("Debe ingresar un número de comprobante")},
        {"LETRA", "x", true, "x"},
        {"CuentaContra", "", false, "Debe ingresar una cuenta de contra partida", "..."},
        {"CuentaContra", "999", false, QString::fromUtf8("La cuenta ingresada no es válida"), "..."},
        {"CuentaContra", "5", false, QString::fromUtf8("La cuenta ingresada no es válida, NO PUDE SER CUENTA TITULO"),
         "..."},
        {"CuentaContra", "5210100001", true, "5210100001", "GASTOS DE REPARTO"},
        {"Observaciones", "null", true, "null"},
    };
    // The checks are EXPECTs, so a failing row does not hide the rows after it; the trace tells
    // which field and text failed.
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.campo) + " '" + k.texto.toStdString() + "'");
        const ResultadoCampo r = ValidarCampoMovimiento(k.campo, k.texto, k.ctx);
        EXPECT_EQ(r.valido, k.valido);
        // esperado has two roles, so an accepted row compares the text and a refused one the
        // message, never both.
        if (k.valido) EXPECT_EQ(r.texto, k.esperado);
        else EXPECT_EQ(r.mensaje, k.esperado);
        // isNull, not isEmpty: an expected empty description would still be compared.
        if (!k.descripcion.isNull()) {
            EXPECT_TRUE(r.conDescripcion);
            EXPECT_EQ(r.descripcion, k.descripcion);
        }
    }
}

// The account look-up raises its failure to the check, which refuses the
// field; no box comes from the look-up itself.
TEST_P(CamposMovimiento, UnErrorDeLaBaseRechazaElCampo) {
    // The failure has to come from the database itself, so the objects are removed rather than the
    // code made wrong; "CC" is the text for each field.
    c().Ejecutar("DROP VIEW VT_TA_CPTE");
    c().Ejecutar("ALTER TABLE MA_CUENTAS RENAME TO MA_CUENTAS_FUERA");
    for (const char* campo : {"TC", "Cuenta", "CuentaContra"}) {
        SCOPED_TRACE(campo);
        // Cleared for each field, so a box left by one cannot be charged to the next.
        dialogos->mostrados.clear();
        const ResultadoCampo r = ValidarCampoMovimiento(campo, "CC", {});
        EXPECT_FALSE(r.valido);
        EXPECT_FALSE(r.mensaje.isEmpty());
        // A refusal on error hands the typed text back unchanged, so the operator's entry is not
        // lost.
        EXPECT_EQ(r.texto, "CC");
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
    // The loop uses EXPECT, which carries on after a failed check, so the table still gets its
    // name back.
    c().Ejecutar("ALTER TABLE MA_CUENTAS_FUERA RENAME TO MA_CUENTAS");
}
