// What the route window cannot read or file, where the operator meets it:
// an annulment mark that is no number, a load refused for a value it cannot
// read (nothing assigned, nothing applied before its box), a line quantity
// stored as text (never summed as 0) and a document
// whose account is missing from the chart of accounts (listed, never
// collected into it). Real boxes, Spanish translations loaded.

#include "cajas_reales.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "operador.h"
#include "ruta_en_formulario.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

const char* const kNoCargadaAnulada =
    "No se cargó la ruta: no se puede leer el comprobante FC 0001-00000102 A (cuenta 1120100002): el valor guardado en "
    "ANULADA de V_MV_CPTE (%1) no es un número. Corríjalo y vuelva a cargarla.";

class IlegibleAntesDeEscribir : public FixtureCobranzas {
protected:
    std::unique_ptr<FrmCobranzasReparto> f;

    void SetUp() override {
        FixtureCobranzas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        f = std::make_unique<FrmCobranzasReparto>();
    }
    void TearDown() override {
        f.reset();
        FixtureCobranzas::TearDown();
    }
    // "Cargar Datos >>>" clicked on the window; the boxes it showed.
    QStringList Cargar() {
        CajasReales cajas(dialogos);
        ActivarVentana(f.get());
        ClicEnVentana(f->CmdBuscar);
        CorrerBucle(20);
        return cajas.textos;
    }
    QString Celda(const QString& numero, const QString& titulo) {
        int columna = -1;
        for (int i = 0; i < f->ListView1->columnCount(); ++i)
            if (f->ListView1->headerItem()->text(i) == titulo) columna = i;
        for (int i = 0; i < f->ListView1->topLevelItemCount() && columna >= 0; ++i)
            if (f->ListView1->topLevelItem(i)->text(2).contains(numero))
                return f->ListView1->topLevelItem(i)->text(columna).trimmed();
        return QString();
    }
    QTreeWidgetItem* ItemDe(const QString& comprobante) {
        for (int i = 0; i < f->ListView1->topLevelItemCount(); ++i)
            if (f->ListView1->topLevelItem(i)->text(2) == comprobante) return f->ListView1->topLevelItem(i);
        return nullptr;
    }
    int AplicacionesAutomaticas() { return Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'"); }
    // Lines and headers of the day still without their salesman.
    int SinVendedor() {
        return Filas("MV_ASIENTOS", "FECHA = ? AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)", {kDia}) +
               Filas("V_MV_CPTE", "FECHA = ? AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)", {kDia});
    }
};
RENDALIA_EN_AMBOS_MOTORES(IlegibleAntesDeEscribir);

// The issue's statement: ANULADA '' or 'abc' on FC 0001-00000102 A. The
// document is neither annulled (Pagado 338.800,00, Saldo 0,00) nor listed
// half: one box names it and the route is not shown. A server's SMALLINT
// refuses the text itself; NULL stays "not annulled" on both engines.
TEST_P(IlegibleAntesDeEscribir, UnaMarcaDeAnuladoQueNoEsNumeroNoDaElDocumentoPorPagado) {
    CargarRutaEnFormulario(*f, "1", kFechaRuta, kCaja);
    MostrarActiva(f.get());
    const int documentos = f->ListView1->topLevelItemCount();
    const QString totales = f->LblTotal->text();
    ASSERT_EQ(Celda("000100000102A", "Saldo"), "188.800,00");
    for (const char* valor : {"''", "'abc'"}) {
        SCOPED_TRACE(valor);
        const QString sql =
            QString("UPDATE V_MV_CPTE SET ANULADA=%1 WHERE TC='FC' AND IDCOMPROBANTE='000100000102A'").arg(valor);
        if (GetParam() != Motor::SQLite) {
            EXPECT_ANY_THROW(c().Ejecutar(sql)) << "the server's SMALLINT holds no text";
            c().LimpiarErrores();
            continue;
        }
        c().Ejecutar(sql);
        EXPECT_EQ(Cargar(), QStringList{QString::fromUtf8(kNoCargadaAnulada).arg(valor)});
        EXPECT_EQ(f->ListView1->topLevelItemCount(), 0) << "neither paid nor unpaid: not listed";
        EXPECT_FALSE(f->LblTotal->text().contains("512.890,00"));
        c().Ejecutar("UPDATE V_MV_CPTE SET ANULADA=0 WHERE TC='FC' AND IDCOMPROBANTE='000100000102A'");
        EXPECT_TRUE(Cargar().isEmpty());
        EXPECT_EQ(f->ListView1->topLevelItemCount(), documentos);
        EXPECT_EQ(f->LblTotal->text(), totales);
    }
    c().Ejecutar("UPDATE V_MV_CPTE SET ANULADA=NULL WHERE TC='FC' AND IDCOMPROBANTE='000100000102A'");
    EXPECT_TRUE(Cargar().isEmpty());
    EXPECT_EQ(Celda("000100000102A", "Saldo"), "188.800,00") << "NULL is not annulled";
    EXPECT_EQ(f->LblTotal->text(), totales);
}

// A load refused for an amount it cannot read writes nothing: the day's
// lines and headers keep no salesman, the proforma's receipt stays
// unapplied. The unreadable document may be one the assignment would have
// brought into the route. Mended, the same load assigns and applies.
TEST_P(IlegibleAntesDeEscribir, UnaCargaRechazadaNoAsignaNiAplica) {
    f->Inicializa();
    f->UNegocioActual = "1";
    gSesion().caja = "1";
    f->txtfields[1]->setText("1");
    f->txtfields[0]->setText(kFechaRuta);
    MostrarActiva(f.get());
    ASSERT_EQ(AplicacionesAutomaticas(), 0);
    const QString importe = c().Escalar("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000102' "
                                        "AND SECUENCIA = 1")
                                .toString();
    struct Caso {
        const char* nombre;
        const char* sinVendedor; // the voucher left without its salesman
    };
    const Caso casos[] = {
        {"the unreadable document itself waits for its salesman", "00000102"},
        {"another document waits for its salesman", "00000101"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        c().Ejecutar("UPDATE MV_ASIENTOS SET IDVENDEDOR = '' WHERE TC = 'FC' AND NUMERO = ?", {caso.sinVendedor});
        c().Ejecutar("UPDATE V_MV_CPTE SET IDVENDEDOR = '' WHERE TC = 'FC' AND NUMERO = ?", {caso.sinVendedor});
        c().Ejecutar("UPDATE MV_ASIENTOS SET IMPORTE = NULL WHERE TC = 'FC' AND NUMERO = '00000102' AND SECUENCIA = 1");
        const int sinVendedor = SinVendedor();
        ASSERT_GT(sinVendedor, 0);
        const QStringList cajas = Cargar();
        ASSERT_EQ(cajas.size(), 1) << cajas.join(" | ").toStdString();
        EXPECT_TRUE(cajas[0].startsWith(QString::fromUtf8(
            "No se cargó la ruta: no se puede leer el comprobante FC 0001-00000102 A (cuenta 1120100002): el valor "
            "guardado en IMPORTE de MV_ASIENTOS (NULL) no es un número")))
            << cajas[0].toStdString();
        EXPECT_EQ(SinVendedor(), sinVendedor) << "no salesman assigned";
        EXPECT_EQ(AplicacionesAutomaticas(), 0) << "the proforma's receipt not applied";
        EXPECT_EQ(f->ListView1->topLevelItemCount(), 0);
        c().Ejecutar("UPDATE MV_ASIENTOS SET IMPORTE = ? WHERE TC = 'FC' AND NUMERO = '00000102' AND SECUENCIA = 1",
                     {importe});
    }
    EXPECT_TRUE(Cargar().isEmpty());
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'FC' AND NUMERO IN ('00000101', '00000102') AND SECUENCIA = 1 AND "
                                   "IDVENDEDOR = '   1'"),
              2);
    EXPECT_EQ(AplicacionesAutomaticas(), 1);
    EXPECT_EQ(Celda("000100000102A", "Saldo"), "188.800,00");
}

