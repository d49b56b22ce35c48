/*
 * Supplies the one FrmMvVentas instance and the serial port it starts with. The port adapter
 * creates the underlying serial object on opening and drops it on closing, and reports failures to
 * open or write as exceptions, so callers must open before Output.
 */
#include "frm_mv_ventas.h"

#include "servicio_serie.h"

#include <stdexcept>

namespace {

// MSComm1 over the order-ticket printer's serial service: opening reads the
// port's device and framing from the per-user settings.
class PuertoDeComandas : public PuertoSerieComandas {
public:
    void SetCommPort(int p) override { numero_ = p; }
    int CommPort() const override { return numero_; }
    void SetPortOpen(bool abrir) override {
        if (!abrir) {
            if (puerto_) puerto_->Cerrar();
            puerto_.reset();
            return;
        }
        // Opening twice keeps the current connection.
        if (PortOpen()) return;
        puerto_ = recibos::NuevoPuertoSerie();
        if (!puerto_->Abrir(recibos::AjustesSerie::DePuerto(numero_))) {
            // The error text is copied before reset destroys the object that gives it; PortOpen
            // then answers false.
            const QString error = puerto_->UltimoError();
            puerto_.reset();
            throw std::runtime_error(("No se puede abrir el puerto COM" + QString::number(numero_) + ": " + error)
                                         .toStdString());
        }
    }
    bool PortOpen() const override { return puerto_ && puerto_->Abierto(); }
    void Output(const QByteArray& d) override {
        if (!PortOpen()) throw std::runtime_error("El puerto no esta abierto");
        if (!puerto_->Escribir(d) || !puerto_->Vaciar())
            throw std::runtime_error(puerto_->UltimoError().toStdString());
    }

private:
    int numero_ = 1;
    std::unique_ptr<recibos::PuertoSerie> puerto_;
};

} // namespace

FrmMvVentas::FrmMvVentas() : puerto_(std::make_unique<PuertoDeComandas>()) {}

FrmMvVentas& FrmMvVentas::Instancia() {
    static FrmMvVentas f;
    return f;
}

PuertoSerieComandas& FrmMvVentas::MSComm1() { return *puerto_; }

void FrmMvVentas::InstalarPuerto(std::unique_ptr<PuertoSerieComandas> puerto) {
    // A null is ignored, so puerto_ always points to a port and MSComm1 can dereference it.
    if (puerto) puerto_ = std::move(puerto);
}
