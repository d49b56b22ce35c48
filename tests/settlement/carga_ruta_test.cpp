// The route load on the demo database and on small fixtures, on both engines.

#include "base_prueba.h"
#include "carga_ruta.h"
#include "cartel.h"
#include "demo_bd.h"
#include "recordset.h"

#include <QRegularExpression>
#include <algorithm>
#include <thread>
#include "qstring_gtest.h"

// Readable failures.
inline void PrintTo(const Moneda& m, std::ostream* os) { *os << m.Texto(4).toStdString(); }

namespace {

class CargaRutaPrueba : public BasePrueba {
protected:
    PlanillaRuta planilla;
    // The day of the data the test builds, never read from the clock again:
    // a fixed one, or the demo's when it is built for the server's date.
    QDate dia{2026, 3, 10};
    QString Hoy() const { return dia.toString("dd/MM/yyyy"); }

    void CargarDemo() { DemoBD::Cargar(c(), dia); }
    std::unique_ptr<CargaRuta> Carga(const QString& vendedor) { return Carga(vendedor, Hoy()); }
    std::unique_ptr<CargaRuta> Carga(const QString& vendedor, const QString& fecha) {
        auto r = std::make_unique<CargaRuta>(c(), planilla);
        r->vendedor = vendedor;
        r->fecha = fecha;
        r->tcGasto = "CC";
        return r;
    }

    const FilaDocumento* Documento(const QString& tc, const QString& id) const {
        for (const auto& d : planilla.documentos)
            if (!d.EsTotales() && d.tc == tc && d.idComprobante == id) return &d;
        return nullptr;
    }

    // A voucher header (what the pending views read) on a date (the test's day).
    void Cabecera(const QString& tc, const QString& numero, const QString& cuenta, const QString& importe,
                  const QDate& fecha = QDate(), ConexionDatos* con = nullptr) {
        const QString letra = "X";
        (con ? *con : c()).Ejecutar(
            "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, IMPORTE, "
            "IDVENDEDOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {fecha.isValid() ? fecha : dia, tc, "0001" + numero + letra, "0001", numero, letra, cuenta, "CLIENTE " + cuenta,
             QVariant::fromValue(Moneda::DesdeTexto(importe)), "   9"});
    }

    QList<QStringList> Aplicaciones() {
        QList<QStringList> r;
        auto rs = c().AbrirRecordset("SELECT TC, NUMERO, TCO_ORIGEN, NUMERO_ORIGEN, IMPORTE, IDCOMPROBANTE_PRINT "
                                     "FROM MV_APLICACION ORDER BY ID");
        for (; !rs->Fin(); rs->Siguiente())
            r << QStringList{rs->Texto("TC"), rs->Texto("NUMERO"), rs->Texto("TCO_ORIGEN"), rs->Texto("NUMERO_ORIGEN"),
                             rs->Importe("IMPORTE").Texto(2), rs->Texto("IDCOMPROBANTE_PRINT")};
        return r;
    }
};

