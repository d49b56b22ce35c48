// The entry points of the settlement form on the demo database: "+ Gasto"
// saves an expense that the route's reloaded expenses list shows.

#include "carga_configuracion.h"
#include "carga_ruta.h"
#include "consultas_caja.h"
#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmbilletes.h"
#include "frmdatosliva.h"
#include "frmsalidacaja.h"
#include "cajas_reales.h"
#include "operador.h"
#include "scripts_bd.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace caja;

class Entradas : public FixtureCaja {
protected:
    void TearDown() override {
        MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureCaja::TearDown();
    }
    // The expenses the route of salesman 1 lists once read again.
    QVector<FilaMovimiento> GastosDeLaRuta() {
        PlanillaRuta planilla;
        CargaRuta carga(c(), planilla);
        carga.vendedor = "1";
        carga.fecha = Hoy();
        carga.tcGasto = CargaRuta::TipoGastoConfigurado();
        EXPECT_TRUE(carga.ValidarParametros());
        carga.CargarDetallePlanilla(false, true, false);
        return planilla.gastos;
    }
};
RENDALIA_EN_AMBOS_MOTORES(Entradas);

// An "A" invoice at 21 %, the rate confirmed with Enter so the dialog splits
// its total.
static void LlenarFacturaA(frmDatosLIVA& l) {
    l.FijarCampo("CONDIVA", "1");
    l.FijarCampo("ivacuit", "30-71555666-5");
    l.FijarCampo("AlicIva", "21");
    l.FijarCampo("LIVA_SUC", "1");
    l.FijarCampo("LIVA_NRO", "5");
    l.FijarCampo("LIVA_LET", "A");
    l.Campo("AlicIva")->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(l.Campo("AlicIva"), &enter);
}

// Opened for a route, the form checks the date it put itself (the server's
// date and time) before the route's date replaces it: on the operative
// range's last day its time of day is past the bound, and the load says so.
TEST_P(Entradas, AlAbrirElUltimoDiaDelRangoLaFechaConHoraSeAvisa) {
    const QDateTime antes = FechaServidor();
    Config("FECHAOPERDESDE", "01/01/2000");
    Config("FECHAOPERHASTA", antes.date().toString("dd/MM/yyyy"));
    QString fecha;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        fecha = f.TextoCampo("Fecha");
        f.EjecutarAccion("SALIR");
    };
    CargarGasto(nullptr, "   1", Hoy());
    const QDateTime despues = FechaServidor();
    QStringList dichos;
    for (const auto& m : dialogos->mostrados) dichos << m.texto;
    // Only at midnight to the second is the server's moment still within the range.
    if (antes.date() == despues.date() && antes.time() >= QTime(0, 0, 1)) {
        EXPECT_EQ(dichos, QStringList{QString::fromUtf8("La fecha ingresada no respeta los rangos informados en la "
                                                        "configuración")});
    }
    EXPECT_EQ(fecha, Hoy()) << "the route's date replaces it";
}

// Opened for a route within the range: the date the form put is taken and the
// focus moves on to "Importe"; the fields show the route's date and concept.
TEST_P(Entradas, AlAbrirElFocoPasaDeLaFechaAlImporte) {
    QString foco, concepto;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&f);
        foco = QApplication::focusWidget() == f.Campo("Importe") ? "Importe" : "otro";
        concepto = f.TextoCampo("Observaciones");
        f.EjecutarAccion("SALIR");
    };
    CargarGasto(nullptr, "   1", Hoy());
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(foco, "Importe");
    EXPECT_EQ(concepto, "Gastos Reparto Vendedor 1");
}

