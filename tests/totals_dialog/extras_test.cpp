// The rest of the closing dialog's members: perceptions recomputed after a
// discount, the row highlight and hand-typed subtotals, the quick tiles,
// foreign-currency rows, the surcharge carried to the sales form, F5, the
// numbering and account look-ups, and the sales-form stub.

#include "ayuda_cierre.h"
#include "importe_tecleado.h"
#include "operador.h"
#include "frm_mv_ventas_totales.h"
#include "frmcotiz.h"
#include "lib_clscons3.h"
#include "lib_frmcons3.h"
#include "scripts_bd.h"
#include "servicio_serie.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class ExtrasCierre : public CierreBase {
protected:
    void Percepcion(const char* id, const char* tasa, const char* minimo) {
        c().Ejecutar("INSERT INTO V_TA_PERCEPCION (IDPERCEPCION, PERCEPCION, MINIMONOIMPONIBLE) VALUES (?, ?, ?)",
                     {Utilidades::FormatoCodigo(id, 4), QString(tasa), QString(minimo)});
    }
};
RENDALIA_EN_AMBOS_MOTORES(ExtrasCierre);

TEST_P(ExtrasCierre, PercepcionesRecalculadas) {
    struct Caso {
        const char* neto;
        const char* minimo;
        const char* iva;
    };
    for (const Caso& caso : QList<Caso>{{"200", "100", "6.30"}, {"200", "200", "0"}, {"-200", "100", "-5.70"}}) {
        SCOPED_TRACE(std::string(caso.neto) + " min " + caso.minimo);
        c().Ejecutar("DELETE FROM V_TA_PERCEPCION");
        Percepcion("1", "3", caso.minimo);
        Percepcion("2", "1.5", "0");
        CierreMemoria m;
        m.d.pIdPercepIVA = "1";
        m.d.pIdPercepIB = "2";
        m.d.pPercepcionIVA = M("1");
        m.d.pPercepcionIBrutos = M("1");
        m.d.pNoHabilitarMediosDePago = true;
        m.d.Cargar();
        m.v.PonerTexto("NetoGravado", L(caso.neto));
        m.v.PonerTexto("ImpuestoInt", L("10"));
        m.d.RecalculaPercepcion(false);
        EXPECT_EQ(m.d.pPercepcionIVA, M("1")) << "no discount and not forced: nothing";
        m.d.RecalculaPercepcion(true);
        EXPECT_EQ(m.d.pPercepcionIVA, M(caso.iva));
        EXPECT_EQ(Utilidades::TextoAMoneda(m.v.Texto("PercepIVA")), M(caso.iva));
        const Moneda base = M(caso.neto) + M("10");
        EXPECT_EQ(m.d.pPercepcionIBrutos, Moneda::DesdeDouble(base.ADouble() * 1.5 / 100, Redondeo::MitadPar)
                                              .Redondear(2, Redondeo::MitadPar));
    }
    // A supplier voucher never recomputes them.
    CierreMemoria p;
    p.d.pEsProveedores = true;
    p.d.pIdPercepIVA = "1";
    p.d.pPercepcionIVA = M("1");
    p.d.pNoHabilitarMediosDePago = true;
    p.d.Cargar();
    p.d.RecalculaPercepcion(true);
    EXPECT_EQ(p.d.pPercepcionIVA, M("1"));
}