TEST_P(CargaRutaPrueba, RutaDeDemostracionDelVendedor1) {
    CargarDemo();
    auto carga = Carga("1");
    ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);

    // The invoice loaded without salesman was given one and is on the route.
    EXPECT_EQ(Filas("MV_ASIENTOS", "NUMERO = '00000051' AND IDVENDEDOR = '   1'"), 1); // the customer's line
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'FC' AND NUMERO = '00000051' AND IDVENDEDOR = '   1'"), 1);

    QStringList docs;
    for (const auto& d : planilla.documentos)
        if (!d.EsTotales()) docs << d.Comprobante();
    EXPECT_EQ(docs, (QStringList{"FC 000100000101A", "FC 000100000102A", "FC 000100000051B",
                                 "FC 000100000103A", "FP 000100000021X", "NC 000100000011A",
                                 "FC 000500000009A"}));

    const FilaDocumento* fc102 = Documento("FC", "000100000102A");
    ASSERT_TRUE(fc102);
    EXPECT_EQ(fc102->clave, "dFC  000100000102A1120100002");
    EXPECT_EQ(fc102->Celda("Fecha"), Hoy());
    EXPECT_EQ(fc102->Celda("Cliente"), "SUPERMERCADO EL SOL S.A. (0002)");
    EXPECT_EQ(fc102->Celda("Importe"), "     338.800,00");
    EXPECT_EQ(fc102->Celda("Pagado"), "     150.000,00");
    EXPECT_EQ(fc102->Celda("Saldo"), "     188.800,00");
    EXPECT_EQ(fc102->Celda("Cobrado"), "0");
    EXPECT_EQ(fc102->Celda("Guia"), "0");
    EXPECT_EQ(fc102->Celda("Cant_Bl"), "       30,00"); // 5 kg a package
    EXPECT_EQ(fc102->Celda("Cant_Kg"), "      150,00");
    EXPECT_EQ(TipoDeClave(fc102->clave), "FC");
    EXPECT_EQ(ComprobanteDeClave(fc102->clave), "000100000102A");
    EXPECT_EQ(CuentaDeClave(fc102->clave), "1120100002");

    // A credit note is not in the unpaid view: shown fully paid.
    const FilaDocumento* nc = Documento("NC", "000100000011A");
    ASSERT_TRUE(nc);
    EXPECT_EQ(nc->importe, Moneda::DesdeTexto("-12100"));
    EXPECT_EQ(nc->pagado, nc->importe);
    EXPECT_EQ(nc->saldo, Moneda());

    // Totals row: last, told apart by its kind.
    const FilaDocumento& t = planilla.documentos.last();
    EXPECT_TRUE(t.EsTotales());
    EXPECT_EQ(t.clave.left(1), "m");
    EXPECT_EQ(t.Celda("Cliente"), "TOTALES ");
    EXPECT_EQ(t.Celda("Fecha"), "");
    EXPECT_EQ(t.Celda("TC_SNL"), "");
    EXPECT_EQ(t.Celda("Cobrado"), "");
    EXPECT_EQ(t.Celda("Guia"), "");
    EXPECT_EQ(t.importe, Moneda::DesdeTexto("839590"));
    EXPECT_EQ(t.pagado, Moneda::DesdeTexto("137900"));
    EXPECT_EQ(t.saldo, Moneda::DesdeTexto("701690"));
    EXPECT_EQ(t.Celda("Cant_Bl"), "       72,00");

    ASSERT_EQ(planilla.cobranzas.size(), 1);
    const FilaMovimiento& cb = planilla.cobranzas[0];
    EXPECT_EQ(cb.Celda("TC_SNL"), "CB 000100000001X");
    EXPECT_EQ(cb.Celda("Importe"), "     150.000,00");
    EXPECT_EQ(cb.Celda("Concepto"), "SUPERMERCADO EL SOL S.A. / Cobranza a cuenta Factura A 0001-00000102");
    ASSERT_EQ(planilla.gastos.size(), 1);
    EXPECT_EQ(planilla.gastos[0].Celda("Concepto"), "Combustible reparto");
    EXPECT_EQ(planilla.gastos[0].Celda("Importe"), "      18.500,00");

    EXPECT_EQ(planilla.totalReparto, Moneda::DesdeTexto("839590"));
    EXPECT_EQ(planilla.totalCobrado, Moneda::DesdeTexto("150000"));
    EXPECT_EQ(planilla.totalGastos, Moneda::DesdeTexto("18500"));
    EXPECT_EQ(planilla.TextoTotales(), "    TOTAL REPARTO:      839.590,00      TOTAL COBRADO:      150.000,00"
                                       "      TOTAL GASTOS:       18.500,00");

    // One row per delivery note and line amount, with the sums of its lines
    // and that amount: 301 has three amounts, 303 two (in the server's order).
    ASSERT_EQ(planilla.remitos.size(), 5);
    const auto primera = std::find_if(planilla.remitos.begin(), planilla.remitos.end(),
                                      [](const FilaRemito& r) { return r.Celda(6).trimmed() == "1.552,50"; });
    ASSERT_NE(primera, planilla.remitos.end());
    const FilaRemito& rm = *primera;
    EXPECT_EQ(rm.Celda(0), "AUTOSERVICIO LA ESQUINA S.R.L.");
    EXPECT_EQ(rm.Celda(1), "RM");
    EXPECT_EQ(rm.Celda(2), "000100000301R");
    EXPECT_EQ(rm.Celda(3), Hoy());
    EXPECT_EQ(rm.Celda(4), "        4,00");
    EXPECT_EQ(rm.Celda(5), "       20,00");
    EXPECT_EQ(rm.Celda(6), "    1.552,50");
    EXPECT_TRUE(rm.Resaltado());
    QStringList filas;
    for (const FilaRemito& r : planilla.remitos)
        filas << r.Celda(2) + "|" + r.Celda(4).trimmed() + "|" + r.Celda(5).trimmed() + "|" + r.Celda(6).trimmed();
    filas.sort();
    EXPECT_EQ(filas, (QStringList{"000100000301R|10,00|50,00|1.699,00", "000100000301R|10,00|50,00|1.700,00",
                                  "000100000301R|4,00|20,00|1.552,50", "000100000303R|2,00|10,00|1.800,00",
                                  "000100000303R|4,00|20,00|1.700,00"}));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    // Today's route is open; a date without route, or a finished one, is read-only.
    EXPECT_FALSE(carga->RutaSoloLectura());
    c().Ejecutar("UPDATE MV_VIAJES SET FECHA_FINALIZACION = ?", {dia});
    EXPECT_TRUE(carga->RutaSoloLectura());
    carga->fecha = "01/01/2020";
    EXPECT_TRUE(carga->RutaSoloLectura());
}

