// Cheque print data and instalment dialogs, driven through their members.
#include "dialogos_guion.h"
#include "cajas_reales.h"
#include "dialogos_pago.h"
#include "guion_modal.h"
#include "importe_tecleado.h"
#include "operador.h"
#include "sesion.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Exercises two payment dialogs, one for the data printed on a cheque and one for an amount, an
// instalment count and a first due date. Each test loads the caller's values into the dialog's p
// fields, lets a script or simulated keys act on the widgets, then reads the same fields back to
// see what was handed over. A GuionModal has to be in place before Mostrar(), because its script
// runs inside that call; other tests call Cargar() and work on the dialog directly. The instalment
// tests share a recorder of messages and a session-wide number of decimals.
TEST(Cheque, AceptarDevuelveLoTecleado) {
    FrmDatosImpresionCheque f;
    f.pNroCheque = "m-17";
    f.pPagueseA = "Juan";
    // The flag goes in as "true", yet the box is expected to open unticked: the incoming value
    // does not decide how the box starts.
    f.pNoAlaOrden = "true";
    f.pAcepto = true;
    QString etiqueta;
    // Starts as the opposite of the expected value, so a script that never ran fails the check
    // after Mostrar() just as a ticked box would.
    bool marcadaAlCargar = true;
    GuionModal guion([&](QDialog&) {
        etiqueta = f.lblNroCheque->text();
        marcadaAlCargar = f.chkNoALaOrden->isChecked();
        // The field was set to true before showing; loading has to reset it, or an old acceptance
        // would pass for a new one.
        EXPECT_FALSE(f.pAcepto);
        EXPECT_EQ(f.txtPagueseA->text(), "Juan");
        // The spaces at both ends are there on purpose: the name must come back exactly as typed,
        // not trimmed.
        f.txtPagueseA->setText(" Pedro Perez ");
        f.chkNoALaOrden->setChecked(true);
        f.CmdAceptar->click();
    });
    f.Mostrar();
    EXPECT_EQ(etiqueta, "M-17");
    // Only the label is put in capitals; the caller's field keeps "m-17".
    EXPECT_EQ(f.pNroCheque, "m-17");
    EXPECT_FALSE(marcadaAlCargar);
    EXPECT_TRUE(f.pAcepto);
    EXPECT_EQ(f.pPagueseA, " Pedro Perez ");
    EXPECT_EQ(f.pNoAlaOrden, "true");
}

TEST(Cheque, CancelarConservaLoDelLlamador) {
    FrmDatosImpresionCheque f;
    f.pPagueseA = "Juan";
    // A value unlike the "true" that accepting writes, so that any write-back on cancel would
    // show.
    f.pNoAlaOrden = "x";
    GuionModal guion([&](QDialog&) {
        f.txtPagueseA->setText("otro");
        f.chkNoALaOrden->setChecked(true);
        f.reject();   // Esc does nothing here
        EXPECT_TRUE(f.pPagueseA == "Juan");
        f.CmdCancelar->click();
    });
    f.Mostrar();
    EXPECT_FALSE(f.pAcepto);
    EXPECT_EQ(f.pPagueseA, "Juan");
    EXPECT_EQ(f.pNoAlaOrden, "x");
}

// Loads the dialog without showing it and sends the key events straight to the box, so no window
// focus is involved.
TEST(Cheque, EnterEnElBeneficiarioNoHaceNada) {
    FrmDatosImpresionCheque f;
    f.Cargar();
    f.txtPagueseA->setText("ab");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(f.txtPagueseA, &enter);
    // A letter after the Enter proves that the box still takes text and that Enter neither added a
    // character nor selected the content: "ab" becomes "abc".
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
    QApplication::sendEvent(f.txtPagueseA, &c);
    EXPECT_EQ(f.txtPagueseA->text(), "abc");
    EXPECT_FALSE(f.pAcepto);
}

