// The operator's click, key and close as the window system delivers them,
// to the top-level window, while a work lets events run: the banner's
// Cancel answers every way the operator has (a click, Space, Return, Alt+C,
// Esc in whichever window has the keyboard, the banner's close); the
// program's other windows still answer nothing else, and a close waits.
// When the banner or a box goes, the operator's window has the keyboard.

#include "apoyo_sesion.h"
#include "base_prueba.h"
#include "cartel.h"
#include "dialogos_qt.h"
#include "dll_display.h"
#include "operador.h"
#include "puerta_eventos.h"
#include "ventana_prueba.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>

#include <gtest/gtest.h>

namespace {

using FormularioVentana = VentanaPrueba;


// A work that shows the banner with its Cancel and lets events run until
// the operator cancels it, or a bound that only keeps a fault from hanging.
bool TrabajoCancelado(Dll_Display& cartel) {
    QElapsedTimer reloj;
    reloj.start();
    bool cancelado = false;
    while (!cancelado && reloj.elapsed() < 60000) {
        cartel.CartelMostrar(cancelado, QVariant("Trabajando"));
        QThread::msleep(5);
    }
    return cancelado;
}

class EntradaPorVentana : public ::testing::TestWithParam<ModoCancelar> {
protected:
    void SetUp() override { InstalarCartel(cartel_); }
    void TearDown() override {
        cartel_->CartelCerrar();
        InstalarCartel(nullptr);
    }
    std::shared_ptr<Dll_Display> cartel_ = std::make_shared<Dll_Display>();
};

} // namespace

// The banner's Cancel, pressed through the banner's window while the work
// runs, ends the work; nothing reaches the form the operator was in.
TEST_P(EntradaPorVentana, ElCancelarDelCartelContestaPorSuVentana) {
    FormularioVentana f;
    cartel_->CartelInicio("Esperando", 1);
    f.Enfocar(); // the banner shows without taking the operator's window
    bool dentro = false;
    QTimer::singleShot(0, [&] {
        dentro = DejandoPasarEventos();
        // Esc where the operator is: his form, not the banner.
        if (GetParam() == ModoCancelar::Esc) f.Enfocar();
        PulsarCancelarDelCartel(GetParam());
    });
    EXPECT_TRUE(TrabajoCancelado(*cartel_)) << "the banner's Cancel answered";
    EXPECT_TRUE(dentro) << "pressed while the work let events run";
    EXPECT_TRUE(f.campo->text().isEmpty());
    EXPECT_EQ(f.clics + f.atajos, 0);
    EXPECT_TRUE(cartel_->Ventana()->isVisible()) << "the banner stays while its work runs";
    EXPECT_TRUE(f.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Modos, EntradaPorVentana, ::testing::ValuesIn(kModosCancelar),
                         [](const ::testing::TestParamInfo<ModoCancelar>& i) {
                             QString n;
                             for (const QString& p : QString(NombreModo(i.param)).split(QRegularExpression("[^A-Za-z0-9]+")))
                                 if (!p.isEmpty()) n += p.left(1).toUpper() + p.mid(1);
                             return n.toStdString();
                         });

// The form's own window during the work: F2, Return, a letter, a click on
// its button and the window's close, delivered as the window system would,
// run nothing; the close is made once the work is over. A click elsewhere
// in the banner than on its Cancel cancels nothing.
TEST(EntradaPorVentanaDelFormulario, NadaCorreYElCierreEspera) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    FormularioVentana f;
    cartel->CartelInicio("Esperando", 1);
    f.Enfocar();
    int pulsadas = 0;
    QTimer::singleShot(0, [&] {
        ++pulsadas;
        f.Enfocar();
        for (const int tecla : {int(Qt::Key_F2), int(Qt::Key_Return), int(Qt::Key_A)})
            TeclaEnVentana(f.campo, tecla);
        ClicEnVentana(f.boton);
        ClicEnVentana(cartel->Ventana()->LblCtrol[0]);
        CerrarVentana(&f);
    });
    bool cancelado = false;
    cartel->CartelMostrar(cancelado);
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(50);
        cartel->CartelMostrar(cancelado);
    }
    EXPECT_EQ(pulsadas, 1);
    EXPECT_FALSE(cancelado);
    EXPECT_TRUE(f.campo->text().isEmpty());
    EXPECT_EQ(f.clics, 0);
    EXPECT_EQ(f.atajos, 0) << "F2 ran no command";
    EXPECT_TRUE(f.isVisible()) << "not closed inside the work";
    EXPECT_EQ(CierresRetenidos().size(), 1);
    cartel->CartelCerrar();
    InstalarCartel(nullptr);
    EXPECT_TRUE(EsperarHasta([&] { return !f.isVisible(); })) << "closed once the work was over";

    // Out of the work the window answers its operator again.
    f.show();
    f.Enfocar();
    TeclaEnVentana(f.campo, Qt::Key_B);
    ClicEnVentana(f.boton);
    TeclaEnVentana(f.campo, Qt::Key_F2);
    EXPECT_EQ(f.campo->text(), "b");
    EXPECT_EQ(f.clics, 1);
    EXPECT_EQ(f.atajos, 1);
}

