// The closing dialog with the program's real boxes (DialogosQt, Spanish
// translations loaded), answered with Return where the keyboard is: a box
// takes the keyboard from the field behind it as on the operator's screen.
// One refusal shows one box, whatever key or button asked; acceptance after
// a refusal stops; a refused text in the grid's editor keeps it open on its
// cell whichever way out is tried.

#include "ayuda_cierre.h"
#include "cajas_reales.h"
#include "frm_carga_percepciones.h"
#include "frm_cuotas.h"
#include "frm_mv_ventas_totales.h"
#include "importe_tecleado.h"
#include "operador.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>

namespace {

class CierreCajasReales : public CierreBase {
protected:
    void SetUp() override {
        CierreBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MediosBasicos();
        Config("PIVA", "0");
    }
    // A sale of 100.000 untaxed, shown and active.
    static void RcVenta(FrmMvVentasTotales& d, bool conPagos) {
        d.pNoHabilitarMediosDePago = !conPagos;
        d.pParcial = M("100000");
        d.pNetoNoGravado = M("100000");
        d.pAlicIVA = "0";
        d.Cargar();
        d.show();
        QApplication::setActiveWindow(&d);
        ActivarVentana(&d);
    }
    static void RcEscribir(QLineEdit* caja, const QString& texto) {
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, texto);
    }
    static void RcClicEnCelda(QTableWidget* t, int fila, int columna) {
        QWidget* ventana = t->window();
        t->scrollTo(t->model()->index(fila, columna)); // the operator scrolls to it first
        const QRect r = t->visualRect(t->model()->index(fila, columna));
        QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          t->viewport()->mapTo(ventana, r.center()));
    }
};
RENDALIA_EN_AMBOS_MOTORES(CierreCajasReales);

} // namespace

// A refused text in a totals field, accepted with F2 in the box, or left
// with Tab and then accepted: one box per refusal, never two stacked, and
// nothing accepted.
TEST_P(CierreCajasReales, UnRechazoMuestraUnaCaja) {
    const struct {
        bool compra;
        const char* campo;
        const char* tecleado;
        const char* mensaje;
    } casos[] = {
        {false, "ImpDescuento", "48.400", "¿cuál quiso decir?"},
        {false, "ImpDescuento", "-5", "El Porcentaje debe ser >= 0 y <= 100"},
        {false, "PorcentDescuento", "abc", "El Campo debe ser numerico"},
        {false, "PorcentDescuento", "48.400", "¿cuál quiso decir?"},
        {true, "NetoGravado", "abc", "El Campo debe ser numerico"},
        {true, "NetoGravado", "48.400", "¿cuál quiso decir?"},
    };
    for (const bool conTab : {false, true}) {
        for (const auto& k : casos) {
            SCOPED_TRACE(std::string(k.campo) + " \"" + k.tecleado + (conTab ? "\", Tab, F2" : "\", F2"));
            FrmMvVentasTotales d;
            if (k.compra) CompraMostrada(d);
            else RcVenta(d, false);
            QLineEdit* caja = d.txtfields[CierreTotales::IndiceCampo(k.campo)];
            CajasReales cajas(dialogos);
            RcEscribir(caja, QString::fromUtf8(k.tecleado));
            if (conTab) {
                TeclaEnVentana(caja, Qt::Key_Tab);
                ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
            }
            ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
            ASSERT_EQ(cajas.textos.size(), conTab ? 2 : 1) << cajas.textos.join(" | ").toStdString();
            for (const QString& t : cajas.textos) EXPECT_TRUE(t.contains(QString::fromUtf8(k.mensaje))) << t.toStdString();
            EXPECT_EQ(cajas.maximoApiladas, 1);
            EXPECT_FALSE(d.pAcepto);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(caja->text(), QString::fromUtf8(k.tecleado)) << "the text stays to correct";
            d.close();
        }
    }
}

