// A document's balance through the main window, as the operator meets it:
// a dollar invoice (its header in dollars, its entry in pesos) collected in
// pesos in part and then whole; an amount with digits past the cent
// collected for the balance shown; a credit note whose total cannot be
// read; a collection into a cash account in dollars. After every save the
// screen is checked against the database.

#include "cajas_reales.h"
#include "comprobante_familia.h"
#include "dll_display.h"
#include "cartel.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "operador.h"
#include "ruta_en_formulario.h"

#include <QTest>
#include <QTreeWidget>

namespace {

constexpr int kImporte = 3, kPagado = 4, kSaldo = 5, kCobrado = 6;
const QString kExito = QString::fromUtf8("Comprobantes Aplicados con éxito!!!");

// FC A 0001-00000110 of LA ESQUINA (salesman 1): USD 121 (100 + 21 % VAT)
// at 1475,50, its entry in pesos: 178.535,50 to the customer.
ComprobanteFamilia FacturaEnDolares() {
    ComprobanteFamilia v;
    v.tc = "FC";
    v.numero = "00000110";
    v.letra = "A";
    v.cuenta = "1120100003";
    v.fecha = kDia;
    v.moneda = "   2";
    v.cotizacion = "1475.50";
    v.importe = "121";
    v.renglones = {{"1120100003", "D", "178535.50"}, {"4110100001", "H", "147550.00"}, {"2110100001", "H", "30985.50"}};
    v.asiento = 9110;
    return v;
}

class SaldoEnPesosPorVentana : public FixtureCobranzas {
protected:
    std::unique_ptr<FrmCobranzasReparto> f;

    void SetUp() override {
        FixtureCobranzas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstalarCartel(std::make_shared<Dll_Display>());
        f = std::make_unique<FrmCobranzasReparto>();
    }
    void TearDown() override {
        f.reset();
        InstalarCartel(nullptr);
        FixtureCobranzas::TearDown();
    }
    void Abrir(const QString& vendedor = "1", const QString& cuenta = kCaja) {
        CargarRutaEnFormulario(*f, vendedor, kFechaRuta, cuenta);
        if (HasFatalFailure()) return;
        MostrarActiva(f.get());
    }
    QTreeWidgetItem* Item(const QString& comprobante) { return FilaDelDocumento(*f, comprobante); }
    QString Columna(const QString& comprobante, int columna) {
        QTreeWidgetItem* item = Item(comprobante);
        return item ? item->text(columna).trimmed() : QString("(no listado)");
    }
    // The operator ticks the row's box.
    void Marcar(const QString& comprobante) {
        QTreeWidgetItem* item = Item(comprobante);
        ASSERT_TRUE(item);
        item->setCheckState(0, Qt::Checked);
        ASSERT_EQ(Item(comprobante)->checkState(0), Qt::Checked);
    }
    // An amount typed in the row's "Cobrado", in place.
    void Cobrar(const QString& comprobante, const QString& texto) {
        QTreeWidgetItem* item = Item(comprobante);
        ASSERT_TRUE(item);
        QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, CeldaEnVentana(*f, item, kCobrado));
        ASSERT_TRUE(EsperarHasta([&] { return f->txtEdit->isVisible() && f->txtEdit->hasFocus(); }));
        EscribirEnVentana(f.get(), texto);
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Return));
    }
    // F2 pressed, the boxes answered: what they said.
    QStringList Grabar() {
        CajasReales cajas(dialogos);
        ActivarVentana(f.get());
        EXPECT_TRUE(TeclaAlTeclado(Qt::Key_F2));
        CorrerBucle(50);
        return cajas.textos;
    }
    Moneda Sql(const QString& sql, const QVariantList& v = {}) {
        const QVariant x = c().Escalar(sql, v);
        return x.isNull() ? Moneda() : Moneda::DesdeVariant(x);
    }
    Moneda Aplicado(const QString& tc, const QString& id) {
        return Sql("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = ? AND SUCURSAL_ORIGEN || NUMERO_ORIGEN "
                   "|| LETRA_ORIGEN = ? AND TC <> 'VJ'",
                   {tc, id});
    }
    // What the unpaid view and the debt view hold of a document.
    int EnImpagos(const QString& id) {
        return c().Escalar("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS WHERE IDCOMPROBANTE = ?", {id}).toInt();
    }
    // Every receipt of this save: its header, its two entry lines and its
    // applications hold one amount, and no credit of it is left pending.
    void RecibosEnteros() {
        auto rs = c().AbrirRecordset("SELECT h.TC, h.IDCOMPROBANTE, h.IMPORTE FROM V_MV_CPTE h WHERE h.TC = 'CBCT'");
        int n = 0;
        for (; !rs->Fin(); rs->Siguiente(), ++n) {
            const QString id = rs->Texto("IDCOMPROBANTE");
            const Moneda total = rs->Importe("IMPORTE");
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(Sql("SELECT SUM(ABS(IMPORTE)) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || "
                          "LETRA = ? AND \"DEBE-HABER\" = 'D'",
                          {id}),
                      total);
            EXPECT_EQ(Sql("SELECT SUM(ABS(IMPORTE)) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || "
                          "LETRA = ? AND \"DEBE-HABER\" = 'H'",
                          {id}),
                      total);
            EXPECT_EQ(Sql("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = ?",
                          {id}),
                      total)
                << "a receipt applies what it stores";
            EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE TC = 'CBCT' AND "
                                  "IDCOMPROBANTE = ?",
                                  {id})
                          .toInt(),
                      0);
        }
        EXPECT_GT(n, 0);
    }
};
RENDALIA_EN_AMBOS_MOTORES(SaldoEnPesosPorVentana);

} // namespace