// Through the window: a VAT perception of 3 % with a minimum of 950 on a
// net of 1.000 is 30; a 10 % discount takes the net to 900 and the
// perception to 0; the discount taken back brings the net and the 30 back.
TEST_P(ExtrasCierre, PercepcionQueElDescuentoAnuloVuelveConElNeto) {
    Percepcion("1", "3", "950");
    FrmMvVentasTotales d;
    d.pParcial = M("1000");
    d.pNetoGravado = M("1000");
    d.pAlicIVA = "21";
    d.pIdPercepIVA = "1";
    d.pPercepcionIVA = M("30");
    d.pNoHabilitarMediosDePago = true;
    d.Cargar();
    d.show();
    QApplication::setActiveWindow(&d);
    ActivarVentana(&d);
    QLineEdit* porcentaje = d.txtfields[CierreTotales::IndiceCampo("PorcentDescuento")];
    QLineEdit* percepcion = d.txtfields[CierreTotales::IndiceCampo("PercepIVA")];
    const struct {
        const char* descuento;
        const char* percepcion;
        const char* total;
    } pasos[] = {{"10", "0", "1089"}, {"0", "30", "1240"}, {"4", "28.80", "1190.40"}};
    for (const auto& k : pasos) {
        SCOPED_TRACE(k.descuento);
        ClicEnVentana(porcentaje);
        TeclaEnVentana(porcentaje, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(porcentaje, Qt::Key_Backspace);
        EscribirEnVentana(porcentaje, k.descuento);
        TeclaEnVentana(porcentaje, Qt::Key_Tab);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(Utilidades::TextoAMoneda(percepcion->text()), M(k.percepcion));
        EXPECT_EQ(d.pPercepcionIVA, M(k.percepcion));
        EXPECT_EQ(Utilidades::TextoAMoneda(d.txtfields[CierreTotales::IndiceCampo("TOTAL")]->text()), M(k.total));
    }
    TeclaEnVentana(porcentaje, Qt::Key_F2);
    ASSERT_TRUE(d.pAcepto);
    EXPECT_EQ(d.pPercepcionIVA, M("28.80"));
    EXPECT_EQ(d.pTotal, M("1190.40"));
    d.close();
}

TEST_P(ExtrasCierre, ResaltaYSubtotalesTipeados) {
    FrmMvVentasTotales d;
    d.pParcial = M("1000");
    d.pNetoGravado = M("1000");
    d.pTotalManual = true;
    d.pNoHabilitarMediosDePago = true;
    d.Cargar();
    auto* etiqueta = d.findChild<QLabel*>("lblTotales_3");
    d.txtfields_GotFocus(4);
    EXPECT_TRUE(etiqueta->font().bold());
    d.txtfields_LostFocus(4);
    EXPECT_FALSE(etiqueta->font().bold());
    d.txtfields_GotFocus(3);
    EXPECT_FALSE(etiqueta->font().bold()) << "the rate of the row highlights nothing";
    // With a manual total the tab subtotals make the partial and the net.
    d.txtfields[14]->setText(L("100.50"));
    d.txtfields[15]->setText("200");
    d.txtfields[16]->setText("0");
    d.txtfields_GotFocus(15);
    EXPECT_EQ(d.pParcial, M("300.50"));
    EXPECT_EQ(d.mParcialBase, M("300.50"));
    EXPECT_FALSE(d.txtfields[12]->isReadOnly()) << "TOTAL becomes editable";
    EXPECT_EQ(Utilidades::TextoAMoneda(d.txtfields[10]->text()), M("300.50"));
    // Once an acceptance is under way nothing is highlighted.
    d.mAceptando = true;
    d.txtfields_GotFocus(4);
    EXPECT_FALSE(etiqueta->font().bold());
}

TEST_P(ExtrasCierre, Mosaicos) {
    MediosBasicos();
    {
        CierreMemoria m;
        m.d.Cargar();
        EXPECT_EQ(m.d.mTilesTag.mid(0, 5), (QStringList{"CH", "EF", "RB", "TJ", ""})) << "by description";
        EXPECT_EQ(m.d.mTilesDesc[1], "  Efectivo");
    }
    Config("MpMasUtilizados3", "TJ");
    CierreMemoria m;
    m.d.Cargar();
    EXPECT_EQ(m.d.mTilesTag[3], "TJ");
    EXPECT_EQ(m.d.mTilesCod[3], "TJ  ");
    EXPECT_EQ(m.d.mTilesTag[0], "") << "with one key set the accounts are not read";
    EXPECT_EQ(m.d.mTilesCod[0], "");
    FrmMvVentasTotales d;
    d.pParcial = M("100");
    d.pNetoGravado = M("100");
    d.Cargar();
    d.ImgMP_Click(3);
    EXPECT_EQ(d.MSFlexGrid2 ? d.TextoControl("LblDescAux") : QString(), "Tarjeta");
}

// A click on a tile's code or description, delivered to the dialog's
// window, enters the tile's code as typed and Enter; an unset tile keeps no
// code and its "..." while the accounts are not read.
TEST_P(ExtrasCierre, MosaicoPorSusEtiquetas) {
    MediosBasicos();
    Config("MpMasUtilizados3", "TJ");
    Config("MpMasUtilizados5", "EF");
    FrmMvVentasTotales d;
    d.pParcial = M("100");
    d.pNetoGravado = M("100");
    d.Cargar();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto etiqueta = [&](const QString& nombre) { return d.findChild<QLabel*>(nombre); };
    ASSERT_TRUE(etiqueta("LblCod_0") && etiqueta("LblMPDesc_3") && etiqueta("LblMPDesc_5"));
    EXPECT_EQ(etiqueta("LblCod_0")->text(), "");
    EXPECT_EQ(etiqueta("LblMPDesc_0")->text(), "...");
    EXPECT_EQ(etiqueta("LblCod_3")->text(), "TJ  ");
    EXPECT_EQ(etiqueta("LblMPDesc_3")->text(), " Tarjeta");
    struct Caso {
        const char *etiqueta, *descripcion;
    };
    for (const Caso& k : {Caso{"LblMPDesc_5", "Efectivo"}, Caso{"LblCod_3", "Tarjeta"}}) {
        SCOPED_TRACE(k.etiqueta);
        QLabel* l = etiqueta(k.etiqueta);
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, l->mapTo(&d, l->rect().center()));
        EXPECT_EQ(d.TextoControl("LblDescAux"), k.descripcion);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.findChild<QLineEdit*>("TxtAux2")->hasFocus(); }, 10000));
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// With no key set, the tiles take the payment means by description without
// regard to case, on both engines: a click on the first enters its code.
TEST_P(ExtrasCierre, MosaicosPorDescripcionSinMayusculas) {
    Cuenta("1110100001", "BN", "Banco Nacion", "CH");
    Cuenta("1110100002", "CP", "CAJA PESOS", "EF");
    Cuenta("1110100003", "AG", "agua y gas", "EF");
    Cuenta("1110100004", "BO", "bonos", "EF");
    FrmMvVentasTotales d;
    d.pParcial = M("100");
    d.pNetoGravado = M("100");
    d.Cargar();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto etiqueta = [&](int i) { return d.findChild<QLabel*>("LblMPDesc_" + QString::number(i)); };
    QStringList vistas;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(etiqueta(i));
        vistas << etiqueta(i)->text();
    }
    EXPECT_EQ(vistas, (QStringList{"  agua y gas", "  Banco Nacion", "  bonos", "  CAJA PESOS", "..."}));
    QLabel* primera = etiqueta(0);
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, primera->mapTo(&d, primera->rect().center()));
    EXPECT_EQ(d.TextoControl("LblDescAux"), "agua y gas");
}