TEST_P(CargaRutaPrueba, RutaDelVendedor2AplicaElReciboProformaUnaSolaVez) {
    CargarDemo();
    for (int vez = 0; vez < 2; ++vez) {
        planilla = PlanillaRuta();
        auto carga = Carga("2");
        ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
    }
    EXPECT_EQ(Aplicaciones().mid(1), (QList<QStringList>{{"CBFP", "00000001", "FP", "00000022", "30000.00", "AutoConc"}}));
    const FilaDocumento* fp = Documento("FP", "000100000022X");
    ASSERT_TRUE(fp);
    EXPECT_EQ(fp->pagado, Moneda::DesdeTexto("30000"));
    EXPECT_EQ(fp->saldo, Moneda::DesdeTexto("50000"));
    ASSERT_EQ(planilla.cobranzas.size(), 1);
    EXPECT_EQ(planilla.cobranzas[0].Celda("Importe"), "      30.000,00");
    ASSERT_EQ(planilla.remitos.size(), 2);
    QList<Moneda> importes{planilla.remitos[0].importe, planilla.remitos[1].importe};
    std::sort(importes.begin(), importes.end());
    EXPECT_EQ(importes, (QList<Moneda>{Moneda::DesdeTexto("1681"), Moneda::DesdeTexto("1765")}));
}

