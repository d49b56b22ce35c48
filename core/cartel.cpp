#include "cartel.h"

namespace {

class CartelSilencioso : public Cartel {
public:
    void CartelInicio(const QString&, int) override {}
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>&, const std::optional<QVariant>&,
                       const std::optional<QVariant>&) override {
        cancelado = false;
    }
    void CartelCerrar() override {}
    void Siempre_Visible(bool) override {}
};

std::shared_ptr<Cartel>& Instalado() {
    static std::shared_ptr<Cartel> c = std::make_shared<CartelSilencioso>();
    return c;
}

QString& TextoCancelar() {
    static QString t = QString::fromUtf8("Cancelar: no se graba");
    return t;
}

} // namespace

Cartel& gCartel() { return *Instalado(); }

void InstalarCartel(std::shared_ptr<Cartel> cartel) {
    Instalado() = cartel ? std::move(cartel) : std::make_shared<CartelSilencioso>();
}

QString TextoCancelarEspera() { return TextoCancelar(); }

CancelarEsperaDice::CancelarEsperaDice(const QString& texto) : antes_(TextoCancelar()) { TextoCancelar() = texto; }

CancelarEsperaDice::~CancelarEsperaDice() { TextoCancelar() = antes_; }