// A payment is made now: the dialog offers the rate recorded today (a second
// after midnight), not yesterday's, in force at the day's midnight.
TEST_P(ExtrasCierre, CuentaEnMonedaExtranjera) {
    MediosBasicos();
    Cuenta("1110500001", "US", "Dolares", "EF", QVariant(), "2");
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   1', 'PESOS'), ('   2', 'DOLARES')");
    QDateTime ahora = FechaServidor();
    if (ahora.time() < QTime(0, 0, 2)) {
        QTest::qWait(2500);
        ahora = FechaServidor();
    }
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES (?, 100), (?, 900)",
                 {QDateTime(ahora.date().addDays(-1), QTime(10, 0)), QDateTime(ahora.date(), QTime(0, 0, 1))});
    CierreMemoria m;
    m.d.pNoHabilitarMediosDePago = true;
    m.d.Cargar();
    m.g.Row = 1;
    QString ofrecida;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FrmCotiz*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ofrecida = d->TxtCotiz->text();
        d->TxtCantidad->setText("10");
        d->CmdOK->click();
    });
    m.d.TextPropiedades("txtEdit2", 0);
    m.v.PonerTexto("txtEdit2", "US");
    m.g.SetTextMatrix(1, 0, "US");
    m.d.CampoValida("txtEdit2");
    EXPECT_FALSE(m.d.CampoInvalido());
    // Past midnight since, today's rate is still the latest recorded.
    EXPECT_EQ(ofrecida, "900");
    EXPECT_EQ(m.g.TextMatrix(1, 16), "2");
    EXPECT_EQ(m.g.TextMatrix(1, 17), "900");
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 7)), M("9000"));
    EXPECT_EQ(m.v.Texto("TxtAux2"), m.g.TextMatrix(1, 7));
    // In that row the amount cell does not open: the next row does.
    m.g.Col = 7;
    EXPECT_FALSE(m.d.MsflexGridEdt('5', "5"));
    EXPECT_EQ(m.g.Row, 2);
}

