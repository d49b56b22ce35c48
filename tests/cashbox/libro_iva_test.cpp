// The VAT-book data: the split of the total, the balancing net and the checks.

#include "fixture_caja.h"
#include "libro_iva.h"

using namespace caja;

class LibroIvaPrueba : public FixtureCaja {};
RENDALIA_EN_AMBOS_MOTORES(LibroIvaPrueba);

TEST_P(LibroIvaPrueba, CientoVeintiunoAlVeintiunoPorCiento) {
    LibroIva l;
    l.Fijar("TOTAL", "121,00");
    l.Fijar("AlicIva", "21");
    l.CalcularNetoDesdeTotal();
    EXPECT_EQ(l.Texto("NetoGravado"), "100,00");
    EXPECT_EQ(l.Texto("ImporteIVA"), "21,00");
    EXPECT_EQ(l.Texto("TOTAL2"), "121,00");
    EXPECT_TRUE(l.TotalesIguales());
    EXPECT_TRUE(l.VerificarTotales());

    // A perception typed afterwards: Enter in it rebalances the net.
    l.Fijar("PercepIVA", "5,00");
    l.NetoComoSaldo();
    EXPECT_EQ(l.Texto("NetoGravado"), "95,00");
    EXPECT_EQ(l.Texto("TOTAL2"), "121,00");
    EXPECT_TRUE(l.TotalesIguales());
}

TEST_P(LibroIvaPrueba, UnaPercepcionPreviaNoEntraEnElReparto) {
    LibroIva l;
    l.Fijar("TOTAL", "121,00");
    l.Fijar("PercepIVA", "5,00");
    l.Fijar("AlicIva", "21");
    l.CalcularNetoDesdeTotal();
    EXPECT_EQ(l.Texto("TOTAL2"), "126,00");
    EXPECT_FALSE(l.TotalesIguales());
    EXPECT_FALSE(l.VerificarTotales());
}

// The split's factor is 1 plus the hundredth part of the rates as written
// with the configured decimals (two): 10,5 % gives 1,10, so net and VAT
// need not add up to the total.
TEST_P(LibroIvaPrueba, DiezComaCincoPorCientoRedondeaElFactor) {
    LibroIva l;
    l.Fijar("TOTAL", "110,50");
    l.Fijar("AlicIva", "10,5");
    l.CalcularNetoDesdeTotal();
    EXPECT_EQ(l.Texto("NetoGravado"), "100,45");   // 110,50 / 1,10
    EXPECT_EQ(l.Texto("ImporteIVA"), "10,55");     // 10,5 x 100,4545 / 100
    EXPECT_EQ(l.Texto("TOTAL2"), "111,00");
    EXPECT_FALSE(l.VerificarTotales()) << "the total check says they differ";
    // 21 % leaves nothing to round: 121 splits into 100 and 21.
    l.Fijar("TOTAL", "121");
    l.Fijar("AlicIva", "21");
    l.CalcularNetoDesdeTotal();
    EXPECT_EQ(l.Texto("NetoGravado"), "100,00");
    EXPECT_EQ(l.Texto("ImporteIVA"), "21,00");
    EXPECT_TRUE(l.VerificarTotales());
}

TEST_P(LibroIvaPrueba, ReglasDeLosCampos) {
    struct Caso {
        const char* campo;
        QString texto;
        QString mensaje;        // empty: passes
        QString despues = {};   // text after a pass
    };
    const Caso casos[] = {
        {"AlicIva", "0", "", "0,00"},
        {"AlicIva", "150", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
        {"AlicIVA2", "21", "", "21,00"},
        {"AlicIVA3", "19", QString::fromUtf8("Alicuota de IVA no habilitada en configuración")},
        {"LIVA_SUC", "12", "", "0012"},
        {"LIVA_SUC", "ab", "Debe informar la sucursal del comprobante"},
        {"LIVA_NRO", "345", "", "00000345"},
        {"LIVA_NRO", "", "Debe informar el Numero del comprobante"},
        {"LIVA_NRO", "xy", "Debe informar un numero de comprobante"},
        {"LIVA_LET", "a", "", "a"},
        {"LIVA_LET", "Z", "La letra informada no es correcta!!! debe ser A,B,C,E,R,X o M"},
        {"LIVA_LET", "", "Debe informar la letra del comprobante"},
        {"CONDIVA", "", QString::fromUtf8("Debe ingresar una condición de iva.")},
        {"CONDIVA", "9", QString::fromUtf8("La condición ingresada no es válida.")},
        {"CONDIVA", "1", "", "1"},
        {"ivacuit", " ", "Debe ingresar un C.U.I.T."},
        {"ivacuit", "20-27333444-2", "C.U.I.T. incorrecto."},
        {"ivacuit", "20-27333444-1", "", "20-27333444-1"},
        {"FechaSubDiario", "  ", "Debe informar la fecha de Factura"},
        {"FechaSubDiario", "cualquiera", "", "cualquiera"},
        {"CuentaDesc", "", "", ""},
        // An amount keeps its sign; its check writes it with the configured
        // decimals, a third one rounded (half to even) where the box shows it.
        {"PercepIVA", "0.00", "", "0,00"},
        {"PercepIVA", "-5", "", "-5,00"},
        {"PercepIb", "1,235", "", "1,24"},
        {"ImporteIVA", "0,001", "", "0,00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.campo) + " '" + k.texto.toStdString() + "'");
        LibroIva l;
        l.Fijar(k.campo, k.texto);
        const auto v = l.ValidaCampo(k.campo);
        EXPECT_EQ(v.ok, k.mensaje.isEmpty());
        EXPECT_EQ(v.mensaje, k.mensaje);
        if (v.ok) {
            EXPECT_EQ(l.Texto(k.campo), k.despues);
        }
    }
    LibroIva l;
    // The amounts and rates start as designed.
    for (const char* campo : {"AlicIva", "ImporteIVA", "NetoGravado", "PercepIb", "TOTAL", "TOTAL2"})
        EXPECT_EQ(l.Texto(campo), "0.00") << campo;
    l.Fijar("CONDIVA", "1");
    EXPECT_EQ(l.ValidaCampo("CONDIVA").descripcionCondicion, "RESPONSABLE INSCRIPTO");
}

TEST_P(LibroIvaPrueba, LaPrimeraFallaEnOrdenEsLaQueSeInforma) {
    LibroIva l;
    l.Fijar("TOTAL", "121,00");
    l.Fijar("LIVA_LET", "Z");
    const auto f = l.DatosValidos();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->first, "CONDIVA");
    const auto p = LibroIva::BuscarProveedor(
        Valor("SELECT ID FROM V_TA_PROVEVENTUALES WHERE NOMBRE = 'GOMERIA EL TANO'").toString());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->condIva, "5");
    EXPECT_EQ(p->cuit, "20-27333444-1");
}