TEST_P(Entradas, GastoDelRepartoApareceAlRecargar) {
    MostrarModal() = [](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        EXPECT_EQ(f.TextoCampo("TC"), "CC");
        EXPECT_EQ(f.TextoCampo("Cuenta"), "1110100001");
        EXPECT_FALSE(f.Campo("Fecha")->isEnabled());
        f.FijarTexto(f.Campo("Importe"), "2500");
        f.EjecutarAccion("GRABAR");
        EXPECT_FALSE(f.HayError);
        EXPECT_EQ(f.TextoCampo("Importe"), "") << "ready for the next movement";
        EXPECT_EQ(f.TextoCampo("Observaciones"), "Egreso de caja");
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 1);
    EXPECT_FALSE(FrmSalidaCaja::Predeterminada().Cargado());

    bool hallado = false;
    for (const FilaMovimiento& g : GastosDeLaRuta())
        hallado = hallado || (g.concepto.trimmed() == "Gastos Reparto Vendedor 1" && g.importe.Abs() == Moneda::DesdeEntero(2500));
    EXPECT_TRUE(hallado);
}

// "+ Gasto" with the accounts table unreadable: Abort on the box of the
// cash account's look-up ends the command (no form, nothing saved); Ignore
// opens the form without that account.
TEST_P(Entradas, GastoAbortadoNoAbreElFormulario) {
    c().Ejecutar("ALTER TABLE MA_CUENTAS RENAME TO MA_CUENTAS_FUERA");
    struct Caso {
        const char* nombre;
        int respuesta;
        bool abierto;
    };
    const Caso casos[] = {{"Abortar", Respuesta::Abortar, false}, {"Ignorar", Respuesta::Ignorar, true}};
    const qlonglong antes = Filas("MV_ASIENTOS", "TC = 'CC'");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->mostrados.clear();
        dialogos->respuestas.clear();
        dialogos->respuestas.enqueue(k.respuesta);
        bool abierto = false;
        MostrarModal() = [&](QDialog& d) {
            auto& f = dynamic_cast<FrmSalidaCaja&>(d);
            abierto = true;
            EXPECT_EQ(f.TextoCampo("Cuenta"), "");
            f.EjecutarAccion("SALIR");
        };
        EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 0);
        EXPECT_EQ(abierto, k.abierto);
        ASSERT_GE(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].estilo & 0xF, Estilo::AbortarReintentarIgnorar);
        EXPECT_FALSE(FrmSalidaCaja::Predeterminada().Cargado());
    }
    c().Ejecutar("ALTER TABLE MA_CUENTAS_FUERA RENAME TO MA_CUENTAS");
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC'"), antes);
}

TEST_P(Entradas, LosDatosDelLibroSirvenSoloASuGrabacion) {
    MostrarModal() = [](QDialog& d) {
        if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
            EXPECT_EQ(l->Campo("TOTAL")->text(), "121,00");
            EXPECT_EQ(l->Campo("CuentaDesc")->text(), "GASTOS DE REPARTO");
            EXPECT_EQ(l->cboTC->currentText(), "FCC");
            LlenarFacturaA(*l);
            EXPECT_EQ(l->Campo("NetoGravado")->text(), "100,00");
            l->Comando("GRABAR");
            EXPECT_TRUE(l->aceptar);
            return;
        }
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        // Without an amount the dialog does not open.
        f.FijarTexto(f.Campo("Importe"), "0");
        f.DatosComprobante();
        f.FijarTexto(f.Campo("Importe"), "121");
        f.CampoValida(f.Campo("CuentaContra")); // the operator passed through it
        f.DatosComprobante();
        f.FijarTexto(f.Campo("Importe"), "30");
        f.EjecutarAccion("GRABAR");
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "4", Hoy()), 2);
    EXPECT_EQ(dialogos->mostrados.first().texto, "Debe informar el importe y la imputacion");
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND CABCUENTA = '1110100001' AND IDVENDEDOR = '   4' AND LIVA_TOTAL = 121"), 1);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IDVENDEDOR = '   4' AND IMPORTE = 30 AND LIVA_TOTAL IS NULL"), 2);
}

