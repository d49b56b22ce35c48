// The event door: while a work lets events run, the operator's input to the
// program's windows is dropped, a window's own Cancel answers, painting and
// timers go on, and a close waits until the work is over.

#include "control_de_entrada.h"
#include "dll_display.h"
#include "operador.h"
#include "puerta_eventos.h"
#include "ventana_prueba.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

void Clic(QWidget* w) {
    const QPoint p = w->rect().center();
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

void Tecla(QWidget* w, int tecla, const QString& texto = QString()) {
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier, texto));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier, texto));
}

// The event loop at the level the test runs in, for a while: what the
// program does once a work is over.
void Correr(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

using Ventana = VentanaPrueba;

} // namespace

// Keys, clicks and shortcuts to a window are dropped while a work lets events
// run; the banner's Cancel and a timer run; once out, the window answers.
TEST(PuertaEventos, SoloPasanElCancelarLaPinturaYLosRelojes) {
    Ventana v;
    Dll_Display cartel;
    cartel.CartelInicio("Esperando", 1);
    Lbf_CtrlDisplay* b = cartel.Ventana();
    bool relojCorrio = false, adentro = false;
    QTimer::singleShot(0, [&] {
        relojCorrio = true;
        adentro = DejandoPasarEventos();
    });
    Tecla(v.campo, Qt::Key_A, "a");
    Clic(v.boton);
    Clic(b->CmdDisplayCancelar);
    bool shortcutCorrio = false;
    QTimer::singleShot(0, [&] { shortcutCorrio = qt_sendShortcutOverrideEvent(v.campo, 0, Qt::Key_F2, Qt::NoModifier); });
    bool cancelado = false;
    cartel.CartelMostrar(cancelado); // lets events run through the door
    EXPECT_TRUE(relojCorrio);
    EXPECT_TRUE(adentro);
    EXPECT_TRUE(v.campo->text().isEmpty()) << "the key typed during the work is dropped";
    EXPECT_EQ(v.clics, 0);
    EXPECT_FALSE(shortcutCorrio);
    EXPECT_EQ(v.atajos, 0) << "F2 ran no command";
    bool cancelado2 = false;
    cartel.CartelMostrar(cancelado2);
    EXPECT_TRUE(cancelado || cancelado2) << "the banner's Cancel answers";
    cartel.CartelCerrar();
    EXPECT_FALSE(DejandoPasarEventos());

    // Out of the work the window answers again.
    Tecla(v.campo, Qt::Key_A, "a");
    Clic(v.boton);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.campo->text(), "a");
    EXPECT_EQ(v.clics, 1);
}

// A work's own Cancel (an export's) answers while it is allowed, and no longer.
TEST(PuertaEventos, EntradaPermitidaMientrasVive) {
    Ventana v;
    {
        const EntradaPermitida permitida(v.boton);
        Clic(v.boton);
        Tecla(v.campo, Qt::Key_B, "b");
        DejarPasarEventos();
        EXPECT_EQ(v.clics, 1);
        EXPECT_TRUE(v.campo->text().isEmpty());
    }
    Clic(v.boton);
    DejarPasarEventos();
    EXPECT_EQ(v.clics, 1);
}

// Esc in any window, while a work lets events run, presses the work's
// Cancel and goes no further; a Cancel hidden or disabled is not pressed,
// nor one no longer offered; outside a work Esc is the window's own.
TEST(PuertaEventos, EscPulsaElCancelarDelTrabajo) {
    InstalarControlQueRecibe();
    Ventana v;
    QPushButton cancelar("Cancelar");
    cancelar.show();
    int pulsado = 0, escEnElCampo = 0;
    QObject::connect(&cancelar, &QPushButton::clicked, [&] { ++pulsado; });
    struct Cuenta : QObject {
        int* n;
        explicit Cuenta(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) ++*n;
            return false;
        }
    } cuenta(&escEnElCampo);
    v.campo->installEventFilter(&cuenta);
    auto escDuranteElTrabajo = [&] {
        QTimer::singleShot(0, [&] { TeclaEnVentana(v.campo, Qt::Key_Escape); });
        DejarPasarEventos();
    };
    {
        const CancelarConEsc esc(&cancelar);
        v.Enfocar();
        escDuranteElTrabajo();
        EXPECT_EQ(pulsado, 1) << "Esc on the form pressed the work's Cancel";
        cancelar.setEnabled(false);
        escDuranteElTrabajo();
        cancelar.setEnabled(true);
        cancelar.hide();
        escDuranteElTrabajo();
        EXPECT_EQ(pulsado, 1) << "a Cancel disabled or hidden is not pressed";
        EXPECT_EQ(escEnElCampo, 0) << "Esc went no further";
        cancelar.show();
        v.Enfocar();
        TeclaEnVentana(v.campo, Qt::Key_Escape);
        EXPECT_EQ(pulsado, 1) << "outside a work Esc is the window's";
        EXPECT_EQ(escEnElCampo, 1);
    }
    escDuranteElTrabajo();
    EXPECT_EQ(pulsado, 1) << "a Cancel no longer offered";
    v.campo->removeEventFilter(&cuenta);
}

