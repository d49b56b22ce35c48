// Core pieces checked on their own: the regional currency digits, the
// command runner of the connection dialog, and stored data shown as plain
// text in the program's labels and message boxes.
#include "dialogos_qt.h"
#include "dll_display.h"
#include "estilo_form.h"
#include "formatos.h"
#include "frm_acceso.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(DigitosMoneda, LosDeLaConfiguracionRegional) {
    // The default locale is shared by the whole process, so it is kept here and put back before
    // the last check.
    const QLocale previa;
    struct Caso { QLocale::Language idioma; QLocale::Territory pais; int digitos; };
    const Caso casos[] = {
        {QLocale::Spanish, QLocale::Argentina, 2},
        {QLocale::Japanese, QLocale::Japan, 0},
        {QLocale::Spanish, QLocale::Chile, 0},
        {QLocale::Arabic, QLocale::Kuwait, 3},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QLocale(caso.idioma, caso.pais).name().toStdString());
        QLocale::setDefault(QLocale(caso.idioma, caso.pais));
        EXPECT_EQ(DigitosMonedaRegional(), caso.digitos);
    }
    // The configured decimals at 0 fall back to the regional ones.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(FmtMoneda("1234.5", 0, true), "1,234") << "half to even";
    QLocale::setDefault(previa);
    // Holds only if the locale the tests started under groups with a dot, uses a decimal comma and
    // gives its currency two digits.
    EXPECT_EQ(FmtMoneda("1234.5", 0, true), "1.234,50");
}

TEST(EjecutarCmdRegDB, EsperaElFinYDiceSiNoPudoIniciar) {
    bool atendida = false;
    // The command sleeps for half a second, so this timer can fire before the call returns only if
    // the wait keeps processing events.
    QTimer::singleShot(100, [&] { atendida = true; });
    QString error = "previo";
    // The result tells whether the command could start, not how it ended: exit status 3 still
    // gives true and leaves the error text alone.
    EXPECT_TRUE(frmAcceso::EjecutarCmdRegDB("sh -c \"sleep 0.5; exit 3\"", &error));
    EXPECT_TRUE(atendida) << "the windows keep answering while it waits";
    EXPECT_EQ(error, "previo");
    EXPECT_FALSE(frmAcceso::EjecutarCmdRegDB("/no/existe/odbc_xq Server=x;DB=y;", &error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
    // Cleared so that the message of the previous failure cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(frmAcceso::EjecutarCmdRegDB("   ", &error));
    EXPECT_EQ(error, "Error al ejecutar el comando");
}

TEST(TextoPlano, UnNombreHostilSeMuestraComoSeEscribio) {
    const QString hostil = "<b>VENDEDOR</b> <img src=x>";
    // The dialog service's message box.
    DialogosQt dialogos;
    QString mostrado;
    // Starts as rich text so that the check below fails if no box was found.
    Qt::TextFormat formato = Qt::RichText;
    // Queued before Mensaje because that call blocks until the box is answered; the timer runs
    // inside the box's own event loop, reads it and accepts it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* caja = qobject_cast<QMessageBox*>(w); caja && caja->isVisible()) {
                mostrado = caja->text();
                formato = caja->textFormat();
                caja->accept();
            }
    });
    dialogos.Mensaje("Vendedor " + hostil, 0, "Atencion");
    // The format matters as much as the text: text() returns the string as it was set even when
    // the widget would draw its tags as markup.
    EXPECT_EQ(formato, Qt::PlainText);
    EXPECT_TRUE(mostrado.contains(hostil));

    // The status bar panels and the progress banner.
    QMainWindow forma;
    CargaBarraEstado(forma.statusBar(), hostil);
    auto* mensaje = forma.statusBar()->findChild<QLabel*>("MENSAJE");
    // Stops the test here if the label is missing, since the next lines use the pointer.
    ASSERT_TRUE(mensaje);
    EXPECT_EQ(mensaje->textFormat(), Qt::PlainText);
    EXPECT_EQ(mensaje->text(), hostil);
    Dll_Display cartel;
    bool cancelado = false;
    cartel.CartelInicio("Grabando", 0);
    cartel.CartelMostrar(cancelado, QVariant(hostil), QVariant(), QVariant());
    bool visto = false;
    // Looks through the widgets of the whole application, and each label showing the name must be
    // plain text, so a single rich one fails the test.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->text() == hostil) {
            visto = true;
            EXPECT_EQ(l->textFormat(), Qt::PlainText);
        }
    EXPECT_TRUE(visto);
    cartel.CartelCerrar();
}