// A blank discount amount has no effect: the box shows again the discount
// that stands, which is the one handed back.
TEST_P(CierreCajasReales, DescuentoEnBlancoMuestraElVigente) {
    FrmMvVentasTotales d;
    RcVenta(d, false);
    QLineEdit* porcentaje = d.txtfields[CierreTotales::IndiceCampo("PorcentDescuento")];
    QLineEdit* importe = d.txtfields[CierreTotales::IndiceCampo("ImpDescuento")];
    CajasReales cajas(dialogos);
    RcEscribir(porcentaje, "10");
    TeclaEnVentana(porcentaje, Qt::Key_Tab);
    RcEscribir(importe, "");
    TeclaEnVentana(importe, Qt::Key_Tab);
    EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
    EXPECT_EQ(LeerImporteTecleado(importe->text(), ReglaImporte{}).importe, M("10000"));
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    ASSERT_TRUE(d.pAcepto);
    EXPECT_EQ(d.pImporteDescuento, M("10000"));
    EXPECT_EQ(d.pTotal, M("90000"));
    d.close();
}

// A purchase whose net and VAT give a total beyond the money range: refused
// as it is computed, and every way of accepting stops after it (F2 in
// another field, a click on "Aceptar"); the net corrected, it accepts the
// total it shows.
TEST_P(CierreCajasReales, TotalFueraDeRangoSeRechazaAlCalcularlo) {
    FrmMvVentasTotales d;
    CompraMostrada(d);
    QLineEdit* neto = d.txtfields[CierreTotales::IndiceCampo("NetoGravado")];
    QLineEdit* alicuota = d.txtfields[CierreTotales::IndiceCampo("AlicIva")];
    QLineEdit* iva = d.txtfields[CierreTotales::IndiceCampo("ImporteIVA")];
    QLineEdit* total = d.txtfields[CierreTotales::IndiceCampo("TOTAL")];
    CajasReales cajas(dialogos);
    RcEscribir(neto, "9000000000000");
    TeclaEnVentana(neto, Qt::Key_Tab);
    RcEscribir(alicuota, "21");
    TeclaEnVentana(alicuota, Qt::Key_Tab);
    ASSERT_EQ(cajas.textos.size(), 1) << "told when computed: " << cajas.textos.join(" | ").toStdString();
    EXPECT_TRUE(cajas.textos[0].contains("fuera del rango admitido")) << cajas.textos[0].toStdString();
    EXPECT_TRUE(cajas.textos[0].contains("TOTAL")) << cajas.textos[0].toStdString();
    RcEscribir(iva, iva->text()); // the focus in ImporteIVA, as the operator leaves it
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    EXPECT_EQ(cajas.textos.size(), 2) << cajas.textos.join(" | ").toStdString();
    EXPECT_FALSE(d.pAcepto);
    ClicEnVentana(d.findChild<QPushButton*>("CmdAceptar"));
    EXPECT_EQ(cajas.textos.size(), 3) << cajas.textos.join(" | ").toStdString();
    EXPECT_FALSE(d.pAcepto);
    EXPECT_TRUE(d.pTotal.EsCero() || !d.pAcepto);
    EXPECT_EQ(cajas.maximoApiladas, 1);
    // A purchase's VAT is typed, not recomputed: the operator corrects it
    // and the net; each leaves a total in range, told nothing.
    RcEscribir(iva, "420");
    TeclaEnVentana(iva, Qt::Key_Tab);
    RcEscribir(neto, "2000");
    TeclaEnVentana(neto, Qt::Key_Tab);
    const int antes = 3;
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    EXPECT_EQ(cajas.textos.size(), antes) << cajas.textos.join(" | ").toStdString();
    ASSERT_TRUE(d.pAcepto);
    EXPECT_EQ(d.pTotal, M("2420"));
    EXPECT_EQ(LeerImporteTecleado(total->text(), ReglaImporte{}).importe, d.pTotal) << "handed back as shown";
    d.close();
}

