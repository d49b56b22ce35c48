// The card dialog's typed amount, through its window: read as the program
// writes amounts ("1.000" asked, never taken as 1,00), the box showing the
// amount it takes, which is what its opener reads.

#include "ayuda_cierre.h"
#include "frm_carga_percepciones.h"
#include "frm_cuotas.h"
#include "frm_mv_ventas_totales.h"
#include "importe_tecleado.h"
#include "operador.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

class TecleoTarjeta : public CierreBase {
protected:
    // The box's text replaced by what the operator types, then Return.
    static void Teclear(QLineEdit* caja, const QString& texto) {
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, texto);
        TeclaEnVentana(caja, Qt::Key_Return);
    }
};
RENDALIA_EN_AMBOS_MOTORES(TecleoTarjeta);

} // namespace

// A payment of 1.000 in 3 instalments (10 % surcharge): amounts typed in
// "IMPORTE A PAGAR", each left with Return, then F2.
TEST_P(TecleoTarjeta, ImporteAPagarTecleadoEnLaVentana) {
    c().Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, RECARGO) VALUES ('1110300001', 1, 0), "
                 "('1110300001', 3, 10)");
    FrmCuotas f;
    f.pCuenta = "1110300001";
    f.pTotalTjt = M("1000");
    f.Cargar();
    f.show();
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    Teclear(f.Campo("CUOTAS"), "3");
    ASSERT_FALSE(f.ErrorValidacion());
    EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("IMPORTE")), M("1100"));
    const struct {
        const char* tecleado;
        const char* tomado; // null: refused with a message holding `mensaje`
        QString mensaje;
    } casos[] = {
        {"1.000", nullptr, QString::fromUtf8("¿cuál quiso decir?")},
        {"1,000.50", nullptr, QString::fromUtf8("¿cuál quiso decir?")},
        {"-5", nullptr, "Debe ingresar un valor mayor a cero!!!"},
        {"600,001", nullptr, QString::fromUtf8("más decimales")},
        {"1.100,00", "1100", {}},
        {"600", "600", {}},
    };
    QLineEdit* importe = f.Campo("IMPORTE");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        dialogos->mostrados.clear();
        Teclear(importe, k.tecleado);
        if (!k.tomado) {
            EXPECT_TRUE(f.ErrorValidacion());
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(k.mensaje)) << dialogos->mostrados[0].texto.toStdString();
            EXPECT_EQ(importe->text(), QString::fromUtf8(k.tecleado)) << "the text stays to correct";
            continue;
        }
        EXPECT_FALSE(f.ErrorValidacion());
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        // The box keeps what was typed, and the opener reads it as taken.
        EXPECT_EQ(importe->text(), QString::fromUtf8(k.tecleado));
        EXPECT_EQ(Utilidades::TextoAMoneda(importe->text()), M(k.tomado));
        EXPECT_EQ(LeerImporteTecleado(importe->text(), ReglaImporte{}).importe, M(k.tomado));
    }
    TeclaEnVentana(importe, Qt::Key_F2);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("IMPORTE")), M("600"));
    EXPECT_EQ(f.pRecargoTjt, M("54.55")) << "600's share of the 100 of 1.100";
}

// ---------------------------------------------------------------------------
// The closing dialog's payment amount, typed in the quick-entry box and in
// the grid's editor through its window: what the row keeps is what the box
// read, a text that reads two ways or is no amount never reaches the row.

namespace {

class TecleoPagos : public CierreBase {
protected:
    void SetUp() override {
        CierreBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MediosBasicos();
        Config("PIVA", "0");
    }
    // A sale of 100.000 on the payment tab, shown.
    static void Abrir(FrmMvVentasTotales& d) {
        d.pParcial = M("100000");
        d.pNetoGravado = M("100000");
        d.pAlicIVA = "0";
        d.Cargar();
        d.show();
        QApplication::setActiveWindow(&d);
        ActivarVentana(&d);
    }
    // The same sale untaxed (the total is the net), which the dialog accepts
    // with no VAT rate.
    static void AbrirSinIva(FrmMvVentasTotales& d) {
        d.pParcial = M("100000");
        d.pNetoNoGravado = M("100000");
        d.pAlicIVA = "0";
        d.Cargar();
        d.show();
        QApplication::setActiveWindow(&d);
        ActivarVentana(&d);
    }
    static void Escribir(QLineEdit* caja, const QString& texto) {
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, texto);
    }
};
RENDALIA_EN_AMBOS_MOTORES(TecleoPagos);

