// Rendalia: settles the collections of a delivery route. Started with the
// session string on its command line (see README).

#include "apertura_desglose.h"
#include "aplicacion.h"
#include "cartel.h"
#include "controles_formulario.h"
#include "dialogos_qt.h"
#include "dll_display.h"
#include "esquema_bd.h"
#include "frm_cobranzas_reparto.h"
#include "frm_acceso.h"
#include "frm_enviar.h"
#include "frm_cons_cpte_vtas_detalle.h"
#include "frm_mv_ventas_totales.h"
#include "inicio.h"
#include "lanzador.h"
#include "lib_clscons3.h"
#include "menu_exes.h"
#include "motor_reportes_qt.h"
#include "puerta_eventos.h"
#include "sesion.h"
#include "sesion_parametros.h"
#include "ver_comprobante.h"
#include "ticket_comandera.h"
#include "traducciones_qt.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QPointer>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <QDialog>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// For the program's own tests (RENDALIA_CONTROL_PRUEBA=1): says "lista" on
// standard output once the main window shows, "pintada" once it has painted
// for the first time, then "sentencias <n> viajes <m> enlaces <k>" (what the
// session's connection had sent to the database up to that paint, its
// opening's sends included, and the links the program had tried to open),
// "cierre sentencias <n> viajes <m>" once the window has closed (its layout
// saved), then "total sentencias <n> viajes <m>" (the session's connection
// over its whole life), and "ventana <title>" when a modal window opens,
// "cerrada <title>" when it goes, "cartel <title>" when the progress banner
// shows a title. A line "cancelar" on standard input presses
// the banner's Cancel as the window system hands a click to the banner's
// window; a line "clic <name>" clicks the control of that name in the modal
// window that is open (else in the main window) the same way, once the event
// loop turns; any other line presses Esc in the modal window that is open;
// with none open, it closes the main window as its close button does, and so
// does the end of the input.
class ControlDePrueba : public QObject {
public:
    static ControlDePrueba* Instalar(QApplication& app) {
        if (qEnvironmentVariable("RENDALIA_CONTROL_PRUEBA") != "1") return nullptr;
        return new ControlDePrueba(app);
    }

    void VentanaPrincipal(QWidget& ventana) {
        principal_ = &ventana;
        QTimer::singleShot(0, &ventana, [] { Decir("lista"); });
    }

    // Once the window has closed: what closing it cost.
    void Cerrada() {
        Decir(QString("cierre sentencias %1 viajes %2")
                  .arg(gConexion().SentenciasEnviadas() - antesDeCerrar_)
                  .arg(gConexion().ViajesAlServidor() - viajesAntesDeCerrar_));
        Decir("total " + Cuenta());
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // Said once the paint has been handed to the display (the next turn
        // of the event loop).
        if (evento->type() == QEvent::Paint && principal_ && objeto == principal_ && !pintada_) {
            pintada_ = true;
            const QString cuenta = Cuenta();
            QTimer::singleShot(0, this, [cuenta] {
                Decir("pintada");
                Decir(cuenta);
            });
        }
        if (evento->type() == QEvent::Close && principal_ && objeto == principal_) {
            antesDeCerrar_ = gConexion().SentenciasEnviadas();
            viajesAntesDeCerrar_ = gConexion().ViajesAlServidor();
        }
        if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            if (w->isWindow() && w->isModal()) Decir("ventana " + w->windowTitle());
        }
        if (evento->type() == QEvent::Hide && objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            if (w->isWindow() && w->isModal()) Decir("cerrada " + w->windowTitle());
        }
        if ((evento->type() == QEvent::Show || evento->type() == QEvent::WindowTitleChange) && objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            if (w->objectName() == kCartel && w->isVisible()) Decir("cartel " + w->windowTitle());
        }
        return false;
    }