// The grid's editor with a refused "48.400", left by Shift+Enter, a click
// on the "Totales" tab, then F2: one question each time, the payment tab
// stays with the editor open on its cell and its text, nothing accepted.
TEST_P(CierreCajasReales, EditorRechazadoNoDejaCambiarDeSolapa) {
    FrmMvVentasTotales d;
    RcVenta(d, true);
    auto* codigo = d.findChild<QLineEdit*>("TxtAux1");
    auto* importe = d.findChild<QLineEdit*>("TxtAux2");
    RcEscribir(codigo, "EF");
    TeclaEnVentana(codigo, Qt::Key_Return);
    RcEscribir(importe, "100");
    TeclaEnVentana(importe, Qt::Key_Return);
    auto* solapas = d.findChild<QTabWidget*>("SSTab1");
    QLineEdit* editor = d.findChild<QLineEdit*>("txtEdit2");
    RcClicEnCelda(d.MSFlexGrid2, 0, 7);
    EscribirEnVentana(d.MSFlexGrid2, "48.400");
    ASSERT_TRUE(editor->isVisible());
    CajasReales cajas(dialogos);
    auto sigueAbierto = [&] {
        EXPECT_EQ(solapas->currentIndex(), 1);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), "48.400");
        EXPECT_EQ(Utilidades::TextoAMoneda(d.MSFlexGrid2->item(0, 7)->text()), M("100"));
        EXPECT_FALSE(d.pAcepto);
    };
    TeclaEnVentana(editor, Qt::Key_Return, Qt::ShiftModifier);
    CorrerBucle(50);
    ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
    EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8("¿cuál quiso decir?")));
    sigueAbierto();
    QTabBar* barra = solapas->tabBar();
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      barra->mapTo(&d, barra->tabRect(0).center()));
    CorrerBucle(50);
    ASSERT_EQ(cajas.textos.size(), 2) << cajas.textos.join(" | ").toStdString();
    sigueAbierto();
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(50);
    ASSERT_EQ(cajas.textos.size(), 3) << cajas.textos.join(" | ").toStdString();
    sigueAbierto();
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(50);
    EXPECT_EQ(cajas.textos.size(), 4);
    sigueAbierto();
    EXPECT_EQ(cajas.maximoApiladas, 1);
    d.close();
}

// The card dialog's count of instalments, with the program's real boxes: a
// whole number read by the one reader, refused in its own words with one
// box per Return and one per F2, never an overflow error; a count taken
// picks its tier and is what the opener reads.
TEST_P(CierreCajasReales, CuotasTecleadasUnaCajaPorRechazo) {
    c().Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, RECARGO) VALUES ('1110300001', 1, 0), "
                 "('1110300001', 3, 10)");
    const struct {
        const char* tecleado;
        const char* mensaje; // null: taken
    } casos[] = {
        {"40000", "fuera del rango admitido (de 1 a 32.767)"},
        {"2147483648", "fuera del rango admitido (de 1 a 32.767)"},
        {"2,5", "no es un número entero"},
        {"1.000", "¿cuál quiso decir?"},
        {"0", "Debe ingresar un valor mayor a cero!!!"},
        {"-3", "Debe ingresar un valor mayor a cero!!!"},
        {"5-0", "Debe ingresar un valor mayor a cero!!!"}, // no number: the form's own words
        {"7", "Cantidad de Cuotas incorrecto"},
        {"3", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        FrmCuotas f;
        f.pCuenta = "1110300001";
        f.pTotalTjt = M("1000");
        f.Cargar();
        f.show();
        QApplication::setActiveWindow(&f);
        ActivarVentana(&f);
        QLineEdit* cuotas = f.Campo("CUOTAS");
        CajasReales cajas(dialogos);
        RcEscribir(cuotas, QString::fromUtf8(k.tecleado));
        TeclaEnVentana(cuotas, Qt::Key_Return);
        if (!k.mensaje) {
            EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
            ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
            EXPECT_TRUE(f.pAceptar);
            EXPECT_EQ(LeerImporteTecleado(f.Texto("IMPORTE"), ReglaImporte{}).importe, M("1100"));
            continue;
        }
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
        ASSERT_EQ(cajas.textos.size(), 2) << cajas.textos.join(" | ").toStdString();
        for (const QString& t : cajas.textos) {
            EXPECT_TRUE(t.contains(QString::fromUtf8(k.mensaje))) << t.toStdString();
            EXPECT_FALSE(t.contains("Desbordamiento")) << t.toStdString();
        }
        EXPECT_EQ(cajas.maximoApiladas, 1);
        EXPECT_FALSE(f.pAceptar);
        EXPECT_EQ(cuotas->text(), QString::fromUtf8(k.tecleado));
    }
}