struct CasoPago {
    const char* tecleado;
    const char* tomado; // null: refused with a message holding `mensaje`
    const char* mensaje;
};
const CasoPago kCasosPago[] = {
    {"48.400", nullptr, "¿cuál quiso decir?"},
    {"1,000.50", nullptr, "¿cuál quiso decir?"},
    {"1.234.567", nullptr, "¿cuál quiso decir?"},
    {"abc", nullptr, "Campo Importe: Se requiere un valor numerico"},
    {"5-0", nullptr, "Campo Importe: Se requiere un valor numerico"},
    {"12,345", nullptr, "más decimales"},
    {"48.400,00", "48400", nullptr},
    {"48400", "48400", nullptr},
    {"1.500,5", "1500.5", nullptr},
    {"-50", "-50", nullptr}, // a sale's change given back
    {"1e3", nullptr, "Campo Importe: Se requiere un valor numerico"},
    {"1 000,50", "1000.50", nullptr},
    {"+5", "5", nullptr},
    {"48,40", "48.40", nullptr},
};

} // namespace

TEST_P(TecleoPagos, ImporteDeLaEntradaRapida) {
    for (const CasoPago& k : kCasosPago) {
        SCOPED_TRACE(k.tecleado);
        FrmMvVentasTotales d;
        Abrir(d);
        auto* codigo = d.findChild<QLineEdit*>("TxtAux1");
        auto* importe = d.findChild<QLineEdit*>("TxtAux2");
        Escribir(codigo, "EF");
        TeclaEnVentana(codigo, Qt::Key_Return);
        auto celda = [&] { return d.MSFlexGrid2->item(0, 7) ? d.MSFlexGrid2->item(0, 7)->text() : QString(); };
        const QString antes = celda();
        dialogos->mostrados.clear();
        Escribir(importe, QString::fromUtf8(k.tecleado));
        TeclaEnVentana(importe, Qt::Key_Return);
        if (!k.tomado) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8(k.mensaje)))
                << dialogos->mostrados[0].texto.toStdString();
            EXPECT_EQ(importe->text(), QString::fromUtf8(k.tecleado)) << "the text stays to correct";
            EXPECT_EQ(celda(), antes) << "nothing reaches the row";
            continue;
        }
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        ASSERT_NE(d.MSFlexGrid2->item(0, 7), nullptr);
        // The row, and every sum of it, hold what was typed.
        EXPECT_EQ(Utilidades::TextoAMoneda(d.MSFlexGrid2->item(0, 7)->text()), M(k.tomado));
        EXPECT_EQ(LeerImporteTecleado(d.MSFlexGrid2->item(0, 7)->text(), ReglaImporte{true, 4}).importe, M(k.tomado));
        d.close();
    }
}