// A banner without Cancel (a work that cannot stop): Esc on the form or on
// the banner and the banner's close do nothing; the banner stays.
TEST(EntradaPorVentanaDelFormulario, SinCancelarNiEscNiElCierreLoQuitan) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    FormularioVentana f;
    cartel->CartelInicio("Aplicando", 0);
    int pulsadas = 0;
    QTimer::singleShot(0, [&] {
        ++pulsadas;
        f.Enfocar();
        TeclaEnVentana(f.campo, Qt::Key_Escape);
        TeclaEnVentana(cartel->Ventana(), Qt::Key_Escape);
        CerrarVentana(cartel->Ventana());
    });
    bool cancelado = false;
    for (int i = 0; i < 4; ++i) {
        cartel->CartelMostrar(cancelado);
        EXPECT_FALSE(cancelado);
        QThread::msleep(50);
    }
    EXPECT_EQ(pulsadas, 1);
    EXPECT_TRUE(cartel->Ventana()->isVisible()) << "the banner stays while its work runs";
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.campo->text().isEmpty());
    cartel->CartelCerrar();
    InstalarCartel(nullptr);
}

// The banner takes the keyboard (the operator clicked it) and closes: the
// form has it again, on its field. A box shown meanwhile belongs to the
// form, not to the banner, and once answered with Return the form has the
// keyboard again: F2 where the keyboard is runs the form's shortcut.
TEST(EntradaPorVentanaDelFormulario, ElTecladoVuelveAlFormulario) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    InstalarDialogos(std::make_shared<DialogosQt>());
    FormularioVentana f;
    ActivarVentana(&f);
    f.campo->setFocus();
    ASSERT_TRUE(EsperarHasta([&] { return VentanaConElTeclado() == f.windowHandle(); }));
    cartel->CartelInicio("Esperando", 1);
    ActivarVentana(cartel->Ventana()->CmdDisplayCancelar);
    ASSERT_TRUE(EsperarHasta([&] { return VentanaConElTeclado() == cartel->Ventana()->window()->windowHandle(); }))
        << "the banner has the keyboard";
    QWidget* dueno = nullptr;
    QTimer reloj;
    reloj.setInterval(20);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || VentanaConElTeclado() != caja->windowHandle()) return;
        dueno = caja->parentWidget();
        TeclaAlTeclado(Qt::Key_Return);
    });
    reloj.start();
    cartel->CartelCerrar();
    MsgBox("Se canceló la espera", Estilo::Critico, "Aviso al operador");
    reloj.stop();
    EXPECT_TRUE(EsperarHasta([&] { return VentanaConElTeclado() == f.windowHandle(); }))
        << "the form has the keyboard again";
    EXPECT_EQ(dueno, &f) << "the box belongs to the operator's window";
    EXPECT_EQ(QApplication::focusWidget(), f.campo);
    EXPECT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    EXPECT_EQ(f.atajos, 1);
    InstalarDialogos(nullptr);
    InstalarCartel(nullptr);
}

// A save of the session meets another station's lock and waits with the
// banner; the operator's click or key on its Cancel, through the banner's
// window, ends the wait at once: nothing saved, told so, the row as it was.
class EsperaPorVentana : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(EsperaPorVentana);

