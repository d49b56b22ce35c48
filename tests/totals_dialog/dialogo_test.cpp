// The Qt dialogs offscreen, with scripted modal showing: acceptance and its
// switches to the payment tab, cancel, the form's keys, the instalments and
// perceptions-by-province dialogs, and the totals engine opening the real
// closing dialog.

#include "ayuda_cierre.h"
#include "frm_carga_percepciones.h"
#include "frm_cuotas.h"
#include "frm_mv_ventas_totales.h"
#include "modal.h"
#include "colores_sesion.h"
#include "operador.h"
#include "sesion.h"
#include "totales.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Replaces the modal hook for one test; the script plays the operator.
class Guion {
public:
    explicit Guion(std::function<void(QDialog&)> g) : previo_(controles::MostrarModal()) {
        controles::MostrarModal() = [this, g](QDialog& d) {
            ++veces;
            g(d);
        };
    }
    ~Guion() { controles::MostrarModal() = previo_; }
    int veces = 0;

private:
    std::function<void(QDialog&)> previo_;
};

template <class T>
T* W(QObject& padre, const char* nombre) {
    return padre.findChild<T*>(nombre);
}

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent k(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(w, &k);
}

} // namespace

class DialogoCierre : public CierreBase {
protected:
    void SetUp() override {
        CierreBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MediosBasicos();
    }
    void Venta(FrmMvVentasTotales& d, const char* neto = "1000") {
        d.pParcial = M(neto);
        d.pNetoGravado = M(neto);
        d.pAlicIVA = "21";
    }
};
RENDALIA_EN_AMBOS_MOTORES(DialogoCierre);

TEST_P(DialogoCierre, NetoGravadoSinAlicuotasSeRechaza) {
    Config("PIVA", "0");
    for (const int condicion : {1, 5}) {
        SCOPED_TRACE(condicion);
        gSesion().condicionIvaEmpresa = condicion;
        dialogos->mostrados.clear();
        FrmMvVentasTotales d;
        Venta(d);
        d.pAlicIVA = "0";
        d.pNoHabilitarMediosDePago = true;
        d.Cargar();
        d.show();
        d.CmdAceptar_Click();
        if (condicion == 1) {
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_EQ(dialogos->mostrados[0].texto, "Datos no válidos, no puede haber neto gravado sin alícuotas de iva");
            EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al Usuario");
            EXPECT_FALSE(d.pAcepto);
            EXPECT_TRUE(d.isVisible());
            // A refused acceptance leaves later edits recomputing.
            EXPECT_FALSE(d.mAceptando);
            d.txtfields[1]->setText("10");
            d.CampoValida("PorcentDescuento");
            EXPECT_EQ(Utilidades::TextoAMoneda(d.txtfields[10]->text()), M("900"));
        } else {
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
            EXPECT_TRUE(d.pAcepto);
            EXPECT_FALSE(d.isVisible());
        }
    }
}

TEST_P(DialogoCierre, TresPasesALaSolapaDeMediosAntesDeCerrar) {
    FrmMvVentasTotales d;
    Venta(d);
    d.Cargar();
    d.show();
    d.SeleccionarSolapa(0);
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        d.mTotalRetIB = M("5");
        d.CmdAceptar_Click();
        EXPECT_TRUE(d.pAcepto);
        EXPECT_FALSE(d.pImprimirRecibo);
        EXPECT_EQ(d.mTotalRetIB, M("0"));
        EXPECT_EQ(d.mContadorSolapa, vez);
        EXPECT_EQ(W<QTabWidget>(d, "SSTab1")->currentIndex(), 1);
        EXPECT_EQ(d.isVisible(), vez < 3);
        EXPECT_EQ(d.windowTitle(), "Totales - Carga de Medios de Pago");
    }
}

TEST_P(DialogoCierre, CancelarDespuesDeUnPaseDejaSinAceptar) {
    FrmMvVentasTotales d;
    Venta(d);
    d.Cargar();
    d.show();
    d.SeleccionarSolapa(0);
    d.CmdAceptar_Click();
    ASSERT_TRUE(d.pAcepto);
    Tecla(d.txtfields[1], Qt::Key_Escape);
    EXPECT_FALSE(d.pAcepto);
    EXPECT_FALSE(d.pImprimirRecibo);
    EXPECT_FALSE(d.isVisible());
}

TEST_P(DialogoCierre, EntradaRapidaPendienteSeCargaAlAceptar) {
    Config("MedioDePagoContado", "EF");
    Config("ImprimeRecibo_" + NombrePrograma(), "1");
    FrmMvVentasTotales d;
    Venta(d);
    d.Cargar();
    d.show();
    ASSERT_EQ(W<QTabWidget>(d, "SSTab1")->currentIndex(), 1);
    EXPECT_EQ(W<QLineEdit>(d, "TxtAux1")->text(), "EF");
    EXPECT_EQ(Utilidades::TextoAMoneda(W<QLineEdit>(d, "TxtAux2")->text()), M("1210"));
    EXPECT_TRUE(W<QCheckBox>(d, "ChkImprimeCobranza")->isChecked());
    Tecla(W<QLineEdit>(d, "TxtAux1"), Qt::Key_F2);
    EXPECT_TRUE(d.pAcepto);
    EXPECT_TRUE(d.pCargoMediosDePago);
    EXPECT_TRUE(d.pImprimirRecibo);
    EXPECT_FALSE(d.isVisible()) << "a payment row accepted from the payment tab closes at once";
    EXPECT_EQ(d.MSFlexGrid2->item(0, 0)->text(), "EF  ");
    EXPECT_EQ(Utilidades::TextoAMoneda(d.MSFlexGrid2->item(0, 7)->text()), M("1210"));
    EXPECT_EQ(d.pTotal, M("1210"));
    // The print choice is stored for the next opening.
    EXPECT_EQ(Filas("TA_CONFIGURACION", "UPPER(CLAVE) = UPPER(?) AND VALOR = '1'", {"ImprimeRecibo_" + NombrePrograma()}),
              1);
}

