// The error row of a write stopped while another station holds the
// database, each write driven through its own window: the operator starts
// it, another station holds what it writes, the banner's Cancel is pressed.
// The write leaves exactly one AUX_ERR row, written once the database is
// free again (the next command is enough), never while it is held and never
// in the error log as well; a program that ends while it is still held puts
// one line in the error log instead, and no row.
//
// On SQLite the other station holds the whole file. On PostgreSQL it holds
// the rows the write needs and, while it does, the error table too (a
// server's row locks alone never keep an error row out): the row waits there
// as well.

#include "anulaciones.h"
#include "consultas_caja.h"
#include "dll_display.h"
#include "fixture_espera.h"
#include "frm_cobranzas_reparto.h"
#include "frmbilletes.h"
#include "frmsalidacaja.h"
#include "lib_clscons3.h"
#include "lib_frmcons3.h"
#include "operador.h"
#include "registro_errores.h"
#include "ruta_en_formulario.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <functional>
#include <optional>

namespace {

// Another station holds these rows (PostgreSQL; on SQLite, the whole file).
struct Retenido {
    QString sql;
    QVariantList valores;
};
using Retener = std::function<void(const Retenido&)>;

struct CaminoEscritura {
    const char* nombre;
    // Before the other station holds anything: what the operator did before.
    std::function<void(FrmCobranzasReparto&)> preparar;
    // The write through its window; `retener` where the operator meets the other station.
    std::function<void(FrmCobranzasReparto&, const Retener& retener)> escribir;
    // What the row says was not saved: its description begins so, and its
    // script holds these statements with their values (the whole script the
    // write was to run, whether the lock stopped its BEGIN or a later one).
    const char* que = nullptr;
    QStringList guion = {};
};

} // namespace

class FilaErrorPorVentana : public FixtureEsperaCobranzas {
protected:
    void TearDown() override {
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        Lib_ClsCons3::MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureEsperaCobranzas::TearDown();
    }
    // Records of error rows the error log holds (each row kept back that
    // could not be written when the program ended is one).
    static int FilasEnElLog() {
        QFile log(RutaLogErrores());
        if (!log.open(QIODevice::ReadOnly)) return 0;
        return int(QString::fromUtf8(log.readAll()).count("Fila de AUX_ERR"));
    }
    // The rows of one voucher of a lower list (its first), which deleting it removes.
    static Retenido AsientosDelPrimero(FrmCobranzasReparto& f, QTreeWidget* lista) {
        const auto& filas = lista == f.ListView3 ? f.Planilla().cobranzas : f.Planilla().gastos;
        const ComprobanteRuta v = ComprobanteRuta::DesdeClave(filas.value(0).clave);
        EXPECT_TRUE(v.Valido());
        return {"SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?",
                {v.tc, v.sucursal, v.numero, v.letra}};
    }