// A document whose account is gone from MA_CUENTAS is still listed (with
// the name on its voucher) and counted, but F2 files no receipt under an
// account no ledger has: the one box names it, the other ticked document is
// saved, the screen shows the database.
TEST_P(IlegibleAntesDeEscribir, SinCuentaEnElPlanNoSeCobra) {
    const QString cuenta =
        c().Escalar("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000101A'").toString();
    c().Ejecutar("DELETE FROM MA_CUENTAS WHERE CODIGO = ?", {cuenta});
    CargarRutaEnFormulario(*f, "1", kFechaRuta, kCaja);
    MostrarActiva(f.get());
    QTreeWidgetItem* andes = ItemDe("FC 000100000101A");
    QTreeWidgetItem* esquina = ItemDe("FC 000500000009A");
    ASSERT_TRUE(andes && esquina) << "listed all the same";
    const QString saldo = Celda("000100000101A", "Saldo");
    andes->setCheckState(0, Qt::Checked);
    esquina->setCheckState(0, Qt::Checked);
    auto recibosDe = [&](const char* numero) {
        return Filas("MV_APLICACION", "TC = 'CBCT' AND TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = ?", {numero});
    };
    CajasReales cajas(dialogos);
    ActivarVentana(f.get());
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(20);
    ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
    EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8("FC 0001-00000101 A")));
    EXPECT_TRUE(cajas.textos[0].contains(
        QString::fromUtf8("La cuenta %1 del comprobante no existe en el plan de cuentas: no se le imputa la cobranza")
            .arg(cuenta.trimmed())))
        << cajas.textos[0].toStdString();
    EXPECT_EQ(recibosDe("00000101"), 0);
    EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT' AND CUENTA = ?", {cuenta}), 0);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CBCT' AND CUENTA = ?", {cuenta}), 0);
    EXPECT_EQ(recibosDe("00000009"), 1) << "the other document is saved";
    EXPECT_EQ(Celda("000100000101A", "Saldo"), saldo) << "the screen as the database";
    EXPECT_EQ(Celda("000500000009A", "Saldo"), "0,00");
}

