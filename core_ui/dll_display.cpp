#include "dll_display.h"

#include "control_de_entrada.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int kCuadros = 12;

// Whether the banner is the only window of the program on screen.
bool SoloElCartel(const QWidget* cartel) {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != cartel && w->isVisible() && !(w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup))
            return false;
    return true;
}

const QString kCancelar = QStringLiteral("&Cancelar");
const QString kAbortado = QStringLiteral("Abortado");
constexpr qint64 kIntervaloPintado = 100; // ms

// The banner's measures are kept in twips; the screen takes 15 to a pixel.
constexpr int Px(int twips) { return (twips + 7) / 15; }
constexpr int kAncho = Px(7845), kAlto = Px(2790);
constexpr int kTopesLineas[3] = {Px(120), Px(480), Px(840)};
constexpr int kAltoLinea = Px(290);
constexpr int kMargenLinea = (kAncho - Px(7815)) / 2; // the lines span the whole width
constexpr QRect kImagen(Px(3480), Px(1320), Px(1095), Px(975));
constexpr QRect kCancelarRect(Px(3120), Px(2400), Px(1695), Px(375));
}

Lbf_CtrlDisplay::Lbf_CtrlDisplay() {
    setObjectName("Lbf_CtrlDisplay");
    setWindowTitle("Procesando Datos");
    // Normal window order: above every window only when Siempre_Visible asks.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    QFont letra(QStringLiteral("MS Sans Serif"), 12);
    letra.setBold(true);
    for (int i = 0; i < 3; ++i) {
        LblCtrol[i] = new QLabel(this);
        LblCtrol[i]->setTextFormat(Qt::PlainText); // lines may carry stored names
        LblCtrol[i]->setObjectName(QString("LblCtrol_%1").arg(i));
        LblCtrol[i]->setProperty("Indice", i);
        LblCtrol[i]->setAlignment(Qt::AlignCenter);
        LblCtrol[i]->setFont(letra);
    }
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignCenter);
    CmdDisplayCancelar = new QPushButton(kCancelar, this);
    CmdDisplayCancelar->setObjectName("CmdDisplayCancelar");
    QPalette blanco = CmdDisplayCancelar->palette();
    blanco.setColor(QPalette::Button, Qt::white);
    CmdDisplayCancelar->setPalette(blanco);
    Colocar(kAncho);
    // Return and Space on the banner press it, as Alt+C and a click do; Esc
    // in any window of the program, while the work lets events run, too.
    CmdDisplayCancelar->setDefault(true);
    esc_ = std::make_unique<CancelarConEsc>(CmdDisplayCancelar);
    // The operator's click and key come through the banner's own window.
    InstalarControlQueRecibe();
    // The caption is the cancel state: the running code asks for it.
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, [this] { CmdDisplayCancelar->setText(kAbortado); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Lbf_CtrlDisplay::AvanzarCuadro);

    setWindowOpacity(200.0 / 255.0);
    Cargar();
}

void Lbf_CtrlDisplay::Cargar() {
    Timer1->stop();
    setWindowTitle("Procesando Datos");
    for (QLabel* l : LblCtrol) l->clear();
    CmdDisplayCancelar->setText(kCancelar);
    CmdDisplayCancelar->show();
    if (windowFlags() & Qt::WindowStaysOnTopHint) setWindowFlag(Qt::WindowStaysOnTopHint, false);
    Colocar(kAncho);
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
    }
    cuadro_ = 0;
    Image1->setPixmap(Imagen(1));
}

void Lbf_CtrlDisplay::AjustarAncho() {
    int ancho = kAncho;
    for (const QLabel* l : LblCtrol) ancho = std::max(ancho, l->sizeHint().width() + 2 * kMargenLinea);
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (pantalla) ancho = std::min(ancho, pantalla->availableGeometry().width());
    if (ancho == width()) return;
    // Wider or narrower about the same centre.
    const int centro = x() + width() / 2;
    Colocar(ancho);
    int izquierda = centro - ancho / 2;
    if (pantalla) {
        const QRect area = pantalla->availableGeometry();
        izquierda = std::clamp(izquierda, area.left(), std::max(area.left(), area.right() + 1 - ancho));
    }
    move(izquierda, y());
}

void Lbf_CtrlDisplay::Colocar(int ancho) {
    setFixedSize(ancho, kAlto);
    // A font taller than the line's box would lose the bottom of its letters.
    const int alto = std::max(kAltoLinea, LblCtrol[0]->fontMetrics().height());
    for (int i = 0; i < 3; ++i) LblCtrol[i]->setGeometry(kMargenLinea, kTopesLineas[i], ancho - 2 * kMargenLinea, alto);
    // Picture and button keep their places about the middle of a wider banner.
    const int corrimiento = (ancho - kAncho) / 2;
    Image1->setGeometry(kImagen.translated(corrimiento, 0));
    CmdDisplayCancelar->setGeometry(kCancelarRect.translated(corrimiento, 0));
}

void Lbf_CtrlDisplay::Retirar() {
    hide();
    // A window shown and hidden again before the window manager mapped it
    // could stay on screen, unpainted, over the lists: a destroyed one cannot.
    if (testAttribute(Qt::WA_WState_Created)) destroy();
}

void Lbf_CtrlDisplay::closeEvent(QCloseEvent* evento) {
    // Gone while its work runs, the banner would leave a form that looks
    // idle and takes no input; without a Cancel the close does nothing.
    evento->ignore();
    if (CmdDisplayCancelar->isVisible()) CmdDisplayCancelar->click();
}