// Invoice and receipts of one account and date; what the load applies.
TEST_P(CargaRutaPrueba, AplicacionAutomatica) {
    struct Caso {
        const char* nombre;
        QList<QStringList> comprobantes; // tc, number, account, amount, days back
        QList<QStringList> esperadas;    // receipt, its number, invoice number, amount
    };
    const QList<Caso> casos{
        {"exacto y menor: solo el exacto",
         {{"FP", "00000001", "C1", "1000", "0"}, {"CB", "00000010", "C1", "1000", "0"}, {"CB", "00000011", "C1", "400", "0"}},
         {{"CB", "00000010", "FP", "00000001", "1000.00"}}},
        {"menor solamente",
         {{"FP", "00000001", "C1", "1000", "0"}, {"CBFP", "00000010", "C1", "400", "0"}},
         {{"CBFP", "00000010", "FP", "00000001", "400.00"}}},
        {"mayor: nada", {{"FP", "00000001", "C1", "1000", "0"}, {"CB", "00000010", "C1", "1200", "0"}}, {}},
        {"otra cuenta u otro dia: nada",
         {{"FP", "00000001", "C1", "1000", "0"}, {"CB", "00000010", "C2", "1000", "0"}, {"CB", "00000011", "C1", "1000", "1"}},
         {}},
        {"dos facturas iguales: la de numero menor",
         {{"FP", "00000002", "C1", "500", "0"}, {"FP", "00000001", "C1", "500", "0"}, {"CB", "00000010", "C1", "500", "0"}},
         {{"CB", "00000010", "FP", "00000001", "500.00"}}},
        {"factura o recibo de otro tipo: nada",
         {{"FC", "00000001", "C1", "1000", "0"}, {"NC", "00000010", "C1", "1000", "0"}}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        c().Ejecutar("DELETE FROM V_MV_CPTE");
        c().Ejecutar("DELETE FROM MV_APLICACION");
        for (const QStringList& v : caso.comprobantes)
            Cabecera(v[0], v[1], v[2], v[3], dia.addDays(-v[4].toInt()));
        auto carga = Carga("9");
        ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
        QList<QStringList> obtenidas;
        for (QStringList a : Aplicaciones()) obtenidas << a.mid(0, 5);
        EXPECT_EQ(obtenidas, caso.esperadas);
    }
}

// Another operator applies the receipt after this one found it and before it
// writes: the transaction sees it is no longer pending and writes nothing.
TEST_P(CargaRutaPrueba, DosOperadoresNoAplicanDosVecesElMismoRecibo) {
    CargarDemo();
    auto otra = OtraConexion();
    PlanillaRuta planillaOtra;
    bool otroCorrio = false;
    auto carga = Carga("2");
    carga->avisos.mostrar = [&](const QString& linea) {
        if (linea.startsWith("Aplicando") && !otroCorrio) {
            otroCorrio = true;
            CargaRuta otroOperador(*otra, planillaOtra);
            otroOperador.vendedor = "2";
            otroOperador.fecha = Hoy();
            otroOperador.tcGasto = "CC";
            EXPECT_EQ(otroOperador.CargarDatos(), CargaRuta::Resultado::Completa);
        }
        return false;
    };
    ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
    EXPECT_TRUE(otroCorrio);
    EXPECT_EQ(Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'"), 1);
    const FilaDocumento* fp = Documento("FP", "000100000022X");
    ASSERT_TRUE(fp);
    EXPECT_EQ(fp->saldo, Moneda::DesdeTexto("50000"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// Two operators loading the same date at the same moment, for real: every
// invoice gets its exact receipt once and no receipt is applied twice.
TEST_P(CargaRutaPrueba, DosOperadoresALaVez) {
    constexpr int kCuentas = 25;
    for (int i = 0; i < kCuentas; ++i) {
        const QString cuenta = QString("C%1").arg(i);
        const QString n = QString::number(i).rightJustified(6, '0');
        Cabecera("FP", "10" + n, cuenta, "1000");
        Cabecera("CB", "20" + n, cuenta, "1000");
        Cabecera("CBFP", "30" + n, cuenta, "600");
    }
    const ConexionDatos& base = c();
    auto operador = [&](int* aplicadas) {
        ConexionDatos propia;
        propia.Servidor = base.Servidor;
        propia.BaseDatos = base.BaseDatos;
        propia.Usuario = base.Usuario;
        propia.Clave = base.Clave;
        if (!propia.Conectar()) return;
        PlanillaRuta p;
        CargaRuta carga(propia, p);
        carga.vendedor = "9";
        carga.fecha = Hoy();
        for (int vez = 0; vez < 2; ++vez) *aplicadas += carga.VerificaVendedor();
    };
    int a = 0, b = 0;
    std::thread t1(operador, &a), t2(operador, &b);
    t1.join();
    t2.join();
    EXPECT_EQ(a + b, kCuentas);
    EXPECT_EQ(Filas("MV_APLICACION"), kCuentas);
    EXPECT_EQ(Filas("MV_APLICACION", "TC = 'CB' AND TCO_ORIGEN = 'FP' AND IMPORTE = 1000"), kCuentas);
    EXPECT_EQ(Filas("VE_CPTES_IMPAGOS"), 0);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

TEST_P(CargaRutaPrueba, LaFilaDeTotalesNuncaSeMarcaNiSeCobra) {
    CargarDemo();
    auto carga = Carga("1");
    ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
    // The list may be sorted: the totals row is known by its kind, wherever it is.
    std::rotate(planilla.documentos.begin(), planilla.documentos.end() - 1, planilla.documentos.end());
    ASSERT_TRUE(planilla.documentos[0].EsTotales());
    EXPECT_FALSE(planilla.documentos[0].PuedeMarcarse());

    EXPECT_EQ(planilla.Marcar(0, true), ResultadoMarca::Totales);
    EXPECT_FALSE(planilla.documentos[0].marcado);
    EXPECT_FALSE(planilla.HayMarcados());

    planilla.MarcarDesmarcar(true);
    EXPECT_FALSE(planilla.documentos[0].marcado);
    EXPECT_EQ(planilla.documentos[0].Celda("Cobrado"), "");
    const QVector<int> aCobrar = planilla.DocumentosACobrar();
    EXPECT_EQ(aCobrar.size(), 6); // the six documents with a balance
    for (int i : aCobrar) EXPECT_FALSE(planilla.documentos[i].EsTotales());

    // Even a totals row flagged by hand is never collected.
    planilla.documentos[0].marcado = true;
    planilla.documentos[0].cobrado = "1000";
    EXPECT_FALSE(planilla.DocumentosACobrar().contains(0));

    // Checking a document proposes its balance and the concept.
    const int i = planilla.BuscarDocumento("dFC  000100000102A1120100002");
    ASSERT_GE(i, 0);
    planilla.MarcarDesmarcar(false);
    EXPECT_FALSE(planilla.HayMarcados());
    EXPECT_EQ(planilla.Marcar(i, true), ResultadoMarca::Hecho);
    EXPECT_EQ(planilla.documentos[i].Cobrado(), Moneda::DesdeTexto("188800"));
    EXPECT_EQ(planilla.documentos[i].concepto, "SUPERMERCADO EL SOL S.A. (0002) Cob. FC 000100000102A");
    EXPECT_TRUE(planilla.HayMarcados());
    planilla.documentos[i].tag = "ya_anulada";
    EXPECT_EQ(planilla.Marcar(i, true), ResultadoMarca::Anulado);
    EXPECT_FALSE(planilla.documentos[i].marcado);
}

TEST_P(CargaRutaPrueba, CantidadesSinTopeDeEnteroCorto) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1120100001', 'CLIENTE UNO')");
    c().Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, CUENTA, SECUENCIA, IMPORTE, TC, SUCURSAL, NUMERO, LETRA, DETALLE, "
                 "IDVENDEDOR) VALUES (?, '1120100001', 1, 100, 'FC', '0001', '00000001', 'A', 'FC', '   9')",
                 {dia});
    c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, IMPORTE, "
                 "IDVENDEDOR) VALUES (?, 'FC', '000100000001A', '0001', '00000001', 'A', '1120100001', 'CLIENTE UNO', "
                 "100, '   9')",
                 {dia});
    for (const char* bl : {"30000", "30000", "2.5"})
        c().Ejecutar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CANT_BL, CANT_KG, IMPORTE) "
                     "VALUES ('FC', '000100000001A', ?, ?, 10)",
                     {bl, QString(bl) == "2.5" ? "1.5" : "2.5"});
    auto carga = Carga("9");
    ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
    const FilaDocumento* fc = Documento("FC", "000100000001A");
    ASSERT_TRUE(fc);
    EXPECT_EQ(fc->cantBl, Moneda::DesdeTexto("60002.5"));
    EXPECT_EQ(fc->cantKg, Moneda::DesdeTexto("6.5"));
    EXPECT_EQ(fc->Celda("Cant_Bl"), "   60.002,50");
    EXPECT_EQ(planilla.documentos.last().cantBl, Moneda::DesdeTexto("60002.5"));

    QString arg = "FC 000100000001A";
    EXPECT_EQ(carga->ObtenerCantBlYkG(arg, true), Moneda::DesdeTexto("60002.5"));
    EXPECT_EQ(arg, "000100000001A");
    arg = "FC 000100000001A";
    EXPECT_EQ(carga->ObtenerCantBlYkG(arg, false, true), Moneda::DesdeTexto("6.5"));
    arg = "FC 000100000009A";
    EXPECT_FALSE(carga->ObtenerCantBlYkG(arg, true).has_value());
}

TEST_P(CargaRutaPrueba, EntradasHostilesNoLleganAlSql) {
    CargarDemo();
    const int asientos = Filas("MV_ASIENTOS");
    struct Caso {
        QString vendedor, fecha;
        CargaRuta::Resultado resultado;
        QString mensaje;
    };
    const QList<Caso> casos{
        {"1' OR '1'='1", Hoy(), CargaRuta::Resultado::Completa, ""},
        {"12345", Hoy(), CargaRuta::Resultado::Completa, ""},
        {"1'--", Hoy(), CargaRuta::Resultado::Completa, ""},
        {"2", Hoy() + "'; DROP TABLE MV_ASIENTOS; --", CargaRuta::Resultado::DatosInvalidos,
         QString::fromUtf8("Debe ingresar un formato de fecha válido.")},
        {"2", "31/02/2026", CargaRuta::Resultado::DatosInvalidos, QString::fromUtf8("Debe ingresar un formato de fecha válido.")},
        {"2", "2026-12-13", CargaRuta::Resultado::DatosInvalidos, QString::fromUtf8("Debe ingresar un formato de fecha válido.")},
        {QString("1") + QChar(0), Hoy(), CargaRuta::Resultado::DatosInvalidos, "El codigo de vendedor no es valido"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.vendedor.toStdString() + " / " + caso.fecha.toStdString());
        dialogos->mostrados.clear();
        planilla = PlanillaRuta();
        planilla.remitos << FilaRemito{};
        auto carga = Carga(caso.vendedor, caso.fecha);
        EXPECT_EQ(carga->CargarDatos(), caso.resultado);
        if (caso.mensaje.isEmpty()) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
            ASSERT_EQ(planilla.documentos.size(), 1); // an unknown salesman: an empty route
            EXPECT_TRUE(planilla.documentos[0].EsTotales());
        } else {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith(caso.mensaje));
            EXPECT_EQ(dialogos->mostrados[0].titulo, "XQ - Aviso al Usuario");
            EXPECT_TRUE(planilla.documentos.isEmpty());
            EXPECT_EQ(planilla.remitos.size(), 1); // nothing lost
        }
    }
    EXPECT_EQ(Filas("MV_ASIENTOS"), asientos);
    EXPECT_EQ(Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'"), 1); // only the valid load applied
}

