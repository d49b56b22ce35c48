// The VAT-book data: the split of the total, the balancing net and the checks.

#include "cajas_reales.h"
#include "consultas_caja.h"
#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmdatosliva.h"
#include "frmsalidacaja.h"
#include "importe_tecleado.h"
#include "libro_iva.h"
#include "operador.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace caja;

class LibroIvaPrueba : public FixtureCaja {
protected:
    void TearDown() override {
        MostrarModal() = [](QDialog& d) { d.exec(); };
        FixtureCaja::TearDown();
    }
};
RENDALIA_EN_AMBOS_MOTORES(LibroIvaPrueba);

TEST_P(LibroIvaPrueba, CientoVeintiunoAlVeintiunoPorCiento) {
    LibroIva l;
    l.Fijar("TOTAL", "121,00");
    l.Fijar("AlicIva", "21");
    l.CalcularNetoDesdeTotal();
    EXPECT_EQ(l.Texto("NetoGravado"), "100,00");
    EXPECT_EQ(l.Texto("ImporteIVA"), "21,00");
    EXPECT_EQ(l.Texto("TOTAL2"), "121,00");
    EXPECT_TRUE(l.TotalesIguales());
    EXPECT_TRUE(l.VerificarTotales());

    // A perception typed afterwards: Enter in it splits again what is left
    // of the total, so the VAT stays 21 % of the net (never 21,00 on 95,00).
    l.Fijar("PercepIVA", "5,00");
    l.ImporteCambiado("PercepIVA");
    EXPECT_EQ(l.Texto("NetoGravado"), "95,87");
    EXPECT_EQ(l.Texto("ImporteIVA"), "20,13");
    EXPECT_EQ(l.Texto("TOTAL2"), "121,00");
    EXPECT_TRUE(l.TotalesIguales());

    // A VAT amount typed by hand is the operator's: the net balances it.
    l.Fijar("ImporteIVA", "20,00");
    l.ImporteCambiado("ImporteIVA");
    EXPECT_EQ(l.Texto("ImporteIVA"), "20,00");
    EXPECT_EQ(l.Texto("NetoGravado"), "96,00");
    EXPECT_TRUE(l.TotalesIguales());
}

// Every amount beside the taxed net leaves the split, typed before the
// rate or after it: the boxes add up to the total, the VAT is its rate of
// the net. Without a rate the net balances, as it always did.
TEST_P(LibroIvaPrueba, LoAjenoAlNetoSaleDelRepartoAntesODespues) {
    for (const char* campo : {"PercepIVA", "PercepIb", "ImpuestoInt", "NetoNoGravado"}) {
        SCOPED_TRACE(campo);
        LibroIva antes;
        antes.Fijar("TOTAL", "121,00");
        antes.Fijar(campo, "5,00");
        antes.Fijar("AlicIva", "21");
        antes.CalcularNetoDesdeTotal();
        LibroIva despues;
        despues.Fijar("TOTAL", "121,00");
        despues.Fijar("AlicIva", "21");
        despues.CalcularNetoDesdeTotal();
        despues.Fijar(campo, "5,00");
        despues.ImporteCambiado(campo);
        for (LibroIva* l : {&antes, &despues}) {
            EXPECT_EQ(l->Texto("NetoGravado"), "95,87");
            EXPECT_EQ(l->Texto("ImporteIVA"), "20,13");
            EXPECT_EQ(l->Texto("TOTAL2"), "121,00");
            EXPECT_TRUE(l->VerificarTotales());
        }
        LibroIva sinTasa;
        sinTasa.Fijar("TOTAL", "121,00");
        sinTasa.Fijar(campo, "5,00");
        sinTasa.ImporteCambiado(campo);
        EXPECT_EQ(sinTasa.Texto("NetoGravado"), "116,00");
        EXPECT_EQ(sinTasa.Texto("ImporteIVA"), "0.00");
        EXPECT_TRUE(sinTasa.VerificarTotales());
    }
}

