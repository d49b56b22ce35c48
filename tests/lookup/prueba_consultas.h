#pragma once
// Fixture of the look-up tests: a fresh database, the mask file of the
// test's data folder with its defaults, and a hook that drives each form
// instead of showing it.

#include "base_prueba.h"
#include "lib_clscons3.h"
#include "parametros_consultas.h"
#include "sesion.h"

#include <QDialog>
#include <functional>

class PruebaConsultas : public BasePrueba {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped()) return;
        Lib_ClsCons3& g = gConsulta();
        g.CampoDevuelto.clear();
        g.ValorDevuelto = QVariant();
        g.Valores = QStringList();
        g.Cantidades.reset();
        g.CmpsDevueltos.clear();
        g.Checks = false;
        g.UsaCantidades = false;
        ASSERT_TRUE(PreparaConsultas(c()).isEmpty());
    }
    void TearDown() override {
        Lib_ClsCons3::MostrarModal() = [](QDialog& d) { d.exec(); };
        BasePrueba::TearDown();
    }
    // Each form shown runs this instead of waiting for the operator.
    void AlMostrar(std::function<void(QDialog&)> f) { Lib_ClsCons3::MostrarModal() = std::move(f); }

    // Search settings of the session back to their defaults.
    void ParametrosDeBusquedaPorDefecto() {
        gParametrosConsultas() = ParametrosConsultas{};
        Sesion& s = gSesion();
        s.asignaLoteIng = s.asignaLoteIngOp = s.razonSocialPorUneg = false;
        s.exigeClaveConsultaLike = s.mostrarStockEnConsultas = false;
        s.unidadKG.clear();
        s.tituloClientes.clear();
        s.tituloProveedores.clear();
    }

    void Vendedores() {
        c().Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'PEREZ JUAN'), "
                     "('   2', 'GOMEZ ANA'), ('  12', 'DISTRIBUIDORA SUR'), ('  13', 'LA DISTRIBUIDORA')");
    }
};
