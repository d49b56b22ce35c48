// Reliability of the save: stations saving at once, a save killed in the
// middle of its run, a server stopped abruptly while a save runs.

#include "carga_ruta.h"
#include "cartel.h"
#include "consultas_caja.h"
#include "frmbilletes.h"
#include "frmsalidacaja.h"
#include "cobranzas_ruta.h"
#include "esquema_bd.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "ruta_en_formulario.h"
#include "proxy_corte.h"
#include "registro_errores.h"
#include "servidor_propio.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QElapsedTimer>
#include <QFile>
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

class ConfiabilidadTest : public FixtureCobranzas {
protected:
    const QString exito = QString::fromUtf8("Comprobantes Aplicados con éxito!!!");

    // The form on salesman 1's route, the cash account chosen.
    void CargarFormulario(FrmCobranzasReparto& f) {
        CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    }
    // Checks `n` rows with something to collect; their keys go to `marcados`.
    static void MarcarACobrar(FrmCobranzasReparto& f, int n, QSet<QString>& marcados) {
        for (int k = 0; k < n; ++k) {
            const int fila = FilaACobrar(f, marcados);
            ASSERT_GE(fila, 0);
            marcados << f.Planilla().documentos[fila].clave;
            f.ItemDeFila(fila)->setCheckState(0, Qt::Checked);
        }
    }
    // A row of the shown route with something to collect, not among `vistos`; -1 if none.
    static int FilaACobrar(FrmCobranzasReparto& f, const QSet<QString>& vistos = {}) {
        const auto& docs = f.Planilla().documentos;
        for (int i = 0; i < docs.size(); ++i)
            if (docs[i].PuedeMarcarse() && !docs[i].marcado && docs[i].saldo > Moneda() && !vistos.contains(docs[i].clave))
                return i;
        return -1;
    }
    // Receipts applied to a document, as another station reads them.
    static int RecibosDe(ConexionDatos& con, const CobranzaAGrabar& d) {
        return con
            .Escalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TC IN ('CBCT', 'CBFP') AND TCO_ORIGEN = ? AND "
                     "SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ?",
                     {d.tc, d.sucursal, d.numero, d.letra})
            .toInt();
    }
    bool Marcado(FrmCobranzasReparto& f, const QString& clave) {
        const int i = f.Planilla().BuscarDocumento(clave);
        return i >= 0 && f.Planilla().documentos[i].marcado;
    }
};
RENDALIA_EN_AMBOS_MOTORES(ConfiabilidadTest);