TEST_P(EsperaPorVentana, ElCancelarDeLaEsperaContestaPorSuVentana) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    c().Ejecutar("CREATE TABLE PRUEBA_ESPERA (ID INTEGER PRIMARY KEY, VALOR INTEGER)");
    c().Ejecutar("INSERT INTO PRUEBA_ESPERA (ID, VALOR) VALUES (1, 0)");
    // A fault would wait the whole bound, then fail otherwise: not a whole two minutes.
    c().FijarEsperaOcupada(20000);
    FormularioVentana f;
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT VALOR FROM PRUEBA_ESPERA WHERE ID = 1");
        f.Enfocar();
        DuranteLaEspera pulsa(kTituloEspera, [&] {
            TeclaEnVentana(f.campo, Qt::Key_F2); // on the form: nothing
            PulsarCancelarDelCartel(modo);
        });
        QString error;
        try {
            EsperaUnica espera(c());
            c().ReintentarSiOcupada([&] {
                Transaccion t(c());
                c().Ejecutar("UPDATE PRUEBA_ESPERA SET VALOR = VALOR + 1 WHERE ID = 1");
                t.Confirmar();
            });
        } catch (const ErrorBaseDatos& e) {
            error = e.error().descripcion;
        }
        otra.Soltar();
        EXPECT_EQ(pulsa.pulsadas, 1);
        EXPECT_TRUE(pulsa.dentro);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8("Se canceló la espera"))) << error.toStdString();
        EXPECT_EQ(f.atajos, 0);
        EXPECT_FALSE(gCartel().Estado().abierto) << "the wait's banner is gone";
    }
    EXPECT_EQ(c().Escalar("SELECT VALOR FROM PRUEBA_ESPERA WHERE ID = 1").toInt(), 0) << "nothing saved";
    c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
    cartel->CartelCerrar();
    InstalarCartel(nullptr);
}

// The program starting while another station holds the database (SQLite:
// its write transaction; PostgreSQL: the access log's table, locked): the
// start-up's access row waits with the banner; the operator's Cancel,
// through the banner's window, ends the wait at once and the start-up with
// it, as Cancel in "Control de Acceso" does: no box, the program asked to
// end, no access row. Past the bound the row is not written, the reason in a
// box with the warning icon, and the session opens.
class ArranquePorVentana : public PruebaSesion {};
RENDALIA_EN_AMBOS_MOTORES(ArranquePorVentana);

TEST_P(ArranquePorVentana, LaEsperaDelArranqueSeCancelaDesdeElCartel) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([&] {
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
        cartel->CartelCerrar();
        InstalarCartel(nullptr);
    });
    struct Caso {
        QString nombre;
        std::optional<ModoCancelar> modo; // none: the bound runs out
    };
    QList<Caso> casos;
    for (const ModoCancelar modo : kModosCancelar) casos << Caso{NombreModo(modo), modo};
    casos << Caso{"vence la espera", std::nullopt};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre.toStdString());
        // A Cancel that did not answer would wait the whole bound: not two minutes here.
        c().FijarEsperaOcupada(caso.modo ? 20000 : 1000);
        dialogos->mostrados.clear();
        dialogos->finales.clear();
        auto otra = ConexionSinAbrir();
        ASSERT_TRUE(otra->Conectar());
        otra->IniciarTransaccion(); // SQLite: the write lock
        if (GetParam() == Motor::PostgreSQL) otra->Ejecutar("LOCK TABLE CONTROL_ACCESO IN EXCLUSIVE MODE");
        QStringList titulos;
        DuranteLaEspera p(kTituloEspera, [&] {
            if (caso.modo) PulsarCancelarDelCartel(*caso.modo);
        });
        const bool abierta = Abrir(Cadena("admin", "demo"));
        otra->DeshacerTransaccion();
        otra->Desconectar();
        EXPECT_EQ(p.pulsadas, 1) << "the banner showed the wait";
        EXPECT_TRUE(p.dentro);
        if (caso.modo) {
            EXPECT_FALSE(abierta) << "Cancel ends the start-up";
            EXPECT_EQ(dialogos->finales, QList<int>{1}) << "the program is asked to end";
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << "Cancel ends without a box";
            EXPECT_TRUE(Log().contains(QString::fromUtf8("Inicio de sesión cancelado por el operador")));
        } else {
            EXPECT_TRUE(abierta) << "the session goes on without its access row";
            EXPECT_TRUE(dialogos->finales.isEmpty());
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            const QString m = dialogos->mostrados[0].texto;
            EXPECT_TRUE(m.startsWith(QString::fromUtf8("Lo que se estaba grabando NO se guardó.")))
                << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8("Otra estación tuvo ocupados los datos durante 1 s")))
                << m.toStdString();
            EXPECT_EQ(dialogos->mostrados[0].estilo & 0x70, Estilo::Exclamacion);
            for (const char* motor : {"lock", "locked", "1222"}) EXPECT_FALSE(m.contains(motor)) << m.toStdString();
        }
        EXPECT_FALSE(gCartel().Estado().abierto) << "no banner left behind";
        EXPECT_EQ(FilasAbiertas("CONTROL_ACCESO"), 0);
    }
}

