// Currency and card-data dialogs and the payment grid layout.

#include "fixture_contable.h"
#include "cajas_reales.h"
#include "frmcotiz.h"
#include "frmdatostarjeta.h"
#include "importe_tecleado.h"
#include "medios_pago_ui.h"
#include "colores_sesion.h"
#include "estilo_form.h"
#include "operador.h"
#include "teclado_numerico.h"
#include "utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

using namespace ast;

namespace {

// Runs `accion` on the modal dialog that the next exec() opens, once it is
// the modal one (its loading lets events through before that).
template <typename Dialogo, typename Accion>
void AlAbrir(Accion accion) {
    // The timer lives on the heap because this function returns before the dialog is opened: call
    // it first, then the function that blocks in exec(), whose event loop fires the timer. Until a
    // modal dialog of the wanted type is active, each tick does nothing and the next one tries
    // again.
    auto* reloj = new QTimer;
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, [reloj, accion] {
        auto* d = qobject_cast<Dialogo*>(QApplication::activeModalWidget());
        if (!d) return;
        // Stopped before the action runs, because the action may process events and a further tick
        // would run it a second time. Deletion is deferred since this code runs inside the timer's
        // own signal.
        reloj->stop();
        reloj->deleteLater();
        accion(*d);
    });
    reloj->start();
}

// Delivers press and release straight to the widget, before returning, whichever window is active.
// The events carry no text, so this serves for keys such as Return or Escape and not for typing
// characters.
void Tecla(QWidget* w, int tecla) {
    QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &pulsada);
    QKeyEvent soltada(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &soltada);
}

} // namespace

// Adds nothing to its base but gives these tests their own suite. Some set the boxes with setText
// and call or click directly, which checks the arithmetic and the messages; others go through the
// shown window with clicks and keys, which also brings in focus changes and what happens on
// leaving a box.
class DialogosContables : public FixtureContable {};
RENDALIA_EN_AMBOS_MOTORES(DialogosContables);

TEST_P(DialogosContables, CotizacionImporteYValidaciones) {
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   1', 'PESOS'), ('   2', 'DOLARES')");
    FrmCotiz f;
    EXPECT_EQ(f.CmbMoneda->count(), 2);
    EXPECT_EQ(f.CmbMoneda->currentIndex(), 0);
    EXPECT_FALSE(f.Cancelar);
    f.TxtCantidad->setText("100");
    f.TxtCotiz->setText("350.50");
    // The amount starts at a wrong value to show that it is replaced: 100 x 350.50 = 35050,
    // written with a decimal comma.
    f.txtImporte->setText("1");
    f.ObtieneTxtImporte();
    EXPECT_EQ(f.txtImporte->text(), "35050,00");

    struct Caso {
        QString cotizacion, mensaje;
    };
    for (const Caso& k : QList<Caso>{{"abc", QString::fromUtf8("El campo cotización debe ser numérico")},
                                     {"0.00", QString::fromUtf8("La cotización no puede ser un Cero (0)")},
                                     {"0", QString::fromUtf8("La cotización no puede ser un Cero (0)")}}) {
        // One dialog serves all the rounds, so the boxes recorded earlier are dropped to let each
        // rate be counted by itself.
        dialogos->mostrados.clear();
        f.TxtCotiz->setText(k.cotizacion);
        f.CmdOK->click();
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto, k.mensaje);
        EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al operador");
        EXPECT_EQ(f.result(), 0) << "sigue abierto";
    }
    // A negative rate is accepted.
    f.CmbMoneda->setCurrentIndex(1);
    // The quantity is still 100, so the amount becomes -500,00. The second currency is stored as "
    // 2" and handed back without its padding.
    f.TxtCotiz->setText("-5");
    dialogos->mostrados.clear();
    f.CmdOK->click();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Moneda, "2");
    EXPECT_EQ(f.Cotizacion, Moneda::DesdeEntero(-5));
    EXPECT_EQ(f.txtImporte->text(), "-500,00");
}