// The network cuts the link once the save's trip with the receipt's writes
// and its COMMIT went (a proxy between the program and the server): the
// server's answer swallowed whole, or cut after its first messages, the
// link closed at once, or the trip stopped before its COMMIT. Twenty rounds
// through the form's F2, a document each: what the operator is told is what
// the database holds, whichever statement the driver blamed, and a document
// told not saved and saved again has one receipt, never two.
TEST_P(ConfiabilidadTest, ElEnlaceCortadoTrasElViajeDelCommitNoCobraDosVeces) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    DemoBD::CargarGrande(c(), 800, 100, 30, kDia); // enough documents on salesman 1's route
    ProxyCorte proxy(c().Servidor);
    ASSERT_TRUE(proxy.Iniciar());
    c().Servidor = proxy.Direccion();
    ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
    auto otra = OtraConexion(); // straight to the server
    FrmCobranzasReparto f;
    CargarFormulario(f);
    if (HasFatalFailure()) return;

    using C = ProxyCorte::Corte;
    constexpr int kRondas = 20;
    QSet<QString> cobrados;
    QList<CobranzaAGrabar> documentos;
    int dichosGrabados = 0, dichosNoGrabados = 0;
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        const C corte = C(ronda % 4);
        const int mensajes = 1 + ronda / 4; // of the answer, when it is cut half-way
        SCOPED_TRACE(QString("ronda %1, corte %2").arg(ronda).arg(int(corte)).toStdString());
        const int fila = FilaACobrar(f, cobrados);
        ASSERT_GE(fila, 0) << "the route has a document left to collect";
        const CobranzaAGrabar doc = CobranzaAGrabar::DesdeClave(f.Planilla().documentos[fila].clave);
        cobrados << doc.clave;
        documentos << doc;
        f.ItemDeFila(fila)->setCheckState(0, Qt::Checked);
        ASSERT_TRUE(Marcado(f, doc.clave));

        proxy.Armar(corte, mensajes);
        dialogos->mostrados.clear();
        f.EjecutarComando("CmdCobrar");
        ASSERT_EQ(proxy.Cortes(), ronda + 1) << "the trip with the COMMIT was cut";
        ASSERT_FALSE(dialogos->mostrados.isEmpty());
        const QString m = dialogos->mostrados.last().texto;
        // The link came back at once: the database was asked and answered.
        EXPECT_FALSE(m.contains("no se sabe", Qt::CaseInsensitive)) << m.toStdString();
        const bool dichoGrabado = m == exito;
        EXPECT_EQ(RecibosDe(*otra, doc), dichoGrabado ? 1 : 0) << m.toStdString();
        if (dichoGrabado) {
            ++dichosGrabados;
            EXPECT_TRUE(f.HayError) << "set again by the reload";
            EXPECT_FALSE(Marcado(f, doc.clave));
            continue;
        }
        ++dichosNoGrabados;
        EXPECT_TRUE(f.HayError);
        EXPECT_TRUE(m.contains(doc.Descripcion())) << m.toStdString();
        EXPECT_TRUE(Marcado(f, doc.clave)) << "told not saved, it stays checked";
        // F2 again over a whole link: saved once.
        dialogos->mostrados.clear();
        f.EjecutarComando("CmdCobrar");
        ASSERT_FALSE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(dialogos->mostrados.last().texto, exito);
        EXPECT_EQ(RecibosDe(*otra, doc), 1);
    }
    EXPECT_EQ(proxy.Cortes(), kRondas);
    // Both outcomes met: the commits whose answer was lost, and the trips
    // that never carried their COMMIT to the server.
    EXPECT_GT(dichosGrabados, 0);
    EXPECT_GT(dichosNoGrabados, 0);
    for (const CobranzaAGrabar& d : documentos) EXPECT_EQ(RecibosDe(*otra, d), 1) << d.Descripcion().toStdString();
    EXPECT_EQ(otra->Escalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC IN ('CBCT', 'CBFP') AND USUARIO <> 'ADMIN'").toInt(),
              kRondas);
    EXPECT_EQ(RecibosIncompletos(*otra), 0);
    EXPECT_EQ(AsientosDesbalanceados(*otra), 0);
}

// The banner as the save shows it: each document it tries in turn, and the
// waits for another station.
class CartelDocumentos : public Cartel {
public:
    QStringList documentos;
    int esperas = 0;
    int esperasAbiertas = 0; // banners of a wait for another station started
    // Called at each wait shown (1, 2, ...); `cancelar` presses its Cancel.
    std::function<void(int)> alEsperar;
    bool cancelar = false;
    EstadoCartel estado;
    EstadoCartel Estado() const override { return estado; }
    void CartelInicio(const QString& titulo, int permiteCancelar) override {
        esperasAbiertas += titulo == QString::fromUtf8("Esperando a otra estación") ? 1 : 0;
        estado.abierto = true;
        estado.titulo = titulo;
        estado.permiteCancelar = permiteCancelar;
    }
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1, const std::optional<QVariant>& l2,
                       const std::optional<QVariant>& l3) override {
        const std::optional<QVariant>* lineas[3] = {&l1, &l2, &l3};
        for (int i = 0; i < 3; ++i)
            if (lineas[i]->has_value()) estado.lineas[i] = (*lineas[i])->toString();
        cancelado = false;
        if (estado.titulo != "Aplicando Cobranzas") {
            if (!estado.lineas[0].startsWith(QString::fromUtf8("Otra estación"))) return;
            ++esperas;
            if (alEsperar) alEsperar(esperas);
            cancelado = std::exchange(cancelar, false);
            return;
        }
        // The banner given back after a wait shows the same document again.
        if (documentos.isEmpty() || documentos.last() != estado.lineas[1]) documentos << estado.lineas[1];
    }
    void CartelCerrar() override { estado = {}; }
    void Siempre_Visible(bool) override {}
};