// A refused amount keeps its editor on its own row, its text selected (what
// is typed next replaces it), however many times Return asks again (with
// and without a default cash means, whose line would go on the empty row
// below): the text typed there goes to that row, and acceptance hands back
// no row without its means.
TEST_P(CierreCajasReales, ImporteRechazadoQuedaEnSuFila) {
    for (const bool conContado : {false, true}) {
        SCOPED_TRACE(conContado ? "with a default cash means" : "without a default cash means");
        Config("MedioDePagoContado", conContado ? "EF" : "");
        FrmMvVentasTotales d;
        RcVenta(d, true);
        auto* codigo = d.findChild<QLineEdit*>("TxtAux1");
        auto* importe = d.findChild<QLineEdit*>("TxtAux2");
        RcEscribir(codigo, "EF");
        TeclaEnVentana(codigo, Qt::Key_Return);
        RcEscribir(importe, "100");
        TeclaEnVentana(importe, Qt::Key_Return);
        QLineEdit* editor = d.findChild<QLineEdit*>("txtEdit2");
        RcClicEnCelda(d.MSFlexGrid2, 0, 7);
        EscribirEnVentana(d.MSFlexGrid2, "48.400");
        ASSERT_TRUE(editor->isVisible());
        CajasReales cajas(dialogos);
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            TeclaEnVentana(editor, Qt::Key_Return);
            CorrerBucle(50);
            ASSERT_EQ(cajas.textos.size(), vez) << cajas.textos.join(" | ").toStdString();
            EXPECT_TRUE(cajas.textos.last().contains(QString::fromUtf8("¿cuál quiso decir?")));
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->text(), "48.400");
            EXPECT_TRUE(editor->hasFocus());
            EXPECT_EQ(editor->selectedText(), "48.400") << "what is typed next replaces it";
            EXPECT_EQ(d.MSFlexGrid2->currentRow(), 0) << "the editor's own row stays current";
            EXPECT_EQ(d.MSFlexGrid2->currentColumn(), 7);
        }
        EscribirEnVentana(editor, "150");
        TeclaEnVentana(editor, Qt::Key_Return);
        CorrerBucle(50);
        EXPECT_EQ(cajas.textos.size(), 2) << cajas.textos.join(" | ").toStdString();
        EXPECT_EQ(Utilidades::TextoAMoneda(d.MSFlexGrid2->item(0, 7)->text()), M("150"));
        ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
        CorrerBucle(50);
        EXPECT_TRUE(d.pAcepto);
        for (int f = 0; f < d.MSFlexGrid2->rowCount(); ++f) {
            SCOPED_TRACE(f + 1);
            auto celda = [&](int c) { return d.MSFlexGrid2->item(f, c) ? d.MSFlexGrid2->item(f, c)->text() : QString(); };
            if (celda(0).trimmed().isEmpty()) {
                EXPECT_TRUE(Utilidades::TextoAMoneda(celda(7)).EsCero()) << "no amount without its means";
            }
        }
        EXPECT_EQ(Utilidades::TextoAMoneda(d.TextoControl("TxtTot_Cobrado")), M("150"));
        d.close();
    }
}

