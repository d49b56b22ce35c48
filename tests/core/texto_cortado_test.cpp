// A text cut to a column's width: counted as the column counts (code
// points), cut between whole characters only, never half of a surrogate
// pair nor a letter without its accent.

#include "texto_cortado.h"
#include "utilidades.h"

#include <gtest/gtest.h>
#include "qstring_gtest.h"

namespace {

const QString kCara = QString::fromUtf8("😀");              // one character, two UTF-16 units
const QString kAcento = QString::fromUtf8("e\u0301");       // e + combining acute: one character as read, two code points
const QString kPulgar = QString::fromUtf8("👍🏽");           // emoji + skin-tone modifier
const QString kFamilia = QString::fromUtf8("👩\u200d👩\u200d👧"); // a ZWJ sequence
const QString kBandera = QString::fromUtf8("🇦🇷");          // two regional indicators

QString G(int n) { return QString(n, u'G'); }

} // namespace

TEST(TextoCortado, CuentaComoLaColumna) {
    EXPECT_EQ(CaracteresDe(u""), 0);
    EXPECT_EQ(CaracteresDe(u"ñandú"), 5);
    EXPECT_EQ(CaracteresDe(kCara), 1);
    EXPECT_EQ(CaracteresDe(G(99) + kCara + "X"), 101);
    EXPECT_EQ(CaracteresDe(kAcento), 2);
    EXPECT_EQ(CaracteresDe(kBandera), 2);
}

TEST(TextoCortado, CortaSoloEntreCaracteresEnteros) {
    struct Caso {
        const char* nombre;
        QString texto;
        int maximo;
        QString esperado;
    };
    const Caso casos[] = {
        {"cabe entero", "abc", 5, "abc"},
        {"justo", "abc", 3, "abc"},
        {"corto ASCII", "abcdef", 3, "abc"},
        {"cero", "abc", 0, ""},
        {"el emoji en el borde entra entero", G(99) + kCara + "X", 100, G(99) + kCara},
        {"el emoji que no entra queda afuera entero", G(100) + kCara, 100, G(100)},
        {"emoji al empezar", kCara + "abc", 1, kCara},
        {"letra con su acento", "cafe\u0301 con leche", 5, "cafe\u0301"},
        {"la letra sin lugar para su acento queda afuera", "cafe\u0301", 4, "caf"},
        {"emoji con su tono de piel", "ok" + kPulgar + "!", 3, "ok"},
        {"emoji con su tono, con lugar", "ok" + kPulgar + "!", 4, "ok" + kPulgar},
        {"secuencia ZWJ entera o nada", "a" + kFamilia, 4, "a"},
        {"bandera: los dos indicadores juntos", "x" + kBandera + kBandera, 4, "x" + kBandera},
        {"CR LF no se separa", "ab\r\ncd", 3, "ab"},
        {"mitad de un par suelta se descarta", QString("ab") + QChar(0xD83D) + "cd", 3, "abc"},
        {"mitad baja suelta al empezar", QString(QChar(0xDE00)) + "xyz", 2, "xy"},
        {"ñ y vocales acentuadas son una letra", QString::fromUtf8("ñandú relleno"), 5, QString::fromUtf8("ñandú")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString r = CortarTexto(c.texto, c.maximo);
        EXPECT_EQ(r, c.esperado);
        EXPECT_LE(CaracteresDe(r), c.maximo);
        EXPECT_FALSE(TieneSurrogadosSueltos(r));
        // Valid UTF-8 both ways: nothing the server would refuse.
        EXPECT_EQ(QString::fromUtf8(r.toUtf8()), r);
    }
}

TEST(TextoCortado, AjustarAnchoLlenaHastaLosCaracteresDeLaColumna) {
    struct Caso {
        const char* nombre;
        QString texto;
        int n;
        QString esperado;
    };
    const Caso casos[] = {
        {"corto se llena", "abc", 5, "abc  "},
        {"largo se corta", "abcdef", 3, "abc"},
        {"concepto de cien con el emoji en el borde", G(99) + kCara + "X", 100, G(99) + kCara},
        {"emoji corto se llena por caracteres", kCara, 3, kCara + "  "},
        {"acento sin lugar: se llena con un blanco", "cafe\u0301", 4, "caf "},
        {"cero", "abc", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString r = Utilidades::AjustarAncho(c.texto, c.n);
        EXPECT_EQ(r, c.esperado);
        EXPECT_EQ(CaracteresDe(r), c.n);
    }
}

TEST(TextoCortado, AbreviarYPartir) {
    EXPECT_EQ(Abreviar(u"abc", 3), "abc");
    EXPECT_EQ(Abreviar(u"abcd", 3), "abc...");
    EXPECT_EQ(Abreviar(G(2) + kCara, 3), G(2) + kCara);
    EXPECT_EQ(Abreviar(G(2) + kCara + kCara, 3), G(2) + kCara + "...");
    EXPECT_EQ(Abreviar(G(3) + kCara, 3), G(3) + "...");
    EXPECT_EQ(Abreviar(kAcento + kAcento, 3), kAcento + "...");

    EXPECT_EQ(PartirTexto(u"", 3), QStringList());
    EXPECT_EQ(PartirTexto(u"abcdefg", 3), (QStringList{"abc", "def", "g"}));
    EXPECT_EQ(PartirTexto(G(2) + kCara + kCara + "x", 3), (QStringList{G(2) + kCara, kCara + "x"}));
    EXPECT_EQ(PartirTexto("ab" + kAcento + "cd", 3), (QStringList{"ab", kAcento + "c", "d"}));
}

TEST(TextoCortado, UnTextoLargoSeCortaPorSuComienzo) {
    // A reply of megabytes cut to its first characters: the result is the
    // beginning, whatever lies after it (unpaired surrogates included).
    QString largo = "ab" + kCara;
    largo += QString(4 * 1024 * 1024, QChar(0xD800));
    EXPECT_EQ(CortarTexto(largo, 3), "ab" + kCara);
    EXPECT_EQ(CortarTexto(largo, 2), "ab");
    EXPECT_EQ(Abreviar(largo, 2), "ab...");
}
