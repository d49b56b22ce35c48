#include "carga_ruta.h"
#include "control_liquidacion.h"
#include "demo_bd.h"
#include "exportar_excel_reportes.h"
#include "frm_control_reparto.h"
#include "informe_cierre.h"
#include "moneda.h"

#include "base_prueba.h"
#include "texto_pdf.h"

#include <QDate>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace reports;

namespace {
class DemoInformes : public BasePrueba {};

// A salesman's route as the main form loads it.
void CargarRuta(ConexionDatos& c, const QString& vendedor, const QString& fecha, PlanillaRuta& planilla) {
    CargaRuta carga(c, planilla);
    carga.vendedor = vendedor;
    carga.fecha = fecha;
    carga.tcGasto = "CC";
    ASSERT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);
}
} // namespace

TEST_P(DemoInformes, RutaDelVendedor1) {
    const QDate hoy(2026, 5, 11);
    DemoBD::Cargar(c(), hoy);
    const QString ayer = hoy.addDays(-1).toString("dd/MM/yyyy");

    InformeCierreReparto inf(c());
    inf.IdVendedor = "1";
    inf.fhd = ayer;
    inf.idCierre = IdCierreDeRuta(c(), "1", ayer);
    const auto filas = inf.CargarTotalReparto(true);
    QStringList c0;
    for (const auto& f : filas) c0 << f.Texto(0);
    EXPECT_NE(c0.indexOf("FC"), -1);
    EXPECT_NE(c0.indexOf("DIFERENCIA"), -1);

    ControlLiquidacion cl(c());
    cl.vendedor = "1";
    cl.fecha = ayer;
    const ListaControl l = cl.CargarResumen();
    ASSERT_FALSE(l.filas.isEmpty());
    EXPECT_EQ(l.filas.last()[0].texto, "Total");
    EXPECT_FALSE(cl.CargarDetalle().filas.isEmpty());
}

// The closing report's documents total is the main form's route total: a
// credit note's line 1 is stored negative and counts once, as a credit.
TEST_P(DemoInformes, TotalDeComprobantesIgualAlTotalDelReparto) {
    DemoBD::Cargar(c());
    const QString hoy = DemoBD::DiaDeLaDemo(c()).toString("dd/MM/yyyy");
    for (const QString vendedor : {"1", "2"}) {
        SCOPED_TRACE(vendedor.toStdString());
        PlanillaRuta planilla;
        CargarRuta(c(), vendedor, hoy, planilla);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(planilla.documentos.isEmpty());
        const FilaDocumento& totales = planilla.documentos.last();
        ASSERT_TRUE(totales.EsTotales());
        EXPECT_EQ(totales.importe, planilla.totalReparto);

        InformeCierreReparto inf(c());
        inf.IdVendedor = vendedor;
        inf.fhd = hoy;
        const auto filas = inf.CargarTotalReparto(false);
        QString total;
        bool hayNotaDeCredito = false;
        for (const auto& f : filas) {
            if (f.Texto(0) == "TOTAL COMPROBANTES") total = f.Texto(1);
            if (f.Texto(0) == "NC") {
                hayNotaDeCredito = true;
                EXPECT_TRUE(f.Texto(1).startsWith('-')) << f.Texto(1).toStdString();
            }
        }
        EXPECT_TRUE(hayNotaDeCredito);
        EXPECT_EQ(total, Formateado(planilla.totalReparto));
        EXPECT_EQ(inf.totalCobranzasCtaCte + inf.totalCobranzasReparto, planilla.totalCobrado);
        EXPECT_EQ(inf.totalGastos, planilla.totalGastos);
    }
}

