// Stored texts as lists, labels and the banner show them.
#include "texto_aislado.h"

#include <QList>

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QChar kFsi(0x2068), kPdi(0x2069), kRlo(0x202E), kRli(0x2067);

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
        {"invertido", "ANA" + QString(kRlo) + "ZEREP", kFsi + QString("ANA") + kRlo + "ZEREP" + kPdi},
        {"de derecha a izquierda", hebreo, kFsi + hebreo + kPdi},
        {"digitos arabigos", QString::fromUtf8("Nº ١٢"), kFsi + QString::fromUtf8("Nº ١٢") + kPdi},
        // A closing mark of the value's own would end the isolate early.
        {"cierre suelto", QString(kPdi) + kRlo + "X", kFsi + QString(kRlo) + "X" + kPdi},
        // An isolate the value opens is closed before the value's end.
        {"aislamiento abierto", "A" + QString(kRli) + "B", kFsi + QString("A") + kRli + "B" + kPdi + kPdi},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(TextoAislado(c.valor), c.mostrado);
    }
}

} // namespace