// Where focus follows the pointer, the banner of the program's start-up (its
// only window) has the keyboard only if it takes it: the pointer resting off
// it gives it to no window of the program. Waiting for another station, the
// banner with Cancel takes the keyboard, so Esc ends the start-up there, and
// its last line says that Cancel ends the program. A start-up repeated inside
// a session (a viewer's, the main window open) leaves the program running:
// its Cancel says the usual, and Esc where the keyboard is answers too.
TEST_P(ArranquePorVentana, LaEsperaDelArranqueTomaElTecladoYDiceQueCierra) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([&] {
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
        cartel->CartelCerrar();
        InstalarCartel(nullptr);
    });
    // A Cancel that no key reaches lets the bound run out: a box, not an end.
    c().FijarEsperaOcupada(3000);
    struct Caso {
        const char* nombre;
        bool primera; // the process's own start-up, no session open
        QString linea;
    };
    const Caso casos[] = {
        {"arranque del programa", true, QString::fromUtf8("Cancelar: se cierra el programa")},
        {"arranque repetido en la sesion", false, QString::fromUtf8("Cancelar: no se graba")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        dialogos->mostrados.clear();
        dialogos->finales.clear();
        std::optional<FormularioVentana> principal;
        QWindow* conElCartel = nullptr;
        if (caso.primera) {
            c().Desconectar();
            // The start-up's banner is up and the pointer rests off it: no
            // window of the program has the keyboard.
            bool cancelado = false;
            cartel->CartelInicio("Conectando Base de Datos", 0);
            cartel->CartelMostrar(cancelado);
            QWidget afuera;
            afuera.show();
            ActivarVentana(&afuera);
            EXPECT_TRUE(EsperarHasta([&] { return VentanaConElTeclado() == afuera.windowHandle(); }));
            afuera.hide();
            ASSERT_TRUE(EsperarHasta([] { return VentanaConElTeclado() == nullptr; }));
            conElCartel = cartel->Ventana()->windowHandle();
        } else {
            if (!c().Conectado()) {
                ASSERT_TRUE(c().Conectar());
            }
            principal.emplace();
        }
        auto otra = ConexionSinAbrir();
        ASSERT_TRUE(otra->Conectar());
        otra->IniciarTransaccion(); // SQLite: the write lock
        if (GetParam() == Motor::PostgreSQL) otra->Ejecutar("LOCK TABLE CONTROL_ACCESO IN EXCLUSIVE MODE");
        QString linea;
        QWindow* teclado = nullptr;
        DuranteLaEspera p(
            kTituloEspera,
            [&] {
                linea = cartel->Ventana()->LblCtrol[2]->text();
                teclado = VentanaConElTeclado();
                TeclaAlTeclado(Qt::Key_Escape);
            },
            [&] { return conElCartel ? VentanaConElTeclado() == conElCartel : VentanaConElTeclado() != nullptr; });
        QString cadena = Cadena("admin", "demo");
        const bool abierta = caso.primera ? Abrir(cadena) : Iniciar(cadena);
        otra->DeshacerTransaccion();
        otra->Desconectar();
        EXPECT_EQ(p.pulsadas, 1) << "Esc pressed where the keyboard was";
        EXPECT_TRUE(p.dentro);
        if (conElCartel) {
            EXPECT_EQ(teclado, conElCartel) << "the banner took the keyboard";
        }
        EXPECT_EQ(linea.toStdString(), caso.linea.toStdString());
        EXPECT_FALSE(abierta);
        EXPECT_EQ(dialogos->finales, QList<int>{1});
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << "cancelled, not run out: no box";
        EXPECT_TRUE(Log().contains(QString::fromUtf8("Inicio de sesión cancelado por el operador")));
        EXPECT_FALSE(gCartel().Estado().abierto) << "no banner left behind";
        EXPECT_EQ(FilasAbiertas("CONTROL_ACCESO"), 0);
    }
}