// The print choice is stored as the check box holds it: a greyed box,
// loaded from a stored 2 and left alone, stores 2 again; no receipt is printed.
TEST_P(DialogoCierre, ImprimirReciboGrisSeGuardaComoEsta) {
    Config("ImprimeRecibo_" + NombrePrograma(), "2");
    FrmMvVentasTotales d;
    Venta(d);
    d.pNoHabilitarMediosDePago = true;
    d.Cargar();
    d.show();
    EXPECT_EQ(W<QCheckBox>(d, "ChkImprimeCobranza")->checkState(), Qt::PartiallyChecked);
    d.CmdAceptar_Click();
    EXPECT_TRUE(d.pAcepto);
    EXPECT_FALSE(d.pImprimirRecibo);
    EXPECT_EQ(Filas("TA_CONFIGURACION", "UPPER(CLAVE) = UPPER(?) AND VALOR = '2'", {"ImprimeRecibo_" + NombrePrograma()}),
              1);
}

TEST_P(DialogoCierre, TeclasDelFormulario) {
    FrmMvVentasTotales d;
    Venta(d);
    d.Cargar();
    d.show();
    ASSERT_EQ(W<QTabWidget>(d, "SSTab1")->currentIndex(), 1);
    Tecla(W<QLineEdit>(d, "TxtAux1"), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(W<QTabWidget>(d, "SSTab1")->currentIndex(), 0);
    EXPECT_EQ(d.windowTitle(), "Totales");
    EXPECT_EQ(d.focusWidget(), d.txtfields[1]) << "the totals tab starts on the discount percentage";
    Tecla(d.txtfields[1], Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(W<QTabWidget>(d, "SSTab1")->currentIndex(), 1);
    EXPECT_EQ(d.focusWidget(), d.MSFlexGrid2) << "the payment tab starts on the grid";
    Tecla(d.txtfields[1], Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(W<QTabWidget>(d, "SSTab1")->currentIndex(), 1) << "Ctrl+Shift+Enter does nothing";
    // Leaving a field validates it, and a refused value does not hold the focus.
    d.txtfields[3]->setText("150");
    QFocusEvent salida(QEvent::FocusOut);
    QApplication::sendEvent(d.txtfields[3], &salida);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100");
}

TEST_P(DialogoCierre, ElMotorMuestraElDialogoReal) {
    InstalarDialogoTotales();
    GrillaLineas g{2, ColumnasGrilla::OtrosConceptos};
    g.SetTextMatrix(1, 0, "Flete");
    g.SetTextMatrix(1, 1, "100");
    clsTotales t(c());
    t.mNoMostrarMediosDePago = true;
    Guion guion([](QDialog& dlg) {
        auto& f = dynamic_cast<FrmMvVentasTotales&>(dlg);
        EXPECT_EQ(f.windowTitle(), "Totales");
        EXPECT_EQ(Utilidades::TextoAMoneda(f.txtfields[10]->text()), M("100"));
        f.txtfields[1]->setText("10");
        f.CampoValida("PorcentDescuento");
        W<QPushButton>(f, "CmdAceptar")->click();
    });
    clsTotales::ArgumentosTotalizar a;
    a.Letra = "A";
    t.Totalizar(nullptr, nullptr, &g, a);
    InstalarFabricaDialogoTotales(nullptr);
    EXPECT_EQ(guion.veces, 1);
    EXPECT_TRUE(t.aceptar);
    EXPECT_EQ(t.mNetoGravado, M("90"));
    EXPECT_EQ(t.mTotal, M("108.90"));
    EXPECT_EQ(t.mDescuento, 10.0);
    EXPECT_EQ(t.FrmMvVTotales, nullptr) << "no payment lines: released";
}

// ---------------------------------------------------------------------------

class Cuotas : public CierreBase {
protected:
    void Escalones(const QList<QPair<int, int>>& escalones) {
        for (const auto& [cuotas, recargo] : escalones)
            c().Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, RECARGO) VALUES ('1110300001', ?, ?)",
                         {cuotas, recargo});
    }
    void Abrir(FrmCuotas& f) {
        f.pCuenta = "1110300001";
        f.pTotalTjt = M("1000");
        f.Cargar();
    }
    bool Validar(FrmCuotas& f, const char* campo, const char* texto) {
        f.PonerTexto(campo, texto);
        dialogos->mostrados.clear();
        f.CampoValida(f.Campo(campo));
        return !f.ErrorValidacion();
    }
};
RENDALIA_EN_AMBOS_MOTORES(Cuotas);

TEST_P(Cuotas, EscalonesYRecargo) {
    Escalones({{1, 0}, {3, 10}, {6, 20}, {12, 35}});
    FrmCuotas f;
    Abrir(f);
    EXPECT_EQ(f.LBLTARJETA->text(), "TARJETA DE CREDITO 1110300001");
    struct Caso {
        const char* cuotas;
        const char* recargo;
        const char* importe;
        const char* mensaje;
    };
    const QList<Caso> casos{{"2", "100.00", "1100", ""},
                            {"12", "350.00", "1350", ""},
                            {"13", "350.00", "1350", "Cantidad de Cuotas incorrecto"},
                            {"0", "350.00", "1350", "Debe ingresar un valor mayor a cero!!!"},
                            {"3", "100.00", "1100", ""}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.cuotas);
        EXPECT_EQ(Validar(f, "CUOTAS", caso.cuotas), QString(caso.mensaje).isEmpty());
        EXPECT_EQ(f.Texto("RECARGO"), L(caso.recargo));
        EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("IMPORTE")), M(caso.importe));
        if (*caso.mensaje) {
            EXPECT_EQ(dialogos->mostrados.value(0).texto, caso.mensaje);
        }
    }
    EXPECT_TRUE(f.TxtBilletes[1]->styleSheet().contains("yellow"));
    // A lower amount carries its share of the surcharge (600 of 1100 holds
    // 54,55 of the 100); above total plus surcharge is refused.
    EXPECT_TRUE(Validar(f, "IMPORTE", "600"));
    EXPECT_EQ(f.Texto("RECARGO"), L("54.55"));
    EXPECT_FALSE(Validar(f, "IMPORTE", "1200"));
    EXPECT_EQ(dialogos->mostrados.value(0).texto, "Importe Incorrecto, no puede superar el total mas recargos");
}

