#pragma once
// Demo database with the voucher print's rows, a recording report engine and
// a fixed workstation key.

#include "base_prueba.h"
#include "demo_bd.h"
#include "motor_grabador.h"
#include "sesion.h"
#include "soporte_impresion.h"

#include <QDir>
#include <QFile>

class FixtureImpresion : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped()) return;
        DemoBD::Cargar(c());
        dia = DemoBD::DiaDeLaDemo(c());
        gSesion().pcUsuario = "PC1|OPERADOR";
        gSesion().maderera = false;
        clave = Impresion::ClaveImpresion{"PC1|OPERADOR", "1"};
        motor = std::make_shared<MotorGrabador>();
        InstalarMotorReportes(motor);
    }
    void TearDown() override {
        InstalarMotorReportes(nullptr);
        BasePrueba::TearDown();
    }
    void Escribir(const QString& ruta, const QByteArray& contenido) {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    QString CarpetaReportesUsuario() const { return dir.filePath("datos/reportes"); }

    Impresion::ClaveImpresion clave;
    std::shared_ptr<MotorGrabador> motor;
    QDate dia; // the demo's day: the clock may have passed midnight since it was built
};
