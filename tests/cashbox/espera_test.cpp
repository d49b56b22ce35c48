// A key, a click or a close pressed while the cash box windows wait for
// another station (their banner lets events run): nothing runs inside the
// save; one expense, one count; the form as the save left it.

#include "consultas_caja.h"
#include "dll_display.h"
#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmbilletes.h"
#include "frmsalidacaja.h"
#include "operador.h"
#include "puerta_eventos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <future>
#include <thread>

using namespace caja;

namespace {

const QString kEsperando = QString::fromUtf8("Esperando a otra estación");

// The event loop the form runs in, for a while after the save: a close held
// during the save is seen there.
void Correr(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

class EsperaCaja : public FixtureCaja {
protected:
    void SetUp() override {
        FixtureCaja::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        cartel_ = std::make_shared<Dll_Display>();
        InstalarCartel(cartel_);
    }
    void TearDown() override {
        InstalarCartel(nullptr);
        MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureCaja::TearDown();
    }


    // While the banner shows the wait, once: what the operator presses, sent
    // to the focused control of the window as the window system would.
    struct Pulsador {
        int pulsadas = 0;
        bool dentro = true; // every press came while the work let events run
        QTimer reloj;
        Pulsador(std::function<void()> pulsar) {
            reloj.setInterval(100);
            QObject::connect(&reloj, &QTimer::timeout, [this, pulsar] {
                if (pulsadas > 0 || gCartel().Estado().titulo != kEsperando) return;
                ++pulsadas;
                dentro = dentro && DejandoPasarEventos();
                pulsar();
            });
            reloj.start();
        }
    };

    static void Clic(QWidget* w) {
        const QPoint p = w->rect().center();
        QMouseEvent pulsa(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent suelta(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(w, &pulsa);
        QApplication::sendEvent(w, &suelta);
    }

    static void Tecla(QWidget* w, int tecla) {
        QKeyEvent pulsa(QEvent::KeyPress, tecla, Qt::NoModifier);
        QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier);
        QApplication::sendEvent(w, &pulsa);
        QApplication::sendEvent(w, &suelta);
    }

    std::shared_ptr<Dll_Display> cartel_;
};
RENDALIA_EN_AMBOS_MOTORES(EsperaCaja);

// "+ Gasto", 1111, "Guardar" while another station holds the database;
// during the wait the operator presses F2 or Enter, clicks "Guardar" or
// closes the window. One expense each time, no number box; the form ready
// for the next one, or closed once the save is over when that was asked.
// The banner's Cancel and Esc alone answer: nothing saved, the amount kept.
TEST_P(EsperaCaja, UnGastoGrabadoDuranteSuEsperaEsUnoSolo) {
    struct Caso {
        const char* nombre;
        std::function<void(FrmSalidaCaja&)> pulsar;
        bool cierra;
        bool cancela = false;
    };
    const Caso casos[] = {
        {"F2", [](FrmSalidaCaja& f) { Tecla(QApplication::focusWidget() ? QApplication::focusWidget() : f.Campo("Importe"), Qt::Key_F2); }, false},
        {"Enter", [](FrmSalidaCaja& f) { Tecla(f.Campo("Importe"), Qt::Key_Return); }, false},
        // Esc, as the window system hands it in, is the banner's Cancel.
        {"Esc", [](FrmSalidaCaja& f) { TeclaEnVentana(f.Campo("Importe"), Qt::Key_Escape); }, false, true},
        {"Guardar", [](FrmSalidaCaja& f) { Clic(f.cmdGuardar); }, false},
        {"cerrar", [](FrmSalidaCaja& f) {
             QCloseEvent cierre;
             QApplication::sendEvent(&f, &cierre);
         }, true},
        // The banner's Cancel answers: not saved, told so, the amount kept.
        {"Cancelar", [this](FrmSalidaCaja&) { Clic(cartel_->Ventana()->CmdDisplayCancelar); }, false, true},
    };
    int importe = 1110, cancelados = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const int este = ++importe;
        auto gastos = [&] { return Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE = ?", {este}) / 2; };
        dialogos->mostrados.clear();
        int pulsadas = 0;
        bool dentro = false, abierto = false;
        QString importeMostrado;
        MostrarModal() = [&](QDialog& d) {
            auto& f = dynamic_cast<FrmSalidaCaja&>(d);
            f.show();
            QApplication::setActiveWindow(&f);
            f.FijarTexto(f.Campo("Importe"), QString::number(este));
            f.Campo("Importe")->setFocus();
            // The other station lets go once the operator pressed, not after a
            // while: what is pressed comes during the wait however slow the machine.
            std::optional<OtraEstacionRetiene> otra;
            otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM V_TA_CPTE");
            Pulsador p([&] {
                caso.pulsar(f);
                otra.reset();
            });
            f.cmdGuardar->click();
            otra.reset();
            pulsadas = p.pulsadas;
            dentro = p.dentro;
            // Back in the form's loop: a close held during the save is made there.
            EXPECT_TRUE(EsperarHasta([] { return CierresRetenidos().isEmpty(); }));
            Correr(50);
            abierto = f.isVisible();
            importeMostrado = f.TextoCampo("Importe");
            if (f.isVisible()) f.EjecutarAccion("SALIR");
        };
        const int grabados = CargarGasto(nullptr, "   1", Hoy());
        // Pressed only while the banner showed the wait.
        const bool cancelado = caso.cancela && pulsadas == 1;
        cancelados += cancelado ? 1 : 0;
        EXPECT_EQ(grabados, cancelado ? 0 : 1);
        EXPECT_EQ(pulsadas, 1) << "pressed while the banner showed the wait";
        EXPECT_TRUE(dentro);
        EXPECT_EQ(gastos(), cancelado ? 0 : 1);
        EXPECT_EQ(abierto, !caso.cierra || pulsadas == 0);
        if (cancelado) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("Se canceló la espera")))
                << dialogos->mostrados[0].texto.toStdString();
            EXPECT_EQ(Moneda::DesdeTextoOCero(importeMostrado), Moneda::DesdeEntero(este)) << "what was typed stays";
            continue;
        }
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        if (abierto) {
            EXPECT_EQ(importeMostrado, "") << "ready for the next movement";
        }
        EXPECT_TRUE(CierresRetenidos().isEmpty());
    }
    // Each voucher is one expense of its amount.
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE > 1110 AND IMPORTE < 1120"),
              2 * (int(std::size(casos)) - cancelados));
}

