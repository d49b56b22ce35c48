// Fixed-width digits, batch lists and the tax authority's QR text.

#include "soporte_impresion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Impresion;

// The result is one run of digits without a separator: the whole part padded to `enteros` places,
// then `decimales` places, so 1234,5 at 13 and 2 gives 0000000001234 followed by 50. Surplus
// decimals are cut, not rounded: 5,999 at 4 and 0 gives 0005. A minus goes in front and adds a
// character. A whole part longer than its width is kept entire: 15 digits at width 13 and 2
// decimals give 17 characters.
TEST(FormateaNumeroFijo, Casos) {
    struct Caso {
        const char* numero;
        int enteros, decimales;
        const char* separador;
        const char* esperado;
    } casos[] = {
        {"1234,5", 13, 2, ",", "000000000123450"},
        {"7", 13, 6, ",", "0000000000007000000"},
        {"0,125", 13, 2, ",", "000000000000012"},
        {"-12,3", 13, 2, ",", "-000000000001230"},
        {"1234.5", 13, 2, ".", "000000000123450"},
        {"123456789012345", 13, 2, ".", "12345678901234500"},
        {"5,999", 4, 0, ",", "0005"},
        {"", 3, 2, ",", "00000"},
        {"1050.5", 13, 6, ".", "0000000001050500000"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(FormateaNumeroFijo(k.numero, k.enteros, k.decimales, k.separador), QString(k.esperado))
            << k.numero << " " << k.enteros << "/" << k.decimales;
}

// The quantities drive the list: a lot is taken when its quantity is not zero, and a blank follows
// the name. A quantity with no lot to match adds a bare blank, and a text such as x counts as
// zero. An empty lot at the start is skipped, so |L7 pairs L7 with the first quantity, while an
// empty one in the middle keeps its place and its blank.
TEST(CuentaSeriesLotes, Casos) {
    struct Caso {
        QString lotes, cantidades, esperado;
    } casos[] = {
        {"L1|L2|L3", "5|0|2", "L1 L3 "},
        {"L1|L2", "", ""},
        {"L1", "1|2", "L1  "},
        {"L1|L2|", "5|0|", "L1 "},
        {"|L7", "3", "L7 "},
        {"L1|L2", "x|4", "L2 "},
        {"L1" + QString(QChar(255)) + "|L2", "1|1", "L1 L2 "},
        {"A||B", "1|1|1", "A  B "},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(Cuenta_Series_Lotes(k.lotes, k.cantidades), k.esperado) << k.lotes.toStdString();
    QStringList items;
    // The list ends with one empty item that the count leaves out, so three lots give four items.
    // The same list goes into the three calls and comes back with just the last text's lots, not
    // added to those of the call before.
    EXPECT_EQ(Cuenta_Series_Y_Lotes("A|B|C", items), 3);
    EXPECT_EQ(items, QStringList({"A", "B", "C", ""}));
    EXPECT_EQ(Cuenta_Series_Y_Lotes("", items), 0);
    EXPECT_EQ(items, QStringList({""}));
    EXPECT_EQ(Cuenta_Series_Y_Lotes("A||B", items), 3);
    EXPECT_EQ(items, QStringList({"A", "", "B", ""}));
}

TEST(TextoQrAfip, ComprobanteConocido) {
    DatosQr d;
    d.fecha = QDate(2024, 12, 2);
    d.cuit = "30712345671";
    d.puntoVenta = 5;
    d.tipoCpte = CodigoTipoCpteAfip("FC", "A", false);
    d.numero = 1;
    // Passes the fixed-width text 000000034355000, whose last two digits are the cents; it must
    // reach the JSON as the number 343550.
    d.importe = FormateaNumeroFijo("343550.00", 13, 2, ".");
    d.moneda = "PES";
    d.cotizacion = "1";
    d.tipoDocRec = CodigoTipoDocAfip("C.U.I.T.");
    d.nroDocRec = "30709988774";
    d.codAut = "74512369875412";
    const QString texto = TextoQrAfip(d);
    const QString prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
    ASSERT_TRUE(texto.startsWith(prefijo));
    const QByteArray json = QByteArray::fromBase64(texto.mid(prefijo.size()).toLatin1());
    // Compared as bytes because a parsed QJsonObject would hide the order of the keys and the
    // spelling of the numbers.
    EXPECT_EQ(json, QByteArray("{\"ver\":1,\"fecha\":\"2024-12-02\",\"cuit\":30712345671,\"ptoVta\":5,\"tipoCmp\":1,"
                               "\"nroCmp\":1,\"importe\":343550,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":80,"
                               "\"nroDocRec\":30709988774,\"tipoCodAut\":\"A\",\"codAut\":74512369875412}"));
    EXPECT_TRUE(QJsonDocument::fromJson(json).isObject());

    // A dollar voucher with cents and a rate.
    d.importe = FormateaNumeroFijo("1234.5", 13, 2, ".");
    d.moneda = "DOL";
    // Nineteen digits with six implied decimals, 0000000001050500000, must read as 1050.5, while
    // the plain 1 used as the rate above must read as 1.
    d.cotizacion = FormateaNumeroFijo("1050.5", 13, 6, ".");
    const QJsonObject o =
        QJsonDocument::fromJson(QByteArray::fromBase64(TextoQrAfip(d).mid(prefijo.size()).toLatin1())).object();
    EXPECT_EQ(o.value("importe").toDouble(), 1234.5);
    EXPECT_EQ(o.value("ctz").toDouble(), 1050.5);
    EXPECT_EQ(o.value("moneda").toString(), "DOL");
    EXPECT_TRUE(ImagenQr(texto).startsWith("\x89PNG"));
    // The picture of the voucher's values; none without an authorisation code.
    EXPECT_TRUE(GenerarImagenQr(d).startsWith("\x89PNG"));
    // Without the code the result is an empty byte array, not a picture that carries a zero.
    d.codAut.clear();
    EXPECT_TRUE(GenerarImagenQr(d).isEmpty());
}

// The authority's codes: by type and letter (an electronic credit invoice
// its own), and by the document type's description as customers write it.
TEST(CodigosAfip, PorTipoLetraYDescripcion) {
    struct Cpte { const char* tc; const char* letra; bool fce; int codigo; };
    // Type and letter match in either case, and a trailing blank in the type does not count. A
    // credit invoice's code is the ordinary one plus 200: FC B is 6 and becomes 206. A pair
    // without a code gives 0.
    const Cpte cptes[] = {
        {"FC", "A", false, 1},    {"ND", "A", false, 2},    {"NC", "A", false, 3},    {"FC", "B", false, 6},
        {"nd", "b", false, 7},    {"NC", "B", false, 8},    {"FC", "C", false, 11},   {"ND", "C", false, 12},
        {"NC", "c", false, 13},   {"FC", "E", false, 19},   {"ND", "E", false, 20},   {"NC", "E", false, 21},
        {"FC", "M", false, 51},   {"ND", "M", false, 52},   {"NC", "M", false, 53},   {"FC", "A", true, 201},
        {"ND", "A", true, 202},   {"NC", "A", true, 203},   {"FC", "B", true, 206},   {"ND", "B", true, 207},
        {"NC", "B", true, 208},   {"FC", "C", true, 211},   {"ND", "C", true, 212},   {"NC ", "C", true, 213},
        // The authority numbers no other type, nor an E or M credit invoice.
        {"FC", "E", true, 0},     {"FC", "X", false, 0},    {"FC", "", false, 0},     {"RM", "R", false, 0},
        {"FP", "A", false, 0},    {"FCE", "A", true, 0},    {"", "A", false, 0},
        // Tickets, as the authority's table the layouts read numbers them.
        {"TKFC", "A", false, 81}, {"tkfc", "B", false, 82}, {"TK", "B", false, 83},   {"TKFC", "C", false, 0},
        {"TK", "A", false, 0},    {"TKFC", "X", false, 0}};
    for (const Cpte& k : cptes)
        EXPECT_EQ(CodigoTipoCpteAfip(k.tc, k.letra, k.fce), k.codigo) << k.tc << "-" << k.letra << " " << k.fce;
    struct Doc { const char* descripcion; int codigo; };
    // Dots, case and surrounding blanks do not count, but the whole description must match: DNI
    // EXTRANJERO falls to 99, as the empty text does. A code passed as a description, 80, is not
    // recognised.
    const Doc docs[] = {{"CUIT", 80},      {"C.U.I.T.", 80},   {" cuit. ", 80},   {"C.U.I.T", 80},  {"CUIL", 86},
                        {"C.U.I.L.", 86},  {"CDI", 87},        {"LE", 89},        {"L.E.", 89},     {"LC", 90},
                        {"L.C.", 90},      {"Pasaporte", 94},  {"DNI", 96},       {"D.N.I.", 96},   {"dni", 96},
                        {"", 99},          {"CEDULA", 99},     {"80", 99},        {"DNI EXTRANJERO", 99}};
    for (const Doc& k : docs) EXPECT_EQ(CodigoTipoDocAfip(k.descripcion), k.codigo) << k.descripcion;
    // Currencies by their description, as TA_MONEDAS writes them: the
    // authority's code, or none (never a guess).
    struct Mon { const char* descripcion; const char* codigo; };
    // The word for a currency does not decide alone: Pesos Uruguayos is 011 and not PES, and a
    // text that names two currencies gives no code. Unlike a document type's, a currency code
    // passed in, 060, comes back as it is.
    const Mon monedas[] = {{"PESOS", "PES"},         {"Peso argentino", "PES"},   {"DOLARES ESTADOUNIDENSES", "DOL"},
                           {"Dólar", "DOL"},         {"U$S", "DOL"},              {"USD", "DOL"},
                           {"EUROS", "060"},         {"euro", "060"},             {"EUR", "060"},
                           {"REALES", "012"},        {"Real brasileño", "012"},   {"LIBRAS ESTERLINAS", "021"},
                           {"Pesos Uruguayos", "011"}, {"PESOS CHILENOS", "033"}, {"Yuan", "064"},
                           {"060", "060"},           {"", ""},                    {"PATACONES", ""},
                           {"DOLARES Y EUROS", ""}};
    for (const Mon& k : monedas)
        EXPECT_EQ(CodigoMonedaAfip(QString::fromUtf8(k.descripcion)), QString(k.codigo)) << k.descripcion;
}

// The decimals stay as given, with a comma for the point, so 1234.5678 keeps its four places; a
// receipt's words, from PalabrasImporte, go to the cent instead.
TEST(TextoImporteEnLetras, ElImporteComoEstaSinRedondear) {
    struct Caso {
        const char* importe;
        const char* texto;
    } casos[] = {{"343550", "343550"}, {"1234.5", "1234,5"}, {"1234.5678", "1234,5678"}, {"20.004", "20,004"},
                 {"0.75", "0,75"}, {"-12.3", "-12,3"}};
    for (const Caso& k : casos)
        EXPECT_EQ(TextoImporteEnLetras(Moneda::DesdeTexto(k.importe)), QString(k.texto)) << k.importe;
}
