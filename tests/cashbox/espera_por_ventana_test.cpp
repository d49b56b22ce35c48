// The cash box windows' waits for another station, driven as the operator
// drives them: clicks, keys and closes delivered to the top-level windows.
// The banner's Cancel answers a click, Space, Return, Alt+C, Esc (on the
// form or on the banner) and the banner's close: nothing saved, told so,
// what was typed kept. The form's own F2, Enter, a click on "Guardar" and
// its close during the wait run nothing inside the save.

#include "consultas_caja.h"
#include "dll_display.h"
#include "entradas_caja.h"
#include "fixture_caja.h"
#include "frmbilletes.h"
#include "frmsalidacaja.h"
#include "operador.h"
#include "puerta_eventos.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <optional>

using namespace caja;

class EsperaCajaPorVentana : public FixtureCaja {
protected:
    void SetUp() override {
        FixtureCaja::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstalarCartel(cartel_);
        // A Cancel that does not answer waits the whole bound: not two minutes here.
        c().FijarEsperaOcupada(20000);
    }
    void TearDown() override {
        InstalarCartel(nullptr);
        MostrarModal() = [](QDialog& d) { d.exec(); };
        c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000);
        FixtureCaja::TearDown();
    }
    // "+ Gasto" as the program shows it (modal), the amount typed.
    static FrmSalidaCaja& Mostrado(QDialog& d, int importe) {
        auto& f = dynamic_cast<FrmSalidaCaja&>(d);
        f.setWindowModality(Qt::ApplicationModal);
        f.show();
        QApplication::setActiveWindow(&f);
        f.FijarTexto(f.Campo("Importe"), QString::number(importe));
        f.Campo("Importe")->setFocus();
        return f;
    }
    // The operator rests the pointer on `ventana` (focus follows it there)
    // and, once it has the keyboard, presses Esc: the window system hands the
    // key to that window. Which window had the keyboard then.
    static QWindow* EscEnLaVentana(QWidget& ventana) {
        ActivarVentana(&ventana);
        EsperarHasta([&] { return VentanaConElTeclado() == ventana.windowHandle(); });
        QWindow* teclado = VentanaConElTeclado();
        TeclaAlTeclado(Qt::Key_Escape);
        return teclado;
    }
    // Only Esc ends these waits: the other station holds until the test lets
    // it go, and the wait's own bound is the program's, which only a hang
    // reaches (a box saying the bound ran out then tells what went wrong).
    void SinLimiteCorto() { c().FijarEsperaOcupada(ConexionDatos::kEsperaOcupadaSegundos * 1000); }
    std::shared_ptr<Dll_Display> cartel_ = std::make_shared<Dll_Display>();
};
RENDALIA_EN_AMBOS_MOTORES(EsperaCajaPorVentana);

namespace {

// The main window, blocked behind the modal form: a field with the focus.
struct VentanaDeAtras : QWidget {
    QLineEdit* campo = new QLineEdit(this);
    VentanaDeAtras() {
        setWindowTitle("Rendalia");
        resize(400, 300);
        show();
        campo->setFocus();
    }
};

// The driver's complaints that a statement could not be freed (printed on
// stderr), counted while a test runs.
int gSinLiberarGasto = 0;
QtMessageHandler gAvisosAntesDelGasto = nullptr;
void ContarSinLiberarGasto(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("Unable to free statement"))) ++gSinLiberarGasto;
    if (gAvisosAntesDelGasto) gAvisosAntesDelGasto(tipo, contexto, texto);
}

} // namespace

