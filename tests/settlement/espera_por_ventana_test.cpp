// The main form's waits for another station, driven as the operator drives
// them: clicks and keys delivered to the top-level windows. The banner's
// Cancel answers a click, Space, Return and Alt+C in each wait: the route
// load, the receipts' save, both deletions and "Finalizar Reparto": nothing
// of it written, told so. F2, Esc, a click and the window's close on the
// form during a wait run nothing inside the command; the close comes after.

#include "anulaciones.h"
#include "dll_display.h"
#include "lib_clscons3.h"
#include "lib_frmcons3.h"
#include "fixture_cobranzas.h"
#include "frm_cobranzas_reparto.h"
#include "operador.h"
#include "puerta_eventos.h"
#include "ruta_en_formulario.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <functional>
#include <optional>

class EsperaFormularioPorVentana : public FixtureCobranzas {
protected:
    void SetUp() override {
        FixtureCobranzas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstalarCartel(cartel_);
        // A Cancel that does not answer waits the whole bound: not two minutes here.
        c().FijarEsperaOcupada(20000);
    }
    void TearDown() override {
        InstalarCartel(nullptr);
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
        FixtureCobranzas::TearDown();
    }
    // The demo route of salesman 1 loaded and shown, the operator in its list.
    void Mostrar(FrmCobranzasReparto& f) {
        CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
        f.show();
        Enfocar(f);
    }
    static void Enfocar(FrmCobranzasReparto& f) {
        QApplication::setActiveWindow(&f);
        f.ListView1->setFocus();
    }
    QTreeWidgetItem* Item(FrmCobranzasReparto& f, const QString& comprobante) {
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(2) == comprobante) return f.ListView1->topLevelItem(i);
        return nullptr;
    }
    // What the operator presses on the form during a wait, through its window:
    // F2 (save), Ctrl+G (expense), Esc and a click on "Cargar Datos".
    static void PulsarEnElFormulario(FrmCobranzasReparto& f) {
        Enfocar(f);
        TeclaEnVentana(&f, Qt::Key_F2);
        TeclaEnVentana(&f, Qt::Key_G, Qt::ControlModifier);
        TeclaEnVentana(&f, Qt::Key_Escape);
        ClicEnVentana(f.CmdBuscar);
    }
    bool UltimoDice(const QString& texto) {
        return !dialogos->mostrados.isEmpty() && dialogos->mostrados.last().texto.contains(texto);
    }
    std::string Ultimo() { return dialogos->mostrados.isEmpty() ? "" : dialogos->mostrados.last().texto.toStdString(); }

    std::shared_ptr<Dll_Display> cartel_ = std::make_shared<Dll_Display>();
};
RENDALIA_EN_AMBOS_MOTORES(EsperaFormularioPorVentana);

// F2 on the form with FC 101 checked while another station holds the
// voucher books: the operator presses F2, Ctrl+G, Esc, "Cargar Datos", then
// the banner's Cancel. No receipt, told so, FC 101 still checked; no
// command ran. Each way of pressing Cancel.
TEST_P(EsperaFormularioPorVentana, LaGrabacionSeCancelaDesdeElCartel) {
    FrmCobranzasReparto f;
    Mostrar(f);
    int gastos = 0;
    f.FijarComando("CmdGasto", [&](FrmCobranzasReparto&) { ++gastos; });
    const int recibos = Filas("V_MV_CPTE", "TC = 'CBCT'");
    QTreeWidgetItem* fc101 = Item(f, "FC   000100000101A");
    ASSERT_TRUE(fc101);
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        fc101->setCheckState(0, Qt::Checked);
        dialogos->mostrados.clear();
        OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT CODIGO FROM V_TA_CPTE");
        DuranteLaEspera p(kTituloEspera, [&] {
            PulsarEnElFormulario(f);
            PulsarCancelarDelCartel(modo);
        });
        Enfocar(f);
        TeclaEnVentana(&f, Qt::Key_F2);
        otra.Soltar();
        EXPECT_EQ(p.pulsadas, 1) << "pressed while the banner showed the wait";
        EXPECT_TRUE(p.dentro);
        EXPECT_TRUE(UltimoDice(QString::fromUtf8("Se canceló la espera"))) << Ultimo();
        EXPECT_EQ(Filas("V_MV_CPTE", "TC = 'CBCT'"), recibos) << "nothing saved";
        EXPECT_EQ(gastos, 0) << "Ctrl+G ran no command inside the save";
        Item(f, "FC   000100000101A")->setCheckState(0, Qt::Unchecked);
        fc101 = Item(f, "FC   000100000101A");
    }
    f.hide();
}