// Neither button is the default: Enter on "No a la Orden" presses nothing;
// on a button that has the focus it presses that one.
TEST(Cheque, EnterSoloEnElBotonConFoco) {
    FrmDatosImpresionCheque f;
    f.Cargar();
    f.show();
    // A widget reports the focus only while its window is the active one, so the dialog is shown
    // and activated before the first click.
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    // This click does two jobs: it gives the box the focus for the Enter keys below, and it ticks
    // it, which is where the "true" at the end comes from.
    ClicEnVentana(f.chkNoALaOrden);
    ASSERT_TRUE(f.chkNoALaOrden->hasFocus());
    // Qt has separate codes for the main Return key and the keypad's Enter, so both are tried.
    TeclaEnVentana(&f, Qt::Key_Return);
    TeclaEnVentana(&f, Qt::Key_Enter);
    EXPECT_FALSE(f.pAcepto);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.CmdAceptar->isDefault());
    TeclaEnVentana(&f, Qt::Key_Tab);
    // Stops the test if the Tab order changed, since the next Return would then say nothing about
    // the button.
    ASSERT_TRUE(f.CmdAceptar->hasFocus());
    TeclaEnVentana(&f, Qt::Key_Return);
    EXPECT_TRUE(f.pAcepto);
    EXPECT_EQ(f.pNoAlaOrden, "true");
}

// Fixture for the instalment dialog. Both the installed dialogs and the session's decimals are
// global, so they are set before each test and put back after it.
class Cuotas : public ::testing::Test {
protected:
    void SetUp() override {
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
        previo = gSesion().cantidadDecimales;
        // Fixed at two decimals so that expected texts such as "1234,50" do not depend on what the
        // session held before.
        gSesion().cantidadDecimales = "2";
    }
    // Runs even when a test body stopped at an ASSERT, so changed decimals do not leak into later
    // tests, including those set by the test that varies them.
    void TearDown() override {
        gSesion().cantidadDecimales = previo;
        InstalarDialogos(nullptr);
    }
    // The test's own handle on the recorder, used to read and clear mostrados between cases.
    std::shared_ptr<DialogosGuion> dialogos;
    QString previo;
};

TEST_F(Cuotas, CargaYAceptar) {
    FrmIncrementaCuotas f(nullptr, [] { return QDate(2024, 3, 5); });
    f.pImporte = Moneda::DesdeTexto("1234.5");
    // Deliberately not the clock's date: the picker must open on 5 March 2024, so the caller's
    // date is ignored on opening and replaced on acceptance.
    f.pVencimientoInicial = QDate(2020, 1, 1);
    GuionModal guion([&](QDialog&) {
        EXPECT_EQ(f.txtImporte->text(), "1234,50");
        EXPECT_EQ(f.DTPicker1->date(), QDate(2024, 3, 5));
        EXPECT_EQ(f.txtCantCuotas->text(), "");
        // Point for thousands and comma for decimals: this text is read as 1500.25.
        f.txtImporte->setText("1.500,25");
        f.txtCantCuotas->setText("6");
        f.DTPicker1->setDate(QDate(2024, 4, 10));
        f.CmdAceptar->click();
    });
    f.Mostrar();
    EXPECT_TRUE(f.pAcepto);
    EXPECT_EQ(f.pImporte, Moneda::DesdeTexto("1500.25"));
    EXPECT_EQ(f.pCantidadCuotas, 6);
    EXPECT_EQ(f.pVencimientoInicial, QDate(2024, 4, 10));
}