// The account of a row that already holds a payment in that currency typed
// again: the currency dialog opens with the row's quantity (its amount at
// its rate) and amount; cancelled, the row keeps what it held.
TEST_P(ExtrasCierre, MonedaExtranjeraAbreConLaCantidadYElImporteDeLaFila) {
    MediosBasicos();
    Cuenta("1110500001", "US", "Dolares", "EF", QVariant(), "2");
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   1', 'PESOS'), ('   2', 'DOLARES')");
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2) VALUES ('2000-01-01 00:00:00', 950)");
    CierreMemoria m;
    m.d.pNoHabilitarMediosDePago = true;
    m.d.Cargar();
    m.g.Row = 1;
    m.g.SetTextMatrix(1, 0, "US");
    m.g.SetTextMatrix(1, 7, "9000");
    m.g.SetTextMatrix(1, 16, "2");
    m.g.SetTextMatrix(1, 17, "900");
    QString cantidad, importe, cotizacion;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FrmCotiz*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        cantidad = d->TxtCantidad->text();
        importe = d->txtImporte->text();
        cotizacion = d->TxtCotiz->text();
        d->CmdCancelar->click();
    });
    m.d.TextPropiedades("txtEdit2", 0);
    m.v.PonerTexto("txtEdit2", "US");
    m.d.CampoValida("txtEdit2");
    EXPECT_EQ(LeerImporteTecleado(cantidad, ReglaImporte{}).importe, M("10"));
    EXPECT_EQ(LeerImporteTecleado(importe, ReglaImporte{}).importe, M("9000"));
    EXPECT_EQ(cotizacion, "950");
    // Cancelled: the amount the row held stays, at the rate it was taken at.
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 7)), M("9000"));
    EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 17)), M("900"));
}

TEST_P(ExtrasCierre, RecargoDeTarjetaPasaALaVenta) {
    MediosBasicos();
    Config("PIVA", "0");
    FrmMvVentas::Instancia().llamadasAgregoRegargo = 0;
    CierreMemoria m;
    m.d.pParcial = M("1000");
    m.d.pNetoNoGravado = M("1000");
    m.d.Cargar();
    m.g.SetTextMatrix(1, 0, "TJ");
    m.g.SetTextMatrix(1, 7, "1100");
    m.g.SetTextMatrix(1, 13, "@100");
    m.g.SetTextMatrix(1, 9, "1");
    m.d.CmdAceptar_Click();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(m.d.pAcepto);
    EXPECT_TRUE(m.d.pCargoMediosDePago);
    EXPECT_EQ(FrmMvVentas::Instancia().llamadasAgregoRegargo, 1);
    EXPECT_TRUE(m.v.Texto("TxtImporteRecargo").isEmpty()) << "the surcharge left the payment tab";
    // The stub adds no line, so the recomputation gives the voucher's total again.
    EXPECT_EQ(Utilidades::TextoAMoneda(m.v.Texto("TxtTot_Debitos")), M("1000"));
}

TEST_P(ExtrasCierre, ConsultaF5) {
    CierreMemoria m;
    m.d.pNoHabilitarMediosDePago = true;
    m.d.Cargar();
    m.d.CmdConsultar(); // no control prepared yet: nothing
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    // A date opens no look-up; the editor goes on as after Enter.
    m.g.Row = 1;
    m.g.Col = 6;
    m.d.TextPropiedades("txtEdit2", 6);
    m.d.mControl = "txtEdit2";
    m.v.PonerTexto("txtEdit2", "01/01/2030");
    m.d.CmdConsultar();
    EXPECT_EQ(m.v.Texto("txtEdit2"), "01/01/2030");
    EXPECT_EQ(m.g.Col, 7) << "validated and moved on";
    // The series look-up of a sale does nothing.
    m.d.TextPropiedades("txtEdit2", 4);
    m.g.Col = 4;
    m.d.CmdConsultar();
    EXPECT_EQ(m.g.Col, 4);
}