// An amount typed on a row with no means is refused at acceptance, in the
// words of a means left out, with the row made current.
TEST_P(CierreCajasReales, FilaSinMedioConImporteNoSeAcepta) {
    FrmMvVentasTotales d;
    RcVenta(d, true);
    auto* codigo = d.findChild<QLineEdit*>("TxtAux1");
    auto* importe = d.findChild<QLineEdit*>("TxtAux2");
    RcEscribir(codigo, "EF");
    TeclaEnVentana(codigo, Qt::Key_Return);
    RcEscribir(importe, "100");
    TeclaEnVentana(importe, Qt::Key_Return);
    ASSERT_EQ(d.MSFlexGrid2->rowCount(), 2);
    RcClicEnCelda(d.MSFlexGrid2, 1, 7);
    EscribirEnVentana(d.MSFlexGrid2, "150");
    QLineEdit* editor = d.findChild<QLineEdit*>("txtEdit2");
    ASSERT_TRUE(editor->isVisible());
    TeclaEnVentana(editor, Qt::Key_Return);
    CorrerBucle(50);
    CajasReales cajas(dialogos);
    ASSERT_TRUE(TeclaAlTeclado(Qt::Key_F2));
    CorrerBucle(50);
    ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
    EXPECT_TRUE(cajas.textos[0].contains("Debe informar el Medio de Pago")) << cajas.textos[0].toStdString();
    EXPECT_FALSE(d.pAcepto);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.MSFlexGrid2->currentRow(), 1);
    d.close();
}

// A purchase's net refused as it is left: the totals stay those of the net
// that stands, never worked out of a refused text as if it were 0.
TEST_P(CierreCajasReales, NetoRechazadoDejaLosTotalesVigentes) {
    for (const char* tecleado : {"abc", "48.400"}) {
        SCOPED_TRACE(tecleado);
        FrmMvVentasTotales d;
        CompraMostrada(d);
        QLineEdit* neto = d.txtfields[CierreTotales::IndiceCampo("NetoGravado")];
        QLineEdit* total = d.txtfields[CierreTotales::IndiceCampo("TOTAL")];
        const Moneda antes = Utilidades::TextoAMoneda(total->text());
        ASSERT_FALSE(antes.EsCero());
        CajasReales cajas(dialogos);
        RcEscribir(neto, QString::fromUtf8(tecleado));
        TeclaEnVentana(neto, Qt::Key_Tab);
        CorrerBucle(50);
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
        EXPECT_EQ(neto->text(), QString::fromUtf8(tecleado)) << "the text stays to correct";
        EXPECT_EQ(Utilidades::TextoAMoneda(total->text()), antes);
        // Another figure changed recomputes on the net that stands.
        QLineEdit* percepcion = d.txtfields[CierreTotales::IndiceCampo("PercepIVA")];
        RcEscribir(percepcion, "10");
        TeclaEnVentana(percepcion, Qt::Key_Tab);
        CorrerBucle(50);
        EXPECT_EQ(Utilidades::TextoAMoneda(total->text()), antes + M("10"));
        EXPECT_EQ(neto->text(), QString::fromUtf8(tecleado));
        d.close();
    }
}

