// Reliability of the save: stations saving at once, a save killed in the
// middle of its run, a server stopped abruptly while a save runs.

#include "carga_ruta.h"
#include "cobranzas_ruta.h"
#include "esquema_bd.h"
#include "fixture_cobranzas.h"
#include "servidor_propio.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

namespace {

// The demo's customers of salesman 1 and 2, used in turn.
QString Cliente(int i) { return QString("11201000%1").arg(1 + i % 14, 2, 10, QChar('0')); }

CobranzaAGrabar Documento(int n) {
    CobranzaAGrabar d;
    d.proforma = n % 10 == 0;
    d.tc = d.proforma ? "FP" : "FC";
    d.sucursal = "0002";
    d.numero = QString::number(n).rightJustified(8, '0');
    d.letra = d.proforma ? "X" : "A";
    d.cuenta = Cliente(n);
    d.clave = "d" + d.tc.leftJustified(4, ' ') + d.IdComprobante() + d.cuenta;
    d.cobrado = Moneda::DesdeEntero(100 + n);
    // Invented documents: nothing is owed on them, the screen would show no
    // balance, and each receipt is an advance.
    d.importe = d.cobrado;
    return d;
}

// Settings of the helper that saves until it is killed.
const char* kVarServidor = "RENDALIA_AYUDANTE_SERVIDOR";
const char* kVarBase = "RENDALIA_AYUDANTE_BASE";
const char* kVarUsuario = "RENDALIA_AYUDANTE_USUARIO";
const char* kVarClave = "RENDALIA_AYUDANTE_CLAVE";
const char* kVarDesde = "RENDALIA_AYUDANTE_DESDE";

} // namespace

class ConfiabilidadTest : public FixtureCobranzas {};
RENDALIA_EN_AMBOS_MOTORES(ConfiabilidadTest);

TEST_P(ConfiabilidadTest, CuatroEstacionesGrabanDoscientosRecibosAlMismoTiempo) {
    constexpr int kEstaciones = 4, kPorEstacion = 50;
    std::mutex m;
    QList<ReciboGrabado> recibos;
    std::atomic<int> fallas{0};
    std::vector<std::thread> hilos;
    for (int e = 0; e < kEstaciones; ++e) {
        hilos.emplace_back([&, e, con = ConexionSinAbrir()]() mutable {
            // Each station's connection is opened and used on its own thread.
            if (!con->Conectar()) {
                ++fallas;
                return;
            }
            CobranzasAGrabar docs;
            for (int k = 0; k < kPorEstacion; ++k) docs << Documento(1 + e * kPorEstacion + k);
            GrabacionCobranzas g(*con, Datos());
            const ResultadoGrabacion r = g.Grabar(docs);
            con->Desconectar();
            std::lock_guard<std::mutex> lock(m);
            if (r.estado != ResultadoGrabacion::Estado::Completa) ++fallas;
            for (const ReciboGrabado& x : r.recibos) {
                if (!x.grabado) {
                    ++fallas;
                    ADD_FAILURE() << x.error.descripcion.toStdString() << " en " << x.sentencia.toStdString();
                }
                recibos << x;
            }
        });
    }
    for (auto& h : hilos) h.join();
    ASSERT_EQ(fallas.load(), 0);
    ASSERT_EQ(recibos.size(), kEstaciones * kPorEstacion);

    QSet<QString> numeros;
    QSet<int> asientos;
    for (const ReciboGrabado& r : recibos) {
        numeros << r.tc + r.IdComprobante();
        asientos << r.asiento;
    }
    EXPECT_EQ(numeros.size(), 200);
    EXPECT_EQ(asientos.size(), 200) << "CBCT and CBFP share the register CO";
    EXPECT_EQ(Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP') AND SUCURSAL = '0001' AND USUARIO <> 'ADMIN'"), 200);
    // Every entry number of the register and month belongs to one voucher.
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM (SELECT \"NUMERO ASIENTO\" FROM MV_ASIENTOS WHERE PERIODO = 2026 "
                          "AND MES_OPERATIVO = 3 AND TIPO_REG = 'CO' GROUP BY \"NUMERO ASIENTO\" "
                          "HAVING COUNT(DISTINCT TC || SUCURSAL || NUMERO || LETRA) > 1) x")
                  .toInt(),
              0);
    EXPECT_EQ(AsientosDesbalanceados(c()), 0);
    EXPECT_EQ(RecibosIncompletos(c()), 0);
    // The books point right after the highest number each gave.
    for (const QString tc : {"CBCT", "CBFP"}) {
        const int mayor = c().Escalar("SELECT MAX(NUMERO) FROM V_MV_CPTE WHERE TC = ?", {tc}).toString().toInt();
        EXPECT_EQ(UltimoLibro(tc).toInt(), mayor + 1) << tc.toStdString();
    }
    EXPECT_EQ(c().Escalar("SELECT MAX(NUMERO) FROM V_MV_CPTE WHERE TC = 'CBCT'").toString(), "00000180");
    EXPECT_EQ(c().Escalar("SELECT MAX(NUMERO) FROM V_MV_CPTE WHERE TC = 'CBFP'").toString(), "00000021");
}