// Enter in a box moves on to the next one; only on "&Aceptar", with the
// focus, does it accept, with the date the operator reached.
TEST_F(Cuotas, EnterEnUnaCajaPasaALaSiguiente) {
    FrmIncrementaCuotas f(nullptr, [] { return QDate(2024, 3, 5); });
    f.pImporte = Moneda::DesdeEntero(100);
    f.Cargar();
    f.show();
    QApplication::setActiveWindow(&f);
    ActivarVentana(&f);
    ClicEnVentana(f.txtCantCuotas);
    EscribirEnVentana(f.txtCantCuotas, "3");
    // The expected order after the count box; a new field in the dialog's focus chain has to be
    // added here too.
    const QList<QWidget*> siguientes{f.txtImporte, f.DTPicker1, f.CmdAceptar};
    for (QWidget* siguiente : siguientes) {
        SCOPED_TRACE(siguiente->objectName().toStdString());
        // The key goes to the window rather than to a named box, so each round starts from the
        // widget the previous one reached.
        TeclaEnVentana(&f, Qt::Key_Return);
        EXPECT_FALSE(f.pAcepto);
        EXPECT_TRUE(f.isVisible());
        // The focus may be on the widget itself or on a child inside it, as can happen with a
        // compound widget like the date picker.
        EXPECT_EQ(QApplication::focusWidget() == siguiente || siguiente->isAncestorOf(QApplication::focusWidget()), true)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        // Changed only once the picker has the focus, so the next Return has to leave the picker
        // without losing the new date.
        if (siguiente == f.DTPicker1) f.DTPicker1->setDate(QDate(2024, 4, 10));
    }
    // Three Returns have brought the focus to the accept button; this fourth one is the first that
    // may accept.
    TeclaEnVentana(&f, Qt::Key_Return);
    EXPECT_TRUE(f.pAcepto);
    EXPECT_EQ(f.pCantidadCuotas, 3);
    EXPECT_EQ(f.pVencimientoInicial, QDate(2024, 4, 10));
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// Neither button is the cancel button: Esc from any box leaves the dialog
// open; the close box and "&Cancelar" cancel.
TEST_F(Cuotas, EscNoCierraElDialogo) {
    FrmIncrementaCuotas f;
    f.Cargar();
    MostrarActiva(&f);
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which no common type would be deduced.
    for (QWidget* caja : std::initializer_list<QWidget*>{f.txtCantCuotas, f.txtImporte, f.CmdCancelar}) {
        SCOPED_TRACE(caja->objectName().toStdString());
        caja->setFocus();
        TeclaEnVentana(&f, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(f.pAcepto);
    }
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.pAcepto);
}

// The count box is left as it opens, empty; the amount is cleared by hand because loading writes
// an amount into it. Both then come back as zero, without a refusal.
TEST_F(Cuotas, VaciosSeAceptanComoCero) {
    FrmIncrementaCuotas f;
    f.Cargar();
    f.txtImporte->clear();
    EXPECT_TRUE(f.Aceptar());
    EXPECT_EQ(f.pImporte, Moneda());
    EXPECT_EQ(f.pCantidadCuotas, 0);
}

TEST_F(Cuotas, ConversionFallidaAvisaYNoCierra) {
    // One bad field at a time, the other one valid. The last count is all digits but far above
    // 2,147,483,647, the largest 32-bit int, so it must fail as well rather than wrap around.
    const struct { QString importe, cuotas; } casos[] = {{"doce", "3"}, {"10", "tres"}, {"10", "99999999999"}};
    for (const auto& c : casos) {
        SCOPED_TRACE((c.importe + "/" + c.cuotas).toStdString());
        dialogos->mostrados.clear();
        FrmIncrementaCuotas f;
        f.pImporte = Moneda::DesdeTexto("7");
        f.Cargar();
        f.txtImporte->setText(c.importe);
        f.txtCantCuotas->setText(c.cuotas);
        EXPECT_FALSE(f.Aceptar());
        EXPECT_FALSE(f.pAcepto);
        // In the last two cases the amount "10" is valid and still not handed back: nothing is
        // written to the caller's fields unless both texts convert.
        EXPECT_EQ(f.pImporte, Moneda::DesdeTexto("7"));
        EXPECT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->finales.isEmpty());
    }
}

TEST_F(Cuotas, CancelarNoTocaLosValores) {
    FrmIncrementaCuotas f;
    // Set to true so that the false checked at the end has to be written by the dialog, not just
    // left over.
    f.pAcepto = true;
    f.pCantidadCuotas = 3;
    f.Cargar();
    f.txtCantCuotas->setText("9");
    f.CmdCancelar->click();
    EXPECT_FALSE(f.pAcepto);
    EXPECT_EQ(f.pCantidadCuotas, 3);
}

