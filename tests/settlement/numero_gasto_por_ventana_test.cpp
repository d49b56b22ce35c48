// "+ Gasto" opened through the window proposes its voucher's number past one
// another station has recorded as taken (a control row without voucher
// lines: that station's save in flight, or a sibling's voucher), and frees
// nothing: the row stays, and the opening, which only reads, waits for no
// other station holding the control table.

#include "consultas_caja.h"
#include "fixture_espera.h"
#include "frmsalidacaja.h"
#include "operador.h"
#include "ruta_en_formulario.h"

#include <QDialog>
#include <optional>

class NumeroGastoPorVentana : public FixtureEsperaCobranzas {
protected:
    void TearDown() override {
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureEsperaCobranzas::TearDown();
    }
};
RENDALIA_EN_AMBOS_MOTORES(NumeroGastoPorVentana);

TEST_P(NumeroGastoPorVentana, ElGastoPasaElNumeroTomadoPorOtraEstacionSinBorrarlo) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    struct Propuesta {
        QString tc, sucursal, numero, letra;
    };
    std::optional<Propuesta> vista;
    auto leer = [&](QDialog& d) {
        auto& gasto = static_cast<FrmSalidaCaja&>(d);
        vista = Propuesta{gasto.TextoCampo("TC").trimmed(), gasto.TextoCampo("SUCURSAL"), gasto.TextoCampo("NUMERO"),
                          gasto.TextoCampo("LETRA")};
        d.hide();
    };
    caja::MostrarModal() = leer;
    Enfocar(f);
    ClicEnVentana(f.CmdGasto);
    ASSERT_TRUE(vista.has_value()) << "the form opened";
    const Propuesta libro = *vista;
    ASSERT_FALSE(libro.tc.isEmpty());
    const QVariantList clave{libro.tc, libro.sucursal, libro.numero, libro.letra};
    const QString donde = "TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?";
    // Another station took the book's number and has not written its lines.
    c().Ejecutar("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (?, ?, ?, ?)", clave);
    ASSERT_EQ(Filas("MV_ASIENTOS", donde, clave), 0);

    // It holds the control table too (SQLite: the database's write lock).
    std::optional<OtraEstacionRetiene> otra;
    std::unique_ptr<ConexionDatos> tabla;
    if (GetParam() == Motor::SQLite) {
        otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM V_MV_CTROL_CPTE", QVariantList{});
    } else {
        tabla = OtraConexion();
        tabla->IniciarTransaccion();
        tabla->Ejecutar("LOCK TABLE V_MV_CTROL_CPTE IN EXCLUSIVE MODE");
    }
    // Once the form shows (its opening done) the other station lets go: the
    // route read again after it writes, and would wait for it as it should.
    caja::MostrarModal() = [&](QDialog& d) {
        if (tabla) tabla->DeshacerTransaccion();
        otra.reset();
        leer(d);
    };
    vista.reset();
    dialogos->mostrados.clear();
    {
        DuranteLaEspera p(kTituloEspera, [&] { PulsarCancelarDelCartel(ModoCancelar::Clic); });
        Enfocar(f);
        ClicEnVentana(f.CmdGasto);
        EXPECT_EQ(p.pulsadas, 0) << "the opening waited for the other station";
    }

    ASSERT_TRUE(vista.has_value()) << "the form opened";
    EXPECT_EQ(vista->numero, QString::number(libro.numero.toInt() + 1).rightJustified(8, '0'))
        << "the number taken is passed over";
    EXPECT_EQ(vista->sucursal + vista->letra, libro.sucursal + libro.letra);
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    EXPECT_EQ(Filas("V_MV_CTROL_CPTE", donde, clave), 1) << "the other station's row stays";
    f.hide();
}