// The expense form shown: "Guardar" clicked where the operator sees it, the
// line " SE HA GRABADO EL COMPROBANTE CON EXITO" shows and hides again (the
// VAT-book button refusing a blank amount), and the buttons never move: a
// second click at the same place saves the second expense.
TEST_P(Entradas, LosBotonesNoSeMuevenAlMostrarseYOcultarseElAviso) {
    QList<QPoint> lugares;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        f.show();
        QApplication::processEvents();
        auto lugar = [&] { return f.cmdGuardar->mapTo(&f, f.cmdGuardar->rect().center()); };
        auto clic = [&](const QPoint& p) {
            QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, p);
            QApplication::processEvents();
        };
        const QPoint guardar = lugar();
        lugares << guardar;
        f.FijarTexto(f.Campo("Importe"), "2500");
        clic(guardar);
        EXPECT_TRUE(f.LblMensaje->isVisible());
        lugares << lugar();
        f.FijarTexto(f.Campo("Importe"), "");
        clic(f.CmdComprobantes->mapTo(&f, f.CmdComprobantes->rect().center()));
        EXPECT_FALSE(f.LblMensaje->isVisible());
        lugares << lugar();
        f.FijarTexto(f.Campo("Importe"), "700");
        clic(guardar);
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 2) << "the second click at Guardar's place saved";
    ASSERT_EQ(lugares.size(), 3);
    EXPECT_EQ(lugares[1], lugares[0]) << "moved when the line showed";
    EXPECT_EQ(lugares[2], lugares[0]) << "moved when the line hid";
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IDVENDEDOR = '   1' AND ABS(IMPORTE) IN (2500, 700)"), 4);
}

// "Datos para el Libro de Iva" opens its amounts and rates as designed,
// "0.00", beside the total it is given ("100,00").
TEST_P(Entradas, ElLibroDeIvaAbreSusCerosComoSeDiseno) {
    QStringList vistos;
    MostrarModal() = [&](QDialog& d) {
        if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
            EXPECT_EQ(l->Campo("TOTAL")->text(), "100,00");
            for (const char* campo : {"AlicIva", "ImporteIVA", "AlicIVARec", "ImpIVARec", "AlicIVA2", "ImpIVA2",
                                      "AlicIVA3", "ImpIVA3", "ImpuestoInt", "NetoGravado", "NetoNoGravado",
                                      "PercepIVA", "PercepIb", "TOTAL2"}) {
                vistos << campo;
                EXPECT_EQ(l->Campo(campo)->text(), "0.00") << campo;
            }
            l->Comando("CERRAR");
            return;
        }
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        f.FijarTexto(f.Campo("Importe"), "100");
        f.CampoValida(f.Campo("CuentaContra"));
        f.DatosComprobante();
        f.EjecutarAccion("SALIR");
    };
    CargarGasto(nullptr, "4", Hoy());
    EXPECT_EQ(vistos.size(), 14) << "the VAT-book dialog did not open";
}

// Amounts written one way: the expense's amount once checked, and in
// "Datos para el Libro de Iva" its total, the split of it and the sum, with
// the configured decimals and no grouping ("1234,56"); the texts read back
// whole, so the dialog balances and the save keeps the amount.
TEST_P(Entradas, ElGastoYElLibroDeIvaEscribenLosImportesSinAgrupar) {
    struct Caso {
        const char *tecleado, *mostrado, *neto, *iva;
        double total;
    };
    const Caso casos[] = {
        {"1234,56", "1234,56", "1020,30", "214,26", 1234.56},
        {"1234567.89", "1234567,89", "1020304,04", "214263,85", 1234567.89},
        {"100", "100,00", "82,64", "17,36", 100},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tecleado);
        QStringList vistos;
        MostrarModal() = [&](QDialog& d) {
            if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
                vistos << l->Campo("TOTAL")->text() << l->Campo("ImpuestoInt")->text();
                LlenarFacturaA(*l);
                vistos << l->Campo("NetoGravado")->text() << l->Campo("ImporteIVA")->text() << l->Campo("TOTAL2")->text();
                l->Comando("GRABAR");
                EXPECT_TRUE(l->aceptar) << "the texts balance";
                return;
            }
            auto& f = dynamic_cast<FrmSalidaCaja&>(d);
            f.FijarTexto(f.Campo("Importe"), k.tecleado);
            f.CampoValida(f.Campo("Importe"));
            vistos << f.TextoCampo("Importe");
            f.CampoValida(f.Campo("CuentaContra"));
            f.DatosComprobante();
            f.EjecutarAccion("SALIR");
        };
        c().Ejecutar("DELETE FROM MV_ASIENTOS WHERE TC = 'CC'", {});
        CargarGasto(nullptr, "4", Hoy());
        // An amount not yet checked shows as designed ("0.00").
        EXPECT_EQ(vistos, (QStringList{k.mostrado, k.mostrado, "0.00", k.neto, k.iva, k.mostrado}));
        EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND LIVA_TOTAL = ?", {k.total}), 1);
    }
}