// "Adicionar Cuotas" shown: each amount typed in its box, then "Aceptar"
// clicked. Read as the program writes amounts, a sign taken; "48.400" asked
// and a fraction of a cent refused, the dialog open with the text; what it
// takes is what the box shows.
TEST_F(Cuotas, ImporteTecleadoEnLaVentana) {
    // For an accepted amount, mostrado is the text rewritten without thousands points and with two
    // decimals: "48.400,5" becomes "48400,50". For a refused one it equals tecleado. "48.400" is
    // refused because it could mean 48400 or 48,4, while a decimal comma after it settles the
    // reading.
    const struct {
        const char* tecleado;
        const char* mostrado;
        const char* tomado; // null: refused with a message holding `mensaje`
        QString mensaje;
    } casos[] = {
        {"48.400,00", "48400,00", "48400", {}},
        {"48400", "48400,00", "48400", {}},
        {"1500,25", "1500,25", "1500.25", {}},
        {"48.400", "48.400", nullptr, QString::fromUtf8("¿cuál quiso decir?")},
        {"-5", "-5,00", "-5", {}},
        {"-1.500,25", "-1500,25", "-1500.25", {}},
        {"0,001", "0,001", nullptr, QString::fromUtf8("tiene más decimales de los que admite este importe (dos decimales)")},
        {"0,005", "0,005", nullptr, QString::fromUtf8("tiene más decimales de los que admite este importe (dos decimales)")},
        {"48.400,5", "48400,50", "48400.5", {}},
        {"1 000,50", "1000,50", "1000.5", {}},
        {"+5", "5,00", "5", {}},
        {"abc", "abc", nullptr, QString::fromUtf8("El importe ingresado no es válido: abc")},
        {"99.999.999.999.999,99", "99.999.999.999.999,99", nullptr,
         QString::fromUtf8("fuera del rango admitido (hasta 9.999.999.999.999,99)")},
        {"9.999.999.999.999,99", "9999999999999,99", "9999999999999.99", {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        // The recorder outlives each round, so it is emptied to make the count of messages belong
        // to this case alone.
        dialogos->mostrados.clear();
        FrmIncrementaCuotas f;
        // No case yields 7, so this amount tells an untouched field from one that was written.
        f.pImporte = Moneda::DesdeEntero(7);
        f.Cargar();
        f.show();
        QApplication::setActiveWindow(&f);
        ActivarVentana(&f);
        ClicEnVentana(f.txtImporte);
        // Selects the amount the box opened with, so that the typed text replaces it instead of
        // being added to it.
        TeclaEnVentana(f.txtImporte, Qt::Key_A, Qt::ControlModifier);
        EscribirEnVentana(f.txtImporte, k.tecleado);
        ClicEnVentana(f.CmdAceptar);
        EXPECT_EQ(f.txtImporte->text(), QString::fromUtf8(k.mostrado));
        if (!k.tomado) {
            // Has to be fatal, as the next line reads the first message.
            ASSERT_EQ(dialogos->mostrados.size(), 1);
            EXPECT_TRUE(dialogos->mostrados[0].texto.contains(k.mensaje)) << dialogos->mostrados[0].texto.toStdString();
            EXPECT_FALSE(f.pAcepto);
            EXPECT_EQ(f.pImporte, Moneda::DesdeEntero(7));
            continue;
        }
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_TRUE(f.pAcepto);
        EXPECT_EQ(f.pImporte, Moneda::DesdeTexto(k.tomado));
        // Reads the rewritten text again, to show that the text left in the box and the amount
        // handed back agree.
        EXPECT_EQ(f.pImporte, LeerImporteTecleado(f.txtImporte->text(), ReglaImporte{true, 2}).importe);
    }
}

// "Adicionar Cuotas" with the program's real boxes: the count typed, the box
// left with Tab (which checks nothing), then "Aceptar" clicked. A count is a
// whole number read by the one reader: refused in a count's words at
// Aceptar, one box, never rounded or cut; the box takes the keyboard back
// with its text selected; what is handed back is what the box shows.
TEST_F(Cuotas, CantidadTecleadaEnLaVentana) {
    // A tomado of -1 can stand for refusal because accepted counts start at 0. "1.000" is
    // ambiguous, but "1.000,00" can only be 1000. 2147483648 is one above the largest count, and
    // an empty box counts as 0.
    const struct {
        const char* tecleado;
        int tomado; // -1: refused with a message holding `mensaje`
        const char* mensaje;
    } casos[] = {
        {"3,5", -1, "no es un número entero"},
        {"2,5", -1, "no es un número entero"},
        {"1.000", -1, "¿cuál quiso decir?"},
        {"-2", -1, "fuera del rango admitido (de 0 a 2.147.483.647)"},
        {"2147483648", -1, "fuera del rango admitido (de 0 a 2.147.483.647)"},
        {"1e3", -1, "no es una cantidad"},
        {"12", 12, nullptr},
        {"1.000,00", 1000, nullptr},
        {"", 0, nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.tecleado);
        FrmIncrementaCuotas f;
        f.pImporte = Moneda::DesdeEntero(7);
        f.Cargar();
        f.show();
        QApplication::setActiveWindow(&f);
        ActivarVentana(&f);
        // Made anew in each round, so its texts and its highest number of stacked boxes concern
        // this case only.
        CajasReales cajas(dialogos);
        ClicEnVentana(f.txtCantCuotas);
        TeclaEnVentana(f.txtCantCuotas, Qt::Key_A, Qt::ControlModifier);
        // Needed for the empty case: with nothing typed, no key would replace the selected text.
        TeclaEnVentana(f.txtCantCuotas, Qt::Key_Backspace);
        EscribirEnVentana(f.txtCantCuotas, k.tecleado);
        TeclaEnVentana(f.txtCantCuotas, Qt::Key_Tab);
        EXPECT_TRUE(cajas.textos.isEmpty()) << "leaving the box checks nothing";
        EXPECT_EQ(QApplication::focusWidget(), f.txtImporte);
        ClicEnVentana(f.CmdAceptar);
        if (k.tomado < 0) {
            ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
            EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8(k.mensaje))) << cajas.textos[0].toStdString();
            EXPECT_EQ(cajas.maximoApiladas, 1);
            EXPECT_FALSE(f.pAcepto);
            EXPECT_EQ(f.txtCantCuotas->text(), QString::fromUtf8(k.tecleado)) << "the text stays to correct";
            EXPECT_EQ(QApplication::focusWidget(), f.txtCantCuotas);
            EXPECT_EQ(f.txtCantCuotas->selectedText(), f.txtCantCuotas->text());
            continue;
        }
        EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
        EXPECT_TRUE(f.pAcepto);
        EXPECT_EQ(f.pCantidadCuotas, k.tomado);
    }
}