// The grid's editor: Enter and a click on another cell read the amount alike.
TEST_P(TecleoPagos, ImporteDelEditorDeLaGrilla) {
    for (const bool conClic : {false, true}) {
        for (const CasoPago& k : kCasosPago) {
            SCOPED_TRACE(std::string(k.tecleado) + (conClic ? " (clic)" : " (Enter)"));
            FrmMvVentasTotales d;
            Abrir(d);
            auto* codigo = d.findChild<QLineEdit*>("TxtAux1");
            auto* importe = d.findChild<QLineEdit*>("TxtAux2");
            Escribir(codigo, "EF");
            TeclaEnVentana(codigo, Qt::Key_Return);
            Escribir(importe, "100");
            TeclaEnVentana(importe, Qt::Key_Return);
            ASSERT_EQ(Utilidades::TextoAMoneda(d.MSFlexGrid2->item(0, 7)->text()), M("100"));
            // The amount cell of the first row, edited.
            d.MSFlexGrid2->setFocus();
            d.MSFlexGrid2->setCurrentCell(0, 7);
            dialogos->mostrados.clear();
            const QString texto = QString::fromUtf8(k.tecleado);
            EscribirEnVentana(d.MSFlexGrid2, texto.left(1));
            QLineEdit* editor = d.findChild<QLineEdit*>("txtEdit2");
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(editor->isVisible());
            EscribirEnVentana(editor, texto.mid(1));
            if (conClic) d.MSFlexGrid2->setCurrentCell(0, 8);
            else TeclaEnVentana(editor, Qt::Key_Return);
            const Moneda enFila = Utilidades::TextoAMoneda(d.MSFlexGrid2->item(0, 7)->text());
            if (!k.tomado) {
                ASSERT_FALSE(dialogos->mostrados.isEmpty());
                EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8(k.mensaje)))
                    << dialogos->mostrados[0].texto.toStdString();
                EXPECT_EQ(enFila, M("100")) << "the row keeps its amount";
            } else {
                EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
                EXPECT_EQ(enFila, M(k.tomado));
            }
            d.close();
        }
    }
}

// The totals tab's amounts typed through the window: the discount amount of
// a sale of 100.000 and a supplier's gross-income perception, each left
// with Return. A text refused leaves the figures as they were.
TEST_P(TecleoPagos, ImportesDeLaSolapaDeTotales) {
    const struct {
        bool proveedor;
        const char* campo;
        const char* tecleado;
        const char* tomado; // null: refused with a message holding `mensaje`
        const char* mensaje;
    } casos[] = {
        {false, "ImpDescuento", "10.000", nullptr, "¿cuál quiso decir?"},
        {false, "ImpDescuento", "abc", nullptr, "El Campo debe ser numerico"},
        {false, "ImpDescuento", "10.000,00", "10000", nullptr},
        {false, "ImpDescuento", "10000", "10000", nullptr},
        {true, "PercepIb", "1.500", nullptr, "¿cuál quiso decir?"},
        {true, "PercepIb", "1,500.00", nullptr, "¿cuál quiso decir?"},
        {true, "PercepIb", "x", nullptr, "El Campo debe ser numerico"},
        {true, "PercepIb", "1.500,00", "1500", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.campo) + " " + k.tecleado);
        FrmMvVentasTotales d;
        d.pEsProveedores = k.proveedor;
        d.pNoHabilitarMediosDePago = true;
        Abrir(d);
        const int i = CierreTotales::IndiceCampo(k.campo);
        QLineEdit* caja = d.txtfields[i];
        dialogos->mostrados.clear();
        Escribir(caja, QString::fromUtf8(k.tecleado));
        TeclaEnVentana(caja, Qt::Key_Return);
        const Moneda neto = Utilidades::TextoAMoneda(d.txtfields[CierreTotales::IndiceCampo("NetoGravado")]->text());
        if (!k.tomado) {
            ASSERT_FALSE(dialogos->mostrados.isEmpty());
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8(k.mensaje)))
                << dialogos->mostrados[0].texto.toStdString();
            EXPECT_EQ(d.pDescuento, 0.0);
            EXPECT_EQ(d.pPercepcionIBrutos, Moneda());
            EXPECT_EQ(neto, M("100000"));
        } else if (!k.proveedor) {
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
            EXPECT_EQ(d.pDescuento, 10.0);
            EXPECT_EQ(neto, M("90000"));
        } else {
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
            EXPECT_EQ(d.pPercepcionIBrutos, M(k.tomado));
            EXPECT_EQ(Utilidades::TextoAMoneda(d.txtfields[CierreTotales::IndiceCampo("TOTAL")]->text()),
                      M("101500"));
        }
        d.close();
    }
}