    // Every write of the route's windows.
    QList<CaminoEscritura> Caminos() {
        // "Billetes": the first account's 100-peso box (or its first) counted.
        auto contar = [](FrmBilletes& b, const QString& cantidad) {
            b.show();
            QApplication::setActiveWindow(&b);
            if (!b.ListView1->currentItem() && b.ListView1->topLevelItemCount() > 0)
                b.ListView1->setCurrentItem(b.ListView1->topLevelItem(0));
            b.CmdSiguiente_Click();
            QLineEdit* casilla = b.TxtCantidad[0];
            for (int i = 0; i < caja::kCasillas; ++i)
                if (b.TxtBilletes[i]->text() == "100") casilla = b.TxtCantidad[i];
            casilla->setText(cantidad);
            casilla->setFocus();
            return casilla;
        };
        return {
            {"Grabar Cobranzas (F2)",
             [this](FrmCobranzasReparto& f) {
                 QTreeWidgetItem* fc101 = Item(f, "FC   000100000101A");
                 ASSERT_TRUE(fc101);
                 fc101->setCheckState(0, Qt::Checked);
             },
             [](FrmCobranzasReparto& f, const Retener& retener) {
                 retener({"SELECT CODIGO FROM V_TA_CPTE", {}}); // the voucher books
                 Enfocar(f);
                 TeclaEnVentana(f.ListView1, Qt::Key_F2);
             },
             "No se grabó el recibo",
             {"INSERT INTO V_MV_CTROL_CPTE", "UPDATE V_TA_CPTE", "INSERT INTO MV_ASIENTOS", "INSERT INTO MV_APLICACION",
              "INSERT INTO V_MV_CPTE", "'00000101'"}},
            {"+ Gasto", nullptr,
             [](FrmCobranzasReparto& f, const Retener& retener) {
                 caja::MostrarModal() = [&](QDialog& d) {
                     auto& g = dynamic_cast<FrmSalidaCaja&>(d);
                     g.setWindowModality(Qt::ApplicationModal);
                     g.show();
                     QApplication::setActiveWindow(&g);
                     g.FijarTexto(g.Campo("Importe"), "4321");
                     retener({"SELECT 1 FROM V_TA_CPTE", {}});
                     ClicEnVentana(g.cmdGuardar);
                     g.EjecutarAccion("SALIR");
                 };
                 ClicEnVentana(f.CmdGasto);
             },
             "No se grabó el gasto",
             {"INSERT INTO V_MV_CTROL_CPTE", "UPDATE V_TA_CPTE", "INSERT INTO MV_ASIENTOS", "4321"}},
            {"Billetes (apertura)",
             [this](FrmCobranzasReparto&) {
                 // The closing's lock row exists; the route's closing does not.
                 c().Ejecutar("INSERT INTO TA_NUMERACION_BLOQUEO (CLAVE) VALUES ('CIERRECAJA') ON CONFLICT DO NOTHING");
                 c().Ejecutar("DELETE FROM V_MV_CIERRECAJA");
             },
             [](FrmCobranzasReparto& f, const Retener& retener) {
                 caja::MostrarModal() = [](QDialog& d) {
                     ADD_FAILURE() << "a stopped opening leaves the count unopened";
                     d.hide();
                 };
                 retener({"SELECT 1 FROM TA_NUMERACION_BLOQUEO WHERE CLAVE = 'CIERRECAJA'", {}});
                 ClicEnVentana(f.CmdBilletes);
             },
             "No se grabó la apertura del cierre de caja",
             {"INSERT INTO TA_NUMERACION_BLOQUEO (CLAVE) VALUES ('CIERRECAJA')", "INSERT INTO V_MV_CIERRECAJA ("}},
            {"Billetes",
             [contar](FrmCobranzasReparto& f) {
                 // Counted once, so the account has lines the next save replaces.
                 caja::MostrarModal() = [&](QDialog& d) {
                     auto& b = dynamic_cast<FrmBilletes&>(d);
                     TeclaEnVentana(contar(b, "5"), Qt::Key_F2);
                     if (b.isVisible()) b.CmdCancelar_Click();
                 };
                 ClicEnVentana(f.CmdBilletes);
             },
             [contar](FrmCobranzasReparto& f, const Retener& retener) {
                 caja::MostrarModal() = [&](QDialog& d) {
                     auto& b = dynamic_cast<FrmBilletes&>(d);
                     QLineEdit* casilla = contar(b, "7");
                     retener({"SELECT 1 FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = ?", {b.CuentaElegida()}});
                     TeclaEnVentana(casilla, Qt::Key_F2);
                     EXPECT_TRUE(b.isVisible()) << "not saved: the count stays open";
                     b.CmdCancelar_Click();
                 };
                 ClicEnVentana(f.CmdBilletes);
             },
             "No se grabó el conteo de la cuenta",
             {"DELETE FROM V_MV_CIERRECAJA00", "INSERT INTO V_MV_CIERRECAJA00", "700"}},
            {"Finalizar Reparto", nullptr,
             [this](FrmCobranzasReparto& f, const Retener& retener) {
                 dialogos->respuestas << Respuesta::Si;
                 retener({"SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}});
                 Enfocar(f);
                 TeclaEnVentana(f.ListView1, Qt::Key_F, Qt::ControlModifier);
             }},
            {"Borrar (cobranza)", nullptr,
             [this](FrmCobranzasReparto& f, const Retener& retener) {
                 ASSERT_GT(f.ListView3->topLevelItemCount(), 0);
                 f.ListView3->setCurrentItem(f.ListView3->topLevelItem(0));
                 dialogos->respuestas << Respuesta::Si;
                 retener(AsientosDelPrimero(f, f.ListView3));
                 ClicEnVentana(f.CmdBorrar);
             }},
            {"Borrar Gasto", nullptr,
             [this](FrmCobranzasReparto& f, const Retener& retener) {
                 ASSERT_GT(f.ListView2->topLevelItemCount(), 0);
                 f.ListView2->setCurrentItem(f.ListView2->topLevelItem(0));
                 dialogos->respuestas << Respuesta::Si;
                 retener(AsientosDelPrimero(f, f.ListView2));
                 ClicEnVentana(f.CmdBorrarGastos);
             }},
            {"Mover a zona",
             [this](FrmCobranzasReparto& f) {
                 QTreeWidgetItem* fc101 = Item(f, "FC   000100000101A");
                 ASSERT_TRUE(fc101);
                 fc101->setCheckState(0, Qt::Checked);
             },
             [](FrmCobranzasReparto& f, const Retener& retener) {
                 // The zone picked in the look-up.
                 Lib_ClsCons3::MostrarModal() = [](QDialog& d) { dynamic_cast<Lib_FrmCons3&>(d).ValorDevuelto = "SUR"; };
                 retener({"SELECT 1 FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?", {"000100000101A"}});
                 Enfocar(f);
                 TeclaEnVentana(f.ListView1, Qt::Key_M, Qt::ControlModifier);
             }},
            {"Cargar Datos (vendedores del dia)",
             [this](FrmCobranzasReparto&) {
                 // A document of the day still without its salesman: the load assigns it.
                 c().Ejecutar("UPDATE V_MV_CPTE SET IDVENDEDOR = '' WHERE NUMERO = '00000051'");
             },
             [](FrmCobranzasReparto& f, const Retener& retener) {
                 retener({"SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL", {}});
                 Enfocar(f);
                 ClicEnVentana(f.CmdBuscar);
             }},
        };
    }

    // The form shown with the demo route, what the operator did before the
    // write done, and the rows counted before it.
    void Abrir(FrmCobranzasReparto& f, const CaminoEscritura& camino) {
        CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
        f.show();
        Enfocar(f);
        if (camino.preparar) camino.preparar(f);
        if (HasFatalFailure()) return;
        dialogos->respuestas.clear();
        filas_ = Filas("AUX_ERR");
        enElLog_ = FilasEnElLog();
    }

    // Runs each write with another station holding it and Cancel pressed
    // on the banner; `alTerminar` then follows, the database still held.
    void CadaCamino(const std::function<void(FrmCobranzasReparto&)>& alTerminar) {
        const bool servidor = GetParam() == Motor::PostgreSQL;
        for (const CaminoEscritura& camino : Caminos()) {
            SCOPED_TRACE(camino.nombre);
            camino_ = &camino;
            FrmCobranzasReparto f;
            Abrir(f, camino);
            if (HasFatalFailure()) return;
            filasBloqueo_ = Filas("AUX_ERR", "ERROR = ?", {ErrorNativo::Bloqueo});
            ASSERT_FALSE(c().HayFilasAplazadas());

            auto retener = [&](const Retenido& r) {
                otra_.emplace(ConexionSinAbrir(), r.sql, r.valores);
                if (servidor) {
                    tablaErrores_ = OtraConexion();
                    tablaErrores_->IniciarTransaccion();
                    tablaErrores_->Ejecutar("LOCK TABLE AUX_ERR IN EXCLUSIVE MODE");
                }
            };
            DuranteLaEspera p(kTituloEspera, [] { PulsarCancelarDelCartel(ModoCancelar::Clic); });
            camino.escribir(f, retener);
            caja::MostrarModal() = [](QDialog& d) { d.exec(); };
            ASSERT_TRUE(otra_) << "the other station held the write";
            EXPECT_EQ(p.pulsadas, 1) << "Cancel pressed while the banner showed the wait";
            EXPECT_EQ(Filas("AUX_ERR"), filas_) << "no row while the database is held";
            EXPECT_TRUE(c().HayFilasAplazadas()) << "the row waits for a free database";
            EXPECT_EQ(FilasEnElLog(), enElLog_) << "kept for the database, not logged as well";

            alTerminar(f);
            Soltar();
            f.hide();
        }
    }
    void Soltar() {
        if (tablaErrores_) tablaErrores_->DeshacerTransaccion();
        tablaErrores_.reset();
        otra_.reset();
    }

    std::optional<OtraEstacionRetiene> otra_;
    std::unique_ptr<ConexionDatos> tablaErrores_; // PostgreSQL: the error table held too
    int filas_ = 0, filasBloqueo_ = 0, enElLog_ = 0;
    const CaminoEscritura* camino_ = nullptr;
};
RENDALIA_EN_AMBOS_MOTORES(FilaErrorPorVentana);

// The other station lets go and the operator runs the next command ("Cargar
// Datos"): the stopped write's one row is written then, the error log
// untouched.
TEST_P(FilaErrorPorVentana, CadaEscrituraDetenidaDejaUnaFilaCuandoLaBaseQuedaLibre) {
    CadaCamino([this](FrmCobranzasReparto& f) {
        Soltar();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar);
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + 1) << "exactly one row";
        EXPECT_EQ(Filas("AUX_ERR", "ERROR = ?", {ErrorNativo::Bloqueo}), filasBloqueo_ + 1)
            << "the row tells another station's lock";
        if (camino_->que) {
            // What was not saved: its name, and its whole script with its values.
            auto rs = c().AbrirRecordset("SELECT sql, Descripcion FROM AUX_ERR WHERE ERROR = ? ORDER BY Id DESC",
                                         {ErrorNativo::Bloqueo});
            const QString sql = rs->Texto("sql"), descripcion = rs->Texto("Descripcion");
            EXPECT_TRUE(descripcion.startsWith(QString::fromUtf8(camino_->que))) << descripcion.toStdString();
            const QStringList lineas = sql.split('\r', Qt::SkipEmptyParts);
            ASSERT_FALSE(lineas.isEmpty()) << sql.toStdString();
            EXPECT_EQ(lineas.first(), "BEGIN TRANSACTION ") << sql.toStdString();
            for (const QString& parte : camino_->guion) EXPECT_TRUE(sql.contains(parte)) << parte.toStdString() << " in "
                                                                                           << sql.toStdString();
            EXPECT_FALSE(sql.contains("BEGIN IMMEDIATE")) << "the statements, not the engine's start";
        }
        EXPECT_FALSE(c().HayFilasAplazadas());
        EXPECT_EQ(FilasEnElLog(), enElLog_) << "written, so not logged";
        // Further commands write it no more.
        ClicEnVentana(f.CmdBuscar);
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + 1);
    });
}

