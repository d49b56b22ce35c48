#pragma once
// The operator's hand in a window test. A click, a key or a close goes to
// the top-level window's window-system window (QTest on its windowHandle()),
// as the window system delivers it: the window hands it on to the control
// under the pointer or the focused one, through every filter a real input
// meets. Sent straight to a control, it would skip the window.

#include "conexiondatos.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <thread>

class QPushButton;
class QWidget;
class QWindow;

// The banner's title while a save waits for another station.
inline const QString kTituloEspera = QString::fromUtf8("Esperando a otra estación");

// The event loop at the test's level for a while: what the program does
// once a work is over (a close held during it is made there).
void CorrerBucle(int ms);
// The event loop at the test's level until `listo` holds: what the test
// needs next (a window closed, the keyboard back), however loaded the
// machine. False once a bound that only a hang reaches has passed.
bool EsperarHasta(const std::function<bool()>& listo, int limiteMs = 60000);

// A left click on the control, through its top-level window.
void ClicEnVentana(QWidget* control);
// A key pressed and released in the control's top-level window: its focused
// control gets it, a shortcut of the window runs.
void TeclaEnVentana(QWidget* control, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Text typed key by key in the control's top-level window (ASCII): its
// focused control gets each key, through every filter a typed key meets.
void EscribirEnVentana(QWidget* control, const QString& texto);
// The operator brings the control's window forward (the window manager
// activates it): its keys go there.
void ActivarVentana(QWidget* control);
// A top-level window shown, exposed and the active window, as the operator
// finds it before the first key.
void MostrarActiva(QWidget* ventana);
// The window manager's close of the control's top-level window.
void CerrarVentana(QWidget* control);
// The top-level window of the program that has the keyboard (the active
// one), where the window system sends a key; null when none has it.
QWindow* VentanaConElTeclado();
// A key pressed and released where the keyboard is: false, and nothing
// pressed, when no window of the program has it.
bool TeclaAlTeclado(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier);

// The banner's Cancel pressed by the operator in one of the ways he has:
// through the banner's window (a click, Space, Return, Alt+C, Esc once he
// brought it forward, the window manager's close), or Esc where the
// keyboard is (the form he was in, the banner after a click on it).
enum class ModoCancelar { Clic, Espacio, Enter, AltC, Esc, EscEnElCartel, Cierre };
const char* NombreModo(ModoCancelar modo);
inline void PrintTo(ModoCancelar modo, std::ostream* os) { *os << NombreModo(modo); }
inline constexpr ModoCancelar kModosCancelar[] = {ModoCancelar::Clic,          ModoCancelar::Espacio,
                                                  ModoCancelar::Enter,         ModoCancelar::AltC,
                                                  ModoCancelar::Esc,           ModoCancelar::EscEnElCartel,
                                                  ModoCancelar::Cierre};
// The shown banner's Cancel button (the program's banner window), or null.
QPushButton* CancelarDelCartel();
// The shown banner's Cancel, pressed.
void PulsarCancelarDelCartel(ModoCancelar modo);

// Once, while the banner shows `titulo` (and `cuando` holds, if given) and
// the work lets events run: what the operator does then. `dentro` tells
// whether the work was letting events run when it pressed (the door was in
// front of it).
class DuranteLaEspera {
public:
    DuranteLaEspera(QString titulo, std::function<void()> pulsar, std::function<bool()> cuando = {});
    int pulsadas = 0;
    bool dentro = true;

private:
    QTimer reloj_;
};

// Another station that holds the database until Soltar (or its end):
// SQLite, a write transaction (BEGIN IMMEDIATE); PostgreSQL, the rows
// `sqlPostgres` selects, FOR UPDATE, from a session on a thread of its own.
// With a `limite`, it holds from a thread of its own on both engines and
// lets go by itself once that much time has passed (a generous limit that
// only keeps a program that waits for it from hanging): SeSoltoSola then
// tells that what the test did meanwhile outlasted the other station.
class OtraEstacionRetiene {
public:
    OtraEstacionRetiene(std::unique_ptr<ConexionDatos> conexion, const QString& sqlPostgres,
                        const QVariantList& valores = {}, std::chrono::milliseconds limite = {});
    ~OtraEstacionRetiene() { Soltar(); }
    OtraEstacionRetiene(const OtraEstacionRetiene&) = delete;
    OtraEstacionRetiene& operator=(const OtraEstacionRetiene&) = delete;
    void Soltar();
    bool SeSoltoSola() const { return sola_.load(); }

private:
    std::unique_ptr<ConexionDatos> con_;
    std::promise<void> soltar_;
    std::thread hilo_;
    bool suelta_ = false;
    std::atomic<bool> sola_{false};
};
