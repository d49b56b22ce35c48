// The cash box's writes when the link goes once their COMMIT was sent (a
// proxy between program and server): the database, asked once the link is
// back, says what was done, the operator reads the same, and a save whose
// outcome could not be learnt is not made a second time.

#include "comun_caja.h"
#include "consultas_caja.h"
#include "conteo_billetes.h"
#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmbilletes.h"
#include "frmsalidacaja.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

using namespace caja;

namespace {

class DesenlaceCaja : public FixtureCaja {
protected:
    void TearDown() override {
        MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureCaja::TearDown();
    }
    struct Caso {
        const char* nombre;
        int pasan;             // COMMITs let through before the cut
        ProxyCorte::Corte corte;
        int rechazoMs;         // new links refused after the cut: the database cannot be asked
        bool hecho;            // what the server did
        bool incierto;         // what the operator is told: not known
    };
    void Armar(const Caso& caso) {
        Proxy().RechazarTrasCorte(caso.rechazoMs);
        Proxy().Armar(caso.corte, 0, caso.pasan);
    }
};
RENDALIA_EN_AMBOS_MOTORES(DesenlaceCaja);

using C = ProxyCorte::Corte;

TEST_P(DesenlaceCaja, UnGastoCuyoCommitPierdeLaRespuestaSeGuardaUnaSolaVez) {
    if (!PorProxy()) GTEST_SKIP() << "an embedded file has no link to cut";
    const Caso casos[] = {
        {"respuesta tragada", 0, C::RespuestaTragada, 0, true, false},
        {"viaje sin su COMMIT", 0, C::ViajeAMedias, 0, false, false},
        {"no se puede preguntar", 0, C::RespuestaTragada, 2000, true, true},
    };
    int importe = 1110;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString texto = QString::number(++importe);
        auto gastos = [&] { return Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE = ?", {importe}) / 2; };
        dialogos->mostrados.clear();
        MostrarModal() = [&](QDialog& d) {
            auto& f = dynamic_cast<FrmSalidaCaja&>(d);
            f.FijarTexto(f.Campo("Importe"), texto);
            Armar(caso);
            f.EjecutarAccion("GRABAR");
            EXPECT_FALSE(Proxy().Armado());
            const bool grabado = caso.hecho && !caso.incierto;
            EXPECT_EQ(f.HayError, !grabado);
            // The one not known is read once the link is back, below: nothing
            // reads meanwhile, as when the operator only closes and reopens.
            if (!caso.incierto) {
                EXPECT_EQ(gastos(), caso.hecho ? 1 : 0);
            }
            if (grabado) {
                EXPECT_EQ(f.TextoCampo("Importe"), "") << "ready for the next movement";
                EXPECT_TRUE(dialogos->mostrados.isEmpty());
            } else {
                EXPECT_EQ(Moneda::DesdeTextoOCero(f.TextoCampo("Importe")), Moneda::DesdeTexto(texto))
                    << "what was typed stays";
                ASSERT_EQ(dialogos->mostrados.size(), 1);
                const QString m = dialogos->mostrados[0].texto;
                EXPECT_TRUE(m.startsWith(QString::fromUtf8(caso.incierto ? "No se sabe si se grabó el gasto 0001-"
                                                                         : "No se grabó el gasto 0001-")))
                    << m.toStdString();
                // The operator saves again: a save whose outcome is not known
                // is not made twice; one that is known not done is made now.
                dialogos->mostrados.clear();
                f.EjecutarAccion("GRABAR");
                if (!caso.incierto) {
                    EXPECT_EQ(gastos(), 1);
                }
                EXPECT_EQ(f.HayError, caso.incierto);
                if (caso.incierto) {
                    ASSERT_EQ(dialogos->mostrados.size(), 1);
                    EXPECT_EQ(dialogos->mostrados[0].texto, ConexionDatos::TextoSinDesenlace());
                }
            }
            f.EjecutarAccion("SALIR");
        };
        EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), caso.incierto ? 0 : 1);
        if (!caso.incierto) {
            EXPECT_EQ(gastos(), 1);
        }
        EXPECT_EQ(c().SinDesenlace(), caso.incierto);
    }
    // "+ Gasto" opened again once the server takes links again, nothing read
    // since: its first read opens the link again, so it finds its voucher
    // type; it still saves nothing, the route not read again.
    QThread::msleep(2500);
    dialogos->mostrados.clear();
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        EXPECT_EQ(f.TextoCampo("TC").trimmed(), "CC");
        f.FijarTexto(f.Campo("Importe"), "1119");
        f.EjecutarAccion("GRABAR");
        EXPECT_TRUE(f.HayError);
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 0);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, ConexionDatos::TextoSinDesenlace());
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE = 1113"), 2) << "the one not known was saved, once";
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE = 1119"), 0);
    EXPECT_EQ(Proxy().Cortes(), 3);
    // Every voucher handed out is one expense: no number was used twice or skipped over a double.
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE > 1110 AND IMPORTE < 1120"), 6);
}