// The program ends while the other station still holds the database: the
// row stays on disk, not in the error log, and the next start, the
// database free, writes it once.
TEST_P(FilaErrorPorVentana, SiElProgramaTerminaAntesLaFilaLaEscribeElProximoInicio) {
    CadaCamino([this](FrmCobranzasReparto&) {
        gSesion().CerrarConexiones(); // the session's end, as the program's
        EXPECT_EQ(FilasEnElLog(), enElLog_) << "kept on disk, not logged";
        Soltar();
        ASSERT_TRUE(c().Conectar()) << c().UltimoErrorConexion().toStdString();
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + 1) << "written by the next start";
        EXPECT_EQ(Filas("AUX_ERR", "ERROR = ?", {ErrorNativo::Bloqueo}), filasBloqueo_ + 1);
        EXPECT_FALSE(c().HayFilasAplazadas());
        ASSERT_TRUE(c().Conectar());
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + 1) << "once";
        EXPECT_EQ(FilasEnElLog(), enElLog_);
    });
}

// A cut link (PostgreSQL): the trip with the write's COMMIT is cut before
// its COMMIT and the server cannot be reached for a moment. The write is
// not saved (or not known to be), and its one row goes in once the link is
// back, by the next command; never twice, never in the error log as well.
TEST_P(FilaErrorPorVentana, UnaEscrituraCortadaDejaUnaFilaAlVolverElEnlace) {
    if (GetParam() == Motor::SQLite) GTEST_SKIP() << "an embedded file has no link to cut";
    ASSERT_TRUE(PorProxy()) << c().UltimoErrorConexion().toStdString();
    for (const CaminoEscritura& camino : Caminos()) {
        SCOPED_TRACE(camino.nombre);
        FrmCobranzasReparto f;
        Abrir(f, camino);
        if (HasFatalFailure()) return;
        const int cortes = Proxy().Cortes();
        auto cortar = [&](const Retenido&) {
            Proxy().Armar(ProxyCorte::Corte::ViajeAMedias);
            Proxy().RechazarTrasCorte(1000);
        };
        camino.escribir(f, cortar);
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        EXPECT_EQ(Proxy().Cortes(), cortes + 1) << "the write's trip was cut";
        EsperarEnlace();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar); // the next command
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + 1) << "exactly one row";
        EXPECT_FALSE(c().HayFilasAplazadas());
        EXPECT_EQ(FilasEnElLog(), enElLog_) << "written, so not logged";
        ClicEnVentana(f.CmdBuscar);
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + 1);
        f.hide();
    }
}