// Another station holds the database (SQLite: its write lock; a server:
// the receipt books, locked FOR UPDATE) past the wait's bound: the first
// document waits the bound, with the banner, and the save stops there, as at
// a dead server, and says so once, in Spanish first, instead of each next
// document waiting as long again. No second wait starts after the bound, no
// voucher book is advanced, and the failed document's error row is written
// (on SQLite once the database is free: the other station holds it whole).
// The bound is the connection's, shortened here; the documents tried are
// counted on the banner.
TEST_P(ConfiabilidadTest, LaEsperaVencidaPorOtraEstacionDetieneLaGrabacion) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    auto cartel = std::make_shared<CartelDocumentos>();
    InstalarCartel(cartel);
    const int tiempoEspera = c().TiempoEspera();
    const auto fin = qScopeGuard([this, tiempoEspera] {
        InstalarCartel(nullptr);
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
        c().FijarTiempoEspera(tiempoEspera);
    });
    FrmCobranzasReparto f;
    CargarFormulario(f);
    if (HasFatalFailure()) return;
    constexpr int kDocumentos = 3;
    QSet<QString> marcados;
    MarcarACobrar(f, kDocumentos, marcados);
    if (HasFatalFailure()) return;
    const int recibos = Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP')");
    const int errores = Filas("AUX_ERR");
    const QVariant libroCBCT = UltimoLibro("CBCT"), libroCBFP = UltimoLibro("CBFP");

    auto otra = OtraConexion();
    otra->IniciarTransaccion(); // SQLite: holds the write lock
    if (servidor) otra->AbrirRecordset("SELECT CODIGO FROM V_TA_CPTE" + otra->SqlBloqueo()); // the receipt books
    c().FijarEsperaOcupada(1000);
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    EXPECT_EQ(cartel->documentos.size(), 1) << cartel->documentos.join(", ").toStdString();
    EXPECT_GT(cartel->esperas, 0) << "the first document waited, with the banner";
    EXPECT_EQ(cartel->esperasAbiertas, 1) << "no second wait after the bound";
    EXPECT_TRUE(f.HayError);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString m = dialogos->mostrados[0].texto;
    const QString motivo = QString::fromUtf8("Otra estación tuvo ocupados los datos durante 1 s");
    EXPECT_EQ(m.count(motivo), 1) << m.toStdString();
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se grabó ninguna cobranza.\n") + motivo)) << m.toStdString();
    EXPECT_TRUE(m.contains(QString("Comprobantes que siguen marcados: %1.").arg(kDocumentos))) << m.toStdString();
    for (const QString& clave : marcados) {
        const QString d = CobranzaAGrabar::DesdeClave(clave).Descripcion();
        EXPECT_TRUE(m.contains(d)) << d.toStdString();
        EXPECT_TRUE(Marcado(f, clave)) << d.toStdString();
    }
    // The log says which waited and which were not tried.
    const QString log = f.LblDetalleRecepcion->toPlainText();
    EXPECT_EQ(log.count(motivo), 1) << log.toStdString();
    EXPECT_EQ(log.count("no se intento, otra estacion tiene ocupada la base de datos"), kDocumentos - 1)
        << log.toStdString();
    otra->DeshacerTransaccion();
    EXPECT_EQ(Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP')"), recibos);
    EXPECT_EQ(UltimoLibro("CBCT"), libroCBCT);
    EXPECT_EQ(UltimoLibro("CBFP"), libroCBFP);
    if (servidor) {
        EXPECT_EQ(Filas("AUX_ERR"), errores + kDocumentos);
    }

    // The other station done, the same F2 saves them all; the error rows of
    // the stopped save are there once: the stopped receipt's and one for
    // each receipt it kept from being tried.
    cartel->documentos.clear();
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(dialogos->mostrados.last().texto, exito);
    EXPECT_EQ(cartel->documentos.size(), kDocumentos);
    EXPECT_EQ(Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP')"), recibos + kDocumentos);
    EXPECT_EQ(Filas("AUX_ERR"), errores + kDocumentos);
    // What was not saved, then why.
    EXPECT_EQ(Filas("AUX_ERR", "DESCRIPCION LIKE ?", {QString::fromUtf8("No se grabó el recibo de %: Otra estación%")}),
              kDocumentos);
    EXPECT_EQ(Filas("AUX_ERR", "DESCRIPCION LIKE ?",
                    {QString::fromUtf8("No se grabó el recibo de %: no se intentó grabarlo: Otra estación%")}),
              kDocumentos - 1);
}

// The same wait, ended by the operator or by the other station: Cancel
// pressed on the wait's banner stops the save at its first document, said
// once, with its error row and no voucher book advanced; the other station
// done during the wait (it releases its lock at the wait's third turn, no
// lock of the save held meanwhile) lets the save go on, and every document
// is saved once.
TEST_P(ConfiabilidadTest, LaEsperaPorOtraEstacionSeCancelaOSigueCuandoSeLibera) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    auto cartel = std::make_shared<CartelDocumentos>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([] { InstalarCartel(nullptr); });
    FrmCobranzasReparto f;
    CargarFormulario(f);
    if (HasFatalFailure()) return;
    constexpr int kDocumentos = 3;
    QSet<QString> marcados;
    MarcarACobrar(f, kDocumentos, marcados);
    if (HasFatalFailure()) return;
    const int recibos = Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP')");
    const int errores = Filas("AUX_ERR");
    const QVariant libroCBCT = UltimoLibro("CBCT");
    auto otra = OtraConexion();
    auto bloquear = [&] {
        otra->IniciarTransaccion(); // SQLite: holds the write lock
        if (servidor) otra->AbrirRecordset("SELECT CODIGO FROM V_TA_CPTE" + otra->SqlBloqueo()); // the receipt books
    };

    // Cancel at the second wait shown.
    bloquear();
    cartel->alEsperar = [&](int n) {
        if (n == 2) cartel->cancelar = true;
    };
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    otra->DeshacerTransaccion();
    EXPECT_EQ(cartel->esperas, 2);
    EXPECT_EQ(cartel->esperasAbiertas, 1);
    EXPECT_EQ(cartel->documentos.size(), 1) << cartel->documentos.join(", ").toStdString();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString m = dialogos->mostrados[0].texto;
    const QString motivo = QString::fromUtf8("Se canceló la espera");
    EXPECT_EQ(m.count(motivo), 1) << m.toStdString();
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se grabó ninguna cobranza.\n") + motivo)) << m.toStdString();
    EXPECT_TRUE(m.contains(QString("Comprobantes que siguen marcados: %1.").arg(kDocumentos))) << m.toStdString();
    for (const QString& clave : marcados) EXPECT_TRUE(Marcado(f, clave));
    EXPECT_EQ(Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP')"), recibos);
    EXPECT_EQ(UltimoLibro("CBCT"), libroCBCT);
    if (servidor) {
        EXPECT_EQ(Filas("AUX_ERR"), errores + kDocumentos);
    }

    // Released at the third wait shown: the save goes on and saves them all.
    bloquear();
    cartel->esperas = cartel->esperasAbiertas = 0;
    cartel->documentos.clear();
    cartel->alEsperar = [&](int n) {
        if (n == 3) otra->DeshacerTransaccion();
    };
    dialogos->mostrados.clear();
    f.EjecutarComando("CmdCobrar");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, exito);
    EXPECT_EQ(cartel->esperas, 3);
    EXPECT_EQ(cartel->esperasAbiertas, 1);
    EXPECT_EQ(cartel->documentos.size(), kDocumentos);
    EXPECT_EQ(Filas("V_MV_CPTE", "TC IN ('CBCT', 'CBFP')"), recibos + kDocumentos);
    for (const QString& clave : marcados) {
        EXPECT_EQ(RecibosDe(c(), CobranzaAGrabar::DesdeClave(clave)), 1);
        EXPECT_FALSE(Marcado(f, clave));
    }
    EXPECT_EQ(RecibosIncompletos(c()), 0);
    EXPECT_EQ(AsientosDesbalanceados(c()), 0);
    EXPECT_EQ(Filas("AUX_ERR"), errores + kDocumentos); // the cancelled save's rows, one per receipt (SQLite: once free)
}