private:
    static QString Cuenta() {
        return QString("sentencias %1 viajes %2 enlaces %3")
            .arg(gConexion().SentenciasEnviadas())
            .arg(gConexion().ViajesAlServidor())
            .arg(ConexionDatos::EnlacesIntentados());
    }

    explicit ControlDePrueba(QApplication& app) : QObject(&app) {
        app.installEventFilter(this);
        auto* aviso = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        QObject::connect(aviso, &QSocketNotifier::activated, this, [this, aviso] {
            char linea[64];
            const ssize_t n = ::read(STDIN_FILENO, linea, sizeof linea);
            if (n <= 0) aviso->setEnabled(false);
            const QByteArray orden = n > 0 ? QByteArray(linea, int(n)) : QByteArray();
            if (orden.startsWith("cancelar")) {
                CancelarDelCartel();
            } else if (orden.startsWith("clic ")) {
                // Posted: a modal window it opens runs its own loop, not inside this read.
                const QString nombre = QString::fromUtf8(orden.mid(5).split('\n').first().trimmed());
                QTimer::singleShot(0, this, [this, nombre] { Clic(nombre); });
            } else if (QWidget* modal = QApplication::activeModalWidget(); modal && n > 0) {
                for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent tecla(tipo, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(modal, &tecla);
                }
            } else if (principal_) {
                principal_->close();
            }
        });
    }

    // A left click on `control`, given to its window (its QWindow), which
    // hands it to the control under it through every filter a real click meets.
    static void ClicEnSuVentana(QWidget* control) {
        QWidget* v = control->window();
        if (!v->windowHandle()) return;
        const QPointF punto = control->mapTo(v, control->rect().center());
        const QPointF global = v->mapToGlobal(punto);
        const QPointer<QWidget> ventana = v;
        for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            if (!ventana || !ventana->windowHandle()) return;
            QMouseEvent clic(tipo, punto, punto, global, Qt::LeftButton,
                             tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(ventana->windowHandle(), &clic);
        }
    }

    // The shown banner's Cancel.
    static void CancelarDelCartel() {
        for (QWidget* v : QApplication::topLevelWidgets()) {
            if (v->objectName() != kCartel || !v->isVisible() || !v->windowHandle()) continue;
            auto* boton = v->findChild<QWidget*>("CmdDisplayCancelar");
            if (!boton || !boton->isVisible()) continue;
            ClicEnSuVentana(boton);
            return;
        }
    }

    // The control named `nombre` of the modal window open, else of the main window.
    void Clic(const QString& nombre) {
        QWidget* ventana = QApplication::activeModalWidget();
        if (!ventana) ventana = principal_;
        if (!ventana) return;
        for (QWidget* control : ventana->findChildren<QWidget*>(nombre)) {
            if (!control->isVisible()) continue;
            ClicEnSuVentana(control);
            return;
        }
    }

    static void Decir(const QString& texto) {
        std::fputs((texto + '\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    }

    static inline const QString kCartel = QStringLiteral("Lbf_CtrlDisplay");
    QPointer<QWidget> principal_;
    bool pintada_ = false;
    qint64 antesDeCerrar_ = 0, viajesAntesDeCerrar_ = 0;
};

// SIGTERM, SIGINT and SIGHUP end the program as closing its window does,
// from the first moment of the start-up: a wait running (another station's
// lock, the start-up's own) ends as its Cancel does (PedirFinDelPrograma),
// leaving its error row; then the boxes and dialogs open, and those the
// stopped work opens after, are closed, then the window, and main ends the
// session (a row still waiting for the database is written, or kept on
// disk). A second such signal asks the same again: ending at once would
// cut the stopped work before the rows of what it could not save are kept.
class FinPorSenal : public QObject {
public:
    // Before anything else of the program: the handler needs no Qt.
    static void Instalar() {
        if (::pipe2(tuberia_, O_CLOEXEC | O_NONBLOCK) != 0) tuberia_[0] = tuberia_[1] = -1;
        struct sigaction accion {};
        accion.sa_handler = &FinPorSenal::Recibida;
        sigemptyset(&accion.sa_mask);
        accion.sa_flags = SA_RESTART;
        for (const int senal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(senal, &accion, nullptr);
    }

    explicit FinPorSenal(QApplication& app) : QObject(&app) {
        if (tuberia_[0] >= 0) {
            auto* aviso = new QSocketNotifier(tuberia_[0], QSocketNotifier::Read, this);
            QObject::connect(aviso, &QSocketNotifier::activated, this, [this] {
                char c[16];
                while (::read(tuberia_[0], c, sizeof c) > 0) {
                }
                Terminar();
            });
        }
        cerrar_.setInterval(20);
        QObject::connect(&cerrar_, &QTimer::timeout, this, [this] { Cerrar(); });
        // Asked before the event loop could hear it.
        if (FinDelProgramaPedido()) Terminar();
    }

    void Ventana(QWidget& ventana) {
        ventana_ = &ventana;
        if (FinDelProgramaPedido()) Terminar();
    }

private:
    static void Recibida(int) {
        const int guardado = errno;
        PedirFinDelPrograma();
        const char c = 1;
        if (tuberia_[1] >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(tuberia_[1], &c, 1);
        }
        errno = guardado;
    }

    void Terminar() {
        if (!cerrar_.isActive()) cerrar_.start();
    }

    void Cerrar() {
        // A work that lets events run ends by itself, as its Cancel ends it.
        if (DejandoPasarEventos()) return;
        // Innermost first: each closed box hands the event loop back to the one below it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialogo = qobject_cast<QDialog*>(modal)) dialogo->reject();
            else modal->close();
            if (QApplication::activeModalWidget() == modal) modal->hide();
            return;
        }
        if (ventana_ && ventana_->isVisible()) ventana_->close();
    }

    static inline int tuberia_[2] = {-1, -1};
    QPointer<QWidget> ventana_;
    QTimer cerrar_;
};

// Without a session bus named (DBUS_SESSION_BUS_ADDRESS) nor one where the
// user's bus lives, D-Bus would start one through dbus-launch on the X display,
// and Qt's accessibility bridge waits for it while the window's first label
// is made, before anything paints. The program uses no bus: none is started.
void SinBusAutomatico() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + "/bus")) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace

