// The main road on the demo route: load, mark, save, reload.

#include "carga_ruta.h"
#include "cobranzas_ruta.h"
#include "fixture_cobranzas.h"

// Takes a route through its whole cycle on each database engine: the planilla is loaded, documents
// are marked, the marks become receipts to save, and a new load or the unmarking shows what was
// really stored. Cargar refills the planilla and Fila finds rows in it, so a row number is good
// only until the next Cargar and is looked up again afterwards.
class RutaCobranzasTest : public FixtureCobranzas {
protected:
    PlanillaRuta planilla;

    // The parameters are the same each time, so two loads differ only by what was saved between
    // them.
    CargaRuta::Resultado Cargar() {
        CargaRuta carga(c(), planilla);
        carga.vendedor = "1";
        carga.fecha = kFechaRuta;
        carga.tcGasto = "CC";
        return carga.CargarDatos();
    }
    // Gives -1 when no document matches both the type and the number.
    int Fila(const QString& tc, const QString& id) const {
        for (int i = 0; i < planilla.documentos.size(); ++i)
            if (planilla.documentos[i].tc == tc && planilla.documentos[i].idComprobante == id) return i;
        return -1;
    }
};
RENDALIA_EN_AMBOS_MOTORES(RutaCobranzasTest);

TEST_P(RutaCobranzasTest, CargarMarcarGrabarYVolverACargar) {
    ASSERT_EQ(Cargar(), CargaRuta::Resultado::Completa);
    // The route may already bring collections, so the reload is compared with these figures and
    // not with fixed totals.
    const int cobranzasAntes = planilla.cobranzas.size();
    const Moneda cobradoAntes = planilla.totalCobrado;
    const int fc = Fila("FC", "000100000101A"), fp = Fila("FP", "000100000021X");
    ASSERT_GE(fc, 0);
    ASSERT_GE(fp, 0);
    planilla.Marcar(fc, true);
    planilla.Marcar(fp, true);
    // Written after Marcar so that this amount stands; the invoice keeps its whole balance.
    planilla.documentos[fp].cobrado = "20000"; // part of the proforma
    // The totals row never becomes a receipt, checked or not.
    planilla.documentos.last().marcado = true;

    const CobranzasAGrabar docs = CobranzasAGrabarDe(planilla);
    // Three rows are marked and two come out.
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].Descripcion(), "FC 0001-00000101 A");
    EXPECT_EQ(docs[0].cuenta, "1120100001");
    EXPECT_EQ(docs[0].cobrado, planilla.documentos[fc].saldo);
    EXPECT_EQ(docs[0].concepto, planilla.documentos[fc].ConceptoCompleto());
    EXPECT_TRUE(docs[1].proforma);

    const auto r = ActualizarDatos(c(), Datos(), docs);
    ASSERT_FALSE(r.HayError());
    EXPECT_EQ(dialogos->mostrados.last().texto, QString::fromUtf8("Comprobantes Aplicados con éxito!!!"));

    // The reload shows the two receipts in the collections list, with their
    // amounts as collected, and the invoice paid.
    ASSERT_EQ(Cargar(), CargaRuta::Resultado::Completa);
    ASSERT_EQ(planilla.cobranzas.size(), cobranzasAntes + 2);
    QStringList vistos;
    for (const FilaMovimiento& m : planilla.cobranzas)
        if (m.tc == "CBCT" || m.tc == "CBFP") vistos << m.Comprobante() + " " + m.Celda("Importe").trimmed();
    EXPECT_EQ(vistos, (QStringList{"CBCT 000100000001X 229.900,00", "CBFP 000100000002X 20.000,00"}));
    // 229.900 from the invoice plus 20.000 from the proforma.
    EXPECT_EQ(planilla.totalCobrado, cobradoAntes + Moneda::DesdeEntero(249900));
    EXPECT_EQ(planilla.documentos[Fila("FC", "000100000101A")].saldo, Moneda());
    // The proforma owed 63.500, and the 20.000 collected leaves 43.500.
    EXPECT_EQ(planilla.documentos[Fila("FP", "000100000021X")].saldo, Moneda::DesdeEntero(43500));
}

TEST_P(RutaCobranzasTest, TrasUnaGrabacionConErroresSeDesmarcanLosGrabados) {
    ASSERT_EQ(Cargar(), CargaRuta::Resultado::Completa);
    // Makes one receipt fail and not the other: a second row with the same TCO_ORIGEN is refused,
    // but only for 00000102.
    c().Ejecutar("CREATE UNIQUE INDEX UQ_PRUEBA_APLICACION ON MV_APLICACION (TCO_ORIGEN) "
                 "WHERE NUMERO_ORIGEN = '00000102'");
    const int a = Fila("FC", "000100000101A"), b = Fila("FC", "000100000102A");
    planilla.Marcar(a, true);
    planilla.Marcar(b, true);
    const auto r = ActualizarDatos(c(), Datos(), CobranzasAGrabarDe(planilla));
    ASSERT_TRUE(r.HayError());
    EXPECT_EQ(DesmarcarGrabados(planilla, r), 1);
    EXPECT_FALSE(planilla.documentos[a].marcado);
    EXPECT_TRUE(planilla.documentos[b].marcado) << "the one not saved stays checked with its amount";
    // What stays marked is exactly what another save would send.
    EXPECT_EQ(CobranzasAGrabarDe(planilla).size(), 1);
}