// Loaded whole, then another tool leaves FC 0001-00000102 A's total NULL (on
// SQLite also its annulment mark ''): F2 saves no receipt on a balance it
// cannot read (neither a collection nor an advance on a "paid" document),
// and the box names the column.
TEST_P(IlegibleAntesDeEscribir, F2NoCobraUnSaldoQueYaNoSeLee) {
    struct Caso {
        const char* estropear;
        const char* reparar;
        const char* motivo;
        bool soloSQLite;
    };
    const Caso casos[] = {
        {"UPDATE V_MV_CPTE SET IMPORTE = NULL WHERE TC='FC' AND IDCOMPROBANTE='000100000102A'",
         "UPDATE V_MV_CPTE SET IMPORTE = 338800 WHERE TC='FC' AND IDCOMPROBANTE='000100000102A'",
         "IMPORTE de V_MV_CPTE (NULL) no es un número", false},
        {"UPDATE V_MV_CPTE SET ANULADA='' WHERE TC='FC' AND IDCOMPROBANTE='000100000102A'",
         "UPDATE V_MV_CPTE SET ANULADA=0 WHERE TC='FC' AND IDCOMPROBANTE='000100000102A'",
         "ANULADA de V_MV_CPTE ('') no es un número", true},
    };
    for (const Caso& caso : casos) {
        if (caso.soloSQLite && GetParam() != Motor::SQLite) continue;
        SCOPED_TRACE(caso.estropear);
        CargarRutaEnFormulario(*f, "1", kFechaRuta, kCaja);
        MostrarActiva(f.get());
        QTreeWidgetItem* item = ItemDe("FC 000100000102A");
        ASSERT_TRUE(item);
        item->setCheckState(0, Qt::Checked);
        c().Ejecutar(caso.estropear);
        const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'"), asientos = Filas("MV_ASIENTOS"),
                  aplicaciones = Filas("MV_APLICACION");
        {
            CajasReales cajas(dialogos);
            ActivarVentana(f.get());
            ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
            CorrerBucle(20);
            ASSERT_FALSE(cajas.textos.isEmpty());
            const QString todas = cajas.textos.join(" | ");
            EXPECT_TRUE(todas.contains(QString::fromUtf8("no se puede leer el saldo del comprobante FC 0001-00000102 A")))
                << todas.toStdString();
            EXPECT_TRUE(todas.contains(QString::fromUtf8(caso.motivo))) << todas.toStdString();
            EXPECT_FALSE(todas.contains(QString::fromUtf8("con éxito"))) << todas.toStdString();
        }
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos);
        EXPECT_EQ(Filas("MV_ASIENTOS"), asientos);
        EXPECT_EQ(Filas("MV_APLICACION"), aplicaciones);
        c().Ejecutar(caso.reparar);
    }
}