TEST_P(DesenlaceCaja, ElConteoCuyoCommitPierdeLaRespuestaQuedaEnElDialogo) {
    if (!PorProxy()) GTEST_SKIP() << "an embedded file has no link to cut";
    const QString cuenta = "1110100003";
    const Caso casos[] = {
        // The operative date is there since the count opened: the save writes
        // nothing for it, and its one COMMIT is the count's.
        {"el COMMIT del conteo, respuesta tragada", 0, C::RespuestaTragada, 0, true, false},
        {"el COMMIT del conteo, viaje sin su COMMIT", 0, C::ViajeAMedias, 0, false, false},
        {"el COMMIT del conteo, no se puede preguntar", 0, C::RespuestaTragada, 2000, true, true},
    };

    // The day's first count of a cash box creates its closing header in the
    // save's transaction: cut there, the database says what was done.
    {
        ConteoBilletes cb(c());
        cb.caja = "31";
        cb.FechaOperativa = Hoy();
        QString elegida = cuenta;
        Casillas cas = cb.CargaBillCuenta(elegida);
        cas.cantidades[0] = "4";
        dialogos->mostrados.clear();
        Armar({"cabecera", 1, C::RespuestaTragada, 0, true, false});
        EXPECT_TRUE(cb.GrabaBilletes(elegida, cas));
        EXPECT_EQ(Filas("V_MV_CIERRECAJA", "IDCAJA = '  31'"), 1);
        EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "IDCIERRE = ? AND CANTIDAD = 4", {cb.mIdCierre}), 1);
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
    }

    int caja = 20;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        gSesion().caja = QString::number(++caja);
        const QString cajaFormateada = QString::number(caja).rightJustified(4, ' ');
        auto contadas = [&] {
            return Filas("V_MV_CIERRECAJA00 l JOIN V_MV_CIERRECAJA h ON h.IDCIERRE = l.IDCIERRE",
                         "h.IDCAJA = ? AND l.CUENTAMONEDA = ? AND l.CANTIDAD = 7", {cajaFormateada, cuenta});
        };
        FrmBilletes f;
        f.FechaOperativa = Hoy();
        f.Cargar();
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(0) == cuenta) f.ListView1->setCurrentItem(f.ListView1->topLevelItem(i));
        f.CmdSiguiente_Click();
        f.TxtCantidad[0]->setText("7");
        dialogos->mostrados.clear();
        f.setResult(-1);
        Armar(caso);
        f.CmdAceptar_Click();
        EXPECT_FALSE(Proxy().Armado());
        if (caso.rechazoMs > 0) EsperarEnlace();
        EXPECT_EQ(contadas(), caso.hecho ? 1 : 0);
        const bool grabado = caso.hecho && !caso.incierto;
        EXPECT_EQ(f.result() == QDialog::Accepted, grabado);
        if (grabado) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
            continue;
        }
        EXPECT_EQ(f.TxtCantidad[0]->text(), "7") << "the typed count stays in the dialog";
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString m = dialogos->mostrados[0].texto;
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(caso.incierto ? "No se sabe si se grabó el conteo de la cuenta "
                                                                 : "No se grabó el conteo de la cuenta ")))
            << m.toStdString();
        // Accepted again: saved now when it was known not saved; refused when not known.
        dialogos->mostrados.clear();
        f.CmdAceptar_Click();
        EXPECT_EQ(contadas(), 1);
        EXPECT_EQ(f.result() == QDialog::Accepted, !caso.incierto);
        EXPECT_EQ(c().SinDesenlace(), caso.incierto);
        if (caso.incierto) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, ConexionDatos::TextoSinDesenlace());
            // Nor is a change fund written, nor the count of another cash box.
            dialogos->mostrados.clear();
            const int cierres = Filas("V_MV_CIERRECAJA");
            ConteoBilletes otra(c());
            otra.caja = "32";
            otra.FechaOperativa = Hoy();
            otra.GrabaCambio(Casillas());
            EXPECT_EQ(Filas("V_MV_CIERRECAJA"), cierres);
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, ConexionDatos::TextoSinDesenlace());
        }
    }

}