// A rate the book refuses, in its box or in another, splits nothing: the
// boxes keep what they showed.
TEST_P(LibroIvaPrueba, UnaAlicuotaRechazadaNoReparte) {
    const struct {
        const char *campo, *tasa;
    } casos[] = {{"AlicIva", "5"}, {"AlicIva", "150"}, {"AlicIva", "-21"}, {"AlicIVA2", "5"}, {"AlicIva", "abc"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.campo) + " " + k.tasa);
        LibroIva l;
        l.Fijar("TOTAL", "121,00");
        l.Fijar("AlicIva", "21");
        l.CalcularNetoDesdeTotal();
        ASSERT_EQ(l.Texto("NetoGravado"), "100,00");
        l.Fijar(k.campo, k.tasa);
        EXPECT_FALSE(l.AlicuotasAdmitidas());
        l.CalcularNetoDesdeTotal();
        l.Fijar("PercepIVA", "5,00");
        l.ImporteCambiado("PercepIVA");
        EXPECT_EQ(l.Texto("ImporteIVA"), "21,00") << "no split";
        EXPECT_EQ(l.Texto("ImpIVA2"), "0,00");
    }
}

// "Datos para el Libro de Iva" as the operator fills it: the total the
// expense gave it, a rate typed in its box and Return. The total is
// divided by 1 plus the rates' hundredth part unrounded, so 110.500,00 at
// 10,5 % is 100.000,00 and 10.500,00; at every configured rate, alone or
// two together, net and VAT add up to the total and TOTAL2 shows it in blue.
TEST_P(LibroIvaPrueba, ElRepartoSumaElTotalEnCadaAlicuotaConfigurada) {
    QStringList tasas;
    {
        auto rs = c().AbrirRecordset("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) IN "
                                     "('PIVA', 'PIVAREC', 'PIVADIF', 'PIVADIF1', 'PIVADIF2')");
        for (; !rs->Fin(); rs->Siguiente()) {
            const QString t = QString(rs->Texto("VALOR").trimmed()).replace('.', ',');
            if (!tasas.contains(t)) tasas << t;
        }
    }
    ASSERT_GE(tasas.size(), 3) << "the demo configures 21, 10,5, 27 and 2,5";
    ASSERT_TRUE(tasas.contains("10,5"));
    struct Caso {
        QString total, tasa, tasa2; // tasa2 in "Alicuota IVA Adicional%", may be empty
        QString neto = {}, iva = {}; // when given, what the boxes must show
    };
    QList<Caso> casos{{"110500,00", "10,5", "", "100000,00", "10500,00"},
                      {"121,00", "21", "", "100,00", "21,00"},
                      {"127,00", "27", "", "100,00", "27,00"}};
    for (const QString& t : tasas)
        for (const char* total : {"110500,00", "100,00", "0,01", "1234,56", "33,33", "9999999,99", "-110500,00"})
            casos.append({total, t, ""});
    for (int i = 0; i + 1 < tasas.size(); ++i) casos.append({"110500,00", tasas[i], tasas[i + 1]});

    auto teclear = [](QLineEdit* caja, const QString& texto) {
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, texto);
        TeclaEnVentana(caja, Qt::Key_Return);
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE((k.total + " al " + k.tasa + (k.tasa2.isEmpty() ? QString() : " y " + k.tasa2)).toStdString());
        frmDatosLIVA l;
        l.FijarCampo("TOTAL", k.total);
        l.FijarCampo("LIVA_TC", "FCC");
        l.AgregarTipo("FCC");
        MostrarActiva(&l);
        if (!k.tasa2.isEmpty()) teclear(l.Campo("AlicIVA2"), k.tasa2);
        teclear(l.Campo("AlicIva"), k.tasa);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        const auto leido = [&](const char* campo) {
            return LeerImporteTecleado(l.Campo(campo)->text(), ReglaImporte{true, 4}).importe;
        };
        const Moneda neto = leido("NetoGravado"), iva = leido("ImporteIVA"), iva2 = leido("ImpIVA2");
        if (!k.neto.isEmpty()) {
            EXPECT_EQ(l.Campo("NetoGravado")->text(), k.neto);
            EXPECT_EQ(l.Campo("ImporteIVA")->text(), k.iva);
        }
        EXPECT_EQ(neto + iva + iva2, leido("TOTAL")) << "the split adds up";
        EXPECT_EQ(l.Campo("TOTAL2")->text(), l.Campo("TOTAL")->text());
        EXPECT_EQ(l.Campo("TOTAL2")->palette().color(QPalette::Text), QColor(Qt::blue));
        // Each VAT is its rate of the net, to the cent the box shows.
        const Moneda cien = Moneda::DesdeEntero(100), centavo = Moneda::DesdeTexto("0.01");
        const Moneda tasa = leido("AlicIva"), tasa2 = leido("AlicIVA2");
        const Moneda exacto = leido("TOTAL").Dividir(Moneda::DesdeEntero(1) + (tasa + tasa2).Dividir(cien, Redondeo::MitadPar),
                                                     Redondeo::MitadPar);
        EXPECT_LE((iva - exacto.Multiplicar(tasa, Redondeo::MitadPar).Dividir(cien, Redondeo::MitadPar)).Abs(), centavo);
        EXPECT_LE((neto - exacto).Abs(), centavo + centavo);
        l.hide();
    }
}