// The card total the instalments dialog opens with: the shortfall the
// change label tells, or the row's amount (never above the voucher total).
TEST_P(Cuotas, TotalDeLaTarjetaDesdeElRotuloDelVuelto) {
    Escalones({{3, 10}});
    const struct {
        QString rotulo;
        const char* saldo;
        const char* total;
    } casos[] = {
        {"Faltante: " + L("1500.00"), "0", "1500"},
        {"Su vuelto: " + L("20.00"), "0", "0"},
        {"Faltante: " + L("1500.00"), "800", "800"},
        {"Faltante: " + L("1500.00"), "5000", "1000"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.rotulo.toStdString() + " / " + k.saldo);
        CierreMemoria m;
        m.d.pParcial = M("1000");
        m.d.pNetoGravado = M("1000");
        m.d.pNoHabilitarMediosDePago = true;
        m.d.Cargar();
        m.d.pTotal = M("1000");
        m.v.PonerTexto("lblVuelto", k.rotulo);
        Moneda abierto = M("-1");
        Guion guion([&](QDialog& dlg) { abierto = dynamic_cast<FrmCuotas&>(dlg).pTotalTjt; });
        short cuotas = 0;
        Moneda importe, recargo, saldo = M(k.saldo);
        QString socio, cupon, autorizo;
        m.d.VerCuotas("1110300001", cuotas, importe, recargo, saldo, socio, cupon, autorizo);
        EXPECT_EQ(guion.veces, 1);
        EXPECT_EQ(abierto, M(k.total));
    }
}

// A tier stored without its surcharge shows nothing there; choosing a tier whose surcharge is no number is an error of the
// validation (Retry, Ignore or leave): Ignore goes on with the surcharge
// held before, leaving ends the validation with no message of its own, and
// acceptance takes no count that was not validated.
TEST_P(Cuotas, EscalonSinRecargoEsUnErrorDeLaValidacion) {
    c().Ejecutar("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, RECARGO) VALUES "
                 "('1110300001', 1, 10), ('1110300001', 3, NULL)");
    for (const int respuesta : {Respuesta::Ignorar, Respuesta::Abortar}) {
        SCOPED_TRACE(respuesta);
        FrmCuotas f;
        Abrir(f);
        const int tres = 1;
        EXPECT_EQ(f.TxtBilletes[tres]->text(), "3");
        EXPECT_EQ(f.TxtCantidad[tres]->text(), "") << "a null surcharge shows nothing";
        ASSERT_TRUE(Validar(f, "CUOTAS", "1"));
        EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("RECARGO")), M("100"));
        dialogos->respuestas.enqueue(respuesta);
        EXPECT_TRUE(Validar(f, "CUOTAS", "2")) << "no rule refused it";
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
        EXPECT_TRUE(f.TxtBilletes[tres]->styleSheet().contains("yellow"));
        EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("RECARGO")), M("100")) << "the surcharge held before";
        if (respuesta == Respuesta::Abortar) dialogos->respuestas.enqueue(respuesta); // validated again
        f.Aceptar();
        EXPECT_EQ(f.pAceptar, respuesta == Respuesta::Ignorar);
    }
}

TEST_P(Cuotas, MasDeVeinticuatroEscalonesSeIgnoran) {
    QList<QPair<int, int>> escalones;
    for (int i = 1; i <= 25; ++i) escalones << qMakePair(i, 1);
    Escalones(escalones);
    FrmCuotas f;
    Abrir(f);
    EXPECT_EQ(f.TxtBilletes[23]->text(), "24");
    EXPECT_TRUE(Validar(f, "CUOTAS", "24"));
    EXPECT_FALSE(Validar(f, "CUOTAS", "25"));
}