// Every write of the form that can meet another station's lock, besides the
// receipts: how the operator starts it, what it would write (counted), and,
// on a server, what the other session holds (SQLite: the whole database).
struct CaminoDeEscritura {
    const char* nombre;
    QStringList bloqueoServidor; // statements of the other session, inside its transaction
    int preguntas;               // questions answered "Sí" before the write
    // Runs the command; `bloquear` takes the other station's lock where the
    // operator would meet it.
    std::function<void(FrmCobranzasReparto&, const std::function<void()>& bloquear)> ejecutar;
    std::function<int(ConexionDatos&)> escrito;
};

// Another station holds what a command writes: each command waits once,
// with the banner and its Cancel, within the one bound; Cancel or the bound
// ends the whole command with one message, the program's reason alone
// (none of the engine's text), and nothing after it runs (no reload, no
// finish, no second wait). Nothing is written and no voucher book advances.
TEST_P(ConfiabilidadTest, CadaEscrituraEsperaAOtraEstacionUnaVezYSeDetieneEntera) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    auto cartel = std::make_shared<CartelDocumentos>();
    InstalarCartel(cartel);
    int abiertos = 0; // the cash box's dialogs shown
    std::function<void(QDialog&)> enDialogo;
    caja::MostrarModal() = [&](QDialog& d) {
        ++abiertos;
        if (enDialogo) enDialogo(d);
    };
    const auto fin = qScopeGuard([this] {
        InstalarCartel(nullptr);
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
    });
    auto contar = [](ConexionDatos& con, const QString& sql) { return con.Escalar(sql).toInt(); };

    const QList<CaminoDeEscritura> caminos{
        {"+ Gasto", {"SELECT CODIGO FROM V_TA_CPTE FOR UPDATE"}, 0,
         [&](FrmCobranzasReparto& f, const std::function<void()>& bloquear) {
             enDialogo = [&](QDialog& d) {
                 auto& s = dynamic_cast<FrmSalidaCaja&>(d);
                 s.FijarTexto(s.Campo("Importe"), "1000");
                 bloquear();
                 s.EjecutarAccion("GRABAR");
                 s.EjecutarAccion("SALIR");
             };
             f.EjecutarComando("CmdGasto");
         },
         [&](ConexionDatos& con) { return contar(con, "SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CC'"); }},
        {"Billetes: apertura", {"LOCK TABLE TA_NUMERACION_BLOQUEO IN EXCLUSIVE MODE"}, 0,
         [&](FrmCobranzasReparto& f, const std::function<void()>& bloquear) {
             enDialogo = nullptr;
             bloquear();
             f.EjecutarComando("CmdBilletes");
         },
         [&](ConexionDatos& con) { return contar(con, "SELECT COUNT(*) FROM V_MV_CIERRECAJA"); }},
        {"Billetes: grabar", {"LOCK TABLE V_MV_CIERRECAJA00 IN EXCLUSIVE MODE"}, 0,
         [&](FrmCobranzasReparto& f, const std::function<void()>& bloquear) {
             enDialogo = [&](QDialog& d) {
                 auto& b = dynamic_cast<FrmBilletes&>(d);
                 b.TxtCantidad[0]->setText("3");
                 bloquear();
                 b.CmdAceptar_Click();
             };
             f.EjecutarComando("CmdBilletes");
         },
         [&](ConexionDatos& con) { return contar(con, "SELECT COUNT(*) FROM V_MV_CIERRECAJA00"); }},
        {"Finalizar Reparto",
         {"LOCK TABLE MV_ASIENTOS IN EXCLUSIVE MODE", "LOCK TABLE V_MV_CPTE IN EXCLUSIVE MODE",
          "LOCK TABLE MV_VIAJES IN EXCLUSIVE MODE"},
         1,
         [&](FrmCobranzasReparto& f, const std::function<void()>& bloquear) {
             bloquear();
             f.EjecutarComando("CmdFinaliza");
         },
         [&](ConexionDatos& con) {
             return contar(con, "SELECT COUNT(*) FROM MV_VIAJES WHERE FECHA_FINALIZACION IS NOT NULL");
         }},
        {"Borrar Cobranza", {"LOCK TABLE MV_ASIENTOS IN EXCLUSIVE MODE"}, 1,
         [&](FrmCobranzasReparto& f, const std::function<void()>& bloquear) {
             ASSERT_GT(f.ListView3->topLevelItemCount(), 0);
             f.ListView3->setCurrentItem(f.ListView3->topLevelItem(0));
             bloquear();
             f.EjecutarComando("CmdBorrar");
         },
         [&](ConexionDatos& con) { return contar(con, "SELECT COUNT(*) FROM MV_ASIENTOS"); }},
        {"Cargar Datos", {"LOCK TABLE MV_ASIENTOS IN EXCLUSIVE MODE", "LOCK TABLE V_MV_CPTE IN EXCLUSIVE MODE"}, 0,
         [&](FrmCobranzasReparto& f, const std::function<void()>& bloquear) {
             bloquear();
             f.CmdBuscar_Click();
             EXPECT_EQ(f.ListView1->topLevelItemCount(), 0) << "a route half assigned is not shown";
         },
         [&](ConexionDatos& con) { return contar(con, "SELECT COUNT(*) FROM V_MV_CPTE WHERE IDVENDEDOR IS NULL"); }},
    };

    const QString motor = servidor ? QString("lock timeout") : QString("database is locked");
    for (const CaminoDeEscritura& camino : caminos) {
        for (const bool cancelar : {true, false}) {
            SCOPED_TRACE(QString("%1, %2").arg(camino.nombre, cancelar ? "Cancelar" : "vence la espera").toStdString());
            FrmCobranzasReparto f;
            CargarFormulario(f);
            if (HasFatalFailure()) return;
            auto otra = OtraConexion();
            const int antes = camino.escrito(*otra);
            const QVariant libro = UltimoLibro("CC");
            auto bloquear = [&] {
                otra->IniciarTransaccion(); // SQLite: holds the write lock
                if (servidor)
                    for (const QString& sql : camino.bloqueoServidor) otra->AbrirRecordset(sql);
            };
            cartel->documentos.clear();
            cartel->esperas = cartel->esperasAbiertas = 0;
            cartel->cancelar = false;
            cartel->alEsperar = [&](int n) {
                if (cancelar && n == 2) cartel->cancelar = true;
            };
            c().FijarEsperaOcupada(cancelar ? ConexionDatos::kEsperaOcupadaSegundos * 1000 : 1000);
            dialogos->mostrados.clear();
            for (int i = 0; i < camino.preguntas; ++i) dialogos->respuestas << Respuesta::Si;
            abiertos = 0;
            camino.ejecutar(f, bloquear);
            if (otra->EnTransaccion()) otra->DeshacerTransaccion();
            c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
            enDialogo = nullptr;

            EXPECT_EQ(cartel->esperasAbiertas, 1) << "one wait, with the banner";
            if (cancelar) {
                EXPECT_EQ(cartel->esperas, 2) << "Cancel at the second turn ended it";
            }
            // The questions asked, then the one message of the stop.
            ASSERT_EQ(dialogos->mostrados.size(), camino.preguntas + 1);
            const QString m = dialogos->mostrados.last().texto;
            const QString motivo = cancelar ? QString::fromUtf8("Se canceló la espera")
                                            : QString::fromUtf8("durante 1 s");
            EXPECT_EQ(m.count(motivo), 1) << m.toStdString();
            EXPECT_FALSE(m.contains(motor)) << "the reason alone, none of the engine's text: " << m.toStdString();
            EXPECT_EQ(camino.escrito(*otra), antes) << "nothing written";
            EXPECT_EQ(UltimoLibro("CC"), libro) << "no voucher book advanced";
            EXPECT_TRUE(dialogos->respuestas.isEmpty());
        }
    }
    EXPECT_EQ(abiertos, 0) << "a count whose opening was stopped is not shown";
}