// The dollar invoice on salesman 1's route reads its pesos: 178.535,50 owed.
// 1.000 typed and F2: Pagado 1.000,00, Saldo 177.535,50. Then ticked (the box
// proposes 177.535,50) and F2: 178.535,50 applied in all, Saldo 0,00, out of
// the unpaid and open-balance views.
TEST_P(SaldoEnPesosPorVentana, FacturaEnDolaresSeCobraEnPesos) {
    FacturaEnDolares().Grabar(c());
    Abrir();
    if (HasFatalFailure()) return;
    const QString fc = "FC 000100000110A";
    EXPECT_EQ(Columna(fc, kImporte), "178.535,50");
    EXPECT_EQ(Columna(fc, kPagado), "0,00");
    EXPECT_EQ(Columna(fc, kSaldo), "178.535,50");

    Cobrar(fc, "1000");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Grabar(), QStringList{kExito});
    EXPECT_EQ(Aplicado("FC", "000100000110A"), Moneda::DesdeEntero(1000));
    EXPECT_EQ(Columna(fc, kPagado), "1.000,00");
    EXPECT_EQ(Columna(fc, kSaldo), "177.535,50");
    EXPECT_EQ(Sql("SELECT IMPORTE FROM VE_CPTES_IMPAGOS WHERE IDCOMPROBANTE = '000100000110A'"),
              Moneda::DesdeTexto("177535.50"));
    EXPECT_EQ(Sql("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '00000110'"),
              Moneda::DesdeTexto("177535.50"));

    Marcar(fc);
    if (HasFatalFailure()) return;
    const int fila = f->FilaDeItem(Item(fc));
    ASSERT_GE(fila, 0);
    EXPECT_EQ(f->Planilla().documentos[fila].Cobrado(), Moneda::DesdeTexto("177535.50"));
    EXPECT_EQ(Grabar(), QStringList{kExito});
    EXPECT_EQ(Aplicado("FC", "000100000110A"), Moneda::DesdeTexto("178535.50"));
    EXPECT_EQ(Columna(fc, kPagado), "178.535,50");
    EXPECT_EQ(Columna(fc, kSaldo), "0,00");
    EXPECT_EQ(EnImpagos("000100000110A"), 0);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = "
                          "'00000110'")
                  .toInt(),
              0);
    EXPECT_EQ(Sql("SELECT SALDO FROM VE_CPTES_SALDOS_TODOS WHERE TC = 'FC' AND COMPROBANTE = '000100000110A'"),
              Moneda());
    RecibosEnteros();
}

// More than the dollar invoice's pesos is refused as ever only past them:
// 121 pesos are 121 pesos, never the invoice paid.
TEST_P(SaldoEnPesosPorVentana, CientoVeintiunPesosNoPaganLaFacturaEnDolares) {
    FacturaEnDolares().Grabar(c());
    Abrir();
    if (HasFatalFailure()) return;
    const QString fc = "FC 000100000110A";
    Cobrar(fc, "121");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Grabar(), QStringList{kExito});
    EXPECT_EQ(Columna(fc, kPagado), "121,00");
    EXPECT_EQ(Columna(fc, kSaldo), "178.414,50");
    EXPECT_EQ(Sql("SELECT IMPORTE FROM VE_CPTES_IMPAGOS WHERE IDCOMPROBANTE = '000100000110A'"),
              Moneda::DesdeTexto("178414.50"));
    EXPECT_EQ(Sql("SELECT SALDO FROM VE_CPTES_SALDOS_TODOS WHERE TC = 'FC' AND COMPROBANTE = '000100000110A'"),
              Moneda::DesdeTexto("178414.50"));
}