// Accepting re-checks the count: a refused one is never taken.
TEST_P(Cuotas, AceptarDespuesDeUnaCuotaRechazada) {
    Escalones({{3, 10}});
    FrmCuotas f;
    Abrir(f);
    EXPECT_FALSE(Validar(f, "CUOTAS", "13"));
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(f.txtfields[0], &f2);
    EXPECT_FALSE(f.pAceptar);
    f.PonerTexto("CUOTAS", "3");
    f.CmdAceptar->click();
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(f.pRecargoTjt, M("100"));
}

// Through the window: a field entered takes the session's colours and goes
// back to white and black when left; typed keys pass the key filter (no
// letter in the count); Enter validates and moves on.
TEST_P(Cuotas, CamposConColoresYFiltroDeTeclas) {
    Escalones({{1, 0}, {3, 10}});
    const ColoresDeEntradaDePrueba colores;
    const QColor fondo(255, 252, 229), letra(0, 0, 128);
    FrmCuotas f;
    Abrir(f);
    f.show();
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    QLineEdit* cuotas = f.Campo("CUOTAS");
    QLineEdit* importe = f.Campo("IMPORTE");
    QLineEdit* socio = f.Campo("SOCIO");
    ClicEnVentana(cuotas);
    EXPECT_EQ(cuotas->palette().color(QPalette::Base), fondo);
    EXPECT_EQ(cuotas->palette().color(QPalette::Text), letra);
    EscribirEnVentana(cuotas, "x3");
    EXPECT_EQ(cuotas->text(), "3");
    TeclaEnVentana(&f, Qt::Key_Return);
    ASSERT_FALSE(f.ErrorValidacion());
    EXPECT_TRUE(importe->hasFocus());
    EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("IMPORTE")), M("1100"));
    EXPECT_EQ(cuotas->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(cuotas->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(importe->palette().color(QPalette::Base), fondo);
    TeclaEnVentana(&f, Qt::Key_Return);
    EXPECT_TRUE(socio->hasFocus());
    EXPECT_EQ(importe->palette().color(QPalette::Base), QColor(Qt::white));
    // The card number keeps what is typed.
    EscribirEnVentana(socio, "ab12");
    EXPECT_EQ(socio->text(), "ab12");
    EXPECT_EQ(socio->palette().color(QPalette::Text), letra);
    EXPECT_FALSE(f.pAceptar);
}

// Through the window: a part of the card amount, typed over IMPORTE and
// confirmed with Return, carries its share of the surcharge of the whole,
// which is what acceptance hands back; paying less never costs more
// surcharge (1099,99 and 1100 both 100,00), whatever the perceptions.
TEST_P(Cuotas, UnPagoParcialLlevaSuParteDelRecargo) {
    Escalones({{1, 0}, {3, 10}});
    const struct {
        const char* percepciones;
        bool excluidas;
        const char* importe;
        const char* recargo;
    } casos[] = {
        {"0", false, "1100", "100.00"},   {"0", false, "1099,99", "100.00"}, {"0", false, "600", "54.55"},
        {"0", false, "110", "10.00"},     {"100", false, "1050", "95.45"},   {"100", false, "999,99", "90.91"},
        {"100", true, "1090", "90.00"},   {"100", true, "600", "49.54"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.importe) + " / percepciones " + k.percepciones + (k.excluidas ? " excluidas" : ""));
        Config("NoIncluirPercepcionEnCoefTJT", k.excluidas ? "SI" : "NO");
        FrmCuotas f;
        f.pTotalPer = M(k.percepciones);
        Abrir(f);
        f.show();
        QApplication::setActiveWindow(&f);
        ActivarVentana(&f);
        QLineEdit* cuotas = f.Campo("CUOTAS");
        QLineEdit* importe = f.Campo("IMPORTE");
        ClicEnVentana(cuotas);
        EscribirEnVentana(cuotas, "3");
        TeclaEnVentana(&f, Qt::Key_Return);
        ASSERT_TRUE(importe->hasFocus());
        TeclaEnVentana(importe, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(importe, Qt::Key_Backspace);
        EscribirEnVentana(importe, k.importe);
        TeclaEnVentana(&f, Qt::Key_Return);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(f.Texto("RECARGO"), L(k.recargo));
        TeclaEnVentana(&f, Qt::Key_F2);
        ASSERT_TRUE(f.pAceptar);
        EXPECT_EQ(f.pRecargoTjt, M(k.recargo));
        EXPECT_EQ(Utilidades::TextoAMoneda(f.Texto("IMPORTE")), Utilidades::TextoAMoneda(k.importe));
    }
}

// The payment grid's card row takes what the instalments dialog accepted:
// the whole amount with its surcharge, or a part with its share of it.
TEST_P(Cuotas, LaGrillaDePagosAbreLasCuotas) {
    MediosBasicos();
    Escalones({{1, 0}, {3, 10}});
    Config("PIVA", "0");
    const struct {
        const char* importe; // typed over IMPORTE; null: left as computed
        const char* fila;
        const char* recargo;
    } casos[] = {{nullptr, "1100", "100.00"}, {"600", "600", "54.55"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.importe ? k.importe : "whole");
        Guion guion([&](QDialog& dlg) {
            auto& f = dynamic_cast<FrmCuotas&>(dlg);
            EXPECT_EQ(f.pTotalTjt, M("1000")) << "the shortfall, from the balance";
            f.PonerTexto("CUOTAS", "3");
            f.CampoValida(f.txtfields[0]);
            if (k.importe) {
                f.PonerTexto("IMPORTE", k.importe);
                f.CampoValida(f.txtfields[1]);
            }
            f.CmdAceptar->click();
        });
        CierreMemoria m;
        m.d.pParcial = M("1000");
        m.d.pNetoGravado = M("1000");
        m.d.pAlicIVA = "0";
        m.d.Cargar();
        m.v.PonerTexto("TxtAux1", "TJ");
        int tecla = 13;
        m.d.TxtAux1_KeyPress(tecla);
        EXPECT_EQ(guion.veces, 1);
        EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 13).mid(1)), M(k.recargo));
        EXPECT_TRUE(m.g.TextMatrix(1, 13).startsWith('@'));
        EXPECT_EQ(m.g.TextMatrix(1, 11), "3");
        EXPECT_EQ(Utilidades::TextoAMoneda(m.g.TextMatrix(1, 7)), M(k.fila));
        EXPECT_EQ(m.g.Rows(), 3) << "the pair was completed without typing the amount";
        bool e = false;
        m.d.ObtieneTotales(e);
        EXPECT_EQ(m.v.Texto("TxtImporteRecargo"), L(k.recargo));
    }
}

