#include "enlaces.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

using namespace visor;

namespace {

struct Registro : AperturaVisores {
    QStringList abiertos;
    static QString P(const PartesEnlace& p) { return p.tc + "|" + p.sucursal + "|" + p.numero + "|" + p.letra; }
    void AbrirStock(const PartesEnlace& p, bool v) override { abiertos << "STOCK " + P(p) + (v ? " V" : " C"); }
    void AbrirComprobante(const PartesEnlace& p, bool v, const QString& cuenta) override {
        abiertos << "CPTE " + P(p) + (v ? " V" : " C") + " [" + cuenta + "]";
    }
    void AbrirRecibo(const PartesEnlace& p, bool v) override { abiertos << "RECIBO " + P(p) + (v ? " V" : " C"); }
    void AbrirAsiento(const PartesEnlace& p, const QString& cuenta) override {
        abiertos << "ASIENTO " + P(p) + " [" + cuenta + "]";
    }
};

} // namespace

TEST(DespachoEnlaces, TablaDeCasos) {
    struct Caso {
        QString direccion;
        bool cancela;
        QString abre; // empty: nothing opens
    };
    const Caso casos[] = {
        {DestinoComprobante("IR", "0002", "00000009", "A"), true, "STOCK IR|0002|00000009|A V"},
        {DestinoComprobante("OT", "0001", "00000031", "X"), true, "CPTE OT|0001|00000031|X V []"},
        {DestinoComprobante("FC", "0001", "00001234", "A"), true, "CPTE FC|0001|00001234|A V []"},
        {DestinoComprobante("TKFC", "0001", "00000001", "B"), true, "CPTE TKFC|0001|00000001|B V []"},
        {DestinoComprobante("FCC", "0003", "00000077", "B"), true, "CPTE FCC|0003|00000077|B C []"},
        {DestinoComprobante("OC", "0003", "00000001", "X"), true, "CPTE OC|0003|00000001|X C []"},
        {DestinoComprobante("CBCT", "0001", "00000055", "X"), true, "RECIBO CBCT|0001|00000055|X V"},
        {DestinoComprobante("OPG", "0001", "00000002", "X"), true, "RECIBO OPG|0001|00000002|X V"},
        {DestinoComprobante("NCPE", "0001", "00000003", "X"), true, "ASIENTO NCPE|0001|00000003|X []"},
        {DestinoAsiento("FC", "0001", "00001234", "A"), true, "ASIENTO FC|0001|00001234|A []"},
        {DestinoComprobante("AJP", "0001", "00000001", "X"), true, ""},
        // Lower case markers and type: recognised, the type handed on as written.
        {"_tc_fc_sucursal_0001_numero_00001234_letra_a", true, "CPTE fc|0001|00001234|a V []"},
        {"_ver_asientotc_cb_sucursal_0001_numero_00000055_letra_x", true, "ASIENTO cb|0001|00000055|x []"},
        // The page folder before the target, as a resolved address carries it.
        {"file:///tmp/rendalia-0/" + DestinoComprobante("NC", "0001", "00000002", "A"), true,
         "CPTE NC|0001|00000002|A V []"},
        // Malformed: nothing opens, no crash.
        {"_TC_FC", true, ""},
        {"_TC_FC_NUMERO_1_SUCURSAL_2_LETRA_A", true, ""},
        {"_TC__SUCURSAL__NUMERO__LETRA_", true, ""},
        {"_VER_ASIENTOTC_", true, ""},
        {"_LETRA__NUMERO__SUCURSAL__TC_", true, ""},
        // Any other address is left alone.
        {"https://example.com/", false, ""},
        {"Style.css", false, ""},
        {"", false, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.direccion.toStdString());
        Registro r;
        const Despacho d = DespacharEnlace(k.direccion, &r);
        EXPECT_EQ(d.cancelar, k.cancela);
        EXPECT_EQ(r.abiertos, k.abre.isEmpty() ? QStringList() : QStringList{k.abre});
    }
    // Without the drill-down viewers installed a link opens nothing.
    EXPECT_TRUE(DespacharEnlace(DestinoComprobante("FC", "0001", "1", "A"), nullptr).cancelar);
}

TEST(DespachoEnlaces, PartesConMarcasYBlancos) {
    const QString d = DestinoComprobante("FC", "00 1", "_LETRA_", "A B");
    EXPECT_FALSE(d.contains(' '));
    const auto e = CortarEnlace(d);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->partes.tc, "FC");
    EXPECT_EQ(e->partes.sucursal, "00 1");
    EXPECT_EQ(e->partes.numero, "_LETRA_");
    EXPECT_EQ(e->partes.letra, "A B");
    EXPECT_EQ(Ancla("_TC_X"), "<A HREF=\"_TC_X\">");
}

// A route link ("VJ", its date as branch and number) is encoded once: "/"
// travels as "%2F", never "%252F". What the browser hands on (a normalised
// URL, "%5F" turned into "_") still cuts into the parts written, markers in
// a value included. VJ itself belongs to no viewer: it opens nothing.
TEST(DespachoEnlaces, PartesCodificadasUnaVez) {
    const QString vj = DestinoComprobante("VJ", "14/1", "2/2026", "");
    EXPECT_EQ(vj, "_TC_VJ_SUCURSAL_14%2F1_NUMERO_2%2F2026_LETRA_");
    Registro r;
    const Despacho d = DespacharEnlace(QUrl(vj).toString(QUrl::FullyEncoded), &r);
    EXPECT_TRUE(d.cancelar);
    EXPECT_EQ(Registro::P(d.partes), "VJ|14/1|2/2026|");
    EXPECT_TRUE(r.abiertos.isEmpty());

    const struct { QString parte, escrita; } casos[] = {
        {"a/b c", "a%2Fb%20c"}, {"_LETRA_", "%255FLETRA%255F"}, {"%5F", "%25255F"}, {"%41", "%252541"},
        {"\"<ñ>", "%22%3C%C3%B1%3E"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.parte.toStdString());
        EXPECT_EQ(ParteEnlace(k.parte), k.escrita);
        EXPECT_EQ(DecodificarParte(ParteEnlace(k.parte)), k.parte);
        const QString url = QUrl(DestinoComprobante("FC", k.parte, "00000001", k.parte)).toString(QUrl::FullyEncoded);
        const auto e = CortarEnlace(url);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->partes.sucursal, k.parte);
        EXPECT_EQ(e->partes.letra, k.parte);
    }
}