// "+ Gasto" as a new operator fills it, with the Spanish boxes: the amount
// typed, then Enter through every field up to the concept and twice in it,
// then "Guardar". Enter checks the concept and keeps the focus there; it is
// no part of the stored text, which the route's expenses list shows.
TEST_P(Entradas, EnterEnElConceptoNoQuedaEnElTextoGuardado) {
    bool visto = false;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&f);
        CajasReales cajas(dialogos);
        ClicEnVentana(f.Campo("Importe"));
        EscribirEnVentana(f.Campo("Importe"), "2500");
        QWidget* concepto = f.Campo("Observaciones");
        for (int i = 0; i < 8 && QApplication::focusWidget() != concepto; ++i) ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Return));
        ASSERT_EQ(QApplication::focusWidget(), concepto);
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Return));
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Enter, Qt::KeypadModifier));
        EXPECT_EQ(QApplication::focusWidget(), concepto) << "Enter does not leave the concept";
        EXPECT_EQ(f.TextoCampo("Observaciones"), "Gastos Reparto Vendedor 1");
        ClicEnVentana(f.cmdGuardar);
        EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(f.LblMensaje->isVisible());
        visto = true;
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 1);
    EXPECT_TRUE(visto);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND DETALLE = 'Gastos Reparto Vendedor 1'"), 2);
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND DETALLE LIKE ?", {QString("%\n%")}), 0);
    const QVector<FilaMovimiento> gastos = GastosDeLaRuta();
    ASSERT_FALSE(gastos.isEmpty());
    for (const FilaMovimiento& g : gastos) EXPECT_FALSE(g.concepto.contains('\n')) << g.concepto.toStdString();
}

// F5 in either account field opens the one list of the accounts a counter
// entry takes (no payment means, not a title, cash-and-bank); a code chosen
// there for "Medio de Pago" is then refused by that field's own check.
TEST_P(Entradas, AmbasCuentasConsultanLaMismaLista) {
    const ServicioConsultas antes = Consultas();
    QStringList pedidos;
    QString elegida;
    Consultas().Buscar = [&](const QString& tabla, const QString& campo, const QString& donde) {
        pedidos << tabla + "|" + campo + "|" + donde;
        return elegida;
    };
    bool visto = false;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&f);
        CajasReales cajas(dialogos);
        // Every opening starts with the code search closed (an earlier one
        // may have left it open).
        ASSERT_TRUE(f.Codrix1);
        EXPECT_FALSE(f.Codrix1->isVisibleTo(&f));
        // The configured counter account: a plain account, no payment means.
        elegida = f.TextoCampo("CuentaContra").trimmed();
        ASSERT_FALSE(elegida.isEmpty());
        ClicEnVentana(f.Campo("CuentaContra"));
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F5));
        EXPECT_EQ(f.TextoCampo("CuentaContra"), elegida);
        EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
        ClicEnVentana(f.Campo("Cuenta"));
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F5));
        EXPECT_EQ(cajas.textos,
                  QStringList{"La cuenta ingresada es incorrecta. Debe ser una cuenta utilizada como "
                              "Debitos/Creditos bancarios"});
        EXPECT_EQ(f.lblcuenta->text(), "...");
        visto = true;
        f.EjecutarAccion("SALIR");
    };
    CargarGasto(nullptr, "   1", Hoy());
    Consultas() = antes;
    ASSERT_TRUE(visto);
    const QString lista = "MA_CUENTAS|CODIGO|(MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1";
    EXPECT_EQ(pedidos, (QStringList{lista, lista}));
}