// A quantity stored as text ('' or 'abc', SQLite only: a server's NUMERIC
// refuses it) is summed by SQLite as 0. In a route document's lines or in a
// delivery note's, the load names the document and the column in one box and
// lists nothing, before its first writes (nothing assigned or applied) as
// after them; NULL is no quantity and stays out of the sum.
TEST_P(IlegibleAntesDeEscribir, UnaCantidadQueNoEsNumeroNoSeSumaComoCero) {
    f->Inicializa();
    f->UNegocioActual = "1";
    gSesion().caja = "1";
    f->txtfields[1]->setText("1");
    f->txtfields[0]->setText(kFechaRuta);
    MostrarActiva(f.get());
    struct Caso {
        const char* columna;
        const char* tc;
        const char* id;
        const char* linea;     // the one line spoiled
        const char* documento; // as the box names it
    };
    const Caso casos[] = {
        {"CANT_BL", "FC", "000100000101A", "CANT_KG = 25", "FC 0001-00000101 A"},
        {"CANT_KG", "RM", "000100000301R", "IMPORTE = 1552.50", "RM 0001-00000301 R"},
    };
    auto probar = [&](const char* cuando) {
        for (const Caso& caso : casos) {
            const QString donde = QString("TC = '%1' AND IDCOMPROBANTE = '%2' AND %3").arg(caso.tc, caso.id, caso.linea);
            const QVariant antes = c().Escalar(QString("SELECT %1 FROM V_MV_CPTEINSUMOS WHERE ").arg(caso.columna) + donde);
            ASSERT_FALSE(antes.isNull());
            for (const char* valor : {"''", "'abc'"}) {
                SCOPED_TRACE(std::string(cuando) + " " + caso.columna + " " + valor);
                const QString sql = QString("UPDATE V_MV_CPTEINSUMOS SET %1 = %2 WHERE ").arg(caso.columna, valor) + donde;
                if (GetParam() != Motor::SQLite) {
                    EXPECT_ANY_THROW(c().Ejecutar(sql)) << "the server's NUMERIC holds no text";
                    c().LimpiarErrores();
                    continue;
                }
                c().Ejecutar(sql);
                const int sinVendedor = SinVendedor(), aplicaciones = AplicacionesAutomaticas();
                const QStringList cajas = Cargar();
                ASSERT_EQ(cajas.size(), 1) << cajas.join(" | ").toStdString();
                EXPECT_TRUE(cajas[0].startsWith(QString::fromUtf8("No se cargó la ruta: no se puede leer el comprobante %1")
                                                    .arg(caso.documento)))
                    << cajas[0].toStdString();
                EXPECT_TRUE(cajas[0].contains(QString::fromUtf8("el valor guardado en %1 de V_MV_CPTEINSUMOS (%2) no es "
                                                                "un número")
                                                  .arg(caso.columna, valor)))
                    << cajas[0].toStdString();
                EXPECT_EQ(f->ListView1->topLevelItemCount(), 0) << "nothing listed as 0";
                EXPECT_EQ(f->lstResumen->topLevelItemCount(), 0) << "no delivery note listed as 0";
                EXPECT_EQ(SinVendedor(), sinVendedor) << "no salesman assigned";
                EXPECT_EQ(AplicacionesAutomaticas(), aplicaciones) << "no receipt applied";
                c().Ejecutar(QString("UPDATE V_MV_CPTEINSUMOS SET %1 = ? WHERE ").arg(caso.columna) + donde, {antes});
            }
        }
    };
    ASSERT_EQ(AplicacionesAutomaticas(), 0);
    probar("before the load's writes");
    if (HasFatalFailure()) return;
    EXPECT_EQ(AplicacionesAutomaticas(), 0) << "a refused load applies nothing";
    ASSERT_TRUE(Cargar().isEmpty());
    EXPECT_EQ(AplicacionesAutomaticas(), 1);
    const QString bultos = Celda("000100000101A", "Cant Bl");
    EXPECT_EQ(bultos, "19,00");
    probar("after them");
    if (HasFatalFailure()) return;
    // NULL: that line has no quantity, the others are summed.
    c().Ejecutar("UPDATE V_MV_CPTEINSUMOS SET CANT_BL = NULL WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000101A' "
                 "AND CANT_BL = 5");
    EXPECT_TRUE(Cargar().isEmpty());
    EXPECT_EQ(Celda("000100000101A", "Cant Bl"), "14,00");
    EXPECT_GT(f->lstResumen->topLevelItemCount(), 0);
}

} // namespace