// The currency dialog shown: a rate and a quantity typed in their boxes,
// then OK clicked. Read as the program writes amounts ("1.050" asked); the
// rate taken and the amount shown are those of the boxes.
TEST_P(DialogosContables, CotizacionYCantidadTecleadasEnLaVentana) {
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   1', 'PESOS'), ('   2', 'DOLARES')");
    const QString ambiguo = QString::fromUtf8("¿cuál quiso decir?");
    const struct {
        const char *cotizacion, *cantidad;
        const char* tomada; // null: refused with a message holding `mensaje`
        const char* importe;
        QString mensaje;
    } casos[] = {
        {"1.050,50", "10", "1050.5", "10505,00", {}},
        {"350.5", "2", "350.5", "701,00", {}},
        {"1050", "1.000,00", "1050", "1050000,00", {}},
        {"1.050", "10", nullptr, nullptr, ambiguo},
        {"2", "1.000", nullptr, nullptr, ambiguo},
        {"-1.050,50", "10", "-1050.5", "-10505,00", {}},
        {"99999999999999,99", "10", nullptr, nullptr, QString::fromUtf8("fuera del rango admitido")},
        {"100000000000000", "10", nullptr, nullptr, QString::fromUtf8("fuera del rango admitido")},
        {"1000000000000", "10", nullptr, nullptr, QString::fromUtf8("da un importe fuera del rango admitido")},
        {"2", "9999999999999", nullptr, nullptr, QString::fromUtf8("da un importe fuera del rango admitido")},
    };
    // A text with both marks reads one way: "1.050,50" is 1050.5. "1.050" could be 1050 or 1.05
    // and is refused, while "350.5" cannot be thousands. The last two cases have factors that are
    // accepted singly but a product that is not: 1000000000000 x 10, and 2 x 9999999999999 =
    // 19999999999998.
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.cotizacion) + " x " + k.cantidad);
        dialogos->mostrados.clear();
        FrmCotiz f;
        f.show();
        // Clicks and keys reach the boxes as they would for a user only if the window is active,
        // so this precedes all typing.
        QApplication::setActiveWindow(&f);
        ActivarVentana(&f);
        for (const auto& [caja, texto] : {std::pair{f.TxtCotiz, k.cotizacion}, std::pair{f.TxtCantidad, k.cantidad}}) {
            ClicEnVentana(caja);
            // Select all first, so that the typed text replaces what the dialog put in the box
            // instead of joining it.
            TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
            EscribirEnVentana(caja, texto);
        }
        ClicEnVentana(f.CmdOK);
        if (!k.tomada) {
            // A refused rate is told at OK only, once.
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            for (const auto& m : dialogos->mostrados) EXPECT_TRUE(m.texto.contains(k.mensaje)) << m.texto.toStdString();
            EXPECT_EQ(f.result(), 0) << "sigue abierto";
            continue;
        }
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.Cotizacion, Moneda::DesdeTexto(k.tomada));
        // Reading the box again after OK shows that the rate handed back is the one on view, not a
        // value kept from an earlier reading.
        EXPECT_EQ(f.Cotizacion, LeerImporteTecleado(f.TxtCotiz->text(), ReglaImporte{true, 4}).importe);
        EXPECT_EQ(f.txtImporte->text(), k.importe);
    }
}

// The rate and quantity boxes take the session's entering colours (as the
// start-up settled them: a stored black background becomes light yellow),
// never the stored setting read again, and give them back on leaving.
TEST_P(DialogosContables, CajasConLosColoresDeLaSesion) {
    // These stored values differ from the colours expected below, so a dialog that read the
    // settings by itself would fail the checks.
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'CFONDO', '0'), "
                 "('DATOS', 'CLETRA', '255')");
    // Declared before the dialog, so it is destroyed after it and stays in force during the
    // dialog's whole life.
    const ColoresDeEntradaDePrueba colores;
    FrmCotiz f;
    f.show();
    ActivarVentana(&f);
    ClicEnVentana(f.TxtCotiz);
    // The colours depend on focus; without it the checks below would say nothing about entering a
    // box.
    ASSERT_TRUE(f.TxtCotiz->hasFocus());
    EXPECT_EQ(f.TxtCotiz->palette().color(QPalette::Base), QColor(255, 252, 229));
    EXPECT_EQ(f.TxtCotiz->palette().color(QPalette::Text), QColor(0, 0, 128));
    // One click tests both halves: the rate box loses the focus and returns to black on white, and
    // the quantity box takes the entering colours.
    ClicEnVentana(f.TxtCantidad);
    EXPECT_EQ(f.TxtCotiz->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(f.TxtCotiz->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(f.TxtCantidad->palette().color(QPalette::Base), QColor(255, 252, 229));
}

// Tab out of the quantity whose product with the rate no amount holds: one
// message, the amount box empty, the dialog (and the program) still there.
TEST_P(DialogosContables, ProductoFueraDeRangoSeRechazaAlSalirDeLaCaja) {
    dialogos->mostrados.clear();
    FrmCotiz f;
    f.show();
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    // Each number is accepted on its own, and only the product, 10000000000000, is too large. The
    // rate goes first, so the product is complete when the quantity is left.
    for (const auto& [caja, texto] : {std::pair{f.TxtCotiz, "1000000000000"}, std::pair{f.TxtCantidad, "10"}}) {
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        EscribirEnVentana(caja, texto);
    }
    TeclaEnVentana(f.TxtCantidad, Qt::Key_Tab);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("da un importe fuera del rango admitido"))
        << dialogos->mostrados[0].texto.toStdString();
    EXPECT_TRUE(f.txtImporte->text().isEmpty());
    EXPECT_TRUE(f.isVisible());
    // Corrected, the amount follows.
    ClicEnVentana(f.TxtCantidad);
    // With 2 the product is 2000000000000, which fits. The count of boxes stays at 1 because the
    // corrected value raises none.
    TeclaEnVentana(f.TxtCantidad, Qt::Key_A, Qt::ControlModifier);
    EscribirEnVentana(f.TxtCantidad, "2");
    TeclaEnVentana(f.TxtCantidad, Qt::Key_Tab);
    EXPECT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(f.txtImporte->text(), "2000000000000,00");
}