// An empty date is the server's date's route, exactly as if that date had
// been typed: the lists never mix the date shown with other dates. The demo
// is built for the clock's day, which the data then says; the load reads
// the server's, and only when the two agree (the clock may have passed
// midnight in between, and a server's clock is its own) are the demo's
// documents expected.
TEST_P(CargaRutaPrueba, SinFechaCargaLaRutaDeHoy) {
    DemoBD::Cargar(c());
    dia = DemoBD::DiaDeLaDemo(c());
    auto carga = Carga("1", "  ");
    ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
    const QString leida = carga->fecha;
    const QDate fecha = QDate::fromString(leida, "dd/MM/yyyy");
    ASSERT_TRUE(fecha.isValid()) << leida.toStdString();
    for (const FilaDocumento& d : planilla.documentos)
        if (!d.EsTotales()) {
            EXPECT_EQ(d.Celda("Fecha"), leida) << d.clave.toStdString();
        }
    for (const FilaMovimiento& g : planilla.gastos) EXPECT_EQ(g.fecha, fecha);
    if (fecha == dia) {
        EXPECT_FALSE(Documento("FC", "000100000100A")); // the day before's
        EXPECT_TRUE(Documento("FC", "000100000051B"));  // the demo's day's, its salesman assigned
        EXPECT_EQ(planilla.remitos.size(), 5); // 301 and 303, one row per line amount
    }
    const Moneda total = planilla.totalReparto;
    const int documentos = int(planilla.documentos.size());

    PlanillaRuta tecleada;
    CargaRuta conFecha(c(), tecleada);
    conFecha.vendedor = "1";
    conFecha.fecha = leida;
    conFecha.tcGasto = "CC";
    ASSERT_EQ(conFecha.CargarDatos(), CargaRuta::Resultado::Completa);
    EXPECT_EQ(tecleada.totalReparto, total);
    EXPECT_EQ(int(tecleada.documentos.size()), documentos);

    // Only one list refilled (after a deletion): a single date, the one read.
    planilla.gastos.clear();
    auto parcial = Carga("1", "");
    ASSERT_TRUE(parcial->ValidarParametros());
    parcial->CargarDetallePlanilla(false, true, false);
    const QDate parcialLeida = QDate::fromString(parcial->fecha, "dd/MM/yyyy");
    ASSERT_TRUE(parcialLeida.isValid()) << parcial->fecha.toStdString();
    for (const FilaMovimiento& g : planilla.gastos) EXPECT_EQ(g.fecha, parcialLeida);
}

