// Date-range picker: periods on fixed dates and the three Enter messages.
#include "dialogos_guion.h"
#include "fh_ocx.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Checks a picker that turns a named period into a from-date and a to-date, with today's date
// supplied by a function so that results are fixed. The dates live in two places: the boxes
// txtFechas[0] and txtFechas[1], and the values Fh_Desde and Fh_Hasta. Choosing a period fills
// both, while typed text reaches the values when Enter is accepted or the box is left. The fixture
// records the messages shown, so each refusal can be checked by its text.
class FhPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
    }
    void TearDown() override { InstalarDialogos(nullptr); }
    std::shared_ptr<DialogosGuion> dialogos;
};

// "Fecha" is selected from the start, yet boxes and values stay empty; today's date appears once
// ComboText("Fecha") is called, as the first case of the next test shows.
TEST_F(FhPrueba, ArrancaEnFechaConCajasVacias) {
    FhOcx fh(nullptr, [] { return QDate(2024, 1, 10); });
    EXPECT_EQ(fh.CmbComboFH->currentText(), "Fecha");
    EXPECT_EQ(fh.PeriodoSeleccionado, "Fecha");
    EXPECT_EQ(fh.Fh_Desde, "");
    EXPECT_EQ(fh.Fh_Hasta, "");
    EXPECT_EQ(fh.txtFechas[0]->text(), "");
    EXPECT_EQ(fh.CmbComboFH->count(), 9);
}

TEST_F(FhPrueba, PeriodosConRelojFijo) {
    // Weeks run from Sunday to Saturday: 10 January 2024, a Wednesday, gives 7 to 13. "Mes Pasado"
    // must cope with a day the earlier month lacks (31 March gives 1 to 29 February) and with
    // January, which goes back to December of the year before.
    const struct { QDate hoy; QString periodo, desde, hasta; } casos[] = {
        {{2024, 1, 10}, "Fecha", "10/01/2024", "10/01/2024"},
        {{2024, 1, 10}, "Semana Actual", "07/01/2024", "13/01/2024"},
        {{2024, 1, 10}, "Semana Proxima", "14/01/2024", "20/01/2024"},
        {{2024, 1, 10}, "Semana Pasada", "31/12/2023", "06/01/2024"},
        {{2024, 1, 7}, "Semana Actual", "07/01/2024", "13/01/2024"},   // a Sunday
        {{2024, 1, 7}, "Semana Pasada", "31/12/2023", "06/01/2024"},
        {{2024, 2, 15}, "Mes Actual", "01/02/2024", "29/02/2024"},
        {{2023, 3, 15}, "Mes Pasado", "01/02/2023", "28/02/2023"},
        {{2024, 3, 31}, "Mes Pasado", "01/02/2024", "29/02/2024"},
        {{2024, 1, 5}, "Mes Pasado", "01/12/2023", "31/12/2023"},
        {{2024, 1, 5}, QString::fromUtf8("Año pasado"), "01/01/2023", "31/12/2023"},
        {{2024, 1, 5}, QString::fromUtf8("AÑO ACTUAL"), "01/01/2024", "31/12/2024"},
        {{2024, 1, 5}, "Todo", "01/01/1980", "31/12/2220"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.hoy.toString() + " " + c.periodo).toStdString());
        // Holding the case by reference is sound because the picker is destroyed at the end of the
        // round, before the case is.
        FhOcx fh(nullptr, [&c] { return c.hoy; });
        ASSERT_TRUE(fh.ComboText(c.periodo));
        EXPECT_EQ(fh.Fh_Desde, c.desde);
        EXPECT_EQ(fh.Fh_Hasta, c.hasta);
        EXPECT_EQ(fh.txtFechas[0]->text(), c.desde);
        EXPECT_EQ(fh.txtFechas[1]->text(), c.hasta);
        // Compared in capitals because a period may be given in another case than the list's, as
        // "AÑO ACTUAL" is.
        EXPECT_EQ(fh.PeriodoSeleccionado.toUpper(), c.periodo.toUpper());
    }
}

// A known period is chosen first, so that there are values which the unknown name could wrongly
// clear or replace.
TEST_F(FhPrueba, PeriodoDesconocidoNoCambiaNada) {
    FhOcx fh(nullptr, [] { return QDate(2024, 1, 10); });
    ASSERT_TRUE(fh.ComboText("Mes Actual"));
    EXPECT_FALSE(fh.ComboText("Trimestre"));
    EXPECT_EQ(fh.Fh_Desde, "01/01/2024");
    EXPECT_EQ(fh.PeriodoSeleccionado, "Mes Actual");
}