// The quantity and rate boxes through the window, with the program's real
// boxes: leaving a box moves on whatever it holds (only a quantity at a
// rate beyond the money range is told then), the amount box shows nothing
// while a box is refused (never 0,00), and OK tells once what is wrong and
// gives the keyboard back to that box, its text selected. A blank quantity
// is an amount of 0.
TEST_P(DialogosContables, CantidadYCotizacionSeRevisanAlAceptar) {
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   1', 'PESOS'), ('   2', 'DOLARES')");
    const struct {
        const char *cotizacion, *cantidad;
        const char* mensaje; // null: taken
        bool alSalir;        // also told as the quantity is left
        bool cantidadRechazada;
    } casos[] = {
        {"100000000000000", "10", "fuera del rango admitido", false, false},
        {"abc", "10", "El campo cotización debe ser numérico", false, false},
        {"0", "10", "La cotización no puede ser un Cero (0)", false, false},
        {"950", "99999999999999999", "fuera del rango admitido", false, true},
        {"950", "99999999999", "fuera del rango admitido", true, true},
        {"950", "1.000", "¿cuál quiso decir?", false, true},
        {"950", "", nullptr, false, false},
        {"950", "2", nullptr, false, false},
    };
    // The flags tell apart two refusals of the quantity. 99999999999999999 is out of range by
    // itself and waits for OK. 99999999999 is a valid quantity, but 950 times it is
    // 94999999999050, and that is told on leaving the box and again at OK.
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.cotizacion) + " x " + k.cantidad);
        FrmCotiz f;
        f.show();
        QApplication::setActiveWindow(&f);
        ActivarVentana(&f);
        // From here on boxes are counted in cajas and not in dialogos. Made anew for each case, it
        // starts from no texts, and being declared after the dialog it is destroyed before it.
        CajasReales cajas(dialogos);
        for (const auto& [caja, texto] : {std::pair{f.TxtCotiz, k.cotizacion}, std::pair{f.TxtCantidad, k.cantidad}}) {
            ClicEnVentana(caja);
            TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
            // Backspace empties the box explicitly: for the blank quantity nothing is typed
            // afterwards, and the selected old text would otherwise remain.
            TeclaEnVentana(caja, Qt::Key_Backspace);
            EscribirEnVentana(caja, texto);
            TeclaEnVentana(caja, Qt::Key_Return);
            EXPECT_FALSE(caja->hasFocus()) << "an advance key moves on";
        }
        // Counted before OK is clicked, so that a box shown on leaving is not confused with one
        // shown on accepting.
        ASSERT_EQ(cajas.textos.size(), k.alSalir ? 1 : 0) << cajas.textos.join(" | ").toStdString();
        if (!k.mensaje) {
            // 950 x 2 gives 1900,00 and a blank quantity gives 0,00. The blank is accepted as it
            // is: the box is not rewritten with a zero, as the check after OK shows.
            EXPECT_EQ(f.txtImporte->text(), QString(k.cantidad).isEmpty() ? "0,00" : "1900,00");
            ClicEnVentana(f.CmdOK);
            EXPECT_EQ(f.result(), QDialog::Accepted);
            EXPECT_EQ(f.TxtCantidad->text(), k.cantidad);
            continue;
        }
        EXPECT_TRUE(f.txtImporte->text().isEmpty()) << "no amount while refused: " << f.txtImporte->text().toStdString();
        ClicEnVentana(f.CmdOK);
        // The product out of range has been told twice by now, once on leaving and once here; the
        // other refusals only here.
        ASSERT_EQ(cajas.textos.size(), k.alSalir ? 2 : 1) << "at OK: " << cajas.textos.join(" | ").toStdString();
        for (const QString& t : cajas.textos) EXPECT_TRUE(t.contains(QString::fromUtf8(k.mensaje))) << t.toStdString();
        // At most one box was open at any moment: a refusal must not open a second on top of the
        // first while the focus moves.
        EXPECT_EQ(cajas.maximoApiladas, 1);
        EXPECT_EQ(f.result(), 0) << "sigue abierto";
        QLineEdit* rechazada = k.cantidadRechazada ? f.TxtCantidad : f.TxtCotiz;
        // The focus may return only once pending events have run, hence the wait before looking at
        // the selection.
        EXPECT_TRUE(EsperarHasta([&] { return rechazada->hasFocus(); }));
        EXPECT_EQ(rechazada->selectedText(), rechazada->text()) << "what is typed next replaces it";
    }
}