// "+ Gasto" shown modal, an amount, a click on "Guardar" while another
// station holds the voucher books: the operator presses F2 and "Guardar"
// again on the form, then Cancel on the banner. Nothing saved, one message,
// the form open with the amount typed. Each way of pressing Cancel. Nothing
// is printed on stderr: the tries the wait rolled back drop no statement
// inside their aborted transaction.
TEST_P(EsperaCajaPorVentana, ElGastoSeCancelaDesdeElCartel) {
    gSinLiberarGasto = 0;
    gAvisosAntesDelGasto = qInstallMessageHandler(ContarSinLiberarGasto);
    const auto restaurar = qScopeGuard([] {
        qInstallMessageHandler(gAvisosAntesDelGasto);
        gAvisosAntesDelGasto = nullptr;
    });
    int importe = 2220;
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        const int este = ++importe;
        dialogos->mostrados.clear();
        int pulsadas = 0;
        bool dentro = false, abierto = false;
        QString importeMostrado;
        MostrarModal() = [&](QDialog& d) {
            auto& f = Mostrado(d, este);
            OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT 1 FROM V_TA_CPTE");
            DuranteLaEspera p(kTituloEspera, [&] {
                ActivarVentana(&f);
                TeclaEnVentana(&f, Qt::Key_F2);
                ClicEnVentana(f.cmdGuardar);
                PulsarCancelarDelCartel(modo);
            });
            ClicEnVentana(f.cmdGuardar);
            otra.Soltar();
            pulsadas = p.pulsadas;
            dentro = p.dentro;
            CorrerBucle(100);
            abierto = f.isVisible();
            importeMostrado = f.TextoCampo("Importe");
            if (f.isVisible()) f.EjecutarAccion("SALIR");
        };
        EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 0);
        EXPECT_EQ(pulsadas, 1) << "pressed while the banner showed the wait";
        EXPECT_TRUE(dentro);
        EXPECT_TRUE(abierto);
        EXPECT_EQ(Moneda::DesdeTextoOCero(importeMostrado), Moneda::DesdeEntero(este)) << "what was typed stays";
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        // What was not done first, the reason in words alone, what stays; a warning.
        const MensajeMostrado& m = dialogos->mostrados[0];
        EXPECT_TRUE(m.texto.startsWith(QString::fromUtf8("El gasto NO se grabó.\nSe canceló la espera")))
            << m.texto.toStdString();
        EXPECT_TRUE(m.texto.contains("Lo cargado sigue en el formulario")) << m.texto.toStdString();
        EXPECT_EQ(m.estilo & 0x70, Estilo::Exclamacion);
        for (const char* motor : {"lock", "ERROR", "1222"}) EXPECT_FALSE(m.texto.contains(motor)) << m.texto.toStdString();
        EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE = ?", {este}), 0);
    }
    EXPECT_EQ(gSinLiberarGasto, 0) << "'Unable to free statement' printed";
}

// The same form while the other station lets go by itself: F2, Enter, a
// click on "Guardar" or the window's close, delivered to the form's window
// during the wait. One expense each time; a close made after the save.
// (Esc there is the banner's Cancel.)
TEST_P(EsperaCajaPorVentana, LoPulsadoEnElGastoDuranteLaEsperaNoCorre) {
    struct Caso {
        const char* nombre;
        std::function<void(FrmSalidaCaja&)> pulsar;
        bool cierra = false;
    };
    const Caso casos[] = {
        {"F2", [](FrmSalidaCaja& f) { TeclaEnVentana(&f, Qt::Key_F2); }},
        {"Enter", [](FrmSalidaCaja& f) { TeclaEnVentana(&f, Qt::Key_Return); }},
        {"Guardar", [](FrmSalidaCaja& f) { ClicEnVentana(f.cmdGuardar); }},
        {"cerrar", [](FrmSalidaCaja& f) { CerrarVentana(&f); }, true},
    };
    int importe = 3330;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const int este = ++importe;
        dialogos->mostrados.clear();
        int pulsadas = 0;
        bool dentro = false, abiertoAlGrabar = false, abierto = false;
        QString importeMostrado;
        MostrarModal() = [&](QDialog& d) {
            auto& f = Mostrado(d, este);
            std::optional<OtraEstacionRetiene> otra;
            otra.emplace(ConexionSinAbrir(), "SELECT 1 FROM V_TA_CPTE");
            DuranteLaEspera p(kTituloEspera, [&] {
                ActivarVentana(&f);
                caso.pulsar(f);
                otra.reset(); // the other station lets go once the operator pressed
            });
            f.cmdGuardar->click(); // the save; what is pressed during its wait goes through the windows
            otra.reset();
            pulsadas = p.pulsadas;
            dentro = p.dentro;
            abiertoAlGrabar = f.isVisible();
            // Back in the form's loop: a close held during the save is made there.
            EXPECT_TRUE(EsperarHasta([] { return CierresRetenidos().isEmpty(); }));
            CorrerBucle(50);
            abierto = f.isVisible();
            importeMostrado = f.TextoCampo("Importe");
            if (f.isVisible()) f.EjecutarAccion("SALIR");
        };
        EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 1);
        EXPECT_EQ(pulsadas, 1);
        EXPECT_TRUE(dentro);
        EXPECT_TRUE(abiertoAlGrabar) << "not closed inside the save";
        EXPECT_EQ(abierto, !caso.cierra);
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE = ?", {este}), 2) << "one expense, its two lines";
        if (abierto) {
            EXPECT_EQ(importeMostrado, "") << "ready for the next movement";
        }
        EXPECT_TRUE(CierresRetenidos().isEmpty());
    }
}