// A dollar invoice whose entry has no line of its account has no total in
// pesos to read: the views mark it, never count it as paid.
TEST_P(SaldoEnPesosPorVentana, FacturaEnDolaresSinAsientoSeNombra) {
    FacturaEnDolares().Grabar(c());
    c().Ejecutar("UPDATE MV_ASIENTOS SET CUENTA = '1120100099' WHERE TC = 'FC' AND NUMERO = '00000110' AND SECUENCIA = 1");
    for (const char* vista : {"VE_CPTES_IMPAGOS", "VE_CPTES_SALDOS_TODOS"}) {
        const QString columna = QString(vista) == "VE_CPTES_IMPAGOS" ? "IDCOMPROBANTE" : "COMPROBANTE";
        auto rs = c().AbrirRecordset(QString("SELECT * FROM %1 WHERE TC = 'FC' AND %2 = '000100000110A'").arg(vista, columna));
        ASSERT_FALSE(rs->Fin()) << vista;
        EXPECT_EQ(rs->Texto("ILEGIBLE"), "IMPORTE de MV_ASIENTOS|falta") << vista;
        EXPECT_TRUE(rs->Valor(QString(vista) == "VE_CPTES_IMPAGOS" ? "IMPORTE" : "SALDO").isNull()) << vista;
    }
}

// FC 0001-00000103 A (72.600) collected in three parts, the last the
// balance proposed: no remainder in any view, on SQLite's binary floating
// point too.
TEST_P(SaldoEnPesosPorVentana, PagadaEnTresPartesNoQuedaEnLasVistas) {
    Abrir();
    if (HasFatalFailure()) return;
    const QString fc = "FC 000100000103A";
    ASSERT_EQ(Columna(fc, kSaldo), "72.600,00");
    for (const char* parte : {"11294,40", "55298,95"}) {
        Cobrar(fc, parte);
        if (HasFatalFailure()) return;
        ASSERT_EQ(Grabar(), QStringList{kExito}) << parte;
    }
    EXPECT_EQ(Columna(fc, kSaldo), "6.006,65");
    Marcar(fc);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Grabar(), QStringList{kExito});
    EXPECT_EQ(Columna(fc, kSaldo), "0,00");
    EXPECT_EQ(EnImpagos("000100000103A"), 0);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = "
                          "'00000103' AND LETRA_ORIGEN = 'A'")
                  .toInt(),
              0);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS WHERE TC = 'FC' AND COMPROBANTE = "
                          "'000100000103A' AND SALDO <> 0")
                  .toInt(),
              0);
    RecibosEnteros();
}

// FC 0001-00000051 B of 48.400,0455 (a perception's four decimals): the list
// shows 48.400,05; ticked and F2, the receipt stores and applies the same
// amount, and neither the invoice nor the receipt keeps a remainder.
TEST_P(SaldoEnPesosPorVentana, TotalConCuatroDecimalesCobradoNoDejaResto) {
    // The demo's invoice with a perception of four decimals, as the family
    // stores it: header, entry line 1 and the line that balances it.
    c().Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 48400.0455 WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000051B'");
    c().Ejecutar("UPDATE MV_ASIENTOS SET IMPORTE = 48400.0455, CABIMPORTE = 48400.0455 WHERE TC = 'FC' AND "
                 "NUMERO = '00000051' AND LETRA = 'B' AND SECUENCIA = 1");
    c().Ejecutar("UPDATE MV_ASIENTOS SET IMPORTE = 40000.0455, CABIMPORTE = 48400.0455 WHERE TC = 'FC' AND "
                 "NUMERO = '00000051' AND LETRA = 'B' AND SECUENCIA = 2");
    Abrir();
    if (HasFatalFailure()) return;
    const QString fc = "FC 000100000051B";
    EXPECT_EQ(Columna(fc, kSaldo), "48.400,05");
    Marcar(fc);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Grabar(), QStringList{kExito});
    EXPECT_EQ(Columna(fc, kSaldo), "0,00");
    EXPECT_EQ(EnImpagos("000100000051B"), 0);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE TC = 'CBCT'").toInt(), 0);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = "
                          "'00000051'")
                  .toInt(),
              0);
    RecibosEnteros();
}