TEST_P(CargaRutaPrueba, SinVendedorLoDiceAlFinal) {
    CargarDemo();
    planilla.remitos << FilaRemito{};
    auto carga = Carga("");
    ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
    EXPECT_TRUE(Documento("FC", "000100000101A"));
    EXPECT_TRUE(Documento("FC", "000100000104A")); // every salesman's documents
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Debe informar el vendedor");
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Atencion");
    EXPECT_EQ(planilla.remitos.size(), 1); // the summary keeps what it showed
}

// The session's banner shows the load and its Cancel stops it between rows.
class CartelPrueba : public Cartel {
public:
    QStringList titulos, lineas;
    int cierres = 0, cancelarEn = 0;
    void CartelInicio(const QString& titulo, int permiteCancelar) override {
        titulos << titulo + (permiteCancelar ? " (cancelable)" : "");
    }
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1, const std::optional<QVariant>&,
                       const std::optional<QVariant>&) override {
        if (l1) lineas << l1->toString();
        cancelado = cancelarEn > 0 && lineas.filter(QRegularExpression("^112")).size() >= cancelarEn;
    }
    void CartelCerrar() override { ++cierres; }
    void Siempre_Visible(bool) override {}
};

TEST_P(CargaRutaPrueba, ElCartelMuestraYCancelaLaCarga) {
    CargarDemo();
    auto cartel = std::make_shared<CartelPrueba>();
    InstalarCartel(cartel);
    struct Desinstalar {
        ~Desinstalar() { InstalarCartel(nullptr); }
    } desinstalar;

    ASSERT_EQ(Carga("1")->CargarDatos(), CargaRuta::Resultado::Completa);
    EXPECT_EQ(cartel->titulos, QStringList{"Cargando Datos (cancelable)"});
    EXPECT_EQ(cartel->cierres, 1);
    EXPECT_TRUE(cartel->lineas.contains("1120100002 - SUPERMERCADO EL SOL S.A."));
    EXPECT_TRUE(cartel->lineas.contains("Aplicando CBFP 000100000001X a FP 000100000022X"));
    // "Obteniendo datos" before the query, then one line per row read.
    const qsizetype obteniendo = cartel->lineas.indexOf("Obteniendo datos");
    ASSERT_GE(obteniendo, 0);
    EXPECT_LT(obteniendo, cartel->lineas.indexOf("1120100002 - SUPERMERCADO EL SOL S.A."));
    EXPECT_GE(cartel->lineas.filter(QRegularExpression("^112")).size(), planilla.documentos.size() - 1)
        << "a line for each document (customers' accounts, 112...)";

    *cartel = CartelPrueba();
    cartel->cancelarEn = 3;
    planilla = PlanillaRuta();
    EXPECT_EQ(Carga("1")->CargarDatos(), CargaRuta::Resultado::Cancelada);
    EXPECT_EQ(cartel->cierres, 1);
    EXPECT_EQ(planilla.documentos.size(), 2); // two rows read, no totals row
    for (const auto& d : planilla.documentos) EXPECT_FALSE(d.EsTotales());
    // The totals of the rows handled before the cancel.
    EXPECT_EQ(planilla.totalReparto, planilla.documentos[0].importe + planilla.documentos[1].importe);
    EXPECT_EQ(planilla.totalCobrado, Moneda());
    EXPECT_EQ(planilla.totalGastos, Moneda());
    EXPECT_EQ(planilla.remitos.size(), 5);
}