// ---------------------------------------------------------------------------

class Percepciones : public CierreBase {
protected:
    void SetUp() override {
        CierreBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        c().Ejecutar("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('1', 'Buenos Aires'), ('2', 'Cordoba')");
    }
    static void Agregar(FrmCargaPercepciones& f, const char* provincia, const char* importe) {
        f.CmbProvincias->setCurrentIndex(f.CmbProvincias->findText(provincia));
        f.txtImporte->setText(importe);
        f.Agregar();
    }
};
RENDALIA_EN_AMBOS_MOTORES(Percepciones);

TEST_P(Percepciones, UnaFilaPorProvinciaYAmbosSeparadores) {
    FrmCargaPercepciones f;
    f.Cargar();
    Agregar(f, "Buenos Aires", "100");
    Agregar(f, "Cordoba", "12,50 ");
    Agregar(f, "Buenos Aires", "30");
    ASSERT_EQ(f.LstPercepciones->topLevelItemCount(), 2);
    EXPECT_EQ(f.LstPercepciones->topLevelItem(0)->text(2), "30");
    EXPECT_EQ(f.LstPercepciones->topLevelItem(1)->text(2), "12,50 ") << "as typed";
    EXPECT_EQ(f.LstPercepciones->topLevelItem(1)->text(0), "2");
    f.Aceptar();
    EXPECT_TRUE(f.pAcepto);
    EXPECT_EQ(f.pTotalPercepciones, M("42.50")) << "12,50 counts 12.50";
    // Refusals leave everything as it was.
    Agregar(f, "Cordoba", "abc");
    EXPECT_EQ(dialogos->mostrados.value(0).texto, "Debe Informar un importe, verifiquelo y vuelva a intentarlo!!!");
    f.CmbProvincias->setCurrentIndex(-1);
    f.txtImporte->setText("5");
    f.Agregar();
    EXPECT_EQ(dialogos->mostrados.value(1).texto,
              "Debe seleccionar una provincia, verifiquelo y vuelva a intentarlo!!!");
    EXPECT_EQ(f.LstPercepciones->topLevelItemCount(), 2);
}

// The amount box entered takes the session's colours, and white and black
// once left.
TEST_P(Percepciones, ImporteSinLosColoresDeEntrada) {
    // The amount box keeps its own colours: this dialog gives none on entering.
    const ColoresDeEntradaDePrueba colores;
    FrmCargaPercepciones f;
    f.Cargar();
    f.show();
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    const QColor fondo = f.txtImporte->palette().color(QPalette::Base);
    ClicEnVentana(f.txtImporte);
    ASSERT_TRUE(f.txtImporte->hasFocus());
    EXPECT_EQ(f.txtImporte->palette().color(QPalette::Base), fondo);
    EXPECT_NE(f.txtImporte->palette().color(QPalette::Base), QColor(255, 252, 229));
}

TEST_P(Percepciones, ElCierreLasGuardaEntreAperturas) {
    gSesion().condicionIvaEmpresa = 1;
    FrmMvVentasTotales d;
    d.pEsProveedores = true;
    d.pParcial = M("1000");
    d.pNetoGravado = M("1000");
    d.Cargar();
    EXPECT_FALSE(W<QPushButton>(d, "CmdCargaPercepciones")->isHidden());
    int vez = 0;
    Guion guion([&](QDialog& dlg) {
        auto& f = dynamic_cast<FrmCargaPercepciones&>(dlg);
        if (++vez == 1) Agregar(f, "Cordoba", "25");
        else EXPECT_EQ(f.LstPercepciones->topLevelItemCount(), 1) << "the rows stay";
        f.Aceptar();
    });
    d.CmdCargaPercepciones_Click();
    EXPECT_EQ(Utilidades::TextoAMoneda(d.txtfields[8]->text()), M("25"));
    EXPECT_EQ(d.pPercepcionIBrutos, M("25"));
    d.CmdCargaPercepciones_Click();
    EXPECT_EQ(guion.veces, 2);
}