// "Cargar Datos" clicked for the day's first load, which assigns salesmen
// while another station holds those documents: the banner's Cancel ("no se
// carga la ruta") ends the load; the route is not shown, the operator is
// told why. Each way of pressing Cancel.
TEST_P(EsperaFormularioPorVentana, LaCargaSeCancelaDesdeElCartel) {
    ASSERT_GT(Filas("V_MV_CPTE", "NUMERO = '00000051' AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)"), 0)
        << "FC 51 B waits for its salesman";
    FrmCobranzasReparto f;
    f.Inicializa();
    f.UNegocioActual = "1";
    f.show();
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        f.txtfields[1]->setText("1");
        f.txtfields[0]->setText(kFechaRuta);
        Enfocar(f);
        dialogos->mostrados.clear();
        OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL");
        QString cancelarDice;
        DuranteLaEspera p(kTituloEspera, [&] {
            cancelarDice = gCartel().Estado().lineas[2];
            PulsarEnElFormulario(f);
            PulsarCancelarDelCartel(modo);
        });
        ClicEnVentana(f.CmdBuscar);
        otra.Soltar();
        EXPECT_EQ(p.pulsadas, 1);
        EXPECT_TRUE(p.dentro);
        EXPECT_EQ(cancelarDice, "Cancelar: no se carga la ruta");
        EXPECT_TRUE(UltimoDice(QString::fromUtf8("No se cargó la ruta"))) << Ultimo();
        EXPECT_TRUE(UltimoDice(QString::fromUtf8("Se canceló la espera"))) << Ultimo();
        EXPECT_EQ(f.ListView1->topLevelItemCount(), 0) << "no route shown";
        EXPECT_EQ(Filas("V_MV_CPTE", "NUMERO = '00000051' AND (IDVENDEDOR = '' OR IDVENDEDOR IS NULL)"), 1)
            << "nothing assigned";
    }
    f.hide();
}