// "Billetes": the account counted once (5 notes of 100), then counted
// again (7) while another station holds its count lines: F2 on the count,
// then the banner's Cancel. The first count stays as it was, the form open
// with what was typed. Each way of pressing Cancel.
TEST_P(EsperaCajaPorVentana, ElConteoSeCancelaDesdeElCartel) {
    gSesion().caja = "12";
    const QString cuenta = "1110100003";
    // The count form open on the account, `cantidad` notes of 100 typed.
    auto abrir = [&](FrmBilletes& f, const QString& cantidad) {
        f.FechaOperativa = Hoy();
        f.Cargar();
        f.show();
        QApplication::setActiveWindow(&f);
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(0) == cuenta)
                f.ListView1->setCurrentItem(f.ListView1->topLevelItem(i));
        f.CmdSiguiente_Click();
        for (int i = 0; i < kCasillas; ++i)
            if (f.TxtBilletes[i]->text() == "100") {
                f.TxtCantidad[i]->setText(cantidad);
                f.TxtCantidad[i]->setFocus();
                return f.TxtCantidad[i];
            }
        ADD_FAILURE() << "no box for 100";
        return static_cast<QLineEdit*>(nullptr);
    };
    {
        FrmBilletes f;
        QLineEdit* cien = abrir(f, "5");
        ASSERT_TRUE(cien);
        TeclaEnVentana(cien, Qt::Key_F2);
        ASSERT_FALSE(f.isVisible()) << "saved and closed";
    }
    const int lineasAntes = Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ?", {cuenta});
    ASSERT_GT(lineasAntes, 0);
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        dialogos->mostrados.clear();
        FrmBilletes f;
        QLineEdit* cien = abrir(f, "7");
        ASSERT_TRUE(cien);
        // The account's count lines, which the save replaces.
        OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT 1 FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = ?", {cuenta});
        DuranteLaEspera p(kTituloEspera, [&] {
            ActivarVentana(&f);
            TeclaEnVentana(&f, Qt::Key_F2);
            ClicEnVentana(f.Command1);
            PulsarCancelarDelCartel(modo);
        });
        TeclaEnVentana(cien, Qt::Key_F2);
        otra.Soltar();
        CorrerBucle(100);
        EXPECT_EQ(p.pulsadas, 1);
        EXPECT_TRUE(p.dentro);
        EXPECT_TRUE(f.isVisible()) << "not saved: the count stays open";
        EXPECT_EQ(cien->text(), "7");
        EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ?", {cuenta}), lineasAntes);
        EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ? AND DENOMINACION = 100 AND CANTIDAD = 5", {cuenta}), 1)
            << "the first count stays";
        ASSERT_FALSE(dialogos->mostrados.isEmpty());
        const MensajeMostrado& m = dialogos->mostrados.last();
        EXPECT_TRUE(m.texto.startsWith(QString::fromUtf8("El conteo de la cuenta %1 NO se grabó.\nSe canceló la espera")
                                           .arg(cuenta)))
            << m.texto.toStdString();
        EXPECT_EQ(m.estilo & 0x70, Estilo::Exclamacion);
        for (const char* motor : {"lock", "ERROR", "1222"}) EXPECT_FALSE(m.texto.contains(motor)) << m.texto.toStdString();
        f.hide();
    }
}