// The code search opens as the operator types the keypad's keys, and not
// for the same signs of the main keyboard: they are typing.
TEST_P(Entradas, LosSignosDelTecladoNumericoAbrenLaBusqueda) {
    bool visto = false;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&f);
        ASSERT_TRUE(f.Codrix1);
        ClicEnVentana(f.Campo("CuentaContra"));
        ASSERT_TRUE(f.Campo("CuentaContra")->hasFocus());
        for (int tecla : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Asterisk, Qt::Key_Slash, Qt::Key_Period}) {
            ASSERT_TRUE(TeclaAlTeclado(tecla));
            EXPECT_FALSE(f.Codrix1->isVisibleTo(&f)) << "the main keyboard's " << tecla;
        }
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_Plus, Qt::KeypadModifier));
        EXPECT_TRUE(f.Codrix1->isVisibleTo(&f)) << "the keypad's +";
        visto = true;
        f.EjecutarAccion("SALIR");
    };
    CargarGasto(nullptr, "   1", Hoy());
    ASSERT_TRUE(visto);
}

// F5 in a field without a look-up (the amount) opens nothing, but checks
// the field as Enter does: a refused amount says so and keeps the focus, an
// accepted one is written back and the focus moves on.
TEST_P(Entradas, F5EnUnCampoSinConsultaLoValidaComoEnter) {
    const ServicioConsultas antes = Consultas();
    int consultas = 0;
    Consultas().Buscar = [&](const QString&, const QString&, const QString&) {
        ++consultas;
        return QString();
    };
    bool visto = false;
    MostrarModal() = [&](QDialog& d) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&f);
        CajasReales cajas(dialogos);
        QWidget* importe = f.Campo("Importe");
        ClicEnVentana(importe);
        EscribirEnVentana(importe, "abc");
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F5));
        EXPECT_EQ(cajas.textos, QStringList{"Debe ingresar un valor numerico"});
        EXPECT_EQ(QApplication::focusWidget(), importe);
        cajas.textos.clear();
        ClicEnVentana(importe);
        TeclaEnVentana(importe, Qt::Key_A, Qt::ControlModifier);
        EscribirEnVentana(importe, "12");
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F5));
        EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
        EXPECT_NE(f.TextoCampo("Importe"), "12") << "written back as an amount";
        EXPECT_NE(QApplication::focusWidget(), importe);
        visto = true;
        f.EjecutarAccion("SALIR");
    };
    CargarGasto(nullptr, "   1", Hoy());
    Consultas() = antes;
    EXPECT_TRUE(visto);
    EXPECT_EQ(consultas, 0);
}