// Perceptions by province typed through the window: each row counts in the
// total what its amount reads as the program writes amounts.
TEST_P(TecleoPagos, PercepcionesPorProvincia) {
    c().Ejecutar("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('1', 'Buenos Aires')");
    const struct {
        const char* tecleado;
        const char* tomado; // null: refused with a message holding `mensaje`
        const char* mensaje;
    } casos[] = {
        {"1.500", nullptr, "¿cuál quiso decir?"},
        {"1,500.00", nullptr, "¿cuál quiso decir?"},
        {"abc", nullptr, "Debe Informar un importe"},
        {"0", nullptr, "Debe Informar un importe"},
        {"1.500,00", "1500", nullptr},
        {"12,50", "12.5", nullptr},
        {"-5", "-5", nullptr},
        {"0,001", nullptr, "tiene más decimales de los que admite este importe (dos decimales)"},
        {"99.999.999.999.999,99", nullptr, "fuera del rango admitido (hasta 9.999.999.999.999,99)"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        FrmCargaPercepciones f;
        f.Cargar();
        f.show();
        QApplication::setActiveWindow(&f);
        ActivarVentana(&f);
        f.CmbProvincias->setCurrentIndex(f.CmbProvincias->findText("Buenos Aires"));
        dialogos->mostrados.clear();
        Escribir(f.txtImporte, QString::fromUtf8(k.tecleado));
        TeclaEnVentana(f.txtImporte, Qt::Key_Return);
        if (!k.tomado) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8(k.mensaje)))
                << dialogos->mostrados[0].texto.toStdString();
            EXPECT_EQ(f.LstPercepciones->topLevelItemCount(), 0);
        } else {
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
            ASSERT_EQ(f.LstPercepciones->topLevelItemCount(), 1);
            EXPECT_EQ(LeerImporteTecleado(f.LstPercepciones->topLevelItem(0)->text(2), ReglaImporte{true, 4}).importe,
                      M(k.tomado))
                << "the row shows what counts";
        }
        ClicEnVentana(f.CmdAceptar);
        EXPECT_TRUE(f.pAcepto);
        EXPECT_EQ(f.pTotalPercepciones, k.tomado ? M(k.tomado) : Moneda());
    }
}

// ---------------------------------------------------------------------------
// The totals tab of a sale of 100.000 through its window: a discount typed
// as an amount or as a percentage, left with Tab then "[F2]  Aceptar", or
// accepted with F2 still in the box. What the dialog hands back is what the
// boxes show; a text refused is asked about again at acceptance, never
// taken as zero.

namespace {

struct CasoTotales {
    const char* campo;
    const char* tecleado;
    const char* descuento; // the discount handed back; null: refused with `mensaje`
    const char* mensaje;
};

const CasoTotales kCasosTotales[] = {
    {"ImpDescuento", "48,40", "48.40", nullptr},
    {"ImpDescuento", "33,33", "33.33", nullptr},
    {"ImpDescuento", "48.400,5", "48400.50", nullptr},
    {"ImpDescuento", "1 000,50", "1000.50", nullptr},
    {"ImpDescuento", "+5", "5", nullptr},
    {"ImpDescuento", "-5", nullptr, "El Porcentaje debe ser >= 0 y <= 100"}, // the percentage it makes
    {"ImpDescuento", "48.400", nullptr, "¿cuál quiso decir?"},
    {"ImpDescuento", "abc", nullptr, "El Campo debe ser numerico"},
    {"ImpDescuento", "0,001", nullptr, "más decimales"},
    {"PorcentDescuento", "12,5", "12500", nullptr},
    {"PorcentDescuento", "+5", "5000", nullptr},
    {"PorcentDescuento", "-0,5", nullptr, "El Porcentaje debe ser >= 0 y <= 100"},
    {"PorcentDescuento", "1e3", nullptr, "El Campo debe ser numerico"},
    {"PorcentDescuento", "48.400", nullptr, "¿cuál quiso decir?"},
    {"PorcentDescuento", "12,345", nullptr, "más decimales"},
    {"PorcentDescuento", "abc", nullptr, "El Campo debe ser numerico"},
};

Moneda LeidoDeLaCaja(QLineEdit* caja) {
    const ImporteLeido l = LeerImporteTecleado(caja->text(), ReglaImporte{true, 4});
    EXPECT_TRUE(bool(l)) << caja->text().toStdString();
    return l.importe;
}

} // namespace