// Each refusal names its own box, never "the amount"; and with the quantity
// the dialog was opened with, a refused rate (0 among them) shows no amount.
TEST_P(DialogosContables, CadaRechazoNombraSuCajaYNoMuestraImporte) {
    const struct {
        bool cantidad; // the quantity box, else the rate
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {false, "0", "La cotización no puede ser un Cero (0)"},
        {false, "100000000000000", "La cotización 100000000000000 está fuera del rango admitido"},
        {false, "1,00001", "La cotización \"1,00001\" tiene más de cuatro decimales"},
        {true, "99999999999999999", "La cantidad 99999999999999999 está fuera del rango admitido"},
        {true, "2,00001", "La cantidad \"2,00001\" tiene más de cuatro decimales"},
        {true, "abc", "El campo cantidad debe ser numérico"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto);
        FrmCotiz f;
        // Both boxes start with valid values, so the one typed over next is the only possible
        // cause of a refusal, and an amount left on view could only come from the old pair.
        f.TxtCantidad->setText("10");
        f.TxtCotiz->setText("950");
        f.show();
        QApplication::setActiveWindow(&f);
        ActivarVentana(&f);
        CajasReales cajas(dialogos);
        QLineEdit* caja = k.cantidad ? f.TxtCantidad : f.TxtCotiz;
        ClicEnVentana(caja);
        TeclaEnVentana(caja, Qt::Key_A, Qt::ControlModifier);
        TeclaEnVentana(caja, Qt::Key_Backspace);
        EscribirEnVentana(caja, QString::fromUtf8(k.texto));
        // Tab leaves the box and triggers the recalculation: the amount is cleared, but the
        // message is held back until OK.
        TeclaEnVentana(caja, Qt::Key_Tab);
        EXPECT_TRUE(f.txtImporte->text().isEmpty()) << "no amount while refused: " << f.txtImporte->text().toStdString();
        EXPECT_TRUE(cajas.textos.isEmpty()) << "told at OK: " << cajas.textos.join(" | ").toStdString();
        ClicEnVentana(f.CmdOK);
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(cajas.textos[0].startsWith(QString::fromUtf8(k.mensaje))) << cajas.textos[0].toStdString();
        EXPECT_FALSE(cajas.textos[0].contains("importe", Qt::CaseInsensitive)) << cajas.textos[0].toStdString();
    }
}