void Lbf_CtrlDisplay::AvanzarCuadro() {
    ++cuadro_;
    Image1->setPixmap(Imagen(cuadro_));
    if (cuadro_ >= kCuadros) cuadro_ = 0;
}

QPixmap Lbf_CtrlDisplay::Imagen(int numero) {
    // Twelve dots on a ring; the lit one walks round like a clock hand.
    QPixmap imagen(64, 64);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kCuadros; ++i) {
        const double angulo = (i * 30.0 - 90.0) * M_PI / 180.0;
        const QPointF centro(32 + 22 * std::cos(angulo), 32 + 22 * std::sin(angulo));
        const int distancia = (numero - 1 - i + kCuadros) % kCuadros;
        const int tono = distancia == 0 ? 0 : std::min(220, 60 + distancia * 16);
        p.setBrush(distancia == 0 ? QColor(0, 84, 166) : QColor(tono, tono, tono));
        p.drawEllipse(centro, distancia == 0 ? 6.0 : 4.5, distancia == 0 ? 6.0 : 4.5);
    }
    return imagen;
}

Dll_Display::~Dll_Display() {
    if (devolver_) devolver_->Olvidar();
    delete ventana_.data();
    delete reserva_.data();
}

Lbf_CtrlDisplay* Dll_Display::Ventana() {
    if (!ventana_) {
        // A closed banner's widgets, loaded again, are a fresh banner; only
        // its window-system window is made anew (Retirar destroyed it).
        ventana_ = reserva_ ? reserva_.data() : new Lbf_CtrlDisplay();
        reserva_ = nullptr;
    }
    return ventana_;
}

QString Dll_Display::TextoNoNulo(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull() || !valor.canConvert<QString>()) return QString();
    return valor.toString();
}

void Dll_Display::CartelInicio(const QString& titulo, int permiteCancelar) {
    Lbf_CtrlDisplay* v = Ventana();
    v->Timer1->start(100);
    v->setWindowTitle(titulo);
    v->CmdDisplayCancelar->setVisible(permiteCancelar != 0);
    // The banner's keys go to its Cancel once the operator brings it forward;
    // the program's focused control keeps the focus meanwhile.
    if (permiteCancelar) v->CmdDisplayCancelar->setFocus(Qt::OtherFocusReason);
    // A banner re-titled while shown (a wait inside a work) comes above the
    // program's windows again: one left behind the form shows nothing
    // while the form takes no input. A new one is shown on top.
    const bool yaVisible = v->isVisible();
    if (!yaVisible) devolver_ = std::make_unique<DevolverTeclado>(v);
    // Inside a modal window's work (the expense form's save, the cash
    // count's) the banner belongs to that window: not blocked by it, so its
    // Cancel answers, and kept above it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) modal = modal->window();
    v->winId(); // its window-system window, to name its owner before it maps
    if (QWindow* w = v->windowHandle())
        w->setTransientParent(modal && modal != v ? modal->windowHandle() : nullptr);
    v->show();
    if (yaVisible) v->raise();
    // Alone on screen (the start-up) a banner with Cancel takes the keyboard:
    // there is no operator's window to keep it for, and where focus follows
    // the pointer, Esc would otherwise reach no window of the program.
    if (permiteCancelar && SoloElCartel(v)) v->activateWindow();
    pintado_.invalidate(); // the first lines of a new banner show at once
}

void Dll_Display::CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1, const std::optional<QVariant>& l2,
                                const std::optional<QVariant>& l3) {
    Lbf_CtrlDisplay* v = Ventana();
    const std::optional<QVariant>* lineas[3] = {&l1, &l2, &l3};
    for (int i = 0; i < 3; ++i)
        if (lineas[i]->has_value()) v->LblCtrol[i]->setText(TextoNoNulo(**lineas[i]));
    v->AjustarAncho();
    // Painting and the event loop cost more than a row of most work: the
    // lines are drawn at most every so often, not at every call.
    if (!pintado_.isValid() || pintado_.hasExpired(kIntervaloPintado)) {
        if (v->isVisible()) v->repaint();
        DejarPasarEventos(); // painting and this Cancel; no other input
        pintado_.start();
    }
    cancelado = v->CmdDisplayCancelar->text() == kAbortado;
    // The program asked to end (a signal): a work with Cancel stops as if pressed.
    if (v->isVisible() && v->CmdDisplayCancelar->isVisibleTo(v) && FinDelProgramaPedido()) cancelado = true;
}

void Dll_Display::CartelCerrar() {
    if (!ventana_) return;
    ventana_->Timer1->stop();
    ventana_->Retirar();
    ventana_->Cargar();
    delete reserva_.data();
    reserva_ = ventana_;
    ventana_ = nullptr;
    // Clicked, the banner had the keyboard: back to the operator's window.
    if (devolver_) std::exchange(devolver_, nullptr)->Devolver();
}

void Dll_Display::Siempre_Visible(bool valor) {
    Lbf_CtrlDisplay* v = Ventana();
    const bool visible = v->isVisible();
    v->setWindowFlag(Qt::WindowStaysOnTopHint, valor);
    if (visible) v->show();
}

EstadoCartel Dll_Display::Estado() const {
    EstadoCartel e;
    if (!ventana_ || !ventana_->isVisible()) return e;
    e.abierto = true;
    e.titulo = ventana_->windowTitle();
    e.permiteCancelar = ventana_->CmdDisplayCancelar->isVisibleTo(ventana_) ? 1 : 0;
    for (int i = 0; i < 3; ++i) e.lineas[i] = ventana_->LblCtrol[i]->text();
    return e;
}