// The expense of 110.500,00 whose invoice is at 10,5 %: what the dialog
// shows is what the VAT book keeps, the voucher's own 10.500,00 of VAT.
TEST_P(LibroIvaPrueba, ElLibroGuardaElIvaDelComprobanteAlDiezComaCinco) {
    QStringList vistos;
    MostrarModal() = [&](QDialog& d) {
        if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
            MostrarActiva(l);
            l->FijarCampo("CONDIVA", "1");
            l->FijarCampo("ivacuit", "30-71555666-5");
            l->FijarCampo("LIVA_SUC", "1");
            l->FijarCampo("LIVA_NRO", "7");
            l->FijarCampo("LIVA_LET", "A");
            ClicEnVentana(l->Campo("AlicIva"));
            TeclaEnVentana(l->Campo("AlicIva"), Qt::Key_A, Qt::ControlModifier);
            EscribirEnVentana(l->Campo("AlicIva"), "10,5");
            TeclaEnVentana(l->Campo("AlicIva"), Qt::Key_Return);
            for (const char* campo : {"TOTAL", "NetoGravado", "ImporteIVA", "TOTAL2"}) vistos << l->Campo(campo)->text();
            TeclaEnVentana(l->Campo("ImporteIVA"), Qt::Key_F2);
            EXPECT_TRUE(l->aceptar);
            return;
        }
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&f);
        f.FijarTexto(f.Campo("Importe"), "110500");
        f.CampoValida(f.Campo("Importe"));
        f.CampoValida(f.Campo("CuentaContra"));
        ClicEnVentana(f.CmdComprobantes);
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "4", Hoy()), 1);
    EXPECT_EQ(vistos, (QStringList{"110500,00", "100000,00", "10500,00", "110500,00"}));
    auto rs = c().AbrirRecordset("SELECT LIVA_TOTAL, LIVA_IMPNETOGRAV, LIVA_IMPIVA, LIVA_ALICIVA FROM MV_ASIENTOS "
                                 "WHERE TC = 'CC' AND LIVA_TOTAL IS NOT NULL");
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Importe("LIVA_TOTAL"), Moneda::DesdeEntero(110500));
    EXPECT_EQ(rs->Importe("LIVA_IMPNETOGRAV"), Moneda::DesdeEntero(100000));
    EXPECT_EQ(rs->Importe("LIVA_IMPIVA"), Moneda::DesdeEntero(10500));
    EXPECT_EQ(rs->Importe("LIVA_ALICIVA"), Moneda::DesdeTexto("10.5"));
}