TEST_P(TecleoPagos, DescuentoDeLaSolapaDeTotalesComoSeMuestra) {
    for (const bool conTab : {true, false}) {
        for (const CasoTotales& k : kCasosTotales) {
            SCOPED_TRACE(std::string(k.campo) + " \"" + k.tecleado + (conTab ? "\", Tab, Aceptar" : "\", F2"));
            FrmMvVentasTotales d;
            d.pNoHabilitarMediosDePago = true;
            AbrirSinIva(d);
            QLineEdit* caja = d.txtfields[CierreTotales::IndiceCampo(k.campo)];
            QLineEdit* impDescuento = d.txtfields[CierreTotales::IndiceCampo("ImpDescuento")];
            QLineEdit* total = d.txtfields[CierreTotales::IndiceCampo("TOTAL")];
            auto* aceptar = d.findChild<QPushButton*>("CmdAceptar");
            dialogos->mostrados.clear();
            Escribir(caja, QString::fromUtf8(k.tecleado));
            if (conTab) TeclaEnVentana(caja, Qt::Key_Tab);
            const qsizetype vistos = dialogos->mostrados.size();
            if (conTab) ClicEnVentana(aceptar);
            else TeclaEnVentana(caja, Qt::Key_F2);
            if (!k.descuento) {
                // Asked when left, and again at acceptance: never accepted as zero.
                ASSERT_EQ(dialogos->mostrados.size(), conTab ? 2 : 1);
                for (const auto& m : dialogos->mostrados)
                    EXPECT_TRUE(m.texto.contains(QString::fromUtf8(k.mensaje))) << m.texto.toStdString();
                EXPECT_EQ(vistos, conTab ? 1 : 0);
                EXPECT_FALSE(d.pAcepto);
                EXPECT_EQ(caja->text(), QString::fromUtf8(k.tecleado)) << "the text stays to correct";
                d.close();
                continue;
            }
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
            ASSERT_TRUE(d.pAcepto);
            // Handed back as shown, and as typed.
            EXPECT_EQ(d.pImporteDescuento, M(k.descuento));
            EXPECT_EQ(LeidoDeLaCaja(impDescuento), d.pImporteDescuento);
            EXPECT_EQ(d.pTotal, M("100000") - M(k.descuento));
            EXPECT_EQ(LeidoDeLaCaja(total), d.pTotal);
            EXPECT_EQ(d.pNetoNoGravado, d.pTotal);
            // The percentage handed back is the one its box shows; a discount
            // typed as an amount still comes back as typed.
            QLineEdit* porcentaje = d.txtfields[CierreTotales::IndiceCampo("PorcentDescuento")];
            EXPECT_EQ(d.pDescuento, LeidoDeLaCaja(porcentaje).ADouble()) << porcentaje->text().toStdString();
            if (QString(k.campo) == "PorcentDescuento")
                EXPECT_EQ(CierreTotales::ImportePorcentajeDto(M("100000"), d.pDescuento), d.pImporteDescuento);
            d.close();
        }
    }
}

// 10.555 off 100.000 is 10,555 %: its box shows 10,56, and 10,56 is the
// percentage handed back, beside the 10.555,00 typed.
TEST_P(TecleoPagos, PorcentajeDevueltoComoLoMuestraSuCaja) {
    FrmMvVentasTotales d;
    d.pNoHabilitarMediosDePago = true;
    AbrirSinIva(d);
    QLineEdit* importe = d.txtfields[CierreTotales::IndiceCampo("ImpDescuento")];
    QLineEdit* porcentaje = d.txtfields[CierreTotales::IndiceCampo("PorcentDescuento")];
    Escribir(importe, "10.555,00");
    TeclaEnVentana(importe, Qt::Key_Tab);
    EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
    EXPECT_EQ(porcentaje->text(), L("10.56"));
    ClicEnVentana(d.findChild<QPushButton*>("CmdAceptar"));
    ASSERT_TRUE(d.pAcepto);
    EXPECT_EQ(d.pDescuento, 10.56);
    EXPECT_EQ(d.pImporteDescuento, M("10555"));
    EXPECT_EQ(d.pTotal, M("89445"));
    d.close();
}