// "Borrar" (a receipt) and "Borrar Gasto seleccionado" while another station
// holds the voucher, and "Finalizar Reparto" while it holds the route: the
// banner's Cancel ends each, nothing deleted or finished, told so.
TEST_P(EsperaFormularioPorVentana, BorradosYFinalizarSeCancelanDesdeElCartel) {
    FrmCobranzasReparto f;
    Mostrar(f);
    ASSERT_EQ(f.ListView3->topLevelItemCount(), 1);
    ASSERT_EQ(f.ListView2->topLevelItemCount(), 1);
    int gastos = 0;
    f.FijarComando("CmdGasto", [&](FrmCobranzasReparto&) { ++gastos; });
    struct Camino {
        const char* nombre;
        QTreeWidget* lista; // the voucher deleted is its first row; none: the route's finish
        QPushButton* boton;
    };
    const Camino caminos[] = {{"Borrar", f.ListView3, f.CmdBorrar},
                              {"Borrar Gasto", f.ListView2, f.CmdBorrarGastos},
                              {"Finalizar Reparto", nullptr, nullptr}};
    for (const Camino& camino : caminos) {
        for (const ModoCancelar modo : kModosCancelar) {
            SCOPED_TRACE(QString("%1, %2").arg(camino.nombre, NombreModo(modo)).toStdString());
            // A command stopped by Cancel leaves the route to be read again.
            CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
            dialogos->mostrados.clear();
            std::optional<OtraEstacionRetiene> otra;
            const QString donde = "TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?";
            QVariantList voucher;
            if (camino.lista) {
                ASSERT_EQ(camino.lista->topLevelItemCount(), 1);
                camino.lista->setCurrentItem(camino.lista->topLevelItem(0));
                const auto& filas = camino.lista == f.ListView3 ? f.Planilla().cobranzas : f.Planilla().gastos;
                const ComprobanteRuta v = ComprobanteRuta::DesdeClave(filas.value(0).clave);
                ASSERT_TRUE(v.Valido());
                // The voucher's entry lines, which the deletion removes.
                voucher = {v.tc, v.sucursal, v.numero, v.letra};
                ASSERT_GT(Filas("MV_ASIENTOS", donde, voucher), 0);
                otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM MV_ASIENTOS WHERE " + donde, voucher);
            } else {
                otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?",
                             QVariantList{kFechaRuta});
            }
            DuranteLaEspera p(kTituloEspera, [&] {
                PulsarEnElFormulario(f);
                PulsarCancelarDelCartel(modo);
            });
            dialogos->respuestas << Respuesta::Si;
            Enfocar(f);
            if (camino.boton)
                camino.boton->click();
            else
                f.MnuFinalizar->trigger();
            otra.reset();
            EXPECT_EQ(p.pulsadas, 1);
            EXPECT_TRUE(p.dentro);
            EXPECT_TRUE(UltimoDice(QString::fromUtf8("Se canceló la espera"))) << Ultimo();
            EXPECT_EQ(gastos, 0);
            EXPECT_TRUE(f.isVisible());
            if (camino.lista) {
                EXPECT_GT(Filas("MV_ASIENTOS", donde, voucher), 0) << "not deleted";
                EXPECT_EQ(camino.lista->topLevelItemCount(), 1);
            } else {
                EXPECT_TRUE(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta})
                                .isNull())
                    << "not finished";
            }
        }
    }
    f.hide();
}

