/*
 * Checks how codes are assigned: to plain tables, to families by their parent, and to colours and
 * sizes. The first tests feed plain functions with the codes in use and need no database; the
 * ElCodigoPrueba ones run ServicioCodigos on a real connection, once per engine. ElCodigo takes
 * its text by reference and may rewrite it, so valor is assigned anew before each call. Within a
 * database test the rows made by one call are the starting point of the next, so the order of the
 * calls matters.
 */
#include "codigos_articulo.h"

#include "base_prueba.h"
#include "conexiondatos.h"
#include "dialogos.h"

#include <QMap>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace CodigosArticulo;

namespace {

// The highest code per leading character, as the table would give it.
QString Siguiente(const QStringList& usados) {
    // The callback answers with the highest code for one leading character. A blank counts as one:
    // "   5" and "  10" both fall under it, "  10" is the higher, and its successor is " 011".
    return NuevoCodigoDesde([&](QChar l) {
        QStringList conPrefijo;
        for (const QString& u : usados)
            if (u.startsWith(l)) conPrefijo << u;
        return MaximoTexto(conPrefijo);
    });
}

// Nine codes, "1999" to "9999", each the last of its digit's range, so the next free code has to
// begin with a letter.
QStringList TodosLosDigitos() {
    QStringList r;
    for (char d = '1'; d <= '9'; ++d) r << QString(QChar(d)) + "999";
    return r;
}

} // namespace

TEST(NuevoCodigo, RangosDeCodigosDeCuatro) {
    struct Caso {
        const char* nombre;
        QStringList usados;
        QString esperado;
    };
    // The successor keeps the first character and fills the other three with zeros: "   5" gives "
    // 006". Letters are tried from A onwards and the first with room wins, so with the digits full
    // "C041" alone gives "A001", not "C042".
    const Caso casos[] = {
        {"tabla vacia", {}, "1000"},
        {"sucesor de un codigo con blanco", {"   5"}, " 006"},
        {"el mayor con blanco es numerico", {"   5", "  10"}, " 011"},
        {"blancos llenos pasan a digitos", {" 999"}, "1000"},
        {"sin blancos no se crean", {"1000", "1001"}, "1002"},
        {"1999 salta al 2", {"1999"}, "2000"},
        {"digitos llenos pasan a letras", TodosLosDigitos(), "A001"},
        {"letra llena pasa a la siguiente", TodosLosDigitos() + QStringList{"A999"}, "B001"},
        {"sucesor con letra", TodosLosDigitos() + QStringList{"C041"}, "A001"},
        {"letra con sucesor", TodosLosDigitos() + QStringList{"A041"}, "A042"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Siguiente(c.usados), c.esperado);
    }
}

TEST(NuevoCodigo, EspacioAgotadoEsVacio) {
    QStringList usados = TodosLosDigitos();
    for (char l = 'A'; l <= 'Z'; ++l) usados << QString(QChar(l)) + "999";
    // Stops at y to leave z as the last range with room. Once "z999" is used too, the result is
    // empty text, not an exception; ElCodigo turns that into an error.
    for (char l = 'a'; l <= 'y'; ++l) usados << QString(QChar(l)) + "999";
    EXPECT_EQ(Siguiente(usados), "z001");
    usados << "z999";
    EXPECT_EQ(Siguiente(usados), "");
}

TEST(NuevoCodigo, FamiliasPorPadre) {
    // The width is that of the whole code, parent included: parent "01" at width 4 leaves two
    // digits, hence "0101". A null highest code means none is in use, so numbering starts at 1.
    EXPECT_EQ(NuevoCodigoFamiliaDesde("", 2, QVariant()), "01");
    EXPECT_EQ(NuevoCodigoFamiliaDesde("", 4, QVariant()), "0001");
    EXPECT_EQ(NuevoCodigoFamiliaDesde("01", 4, QVariant()), "0101");
    EXPECT_EQ(NuevoCodigoFamiliaDesde("01", 4, QVariant("0101")), "0102");
    EXPECT_EQ(NuevoCodigoFamiliaDesde("", 2, QVariant("07")), "08");
    // After "01" only two digits are left, and 99 + 1 needs three. Here a full range throws,
    // unlike NuevoCodigoDesde.
    EXPECT_THROW(NuevoCodigoFamiliaDesde("01", 4, QVariant("0199")), ErrorBaseDatos);
    EXPECT_THROW(NuevoCodigoFamiliaDesde("", 2, QVariant("99")), ErrorBaseDatos);
}