TEST_P(DialogosContables, TecladoEscribeEnLaCajaQueTieneElFoco) {
    FrmCotiz f;
    EXPECT_EQ(f.CmbMoneda->count(), 0) << "sin monedas la lista queda vacia";
    f.TxtCantidad->setText("2");
    f.TxtCotiz->setText("10");
    // The keypad's signal is emitted by hand before any box has had the focus: there is nowhere to
    // write the 99, but the amount is still worked out, 2 x 10 = 20,00.
    emit f.Numvex1->TextoCambiado("99");
    EXPECT_EQ(f.TxtCotiz->text(), "10") << "antes de tomar foco no escribe";
    EXPECT_EQ(f.txtImporte->text(), "20,00") << "pero recalcula";
    f.show();
    f.TxtCantidad->setFocus();
    QApplication::processEvents();
    // The event is sent directly so that the dialog learns which box is current even if the window
    // system has not activated the window. The keypad text then replaces the quantity, and 3 x 10
    // gives 30,00.
    QEvent foco(QEvent::FocusIn);
    QApplication::sendEvent(f.TxtCantidad, &foco);
    emit f.Numvex1->TextoCambiado("3");
    EXPECT_EQ(f.TxtCantidad->text(), "3");
    EXPECT_EQ(f.txtImporte->text(), "30,00");
    f.CmdOK->click();
    // With no currency to choose, the dialog still accepts and reports "0" rather than empty text.
    EXPECT_EQ(f.Moneda, "0") << "lista vacia";
}

TEST_P(DialogosContables, PideCotizacionAceptadaYCancelada) {
    c().Ejecutar("INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   1', 'PESOS'), ('   2', 'DOLARES'), "
                 "('   3', 'EUROS')");
    // Each currency has its own column, MONEDA2 or MONEDA3, and the 15th holds two rates, at
    // midnight and at noon, so that the choice by time can be seen.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES ('2024-03-14 00:00:00', 900, 1000), "
                 "('2024-03-15 00:00:00', 1000, 1100.25), ('2024-03-15 12:00:00', 1001, 1100.5)");
    QString moneda = "3", cotizacion, cantidad = "10", importe = "0";
    // The action is set up before the call because PideCotizacion does not return until the dialog
    // closes.
    AlAbrir<FrmCotiz>([](FrmCotiz& d) {
        EXPECT_EQ(d.CmbMoneda->currentIndex(), 2);
        EXPECT_FALSE(d.CmbMoneda->isEnabled());
        // A date alone is its midnight: the rate recorded then, not a later one of the day.
        EXPECT_EQ(d.TxtCotiz->text(), "1100.25");
        EXPECT_EQ(d.FechaAsiento, QDate(2024, 3, 15));
        d.CmdOK->click();
    });
    EXPECT_TRUE(PideCotizacion(moneda, cotizacion, cantidad, importe, "15/03/2024"));
    EXPECT_EQ(moneda, "3");
    EXPECT_EQ(cotizacion, "1100.25");
    // 1100.25 x 10 = 11002.50. The four strings are both input and output, and the amount passed
    // in as "0" is replaced.
    EXPECT_EQ(importe, "11002,50");

    // A day without rate takes the day before; Cancel applies nothing.
    moneda = "2";
    cotizacion = "previa";
    cantidad = "1";
    importe = "7";
    AlAbrir<FrmCotiz>([](FrmCotiz& d) {
        // The 16th has no row, so the latest earlier one is taken: the noon rate of the 15th,
        // 1001, and not the midnight one, 1000. The rate is then changed before cancelling, to
        // prove that an edit is dropped too.
        EXPECT_EQ(d.TxtCotiz->text(), "1001");
        d.TxtCotiz->setText("5");
        d.CmdCancelar->click();
    });
    EXPECT_FALSE(PideCotizacion(moneda, cotizacion, cantidad, importe, "16/03/2024"));
    EXPECT_EQ(QStringList({moneda, cotizacion, cantidad, importe}), QStringList({"2", "previa", "1", "7"}));

    // A rate of three decimals is offered in a form that reads one way, and
    // accepted as it stands.
    c().Ejecutar("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES ('2024-03-18 00:00:00', 950.125, 1)");
    moneda = "2";
    cantidad = "2";
    dialogos->mostrados.clear();
    AlAbrir<FrmCotiz>([](FrmCotiz& d) {
        // With a point, "950.125" could be read as thousands, so the rate is offered with a comma.
        // 1100.25 above keeps its point because two decimals leave no doubt.
        EXPECT_EQ(d.TxtCotiz->text(), "950,125");
        d.CmdOK->click();
    });
    EXPECT_TRUE(PideCotizacion(moneda, cotizacion, cantidad, importe, "18/03/2024"));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    // Compared as an amount rather than as text, so the check does not depend on which decimal
    // mark comes back. The product is 950.125 x 2 = 1900.25.
    EXPECT_EQ(Utilidades::TextoAMoneda(cotizacion), Moneda::DesdeTexto("950.125"));
    EXPECT_EQ(importe, "1900,25");
}