// "Datos para el Libro de Iva" as the operator fills it, with the Spanish
// boxes: 121,00 at 21 % with Return, then a perception of 5,00 with Return:
// the split follows it (95,87 + 20,13 + 5,00 in blue, never a VAT of 21,00
// on a net of 95,00). A rate the configuration lacks (5) is refused once,
// keeps the keyboard and splits nothing; put right, F2 accepts and the book
// keeps what the boxes show.
TEST_P(LibroIvaPrueba, ElRepartoSigueALaPercepcionYUnaAlicuotaRechazadaNoReparte) {
    const QStringList campos{"NetoGravado", "ImporteIVA", "PercepIVA", "TOTAL2"};
    QStringList trasPercepcion, trasRechazo, cajasVistas;
    QColor colorTotal;
    bool quedoEnLaTasa = false, aceptado = false;
    MostrarModal() = [&](QDialog& d) {
        if (auto* l = dynamic_cast<frmDatosLIVA*>(&d)) {
            MostrarActiva(l);
            CajasReales cajas(dialogos);
            l->FijarCampo("CONDIVA", "1");
            l->FijarCampo("ivacuit", "30712345671");
            l->FijarCampo("LIVA_SUC", "3");
            l->FijarCampo("LIVA_NRO", "1234");
            l->FijarCampo("LIVA_LET", "A");
            auto teclear = [&](const char* campo, const QString& texto) {
                QLineEdit* caja = l->Campo(campo);
                ClicEnVentana(caja);
                TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
                TeclaEnVentana(caja, Qt::Key_Backspace);
                EscribirEnVentana(caja, texto);
                TeclaEnVentana(caja, Qt::Key_Return);
            };
            auto leer = [&] {
                QStringList t;
                for (const QString& c : campos) t << l->Campo(c)->text();
                return t;
            };
            teclear("AlicIva", "21");
            teclear("PercepIVA", "5,00");
            trasPercepcion = leer();
            colorTotal = l->Campo("TOTAL2")->palette().color(QPalette::Text);
            teclear("AlicIva", "5");
            trasRechazo = leer();
            quedoEnLaTasa = QApplication::focusWidget() == l->Campo("AlicIva");
            cajasVistas = cajas.textos;
            teclear("AlicIva", "21");
            EXPECT_TRUE(TeclaAlTeclado(Qt::Key_F2));
            aceptado = l->aceptar;
            EXPECT_EQ(cajas.textos, cajasVistas) << "nothing more refused";
            return;
        }
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        MostrarActiva(&f);
        f.FijarTexto(f.Campo("Importe"), "121");
        f.CampoValida(f.Campo("Importe"));
        f.CampoValida(f.Campo("CuentaContra"));
        ClicEnVentana(f.CmdComprobantes);
        f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "4", Hoy()), 1);
    EXPECT_EQ(trasPercepcion, (QStringList{"95,87", "20,13", "5,00", "121,00"}));
    EXPECT_EQ(colorTotal, QColor(Qt::blue));
    EXPECT_EQ(cajasVistas, QStringList{QString::fromUtf8("Alicuota de IVA no habilitada en configuración")});
    EXPECT_EQ(trasRechazo, trasPercepcion) << "a refused rate splits nothing";
    EXPECT_TRUE(quedoEnLaTasa);
    EXPECT_TRUE(aceptado);
    auto rs = c().AbrirRecordset("SELECT LIVA_TOTAL, LIVA_IMPNETOGRAV, LIVA_IMPIVA, LIVA_RET_PERC, LIVA_ALICIVA, IDVENDEDOR "
                                 "FROM MV_ASIENTOS WHERE TC = 'CC' AND LIVA_TOTAL IS NOT NULL");
    ASSERT_FALSE(rs->Fin());
    EXPECT_EQ(rs->Importe("LIVA_TOTAL"), Moneda::DesdeEntero(121));
    EXPECT_EQ(rs->Importe("LIVA_IMPNETOGRAV"), Moneda::DesdeTexto("95.87"));
    EXPECT_EQ(rs->Importe("LIVA_IMPIVA"), Moneda::DesdeTexto("20.13"));
    EXPECT_EQ(rs->Importe("LIVA_RET_PERC"), Moneda::DesdeEntero(5));
    EXPECT_EQ(rs->Importe("LIVA_ALICIVA"), Moneda::DesdeEntero(21));
    EXPECT_EQ(rs->Texto("IDVENDEDOR"), "   4");
    rs->Siguiente();
    EXPECT_TRUE(rs->Fin()) << "one line carries the book";
}

