// The totals tab's computation: discounts by tab and general, the advance,
// the multiple discounts of a purchase, the card surcharge kept out of the
// discounts, and the snap of the total to the payment tab's figure.

#include "ayuda_cierre.h"

#include <functional>

namespace {

// One row of the case table: preparar fills the inputs, the dialog then loads, and its resulting
// fields and members are compared with the expected figures.
struct CasoCalculo {
    const char* nombre;
    // Runs before Cargar, so it can set configuration and grid rows as well as the dialog's
    // inputs.
    std::function<void(CierreBase&, CierreTotales&)> preparar;
    QList<QPair<const char*, const char*>> campos; // field, expected amount
    // Optional checks on members that the text fields don't show; may be null.
    std::function<void(CierreTotales&)> mas;
};

} // namespace

class CalculoTotales : public CierreBase {};
RENDALIA_EN_AMBOS_MOTORES(CalculoTotales);

TEST_P(CalculoTotales, TablaDeCasos) {
    // Worked through: 10 % of the 400 of services is 40, leaving 960; the general 5 % of 960 is
    // 48, leaving 912. VAT at 21 % adds 191.52, for a total of 1103.52.
    auto base = [](CierreTotales& d) {
        d.pParcial = M("1000");
        d.pServiciosSinIVA = M("400");
        d.pRepuestosSinIVA = M("600");
        d.pDescuento1 = 10;
        d.pDescuento = 5;
        d.pNetoGravado = M("1000");
        d.pNetoGravadoServicios = M("400");
        d.pNetoGravadoInsumos = M("600");
        d.pAlicIVA = "21";
        d.pNoHabilitarMediosDePago = true;
    };
    const QList<CasoCalculo> casos{
        {"descuentos por solapa y general", [&](CierreBase&, CierreTotales& d) { base(d); },
         {{"ImpDescuento1", "40"}, {"Parcial", "960"}, {"ImpDescuento", "48"}, {"SubTOTAL", "912"},
          {"NetoGravado", "912"}, {"ImporteIVA", "191.52"}, {"TOTAL", "1103.52"}},
         nullptr},
        {"anticipo",
         [&](CierreBase&, CierreTotales& d) {
             base(d);
             // The advance comes off after both discounts: 912 - 100 = 812.
             d.pImporteFCAnticipo = M("100");
         },
         {{"SubTOTAL", "812"}, {"NetoGravado", "812"}},
         [](CierreTotales&) {}},
        {"descuentos multiples de una compra",
         [&](CierreBase& b, CierreTotales& d) {
             b.Config("UsaMultiplesDescuentosCompras", "SI");
             d.pEsProveedores = true;
             d.pParcial = M("1000");
             d.pNetoGravado = M("1000");
             // The discounts chain, each on what the one before left: 1000 less 10 % is 900, and 5
             // % of 900 is 45, leaving 855. Percentages 3 to 5 stay unset, so box 5 still shows
             // 855.
             d.PorcMDescuento1 = 10;
             d.PorcMDescuento2 = 5;
             d.pNoHabilitarMediosDePago = true;
         },
         {{"Parcial", "1000"}, {"ImpMDescuento1", "900"}, {"ImpMDescuento2", "855"}, {"ImpMDescuento5", "855"},
          {"lblTotalDescontado", "145"}},
         [](CierreTotales& d) {
             // The member holds the amount discounted, while the box of the same name shows the
             // net left after it (900).
             EXPECT_EQ(d.ImpMDescuento1, M("100"));
             EXPECT_EQ(d.ImpMDescuento2, M("45"));
             EXPECT_EQ(d.pNetoGravado, M("855"));
         }},
        {"el recargo de tarjeta no se descuenta",
         [](CierreBase&, CierreTotales& d) {
             GrillaLineas& otros = FrmMvVentas::Instancia().MSFlexGrid3;
             otros.SetRows(2);
             otros.SetTextMatrix(1, 0, "RECARGO");
             // Net surcharge, already inside the 1050 below; the next column is the same 50 with
             // 21 % VAT.
             otros.SetTextMatrix(1, 1, "50");
             otros.SetTextMatrix(1, 2, "60.50");
             d.pAlicIVA = "21";
             d.pNetoGravado = M("1050");
             d.pNetoGravado1 = M("1050");
             d.pParcial = M("1050");
             d.pDescuento = 10;
             d.pNoHabilitarMediosDePago = true;
         },
         {{"NetoGravado", "950"}},
         [](CierreTotales& d) {
             // The 10 % applies to 1050 - 50 = 1000, and the 50 is added back whole: 900 + 50 =
             // 950. Discounting the surcharge too would give 945.
             EXPECT_EQ(d.pNetoGravado1CDto, M("950"));
             EXPECT_EQ(d.mRecargoTjtNeto, M("50"));
             EXPECT_EQ(d.mRecargoTjtConIVA, M("60.50"));
         }},
    };
    for (const CasoCalculo& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // This grid belongs to a shared instance, so surcharge rows left by an earlier case or
        // test would enter this one's figures.
        FrmMvVentas::Instancia().MSFlexGrid3.SetRows(1);
        CierreMemoria m;
        caso.preparar(*this, m.d);
        m.d.Cargar();
        // Both sides are compared as amounts, so the display format of the box doesn't matter.
        for (const auto& [campo, esperado] : caso.campos)
            EXPECT_EQ(Utilidades::TextoAMoneda(m.v.Texto(campo)), M(esperado)) << campo;
        // Calling an empty std::function throws, and the first case passes nullptr.
        if (caso.mas) caso.mas(m.d);
        // The purchase case turns this setting on; left so, it would carry over into the next
        // case.
        Config("UsaMultiplesDescuentosCompras", "NO");
    }
}