// "+ Gasto" open over the main window and saving while another station holds
// the voucher books; the operator rests the pointer on the main window and
// presses Esc there. The wait ends at once: nothing saved, told so, the form
// open with the amount typed.
TEST_P(EsperaCajaPorVentana, EscEnLaVentanaDeAtrasCancelaElGasto) {
    SinLimiteCorto();
    VentanaDeAtras principal;
    const int este = 4441;
    QWindow* teclado = nullptr;
    int pulsadas = 0;
    bool dentro = false, abierto = false;
    QString importeMostrado;
    MostrarModal() = [&](QDialog& d) {
        auto& f = Mostrado(d, este);
        OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT 1 FROM V_TA_CPTE");
        DuranteLaEspera p(kTituloEspera, [&] { teclado = EscEnLaVentana(principal); });
        ClicEnVentana(f.cmdGuardar);
        otra.Soltar();
        pulsadas = p.pulsadas;
        dentro = p.dentro;
        CorrerBucle(100);
        abierto = f.isVisible();
        importeMostrado = f.TextoCampo("Importe");
        if (f.isVisible()) f.EjecutarAccion("SALIR");
    };
    EXPECT_EQ(CargarGasto(nullptr, "   1", Hoy()), 0);
    EXPECT_EQ(pulsadas, 1) << "pressed while the banner showed the wait";
    EXPECT_TRUE(dentro);
    EXPECT_EQ(teclado, principal.windowHandle()) << "the main window had the keyboard";
    EXPECT_TRUE(abierto);
    EXPECT_EQ(Moneda::DesdeTextoOCero(importeMostrado), Moneda::DesdeEntero(este));
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    // Cancelled, not the bound: the other station held all along.
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith(
        QString::fromUtf8("El gasto NO se grabó.\nSe canceló la espera")))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_EQ(Filas("MV_ASIENTOS", "TC = 'CC' AND IMPORTE = ?", {este}), 0);
    EXPECT_TRUE(principal.campo->text().isEmpty()) << "the key went no further";
}

// "Billetes" counting an account again over the main window while another
// station holds its count lines; Esc on the main window ends the wait: the
// first count stays, the form open with what was typed.
TEST_P(EsperaCajaPorVentana, EscEnLaVentanaDeAtrasCancelaElConteo) {
    SinLimiteCorto();
    gSesion().caja = "12";
    const QString cuenta = "1110100003";
    VentanaDeAtras principal;
    auto abrir = [&](FrmBilletes& f, const QString& cantidad) -> QLineEdit* {
        f.FechaOperativa = Hoy();
        f.Cargar();
        f.show(); // modal: the main window behind it is blocked
        QApplication::setActiveWindow(&f);
        for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
            if (f.ListView1->topLevelItem(i)->text(0) == cuenta)
                f.ListView1->setCurrentItem(f.ListView1->topLevelItem(i));
        f.CmdSiguiente_Click();
        for (int i = 0; i < kCasillas; ++i)
            if (f.TxtBilletes[i]->text() == "100") {
                f.TxtCantidad[i]->setText(cantidad);
                f.TxtCantidad[i]->setFocus();
                return f.TxtCantidad[i];
            }
        return nullptr;
    };
    {
        FrmBilletes f;
        QLineEdit* cien = abrir(f, "5");
        ASSERT_TRUE(cien) << "a box for 100";
        TeclaEnVentana(cien, Qt::Key_F2);
        ASSERT_FALSE(f.isVisible()) << "saved and closed";
    }
    FrmBilletes f;
    QLineEdit* cien = abrir(f, "7");
    ASSERT_TRUE(cien);
    ASSERT_TRUE(f.isModal());
    dialogos->mostrados.clear();
    OtraEstacionRetiene otra(ConexionSinAbrir(), "SELECT 1 FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = ?", {cuenta});
    QWindow* teclado = nullptr;
    DuranteLaEspera p(kTituloEspera, [&] { teclado = EscEnLaVentana(principal); });
    TeclaEnVentana(cien, Qt::Key_F2);
    otra.Soltar();
    CorrerBucle(100);
    EXPECT_EQ(p.pulsadas, 1);
    EXPECT_TRUE(p.dentro);
    EXPECT_EQ(teclado, principal.windowHandle()) << "the main window had the keyboard";
    EXPECT_TRUE(f.isVisible()) << "not saved: the count stays open";
    EXPECT_EQ(cien->text(), "7");
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ? AND DENOMINACION = 100 AND CANTIDAD = 5", {cuenta}), 1)
        << "the first count stays";
    EXPECT_EQ(Filas("V_MV_CIERRECAJA00", "CUENTAMONEDA = ? AND DENOMINACION = 100 AND CANTIDAD = 7", {cuenta}), 0);
    ASSERT_FALSE(dialogos->mostrados.isEmpty());
    EXPECT_TRUE(dialogos->mostrados.last().texto.startsWith(
        QString::fromUtf8("El conteo de la cuenta %1 NO se grabó.\nSe canceló la espera").arg(cuenta)))
        << dialogos->mostrados.last().texto.toStdString();
    EXPECT_TRUE(principal.campo->text().isEmpty()) << "the key went no further";
    f.hide();
}