TEST_P(LibroIvaPrueba, ReglasDeLosCampos) {
    struct Caso {
        const char* campo;
        QString texto;
        QString mensaje;        // empty: passes
        QString despues = {};   // text after a pass
    };
    const Caso casos[] = {
        {"AlicIva", "0", "", "0,00"},
        {"AlicIva", "150", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
        {"AlicIVA2", "21", "", "21,00"},
        {"AlicIVA3", "19", QString::fromUtf8("Alicuota de IVA no habilitada en configuración")},
        {"LIVA_SUC", "12", "", "0012"},
        {"LIVA_SUC", "ab", "Debe informar la sucursal del comprobante"},
        {"LIVA_NRO", "345", "", "00000345"},
        {"LIVA_NRO", "", "Debe informar el Numero del comprobante"},
        {"LIVA_NRO", "xy", "Debe informar un numero de comprobante"},
        {"LIVA_LET", "a", "", "a"},
        {"LIVA_LET", "Z", "La letra informada no es correcta!!! debe ser A,B,C,E,R,X o M"},
        {"LIVA_LET", "", "Debe informar la letra del comprobante"},
        {"CONDIVA", "", QString::fromUtf8("Debe ingresar una condición de iva.")},
        {"CONDIVA", "9", QString::fromUtf8("La condición ingresada no es válida.")},
        {"CONDIVA", "1", "", "1"},
        {"ivacuit", " ", "Debe ingresar un C.U.I.T."},
        {"ivacuit", "20-27333444-2", "C.U.I.T. incorrecto."},
        {"ivacuit", "20-27333444-1", "", "20-27333444-1"},
        {"FechaSubDiario", "  ", "Debe informar la fecha de Factura"},
        {"FechaSubDiario", "cualquiera", "", "cualquiera"},
        {"CuentaDesc", "", "", ""},
        // An amount keeps its sign; its check writes it with the configured
        // decimals, a third one rounded (half to even) where the box shows it.
        {"PercepIVA", "0.00", "", "0,00"},
        {"PercepIVA", "-5", "", "-5,00"},
        {"PercepIb", "1,235", "", "1,24"},
        {"ImporteIVA", "0,001", "", "0,00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.campo) + " '" + k.texto.toStdString() + "'");
        LibroIva l;
        l.Fijar(k.campo, k.texto);
        const auto v = l.ValidaCampo(k.campo);
        EXPECT_EQ(v.ok, k.mensaje.isEmpty());
        EXPECT_EQ(v.mensaje, k.mensaje);
        if (v.ok) {
            EXPECT_EQ(l.Texto(k.campo), k.despues);
        }
    }
    LibroIva l;
    // The amounts and rates start as designed.
    for (const char* campo : {"AlicIva", "ImporteIVA", "NetoGravado", "PercepIb", "TOTAL", "TOTAL2"})
        EXPECT_EQ(l.Texto(campo), "0.00") << campo;
    l.Fijar("CONDIVA", "1");
    EXPECT_EQ(l.ValidaCampo("CONDIVA").descripcionCondicion, "RESPONSABLE INSCRIPTO");
}

TEST_P(LibroIvaPrueba, LaPrimeraFallaEnOrdenEsLaQueSeInforma) {
    LibroIva l;
    l.Fijar("TOTAL", "121,00");
    l.Fijar("LIVA_LET", "Z");
    const auto f = l.DatosValidos();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->first, "CONDIVA");
    const auto p = LibroIva::BuscarProveedor(
        Valor("SELECT ID FROM V_TA_PROVEVENTUALES WHERE NOMBRE = 'GOMERIA EL TANO'").toString());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->condIva, "5");
    EXPECT_EQ(p->cuit, "20-27333444-1");
}
