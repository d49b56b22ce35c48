/*
 * Plays the operator, and a second station competing for the database, in window tests. The input
 * helpers go from a control to its top-level window and act there, and the banner's Cancel is
 * found by object name and pressed through those same helpers. DuranteLaEspera runs a given action
 * from a timer, so it fires only while the tested work lets events run. OtraEstacionRetiene takes
 * its hold before its constructor returns, so it is built before the work that must find the
 * database held.
 */
#include "operador.h"

#include "cartel.h"
#include "puerta_eventos.h"
#include "recordset.h"
#include "soporte_sesion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

void CorrerBucle(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool EsperarHasta(const std::function<bool()>& listo, int limiteMs) {
    QElapsedTimer reloj;
    reloj.start();
    while (!listo()) {
        // The bound is tested only after `listo` has failed, so the condition is evaluated at
        // least once, even with a limit of 0, and one that came true during the last pass still
        // counts.
        if (reloj.elapsed() >= limiteMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2); // the other side (a thread, a server) gets the processor
    }
    return true;
}

void ClicEnVentana(QWidget* control) {
    QWidget* ventana = control->window();
    ASSERT_TRUE(ventana->windowHandle()) << "the window is shown";
    QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(ventana, control->rect().center()));
}

void TeclaEnVentana(QWidget* control, int tecla, Qt::KeyboardModifiers mods) {
    QWindow* w = control->window()->windowHandle();
    ASSERT_TRUE(w) << "the window is shown";
    QTest::keyClick(w, Qt::Key(tecla), mods);
}

void EscribirEnVentana(QWidget* control, const QString& texto) {
    QWindow* w = control->window()->windowHandle();
    ASSERT_TRUE(w) << "the window is shown";
    for (const QChar c : texto) QTest::keyClick(w, c.toLatin1());
}

void ActivarVentana(QWidget* control) {
    if (QWindow* w = control->window()->windowHandle()) w->requestActivate();
}