// NC 0001-00000006 B of salesman 2 whose total is NULL or '': the load
// names it in its box and lists nothing, never -9.680 fully applied.
TEST_P(SaldoEnPesosPorVentana, NotaDeCreditoIlegibleSeNombra) {
    for (const char* valor : {"NULL", "''"}) {
        SCOPED_TRACE(valor);
        if (QString(valor) == "''" && GetParam() == Motor::PostgreSQL) continue; // NUMERIC keeps no text
        c().Ejecutar(QString("UPDATE V_MV_CPTE SET IMPORTE = %1 WHERE TC = 'NC' AND IDCOMPROBANTE = '000100000006B'")
                         .arg(valor));
        f = std::make_unique<FrmCobranzasReparto>();
        CajasReales cajas(dialogos);
        f->Inicializa();
        f->UNegocioActual = "1";
        gSesion().caja = "1";
        MostrarActiva(f.get());
        f->txtfields[1]->setText("2");
        f->txtfields[0]->setText(kFechaRuta);
        ClicEnVentana(f->CmdBuscar);
        ASSERT_TRUE(EsperarHasta([&] { return !cajas.textos.isEmpty(); }));
        CorrerBucle(50);
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(cajas.textos[0].contains("NC 0001-00000006 B")) << cajas.textos[0].toStdString();
        EXPECT_TRUE(cajas.textos[0].contains("IMPORTE de V_MV_CPTE")) << cajas.textos[0].toStdString();
        EXPECT_EQ(f->ListView1->topLevelItemCount(), 0);
        EXPECT_FALSE(f->Planilla().rutaCargada);
        f->hide();
    }
}

// A collection into CAJA DOLARES (a cash account whose currency is the
// dollar): the cash line carries the dollar and the rate in force (the last
// one recorded for it, a later row without it passed over), its amount in
// pesos; the customer's line stays in pesos.
TEST_P(SaldoEnPesosPorVentana, CobranzaEnCajaDolaresLlevaSuMonedaYCotizacion) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO, TITULO, CAJAYBANCO, MONEDA) "
                 "VALUES ('1110100009', 'CAJA DOLARES', 'EF', 0, 1, '   2')");
    // Days long past, so the rates are in force whatever today is.
    c().Ejecutar("DELETE FROM TA_COTIZACION");
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, 1475.50, 1600)",
                 {QDateTime(QDate(2020, 1, 2), QTime(10, 0))});
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, NULL, 1650)",
                 {QDateTime(QDate(2020, 1, 3), QTime(9, 0))});
    Abrir("1", "1110100009");
    if (HasFatalFailure()) return;
    const QString fc = "FC 000100000103A";
    Cobrar(fc, "1000");
    if (HasFatalFailure()) return;
    ASSERT_EQ(Grabar(), QStringList{kExito});
    auto rs = c().AbrirRecordset("SELECT a.CUENTA, a.MONEDA, a.COTIZACION, a.IMPORTE FROM MV_ASIENTOS a JOIN "
                                 "MV_APLICACION p ON p.TC = a.TC AND p.SUCURSAL = a.SUCURSAL AND p.NUMERO = a.NUMERO "
                                 "AND p.LETRA = a.LETRA WHERE a.TC = 'CBCT' AND p.NUMERO_ORIGEN = '00000103' "
                                 "ORDER BY a.SECUENCIA");
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("MONEDA"), "   1");
    EXPECT_EQ(rs->Importe("COTIZACION"), Moneda::DesdeEntero(1));
    EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeEntero(-1000));
    rs->Siguiente();
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Texto("CUENTA"), "1110100009");
    EXPECT_EQ(rs->Texto("MONEDA"), "   2");
    EXPECT_EQ(rs->Importe("COTIZACION"), Moneda::DesdeTexto("1475.50"));
    EXPECT_EQ(rs->Importe("IMPORTE"), Moneda::DesdeEntero(1000));
}

// Without a rate of the dollar recorded up to the route's day, nothing is
// saved into CAJA DOLARES: one box says why, the document stays checked.
TEST_P(SaldoEnPesosPorVentana, SinCotizacionNoSeGrabaEnCajaDolares) {
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO, TITULO, CAJAYBANCO, MONEDA) "
                 "VALUES ('1110100009', 'CAJA DOLARES', 'EF', 0, 1, '   2')");
    c().Ejecutar("DELETE FROM TA_COTIZACION");
    Abrir("1", "1110100009");
    if (HasFatalFailure()) return;
    const QString fc = "FC 000100000103A";
    Cobrar(fc, "1000");
    if (HasFatalFailure()) return;
    const QStringList cajas = Grabar();
    ASSERT_EQ(cajas.size(), 1) << cajas.join(" | ").toStdString();
    EXPECT_TRUE(cajas[0].contains(QString::fromUtf8("No hay cotización de la moneda 2"))) << cajas[0].toStdString();
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBCT'").toInt(), 0);
    EXPECT_EQ(Item(fc)->checkState(0), Qt::Checked);
}
