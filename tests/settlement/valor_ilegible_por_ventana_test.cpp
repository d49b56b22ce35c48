// A stored amount the program cannot read (written by another tool: a
// number past the money range, or on SQLite one no NUMERIC column holds),
// met through the main window: the route load shows the whole route or none
// of it, "Billetes" reads what it shows before it writes its opening. One
// box names the document or account and the column; the error log has it.

#include "consultas_caja.h"
#include "fixture_espera.h"
#include "frmbilletes.h"
#include "operador.h"
#include "registro_errores.h"
#include "ruta_en_formulario.h"

#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class ValorIlegiblePorVentana : public FixtureEsperaCobranzas {
protected:
    void TearDown() override {
        caja::MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureEsperaCobranzas::TearDown();
    }
    // Values another tool may leave in an amount column of this engine (a
    // server's NUMERIC(19,4) refuses 1e20; SQLite keeps it as a double).
    QStringList ValoresIlegibles() const {
        return GetParam() == Motor::SQLite ? QStringList{"1e20", "900000000000000"} : QStringList{"900000000000000"};
    }
    // An entry's amount: the above, and none at all (NULL; on SQLite a blank
    // text too), with the reason the box gives.
    QList<QPair<QString, QString>> ImportesIlegibles() const {
        QList<QPair<QString, QString>> r;
        for (const QString& v : ValoresIlegibles()) r.append({v, QString::fromUtf8("fuera del rango admitido")});
        r.append({"NULL", QString::fromUtf8("(NULL) no es un número")});
        if (GetParam() == Motor::SQLite) r.append({"''", QString::fromUtf8("('') no es un número")});
        return r;
    }
    static QString ElLog() {
        QFile log(RutaLogErrores());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    static int Items(QTreeWidget* lista) { return lista->topLevelItemCount(); }
};
RENDALIA_EN_AMBOS_MOTORES(ValorIlegiblePorVentana);

TEST_P(ValorIlegiblePorVentana, LaRutaSeMuestraEnteraONadaYNombraElComprobante) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    const int documentos = Items(f.ListView1), gastos = Items(f.ListView2), cobranzas = Items(f.ListView3);
    ASSERT_GT(documentos, 2) << "the route's documents and its totals row";
    const QString importe = c().Escalar("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000102' "
                                        "AND SECUENCIA = 1")
                                .toString();
    const QString totales = f.LblTotal->text();
    for (const auto& [valor, motivo] : ImportesIlegibles()) {
        SCOPED_TRACE(valor.toStdString());
        c().Ejecutar("UPDATE MV_ASIENTOS SET IMPORTE = " + valor +
                     " WHERE TC = 'FC' AND NUMERO = '00000102' AND SECUENCIA = 1");
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdBuscar);
        ASSERT_EQ(dialogos->mostrados.size(), 1) << "one box, no Retry/Ignore/Abort that would leave half a route";
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8("No se cargó la ruta: no se puede leer el comprobante FC "
                                                       "0001-00000102 A (cuenta ")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains("IMPORTE de MV_ASIENTOS")) << texto.toStdString();
        EXPECT_TRUE(texto.contains(motivo)) << texto.toStdString();
        EXPECT_EQ(Items(f.ListView1), 0) << "no document listed without its totals";
        EXPECT_FALSE(f.LblTotal->text().contains("500.790,00")) << "no total counts it as 0";
        EXPECT_EQ(Items(f.ListView2), 0);
        EXPECT_EQ(Items(f.ListView3), 0);
        EXPECT_TRUE(ElLog().contains(QString::fromUtf8("no se puede leer el comprobante FC 0001-00000102 A")))
            << ElLog().toStdString();

        // Mended, the route shows whole again.
        c().Ejecutar("UPDATE MV_ASIENTOS SET IMPORTE = ? WHERE TC = 'FC' AND NUMERO = '00000102' AND SECUENCIA = 1",
                     {importe});
        dialogos->mostrados.clear();
        ClicEnVentana(f.CmdBuscar);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(Items(f.ListView1), documentos);
        EXPECT_EQ(Items(f.ListView2), gastos);
        EXPECT_EQ(Items(f.ListView3), cobranzas);
        EXPECT_EQ(f.LblTotal->text(), totales);
    }
}

TEST_P(ValorIlegiblePorVentana, BilletesLeeAntesDeAbrirElCierre) {
    FrmCobranzasReparto f;
    CargarRutaEnFormulario(f, "1", kFechaRuta, kCaja);
    f.show();
    c().Ejecutar("DELETE FROM V_MV_CIERRECAJA00");
    c().Ejecutar("DELETE FROM V_MV_CIERRECAJA");
    ASSERT_GT(Filas("TA_MONEDAS_BILLETE", "CUENTA = ? AND DENOMINACION = 100", {kCaja}), 0);
    for (const QString& valor : ValoresIlegibles()) {
        SCOPED_TRACE(valor.toStdString());
        c().Ejecutar("UPDATE TA_MONEDAS_BILLETE SET DENOMINACION = " + valor + " WHERE CUENTA = ? AND DENOMINACION = 100",
                     {kCaja});
        bool abierto = false;
        caja::MostrarModal() = [&](QDialog& d) {
            abierto = true;
            d.hide();
        };
        dialogos->mostrados.clear();
        Enfocar(f);
        ClicEnVentana(f.CmdBilletes);
        EXPECT_FALSE(abierto) << "the count does not open";
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8("No se abrió el conteo: la cuenta %1 tiene el valor guardado en "
                                                       "DENOMINACION de TA_MONEDAS_BILLETE")
                                         .arg(kCaja)))
            << texto.toStdString();
        EXPECT_EQ(Filas("V_MV_CIERRECAJA"), 0) << "nothing written before what it needs was read";
        EXPECT_TRUE(ElLog().contains("DENOMINACION de TA_MONEDAS_BILLETE")) << ElLog().toStdString();
        c().Ejecutar("UPDATE TA_MONEDAS_BILLETE SET DENOMINACION = 100 WHERE CUENTA = ? AND DENOMINACION > 100000",
                     {kCaja});
    }
    // Mended, the count opens, its closing with it.
    bool abierto = false;
    caja::MostrarModal() = [&](QDialog& d) {
        abierto = true;
        d.hide();
    };
    dialogos->mostrados.clear();
    ClicEnVentana(f.CmdBilletes);
    EXPECT_TRUE(abierto);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Filas("V_MV_CIERRECAJA"), 1);
}

} // namespace