// A user whose row has no unit, or a unit V_TA_UNIDADNEGOCIO lacks, starts
// under none and nothing is filed under another unit: "+ Gasto" proposes
// no unit and "Guardar" refuses with one box, the amount kept; "Billetes"
// does not open and writes no closing. His own unit files as before.
TEST_P(Entradas, SinUnidadPropiaNiElGastoNiElConteoSeGrabanBajoOtra) {
    struct Caso {
        const char* nombre;
        QVariant unidad;
        bool propia;
    };
    const Caso casos[] = {{"NULL", QVariant(), false},
                          {"'  99'", QString("  99"), false},
                          {"'    '", QString("    "), false},
                          {"'   1'", QString("   1"), true}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        c().Ejecutar("UPDATE TA_USUARIOS SET UNEGOCIO = ? WHERE NOMBRE = 'CAJERO'", {k.unidad});
        // Started as CAJERO.
        gSesion().usuario = "CAJERO";
        CargaConfiguracion("/");
        EXPECT_EQ(gSesion().unidadNegocio, k.propia ? "   1" : "");

        const int lineas = Filas("MV_ASIENTOS", "TC = 'CC'");
        dialogos->mostrados.clear();
        QString propuesta, importe;
        bool visto = false;
        MostrarModal() = [&](QDialog& d) {
            auto& f = dynamic_cast<FrmSalidaCaja&>(d);
            MostrarActiva(&f);
            propuesta = f.cboUNegocio->currentText();
            ClicEnVentana(f.Campo("Importe"));
            EscribirEnVentana(f.Campo("Importe"), "2500");
            TeclaEnVentana(f.Campo("Importe"), Qt::Key_Return);
            ClicEnVentana(f.cmdGuardar);
            importe = f.TextoCampo("Importe");
            visto = true;
            f.EjecutarAccion("SALIR");
        };
        EXPECT_EQ(CargarGasto(nullptr, "1", Hoy()), k.propia ? 1 : 0);
        ASSERT_TRUE(visto);
        QStringList dichos;
        for (const auto& m : dialogos->mostrados) dichos << m.texto;
        if (k.propia) {
            EXPECT_EQ(propuesta, "   1 CASA CENTRAL");
            EXPECT_TRUE(dichos.isEmpty()) << dichos.join(" | ").toStdString();
            EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND UNEGOCIO = '   1' AND ABS(IMPORTE) = 2500"), 2);
        } else {
            EXPECT_EQ(propuesta, "") << "no unit proposed";
            EXPECT_EQ(dichos, QStringList{kSinUnidadGasto});
            EXPECT_EQ(importe, "2500,00") << "what was typed stays";
            EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC'"), lineas);
        }

        const int cierres = Filas("V_MV_CIERRECAJA");
        dialogos->mostrados.clear();
        bool abierto = false;
        MostrarModal() = [&](QDialog& d) {
            abierto = true;
            dynamic_cast<FrmBilletes&>(d).CmdCancelar_Click();
        };
        AbrirConteoBilletes(nullptr, "1", Hoy());
        EXPECT_EQ(abierto, k.propia);
        if (k.propia) {
            EXPECT_EQ(Filas("V_MV_CIERRECAJA", "IDCAJA = '   1' AND FECHAOPERATIVA = ? AND UNEGOCIO = '   1'", {dia}), 1);
        } else {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("No se ha informado la unidad de negocio del usuario CAJERO"))
                << dialogos->mostrados[0].texto.toStdString();
            EXPECT_EQ(Filas("V_MV_CIERRECAJA"), cierres) << "no closing filed under another unit";
            EXPECT_EQ(Filas("V_MV_CIERRECAJA", "UNEGOCIO IS NULL OR UNEGOCIO <> '   1'"), 0);
        }
    }
}

// A concept typed "null", in any case, is a concept like any other: both
// lines of the expense store the word as typed, never a database null.
TEST_P(Entradas, ConceptoNullTecleadoSeGuardaComoLaPalabra) {
    for (const char* concepto : {"null", "NULL", "Null"}) {
        SCOPED_TRACE(concepto);
        MostrarModal() = [&](QDialog& d) {
            auto& f = dynamic_cast<FrmSalidaCaja&>(d);
            MostrarActiva(&f);
            ClicEnVentana(f.Campo("Importe"));
            EscribirEnVentana(f.Campo("Importe"), "1300");
            QWidget* campo = f.Campo("Observaciones");
            ClicEnVentana(campo);
            TeclaEnVentana(campo, Qt::Key_A, Qt::ControlModifier);
            EscribirEnVentana(campo, concepto);
            ClicEnVentana(f.cmdGuardar);
            f.EjecutarAccion("SALIR");
        };
        c().Ejecutar("DELETE FROM MV_ASIENTOS WHERE TC = 'CC' AND ABS(IMPORTE) = 1300");
        EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 1);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND ABS(IMPORTE) = 1300 AND DETALLE = ?", {QString(concepto)}), 2);
        EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND ABS(IMPORTE) = 1300 AND DETALLE IS NULL"), 0);
    }
}