// The change fund's closing, its COMMIT's answer lost: the database, asked
// once the link is back, says what was done, and the operator reads the same.
TEST_P(DesenlaceCaja, ElFondoDeCambioDiceLoQueLaBaseTiene) {
    if (!PorProxy()) GTEST_SKIP() << "an embedded file has no link to cut";
    const Caso casos[] = {
        {"respuesta tragada", 0, C::RespuestaTragada, 0, true, false},
        {"viaje sin su COMMIT", 0, C::ViajeAMedias, 0, false, false},
        {"no se puede preguntar", 0, C::RespuestaTragada, 2000, true, true},
    };
    // The operative date is there: a save writes nothing for it (no
    // transaction, no COMMIT), so the change fund's COMMIT is the one cut.
    c().Ejecutar("INSERT INTO V_MV_COMANDACAB (FECHA) VALUES (?)", {dia});
    Casillas cas;
    cas.billetes[0] = "100";
    cas.cantidades[0] = "3";
    cas.billetes[1] = "50";
    cas.cantidades[1] = "2";
    int caja = 50;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ConteoBilletes cb(c());
        cb.caja = QString::number(++caja);
        cb.FechaOperativa = Hoy();
        const QString id = cb.CajaFormateada();
        dialogos->mostrados.clear();
        Armar(caso);
        cb.GrabaCambio(cas);
        EXPECT_FALSE(Proxy().Armado());
        if (caso.rechazoMs > 0) EsperarEnlace();
        EXPECT_EQ(Filas("V_MV_CIERRECAJA", "IDCAJA = ?", {id}), caso.hecho ? 1 : 0);
        EXPECT_EQ(Filas("V_MV_CIERRECAJA00 l JOIN V_MV_CIERRECAJA h ON h.IDCIERRE = l.IDCIERRE", "h.IDCAJA = ?", {id}),
                  caso.hecho ? 2 : 0);
        EXPECT_EQ(c().SinDesenlace(), caso.incierto);
        if (caso.hecho && !caso.incierto) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
            continue;
        }
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString m = dialogos->mostrados[0].texto;
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(caso.incierto ? "No se sabe si se grabó el fondo de cambio"
                                                                 : "No se grabó el fondo de cambio")))
            << m.toStdString();
    }
}

// The count's opening writes the operative date: cut before that COMMIT,
// the boxes are not loaded, the operator reads why in Spanish, and the
// dialog offers no save.
TEST_P(DesenlaceCaja, ElConteoQueNoPudoAbrirseNoOfreceGrabar) {
    if (!PorProxy()) GTEST_SKIP() << "an embedded file has no link to cut";
    gSesion().caja = "41";
    const QString hoy = Hoy();
    {
        FrmBilletes primera; // the header and the cash box exist; the date row goes
        primera.FechaOperativa = hoy;
        primera.Cargar();
    }
    c().Ejecutar("DELETE FROM V_MV_COMANDACAB WHERE FECHA = ?", {caja::LeerFecha(hoy)});
    auto contadas = [&] {
        return Filas("V_MV_CIERRECAJA00 l JOIN V_MV_CIERRECAJA h ON h.IDCIERRE = l.IDCIERRE", "h.IDCAJA = '  41'");
    };
    ASSERT_EQ(contadas(), 0);
    dialogos->mostrados.clear();
    Armar({"la fecha operativa, viaje sin su COMMIT", 0, C::ViajeAMedias, 0, false, false});
    FrmBilletes f;
    f.FechaOperativa = hoy;
    f.Cargar();
    EXPECT_EQ(Proxy().Cortes(), 1);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString m = dialogos->mostrados[0].texto;
    EXPECT_TRUE(m.startsWith(QString::fromUtf8("No se pudieron cargar los billetes de la cuenta "))) << m.toStdString();
    EXPECT_TRUE(m.contains(QString::fromUtf8("No se grabó la fecha operativa"))) << m.toStdString();
    EXPECT_FALSE(m.contains("Ha ocurrido")) << m.toStdString();
    EXPECT_FALSE(f.CmdAceptar->isEnabled());
    EXPECT_TRUE(f.TxtBilletes[0]->text().isEmpty()) << "the denominations were not loaded";
    // F2 over a quantity typed all the same: refused, nothing written, not closed.
    f.TxtCantidad[0]->setText("7");
    dialogos->mostrados.clear();
    f.setResult(-1);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(f.TxtCantidad[0], &f2);
    EXPECT_NE(f.result(), int(QDialog::Accepted));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith(QString::fromUtf8("No se grabó el conteo")))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(contadas(), 0);
}

} // namespace
