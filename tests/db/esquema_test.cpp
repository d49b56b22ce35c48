#include "base_prueba.h"
#include "cartel.h"
#include "esquema_bd.h"
#include "recordset.h"

#include <QSet>

class Esquema : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(Esquema);

TEST_P(Esquema, UnaMigracionFaltanteSeAplicaAunqueHayaOtrasMasNuevas) {
    const int total = Filas("VERSION_ESQUEMA");
    ASSERT_GT(total, 1);
    // As if migration 3 had been merged after later ones were applied.
    c().Ejecutar("DROP TABLE TA_MONEDAS_BILLETE");
    c().Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version = 3");
    c().Ejecutar("DROP TABLE V_MV_CIERRECAJA");
    c().Ejecutar("DROP TABLE V_MV_CIERRECAJA00");
    c().Ejecutar("DROP TABLE V_MV_COMANDACAB");
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(Filas("VERSION_ESQUEMA"), total);
    EXPECT_TRUE(c().ExisteTabla("TA_MONEDAS_BILLETE"));
    // Applying again changes nothing.
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(Filas("VERSION_ESQUEMA"), total);
    EXPECT_EQ(EsquemaBD::VersionActual(c()), EsquemaBD::VersionDisponible());
}

namespace {

// The banner as the operator reads it: each opening and each set of lines shown.
class CartelAnotado : public Cartel {
public:
    void CartelInicio(const QString& titulo, int permiteCancelar) override {
        estado.abierto = true;
        estado.titulo = titulo;
        estado.permiteCancelar = permiteCancelar;
        aperturas << QString("%1 (%2)").arg(titulo).arg(permiteCancelar);
    }
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1, const std::optional<QVariant>& l2,
                       const std::optional<QVariant>& l3) override {
        cancelado = false;
        const std::optional<QVariant>* l[3] = {&l1, &l2, &l3};
        for (int i = 0; i < 3; ++i)
            if (*l[i]) estado.lineas[i] = (*l[i])->toString();
        lineas << estado.lineas[1];
    }
    void CartelCerrar() override { estado = {}; }
    void Siempre_Visible(bool) override {}
    EstadoCartel Estado() const override { return estado; }
    EstadoCartel estado;
    QStringList aperturas, lineas;
};

// A database made by the version before the short searches' fragments.
void AntesDeLosFragmentos(ConexionDatos& c) {
    if (c.motor() == Motor::SQLite) {
        for (const char* t : {"NOMBRE", "IDCOMPROBANTE"})
            for (const char* d : {"AI", "AD", "AU"}) c.Ejecutar(QString("DROP TRIGGER NG_V_MV_CPTE_%1_%2").arg(t, d));
        c.Ejecutar("DROP TABLE NG_V_MV_CPTE_NOMBRE");
        c.Ejecutar("DROP TABLE NG_V_MV_CPTE_IDCOMPROBANTE");
        c.Ejecutar("DROP TABLE NUMEROS_NGRAMAS");
    } else {
        c.Ejecutar("DROP INDEX IX_V_MV_CPTE_IDCPTE_PATRON");
        c.Ejecutar("DROP INDEX IX_V_MV_CPTE_NOMBRE_NG");
        c.Ejecutar("DROP INDEX IX_V_MV_CPTE_IDCPTE_NG");
        c.Ejecutar("DROP FUNCTION NGRAMAS_BUSQUEDA(TEXT)");
    }
    c.Ejecutar("DELETE FROM VERSION_ESQUEMA WHERE Version IN (262, 263)");
}

} // namespace