TEST_P(ExtrasCierre, NumeracionYCuentas) {
    Config("EQU_NC", " NCC ");
    Config("NUM_ND", "  NC ");
    Config("TIPOREGFACTURACION", "V");
    EXPECT_EQ(CierreTotales::ObtieneEQCpteCont(" nc "), "NCC");
    EXPECT_EQ(CierreTotales::ObtieneEQCpteCont("FP"), "");
    EXPECT_EQ(CierreTotales::ObtieneEQCpteCont("FC"), "") << "a missing key";
    EXPECT_EQ(CierreTotales::NumerarEnBaseA("ND"), "NC");
    EXPECT_EQ(CierreTotales::NumerarEnBaseA(" FC"), " FC") << "as passed";
    EXPECT_EQ(CierreTotales::ObtieneTipoRegCont(), "V");
    EXPECT_EQ(CierreTotales::FNTC(), "CB");
    c().Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, BIENES, CODIGO_DEPREC_ACUMULADA, TITULO, CAJAYBANCO) "
                 "VALUES ('1510000001', 'Rodados', 1, '1520000001', 0, 0)");
    QString acum = "x", ejer = "x";
    EXPECT_TRUE(CierreTotales::EsBiendeUso(QString("1510000001") + QChar(0), &acum, &ejer));
    EXPECT_EQ(acum, "1520000001");
    EXPECT_EQ(ejer, "");
    EXPECT_FALSE(CierreTotales::EsBiendeUso("9999", &acum, &ejer));
    EXPECT_EQ(acum, "");
    GrillaPagosMemoria g;
    for (int c = 0; c < 18; ++c) g.SetTextMatrix(1, c, "v");
    CierreTotales::BlanqueaFila(g, 1, 7);
    EXPECT_EQ(g.TextMatrix(1, 6), "v");
    EXPECT_EQ(g.TextMatrix(1, 7), "");
    EXPECT_EQ(g.TextMatrix(1, 17), "");
}

// The stub's MSComm1 is the order-ticket printer's serial service: port n
// opens the device the settings give it, bytes go out whole, a port that
// does not open is an error, not a silent drop.
TEST(StubVentas, PuertoYBarra) {
    struct Registro {
        QString dispositivo;
        QByteArray escrito;
        bool falla = false;
    } registro;
    class PuertoFalso : public recibos::PuertoSerie {
    public:
        explicit PuertoFalso(Registro& r) : r_(r) {}
        bool Abrir(const recibos::AjustesSerie& a) override {
            r_.dispositivo = a.dispositivo;
            abierto_ = !r_.falla;
            return abierto_;
        }
        bool Escribir(const QByteArray& d) override { return r_.escrito += d, true; }
        bool Vaciar() override { return true; }
        void Cerrar() override { abierto_ = false; }
        bool Abierto() const override { return abierto_; }
        QString UltimoError() const override { return "sin permiso"; }

    private:
        Registro& r_;
        bool abierto_ = false;
    };
    recibos::FijarFabricaPuertoSerie([&] { return std::make_unique<PuertoFalso>(registro); });
    qputenv("RENDALIA_COMANDERA_COM3", "/dev/ttyUSB0");

    FrmMvVentas& f = FrmMvVentas::Instancia();
    EXPECT_EQ(f.Caption, "Form1");
    EXPECT_EQ(f.MSFlexGrid3.Cols(), ColumnasGrilla::OtrosConceptos);
    f.MSComm1().SetCommPort(3);
    f.MSComm1().SetPortOpen(true);
    EXPECT_TRUE(f.MSComm1().PortOpen());
    f.MSComm1().Output("ticket");
    f.MSComm1().SetPortOpen(false);
    EXPECT_EQ(registro.dispositivo, "/dev/ttyUSB0");
    EXPECT_EQ(registro.escrito, "ticket");
    EXPECT_EQ(f.MSComm1().CommPort(), 3);
    EXPECT_FALSE(f.MSComm1().PortOpen());
    EXPECT_THROW(f.MSComm1().Output("perdido"), std::runtime_error);
    registro.falla = true;
    EXPECT_THROW(f.MSComm1().SetPortOpen(true), std::runtime_error);
    EXPECT_FALSE(f.MSComm1().PortOpen());
    EXPECT_EQ(f.tbarimp.size(), 6);

    recibos::FijarFabricaPuertoSerie({});
    qunsetenv("RENDALIA_COMANDERA_COM3");
}