// The error row of a receipt save stopped by another station's lock (on
// SQLite the whole database is the other station's, so the row waits in
// memory) is written once the database is free: closing the window is
// enough, no later save is needed. Meanwhile it is not in the error log:
// written once, never logged as well.
TEST_P(ConfiabilidadTest, LaFilaDeErrorDeUnaGrabacionDetenidaSeEscribeAlCerrar) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    const auto fin = qScopeGuard([this] { c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000); });
    const int errores = Filas("AUX_ERR");
    QFile log(RutaLogErrores());
    const qint64 enElLog = log.exists() ? log.size() : 0;
    {
        FrmCobranzasReparto f;
        CargarFormulario(f);
        if (HasFatalFailure()) return;
        QSet<QString> marcados;
        MarcarACobrar(f, 1, marcados);
        if (HasFatalFailure()) return;
        auto otra = OtraConexion();
        otra->IniciarTransaccion();
        if (servidor) otra->AbrirRecordset("SELECT CODIGO FROM V_TA_CPTE" + otra->SqlBloqueo());
        c().FijarEsperaOcupada(1000);
        f.EjecutarComando("CmdCobrar");
        EXPECT_TRUE(f.HayError);
        if (!servidor) { // still held: the row waits, and only there
            EXPECT_TRUE(c().HayFilasAplazadas());
        }
        if (log.open(QIODevice::ReadOnly)) {
            log.seek(enElLog);
            const QString escrito = QString::fromUtf8(log.readAll());
            log.close();
            EXPECT_FALSE(escrito.contains("INSERT INTO AUX_ERR")) << escrito.toStdString();
        }
        otra->DeshacerTransaccion();
        f.close();
    }
    EXPECT_EQ(Filas("AUX_ERR"), errores + 1);
    EXPECT_EQ(Filas("AUX_ERR", "DESCRIPCION LIKE ?", {QString::fromUtf8("No se grabó el recibo de %: Otra estación%")}), 1);
    EXPECT_FALSE(c().HayFilasAplazadas());
}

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
    EXPECT_EQ(filas("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'CBCT'"), 3);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'VJ' AND TCO_ORIGEN = 'CBCT'"), 0);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'CBCT'"), 3);
    EXPECT_EQ(filas("SELECT MAX(NUMERO) FROM V_MV_CPTE WHERE TC = 'CBCT'"), 3);
}

