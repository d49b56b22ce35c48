// "+ Gasto" while another station holds what its opening writes as it reads
// the next voucher number (the clean-up of the number's stale control row):
// the banner shows the wait and the operator presses its Cancel (a click,
// or Esc on the main window). The command stops: one warning in the words
// of every stopped wait, saying first that the form was not opened, with no
// error number and nothing to retry, ignore or abort; the form does not
// open. The error log's line says the answer given to that warning (OK,
// whose word is empty), never an Abort nobody pressed. Once the other
// station lets go the same click opens it.

#include "consultas_caja.h"
#include "registro_errores.h"
#include "fixture_espera.h"
#include "operador.h"
#include "ruta_en_formulario.h"

#include <QFile>

#include <QDialog>
#include <optional>

class LecturaDetenidaPorVentana : public FixtureEsperaCobranzas {
protected:
    void TearDown() override {
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureEsperaCobranzas::TearDown();
    }
};
RENDALIA_EN_AMBOS_MOTORES(LecturaDetenidaPorVentana);

TEST_P(LecturaDetenidaPorVentana, ElGastoNoSeAbreSiSeCancelaLaEsperaDeSuNumero) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    int abiertos = 0;
    caja::MostrarModal() = [&](QDialog& d) {
        ++abiertos;
        d.hide();
    };
    // A click on the banner's Cancel, and Esc on the main window.
    for (const ModoCancelar modo : {ModoCancelar::Clic, ModoCancelar::Esc}) {
        SCOPED_TRACE(NombreModo(modo));
        Enfocar(f);
        abiertos = 0;
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        // SQLite: the other station holds the file; a server: the control table.
        std::optional<OtraEstacionRetiene> otra;
        std::unique_ptr<ConexionDatos> tabla;
        if (GetParam() == Motor::SQLite) {
            otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM V_MV_CTROL_CPTE", QVariantList{});
        } else {
            tabla = OtraConexion();
            tabla->IniciarTransaccion();
            tabla->Ejecutar("LOCK TABLE V_MV_CTROL_CPTE IN EXCLUSIVE MODE");
        }
        const auto log = [] {
            QFile archivo(RutaLogErrores());
            return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
        };
        const qsizetype enElLog = log().size();
        {
            DuranteLaEspera p(kTituloEspera, [&] { PulsarCancelarDelCartel(modo); });
            ClicEnVentana(f.CmdGasto);
            EXPECT_EQ(p.pulsadas, 1) << "Cancel pressed while the banner showed the wait";
        }
        if (tabla) tabla->DeshacerTransaccion();
        otra.reset();

        EXPECT_EQ(abiertos, 0) << "a stopped command opens no form";
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const MensajeMostrado& m = dialogos->mostrados[0];
        // What was not done first, then why, as every stopped wait says it.
        EXPECT_TRUE(m.texto.startsWith(QString::fromUtf8(
            "El formulario de gastos NO se abrió.\nSe canceló la espera: otra estación tenía ocupados los datos.")))
            << m.texto.toStdString();
        EXPECT_EQ(m.estilo & 0x70, Estilo::Exclamacion);
        EXPECT_EQ(m.estilo & 0x0F, Estilo::SoloAceptar) << "nothing to retry, ignore or abort";
        for (const char* ajeno : {"1222", "Ha ocurrido", "EsperaCancelada", "Reintentar", "NO se grab"}) {
            EXPECT_FALSE(m.texto.contains(ajeno)) << m.texto.toStdString();
            EXPECT_FALSE(m.titulo.contains(ajeno)) << m.titulo.toStdString();
        }

        const QStringList lineas = log().mid(enElLog).split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << log().mid(enElLog).toStdString();
        EXPECT_TRUE(lineas[0].endsWith(QString::fromUtf8(" Respondió : "))) << "OK, the answer given" << lineas[0].toStdString();
        EXPECT_TRUE(lineas[0].contains("Se cancel")) << lineas[0].toStdString();

        // The database free again: the same click opens the form, and says nothing.
        dialogos->mostrados.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdGasto);
        EXPECT_EQ(abiertos, 1);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    }
}
