// The operator's click and key as the window system delivers them, to the
// top-level window, while a work lets events run: the banner's Cancel
// answers every way the operator has (a click, Space, Return, Alt+C); the
// program's other windows still answer nothing, and a close waits.

#include "apoyo_sesion.h"
#include "base_prueba.h"
#include "cartel.h"
#include "dll_display.h"
#include "operador.h"
#include "puerta_eventos.h"
#include "ventana_prueba.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <optional>

#include <gtest/gtest.h>

namespace {

using Formulario = VentanaPrueba;


// A work that shows the banner with its Cancel and lets events run until
// the operator cancels it, or a bound that only keeps a fault from hanging.
bool TrabajoCancelado(Dll_Display& cartel) {
    QElapsedTimer reloj;
    reloj.start();
    bool cancelado = false;
    while (!cancelado && reloj.elapsed() < 5000) {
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
    Formulario f;
    cartel_->CartelInicio("Esperando", 1);
    f.Enfocar(); // the banner shows without taking the operator's window
    bool dentro = false;
    QTimer::singleShot(0, [&] {
        dentro = DejandoPasarEventos();
        PulsarCancelarDelCartel(GetParam());
    });
    EXPECT_TRUE(TrabajoCancelado(*cartel_)) << "the banner's Cancel answered";
    EXPECT_TRUE(dentro) << "pressed while the work let events run";
    EXPECT_TRUE(f.campo->text().isEmpty());
    EXPECT_EQ(f.clics + f.atajos, 0);
}

INSTANTIATE_TEST_SUITE_P(Modos, EntradaPorVentana, ::testing::ValuesIn(kModosCancelar),
                         [](const ::testing::TestParamInfo<ModoCancelar>& i) {
                             QString n = NombreModo(i.param);
                             return n.remove('+').toStdString();
                         });

// The form's own window during the work: F2, Esc, Return, a letter, a click
// on its button and the window's close, delivered as the window system
// would, run nothing; the close is made once the work is over. A click
// elsewhere in the banner than on its Cancel cancels nothing.
TEST(EntradaPorVentanaDelFormulario, NadaCorreYElCierreEspera) {
    auto cartel = std::make_shared<Dll_Display>();
    InstalarCartel(cartel);
    Formulario f;
    cartel->CartelInicio("Esperando", 1);
    f.Enfocar();
    int pulsadas = 0;
    QTimer::singleShot(0, [&] {
        ++pulsadas;
        f.Enfocar();
        for (const int tecla : {int(Qt::Key_F2), int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_A)})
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
    CorrerBucle(300);
    EXPECT_FALSE(f.isVisible()) << "closed once the work was over";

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
    Formulario f;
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
// end, no access row. Past the bound it ends too, the reason in a box with
// the warning icon. No session opens without its access row.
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
        EXPECT_FALSE(abierta) << "no session without its access row";
        EXPECT_EQ(dialogos->finales, QList<int>{1}) << "the program is asked to end";
        if (caso.modo) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << "Cancel ends without a box";
            EXPECT_TRUE(Log().contains(QString::fromUtf8("Inicio de sesión cancelado por el operador")));
        } else {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            const QString m = dialogos->mostrados[0].texto;
            EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se abrió la sesión: no se registró el ingreso.")))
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