int main(int argc, char** argv) {
    FinPorSenal::Instalar();
    SinBusAutomatico();
    // No exception from an event handler ends the program (the last catch).
    AplicacionRendalia app(argc, argv);
    auto* finPorSenal = new FinPorSenal(app);
    // The password of the session string is kept here and blanked in the
    // process list before anything else runs.
    ProtegerLineaComando(argc, argv);
    QApplication::setApplicationName("Rendalia");
    QApplication::setApplicationVersion(RENDALIA_VERSION);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // The print dialog, the print preview and every other dialog Qt draws.
    InstalarTraduccionesQt();
    ControlesFormulario::EnterPulsaElBotonConFoco();
    ControlDePrueba* control = ControlDePrueba::Instalar(app);
    // The session (its connections) belongs to main and ends before the
    // application object, while Qt SQL still lives.
    Sesion sesion;
    InstalarDialogos(std::make_shared<DialogosQt>());
    InstalarCartel(std::make_shared<Dll_Display>());
    InstalarDialogoAcceso(std::make_shared<DialogoAccesoQt>());
    InstalarMotorReportesQt();
    // An existing database is brought up to the program's schema on opening.
    InstalarPreparacionBase([](ConexionDatos& c) { EsquemaBD::Actualizar(c); });
    // The look-ups: session, query-mask file and its defaults.
    InstalarPreparacionConsultas(PreparaConsultas);
    FijarLanzadorProgramas(MenuExes);
    // The voucher detail viewer the closing report opens; its repeat of the
    // start-up answers through the Qt boxes and never ends the program.
    visor::InstalarVisorDetalle(std::make_shared<DialogosQt>());
    // The voucher closing dialog the totals engine opens.
    InstalarDialogoTotales();
    // The viewer's "MAIL" opens the send form, which lives until the session ends.
    InstalarEnvio(gConexion());
    // The drill-down viewers the detail page's links open, with the same
    // repeated start-up.
    desglose::InstalarDesglose([] { return IniciaAplicacion(); }, std::make_shared<DialogosQt>());

    int resultado = 1;
    {
        FrmCobranzasReparto forma;
        // "Ver  Comprobante" reprints the selected document.
        recibos::InstalarVerComprobante(forma);
        // Vouchers whose destination is an order-ticket printer go to its serial port.
        recibos::InstalarImpresoraComandas();
        if (forma.Cargar()) {
            finPorSenal->Ventana(forma);
            forma.showMaximized();
            if (control) control->VentanaPrincipal(forma);
            resultado = app.exec();
            if (control) control->Cerrada();
        }
    }
    DesinstalarEnvio();
    // The shared entry viewer is a window: gone before the application.
    desglose::LiberarDesglose();
    sesion.CerrarConexiones();
    return resultado;
}