TEST(ElCodigo, Sexo) {
    // The first character decides, whatever its case. " M" gives "U" because the leading blank is
    // not trimmed, and empty text gives "F".
    const QMap<QString, QString> casos = {{"femenino", "F"}, {"", "F"},      {"Izquierda", "I"}, {" M", "U"},
                                          {"MAN", "M"},      {"derecho", "D"}, {"otro", "U"},     {"FEMALE", "F"}};
    // This connection is never opened, so the answers below have to come without the database.
    ConexionDatos sinAbrir;
    ServicioCodigos servicio(sinAbrir);
    for (auto it = casos.cbegin(); it != casos.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QString valor = it.key();
        EXPECT_EQ(servicio.ElCodigo("Sexo", valor), it.value());
    }
    // An unknown kind gives an empty code, yet the text still loses its quotes and comma.
    QString valor = "Cuaderno 'A4', rayado";
    EXPECT_EQ(servicio.ElCodigo("otra_tabla", valor), "");
    EXPECT_EQ(valor, "Cuaderno A4 rayado");
}

class ElCodigoPrueba : public BasePrueba {};

TEST_P(ElCodigoPrueba, TablasPlanasBuscanSinMayusculasYCreanElSiguiente) {
    ServicioCodigos s(c());
    c().Ejecutar("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('   5', 'Almacen')");
    QString valor = "ALMACEN";
    EXPECT_EQ(s.ElCodigo("v_ta_rubros", valor), "   5");
    EXPECT_EQ(Filas("V_TA_RUBROS"), 1);

    valor = "Cuaderno 'A4', rayado";
    // The highest code is "   5", hence " 006". The cleaned text is both what is stored and what
    // the caller gets back.
    EXPECT_EQ(s.ElCodigo("v_ta_rubros", valor), " 006");
    EXPECT_EQ(valor, "Cuaderno A4 rayado");
    EXPECT_EQ(c().Escalar("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = ' 006'").toString(),
              "Cuaderno A4 rayado");

    // A kind spelt in other letters is the same kind; an empty table starts at 1000.
    valor = "Marca Uno";
    EXPECT_EQ(s.ElCodigo("V_TA_TipoArticulo", valor), "1000");
    valor = "marca uno";
    EXPECT_EQ(s.ElCodigo("v_ta_tipoarticulo", valor), "1000");
    valor = "Marca Dos";
    EXPECT_EQ(s.ElCodigo("V_TA_TIPOARTICULO", valor), "1001");
    EXPECT_EQ(Filas("V_TA_TIPOARTICULO"), 2);

    // Every letter, not A-Z alone: "Ñandú" and "ÑANDÚ" are one brand, one
    // family, on both engines.
    valor = QString::fromUtf8("Ñandú Pingüino");
    EXPECT_EQ(s.ElCodigo("V_TA_TIPOARTICULO", valor), "1002");
    valor = QString::fromUtf8("ÑANDÚ PINGÜINO");
    EXPECT_EQ(s.ElCodigo("V_TA_TIPOARTICULO", valor), "1002");
    valor = QString::fromUtf8("ñandú pingüino");
    EXPECT_EQ(s.ElCodigo("v_ta_tipoarticulo", valor), "1002");
    EXPECT_EQ(Filas("V_TA_TIPOARTICULO"), 3);
    // This character separates the levels of a family path, the top level first.
    const QChar sep(0xFF);
    valor = QString::fromUtf8("Lácteos") + sep + QString::fromUtf8("Crème");
    const QString familia = s.ElCodigo("v_ta_familias", valor);
    valor = QString::fromUtf8("LÁCTEOS") + sep + QString::fromUtf8("CRÈME");
    EXPECT_EQ(s.ElCodigo("v_ta_familias", valor), familia);
    EXPECT_EQ(Filas("@Admin_V_TA_FAMILIAS"), 2);
}