TEST_F(FhPrueba, MensajesDeEnter) {
    FhOcx fh(nullptr, [] { return QDate(2024, 5, 10); });
    // The number is the box in which Enter is pressed, 0 for from and 1 for to. Spaces alone count
    // as empty, and 31/02/2024 has the right shape but is no real date.
    const struct { QString desde, hasta; int caja; QString mensaje; } casos[] = {
        {"10/05/2024", "   ", 1, "Debe ingresar una fecha!!!"},
        {"10/05/2024", "31/02/2024", 1, QString::fromUtf8("Debe ingresar un formato de fecha válido!!!")},
        {"10/05/2024", "09/05/2024", 1, "La fecha hasta no puede ser menor a la fecha desde"},
        {"", "09/05/2024", 0, "Debe ingresar una fecha!!!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        dialogos->mostrados.clear();
        // Marker values that no box contains: a refused Enter must leave both as they were.
        fh.Fh_Desde = "a";
        fh.Fh_Hasta = "b";
        fh.txtFechas[0]->setText(c.desde);
        fh.txtFechas[1]->setText(c.hasta);
        EXPECT_FALSE(fh.EnterEnFecha(c.caja));
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto, c.mensaje);
        EXPECT_EQ(dialogos->mostrados[0].titulo, "Aviso al Operador");
        EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::Critico);
        EXPECT_EQ(fh.Fh_Desde, "a");
        EXPECT_EQ(fh.Fh_Hasta, "b");
    }
}

TEST_F(FhPrueba, EnterAceptado) {
    FhOcx fh(nullptr, [] { return QDate(2024, 5, 10); });
    const struct { QString desde, hasta; int caja; } casos[] = {
        {"10/05/2024", "10/05/2024", 1},   // equal dates pass
        {"11/05/2024", "10/05/2024", 0},   // only the to box compares
        {"", "10/05/2024", 1},             // no from-date: the to-date stands
        {"xx", "10/05/2024", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.desde + "-" + c.hasta).toStdString());
        dialogos->mostrados.clear();
        fh.txtFechas[0]->setText(c.desde);
        fh.txtFechas[1]->setText(c.hasta);
        EXPECT_TRUE(fh.EnterEnFecha(c.caja));
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        // Both boxes are copied whichever one took the Enter, so "xx" reaches the from-value
        // although it is not a date.
        EXPECT_EQ(fh.Fh_Desde, c.desde);
        EXPECT_EQ(fh.Fh_Hasta, c.hasta);
    }
}

// A saved text that is a date replaces the period's date in its box; one that is not leaves the
// period's, here 29/02/2024. The values keep the period's dates until a box is left, which copies
// the boxes to the values. MostrarFechas copies the other way.
TEST_F(FhPrueba, CargarPeriodoNoTocaLosValores) {
    FhOcx fh(nullptr, [] { return QDate(2024, 2, 15); });
    ASSERT_TRUE(fh.CargarPeriodo("Mes Actual", "01/01/2020", "no es fecha"));
    EXPECT_EQ(fh.txtFechas[0]->text(), "01/01/2020");
    EXPECT_EQ(fh.txtFechas[1]->text(), "29/02/2024");
    EXPECT_EQ(fh.Fh_Desde, "01/02/2024");
    fh.txtFechas_LostFocus(1);
    EXPECT_EQ(fh.Fh_Desde, "01/01/2020");
    fh.Fh_Hasta = "05/05/2025";
    fh.MostrarFechas();
    EXPECT_EQ(fh.txtFechas[1]->text(), "05/05/2025");
}

// Days are numbered from 1 for Sunday to 7 for Saturday, and a text that is no date gives an empty
// string.
TEST(FhFunciones, DiaSemanaUltimoDiaYColor) {
    EXPECT_EQ(FhOcx::fDiaSem("07/01/2024"), "1");
    EXPECT_EQ(FhOcx::fDiaSem("10/01/2024"), "4");
    EXPECT_EQ(FhOcx::fDiaSem("13/01/2024"), "7");
    EXPECT_EQ(FhOcx::fDiaSem("nada"), "");
    EXPECT_EQ(FhOcx::fUltimoDiaDelMes("2", "2024"), 29);
    EXPECT_EQ(FhOcx::fUltimoDiaDelMes("2", "2023"), 28);
    EXPECT_EQ(FhOcx::fUltimoDiaDelMes("12", "2023"), 31);
    FhOcx fh;
    QRgb color = 0;
    fh.DefineColorFondo(color);
    EXPECT_EQ(color, fh.palette().color(QPalette::Button).rgb());
}

} // namespace

namespace {

TEST_F(FhPrueba, TeclasYSalidaDeLasCajas) {
    FhOcx fh(nullptr, [] { return QDate(2024, 5, 10); });
    fh.show();
    fh.txtFechas[0]->setText("10/05/2024");
    fh.txtFechas[1]->setText("  ");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(fh.txtFechas[1], &enter);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Debe ingresar una fecha!!!");
    // The refused Enter copied nothing, so the value is still the empty one from the start.
    EXPECT_EQ(fh.Fh_Hasta, "");
    // leaving a box by Tab copies both boxes without any check
    fh.txtFechas[1]->setText("nada");
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(fh.txtFechas[1], &salida);
    EXPECT_EQ(fh.Fh_Desde, "10/05/2024");
    EXPECT_EQ(fh.Fh_Hasta, "nada");
    // a message box taking the focus is no leaving
    fh.txtFechas[1]->setText("otra");
    // The reason given for the focus change is what tells the two cases apart. Without that
    // distinction, a message opened by Enter would itself cause the refused text to be copied.
    QFocusEvent ventana(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(fh.txtFechas[1], &ventana);
    EXPECT_EQ(fh.Fh_Hasta, "nada");
}

} // namespace