void MostrarActiva(QWidget* ventana) {
    ventana->show();
    // One pass of the event loop may not bring the expose event, so up to 20 are made before the
    // assertion gives up.
    for (int i = 0; i < 20 && !ventana->windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(ventana->windowHandle()->isExposed());
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    QCoreApplication::processEvents();
}

void CerrarVentana(QWidget* control) {
    if (QWindow* w = control->window()->windowHandle()) w->close();
}

QWindow* VentanaConElTeclado() {
    if (QWidget* activa = QApplication::activeWindow(); activa && activa->isVisible()) return activa->windowHandle();
    QWindow* w = QGuiApplication::focusWindow();
    return w && w->isVisible() ? w : nullptr;
}

bool TeclaAlTeclado(int tecla, Qt::KeyboardModifiers mods) {
    QWindow* w = VentanaConElTeclado();
    if (!w) return false;
    QTest::keyClick(w, Qt::Key(tecla), mods);
    return true;
}

const char* NombreModo(ModoCancelar modo) {
    switch (modo) {
    case ModoCancelar::Clic:
        return "clic";
    case ModoCancelar::Espacio:
        return "Espacio";
    case ModoCancelar::Enter:
        return "Enter";
    case ModoCancelar::AltC:
        return "Alt+C";
    case ModoCancelar::Esc:
        return "Esc";
    case ModoCancelar::EscEnElCartel:
        return "Esc en el cartel";
    case ModoCancelar::Cierre:
        return "cierre";
    }
    return "";
}

QPushButton* CancelarDelCartel() {
    QPushButton* cancelar = nullptr;
    // A hidden banner is passed over; with several shown, the last one in the list decides the
    // result.
    for (QWidget* v : QApplication::topLevelWidgets())
        if (v->objectName() == "Lbf_CtrlDisplay" && v->isVisible())
            cancelar = v->findChild<QPushButton*>("CmdDisplayCancelar");
    return cancelar;
}

void PulsarCancelarDelCartel(ModoCancelar modo) {
    QPushButton* cancelar = CancelarDelCartel();
    ASSERT_TRUE(cancelar && cancelar->isVisible()) << "the program's banner shows its Cancel";
    switch (modo) {
    case ModoCancelar::Clic:
        ClicEnVentana(cancelar);
        break;
    case ModoCancelar::Espacio:
        TeclaEnVentana(cancelar, Qt::Key_Space);
        break;
    case ModoCancelar::Enter:
        TeclaEnVentana(cancelar, Qt::Key_Return);
        break;
    case ModoCancelar::AltC:
        // The operator brings the banner forward, then its accelerator.
        ActivarVentana(cancelar);
        TeclaEnVentana(cancelar, Qt::Key_C, Qt::AltModifier);
        break;
    case ModoCancelar::Esc:
        // Unlike the other modes, this key reaches the banner only if the banner has the keyboard.
        EXPECT_TRUE(TeclaAlTeclado(Qt::Key_Escape)) << "a window of the program has the keyboard";
        break;
    case ModoCancelar::EscEnElCartel:
        ActivarVentana(cancelar);
        TeclaEnVentana(cancelar, Qt::Key_Escape);
        break;
    case ModoCancelar::Cierre:
        CerrarVentana(cancelar);
        break;
    }
}

DuranteLaEspera::DuranteLaEspera(QString titulo, std::function<void()> pulsar, std::function<bool()> cuando) {
    reloj_.setInterval(20);
    QObject::connect(&reloj_, &QTimer::timeout, [this, titulo, pulsar, cuando] {
        if (pulsadas > 0 || gCartel().Estado().titulo != titulo || (cuando && !cuando())) return;
        // Counted before the press: `pulsar` may run an event loop itself, and a tick of the timer
        // in there would press again.
        ++pulsadas;
        dentro = DejandoPasarEventos();
        pulsar();
    });
    reloj_.start();
}

OtraEstacionRetiene::OtraEstacionRetiene(std::unique_ptr<ConexionDatos> conexion, const QString& sqlPostgres,
                                         const QVariantList& valores, std::chrono::milliseconds limite)
    : con_(std::move(conexion)) {
    // Not connected yet: the engine is the one its server names.
    const bool sqlite = EsServidorSQLite(con_->Servidor);
    // With no limit, nothing has to happen by itself later, so the transaction is simply left open
    // on the caller's thread until Soltar.
    if (sqlite && limite.count() == 0) {
        if (!con_->Conectar()) ADD_FAILURE() << con_->UltimoErrorConexion().toStdString();
        con_->IniciarTransaccion(); // BEGIN IMMEDIATE
        return;
    }
    std::promise<void> tomado;
    auto listo = tomado.get_future();
    hilo_ = std::thread([this, &tomado, sqlite, sqlPostgres, valores, limite, soltar = soltar_.get_future()]() mutable {
        if (!con_->Conectar()) {
            ADD_FAILURE() << con_->UltimoErrorConexion().toStdString();
            // A failed connection fulfils the promise too, or the constructor would wait for ever.
            tomado.set_value();
            return;
        }
        {
            Transaccion t(*con_); // SQLite: BEGIN IMMEDIATE
            if (!sqlite) con_->AbrirRecordset(sqlPostgres + con_->SqlBloqueo(), valores);
            tomado.set_value();
            // A limit of 0 waits for Soltar alone. With 5000 ms, say, either Soltar comes in time
            // or the wait times out and `sola_` records that the hold ended by itself.
            if (limite.count() == 0) soltar.wait();
            else if (soltar.wait_for(limite) == std::future_status::timeout) sola_ = true;
            t.Confirmar();
        }
        con_->Desconectar();
    });
    // The thread holds the local `tomado` by reference, so the constructor must not return before
    // it is set.
    listo.wait();
}

void OtraEstacionRetiene::Soltar() {
    if (suelta_) return;
    // Marked first, because the destructor calls Soltar again and a promise can be set only once.
    // The join below returns after the thread has ended its transaction and disconnected.
    suelta_ = true;
    if (hilo_.joinable()) {
        soltar_.set_value();
        hilo_.join();
        return;
    }
    if (con_->EnTransaccion()) con_->DeshacerTransaccion();
    con_->Desconectar();
}