// A purchase with its total typed by hand: a subtotal typed in its box and
// the box left with a click on "Aceptar" (or F2 pressed in it) is taken as
// Tab takes it: the partial and the net follow it, the row's label is back
// to normal, and no box is shown. A refused subtotal clicked past shows one
// box and accepts nothing.
TEST_P(CierreCajasReales, UnClicEnAceptarTomaElSubtotalTecleado) {
    enum class Salida { Tab, ClicAceptar, F2 };
    struct Resultado {
        Moneda parcial, neto, total, repuestos;
    };
    auto abrir = [](FrmMvVentasTotales& d) {
        d.pEsProveedores = true;
        d.pNoHabilitarMediosDePago = true;
        d.pTotalManual = true;
        d.pParcial = M("1000");
        d.pNetoGravado = M("1000");
        d.pRepuestosSinIVA = M("1000");
        d.pAlicIVA = "21";
        d.pImporteIVA = M("210");
        d.pTotal = M("1210");
        d.Cargar();
        d.show();
        QApplication::setActiveWindow(&d);
        ActivarVentana(&d);
    };
    auto correr = [&](Salida salida, const QString& tecleado) {
        FrmMvVentasTotales d;
        abrir(d);
        QLineEdit* sub = d.txtfields[CierreTotales::IndiceCampo("SubArticulos")];
        RcEscribir(sub, tecleado);
        EXPECT_TRUE(d.findChild<QLabel*>("lbldescArticulos")->font().bold());
        switch (salida) {
        case Salida::Tab:
            TeclaEnVentana(sub, Qt::Key_Tab);
            ClicEnVentana(d.findChild<QPushButton*>("CmdAceptar"));
            break;
        case Salida::ClicAceptar: ClicEnVentana(d.findChild<QPushButton*>("CmdAceptar")); break;
        case Salida::F2: EXPECT_TRUE(TeclaAlTeclado(Qt::Key_F2)); break;
        }
        CorrerBucle(50);
        if (salida != Salida::F2) {
            EXPECT_FALSE(d.findChild<QLabel*>("lbldescArticulos")->font().bold()) << "the row's label back to normal";
        }
        const bool acepto = d.pAcepto;
        const Resultado r{d.pParcial, d.pNetoGravado, d.pTotal, d.pRepuestosSinIVA};
        d.close();
        return std::make_pair(acepto, r);
    };
    Resultado porTab;
    for (const Salida salida : {Salida::Tab, Salida::ClicAceptar, Salida::F2}) {
        SCOPED_TRACE(salida == Salida::Tab ? "Tab, then a click on Aceptar"
                     : salida == Salida::F2 ? "F2 in the box"
                                            : "a click on Aceptar");
        CajasReales cajas(dialogos);
        const auto [acepto, r] = correr(salida, L("1500.00"));
        EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
        ASSERT_TRUE(acepto);
        EXPECT_EQ(r.repuestos, M("1500"));
        EXPECT_EQ(r.parcial, M("1500"));
        EXPECT_EQ(r.neto, M("1500"));
        if (salida == Salida::Tab) porTab = r;
        EXPECT_EQ(r.total, porTab.total);
    }
    EXPECT_EQ(porTab.total, M("1710"));
    CajasReales cajas(dialogos);
    const auto [acepto, r] = correr(Salida::ClicAceptar, "48.400");
    EXPECT_FALSE(acepto);
    ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
    EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8("¿cuál quiso decir?"))) << cajas.textos[0].toStdString();
}

// Enter in the perceptions' amount box with a refused amount: one box, and
// the keyboard stays there with the text selected (the provinces' list
// never gets what is typed next); the amount typed then is added as typed,
// and the province comes next.
TEST_P(CierreCajasReales, PercepcionRechazadaQuedaEnSuCaja) {
    c().Ejecutar("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('1', 'Buenos Aires'), ('2', 'Cordoba')");
    FrmCargaPercepciones f;
    f.Cargar();
    f.show();
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    CajasReales cajas(dialogos);
    for (const char* tecleado : {"48.400", "0"}) {
        SCOPED_TRACE(tecleado);
        f.CmbProvincias->setCurrentIndex(f.CmbProvincias->findText("Cordoba"));
        RcEscribir(f.txtImporte, tecleado);
        TeclaEnVentana(f.txtImporte, Qt::Key_Return);
        CorrerBucle(20);
        EXPECT_TRUE(f.txtImporte->hasFocus());
        EXPECT_EQ(f.txtImporte->selectedText(), tecleado) << "what is typed next replaces it";
        EXPECT_EQ(f.CmbProvincias->currentText(), "Cordoba");
    }
    ASSERT_EQ(cajas.textos.size(), 2) << cajas.textos.join(" | ").toStdString();
    EscribirEnVentana(&f, "150");
    TeclaEnVentana(f.txtImporte, Qt::Key_Return);
    EXPECT_EQ(cajas.textos.size(), 2);
    ASSERT_EQ(f.LstPercepciones->topLevelItemCount(), 1);
    EXPECT_EQ(f.LstPercepciones->topLevelItem(0)->text(2), "150");
    EXPECT_TRUE(f.CmbProvincias->hasFocus());
}