// The link goes with the COMMIT of a receipt the server did commit, and the
// server cannot be reached again while the save runs: through the form's save command, the save
// stops there, says why once, counts what was not saved and names only the
// first documents; the log names every one. The receipt whose outcome could
// not be learnt is not left checked for a second collection.
TEST_F(ServidorCaido, ElServidorSeVaConElCommitYNoVuelve) {
    Preparar("rendalia_t_caida_commit");
    if (IsSkipped() || HasFatalFailure()) return;
    // The program reaches the server through a proxy that cuts the link
    // once the third receipt's COMMIT went (the server commits it) and then
    // refuses every link while the save runs.
    const QString directo = c.Servidor;
    ProxyCorte proxy(directo);
    ASSERT_TRUE(proxy.Iniciar());
    c.Servidor = proxy.Direccion();
    ASSERT_TRUE(c.Conectar()) << c.UltimoErrorConexion().toStdString();

    constexpr int kDocumentos = 40, kCorte = 3;
    CobranzasAGrabar docs;
    for (int n = 1; n <= kDocumentos; ++n) docs << Documento(2 * n - 1); // CBCT only
    const QString tercero = Documento(2 * kCorte - 1).numero;
    proxy.Armar(ProxyCorte::Corte::RespuestaTragada, 0, kCorte - 1); // one COMMIT per receipt
    proxy.RechazarTrasCorte(600000);
    QStringList log;
    const ResultadoGrabacion r =
        ActualizarDatos(c, FixtureCobranzas::Datos(), docs, [&](const QString& l) { log << l; });
    const bool parada = proxy.Cortes() == 1;
    ASSERT_TRUE(parada);
    EXPECT_EQ(r.estado, ResultadoGrabacion::Estado::SinConexion);
    ASSERT_EQ(r.recibos.size(), kCorte);
    EXPECT_EQ(r.Grabados(), kCorte - 1);
    EXPECT_TRUE(r.recibos.last().incierto);
    EXPECT_EQ(r.sinIntentar.size(), kDocumentos - kCorte);

    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    const QString m = dialogos->mostrados.last().texto;
    // The headline counts what was saved, what was not and what is not known.
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("Se grabaron %1 cobranzas; %2 no se grabaron; de 1 no se sabe si se "
                                               "grabó.")
                                 .arg(kCorte - 1)
                                 .arg(kDocumentos - kCorte)))
        << m.toStdString();
    EXPECT_EQ(m.count("no se pudo restablecer"), 1) << m.toStdString();
    EXPECT_TRUE(m.contains(QString("No se grabaron las cobranzas de %1 comprobantes").arg(kDocumentos - kCorte)))
        << m.toStdString();
    // The receipt not known is listed apart, under its own heading.
    const QString noSeSabe = QString::fromUtf8("No se sabe si se grabaron las cobranzas de estos comprobantes:");
    ASSERT_TRUE(m.contains(noSeSabe)) << m.toStdString();
    EXPECT_TRUE(m.section(noSeSabe, 1).section('\n', 1, 1).contains(Documento(2 * kCorte - 1).Descripcion()))
        << m.toStdString();
    EXPECT_FALSE(m.section(noSeSabe, 0, 0).contains(Documento(2 * kCorte - 1).Descripcion())) << m.toStdString();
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

    // The server reached again: the receipt it committed is there, whole, once.
    c.Servidor = directo;
    ASSERT_TRUE(c.Conectar()) << c.UltimoErrorConexion().toStdString();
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