// No button of the closing dialog is the default: Enter where no field takes
// it (the tabs' bar) presses none, so it opens no perceptions.
TEST_P(Percepciones, EnterFueraDeLasCajasNoPulsaNingunBoton) {
    FrmMvVentasTotales d;
    CompraMostrada(d);
    for (QPushButton* b : d.findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    Guion guion([](QDialog& dlg) { dynamic_cast<FrmCargaPercepciones&>(dlg).Aceptar(); });
    ASSERT_TRUE(W<QPushButton>(d, "CmdCargaPercepciones")->isVisible());
    QTabBar* solapas = W<QTabWidget>(d, "SSTab1")->tabBar();
    solapas->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(solapas->hasFocus());
    TeclaEnVentana(solapas, Qt::Key_Return);
    EXPECT_EQ(guion.veces, 0);
    EXPECT_TRUE(d.isVisible());
}

// ---------------------------------------------------------------------------
// The cash line the payment tab proposes after an amount is typed in the
// grid: it takes an empty row (the current one, the next empty one, or one
// appended for change), never a row that holds a payment.

namespace {

struct PagoEnGrilla {
    const char* codigo;
    const char* importe;
    const char* banco = "";
    const char* serie = "";
    const char* numero = "";
};

const PagoEnGrilla kChequeGrilla{"CH  ", "500", "  11", "A", "123"};
const PagoEnGrilla kVacioGrilla{"", ""};

void CargarPagosEnGrilla(FrmMvVentasTotales& d, const QList<PagoEnGrilla>& pagos) {
    QTableWidget* g = d.MSFlexGrid2;
    g->setRowCount(0);
    g->setRowCount(int(pagos.size()));
    for (int f = 0; f < pagos.size(); ++f) {
        const PagoEnGrilla& p = pagos[f];
        const QString medio = QString(p.codigo).trimmed();
        const QString celdas[18] = {p.codigo, medio == "CH" ? "Cheques" : medio.isEmpty() ? "" : "Efectivo",
                                    p.banco,  QString(p.banco).isEmpty() ? "" : "BANCO NACION",
                                    p.serie,  p.numero, QString(p.banco).isEmpty() ? "" : "30/04/2026",
                                    p.importe, "", "", "", "", "", "", "", medio};
        for (int c = 0; c < 18; ++c) {
            auto* it = new QTableWidgetItem(celdas[c]);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            g->setItem(f, c, it);
        }
    }
}

// The operator clicks the amount of payment row `fila` (1 the first), types
// the amount and closes the editor with `tecla`, through the dialog's window.
void TipearImporteEnGrilla(FrmMvVentasTotales& d, int fila, const QString& importe,
                           Qt::Key tecla = Qt::Key_Return) {
    QTableWidget* g = d.MSFlexGrid2;
    const QModelIndex celda = g->model()->index(fila - 1, 7);
    g->scrollTo(celda);
    const QPoint centro = g->viewport()->mapTo(&d, g->visualRect(celda).center());
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, centro);
    ASSERT_EQ(g->currentRow(), fila - 1);
    ASSERT_EQ(g->currentColumn(), 7);
    for (const QChar ch : importe) QTest::keyClick(d.windowHandle(), ch.toLatin1());
    ASSERT_TRUE(d.txtEdit2->isVisible()) << "the typed key opened the cell's editor";
    QTest::keyClick(d.windowHandle(), tecla);
}

} // namespace

