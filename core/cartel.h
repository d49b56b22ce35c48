#pragma once
// The progress banner as the code that runs long work sees it: open it with a
// title, update its three lines and ask whether the operator pressed Cancel,
// close it. Cancelling is cooperative: the banner never stops anything.
// The program installs the window (core_ui Dll_Display); until then, and in
// tests that install nothing, a silent banner answers "not cancelled".

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// What the banner shows, so that a wait shown in it can give it back.
struct EstadoCartel {
    bool abierto = false;
    QString titulo;
    int permiteCancelar = 0;
    QString lineas[3];
};

class Cartel {
public:
    virtual ~Cartel() = default;
    // Opens (or re-titles) the banner; a Cancel button only when permiteCancelar.
    virtual void CartelInicio(const QString& titulo, int permiteCancelar) = 0;
    // Lines given replace theirs (a null value empties its line); absent ones
    // stay. Repaints, reports Cancel and processes pending events once. A
    // stored text in a line goes through TextoAislado (texto_aislado.h).
    virtual void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1 = std::nullopt,
                               const std::optional<QVariant>& l2 = std::nullopt,
                               const std::optional<QVariant>& l3 = std::nullopt) = 0;
    virtual void CartelCerrar() = 0;
    virtual void Siempre_Visible(bool valor) = 0;
    // What it shows now; a banner that cannot tell says "closed".
    virtual EstadoCartel Estado() const { return {}; }
};

// gCartel: the installed banner.
Cartel& gCartel();
void InstalarCartel(std::shared_ptr<Cartel> cartel);

// What Cancel does in a wait for another station, as the banner's last line
// says it: a save is not saved. A work that saves nothing (a route load)
// says what it is while it runs.
QString TextoCancelarEspera();
class CancelarEsperaDice {
public:
    explicit CancelarEsperaDice(const QString& texto);
    ~CancelarEsperaDice();
    CancelarEsperaDice(const CancelarEsperaDice&) = delete;
    CancelarEsperaDice& operator=(const CancelarEsperaDice&) = delete;
};

// The program's end asked from outside (SIGTERM, SIGINT, SIGHUP): every
// work with a Cancel, a wait for another station above all, stops as if
// its Cancel were pressed, and says so as Cancel does. Pedir is safe in a
// signal handler.
void PedirFinDelPrograma();
bool FinDelProgramaPedido();

// The banner of a wait of one's own (another station, a server), with its
// Cancel unless told otherwise: opened at the first Mostrar; at Cerrar (or its end) the banner the
// work had open before is put back as it was, or closed.
class CartelDeEspera {
public:
    explicit CartelDeEspera(QString titulo, int permiteCancelar = 1)
        : titulo_(std::move(titulo)), permiteCancelar_(permiteCancelar) {}
    ~CartelDeEspera() { Cerrar(); }
    CartelDeEspera(const CartelDeEspera&) = delete;
    CartelDeEspera& operator=(const CartelDeEspera&) = delete;
    // Shows the three lines; false once the operator pressed Cancel.
    bool Mostrar(const QString& l1, const QString& l2, const QString& l3);
    void Cerrar();

private:
    QString titulo_;
    int permiteCancelar_;
    std::optional<EstadoCartel> previo_; // set while the banner is ours
};