TEST(GrillaMediosDePago, ColumnasYAnchos) {
    QWidget formulario;
    const QFontMetrics fm(formulario.font());
    // Expected widths are measured as a run of X in the form's own font, so the test holds
    // whatever font the machine has.
    auto equis = [&](int n) { return fm.horizontalAdvance(QString(n, 'X')); };
    QTableWidget grilla;
    const int dpi = grilla.logicalDpiX();
    for (const bool ancha : {false, true}) {
        SCOPED_TRACE(ancha ? "ancha" : "angosta");
        // The width is 8000 units at 1440 to the inch, turned into pixels: 533 at 96 dpi. At that
        // width the narrow layout applies, and two pixels more must bring the wide one.
        grilla.resize(8000 * dpi / 1440 + (ancha ? 2 : 0), 200);
        // The second round sets up the same grid again, so the counts below also show that
        // repeating the call adds no columns or rows.
        InicializaGridsMP(grilla, formulario);
        EXPECT_EQ(grilla.columnCount(), 18);
        EXPECT_EQ(grilla.rowCount(), 1) << "una fila de datos bajo los titulos";
        EXPECT_EQ(grilla.horizontalHeaderItem(1)->text(), QString::fromUtf8("Descripción"));
        EXPECT_EQ(grilla.horizontalHeaderItem(12)->text(), "Autorizacion/Bco.Destino");
        EXPECT_EQ(grilla.horizontalHeaderItem(17)->text(), "Cotizacion");
        // Of the widths checked, columns 3 and 5 grow with the grid, from 4 to 16 and from 5 to 8
        // characters, while the description stays at 23.
        EXPECT_EQ(grilla.columnWidth(3), equis(ancha ? 16 : 4));
        EXPECT_EQ(grilla.columnWidth(5), equis(ancha ? 8 : 5));
        EXPECT_EQ(grilla.columnWidth(1), equis(23));
        for (int col : {9, 10, 11, 13, 14, 15, 16, 17}) EXPECT_TRUE(grilla.isColumnHidden(col)) << col;
        EXPECT_FALSE(grilla.isColumnHidden(12));
    }
}

// Card-data dialog without a database: each test gets a new form, loaded and shown, with scripted
// answers in place of real boxes.
class DatosTarjeta : public ::testing::Test {
protected:
    void SetUp() override {
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
        // The account is set before Cargar because the heading made from it, "1140000001 - VISA",
        // is expected to be there once the form is loaded.
        f.pCodigoCta = "1140000001";
        f.pDescripcionCta = "VISA";
        f.Cargar();
        f.show();
        QApplication::setActiveWindow(&f);
    }
    // Removes the installed dialogs after each test, so that the next one does not go on using
    // this test's answers and records.
    void TearDown() override { InstalarDialogos(nullptr); }
    // Puts the focus in the field before sending Return, since the tests then look at where the
    // focus has gone.
    void Enter(const QString& dataField) {
        QWidget* w = f.Campo(dataField);
        w->setFocus();
        Tecla(w, Qt::Key_Return);
    }
    std::shared_ptr<DialogosGuion> dialogos;
    FrmDatosTarjeta f;
};

// The reader types the track's field separator as "&"; a "^" is no
// separator: the read stays in the field as it came.
TEST_F(DatosTarjeta, LecturaDeBandaSeparadaPorAmpersand) {
    EXPECT_EQ(f.lblTarjeta->text(), "1140000001 - VISA");
    // Notes are emptied first, so the name found there afterwards can only come from the card
    // read.
    f.AsignarCampo("OBSERVACIONES", "");
    f.AsignarCampo("SOCIO", "%B4509123412341234&PEREZ/JUAN CARLOS&2512101000000?");
    Enter("SOCIO");
    // The number is what lies between "%B" and the first "&", the name what lies between the first
    // and the second. The rest of the track is discarded, and the focus goes straight to the
    // coupon.
    EXPECT_EQ(f.TextoCampo("SOCIO"), "4509123412341234");
    EXPECT_EQ(f.TextoCampo("OBSERVACIONES"), "PEREZ/JUAN CARLOS");
    EXPECT_EQ(f.focusWidget(), f.Campo("CUPONNRO"));
    // A name not closed by a second separator runs to the end.
    f.AsignarCampo("SOCIO", "%b4509123412341234&GOMEZ/ANA");
    // The lower-case "b" is accepted as well.
    Enter("SOCIO");
    EXPECT_EQ(f.TextoCampo("OBSERVACIONES"), "GOMEZ/ANA");

    const QString caret = "%B4509123412341234^PEREZ/JUAN CARLOS^2512101000000?";
    f.AsignarCampo("OBSERVACIONES", "");
    f.AsignarCampo("SOCIO", caret);
    Enter("SOCIO");
    // Nothing is split off and the focus does not advance, so the unread track stays in view in
    // its own field.
    EXPECT_EQ(f.TextoCampo("SOCIO"), caret);
    EXPECT_EQ(f.TextoCampo("OBSERVACIONES"), "");
    EXPECT_EQ(f.focusWidget(), f.Campo("SOCIO"));
}