// The demo routes' documents are on the (empty) load guide of the load by
// salesman and date: a collection that pays one of them is a route
// collection, and the summary's rows add up to the route's collections.
TEST_P(DemoInformes, CobranzasDelRepartoDeLaDemo) {
    DemoBD::Cargar(c());
    const QString hoy = DemoBD::DiaDeLaDemo(c()).toString("dd/MM/yyyy");
    for (const QString vendedor : {"1", "2"}) {
        SCOPED_TRACE(vendedor.toStdString());
        PlanillaRuta planilla;
        CargarRuta(c(), vendedor, hoy, planilla);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(planilla.totalCobrado.EsCero());

        InformeCierreReparto inf(c());
        inf.IdVendedor = vendedor;
        inf.fhd = hoy;
        const auto filas = inf.CargarTotalReparto(false);
        QString delReparto;
        bool ctaCte = false; // by salesman and date there is no current-account subtotal
        for (const auto& f : filas) {
            if (f.Texto(0) == "COBRANZAS DEL REPARTO") delReparto = f.Texto(1).trimmed();
            if (f.Texto(0) == "COBRANZAS CTA.CTE") ctaCte = true;
        }
        EXPECT_EQ(delReparto, Formateado(planilla.totalCobrado));
        EXPECT_FALSE(ctaCte);
        EXPECT_EQ(inf.totalCobranzasReparto, planilla.totalCobrado);

        // In detail every collection is a line of the route's.
        const auto detalle = inf.CargarTotalReparto(true);
        QStringList lineas;
        for (const auto& f : detalle)
            if (LeerClaveLinea(f.Texto(0))) lineas << f.Texto(0);
        EXPECT_FALSE(lineas.isEmpty());
    }
}

// The closing report of each demo route as its window shows it, summary and
// detail: every amount stands right but the expenses and the detail's
// collection lines (plain numbers, left) and the detail's "TOTAL CTA CTE"
// (the grid's default alignment), and each collection line names the
// customer of its receipt.
TEST_P(DemoInformes, CierreDeLaDemoAlineadoYConSusClientes) {
    DemoBD::Cargar(c());
    const QString hoy = DemoBD::DiaDeLaDemo(c()).toString("dd/MM/yyyy");
    int lineasCobranza = 0, gastos = 0;
    for (const QString vendedor : {"1", "2"}) {
        PlanillaRuta planilla;
        CargarRuta(c(), vendedor, hoy, planilla);
        if (HasFatalFailure()) return;
        FrmControlReparto f(c());
        f.fhd = f.FHH = hoy;
        f.IdVendedor = vendedor;
        f.idCierre = IdCierreDeRuta(c(), vendedor, hoy);
        f.documentos = DocumentosDeRuta(planilla.documentos);
        for (const bool detalle : {false, true}) {
            SCOPED_TRACE((vendedor + (detalle ? " detalle" : " resumen")).toStdString());
            if (detalle) f.CmdDetallado->click();
            else ASSERT_TRUE(f.Cargar());
            bool enGastos = false, totalCtaCte = false;
            for (int r = 0; r < f.Grid->rowCount(); ++r) {
                auto texto = [&](int col) { return f.Grid->item(r, col) ? f.Grid->item(r, col)->text() : QString(); };
                const QString rotulo = texto(0), importe = texto(1).trimmed();
                if (rotulo == "GASTOS") enGastos = true;
                if (rotulo == "TOTAL GASTOS") enGastos = false;
                if (importe.isEmpty() || importe == "IMPORTE" || r < 2) continue;
                SCOPED_TRACE(rotulo.toStdString());
                Moneda m;
                ASSERT_TRUE(ModExportarExcel::LeerImporteCelda(QString(importe).remove("**ANULADA**"), m)) << importe.toStdString();
                // An expense is written as stored, left as it is; every other
                // amount formatted and right-aligned.
                const auto claveCobro = LeerClaveLinea(rotulo);
                const bool lineaCobro = detalle && claveCobro && QStringList{"CB", "CBFP", "CBCT"}.contains(claveCobro->tc);
                EXPECT_EQ(bool(f.Grid->item(r, 1)->textAlignment() & Qt::AlignRight),
                          !enGastos && !lineaCobro && !(detalle && rotulo == "TOTAL CTA CTE"));
                if (enGastos) ++gastos;
                if (rotulo == "TOTAL CTA CTE") totalCtaCte = true;
                const auto clave = LeerClaveLinea(rotulo);
                if (!detalle || !clave || !QStringList{"CB", "CBFP", "CBCT"}.contains(clave->tc)) continue;
                const QString nombre =
                    c().Escalar("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?",
                                {clave->tc, clave->sucursal + clave->numero + clave->letra})
                        .toString()
                        .trimmed();
                ASSERT_FALSE(nombre.isEmpty());
                EXPECT_TRUE(texto(2).contains(nombre)) << texto(2).toStdString();
                ++lineasCobranza;
            }
            EXPECT_TRUE(totalCtaCte);
            if (!detalle || QStandardPaths::findExecutable("pdftotext").isEmpty()) continue;
            // What the operator prints: the export's print preview names the
            // receipt's customer on its line.
            QStringList vistas;
            ModExportarExcel::EstablecerAbridor([&](const QString& a) {
                if (a.endsWith(".pdf")) vistas << a;
                return true;
            });
            f.CmdExcel->click();
            ModExportarExcel::EstablecerAbridor(nullptr);
            ASSERT_EQ(vistas.size(), 1);
            const QString impreso = TextoPdfLayout(vistas[0]);
            const QString cliente = vendedor == "1" ? "SUPERMERCADO EL SOL S.A." : "KIOSCO EL PASO S.R.L.";
            bool nombrado = false;
            for (const QString& linea : impreso.split('\n'))
                if (linea.contains(vendedor == "1" ? "CB_000100000001X" : "CBFP_000100000001X") && linea.contains(cliente))
                    nombrado = true;
            EXPECT_TRUE(nombrado) << impreso.toStdString();
        }
    }
    EXPECT_GE(lineasCobranza, 2); // CB 0001-1 and CBFP 0001-1
    EXPECT_GE(gastos, 2);         // the fuel expense, in summary and detail
}