// "Billetes": F2 (and "Grabar y Volver") while its save waits for another
// station: the count is written once, as typed.
TEST_P(EsperaCaja, ElConteoGrabadoDuranteSuEsperaEsUnoSolo) {
    gSesion().caja = "12";
    const QString cuenta = "1110100003";
    FrmBilletes f;
    f.FechaOperativa = Hoy();
    f.Cargar();
    f.show();
    QApplication::setActiveWindow(&f);
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
        if (f.ListView1->topLevelItem(i)->text(0) == cuenta) f.ListView1->setCurrentItem(f.ListView1->topLevelItem(i));
    f.CmdSiguiente_Click();
    int cien = -1;
    for (int i = 0; i < kCasillas; ++i)
        if (f.TxtBilletes[i]->text() == "100") cien = i;
    ASSERT_GE(cien, 0);
    f.TxtCantidad[cien]->setText("7");
    f.TxtCantidad[cien]->setFocus();
    // Another station holds what the save writes until the operator
    // pressed: SQLite, the file; a server, the count lines the save adds.
    std::optional<OtraEstacionRetiene> otra;
    std::unique_ptr<ConexionDatos> tabla;
    if (GetParam() == Motor::SQLite) {
        otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM V_MV_CIERRECAJA");
    } else {
        tabla = OtraConexion();
        tabla->IniciarTransaccion();
        tabla->Ejecutar("LOCK TABLE V_MV_CIERRECAJA00 IN EXCLUSIVE MODE");
    }
    auto soltar = [&] {
        otra.reset();
        if (tabla) tabla->DeshacerTransaccion();
        tabla.reset();
    };
    Pulsador p([&] {
        Tecla(f.TxtCantidad[cien], Qt::Key_F2);
        Tecla(&f, Qt::Key_F2);
        Clic(f.Command1);
        soltar(); // the other station lets go once the operator pressed
    });
    f.CmdAceptar_Click();
    soltar();
    Correr(200);
    EXPECT_EQ(p.pulsadas, 1);
    EXPECT_TRUE(p.dentro);
    EXPECT_FALSE(f.isVisible()) << "saved and closed, once";
    EXPECT_EQ(Filas("V_MV_CIERRECAJA", "IDCAJA = '  12'"), 1);
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ?", {cuenta}), 11);
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ? AND DENOMINACION = 100 AND CANTIDAD = 7", {cuenta}), 1);
    EXPECT_EQ(c().Escalar("SELECT COUNT(*) FROM (SELECT DENOMINACION FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = ? "
                          "GROUP BY DENOMINACION HAVING COUNT(*) > 1) d",
                          {cuenta})
                  .toInt(),
              0)
        << "no denomination written twice";
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
}