// "Adicionar Cuotas" with 3 or 4 configured decimals (real boxes): the
// amount it opens with, shown to those decimals, is taken by "Aceptar" as
// shown; one typed to as many decimals too; one more is refused in the
// box's words, one box, the dialog open.
TEST_F(Cuotas, ImporteConLosDecimalesQueMuestra) {
    // The opening amount is rounded to the configured decimals: 1234.5678 shows as 1234,568 with
    // three and 1234,57 with two. "1500,125" is fine with three decimals and one too many with
    // two. The row for four has no refused text, so that step is skipped.
    const struct {
        const char* decimales;
        const char* abierto;  // pImporte 1234,5678 as the box opens
        const char* tecleado; // typed to as many decimals as shown
        const char* demasiado;
        const char* palabras;
    } casos[] = {
        {"3", "1234,568", "1500,125", "1500,1255", "tres decimales"},
        {"4", "1234,5678", "1500,1255", nullptr, nullptr},
        {"2", "1234,57", "1500,13", "1500,125", "dos decimales"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.decimales);
        // Set before the dialog is built and loaded, since the opening text depends on it; the
        // fixture's TearDown restores the earlier value.
        gSesion().cantidadDecimales = k.decimales;
        // The first pass accepts the amount untouched. The second types the text with too many
        // decimals, expects the refusal, and corrects it in the same dialog.
        for (const bool tecleando : {false, true}) {
            SCOPED_TRACE(tecleando ? "typed" : "as opened");
            FrmIncrementaCuotas f;
            f.pImporte = Moneda::DesdeTexto("1234.5678");
            f.Cargar();
            EXPECT_EQ(f.txtImporte->text(), k.abierto);
            f.show();
            QApplication::setActiveWindow(&f);
            ActivarVentana(&f);
            CajasReales cajas(dialogos);
            ClicEnVentana(f.txtCantCuotas);
            EscribirEnVentana(f.txtCantCuotas, "3");
            if (tecleando) {
                if (k.demasiado) {
                    ClicEnVentana(f.txtImporte);
                    TeclaEnVentana(f.txtImporte, Qt::Key_A, Qt::ControlModifier);
                    EscribirEnVentana(f.txtImporte, k.demasiado);
                    ClicEnVentana(f.CmdAceptar);
                    ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(" | ").toStdString();
                    EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8(k.palabras))) << cajas.textos[0].toStdString();
                    EXPECT_FALSE(f.pAcepto);
                    EXPECT_TRUE(f.isVisible());
                    EXPECT_EQ(QApplication::focusWidget(), f.txtImporte);
                    // Drops the expected refusal, so that the emptiness check below covers only
                    // the final click.
                    cajas.textos.clear();
                }
                ClicEnVentana(f.txtImporte);
                TeclaEnVentana(f.txtImporte, Qt::Key_A, Qt::ControlModifier);
                EscribirEnVentana(f.txtImporte, k.tecleado);
            }
            // Taken before the click, to be able to tell whether accepting alters the text.
            const QString visto = f.txtImporte->text();
            ClicEnVentana(f.CmdAceptar);
            EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" | ").toStdString();
            ASSERT_TRUE(f.pAcepto);
            // The result is the amount shown, not the one passed in: with three decimals,
            // 1234.5678 comes back as 1234.568 even if nobody touched the box. The comma becomes a
            // point because DesdeTexto is given points throughout these tests.
            EXPECT_EQ(f.pImporte, Moneda::DesdeTexto(QString(visto).replace(',', '.')));
            EXPECT_EQ(f.txtImporte->text(), visto);
            EXPECT_EQ(f.pCantidadCuotas, 3);
        }
    }
}

} // namespace