// Opening a database of the version before: the operator sees the upgrade
// in the banner, step by step, without a Cancel that could not be honoured,
// and gets the start-up's banner back after it; the fragments the upgrade
// builds are every one of each voucher's (each once), as its triggers keep
// them; an up-to-date database then costs one read.
TEST_P(Esquema, LaActualizacionSeVeEnElCartelYSusFragmentosSonLosDeCadaComprobante) {
    // Vouchers made before: a number with a repeated fragment, names with
    // letters SQLite does not upper-case.
    int numero = 0;
    for (const char* n : {"JOSÉ PÉREZ", "ZAPATERIA NUEVA", "ñandú ñandú"}) {
        ++numero;
        c().Ejecutar("INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE) "
                     "VALUES (?, 'FC', ?, '0002', ?, 'A', ?, 10)",
                     {QDate(2026, 1, 2), QString("0002%1A").arg(numero, 8, 10, QChar('0')),
                      QString("%1").arg(numero, 8, 10, QChar('0')), QString::fromUtf8(n)});
    }
    AntesDeLosFragmentos(c());
    auto cartel = std::make_shared<CartelAnotado>();
    InstalarCartel(cartel);
    bool cancelado = false;
    cartel->CartelInicio("Conectando Base de Datos", 0);
    cartel->CartelMostrar(cancelado, QVariant("Iniciando Aplicacion"), QVariant("rendalia"), QVariant("Espere por favor"));
    const int espera = c().TiempoEspera();
    EsquemaBD::Actualizar(c());
    InstalarCartel(nullptr);
    EXPECT_EQ(cartel->aperturas,
              QStringList({"Conectando Base de Datos (0)", "Actualizando la base de datos (0)", "Conectando Base de Datos (0)"}));
    EXPECT_TRUE(cartel->lineas.contains("Paso 1 de 2"));
    EXPECT_TRUE(cartel->lineas.contains("Paso 2 de 2"));
    EXPECT_EQ(cartel->estado.lineas[1], "rendalia") << "the start-up's banner is back";
    EXPECT_EQ(c().TiempoEspera(), espera);
    EXPECT_EQ(Filas("VERSION_ESQUEMA", "Version IN (262, 263)"), 2);
    if (GetParam() == Motor::SQLite) {
        QSet<QString> esperados, leidos;
        for (auto rs = c().AbrirRecordset("SELECT ID, UPPER(IDCOMPROBANTE) FROM V_MV_CPTE"); !rs->Fin(); rs->Siguiente()) {
            const QString t = rs->Valor(1).toString();
            for (int i = 0; i < t.size(); ++i) esperados.insert(t.mid(i, 2) + "|" + rs->Valor(0).toString());
        }
        for (auto rs = c().AbrirRecordset("SELECT NGRAMA, ID FROM NG_V_MV_CPTE_IDCOMPROBANTE"); !rs->Fin(); rs->Siguiente())
            leidos.insert(rs->Valor(0).toString() + "|" + rs->Valor(1).toString());
        EXPECT_EQ(leidos, esperados);
        EXPECT_EQ(Filas("NG_V_MV_CPTE_IDCOMPROBANTE"), esperados.size()) << "each fragment once";
        EXPECT_EQ(c().Escalar("SELECT COUNT(DISTINCT ID) FROM NG_V_MV_CPTE_NOMBRE").toInt(),
                  Filas("V_MV_CPTE_NOMBRES", "length(NOMBRE) > 0"));
    } else {
        EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('ix_v_mv_cpte_nombre_ng', "
                              "'ix_v_mv_cpte_idcpte_ng', 'ix_v_mv_cpte_idcpte_patron')").toInt(), 3);
    }
    const qint64 antes = c().SentenciasEnviadas();
    EsquemaBD::Actualizar(c());
    EXPECT_EQ(c().SentenciasEnviadas() - antes, 1);
}

// While a statement works, the beat runs (the upgrade's banner repaints):
// on SQLite from the engine's steps, on PostgreSQL while the answer is
// awaited. A beat due at every chance, and statements that cannot end at
// once, so nothing here depends on the machine's speed.
TEST_P(Esquema, UnaSentenciaLargaDejaLatirAlCartel) {
    int latidos = 0;
    c().FijarLatido([&] { ++latidos; }, 0);
    if (GetParam() == Motor::SQLite)
        c().Ejecutar("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 200000) SELECT COUNT(*) FROM k");
    else
        c().Ejecutar("SELECT pg_sleep(0.2)");
    c().FijarLatido({});
    EXPECT_GT(latidos, 0);
    const int hasta = latidos;
    c().Ejecutar("SELECT 1");
    EXPECT_EQ(latidos, hasta) << "none once it is taken away";
    // A failed statement still fails as before.
    EXPECT_THROW(c().Ejecutar("SELECT * FROM TABLA_QUE_NO_EXISTE"), ErrorBaseDatos);
}
