// The error row of a write stopped while another station holds the
// database, each write driven through its own window: the operator starts
// it, another station holds what it writes, the banner's Cancel is pressed.
// The write leaves exactly one AUX_ERR row, written once the database is
// free again (the next command is enough), never while it is held and never
// in the error log as well; a program that ends while it is still held puts
// one line in the error log instead, and no row. The zone move, like a
// deletion, leaves none at all.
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
#include <QSqlQuery>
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
    // The rows it leaves, in order: what each one names (its description)
    // and holds (its script). One row unless listed.
    struct Fila {
        const char* dice;
        const char* tiene;
    };
    QList<Fila> filas = {};
    // The same write let through: the database its rows' scripts, run on a
    // copy, must leave.
    std::function<void(FrmCobranzasReparto&)> grabar = nullptr;
    // A write that, like a deletion, leaves no row (the documents stay
    // checked, the operator told).
    bool sinFila = false;
    int Filas() const { return sinFila ? 0 : filas.isEmpty() ? 1 : int(filas.size()); }
};

// A script as an error row holds it: "BEGIN TRANSACTION " and its
// statements, one a line (a line end inside a quoted value is the value's).
QStringList SentenciasDelGuion(const QString& guion) {
    QStringList r;
    QString actual;
    bool enLiteral = false;
    for (QChar ch : guion) {
        if (ch == '\'') enLiteral = !enLiteral;
        if (ch == '\r' && !enLiteral) {
            if (!actual.trimmed().isEmpty() && actual.trimmed() != "BEGIN TRANSACTION") r << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += ch;
    }
    if (!actual.trimmed().isEmpty() && actual.trimmed() != "BEGIN TRANSACTION") r << actual.trimmed();
    return r;
}

// What the saves write, row by row, without what differs from one run to
// the next (the serial ids, the time a row was written or opened).
QStringList LoQueGrabanLasEscrituras(ConexionDatos& c) {
    static const char* const kTablas[] = {"V_TA_CPTE",   "V_MV_CTROL_CPTE",  "MV_ASIENTOS",      "MV_APLICACION",
                                          "V_MV_CPTE",   "V_MV_CIERRECAJA",  "V_MV_CIERRECAJA00"};
    QStringList filas;
    for (const char* tabla : kTablas) {
        auto rs = c.AbrirRecordset(QString("SELECT * FROM ") + tabla);
        for (; !rs->Fin(); rs->Siguiente()) {
            QStringList f{tabla};
            for (int i = 0; i < rs->CantidadCampos(); ++i) {
                const QString nombre = rs->Campo(i).nombre.toUpper();
                if (nombre == "ID" || nombre.startsWith("FECHAHORA") || nombre == "FECHAAPERTURA") continue;
                // A server stores a null text bound as empty, SQLite as NULL:
                // both are no text.
                const QVariant v = rs->Valor(i);
                f << nombre + "=" + (v.isNull() ? QString() : v.toString());
            }
            filas << f.join('|');
        }
    }
    filas.sort();
    return filas;
}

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
        // Two documents of the route ticked: each is collected whole.
        auto marcar = [this](FrmCobranzasReparto& f) {
            for (const char* doc : {"FC 000100000101A", "FC 000100000102A"}) {
                QTreeWidgetItem* item = Item(f, doc);
                ASSERT_TRUE(item) << doc;
                item->setCheckState(0, Qt::Checked);
            }
        };
        auto cobrar = [](FrmCobranzasReparto& f, const Retener& retener) {
            retener({"SELECT CODIGO FROM V_TA_CPTE", {}}); // the voucher books
            Enfocar(f);
            TeclaEnVentana(f.ListView1, Qt::Key_F2);
        };
        auto gasto = [](FrmCobranzasReparto& f, const Retener& retener) {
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
        };
        const Retener nadie = [](const Retenido&) {};
        return {
            // First: a receipt saved later (a write let through) leaves its
            // document with nothing that a move would lock.
            {"Mover a zona",
             [this](FrmCobranzasReparto& f) {
                 QTreeWidgetItem* fc101 = Item(f, "FC 000100000101A");
                 ASSERT_TRUE(fc101);
                 fc101->setCheckState(0, Qt::Checked);
             },
             [](FrmCobranzasReparto& f, const Retener& retener) {
                 // The zone picked in the look-up.
                 Lib_ClsCons3::MostrarModal() = [](QDialog& d) { dynamic_cast<Lib_FrmCons3&>(d).ValorDevuelto = "SUR"; };
                 retener({"SELECT 1 FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = ?", {"000100000101A"}});
                 Enfocar(f);
                 TeclaEnVentana(f.ListView1, Qt::Key_M, Qt::ControlModifier);
             },
             nullptr, {}, {}, nullptr, true},
            {"Grabar Cobranzas (F2)", marcar, cobrar, "No se grabó el recibo",
             {"INSERT INTO V_MV_CTROL_CPTE", "UPDATE V_TA_CPTE", "INSERT INTO MV_ASIENTOS", "INSERT INTO MV_APLICACION",
              "INSERT INTO V_MV_CPTE"},
             // The one the lock stopped, and the one after it, not tried.
             {{"No se grabó el recibo de FC 0001-00000101 A por 229.900,00", "'00000101'"},
              {"No se grabó el recibo de FC 0001-00000102 A por 188.800,00", "'00000102'"}},
             [marcar, cobrar, nadie](FrmCobranzasReparto& f) {
                 marcar(f);
                 cobrar(f, nadie);
             }},
            {"+ Gasto", nullptr, gasto, "No se grabó el gasto",
             {"INSERT INTO V_MV_CTROL_CPTE", "UPDATE V_TA_CPTE", "INSERT INTO MV_ASIENTOS", "4321"}, {},
             [gasto, nadie](FrmCobranzasReparto& f) { gasto(f, nadie); }},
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
             // The day it was to open, as the box showed it.
             "No se grabó la apertura del cierre de caja del 10/03/2026",
             {"INSERT INTO TA_NUMERACION_BLOQUEO (CLAVE) VALUES ('CIERRECAJA')", "INSERT INTO V_MV_CIERRECAJA ("},
             {},
             [](FrmCobranzasReparto& f) {
                 caja::MostrarModal() = [](QDialog& d) { dynamic_cast<FrmBilletes&>(d).CmdCancelar_Click(); };
                 ClicEnVentana(f.CmdBilletes);
             }},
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
                     QLineEdit* casilla = contar(b, "17");
                     retener({"SELECT 1 FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = ?", {b.CuentaElegida()}});
                     TeclaEnVentana(casilla, Qt::Key_F2);
                     EXPECT_TRUE(b.isVisible()) << "not saved: the count stays open";
                     b.CmdCancelar_Click();
                 };
                 ClicEnVentana(f.CmdBilletes);
             },
             // The amount the box showed, written as the receipt's and the expense's rows write it.
             "No se grabó el conteo de la cuenta 1110100001 por 1.700,00",
             {"DELETE FROM V_MV_CIERRECAJA00", "INSERT INTO V_MV_CIERRECAJA00", "700"},
             {},
             [contar](FrmCobranzasReparto& f) {
                 caja::MostrarModal() = [&](QDialog& d) {
                     auto& b = dynamic_cast<FrmBilletes&>(d);
                     TeclaEnVentana(contar(b, "17"), Qt::Key_F2);
                     EXPECT_FALSE(b.isVisible()) << "saved: the count closes";
                     if (b.isVisible()) b.CmdCancelar_Click();
                 };
                 ClicEnVentana(f.CmdBilletes);
             }},
            {"Finalizar Reparto", nullptr,
             [this](FrmCobranzasReparto& f, const Retener& retener) {
                 dialogos->respuestas << Respuesta::Si;
                 retener({"SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}});
                 Enfocar(f);
                 TeclaEnVentana(f.ListView1, Qt::Key_F, Qt::ControlModifier);
             },
             nullptr, {}, {}, nullptr, true},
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
            EXPECT_EQ(c().HayFilasAplazadas(), camino.Filas() > 0) << "the row waits for a free database";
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
        const int filas = camino_->Filas();
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + filas) << "exactly one row for each write not saved";
        EXPECT_EQ(Filas("AUX_ERR", "ERROR = ?", {ErrorNativo::Bloqueo}), filasBloqueo_ + filas)
            << "the row tells another station's lock";
        QStringList guiones;
        if (camino_->que) {
            // What was not saved: its name, and its whole script with its values.
            auto rs = c().AbrirRecordset("SELECT sql, Descripcion FROM AUX_ERR WHERE ERROR = ? ORDER BY Id DESC",
                                         {ErrorNativo::Bloqueo});
            for (int i = 0; i < filas && !rs->Fin(); ++i, rs->Siguiente()) {
                const QString sql = rs->Texto("sql"), descripcion = rs->Texto("Descripcion");
                guiones.prepend(sql);
                const int n = filas - 1 - i; // rows written in the order of the writes
                SCOPED_TRACE(n);
                EXPECT_TRUE(descripcion.startsWith(QString::fromUtf8(camino_->que))) << descripcion.toStdString();
                if (!camino_->filas.isEmpty()) {
                    EXPECT_TRUE(descripcion.startsWith(QString::fromUtf8(camino_->filas[n].dice)))
                        << descripcion.toStdString();
                    EXPECT_TRUE(sql.contains(QString::fromUtf8(camino_->filas[n].tiene))) << sql.toStdString();
                }
                const QStringList lineas = sql.split('\r', Qt::SkipEmptyParts);
                ASSERT_FALSE(lineas.isEmpty()) << sql.toStdString();
                EXPECT_EQ(lineas.first(), "BEGIN TRANSACTION ") << sql.toStdString();
                for (const QString& parte : camino_->guion)
                    EXPECT_TRUE(sql.contains(parte)) << parte.toStdString() << " in " << sql.toStdString();
                EXPECT_FALSE(sql.contains("BEGIN IMMEDIATE")) << "the statements, not the engine's start";
            }
            EXPECT_EQ(guiones.size(), filas);
        }
        EXPECT_FALSE(c().HayFilasAplazadas());
        EXPECT_EQ(FilasEnElLog(), enElLog_) << "written, so not logged";
        // Further commands write it no more.
        ClicEnVentana(f.CmdBuscar);
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + filas);

        if (!camino_->grabar) return;
        // The rows' scripts, run in their order on a copy of the database
        // (a transaction rolled back), do what the write would have done:
        // the same rows as the write let through leaves.
        QStringList restaurado;
        c().IniciarTransaccion();
        {
            const auto deshacer = qScopeGuard([this] { c().DeshacerTransaccion(); });
            bool corre = true;
            for (const QString& guion : guiones)
                for (const QString& sentencia : SentenciasDelGuion(guion)) {
                    if (!corre) break;
                    try {
                        // A book's advance finds its book (stored without trailing blanks).
                        const int hechas = c().Ejecutar(sentencia);
                        if (sentencia.startsWith("UPDATE")) {
                            EXPECT_GT(hechas, 0) << sentencia.toStdString();
                        }
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << sentencia.toStdString() << ": " << e.what();
                        corre = false;
                    }
                }
            if (corre) restaurado = LoQueGrabanLasEscrituras(c());
        }
        ASSERT_FALSE(restaurado.isEmpty());
        const QStringList antes = LoQueGrabanLasEscrituras(c());
        ASSERT_TRUE(restaurado != antes) << "the scripts write what was not saved";
        Enfocar(f);
        camino_->grabar(f);
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        const QStringList grabado = LoQueGrabanLasEscrituras(c());
        ASSERT_TRUE(grabado != antes) << "the write went through";
        for (const QString& fila : grabado)
            EXPECT_TRUE(restaurado.contains(fila)) << "written by the save, not by the scripts: " << fila.toStdString();
        for (const QString& fila : restaurado)
            EXPECT_TRUE(grabado.contains(fila)) << "written by the scripts, not by the save: " << fila.toStdString();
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
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + camino_->Filas()) << "written by the next start";
        EXPECT_EQ(Filas("AUX_ERR", "ERROR = ?", {ErrorNativo::Bloqueo}), filasBloqueo_ + camino_->Filas());
        EXPECT_FALSE(c().HayFilasAplazadas());
        ASSERT_TRUE(c().Conectar());
        EXPECT_EQ(Filas("AUX_ERR"), filas_ + camino_->Filas()) << "once";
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
        // The write's own rows ("+ Gasto" loads the route again at once,
        // which may meet the link still down and leave a row of its own).
        const bool gasto = QString(camino.nombre) == "+ Gasto";
        auto filasDeLaEscritura = [&] { return Filas("AUX_ERR", "DESCRIPCION LIKE ?", {gasto ? "%gasto%" : "%"}); };
        const int antes = filasDeLaEscritura();
        camino.escribir(f, cortar);
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        EXPECT_EQ(Proxy().Cortes(), cortes + 1) << "the write's trip was cut";
        EsperarEnlace();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar); // the next command
        const int fila = camino.sinFila ? 0 : 1;
        EXPECT_EQ(filasDeLaEscritura(), antes + fila) << "exactly one row";
        EXPECT_FALSE(c().HayFilasAplazadas());
        EXPECT_EQ(FilasEnElLog(), enElLog_) << "written, so not logged";
        ClicEnVentana(f.CmdBuscar);
        EXPECT_EQ(filasDeLaEscritura(), antes + fila);
        f.hide();
    }
}