// The demo's article lines hold prices per kilogram: in the settlement
// control each voucher's "Total" (Importe x kilograms) is its lines' net.
TEST_P(DemoInformes, ControlDeLiquidacionConPreciosUnitarios) {
    const QDate hoy(2026, 5, 11);
    DemoBD::Cargar(c(), hoy);
    int comparados = 0;
    for (const auto& [vendedor, dia] : {std::pair{"1", hoy}, std::pair{"2", hoy}, std::pair{"1", hoy.addDays(-1)}}) {
        ControlLiquidacion cl(c());
        cl.vendedor = vendedor;
        cl.fecha = dia.toString("dd/MM/yyyy");
        const ListaControl l = cl.CargarDetalle();
        ASSERT_FALSE(l.filas.isEmpty());
        QString tc, id;
        for (const auto& f : l.filas) {
            if (!f[3].texto.trimmed().isEmpty()) {
                tc = f[2].texto.trimmed();
                id = f[3].texto.trimmed();
                // A unit price, not a line total: a few thousand pesos a kilogram.
                EXPECT_LT(Moneda::DesdeTexto(f[10].texto), Moneda::DesdeEntero(5000)) << id.toStdString();
                continue;
            }
            if (f[0].texto.trimmed() == "tot" || tc.isEmpty()) continue;
            // The lines' nets: the voucher's amount without its VAT.
            const QVariant importe =
                c().Escalar("SELECT SUM(TOTAL) FROM V_MV_CPTEINSUMOS WHERE TC = ? AND IDCOMPROBANTE = ?", {tc, id});
            SCOPED_TRACE((tc + " " + id).toStdString());
            EXPECT_EQ(Moneda::DesdeTexto(f[11].texto), Moneda::DesdeVariant(importe));
            ++comparados;
            tc.clear();
        }
    }
    EXPECT_GE(comparados, 10);
}

RENDALIA_EN_AMBOS_MOTORES(DemoInformes);