// A window blocked by a modal one (the main window behind a modal form)
// gets no key from Qt. Esc pressed there while the work lets events run
// presses the work's Cancel (in the modal window, as the banner over a modal
// form is), once; outside a work it presses nothing, and the modal window's
// own Esc is its own.
TEST(PuertaEventos, EscEnUnaVentanaBloqueadaPulsaElCancelar) {
    InstalarControlQueRecibe();
    Ventana v;
    QWidget modal;
    auto* capa = new QVBoxLayout(&modal);
    auto* campo = new QLineEdit(&modal);
    auto* cancelar = new QPushButton("Cancelar", &modal);
    capa->addWidget(campo);
    capa->addWidget(cancelar);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    int pulsado = 0, escEnLaModal = 0;
    QObject::connect(cancelar, &QPushButton::clicked, [&] { ++pulsado; });
    struct Cuenta : QObject {
        int* n;
        explicit Cuenta(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) ++*n;
            return false;
        }
    } cuenta(&escEnLaModal);
    campo->installEventFilter(&cuenta);
    const CancelarConEsc esc(cancelar);
    // The pointer rests on the main window: it has the keyboard.
    ActivarVentana(&v);
    Correr(50);
    ASSERT_EQ(VentanaConElTeclado(), v.windowHandle());
    QTimer::singleShot(0, [&] { TeclaEnVentana(v.campo, Qt::Key_Escape); });
    DejarPasarEventos();
    EXPECT_EQ(pulsado, 1) << "Esc on the blocked window pressed the work's Cancel, once";
    TeclaEnVentana(v.campo, Qt::Key_Escape);
    EXPECT_EQ(pulsado, 1) << "outside a work Esc presses nothing";
    ActivarVentana(&modal);
    Correr(50);
    campo->setFocus();
    TeclaEnVentana(campo, Qt::Key_Escape);
    EXPECT_EQ(pulsado, 1);
    EXPECT_EQ(escEnLaModal, 1) << "the modal window's own Esc";
    EXPECT_TRUE(v.campo->text().isEmpty());
    campo->removeEventFilter(&cuenta);
}

// The operator closes a window during a work: it stays open while the work
// runs, a message the work shows (its own loop) included, and closes once
// the work has returned to the loop that started it.
TEST(PuertaEventos, UnCierreEsperaAQueTermineElTrabajo) {
    Ventana v;
    QCoreApplication::postEvent(&v, new QCloseEvent);
    DejarPasarEventos();
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(CierresRetenidos().size(), 1);
    // The work goes on and shows a message: its loop runs a while.
    QEventLoop mensaje;
    QTimer::singleShot(200, &mensaje, &QEventLoop::quit);
    mensaje.exec();
    EXPECT_TRUE(v.isVisible()) << "not closed inside the work";
    DejarPasarEventos();
    EXPECT_TRUE(v.isVisible());
    // The work is over: the loop runs.
    Correr(300);
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(CierresRetenidos().isEmpty());
}

// A window with its own loop opened inside the work (a question it asks)
// takes the operator's input; the door holds only the loop it was opened in.
TEST(PuertaEventos, UnaVentanaModalDelTrabajoContesta) {
    Ventana v;
    QLineEdit pregunta;
    pregunta.show();
    Tecla(v.campo, Qt::Key_Z, "z");
    DejarPasarEventos();
    EXPECT_TRUE(v.campo->text().isEmpty());
    QString escrito;
    QTimer::singleShot(0, [&] {
        // Inside the door: a modal question runs its loop.
        QEventLoop bucle;
        Tecla(&pregunta, Qt::Key_S, "s");
        Tecla(v.campo, Qt::Key_X, "x"); // modality is the window's business, not the door's
        QTimer::singleShot(100, &bucle, &QEventLoop::quit);
        bucle.exec();
        escrito = pregunta.text();
    });
    DejarPasarEventos();
    EXPECT_EQ(escrito, "s");
}