// A failing step is reported under "CargarPlanillas"; Ignore skips the row,
// Abort ends the load with what was read. Rows fail here because the lists
// already hold them (a load adds to the lists, it never empties them).
TEST_P(CargaRutaPrueba, ErroresDeLaCarga) {
    CargarDemo();
    ASSERT_EQ(Carga("1")->CargarDatos(), CargaRuta::Resultado::Completa);
    const PlanillaRuta cargada = planilla;
    for (int respuesta : {Respuesta::Ignorar, Respuesta::Abortar}) {
        SCOPED_TRACE(respuesta);
        planilla = cargada;
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        for (int i = 0; i < 40; ++i) dialogos->respuestas << respuesta;
        const auto r = Carga("1")->CargarDetallePlanilla();
        ASSERT_GE(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].titulo.contains("CargarPlanillas"));
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("ya esta en la lista")) << dialogos->mostrados[0].texto.toStdString();
        EXPECT_EQ(planilla.cobranzas.size(), cargada.cobranzas.size()) << "no row is added twice";
        EXPECT_EQ(planilla.gastos.size(), cargada.gastos.size());
        if (respuesta == Respuesta::Ignorar) {
            EXPECT_EQ(r, CargaRuta::Resultado::Completa);
            // Every row was skipped; only a new totals row follows them.
            EXPECT_EQ(planilla.documentos.size(), cargada.documentos.size() + 1);
            EXPECT_GT(dialogos->mostrados.size(), 3);
        } else {
            EXPECT_EQ(r, CargaRuta::Resultado::Abandonada);
            EXPECT_EQ(planilla.documentos.size(), cargada.documentos.size());
            EXPECT_EQ(dialogos->mostrados.size(), 1) << "the load ends at the first failure";
        }
    }

    // The route's own read failing is one step too: nothing half read.
    c().Ejecutar("DROP VIEW VE_CPTES_IMPAGOS");
    planilla = PlanillaRuta();
    dialogos->mostrados.clear();
    dialogos->respuestas.clear();
    for (int i = 0; i < 10; ++i) dialogos->respuestas << Respuesta::Abortar;
    EXPECT_EQ(Carga("1")->CargarDetallePlanilla(), CargaRuta::Resultado::Abandonada);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].titulo.contains("CargarPlanillas"));
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains(
        QString::fromUtf8("La base de datos respondió con un error mientras se leían los comprobantes de la ruta: ")))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_TRUE(planilla.documentos.isEmpty());
    EXPECT_TRUE(planilla.cobranzas.isEmpty());

    // The automatic applications cannot even look for what to apply: no
    // route is shown, as if it had been read whole, nor its summary; the
    // operator reads why, the engine's text after.
    planilla = cargada;
    dialogos->mostrados.clear();
    dialogos->respuestas.clear();
    EXPECT_EQ(Carga("1")->CargarDatos(), CargaRuta::Resultado::NoCargada);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se cargó la ruta: la base de datos respondió con un error mientras "
                                               "se buscaban las cobranzas pendientes")))
        << m.toStdString();
    EXPECT_TRUE(m.contains("\n(") && m.contains("VE_CPTES_IMPAGOS", Qt::CaseInsensitive)) << m.toStdString();
    EXPECT_TRUE(planilla.documentos.isEmpty());
    EXPECT_TRUE(planilla.cobranzas.isEmpty());
    EXPECT_TRUE(planilla.gastos.isEmpty());
    EXPECT_TRUE(planilla.remitos.isEmpty());
    EXPECT_FALSE(planilla.rutaCargada);
    EXPECT_EQ(planilla.totalReparto, Moneda());
}

// After deleting a collection only that list is refilled.
TEST_P(CargaRutaPrueba, RecargaDeUnaSolaLista) {
    CargarDemo();
    auto carga = Carga("1");
    ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
    const int documentos = planilla.documentos.size();
    planilla.cobranzas.clear();
    ASSERT_EQ(carga->CargarDetallePlanilla(true, false, false), CargaRuta::Resultado::Completa);
    EXPECT_EQ(planilla.cobranzas.size(), 1);
    EXPECT_EQ(planilla.gastos.size(), 1);
    EXPECT_EQ(planilla.documentos.size(), documentos);
    EXPECT_EQ(planilla.totalReparto, Moneda::DesdeTexto("839590"));
}

// "RN" vouchers repeat their first line: the row number keeps their keys
// apart. An expense without a detail is listed with an empty concept.
TEST_P(CargaRutaPrueba, GastosRnConClavesDistintas) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('5210100001', 'GASTOS')");
    for (const char* detalle : {"'Peaje'", "NULL"})
        c().Ejecutar(QString("INSERT INTO MV_ASIENTOS (FECHA, CUENTA, SECUENCIA, IMPORTE, TC, SUCURSAL, NUMERO, LETRA, "
                             "DETALLE, IDVENDEDOR) VALUES (?, '5210100001', 1, -50, 'RN', '0001', '00000001', 'X', "
                             "%1, '   9')")
                         .arg(detalle),
                     {dia});
    auto carga = Carga("9");
    carga->tcGasto = "rn";
    dialogos->mostrados.clear();
    ASSERT_EQ(carga->CargarDatos(), CargaRuta::Resultado::Completa);
    ASSERT_EQ(planilla.gastos.size(), 2);
    EXPECT_EQ(planilla.gastos[0].Celda("Concepto"), "Peaje");
    EXPECT_EQ(planilla.gastos[1].Celda("Concepto"), "");
    for (const auto& m : dialogos->mostrados) EXPECT_FALSE(m.titulo.contains("CargarPlanillas")) << m.texto.toStdString();
    EXPECT_EQ(planilla.gastos[0].clave, "dRN  000100000001X52101000011");
    EXPECT_EQ(planilla.gastos[1].clave, "dRN  000100000001X52101000012");
    EXPECT_EQ(planilla.gastos[0].Celda("Importe"), "         -50,00");
    EXPECT_EQ(planilla.totalGastos, Moneda::DesdeTexto("-100"));
    EXPECT_EQ(planilla.documentos.last().clave, "mRN  000100000001X52101000012");
}

RENDALIA_EN_AMBOS_MOTORES(CargaRutaPrueba);

} // namespace

