/*
 * Keeps one engine for the whole process, a null one until another is installed; installing an
 * empty pointer restores it, so gReporte() has an object to return.
 */
#include "motorreportes.h"

namespace {
class MotorNulo : public MotorReportes {
public:
    bool Imprimir(const QString&, const QStringList&, const QString&, const QVariantList&, const QString&) override {
        return false;
    }
    void Finalizar(int) override {}
};

std::shared_ptr<MotorReportes>& Instalado() {
    static std::shared_ptr<MotorReportes> m = std::make_shared<MotorNulo>();
    return m;
}
}

MotorReportes& gReporte() { return *Instalado(); }
void InstalarMotorReportes(std::shared_ptr<MotorReportes> motor) {
    Instalado() = motor ? std::move(motor) : std::make_shared<MotorNulo>();
}
