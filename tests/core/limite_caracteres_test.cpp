// A box limited to its column's characters: counted as the column counts (an
// emoji is one), cut between whole characters, what was there kept and what
// is put in cut to the room left.

#include "limite_caracteres.h"
#include "texto_cortado.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <gtest/gtest.h>
#include "qstring_gtest.h"

namespace {

const QString kCara = QString::fromUtf8("😀");
const QString kAcento = QString::fromUtf8("e\u0301");

struct Caso {
    const char* nombre;
    QString antes;   // the box's text
    int cursor;      // where the text is put in (UTF-16 position)
    QString puesto;  // typed or pasted there
    QString despues; // what the box keeps
};

// Limit 5 everywhere.
const Caso kCasos[] = {
    {"cabe", "ab", 2, "cd", "abcd"},
    {"al final, lo que entra", "abc", 3, "defgh", "abcde"},
    {"en el medio, lo de alrededor queda", "abcd", 2, "XYZ", "abXcd"},
    {"lleno: una tecla no agrega nada", "abcde", 5, "f", "abcde"},
    {"el emoji es un caracter", "abcd", 4, kCara, "abcd" + kCara},
    {"el emoji que no entra queda afuera entero", "abcde", 5, kCara, "abcde"},
    {"emojis pegados: los que entran", "ab", 2, kCara + kCara + kCara + kCara, "ab" + kCara + kCara + kCara},
    {"la letra sin lugar para su acento queda afuera", "abc", 3, "d" + kAcento, "abcd"},
    {"la letra con su acento", "ab", 2, kAcento + "x", "ab" + kAcento + "x"},
    {"mitad de un par suelta se descarta", "ab", 2, QString("c") + QChar(0xD83D) + "d", "abcd"},
};

} // namespace

TEST(LimiteCaracteres, LineaTomaLoQueCabe) {
    for (const Caso& k : kCasos) {
        SCOPED_TRACE(k.nombre);
        QLineEdit caja;
        caja.setText(k.antes);
        LimitarCaracteres(&caja, 5);
        EXPECT_EQ(LimiteDeCaracteres(&caja), 5);
        caja.setCursorPosition(k.cursor);
        caja.insert(k.puesto);
        EXPECT_EQ(caja.text(), k.despues);
        EXPECT_LE(CaracteresDe(caja.text()), 5);
    }
}

TEST(LimiteCaracteres, TextoTomaLoQueCabe) {
    for (const Caso& k : kCasos) {
        SCOPED_TRACE(k.nombre);
        QPlainTextEdit caja;
        caja.setPlainText(k.antes);
        LimitarCaracteres(&caja, 5);
        QTextCursor cursor = caja.textCursor();
        cursor.setPosition(k.cursor);
        cursor.insertText(k.puesto);
        EXPECT_EQ(caja.toPlainText(), k.despues);
    }
}

TEST(LimiteCaracteres, TextoPuestoPorElProgramaYCambiosDelLimite) {
    QLineEdit linea;
    LimitarCaracteres(&linea, 3);
    linea.setText("ab" + kCara + "cd");
    EXPECT_EQ(linea.text(), "ab" + kCara) << "as much as fits, the emoji whole";
    LimitarCaracteres(&linea, 2);
    EXPECT_EQ(linea.text(), "ab") << "a smaller limit cuts at once";
    LimitarCaracteres(&linea, 0);
    EXPECT_EQ(LimiteDeCaracteres(&linea), 0);
    linea.setText("abcdefgh");
    EXPECT_EQ(linea.text(), "abcdefgh") << "no limit any more";

    QPlainTextEdit texto;
    texto.setPlainText(QString(300, u'x'));
    LimitarCaracteres(&texto, 254);
    EXPECT_EQ(texto.toPlainText(), QString(254, u'x')) << "a text longer than a limit set later is cut";
    texto.setPlainText(QString(5000, u'y'));
    EXPECT_EQ(texto.toPlainText(), QString(254, u'y'));

    // An editable list box's line is limited; a validator it had is asked first.
    QComboBox lista;
    lista.setEditable(true);
    lista.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), &lista));
    LimitarCaracteres(&lista, 4);
    EXPECT_EQ(LimiteDeCaracteres(&lista), 4);
    lista.lineEdit()->insert("123456");
    EXPECT_EQ(lista.currentText(), "1234");
    lista.lineEdit()->insert("x");
    EXPECT_EQ(lista.currentText(), "1234");
}