namespace {

// The link goes once the COMMIT of one of the load's writes was sent (a
// proxy between program and server): the salesmen's assignment, or an
// automatic application. The database, asked once the link is back, says
// what was done; what the operator reads agrees; nothing is applied twice.
TEST_P(CargaRutaPrueba, LasEscriturasDeLaCargaTrasUnCorteDicenLoQueLaBaseTiene) {
    if (!PorProxy()) GTEST_SKIP() << "an embedded file has no link to cut";
    // A salesman's receipt pending for his proforma invoice, and a header of
    // a customer with a salesman that has none yet.
    Cabecera("FP", "00000001", "C1", "1000");
    Cabecera("CB", "00000010", "C1", "1000");
    auto otra = OtraConexion();
    otra->Ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO, IDVENDEDOR) VALUES ('1120100077', '   7')");
    otra->Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, IMPORTE) "
                   "VALUES (?, 'FC', '000100000051B', '0001', '00000051', 'B', '1120100077', 'SIN VENDEDOR', 48400)",
                   {dia});
    auto sinVendedor = [&] {
        return otra->Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDVENDEDOR IS NULL AND NUMERO = '00000051'").toInt();
    };
    auto aplicadas = [&] { return otra->Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CB'").toInt(); };
    struct Caso {
        const char* nombre;
        int pasan;            // COMMITs let through first: 0 the assignment's, 1 the application's
        ProxyCorte::Corte corte;
        int rechazoMs;        // new links refused after the cut: the database cannot be asked
        bool hecho;           // what the server did
        const char* mensaje;  // the start of what the operator reads; empty: nothing
    };
    using C = ProxyCorte::Corte;
    const Caso casos[] = {
        {"asignacion, respuesta tragada", 0, C::RespuestaTragada, 0, true, ""},
        {"asignacion, viaje sin su COMMIT", 0, C::ViajeAMedias, 0, false, "No se grabó la asignación de vendedores"},
        {"asignacion, no se puede preguntar", 0, C::RespuestaTragada, 2000, true,
         "No se sabe si se grabó la asignación de vendedores"},
        {"aplicacion, respuesta tragada", 1, C::RespuestaTragada, 0, true, ""},
        {"aplicacion, viaje sin su COMMIT", 1, C::ViajeAMedias, 0, false, "No se grabó la aplicación de CB"},
        {"aplicacion, no se puede preguntar", 1, C::RespuestaTragada, 2000, true,
         "No se sabe si se grabó la aplicación de CB"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        otra->Ejecutar("UPDATE V_MV_CPTE SET IDVENDEDOR = NULL WHERE NUMERO = '00000051'");
        otra->Ejecutar("DELETE FROM MV_APLICACION");
        dialogos->mostrados.clear();
        auto carga = Carga("9");
        Proxy().RechazarTrasCorte(caso.rechazoMs);
        Proxy().Armar(caso.corte, 0, caso.pasan);
        const int hechas = carga->VerificaVendedor();
        EXPECT_FALSE(Proxy().Armado());
        if (caso.rechazoMs > 0) EsperarEnlace();
        const bool enLaBase = caso.pasan == 0 ? sinVendedor() == 0 : aplicadas() == 1;
        EXPECT_EQ(enLaBase, caso.hecho);
        if (caso.pasan == 1) {
            EXPECT_EQ(hechas, caso.hecho && caso.rechazoMs == 0 ? 1 : 0) << "reported applied only when it is";
        }
        // Nothing is shown from inside the load; a write it could not vouch
        // for stops it, and the form says why the route was not loaded.
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        if (QString(caso.mensaje).isEmpty()) {
            EXPECT_TRUE(carga->Falla().isEmpty()) << carga->Falla().toStdString();
        } else {
            EXPECT_TRUE(carga->Falla().startsWith(QString::fromUtf8("No se cargó la ruta: ")))
                << carga->Falla().toStdString();
            EXPECT_TRUE(carga->Falla().contains(QString::fromUtf8(caso.mensaje))) << carga->Falla().toStdString();
        }
        // The next load finishes what was left, and applies nothing twice.
        auto otraCarga = Carga("9");
        otraCarga->VerificaVendedor();
        EXPECT_EQ(sinVendedor(), 0);
        EXPECT_EQ(aplicadas(), 1);
        EXPECT_TRUE(otraCarga->Falla().isEmpty()) << otraCarga->Falla().toStdString();
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }
}

// The collected amount the editors write: plain, no grouping, no padding,
// and read back as the very amount, down to the fourth decimal.
TEST(TextoCobrado, TextoPlanoQueSeLeeComoElImporte) {
    const struct {
        const char* importe;
        const char* texto;
    } casos[] = {{"0", "0"},          {"0.01", "0,01"},           {"1250.5", "1250,5"},
                 {"48400", "48400"},  {"1234567.5", "1234567,5"},  {"100.99", "100,99"},
                 {"3.333", "3,333"},  {"1.2345", "1,2345"},        {"999999999999.99", "999999999999,99"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.importe);
        const Moneda m = Moneda::DesdeTexto(k.importe);
        EXPECT_EQ(TextoCobrado(m), k.texto);
        FilaDocumento d;
        EXPECT_EQ(d.Celda("Cobrado"), "0");
        d.cobrado = TextoCobrado(m);
        EXPECT_EQ(d.Cobrado(), m);
    }
}

// The row counter of "RN" keys goes past 32767: a long route still loads.
TEST(CuerpoClave, ContadorDeFilasSinLimiteDe16Bits) {
    EXPECT_EQ(CuerpoClave("RN", "000100000001X", "5210100001", 40000), "RN  000100000001X521010000140000");
    EXPECT_EQ(CuerpoClave("FC", "000100000101A", "1120100001", 40000), "FC  000100000101A1120100001");
}

} // namespace
