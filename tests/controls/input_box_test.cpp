// Input boxes: the answer as typed, password echo, pictures and the numeric filter.
#include "guion_modal.h"
#include "input_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Drives the two input boxes in different ways. clsInputBox blocks inside Abrir, so GuionModal is
// given a function that works on the open dialog, and the values it copies out are checked after
// Abrir returns. FrmQvInputBox is used directly: Teclear sends it key events or its buttons are
// clicked, then its text and pAcepto are read. The last case shows both windows to check their
// fixed size.
void Teclear(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
        // Qt's key codes for letters and digits equal the character code of the capital, so 'a'
        // becomes Key_A. Backspace has no such match and is mapped by hand.
        const int tecla = c == u'\b' ? int(Qt::Key_Backspace) : int(c.toUpper().unicode());
        QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &p);
    }
}

TEST(InputBox, DevuelveLoTecleadoSinRecortar) {
    clsInputBox caja;
    caja.Titulo = "Clave";
    caja.TextoDetalle = "<b>Ingrese</b>";
    caja.PassWordChar = "*";
    caja.RespuestaDefault = "x";
    caja.Icono = 3;
    QString titulo, detalle, imagen;
    QLineEdit::EchoMode eco = QLineEdit::Normal;
    GuionModal guion([&](QDialog& d) {
        // The cast relies on Abrir opening a FrmInputBox; nothing checks it at run time.
        auto& f = static_cast<FrmInputBox&>(d);
        titulo = f.windowTitle();
        detalle = f.lblDescripcion->text();
        imagen = f.ImagenMostrada();
        eco = f.txtfields->echoMode();
        EXPECT_EQ(f.txtfields->text(), "x");
        f.txtfields->setText("  s3creta ");
        f.CmdAceptar->click();
    });
    EXPECT_EQ(caja.Abrir(), "  s3creta ");
    EXPECT_EQ(titulo, "Clave");
    EXPECT_EQ(detalle, "<b>Ingrese</b>");
    EXPECT_EQ(imagen, "ImgCandado");
    EXPECT_EQ(eco, QLineEdit::Password);
    // the object keeps its properties for the next question
    EXPECT_EQ(caja.Abrir(), "  s3creta ");
    // The same function answered both questions and found "x" in the field each time, so the typed
    // answer did not replace RespuestaDefault.
    EXPECT_EQ(guion.veces, 2);
}

TEST(InputBox, CancelarYVaciaDanTextoVacio) {
    clsInputBox caja;
    // A default that is not empty shows that cancelling returns an empty text and not the proposed
    // answer.
    caja.RespuestaDefault = "algo";
    {
        GuionModal guion([](QDialog& d) { static_cast<FrmInputBox&>(d).CmdCancelar->click(); });
        EXPECT_EQ(caja.Abrir(), "");
    }
    {
        GuionModal guion([](QDialog& d) { d.reject(); });   // Esc
        EXPECT_EQ(caja.Abrir(), "");
    }
    clsInputBox vacia;
    // Both variables start with values the checks below reject, so they pass only if the function
    // really ran on the dialog.
    QString imagen = "?";
    QLineEdit::EchoMode eco = QLineEdit::Password;
    GuionModal guion([&](QDialog& d) {
        auto& f = static_cast<FrmInputBox&>(d);
        imagen = f.ImagenMostrada();
        eco = f.txtfields->echoMode();
        f.CmdAceptar->click();
    });
    EXPECT_EQ(vacia.Abrir(), "");
    EXPECT_EQ(imagen, "");
    EXPECT_EQ(eco, QLineEdit::Normal);
}

TEST(InputBox, ImagenPorIcono) {
    const struct { int icono; QString imagen; } casos[] = {
        {0, ""}, {1, "ImgCortaplumas"}, {2, "ImgConfiguracion"}, {3, "ImgCandado"},
        {4, ""}, {5, "Imgusuarios"},   {6, "imgLibro"},         {9, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(clsInputBox::ImagenDeIcono(c.icono), c.imagen) << c.icono;
}

TEST(QvInputBox, FiltroNumerico) {
    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end.
    const QLocale previo;
    // With limit 1, letters and blanks are dropped and either separator becomes the locale's:
    // "12.5" turns into "12,5" for Argentina. The filter looks at characters and not at the
    // number, so "--1..2" passes. With limit 0 the text stays as typed.
    const struct { QLocale locale; int limite; QString tecleado, esperado; } casos[] = {
        {QLocale(QLocale::Spanish, QLocale::Argentina), 1, "12.5", "12,5"},
        {QLocale::c(), 1, "12,5", "12.5"},
        {QLocale::c(), 1, "a1 b2", "12"},
        {QLocale::c(), 1, "--1..2", "--1..2"},
        {QLocale::c(), 1, "123\b", "12"},
        {QLocale::c(), 0, "a b,1", "a b,1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado.toStdString());
        QLocale::setDefault(c.locale);
        FrmQvInputBox f;
        f.pLimiteIngreso = c.limite;
        Teclear(f.txtfields, c.tecleado);
        EXPECT_EQ(f.txtfields->text(), c.esperado);
        EXPECT_FALSE(f.pAcepto);
    }
    QLocale::setDefault(previo);
}

TEST(QvInputBox, AceptarYCancelar) {
    FrmQvInputBox f;
    f.CmdAceptar->click();
    EXPECT_TRUE(f.pAcepto);
    // The same form is used for both clicks, so Cancel has to clear the flag that Accept set.
    f.CmdCancelar->click();
    EXPECT_FALSE(f.pAcepto);
}

} // namespace

namespace {

// A fixed border, as both windows have: the window system gets one size,
// the operator's resize changes nothing, and a long explanation reads whole.
TEST(InputBox, BordeFijoYTextoEntero) {
    for (bool numerica : {false, true}) {
        SCOPED_TRACE(numerica);
        std::unique_ptr<FrmCajaEntrada> f;
        if (numerica) f = std::make_unique<FrmQvInputBox>();
        else f = std::make_unique<FrmInputBox>();
        f->lblDescripcion->setText(QString::fromUtf8("Ingrese la clave del supervisor para autorizar la anulación del "
                                                     "comprobante; sin ella la operación no se realiza."));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        const QSize tamano = f->size();
        ASSERT_TRUE(f->windowHandle());
        EXPECT_EQ(f->windowHandle()->minimumSize(), tamano);
        EXPECT_EQ(f->windowHandle()->maximumSize(), tamano);
        f->resize(tamano + QSize(300, 200));
        QApplication::processEvents();
        EXPECT_EQ(f->size(), tamano);
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // lower label would cut off its last lines.
        EXPECT_GE(f->lblDescripcion->height(), f->lblDescripcion->heightForWidth(f->lblDescripcion->width()));
        f->hide();
    }
}

} // namespace
