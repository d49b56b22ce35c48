// What the route load and a receipt cost in statements, as the connection
// counts them (on PostgreSQL each is a round trip to the server, PREPARE and
// DEALLOCATE included): neither grows with the route's documents.

#include "carga_ruta.h"
#include "consultas_ruta.h"
#include "fixture_cobranzas.h"

#include <iostream>

namespace {

class SentenciasPrueba : public FixtureCobranzas {};
RENDALIA_EN_AMBOS_MOTORES(SentenciasPrueba);

} // namespace

TEST_P(SentenciasPrueba, LaCargaDeLaRutaNoCreceConSusDocumentos) {
    DemoBD::CargarGrande(c(), 1200, 600, 60, kDia); // the route's customers are every twentieth
    auto cargar = [&] {
        PlanillaRuta planilla;
        CargaRuta carga(c(), planilla);
        carga.vendedor = "1";
        carga.fecha = kFechaRuta;
        carga.tcGasto = "CC";
        const qint64 antes = c().SentenciasEnviadas();
        EXPECT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);
        return std::pair{int(c().SentenciasEnviadas() - antes), int(planilla.documentos.size())};
    };
    const auto primera = cargar();
    const auto [sentencias, documentos] = cargar();
    std::cout << "carga de la ruta: " << documentos << " documentos, " << primera.first << " sentencias la primera vez, "
              << sentencias << " despues\n";
    EXPECT_GE(documentos, 60);
    EXPECT_LE(sentencias, 20) << "the documents' payments and lines are read with the route";
    EXPECT_LE(primera.first, 20 + 15) << "the first load prepares its statements, no more";
}

TEST_P(SentenciasPrueba, UnReciboSonPocasSentencias) {
    GrabacionCobranzas g(c(), Datos());
    ASSERT_EQ(g.Preparar(), ResultadoGrabacion::Estado::Completa);
    QList<int> porRecibo, viajes;
    // Customers 0001 to 0008 of the demo, a new one each time: what the
    // first receipt of a customer costs, once the save's statements are prepared.
    for (int i = 1; i <= 8; ++i) {
        const QString cuenta = QString("11201000%1").arg(i, 2, 10, QChar('0'));
        const CobranzaAGrabar doc = Doc("FC", QString("9%1").arg(i, 7, 10, QChar('0')), "A", cuenta, "100");
        const qint64 antes = c().SentenciasEnviadas(), viajesAntes = c().ViajesAlServidor();
        const ReciboGrabado r = g.GrabarRecibo(doc);
        ASSERT_TRUE(r.grabado) << r.error.descripcion.toStdString();
        porRecibo << int(c().SentenciasEnviadas() - antes);
        viajes << int(c().ViajesAlServidor() - viajesAntes);
    }
    std::cout << "sentencias por recibo:";
    for (int n : porRecibo) std::cout << ' ' << n;
    std::cout << "\nviajes al servidor por recibo:";
    for (int n : viajes) std::cout << ' ' << n;
    std::cout << '\n';
    // On PostgreSQL: BEGIN; the voucher books locked and read; the entry
    // number's key locked; the document locked; one read of the number's
    // freedom, the last entry, the balance and the customer; the writes in
    // one statement; COMMIT. They travel in three round trips: BEGIN and the
    // books; the two locks and the read; the writes and COMMIT. SQLite needs
    // no row locks and sends the five writes one by one (calls inside the
    // process, not round trips).
    const bool pg = GetParam() == Motor::PostgreSQL;
    for (int i = 2; i < porRecibo.size(); ++i) {
        EXPECT_LE(porRecibo[i], pg ? 7 : 10) << i;
        if (pg) {
            EXPECT_EQ(viajes[i], 3) << i;
        }
    }
}

// Readied after the first paint, the load's statements are not prepared
// again by the session's first load: it sends what a later load sends. The
// readying reads, writes and locks no row.
TEST_P(SentenciasPrueba, LaPrimeraCargaTrasPrepararlaNoPreparaNada) {
    DemoBD::CargarGrande(c(), 1200, 600, 60, kDia);
    auto cargarEn = [&](ConexionDatos& conexion) {
        PlanillaRuta planilla;
        CargaRuta carga(conexion, planilla);
        carga.vendedor = "1";
        carga.fecha = kFechaRuta;
        carga.tcGasto = "CC";
        const qint64 s = conexion.SentenciasEnviadas(), v = conexion.ViajesAlServidor();
        EXPECT_EQ(carga.CargarDatos(), CargaRuta::Resultado::Completa);
        EXPECT_GE(planilla.documentos.size(), 60);
        return std::pair{conexion.SentenciasEnviadas() - s, conexion.ViajesAlServidor() - v};
    };
    // The day's receipts applied first (the first load of the day writes
    // them): the loads below read the same.
    cargarEn(c());
    auto sesion = c().Gemela();
    ASSERT_TRUE(sesion->Conectar()) << sesion->UltimoErrorConexion().toStdString();
    const qint64 antes = sesion->SentenciasEnviadas();
    int pasos = 0;
    while (SqlRuta::PrepararCarga(*sesion, pasos)) ++pasos;
    EXPECT_GT(sesion->SentenciasEnviadas(), antes);
    EXPECT_TRUE(sesion->Errores().isEmpty()) << sesion->Errores().first().descripcion.toStdString();
    const auto primera = cargarEn(*sesion);
    const auto segunda = cargarEn(*sesion);
    EXPECT_EQ(primera, segunda) << "the first load prepared " << primera.first - segunda.first << " statements";
    // A transaction open on the connection (a save) stops it before it sends anything.
    Transaccion t(*sesion);
    const qint64 enTransaccion = sesion->SentenciasEnviadas();
    EXPECT_FALSE(SqlRuta::PrepararCarga(*sesion, 0));
    EXPECT_EQ(sesion->SentenciasEnviadas(), enTransaccion);
}
