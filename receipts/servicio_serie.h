#pragma once
// The serial port of the order-ticket printer (and of any other serial
// device the sales side drives): open with the settings, write, wait until
// every byte has left (bounded), close. A port number n ("COM3") maps to a
// device through the per-user setting COMANDERA_COM<n> (environment
// RENDALIA_COMANDERA_COM<n> or section [Rendalia] of "qt517kd.ini"); by
// default the n-th built-in serial device, /dev/ttyS<n-1>. A USB adapter is
// set there (/dev/ttyUSB0). The user must belong to the "dialout" group.
//
// Speed and framing default to 9600 baud 8N1: COMANDERA_BAUDIOS and
// COMANDERA_FORMATO ("8N1", "7E1" ...) change them.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace recibos {

struct AjustesSerie {
    QString dispositivo;        // "/dev/ttyS0", "/dev/ttyUSB0", a pseudo-terminal
    int baudios = 9600;
    int bitsDatos = 8;
    char paridad = 'N';         // 'N', 'E', 'O'
    int bitsParada = 1;
    int esperaMs = 5000;        // longest wait for the output to leave

    // The settings of port n from the per-user settings.
    static AjustesSerie DePuerto(int numero);
};

class PuertoSerie {
public:
    virtual ~PuertoSerie() = default;
    virtual bool Abrir(const AjustesSerie& ajustes) = 0;
    virtual bool Escribir(const QByteArray& datos) = 0;
    // Waits until every written byte has left the port, at most esperaMs.
    virtual bool Vaciar() = 0;
    virtual void Cerrar() = 0;
    virtual bool Abierto() const = 0;
    virtual QString UltimoError() const = 0;
};

// The real port, over QSerialPort.
class ServicioSerie : public PuertoSerie {
public:
    ServicioSerie();
    ~ServicioSerie() override;
    bool Abrir(const AjustesSerie& ajustes) override;
    bool Escribir(const QByteArray& datos) override;
    bool Vaciar() override;
    void Cerrar() override;
    bool Abierto() const override;
    QString UltimoError() const override { return error_; }

private:
    struct Datos;
    std::unique_ptr<Datos> d_;
    QString error_;
};

// Where the ticket printer gets its port; tests install their own.
using FabricaPuertoSerie = std::function<std::unique_ptr<PuertoSerie>()>;
void FijarFabricaPuertoSerie(FabricaPuertoSerie fabrica);   // empty: the real port
std::unique_ptr<PuertoSerie> NuevoPuertoSerie();

} // namespace recibos