// A purchase's net typed as "48.400" is asked about when left and again at
// acceptance; meanwhile it counts as nothing, never as 48,40 read another way.
TEST_P(TecleoPagos, NetoGravadoDeUnaCompraPreguntadoNuncaSeLeeDeOtraForma) {
    FrmMvVentasTotales d;
    CompraMostrada(d);
    QLineEdit* neto = d.txtfields[CierreTotales::IndiceCampo("NetoGravado")];
    QLineEdit* total = d.txtfields[CierreTotales::IndiceCampo("TOTAL")];
    ASSERT_TRUE(neto->isEnabled() && !neto->isReadOnly());
    dialogos->mostrados.clear();
    Escribir(neto, "48.400");
    TeclaEnVentana(neto, Qt::Key_Tab);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("¿cuál quiso decir?")))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_NE(LeidoDeLaCaja(total), M("48.40"));
    ClicEnVentana(d.findChild<QPushButton*>("CmdAceptar"));
    ASSERT_EQ(dialogos->mostrados.size(), 2) << "asked again at acceptance";
    EXPECT_FALSE(d.pAcepto);
    EXPECT_NE(d.pNetoGravado, M("48.40"));
    EXPECT_EQ(neto->text(), "48.400") << "the text stays to correct";
    d.close();
}

// ---------------------------------------------------------------------------
// The grid's editor left every way the operator has: "EF" 100 entered,
// then row 1's amount clicked and "500" typed, and the editor left by a
// click on "[F2]  Aceptar", F2, a click on the CODIGO box or on another
// cell. The cell, the totals and the change label hold what the editor
// showed; a refused text is asked about and stays in the editor.

namespace {

enum class Salida { ClicAceptar, F2, ClicCodigo, ClicOtraCelda, OtraSolapa };
const char* NombreSalida(Salida s) {
    switch (s) {
    case Salida::ClicAceptar: return "click on Aceptar";
    case Salida::F2: return "F2";
    case Salida::ClicCodigo: return "click on CODIGO";
    case Salida::ClicOtraCelda: return "click on another cell";
    case Salida::OtraSolapa: return "Shift+Enter to the totals tab";
    }
    return "";
}

void ClicEnCelda(QTableWidget* t, int fila, int columna) {
    QWidget* ventana = t->window();
    t->scrollTo(t->model()->index(fila, columna)); // the operator scrolls to it first
    const QRect r = t->visualRect(t->model()->index(fila, columna));
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      t->viewport()->mapTo(ventana, r.center()));
}

} // namespace