// The quick-entry amount box entered with a click shows its text (without
// trailing blanks) selected, as the code box does.
TEST_P(CierreCajasReales, ImporteRapidoSeleccionadoAlEntrar) {
    FrmMvVentasTotales d;
    RcVenta(d, true);
    auto* codigo = d.findChild<QLineEdit*>("TxtAux1");
    auto* importe = d.findChild<QLineEdit*>("TxtAux2");
    RcEscribir(codigo, "EF");
    TeclaEnVentana(codigo, Qt::Key_Return);
    ASSERT_TRUE(importe->hasFocus());
    EscribirEnVentana(importe, "100 ");
    ClicEnVentana(codigo);
    ClicEnVentana(importe);
    ASSERT_TRUE(EsperarHasta([&] { return importe->hasFocus() && importe->hasSelectedText(); }));
    EXPECT_EQ(importe->selectedText(), "100");
    d.close();
}

// With 2, 3 or 4 configured decimals, the instalments dialog takes at
// "Aceptar" the amount it computed and shows (card 999,99, tier of 3 at
// 10 %: 99,999 of surcharge), and a part typed with as many decimals as it
// shows; one decimal more is refused in its words, one box.
TEST_P(CierreCajasReales, CuotasAceptanElImporteQueMuestran) {
    c().Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, RECARGO) VALUES ('1110300001', 1, 0), "
                 "('1110300001', 3, 10)");
    const struct {
        const char* decimales;
        const char* recargo; // as shown
        const char* importe; // as shown
        const char* parte;   // typed: a part to as many decimals as shown
        const char* recargoParte;
        const char* demasiado; // typed: one decimal more
        const char* palabras;
    } casos[] = {
        {"2", "100.00", "1099.99", "600.13", "54.56", "600.125", "dos decimales"},
        {"3", "99.999", "1099.989", "600.125", "54.557", "600.1255", "tres decimales"},
        {"4", "99.9990", "1099.989", "600.1255", "54.5569", nullptr, nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.decimales);
        gSesion().cantidadDecimales = k.decimales;
        for (const bool parcial : {false, true}) {
            SCOPED_TRACE(parcial ? "part" : "whole");
            FrmCuotas f;
            f.pCuenta = "1110300001";
            f.pTotalTjt = M("999.99");
            f.Cargar();
            f.show();
            QApplication::setActiveWindow(&f);
            ActivarVentana(&f);
            CajasReales cajas(dialogos);
            RcEscribir(f.Campo("CUOTAS"), "3");
            TeclaEnVentana(f.Campo("CUOTAS"), Qt::Key_Return);
            ASSERT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
            EXPECT_EQ(f.Texto("RECARGO"), L(k.recargo));
            EXPECT_EQ(f.Texto("IMPORTE"), L(k.importe));
            if (parcial) {
                if (k.demasiado) {
                    RcEscribir(f.Campo("IMPORTE"), L(k.demasiado));
                    ClicEnVentana(f.CmdAceptar);
                    ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
                    EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8(k.palabras))) << cajas.textos[0].toStdString();
                    EXPECT_FALSE(f.pAceptar);
                    EXPECT_TRUE(f.isVisible());
                    cajas.textos.clear();
                }
                RcEscribir(f.Campo("IMPORTE"), L(k.parte));
            }
            ClicEnVentana(f.CmdAceptar);
            EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
            ASSERT_TRUE(f.pAceptar);
            // What the boxes show is what is handed back.
            EXPECT_EQ(f.pRecargoTjt, M(parcial ? k.recargoParte : k.recargo));
            EXPECT_EQ(f.Texto("RECARGO"), L(parcial ? k.recargoParte : k.recargo));
            EXPECT_EQ(LeerImporteTecleado(f.Texto("IMPORTE"), ReglaImporte{true, 4}).importe,
                      M(parcial ? k.parte : k.importe));
        }
    }
}