// A route whose documents and receipts point to accounts missing from the
// account master (as a generated data set used to make, or an account
// deleted later): the main form lists every one, named as its voucher, and
// its totals are the closing report's.
TEST_P(DemoInformes, RutaConCuentasQueFaltanIgualAlCierre) {
    const QDate dia(2026, 5, 11);
    DemoBD::Cargar(c(), dia);
    DemoBD::CargarGrande(c(), 400, 25, 40, dia, 0); // 20 customers of salesman 1, two documents each
    const QString hoy = dia.toString("dd/MM/yyyy");
    // Half of those customers' accounts gone.
    const int borradas = c().Ejecutar("DELETE FROM MA_CUENTAS WHERE CODIGO IN (SELECT DISTINCT CUENTA FROM MV_ASIENTOS "
                                      "WHERE SUCURSAL = '0099' AND FECHA = ? AND CUENTA LIKE '1120100%' "
                                      "AND CAST(substr(CUENTA, 6, 6) AS INTEGER) <= 200)",
                                      {dia});
    ASSERT_EQ(borradas, 10);
    const QString huerfanos = "a.SECUENCIA = 1 AND a.IDVENDEDOR = '   1' AND a.FECHA = ? AND NOT EXISTS "
                              "(SELECT 1 FROM MA_CUENTAS m WHERE m.CODIGO = a.CUENTA) AND a.TC IN ";
    const int docsHuerfanos = Filas("MV_ASIENTOS a", huerfanos + "('FC','NC','ND','FP','NCFP','TK','TKFC')", {dia});
    const int recibosHuerfanos = Filas("MV_ASIENTOS a", huerfanos + "('CB','CBFP','CBCT')", {dia});
    ASSERT_EQ(docsHuerfanos, 20);
    ASSERT_GT(recibosHuerfanos, 0);

    PlanillaRuta planilla;
    CargarRuta(c(), "1", hoy, planilla);
    if (HasFatalFailure()) return;
    const QString deLaRuta = "SECUENCIA = 1 AND IDVENDEDOR = '   1' AND FECHA = ? AND TC IN ";
    EXPECT_EQ(planilla.documentos.size() - 1,
              Filas("MV_ASIENTOS", deLaRuta + "('FC','NC','ND','FP','NCFP','TK','TKFC')", {dia}));
    EXPECT_EQ(planilla.cobranzas.size(), Filas("MV_ASIENTOS", deLaRuta + "('CB','CBFP','CBCT')", {dia}));
    int sinCuenta = 0;
    QMap<QString, Moneda> porTipo;
    for (const FilaDocumento& d : planilla.documentos) {
        if (d.EsTotales()) continue;
        porTipo[d.tc.trimmed()] += d.importe;
        const QString nombre = c().Escalar("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?",
                                           {d.tc, d.idComprobante}).toString();
        if (c().Escalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = ?", {d.cuenta}).toInt() > 0) continue;
        ++sinCuenta;
        SCOPED_TRACE((d.tc + " " + d.idComprobante).toStdString());
        EXPECT_FALSE(nombre.isEmpty());
        EXPECT_EQ(d.nombre, nombre);
    }
    EXPECT_EQ(sinCuenta, docsHuerfanos);
    for (const FilaMovimiento& r : planilla.cobranzas) {
        EXPECT_FALSE(r.nombre.trimmed().isEmpty()) << r.clave.toStdString();
    }

    InformeCierreReparto inf(c());
    inf.IdVendedor = "1";
    inf.fhd = hoy;
    const auto filas = inf.CargarTotalReparto(false);
    QString total;
    QMap<QString, QString> tiposInforme, tiposLista;
    for (const auto& f : filas) {
        if (f.Texto(0) == "TOTAL COMPROBANTES") total = f.Texto(1).trimmed();
        if (porTipo.contains(f.Texto(0))) tiposInforme[f.Texto(0)] = f.Texto(1).trimmed();
    }
    for (auto it = porTipo.cbegin(); it != porTipo.cend(); ++it) tiposLista[it.key()] = Formateado(it.value());
    EXPECT_EQ(tiposInforme, tiposLista);
    EXPECT_EQ(total, Formateado(planilla.totalReparto));
    EXPECT_EQ(planilla.documentos.last().importe, planilla.totalReparto);
    EXPECT_EQ(inf.totalCobranzasCtaCte + inf.totalCobranzasReparto, planilla.totalCobrado);
    EXPECT_EQ(inf.totalGastos, planilla.totalGastos);
}