TEST_P(TecleoPagos, SalirDelEditorDeLaGrillaLoGraba) {
    for (const Salida salida :
         {Salida::ClicAceptar, Salida::F2, Salida::ClicCodigo, Salida::ClicOtraCelda, Salida::OtraSolapa}) {
        for (const char* tecleado : {"500", "48.400"}) {
            const bool valido = QString(tecleado) == "500";
            SCOPED_TRACE(std::string(tecleado) + ", " + NombreSalida(salida));
            FrmMvVentasTotales d;
            AbrirSinIva(d);
            auto* codigo = d.findChild<QLineEdit*>("TxtAux1");
            auto* importe = d.findChild<QLineEdit*>("TxtAux2");
            Escribir(codigo, "EF");
            TeclaEnVentana(codigo, Qt::Key_Return);
            Escribir(importe, "100");
            TeclaEnVentana(importe, Qt::Key_Return);
            ASSERT_EQ(Utilidades::TextoAMoneda(d.MSFlexGrid2->item(0, 7)->text()), M("100"));
            ClicEnCelda(d.MSFlexGrid2, 0, 7);
            EscribirEnVentana(d.MSFlexGrid2, QString::fromUtf8(tecleado));
            QLineEdit* editor = d.findChild<QLineEdit*>("txtEdit2");
            ASSERT_TRUE(editor->isVisible());
            ASSERT_EQ(editor->text(), QString::fromUtf8(tecleado));
            dialogos->mostrados.clear();
            switch (salida) {
            case Salida::ClicAceptar: ClicEnVentana(d.findChild<QPushButton*>("CmdAceptar")); break;
            case Salida::F2: TeclaEnVentana(editor, Qt::Key_F2); break;
            case Salida::ClicCodigo: ClicEnVentana(codigo); break;
            case Salida::ClicOtraCelda: ClicEnCelda(d.MSFlexGrid2, 0, 0); break;
            case Salida::OtraSolapa: TeclaEnVentana(editor, Qt::Key_Return, Qt::ShiftModifier); break;
            }
            // The commit that follows a leave by focus runs once the focus settled.
            EXPECT_TRUE(EsperarHasta([&] { return !editor->isVisible() || !dialogos->mostrados.isEmpty(); }));
            const Moneda enFila = Utilidades::TextoAMoneda(d.MSFlexGrid2->item(0, 7)->text());
            if (!valido) {
                ASSERT_EQ(dialogos->mostrados.size(), 1);
                EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8("¿cuál quiso decir?")))
                    << dialogos->mostrados[0].texto.toStdString();
                EXPECT_TRUE(editor->isVisible()) << "back to the editor";
                EXPECT_EQ(d.findChild<QTabWidget*>("SSTab1")->currentIndex(), 1);
                EXPECT_EQ(editor->text(), QString::fromUtf8(tecleado)) << "the text stays to correct";
                EXPECT_EQ(enFila, M("100"));
                EXPECT_FALSE(d.pAcepto);
                d.close();
                continue;
            }
            EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
            EXPECT_FALSE(editor->isVisible());
            EXPECT_EQ(enFila, M("500"));
            // The totals and the change label follow the cell.
            auto* cobrado = d.findChild<QLineEdit*>("TxtTot_Cobrado");
            EXPECT_EQ(Utilidades::TextoAMoneda(cobrado->text()), M("500"));
            EXPECT_EQ(d.findChild<QLabel*>("lblVuelto")->text(), "Faltante: " + cierre::Mostrado(M("99500")));
            const bool acepta = salida == Salida::ClicAceptar || salida == Salida::F2;
            EXPECT_EQ(d.pAcepto, acepta);
            d.close();
        }
    }
}

// The discounts granted on the payment tab, typed through the window: read
// as the program writes amounts; a refused text is told when left and
// again at F2, and never counts as another amount.
TEST_P(TecleoPagos, DescuentosOtorgadosTecleados) {
    const struct {
        const char* tecleado;
        const char* tomado; // null: refused with a message holding `mensaje`
        const char* mensaje;
    } casos[] = {
        {"48.400", nullptr, "¿cuál quiso decir?"},
        {"abc", nullptr, "no es un importe válido"},
        {"0,001", nullptr, "más decimales"},
        {"1.500,00", "1500", nullptr},
        {"", "0", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        FrmMvVentasTotales d;
        AbrirSinIva(d);
        auto* descuentos = d.findChild<QLineEdit*>("TxtTot_Descuentos");
        auto* codigo = d.findChild<QLineEdit*>("TxtAux1");
        dialogos->mostrados.clear();
        Escribir(descuentos, QString::fromUtf8(k.tecleado));
        ClicEnVentana(codigo);
        if (!k.tomado) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(QString::fromUtf8(k.mensaje)))
                << dialogos->mostrados[0].texto.toStdString();
            TeclaEnVentana(codigo, Qt::Key_F2);
            ASSERT_EQ(dialogos->mostrados.size(), 2) << "asked again at acceptance";
            EXPECT_FALSE(d.pAcepto);
            EXPECT_EQ(descuentos->text(), QString::fromUtf8(k.tecleado));
            EXPECT_EQ(d.findChild<QLabel*>("lblVuelto")->text(), "Faltante: " + cierre::Mostrado(M("100000")));
            d.close();
            continue;
        }
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(d.findChild<QLabel*>("lblVuelto")->text(),
                  "Faltante: " + cierre::Mostrado(M("100000") - M(k.tomado)));
        d.close();
    }
}