TEST_P(ElCodigoPrueba, CodigosAgotadosOInsercionRechazadaSonError) {
    ServicioCodigos s(c());
    // These loops use up the last code of all 61 leading characters (9 digits, 26 capitals, 26
    // small letters), so no new code is left.
    for (char d = '1'; d <= '9'; ++d)
        c().Ejecutar("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES (?, 'x')", {QString(QChar(d)) + "999"});
    for (char l = 'A'; l <= 'Z'; ++l)
        c().Ejecutar("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES (?, 'x')", {QString(QChar(l)) + "999"});
    for (char l = 'a'; l <= 'z'; ++l)
        c().Ejecutar("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES (?, 'x')", {QString(QChar(l)) + "999"});
    const int antes = Filas("V_TA_UNIDAD");
    QString valor = "NUEVA";
    EXPECT_THROW(s.ElCodigo("v_ta_Unidad", valor), ErrorBaseDatos);
    EXPECT_EQ(Filas("V_TA_UNIDAD"), antes);

    // An insert the database refuses, called alone: its error in a box (OK,
    // the program's title), and the code comes back all the same; no row.
    if (c().motor() == Motor::SQLite) {
        ASSERT_TRUE(QSqlQuery(c().Base()).exec(
            "CREATE TRIGGER RECHAZA_RUBRO BEFORE INSERT ON V_TA_RUBROS BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
    }
    valor = QString(300, 'x');
    dialogos->mostrados.clear();
    EXPECT_EQ(s.ElCodigo("v_ta_rubros", valor), "1000");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_FALSE(dialogos->mostrados[0].texto.isEmpty());
    EXPECT_EQ(dialogos->mostrados[0].estilo & 0xF, Estilo::SoloAceptar);
    EXPECT_EQ(Filas("V_TA_RUBROS"), 0);
    EXPECT_FALSE(c().EnTransaccion());

    // Inside a save's transaction the refusal is the save's: it throws.
    dialogos->mostrados.clear();
    {
        // The block bounds the transaction: t goes out of scope unconfirmed before the rows are
        // counted.
        Transaccion t(c());
        valor = QString(300, 'x');
        EXPECT_THROW(s.ElCodigo("v_ta_rubros", valor), ErrorBaseDatos);
    }
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    EXPECT_EQ(Filas("V_TA_RUBROS"), 0);
}

TEST_P(ElCodigoPrueba, FamiliasSeBuscanPorSuNivel) {
    ServicioCodigos s(c());
    const QChar sep(0xFF);
    // In an empty table one path makes both levels, "01" and "0101", and valor is left with the
    // last level alone.
    QString valor = QString("Bebidas") + sep + "Gaseosas";
    EXPECT_EQ(s.ElCodigo("v_ta_familias", valor), "0101");
    EXPECT_EQ(valor, "Gaseosas");
    valor = QString("BEBIDAS") + sep + "Aguas";
    EXPECT_EQ(s.ElCodigo("v_ta_familias", valor), "0102");
    // A description already at its level is that family, whatever the
    // parent named in the path; the parent itself is still made.
    valor = QString("Limpieza") + sep + "Gaseosas";
    EXPECT_EQ(s.ElCodigo("v_ta_familias", valor), "0101");
    EXPECT_EQ(c().Escalar("SELECT IDFAMILIA FROM @Admin_V_TA_FAMILIAS WHERE DESCRIPCION = 'Limpieza'").toString(), "02");
    // A level without parent numbers over all its width.
    valor = QString(" ") + sep + "Sueltos";
    // With no parent the highest code of the whole level counts: "0102" is followed by "0103",
    // although that reads as a child of "01".
    EXPECT_EQ(s.ElCodigo("v_ta_familias", valor), "0103");
    valor = QString("Limpieza") + sep + "Lavandina";
    EXPECT_EQ(s.ElCodigo("v_ta_familias", valor), "0201");
    valor = QString(" ") + sep + " ";
    EXPECT_EQ(s.ElCodigo("v_ta_familias", valor), "");
    // Bebidas, Gaseosas, Aguas, Limpieza, Sueltos and Lavandina; the path of blank levels added
    // nothing.
    EXPECT_EQ(Filas("@Admin_V_TA_FAMILIAS"), 6);
}

TEST_P(ElCodigoPrueba, ColoresYTallesNumeranAparte) {
    ServicioCodigos s(c());
    QString valor = "Rojo";
    // These codes are numbers right-aligned in 25 characters, and colours and sizes each start at
    // 1.
    const QString uno = QString(24, ' ') + "1";
    EXPECT_EQ(s.ElCodigo("Color", valor), uno);
    valor = "Azul";
    EXPECT_EQ(s.ElCodigo("COLOR", valor), QString(24, ' ') + "2");
    valor = "ROJO";
    EXPECT_EQ(s.ElCodigo("color", valor), uno);
    valor = " XL ";
    EXPECT_EQ(s.ElCodigo("Talle", valor), uno);
    valor = "   ";
    EXPECT_EQ(s.ElCodigo("Talle", valor), "");
    // A key that only looks like the prefix to an unescaped LIKE is not a colour.
    c().Ejecutar("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, Descripcion) VALUES ('DATOS', 'COLORXARTX9', "
                 "'Verde', '                       99')");
    // In a LIKE pattern "_" matches any character, so COLOR_ART_ would also match COLORXARTX. If
    // that row counted, "Verde" would be found there with code 99 instead of getting 3.
    valor = "Verde";
    EXPECT_EQ(s.ElCodigo("Color", valor), QString(24, ' ') + "3");
    EXPECT_EQ(c().Escalar("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'TALLE_ART_XL'").toString(), "XL");
    // The key carries the value as it was given, after the prefix.
    EXPECT_EQ(c().Escalar("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'COLOR_ART_Rojo'").toString(), "Rojo");
    EXPECT_EQ(Filas("TA_CONFIGURACION", "Clave = 'COLOR_ART_Azul'"), 1);
    // Rojo, Azul and Verde, plus the look-alike row inserted above.
    EXPECT_EQ(Filas("TA_CONFIGURACION", "Clave LIKE 'COLOR%'"), 4);
}

RENDALIA_EN_AMBOS_MOTORES(ElCodigoPrueba);