// The load's own writes (the day's salesmen, the automatic applications)
// refused by the database: the route is not shown, one box says what was
// being done and the engine's text, and no error row is written: the next
// load does what is still to do.
TEST_P(FilaErrorPorVentana, LaCargaQueNoPudoAsignarNiAplicarNoDejaFilaDeError) {
    struct Caso {
        const char* nombre;
        const char* preparar; // what the load then has to write
        const char* disparo;  // the event the database refuses
        const char* dice;
    };
    const Caso casos[] = {
        {"asignacion", "UPDATE MV_ASIENTOS SET IDVENDEDOR = NULL WHERE TC = 'FC' AND NUMERO = '00000102' AND CUENTA LIKE '11201%'",
         "BEFORE UPDATE OF IDVENDEDOR ON MV_ASIENTOS", "se asignaban los vendedores"},
        {"aplicacion",
         "DELETE FROM MV_APLICACION WHERE IDCOMPROBANTE_PRINT = 'AutoConc' AND TCO_ORIGEN = 'FP' AND NUMERO_ORIGEN = '00000022'",
         "BEFORE INSERT ON MV_APLICACION", "se aplicaban las cobranzas pendientes"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FrmCobranzasReparto f;
        CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
        f.show();
        const int automaticas = Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'");
        c().Ejecutar(k.preparar);
        QSqlQuery q(c().Base());
        if (GetParam() == Motor::SQLite) {
            ASSERT_TRUE(q.exec(QString("CREATE TRIGGER TR_PRUEBA %1 BEGIN SELECT RAISE(ABORT, 'escritura protegida'); END")
                                   .arg(k.disparo)));
        } else {
            ASSERT_TRUE(q.exec("CREATE OR REPLACE FUNCTION F_PRUEBA() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                               "'escritura protegida'; END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(q.exec(QString("CREATE TRIGGER TR_PRUEBA %1 FOR EACH ROW EXECUTE FUNCTION F_PRUEBA()")
                                   .arg(k.disparo)));
        }
        const int filas = Filas("AUX_ERR");
        dialogos->mostrados.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8("No se cargó la ruta: "))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(k.dice)) << texto.toStdString();
        EXPECT_TRUE(texto.contains("escritura protegida")) << texto.toStdString();
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(Filas("AUX_ERR"), filas) << "no error row";

        // Let through, the next load does it.
        ASSERT_TRUE(q.exec("DROP TRIGGER TR_PRUEBA" + QString(GetParam() == Motor::SQLite ? "" : " ON ") +
                           (GetParam() == Motor::SQLite ? QString() : QString(k.disparo).section(' ', -1))));
        dialogos->mostrados.clear();
        ClicEnVentana(f.CmdBuscar);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_GT(f.ListView1->topLevelItemCount(), 2);
        EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'FC' AND NUMERO = '00000102' AND CUENTA LIKE '11201%' AND IDVENDEDOR IS NULL"), 0);
        EXPECT_EQ(Filas("MV_APLICACION", "IDCOMPROBANTE_PRINT = 'AutoConc'"), automaticas);
        EXPECT_EQ(Filas("AUX_ERR"), filas);
    }
}