TEST_F(DatosTarjeta, AlCargarTomaElAspectoDelFormulario) {
    EXPECT_EQ(f.windowIcon().cacheKey(), IconoPrograma().cacheKey()) << "the program's icon";
    // Needed beside the key comparison: two null icons also have equal keys, and the line above
    // would pass with no icon at all.
    EXPECT_FALSE(f.windowIcon().isNull());
    // Counts the boxes visited, because the loop would pass without checking anything if the form
    // had none.
    int planos = 0;
    for (auto* texto : f.findChildren<QLineEdit*>()) {
        EXPECT_TRUE(texto->property("plano").toBool()) << texto->objectName().toStdString();
        ++planos;
    }
    EXPECT_GT(planos, 0);
}

TEST_F(DatosTarjeta, NumeroTecleadoNoSeCorta) {
    // Neither number begins like a card read, so Enter must leave all of its digits, 12 here and
    // 10 below, and simply move on.
    f.AsignarCampo("SOCIO", "450912341234");
    Enter("SOCIO");
    EXPECT_EQ(f.TextoCampo("SOCIO"), "450912341234");
    EXPECT_NE(f.focusWidget(), f.Campo("SOCIO")) << "avanza al campo siguiente";
    f.AsignarCampo("SOCIO", "1234567890");
    Enter("SOCIO");
    EXPECT_EQ(f.TextoCampo("SOCIO"), "1234567890");
}

// Enter in the notes keeps the focus there and is no line break of them.
TEST_F(DatosTarjeta, EnterEnObservacionesNoAvanza) {
    f.AsignarCampo("OBSERVACIONES", "PEREZ");
    Enter("OBSERVACIONES");
    EXPECT_EQ(f.focusWidget(), f.Campo("OBSERVACIONES"));
    EXPECT_EQ(f.TextoCampo("OBSERVACIONES"), "PEREZ");
}

TEST_F(DatosTarjeta, AceptarPideLosObligatorios) {
    // The coupon number is the one left blank among the fields filled here, and that is enough for
    // OK to ask.
    f.AsignarCampo("SOCIO", "4509");
    f.AsignarCampo("CUOTAS", "3");
    f.AsignarCampo("AUTORIZACION", "A1");
    dialogos->respuestas.enqueue(Respuesta::Si);
    f.CmdAceptar->click();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, QString::fromUtf8("Confirmación"));
    EXPECT_TRUE(f.isVisible()) << "Si: sigue abierto para completar";
    // The same question is answered No this time: the form closes with the coupon still missing,
    // and the fields are handed over as they stand.
    dialogos->respuestas.enqueue(Respuesta::No);
    f.CmdAceptar->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.SocioNro, "4509");
    EXPECT_TRUE(f.CuponNro.isEmpty());
}