TEST_P(DialogoCierre, LineaDeVueltoSoloEnUnaFilaVacia) {
    Config("MedioDePagoContado", "EF");
    Config("PIVA", "0");
    struct Caso {
        const char* nombre;
        QList<PagoEnGrilla> antes;
        int fila;
        const char* importe;
        QList<PagoEnGrilla> despues;
        QString rotulo;
        int filaActual, columnaActual; // where the operator is left
        Qt::Key tecla = Qt::Key_Return;
    };
    // The amount typed is the cash of row 1; Enter takes the operator to
    // row 2, where the line is proposed. On a cheque's amount Enter goes on
    // to its clearing and Up to the row above, in the same column.
    const PagoEnGrilla cero{"EF  ", "0"}, cheque300{"CH  ", "300", "  11", "A", "123"}, efectivo{"EF  ", "200"},
        vuelto{"EF", "-200"}, efectivo700{"EF  ", "700"}, efectivo400{"EF  ", "400"};
    auto en1 = [](const char* importe) { return PagoEnGrilla{"EF  ", importe}; };
    const QString vuelto200 = "Su vuelto: " + L("200.00");
    const Caso casos[] = {
        {"row 2 empty", {cero, kVacioGrilla}, 1, "1200", {en1("1200"), vuelto}, vuelto200, 2, 0},
        {"row 2 a cheque, row 3 empty", {cero, kChequeGrilla, kVacioGrilla}, 1, "700",
         {en1("700"), kChequeGrilla, vuelto}, vuelto200, 3, 0},
        {"row 2 a cheque and the last, 300 due: nothing written", {cero, cheque300}, 1, "400",
         {en1("400"), cheque300}, "Faltante: " + L("300.00"), 2, 0},
        {"row 2 a cheque and the last, 200 of change: a row appended", {cero, kChequeGrilla}, 1, "700",
         {en1("700"), kChequeGrilla, vuelto}, vuelto200, 3, 0},
        {"row 2 a cheque, row 3 a payment: a row appended", {cero, kChequeGrilla, efectivo}, 1, "500",
         {en1("500"), kChequeGrilla, efectivo, vuelto}, vuelto200, 4, 0},
        {"row 2 a cheque, row 3 a payment, row 4 empty", {cero, kChequeGrilla, efectivo, kVacioGrilla}, 1, "500",
         {en1("500"), kChequeGrilla, efectivo, vuelto}, vuelto200, 4, 0},
        {"row 1 the cheque retyped, row 2 cash: the cheque stays, the change appended",
         {kChequeGrilla, efectivo700}, 1, "500", {kChequeGrilla, efectivo700, vuelto}, vuelto200, 3, 0},
        {"row 1 the cheque retyped, 100 due: on to its clearing", {kChequeGrilla, efectivo400}, 1, "500",
         {kChequeGrilla, efectivo400}, "Faltante: " + L("100.00"), 1, 8},
        {"row 2 the cheque retyped, 100 due, Up: the amount above", {efectivo400, kChequeGrilla}, 2, "500",
         {efectivo400, kChequeGrilla}, "Faltante: " + L("100.00"), 1, 7, Qt::Key_Up},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FrmMvVentasTotales d;
        d.pParcial = M("1000");
        d.pNetoGravado = M("1000");
        d.pAlicIVA = "0";
        d.Cargar();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ASSERT_EQ(W<QTabWidget>(d, "SSTab1")->currentIndex(), 1);
        CargarPagosEnGrilla(d, k.antes);
        TipearImporteEnGrilla(d, k.fila, k.importe, k.tecla);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        QTableWidget* g = d.MSFlexGrid2;
        EXPECT_FALSE(d.txtEdit2->isVisible());
        EXPECT_EQ(g->currentRow() + 1, k.filaActual);
        EXPECT_EQ(g->currentColumn(), k.columnaActual);
        ASSERT_EQ(g->rowCount(), k.despues.size());
        for (int f = 0; f < k.despues.size(); ++f) {
            SCOPED_TRACE(f + 1);
            const PagoEnGrilla& p = k.despues[f];
            auto celda = [&](int c) { return g->item(f, c) ? g->item(f, c)->text() : QString(); };
            EXPECT_EQ(celda(0).trimmed(), QString(p.codigo).trimmed());
            EXPECT_EQ(Utilidades::TextoAMoneda(celda(7)), M(*p.importe ? p.importe : "0"));
            EXPECT_EQ(celda(2), p.banco);
            EXPECT_EQ(celda(4), p.serie);
            EXPECT_EQ(celda(5), p.numero);
        }
        EXPECT_EQ(W<QLabel>(d, "lblVuelto")->text(), k.rotulo);
        // The change counted, nothing is left to give back or to collect.
        if (k.rotulo.startsWith("Su vuelto")) {
            d.MuestraVuelto();
            EXPECT_EQ(W<QLabel>(d, "lblVuelto")->text(), "Su vuelto: 0");
        }
        d.hide();
    }
}

// The advance's label stands out (yellow, size 9, upright); the code box
// reached with Tab offers its code selected, to be typed over.
TEST_P(DialogoCierre, RotuloDelAnticipoYCodigoSeleccionado) {
    FrmMvVentasTotales d;
    Venta(d);
    d.pImporteFCAnticipo = M("100");
    d.Cargar();
    d.show();
    auto* rotulo = W<QLabel>(d, "lblTotales_2");
    EXPECT_EQ(rotulo->text(), "(Incluye Anticipo: " + L("100.00") + ")  SUBTOTAL: ");
    EXPECT_EQ(rotulo->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(rotulo->font().pointSize(), 9);
    EXPECT_FALSE(rotulo->font().italic());
    auto* codigo = W<QLineEdit>(d, "TxtAux1");
    codigo->setText("EF ");
    d.MSFlexGrid2->setFocus();
    QApplication::setActiveWindow(&d);
    codigo->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(EsperarHasta([&] { return codigo->selectedText() == "EF"; })) << codigo->selectedText().toStdString();
}

// A cell opened by a double click offers a code, a bank or a due date
// selected (its padding blanks left out), to be typed over; an amount with
// the caret at its end. A key typed on a cell opens the editor with that key
// alone, and the next key adds to it.
TEST_P(DialogoCierre, EditorDeLaGrillaSeleccionaElCodigo) {
    struct Caso {
        const char* nombre;
        int fila, columna;
        QString seleccionado;
        int cursor;
    };
    const Caso casos[] = {
        {"the cash code", 1, 0, "EF", 2},
        {"the cheque's bank, right-aligned", 2, 2, "11", 4},
        {"the cheque's due date", 2, 6, "30/04/2026", 10},
        {"the cash amount", 1, 7, "", 3},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FrmMvVentasTotales d;
        Venta(d);
        d.Cargar();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ASSERT_EQ(W<QTabWidget>(d, "SSTab1")->currentIndex(), 1);
        CargarPagosEnGrilla(d, {{"EF  ", "500"}, kChequeGrilla});
        QTableWidget* g = d.MSFlexGrid2;
        const QModelIndex celda = g->model()->index(k.fila - 1, k.columna);
        g->scrollTo(celda);
        const QPoint centro = g->viewport()->mapTo(&d, g->visualRect(celda).center());
        QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, centro);
        ASSERT_TRUE(EsperarHasta([&] { return d.txtEdit2->isVisible() && d.txtEdit2->hasFocus(); }));
        EXPECT_EQ(d.txtEdit2->text(), g->item(k.fila - 1, k.columna)->text());
        EXPECT_TRUE(EsperarHasta([&] { return d.txtEdit2->selectedText() == k.seleccionado; }))
            << d.txtEdit2->selectedText().toStdString();
        EXPECT_EQ(d.txtEdit2->cursorPosition(), k.cursor);
        d.hide();
    }
    // Typed on the code cell: the key opens it, the next one adds to it.
    FrmMvVentasTotales d;
    Venta(d);
    d.Cargar();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    CargarPagosEnGrilla(d, {{"EF  ", "500"}, kVacioGrilla});
    QTableWidget* g = d.MSFlexGrid2;
    const QModelIndex celda = g->model()->index(1, 0);
    const QPoint centro = g->viewport()->mapTo(&d, g->visualRect(celda).center());
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, centro);
    ASSERT_EQ(g->currentRow(), 1);
    QTest::keyClick(d.windowHandle(), 'E');
    QTest::keyClick(d.windowHandle(), 'F');
    ASSERT_TRUE(d.txtEdit2->isVisible());
    EXPECT_EQ(d.txtEdit2->text(), "EF");
    d.hide();
}