TEST_P(CalculoTotales, AnticipoEnElRotulo) {
    CierreMemoria m;
    m.d.pParcial = M("1000");
    m.d.pNetoGravado = M("1000");
    m.d.pImporteFCAnticipo = M("100");
    m.d.pNoHabilitarMediosDePago = true;
    m.d.Cargar();
    EXPECT_EQ(m.v.Texto("lblTotales_2"), "(Incluye Anticipo: " + L("100.00") + ")  SUBTOTAL: ");
}

// The computed total is 1210. A payment figure 0.02 away replaces it; one 0.03 away is ignored and
// 1210 stays.
TEST_P(CalculoTotales, ElTotalSeAjustaAlDeMediosDePagoHastaDosCentavos) {
    for (const auto& [debitos, total] : QList<QPair<const char*, const char*>>{{"1210.02", "1210.02"},
                                                                                 {"1210.03", "1210.00"}}) {
        SCOPED_TRACE(debitos);
        CierreMemoria m;
        m.d.pParcial = M("1000");
        m.d.pNetoGravado = M("1000");
        m.d.pNoHabilitarMediosDePago = true;
        m.d.Cargar();
        ASSERT_EQ(m.d.pTotal, M("1210"));
        // Set after loading, so that only the recalculation below sees the payment figure.
        m.v.PonerTexto("TxtTot_Debitos", L(debitos));
        m.d.CalcularTotales(false, false);
        EXPECT_EQ(m.d.pTotal, M(total));
    }
}

TEST(DescuentoPorcentual, TablaDeImportes) {
    EXPECT_EQ(CierreTotales::ImportePorcentajeDto(M("1000"), 10.5), M("105"));
    EXPECT_EQ(CierreTotales::ImporteMenosPorcDto(M("1000"), 10.5), M("895"));
    // Half a cent is kept: the result is not rounded to two decimals.
    EXPECT_EQ(CierreTotales::ImportePorcentajeDto(M("0.01"), 50), M("0.005"));
    // The exact product is 11.10998889, so this needs rounding; cutting at four decimals would
    // give 11.1099.
    EXPECT_EQ(CierreTotales::ImportePorcentajeDto(M("33.33"), 33.3333), M("11.11"));
    EXPECT_EQ(CierreTotales::ImporteMenosPorcDto(M("250"), 0), M("250"));
    EXPECT_EQ(CierreTotales::ImportePorcentajeDto(M("0"), 10), M("0"));
}