// Stations that loaded the same route save the same documents at once, each
// collecting the balance it was shown: each document is collected once, by
// the station that locks it first; the others find its balance gone under
// the lock and are refused (told, nothing written), never a second receipt
// of advance. Together they never apply more than a document's amount, and
// every receipt is whole.
TEST_P(ConfiabilidadTest, VariasEstacionesCobranLosMismosDocumentosSinPasarSuImporte) {
    PlanillaRuta planilla;
    CargaRuta carga(c(), planilla);
    carga.avisos = {};
    carga.vendedor = "1";
    carga.fecha = kFechaRuta;
    ASSERT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);
    planilla.MarcarDesmarcar(true);
    const CobranzasAGrabar docs = CobranzasAGrabarDe(planilla);
    ASSERT_GE(docs.size(), 3);
    for (const CobranzaAGrabar& d : docs) ASSERT_GT(d.cobrado, Moneda()) << "marking all passes over what owes nothing";

    // Applications of each document of the route beyond its own amount.
    const QString excedidos =
        "SELECT COUNT(*) FROM V_MV_CPTE d WHERE d.TC IN ('FC', 'ND', 'FP', 'TK', 'TKFC') AND d.IMPORTE < "
        "(SELECT COALESCE(SUM(a.IMPORTE), 0) FROM MV_APLICACION a WHERE a.TC <> 'VJ' AND a.TCO_ORIGEN = d.TC "
        "AND a.SUCURSAL_ORIGEN = d.SUCURSAL AND a.NUMERO_ORIGEN = d.NUMERO AND a.LETRA_ORIGEN = d.LETRA)";
    ASSERT_EQ(c().Escalar(excedidos).toInt(), 0);
    const int recibosAntes = Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP')");
    // This program's receipts that collected more than they applied.
    const QString conAnticipo =
        "SELECT COUNT(*) FROM V_MV_CPTE h WHERE h.TC IN ('CBCT', 'CBFP') AND COALESCE(h.USUARIO, '') <> 'ADMIN' "
        "AND h.IMPORTE <> (SELECT COALESCE(SUM(a.IMPORTE), 0) FROM MV_APLICACION a WHERE a.TC = h.TC "
        "AND a.SUCURSAL = h.SUCURSAL AND a.NUMERO = h.NUMERO AND a.LETRA = h.LETRA)";

    int grabadosTotal = 0;
    for (int estaciones : {2, 4}) {
        SCOPED_TRACE(estaciones);
        std::latch largada(estaciones);
        std::atomic<int> grabados{0}, yaCobrados{0}, fallas{0};
        std::vector<std::thread> hilos;
        for (int e = 0; e < estaciones; ++e) {
            hilos.emplace_back([&, con = ConexionSinAbrir()]() mutable {
                const bool abierta = con->Conectar();
                largada.arrive_and_wait();
                if (!abierta) {
                    ++fallas;
                    return;
                }
                GrabacionCobranzas g(*con, Datos());
                const ResultadoGrabacion r = g.Grabar(docs);
                con->Desconectar();
                if (r.estado != ResultadoGrabacion::Estado::Completa) ++fallas;
                for (const ReciboGrabado& x : r.recibos) (x.grabado ? grabados : x.saldoCambiado ? yaCobrados : fallas)++;
            });
        }
        for (auto& h : hilos) h.join();
        ASSERT_EQ(fallas.load(), 0);
        // The second round's stations still show the balances of the load.
        const int primeros = grabadosTotal == 0 ? int(docs.size()) : 0;
        EXPECT_EQ(grabados.load(), primeros) << "each document collected once";
        EXPECT_EQ(yaCobrados.load(), estaciones * docs.size() - primeros);
        grabadosTotal += grabados.load();
        EXPECT_EQ(c().Escalar(excedidos).toInt(), 0);
        EXPECT_EQ(RecibosIncompletos(c()), 0);
        EXPECT_EQ(AsientosDesbalanceados(c()), 0);
        EXPECT_EQ(c().Escalar(conAnticipo).toInt(), 0) << "no advance nobody was told of";
        // Every shown balance was collected: each document is paid exactly.
        for (const CobranzaAGrabar& d : docs) {
            const Moneda saldo = Moneda::DesdeVariant(
                c().Escalar("SELECT COALESCE(SUM(IMPORTE), 0) FROM VE_CPTES_IMPAGOS WHERE TC = ? AND IDCOMPROBANTE = ?",
                            {d.tc, d.IdComprobante()}));
            EXPECT_TRUE(saldo.EsCero()) << d.Descripcion().toStdString();
        }
    }
    EXPECT_EQ(Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP')"), recibosAntes + grabadosTotal);
    EXPECT_EQ(grabadosTotal, docs.size());
}