TEST(PideDatosTarjeta, CancelarVaciaLosDatosYConservaLaCuenta) {
    // A plain TEST has no fixture, so the dialogs are installed here and must be removed at the
    // end by hand.
    auto dialogos = std::make_shared<DialogosGuion>();
    InstalarDialogos(dialogos);
    QString cta = "1140000001", desc = "VISA", socio = "1", cupon = "2", cuotas = "3", aut = "4", obs = "5";
    AlAbrir<FrmDatosTarjeta>([](FrmDatosTarjeta& d) {
        EXPECT_EQ(d.TextoCampo("CUPONNRO"), "2");
        // Changed before Escape to show that the edit does not come back: on cancelling, the
        // coupon returns empty, neither "999" nor the "2" passed in.
        d.AsignarCampo("CUPONNRO", "999");
        Tecla(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(ModMediosDePago::PideDatosTarjetaCredito(cta, desc, socio, cupon, cuotas, aut, obs));
    EXPECT_EQ(QStringList({cta, desc, socio, cupon, cuotas, aut, obs}),
              QStringList({"1140000001", "VISA", "", "", "", "", ""}));
    AlAbrir<FrmDatosTarjeta>([](FrmDatosTarjeta& d) {
        // Blanks around the values check the trimming. These four fields are enough for OK to
        // close without a question; the notes stay empty and are not asked for.
        for (const char* df : {"SOCIO", "CUPONNRO", "CUOTAS", "AUTORIZACION"}) d.AsignarCampo(df, " x ");
        d.CmdAceptar->click();
    });
    EXPECT_TRUE(ModMediosDePago::PideDatosTarjetaCredito(cta, desc, socio, cupon, cuotas, aut, obs));
    EXPECT_EQ(socio, "x");
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    InstalarDialogos(nullptr);
}

// Once loaded, the card number takes up to 200 characters; one typed past
// the layout's 20 comes back whole when the dialog opens again with it and
// is handed back as the box shows it.
TEST(PideDatosTarjeta, UnNumeroLargoVuelveEntero) {
    auto dialogos = std::make_shared<DialogosGuion>();
    InstalarDialogos(dialogos);
    // Thirty digits, ten more than the layout's limit, so a cut at 20 would show at once.
    const QString largo = "123456789012345678901234567890";
    QString cta = "1140000001", desc = "VISA", socio, cupon = "2", cuotas = "3", aut = "4", obs;
    AlAbrir<FrmDatosTarjeta>([largo](FrmDatosTarjeta& d) {
        ClicEnVentana(d.Campo("SOCIO"));
        EscribirEnVentana(d.Campo("SOCIO"), largo);
        EXPECT_EQ(d.TextoCampo("SOCIO"), largo);
        ClicEnVentana(d.CmdAceptar);
    });
    // A failure stops the test here, because the second opening needs the number that this call
    // returns.
    ASSERT_TRUE(ModMediosDePago::PideDatosTarjetaCredito(cta, desc, socio, cupon, cuotas, aut, obs));
    EXPECT_EQ(socio, largo);
    AlAbrir<FrmDatosTarjeta>([largo](FrmDatosTarjeta& d) {
        EXPECT_EQ(d.TextoCampo("SOCIO"), largo) << "the number put back is not cut at 20";
        ClicEnVentana(d.CmdAceptar);
    });
    // The number goes in and out through the same variable, so equality after this second pass
    // means that neither loading nor accepting shortened it.
    ASSERT_TRUE(ModMediosDePago::PideDatosTarjetaCredito(cta, desc, socio, cupon, cuotas, aut, obs));
    EXPECT_EQ(socio, largo);
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    InstalarDialogos(nullptr);
}

// Enter on the button that has the focus presses it, as Space does, in a
// dialog whose buttons are no automatic default: on "Cancelar" it cancels,
// never accepts.
TEST_P(DialogosContables, EnterEnElBotonConFocoLoPulsa) {
    {
        FrmCotiz f;
        f.show();
        ActivarVentana(&f);
        // The focus request is repeated within the wait because it may not take hold until the
        // window has become active.
        ASSERT_TRUE(EsperarHasta([&] {
            f.CmdCancelar->setFocus(Qt::TabFocusReason);
            return f.CmdCancelar->hasFocus();
        }));
        TeclaEnVentana(f.CmdCancelar, Qt::Key_Return);
        // Cancelar separates the two buttons: OK would also have closed the dialog, but without
        // setting it.
        EXPECT_TRUE(f.Cancelar);
        EXPECT_FALSE(f.isVisible());
    }
    {
        FrmDatosTarjeta f;
        f.show();
        ActivarVentana(&f);
        ASSERT_TRUE(EsperarHasta([&] {
            f.CmdCancelar->setFocus(Qt::TabFocusReason);
            return f.CmdCancelar->hasFocus();
        }));
        // The keypad's Enter is a different key code from Return and has to press the button in
        // the same way.
        TeclaEnVentana(f.CmdCancelar, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        // Rejected is also the result of a dialog not yet closed, so it is the hidden window that
        // proves the key had its effect.
        EXPECT_FALSE(f.isVisible());
    }
}
