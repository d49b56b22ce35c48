// Stored texts as lists, labels and the banner show them.
#include "texto_aislado.h"

#include <QFont>
#include <QList>
#include <QTextLayout>
#include <gtest/gtest.h>
#include "qstring_gtest.h"

namespace {

const QChar kFsi(0x2068), kPdi(0x2069), kRlo(0x202E), kRli(0x2067), kRlm(0x200F), kLre(0x202A), kPdf(0x202C);

TEST(TextoAislado, SoloLoQuePuedeReordenarSeAisla) {
    struct Caso {
        const char* nombre;
        QString valor, mostrado;
    };
    const QString hebreo = QString::fromUtf8("שלום");
    const QList<Caso> casos{
        {"vacio", "", ""},
        {"latino", QString::fromUtf8("ÑANDÚ S.R.L. 1/2 (x)"), QString::fromUtf8("ÑANDÚ S.R.L. 1/2 (x)")},
        {"fuera del plano basico", QString::fromUtf8("CAFÉ 😀"), QString::fromUtf8("CAFÉ 😀")},
        // The value's own controls are left out: its letters in stored order.
        {"invertido", "ANA" + QString(kRlo) + "ZEREP", kFsi + QString("ANAZEREP") + kPdi},
        {"de derecha a izquierda", hebreo, kFsi + hebreo + kPdi},
        {"digitos arabigos", QString::fromUtf8("Nº ١٢"), kFsi + QString::fromUtf8("Nº ١٢") + kPdi},
        {"marca y empotrado", "A" + QString(kRlm) + "B" + kLre + "C" + kPdf, kFsi + QString("ABC") + kPdi},
        // A closing mark of the value's own would end the isolate early.
        {"cierre suelto", QString(kPdi) + kRlo + "X", kFsi + QString("X") + kPdi},
        {"aislamiento abierto", "A" + QString(kRli) + "B", kFsi + QString("AB") + kPdi},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(TextoAislado(c.valor), c.mostrado);
    }
}

// Drawn, a name with an override reads as stored, letter after letter, and
// what follows it stays after it.
TEST(TextoAislado, SeDibujaEnElOrdenGuardado) {
    const QString nombre = "ANA" + QString(kRlo) + ")2000( ZEREP";
    const QString linea = TextoAislado(nombre) + " (0002)";
    QTextLayout capa(linea, QFont());
    capa.beginLayout();
    QTextLine l = capa.createLine();
    capa.endLayout();
    qreal antes = -1;
    for (int i = 0; i < linea.size(); ++i) {
        if (linea[i] == kFsi || linea[i] == kPdi) continue;
        const qreal x = l.cursorToX(i);
        EXPECT_GT(x, antes) << i;
        antes = x;
    }
    EXPECT_EQ(SinControlesDeDireccion(nombre), QString("ANA)2000( ZEREP"));
}

// A stored text in a one-line cell: each line break, of any kind, is one
// visible mark; a text without breaks is left as it is.
TEST(TextoDeUnaLinea, CadaSaltoEsUnaMarca) {
    const QString marca(QChar(0x21B5));
    const QList<std::pair<QString, QString>> casos{
        {"", ""},
        {"ALMACEN TABO", "ALMACEN TABO"},
        {"ALMACEN\nTABO", "ALMACEN" + marca + "TABO"},
        {"ALMACEN\r\nTABO", "ALMACEN" + marca + "TABO"},
        {"ALMACEN\rTABO", "ALMACEN" + marca + "TABO"},
        {"A\n\nB", "A" + marca + marca + "B"},
        {"A\r\rB", "A" + marca + marca + "B"},
        {"A\n\rB", "A" + marca + marca + "B"},
        {"A" + QString(QChar(0x2028)) + "B" + QChar(0x2029) + "C", "A" + marca + "B" + marca + "C"},
        {"A" + QString(QChar(0x85)) + "B\vC\fD", "A" + marca + "B" + marca + "C" + marca + "D"},
        {"FIN\n", "FIN" + marca},
        {"TAB\tSIGUE", "TAB\tSIGUE"},
    };
    for (const auto& [valor, mostrado] : casos) {
        SCOPED_TRACE(valor.toStdString());
        EXPECT_EQ(TextoDeUnaLinea(valor), mostrado);
    }
}

} // namespace