// A process saving receipts one after another is killed with SIGKILL: what
// it left is whole, and the next save continues the numbering.
TEST_P(ConfiabilidadTest, UnaGrabacionMatadaDejaSoloRecibosEnteros) {
    // First round: a slow header insert keeps the helper inside its receipt's
    // transaction most of the time, so the kill finds one half written.
    QSqlQuery q(c().Base());
    if (GetParam() == Motor::SQLite) {
        ASSERT_TRUE(q.exec("CREATE TRIGGER TR_LENTO AFTER INSERT ON V_MV_CPTE BEGIN SELECT COUNT(*) FROM (WITH "
                           "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) SELECT i "
                           "FROM n); END"));
    } else {
        ASSERT_TRUE(q.exec("CREATE FUNCTION F_LENTO() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(0.03); RETURN "
                           "NEW; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(q.exec("CREATE TRIGGER TR_LENTO AFTER INSERT ON V_MV_CPTE FOR EACH ROW EXECUTE FUNCTION F_LENTO()"));
    }
    int desde = 1;
    for (int ronda = 0; ronda < 3; ++ronda) {
        SCOPED_TRACE(ronda);
        if (ronda == 1) {
            ASSERT_TRUE(q.exec(GetParam() == Motor::SQLite ? "DROP TRIGGER TR_LENTO" : "DROP TRIGGER TR_LENTO ON V_MV_CPTE"));
        }
        const int antes = Filas("V_MV_CPTE", "TC = 'CBCT' AND USUARIO <> 'ADMIN'");
        // The server sessions there before the helper's.
        const QString sesiones = "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()";
        const int sesionesAntes = GetParam() == Motor::PostgreSQL ? c().Escalar(sesiones).toInt() : 0;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kVarServidor, c().Servidor);
        env.insert(kVarBase, c().BaseDatos);
        env.insert(kVarUsuario, c().Usuario);
        env.insert(kVarClave, c().Clave);
        env.insert(kVarDesde, QString::number(desde));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=AyudanteGrabacion.DISABLED_GrabaHastaQueLoMaten", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Let it save some receipts, then kill it at a moment of its run.
        QElapsedTimer reloj;
        reloj.start();
        const int minimo = ronda == 0 ? 3 : 10;
        while (Filas("V_MV_CPTE", "TC = 'CBCT' AND USUARIO <> 'ADMIN'") < antes + minimo && reloj.elapsed() < 60000 &&
               p.state() == QProcess::Running)
            QThread::msleep(5);
        ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();
        QThread::msleep(QRandomGenerator::global()->bounded(25));
        p.kill(); // SIGKILL
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        // The server still runs what the helper had already sent (a COMMIT
        // travels with the receipt's writes): counted once its session is gone.
        if (GetParam() == Motor::PostgreSQL) {
            reloj.restart();
            while (c().Escalar(sesiones).toInt() > sesionesAntes && reloj.elapsed() < 10000) QThread::msleep(5);
        }

        EXPECT_EQ(RecibosIncompletos(c()), 0);
        EXPECT_EQ(AsientosDesbalanceados(c()), 0);
        const int hechos = Filas("V_MV_CPTE", "TC = 'CBCT' AND USUARIO <> 'ADMIN'");
        EXPECT_GE(hechos, antes + minimo);
        EXPECT_EQ(Filas("V_MV_CTROL_CPTE", "TC = 'CBCT'"), hechos) << "no number of an unsaved receipt is kept";
        // Receipts are numbered 1..n with no hole; the next one is n + 1.
        EXPECT_EQ(c().Escalar("SELECT MAX(NUMERO) FROM V_MV_CPTE WHERE TC = 'CBCT'").toString().toInt(), hechos);
        GrabacionCobranzas g(c(), Datos());
        const auto r = g.Grabar({Documento(900000 + ronda * 2 + 1)});
        ASSERT_EQ(r.Grabados(), 1) << r.recibos.value(0).error.descripcion.toStdString();
        EXPECT_EQ(r.recibos[0].numero.toInt(), hechos + 1);
        EXPECT_EQ(UltimoLibro("CBCT").toInt(), hechos + 2);
        desde += 10000;
    }
}

// The server stops as a crash would (pg_ctl -m immediate: the clients get no
// word, the driver's errors carry no SQLSTATE) while a save runs: once and
// back at once between two receipts, then down for two receipts. Each
// document is saved whole or reported with the lost link, never with a
// column said not to exist; the save reconnects once the server is back.
// A server of the test's own with the demo company, the session's
// connection on it and the scripted dialogs installed.
class ServidorCaido : public ::testing::Test {
protected:
    void Preparar(const QString& base) {
        if (qEnvironmentVariable("RENDALIA_PG").trimmed().isEmpty()) GTEST_SKIP() << "RENDALIA_PG no indica un servidor PostgreSQL";
        InstalarDialogos(dialogos);
        ASSERT_TRUE(srv.IniciarConBase(base, c)) << c.UltimoErrorConexion().toStdString();
        EsquemaBD::Actualizar(c);
        DemoBD::Cargar(c, kDia);
        // A commit must outlive an immediate stop: the server runs on with its
        // durable defaults (the test servers start without fsync).
        ASSERT_TRUE(srv.PgCtl({"-m", "fast", "stop"}) && srv.Arrancar());
    }
    void TearDown() override {
        c.Desconectar();
        InstalarDialogos(nullptr);
    }
    std::shared_ptr<DialogosGuion> dialogos = std::make_shared<DialogosGuion>();
    ConexionDatos& c = gSesion().conexion;
    ServidorPropio srv;
};

TEST_F(ServidorCaido, UnaParadaAbruptaDuranteLaGrabacion) {
    Preparar("rendalia_t_caida");
    if (IsSkipped() || HasFatalFailure()) return;

    CobranzasAGrabar docs;
    for (int n = 1; n <= 6; ++n) docs << Documento(n);
    GrabacionCobranzas g(c, FixtureCobranzas::Datos());
    bool paradas = true;
    QList<int> intentados;
    g.avance = [&](const CobranzaAGrabar& d) {
        intentados << d.numero.toInt();
        if (d.numero.toInt() == 2) paradas = paradas && srv.PgCtl({"-m", "immediate", "stop"}) && srv.Arrancar();
        if (d.numero.toInt() == 4) paradas = paradas && srv.PgCtl({"-m", "immediate", "stop"});
    };
    const ResultadoGrabacion r = g.Grabar(docs);
    ASSERT_TRUE(paradas);
    // A server back at once is reconnected; one that stays down stops the
    // save at the first document that meets it: the rest are not tried.
    EXPECT_EQ(intentados, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.estado, ResultadoGrabacion::Estado::SinConexion);
    EXPECT_TRUE(r.mensaje.contains("no se pudo restablecer")) << r.mensaje.toStdString();
    ASSERT_EQ(r.recibos.size(), 4);
    ASSERT_EQ(r.sinIntentar.size(), 2);
    EXPECT_EQ(r.sinIntentar[0].numero.toInt(), 5);
    for (const ReciboGrabado& rec : r.recibos) {
        const int n = rec.documento.numero.toInt();
        SCOPED_TRACE(n);
        const bool caido = n == 4;
        EXPECT_EQ(rec.grabado, !caido) << rec.error.descripcion.toStdString();
        if (!caido) continue;
        EXPECT_EQ(rec.error.numero, ErrorNativo::Conexion) << rec.error.descripcion.toStdString();
        EXPECT_FALSE(rec.error.descripcion.contains("no existe")) << rec.error.descripcion.toStdString();
        EXPECT_TRUE(rec.error.descripcion.contains(QString::fromUtf8("Se perdió la conexión")))
            << rec.error.descripcion.toStdString();
    }
    ASSERT_TRUE(srv.Arrancar());
    // Three whole receipts, numbered 1 to 3 with no hole, and nothing else.
    auto filas = [&](const QString& sql) { return c.Escalar(sql).toInt(); };
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT' AND USUARIO <> 'ADMIN'"), 3);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND CPTE_ORIGEN = '" + kFechaRuta + "'"), 6);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'VJ' AND TCO_ORIGEN = 'CBCT'"), 3);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'CBCT'"), 3);
    EXPECT_EQ(filas("SELECT MAX(NUMERO) FROM V_MV_CPTE WHERE TC = 'CBCT'"), 3);
}

// The server goes with the COMMIT of a receipt it did commit, and does not
// come back while the save runs: through the form's save command, the save
// stops there, says why once, counts what was not saved and names only the
// first documents; the log names every one. The receipt whose outcome could
// not be learnt is not left checked for a second collection.
TEST_F(ServidorCaido, ElServidorSeVaConElCommitYNoVuelve) {
    Preparar("rendalia_t_caida_commit");
    if (IsSkipped() || HasFatalFailure()) return;
    ConexionDatos otra;
    otra.Servidor = c.Servidor;
    otra.BaseDatos = c.BaseDatos;
    otra.Usuario = c.Usuario;
    otra.Clave = c.Clave;
    ASSERT_TRUE(otra.Conectar());

    constexpr int kDocumentos = 40, kCorte = 3;
    CobranzasAGrabar docs;
    for (int n = 1; n <= kDocumentos; ++n) docs << Documento(2 * n - 1); // CBCT only
    const QString tercero = Documento(2 * kCorte - 1).numero;
    bool parada = false;
    int commits = 0;
    c.fallaTrasEnviarCommit = [&] {
        if (++commits < kCorte) return false; // one COMMIT per receipt
        for (int i = 0; i < 500; ++i) {
            if (otra.Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO_ORIGEN = ?", {tercero})
                    .toInt() > 0) {
                otra.Desconectar();
                parada = srv.PgCtl({"-m", "immediate", "stop"});
                return true;
            }
            QThread::msleep(10);
        }
        return false;
    };
    QStringList log;
    const ResultadoGrabacion r =
        ActualizarDatos(c, FixtureCobranzas::Datos(), docs, [&](const QString& l) { log << l; });
    c.fallaTrasEnviarCommit = nullptr;
    ASSERT_TRUE(parada);
    EXPECT_EQ(r.estado, ResultadoGrabacion::Estado::SinConexion);
    ASSERT_EQ(r.recibos.size(), kCorte);
    EXPECT_EQ(r.Grabados(), kCorte - 1);
    EXPECT_TRUE(r.recibos.last().incierto);
    EXPECT_EQ(r.sinIntentar.size(), kDocumentos - kCorte);

    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    const QString m = dialogos->mostrados.last().texto;
    EXPECT_EQ(m.count("no se pudo restablecer"), 1) << m.toStdString();
    EXPECT_TRUE(m.contains(QString("No se grabaron las cobranzas de %1 comprobantes").arg(kDocumentos - kCorte + 1)))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QString("Se grabaron %1 cobranzas; comprobantes no grabados que siguen marcados: %2.")
                               .arg(kCorte - 1)
                               .arg(kDocumentos - kCorte)))
        << m.toStdString();
    EXPECT_TRUE(m.contains("no se sabe si se grabaron: 1;")) << m.toStdString();
    EXPECT_LE(m.count('\n'), 20) << m.toStdString();
    for (const QString& linea : m.split('\n')) EXPECT_LE(linea.size(), 240) << linea.toStdString();
    // The box the operator gets fits a small screen, its button in view.
    QMessageBox caja(QMessageBox::Critical, "Aviso al operador!!!", m);
    caja.setTextFormat(Qt::PlainText);
    EXPECT_LE(caja.sizeHint().height(), 700);
    // Every document not saved is in the log, each once.
    for (int n = kCorte; n <= kDocumentos; ++n) {
        const QString d = Documento(2 * n - 1).Descripcion();
        EXPECT_EQ(log.filter("NO GRABADO " + d + ":").size(), 1) << d.toStdString();
    }

    // The server back: the receipt it committed is there, whole, once.
    ASSERT_TRUE(srv.Arrancar());
    auto filas = [&](const QString& sql) { return c.Escalar(sql).toInt(); };
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT' AND USUARIO <> 'ADMIN'"), kCorte);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CBCT' AND NUMERO_ORIGEN = '" + tercero + "'"), 1);
}

// Run by the test above as a separate process: saves receipts one by one
// until it is killed.
TEST(AyudanteGrabacion, DISABLED_GrabaHastaQueLoMaten) {
    if (qEnvironmentVariableIsEmpty(kVarBase)) GTEST_SKIP();
    ConexionDatos con;
    con.Servidor = qEnvironmentVariable(kVarServidor);
    con.BaseDatos = qEnvironmentVariable(kVarBase);
    con.Usuario = qEnvironmentVariable(kVarUsuario);
    con.Clave = qEnvironmentVariable(kVarClave);
    ASSERT_TRUE(con.Conectar());
    GrabacionCobranzas g(con, FixtureCobranzas::Datos());
    for (int n = qEnvironmentVariable(kVarDesde).toInt();; n += 2) {
        // Odd numbers only: all CBCT.
        const auto r = g.Grabar({Documento(n)});
        if (r.Grabados() != 1) {
            std::fprintf(stderr, "fallo: %s\n", qPrintable(r.recibos.value(0).error.descripcion));
            return;
        }
    }
}
