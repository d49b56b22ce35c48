#include "frm_mv_ventas.h"

namespace {

class PuertoEnMemoria : public PuertoSerieComandas {
public:
    void SetCommPort(int p) override { puerto_ = p; }
    int CommPort() const override { return puerto_; }
    void SetPortOpen(bool a) override { abierto_ = a; }
    bool PortOpen() const override { return abierto_; }
    void Output(const QByteArray& d) override {
        if (abierto_) escrito_ += d;
    }

private:
    int puerto_ = 1;
    bool abierto_ = false;
    QByteArray escrito_;
};

} // namespace

FrmMvVentas::FrmMvVentas() : puerto_(std::make_unique<PuertoEnMemoria>()) {}

FrmMvVentas& FrmMvVentas::Instancia() {
    static FrmMvVentas f;
    return f;
}

PuertoSerieComandas& FrmMvVentas::MSComm1() { return *puerto_; }

void FrmMvVentas::InstalarPuerto(std::unique_ptr<PuertoSerieComandas> puerto) {
    if (puerto) puerto_ = std::move(puerto);
}