// At the size the dialog opens with, every totals box shows a whole amount
// of the voucher (ten figures and its decimals), on a sale with every
// box shown and on a purchase.
TEST_P(DialogoCierre, CadaCajaDeTotalesMuestraSuImporteEntero) {
    Config("UsaDescuentoDiferencialPorSolapa", "SI");
    for (const bool compra : {false, true}) {
        SCOPED_TRACE(compra ? "purchase" : "sale");
        FrmMvVentasTotales d;
        Venta(d);
        d.pEsProveedores = compra;
        d.pImporteIVA2 = M("10");
        d.pImporteIVA3 = M("10");
        d.Cargar();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        W<QTabWidget>(d, "SSTab1")->setCurrentIndex(0);
        QApplication::processEvents();
        const QString importe = L("1234567890.00");
        for (QLineEdit* e : d.txtfields) {
            if (!e->isVisible()) continue;
            SCOPED_TRACE(e->property("DataField").toString().toStdString());
            e->setText(importe);
            e->setCursorPosition(0);
            const int ancho = e->fontMetrics().horizontalAdvance(importe);
            EXPECT_GE(e->width() - 8, ancho) << "a box of " << e->width() << " px";
        }
        // And the dialog still fits the screen.
        const QRect pantalla = d.screen()->availableGeometry();
        EXPECT_LE(d.frameGeometry().width(), pantalla.width());
        EXPECT_LE(d.frameGeometry().height(), pantalla.height());
        d.hide();
    }
}

// Enter after a code typed on the grid moves on by the means just typed:
// cash to its amount, a cheque to its bank.
TEST_P(DialogoCierre, EnterTrasElCodigoSigueSegunElMedioTecleado) {
    const struct {
        const char* codigo;
        int columna;
    } casos[] = {{"EF", 7}, {"CH", 2}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.codigo);
        FrmMvVentasTotales d;
        Venta(d);
        d.Cargar();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTableWidget* g = d.MSFlexGrid2;
        const QModelIndex celda = g->model()->index(0, 0);
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          g->viewport()->mapTo(&d, g->visualRect(celda).center()));
        ASSERT_EQ(g->currentColumn(), 0);
        for (const char c : std::string(k.codigo)) QTest::keyClick(d.windowHandle(), c);
        ASSERT_TRUE(d.txtEdit2->isVisible());
        EXPECT_EQ(d.txtEdit2->text(), k.codigo) << "every key typed stays in the editor";
        QTest::keyClick(d.windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(g->item(0, 0)->text().trimmed(), k.codigo);
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_EQ(g->currentColumn(), k.columna);
        d.hide();
    }
}

// A key on the payment grid refreshes the change label before it acts.
TEST_P(DialogoCierre, UnaTeclaEnLaGrillaRefrescaElVuelto) {
    Config("PIVA", "0");
    FrmMvVentasTotales d;
    d.pParcial = M("1000");
    d.pNetoGravado = M("1000");
    d.pAlicIVA = "0";
    d.Cargar();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    CargarPagosEnGrilla(d, {PagoEnGrilla{"EF  ", "200"}, kVacioGrilla});
    d.MSFlexGrid2->setFocus();
    d.MSFlexGrid2->setCurrentCell(0, 0);
    QTest::keyClick(d.windowHandle(), Qt::Key_Down);
    EXPECT_EQ(W<QLabel>(d, "lblVuelto")->text(), "Faltante: " + L("800.00"));
    d.hide();
}