// "Finalizar Reparto" while another station holds the route a while: the
// operator presses F2, Ctrl+G, Esc, "Cargar Datos" and closes the window,
// all through its window. The route is finished once, the window stays open
// inside the command and closes once it is over.
TEST_P(EsperaFormularioPorVentana, ElCierreDuranteFinalizarLlegaDespues) {
    FrmCobranzasReparto f;
    Mostrar(f);
    int gastos = 0;
    f.FijarComando("CmdGasto", [&](FrmCobranzasReparto&) { ++gastos; });
    dialogos->mostrados.clear();
    std::optional<OtraEstacionRetiene> otra;
    otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", QVariantList{kFechaRuta});
    DuranteLaEspera p(kTituloEspera, [&] {
        PulsarEnElFormulario(f);
        CerrarVentana(&f);
        otra.reset(); // the other station lets go
    });
    dialogos->respuestas << Respuesta::Si;
    f.MnuFinalizar->trigger();
    const bool abiertaAlTerminar = f.isVisible();
    otra.reset();
    CorrerBucle(300);
    EXPECT_EQ(p.pulsadas, 1);
    EXPECT_TRUE(p.dentro);
    EXPECT_EQ(gastos, 0);
    int finalizados = 0;
    for (const auto& m : dialogos->mostrados) finalizados += m.texto == "EL REPARTO HA SIDO FINALIZADO" ? 1 : 0;
    EXPECT_EQ(finalizados, 1) << Ultimo();
    EXPECT_FALSE(c().Escalar("SELECT FECHA_FINALIZACION FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}).isNull());
    EXPECT_TRUE(abiertaAlTerminar) << "not closed inside the command";
    EXPECT_FALSE(f.isVisible()) << "closed once the command was over";
}

// Every write of the form that waits for another station, stopped by the
// operator's Cancel (a click through the banner's window) or by the bound
// running out: the one box of the stop names first what was NOT done, with
// the warning icon, then why in Spanish alone (Cancel is not a "lock
// timeout"; the bound says how long the other station held the data),
// nothing of the engine's words, then what was done. Nothing is written.
// On SQLite the other station holds the whole database, so "Finalizar
// Reparto" stops in the route's reading after the save; on a server it
// holds the route's row, or a document the reading assigns.
TEST_P(EsperaFormularioPorVentana, LaDetencionDiceLoQueNoSeHizoEnCastellano) {
    const bool servidor = GetParam() == Motor::PostgreSQL;
    FrmCobranzasReparto f;
    Mostrar(f);
    QString zona;
    Lib_ClsCons3::MostrarModal() = [&](QDialog& d) { dynamic_cast<Lib_FrmCons3&>(d).ValorDevuelto = zona; };
    const auto fin = qScopeGuard([] { Lib_ClsCons3::MostrarModal() = [](QDialog& d) { d.exec(); }; });
    auto contar = [this](const QString& sql, const QVariantList& v = {}) { return c().Escalar(sql, v).toInt(); };
    const QString asientos = "SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?";
    auto voucher = [](const PlanillaRuta& p, bool gasto) {
        const ComprobanteRuta v = ComprobanteRuta::DesdeClave((gasto ? p.gastos : p.cobranzas).value(0).clave);
        return QVariantList{v.tc, v.sucursal, v.numero, v.letra};
    };
    struct Camino {
        QString nombre;
        QString sqlServidor;    // what the other session holds, FOR UPDATE
        QVariantList valores;
        int preguntas;          // questions answered "Sí"
        QString queNoSeHizo;    // the box's first line
        QString queSeHizo;      // what was done, or what follows
        std::function<void()> ejecutar;
        std::function<int()> escrito;
    };
    const QVariantList cobranza = voucher(f.Planilla(), false), gasto = voucher(f.Planilla(), true);
    const QString sinFinalizar = "SELECT COUNT(*) FROM MV_VIAJES WHERE FECHA_FINALIZACION IS NOT NULL";
    const QList<Camino> caminos{
        {"Grabar Cobranzas", "SELECT CODIGO FROM V_TA_CPTE", {}, 0, QString::fromUtf8("No se grabó ninguna cobranza."),
         "Comprobantes que siguen marcados: 1.",
         [&] {
             Item(f, "FC   000100000101A")->setCheckState(0, Qt::Checked);
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_F2);
         },
         [&] { return contar("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'CBCT'"); }},
        {"Borrar Cobranza", "SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?",
         cobranza, 1, QString::fromUtf8("La cobranza NO se borró."),
         "Se vuelven a leer las cobranzas y los comprobantes del reparto",
         [&] {
             f.ListView3->setCurrentItem(f.ListView3->topLevelItem(0));
             ClicEnVentana(f.CmdBorrar);
         },
         [&] { return contar(asientos, cobranza); }},
        {"Borrar Gasto", "SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?", gasto, 1,
         QString::fromUtf8("El gasto NO se borró."), "Se vuelven a leer los gastos del reparto",
         [&] {
             f.ListView2->setCurrentItem(f.ListView2->topLevelItem(0));
             ClicEnVentana(f.CmdBorrarGastos);
         },
         [&] { return contar(asientos, gasto); }},
        {"Anular Gasto", "SELECT 1 FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?", gasto, 1,
         QString::fromUtf8("El gasto NO se anuló."), "Se vuelven a leer los gastos del reparto",
         [&] {
             f.ListView2->setCurrentItem(f.ListView2->topLevelItem(0));
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_S, Qt::ControlModifier);
         },
         [&] { return contar(asientos, gasto); }},
        {"Finalizar Reparto", "SELECT 1 FROM MV_VIAJES WHERE IDCOMPROBANTE = ?", {kFechaRuta}, 1,
         QString::fromUtf8("El reparto NO se finalizó."),
         servidor ? QString::fromUtf8("la ruta se volvió a leer") : QString::fromUtf8("No se cargó la ruta"),
         [&] {
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_F, Qt::ControlModifier);
         },
         [&] { return contar(sinFinalizar); }},
        {"Finalizar Reparto, al volver a leer la ruta",
         "SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL", {}, 1,
         QString::fromUtf8("El reparto NO se finalizó."), "No se cargó la ruta",
         [&] {
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_F, Qt::ControlModifier);
         },
         [&] { return contar(sinFinalizar); }},
        {"Mover a otra zona", "SELECT 1 FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000101A'", {}, 0,
         QString::fromUtf8("Los comprobantes marcados NO se movieron a la zona SUR."), "Siguen marcados",
         [&] {
             zona = "SUR";
             Item(f, "FC   000100000101A")->setCheckState(0, Qt::Checked);
             Enfocar(f);
             TeclaEnVentana(&f, Qt::Key_M, Qt::ControlModifier);
         },
         [&] { return contar("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDPALM = 'SUR'"); }},
        {"Cargar Datos", "SELECT 1 FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL", {}, 0,
         QString::fromUtf8("No se cargó la ruta: se esperaba a otra estación mientras se asignaban los vendedores"),
         "Vuelva a cargarla", [&] { ClicEnVentana(f.CmdBuscar); },
         [&] { return contar("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDVENDEDOR = '' OR IDVENDEDOR IS NULL"); }},
    };
    for (const Camino& camino : caminos) {
        for (const bool cancelar : {true, false}) {
            SCOPED_TRACE(QString("%1, %2").arg(camino.nombre, cancelar ? "Cancelar" : "vence la espera").toStdString());
            CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
            ASSERT_EQ(f.ListView3->topLevelItemCount(), 1);
            ASSERT_EQ(f.ListView2->topLevelItemCount(), 1);
            // A document the route's reading assigns its salesman to again.
            if (camino.sqlServidor.contains("IDVENDEDOR"))
                c().Ejecutar("UPDATE V_MV_CPTE SET IDVENDEDOR = NULL WHERE NUMERO = '00000051' AND LETRA = 'B'");
            const int antes = camino.escrito();
            c().FijarEsperaOcupada(cancelar ? 20000 : 1000);
            dialogos->mostrados.clear();
            for (int i = 0; i < camino.preguntas; ++i) dialogos->respuestas << Respuesta::Si;
            std::optional<OtraEstacionRetiene> otra;
            otra.emplace(ConexionSinAbrir(), camino.sqlServidor, camino.valores);
            DuranteLaEspera p(kTituloEspera, [&] {
                if (cancelar) PulsarCancelarDelCartel(ModoCancelar::Clic);
            });
            camino.ejecutar();
            otra.reset();
            c().FijarEsperaOcupada(20000);
            EXPECT_EQ(p.pulsadas, 1) << "the wait showed in the banner";
            EXPECT_TRUE(dialogos->respuestas.isEmpty());
            ASSERT_EQ(dialogos->mostrados.size(), camino.preguntas + 1) << Ultimo();
            const MensajeMostrado& m = dialogos->mostrados.last();
            const QStringList lineas = m.texto.split('\n');
            EXPECT_TRUE(lineas.value(0).startsWith(camino.queNoSeHizo)) << m.texto.toStdString();
            EXPECT_EQ(m.estilo & 0x70, Estilo::Exclamacion) << "the warning icon";
            const QString motivo =
                cancelar ? QString::fromUtf8("Se canceló la espera: otra estación tenía ocupados los datos.")
                         : QString::fromUtf8("Otra estación tuvo ocupados los datos durante 1 s");
            EXPECT_EQ(m.texto.count(motivo), 1) << m.texto.toStdString();
            EXPECT_GT(m.texto.indexOf(motivo), 0) << "after what was not done: " << m.texto.toStdString();
            EXPECT_TRUE(m.texto.contains(camino.queSeHizo)) << m.texto.toStdString();
            for (const char* motor : {"lock", "locked", "timeout", "ERROR", "CONTEXT", "tuple", "canceling", "1222",
                                      "Se produjo un error"})
                EXPECT_FALSE(m.texto.contains(motor)) << m.texto.toStdString();
            EXPECT_EQ(camino.escrito(), antes) << "nothing written";
            if (Item(f, "FC   000100000101A")) Item(f, "FC   000100000101A")->setCheckState(0, Qt::Unchecked);
        }
    }
    f.hide();
}