// A portfolio cheque chosen with F5 over the series: the row keeps the
// cheque's series, the editor moves on without writing over it.
TEST_P(ExtrasCierre, ChequeDeCarteraElegidoConF5) {
    MediosBasicos();
    c().Ejecutar("INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('   7', 'Banco Siete')");
    c().Ejecutar("INSERT INTO V_CHEQUESENCARTERA (IDBANCO, NROCOMPROBANTEBANCARIO, IMPORTE, FECHAVENCIMIENTO, CLEARING, "
                 "CUENTA) VALUES ('   7', '12-345', 250, '2030-04-01', 48, '1110200001')");
    auto previo = Lib_ClsCons3::MostrarModal();
    int veces = 0;
    Lib_ClsCons3::MostrarModal() = [&](QDialog& dlg) {
        ++veces;
        auto& f = dynamic_cast<Lib_FrmCons3&>(dlg);
        f.ValorDevuelto = "12-345";
        f.Valores = QStringList{"   7", "0"};
    };
    CierreMemoria m;
    m.d.pEsProveedores = true;
    m.d.pNoHabilitarMediosDePago = true;
    m.d.Cargar();
    m.g.Row = 1;
    m.g.Col = 4;
    m.g.SetTextMatrix(1, 0, "CH");
    ASSERT_TRUE(m.d.MsflexGridEdt(32));
    m.d.CmdConsultar();
    Lib_ClsCons3::MostrarModal() = previo;
    EXPECT_EQ(veces, 1);
    EXPECT_EQ(m.g.TextMatrix(1, 4), "12") << "the series stays";
    EXPECT_EQ(m.g.TextMatrix(1, 5), "345");
    EXPECT_EQ(m.g.TextMatrix(1, 2), "   7");
    EXPECT_EQ(m.g.TextMatrix(1, 3), "Banco Siete");
    EXPECT_FALSE(m.d.EditorVisible());
    // The cheque's row, then the one empty row taken for it; Down moves
    // there and Insert, no key the editor moves on, adds none.
    EXPECT_EQ(m.g.Rows(), 3);
    EXPECT_EQ(m.g.Row, 2);
    EXPECT_EQ(m.g.Col, 0);
}

// The receipt number comes back to the caller; the dialog has no fields of
// its own for it.
TEST_P(ExtrasCierre, NumeroDeReciboPropuesto) {
    c().Ejecutar("INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, IVA) VALUES ('1120100001', 'Cliente', '5')");
    c().Ejecutar("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, DESCRIPCION, LETRAS, EXTERNO, MODIFICANUMERACION, "
                 "C_SUC_DEFAULT, C_NRO_DESDE, C_NRO_HASTA, C_ULTIMO_NRO) VALUES ('CB', 1, 'VENTAS', 'Recibo', 'C', ?, ?, "
                 "2, 1, 99999999, 15)",
                 {false, false});
    CierreMemoria m;
    auto condicion = [&](const QString& v) {
        c().Ejecutar("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'CONDIVAEMPRESA'");
        c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'CONDIVAEMPRESA', ?)", {v});
    };
    condicion("6");
    const CierreTotales::NumeroRecibo r = m.d.AsignarNumeroComprobante("1120100001");
    EXPECT_TRUE(r.tomado);
    EXPECT_EQ(r.letra, "C") << "a company not registered for VAT issues C";
    EXPECT_EQ(r.sucursal, "0002");
    EXPECT_EQ(r.numero, "00000015");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());

    // A company condition that is no number is the routine's own error:
    // Ignore goes on with the text as configured, any other answer leaves
    // with no number.
    condicion("Monotributo");
    const struct { int respuesta; bool tomado; } casos[] = {{Respuesta::Ignorar, true}, {Respuesta::Abortar, false}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.respuesta);
        dialogos->mostrados.clear();
        dialogos->respuestas.enqueue(k.respuesta);
        const CierreTotales::NumeroRecibo n = m.d.AsignarNumeroComprobante("1120100001");
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].titulo.contains("AsignarNumeroComprobante"))
            << dialogos->mostrados[0].titulo.toStdString();
        EXPECT_TRUE(dialogos->mostrados[0].texto.contains("Monotributo"));
        EXPECT_EQ(n.tomado, k.tomado);
        EXPECT_EQ(n.letra, k.tomado ? "C" : "");
    }
}
