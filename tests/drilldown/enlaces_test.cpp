/*
 * Checks how a clicked address becomes an action: InterpretarEnlace takes the address and the
 * viewer it was clicked in, and returns an Enlace with the action and, for a voucher, its key cut
 * into parts. The first test runs a table of addresses through it, the second pins the per-viewer
 * rules that Reglas returns, and the third builds targets with the Destino functions and parses
 * them back. The same address can give different actions in different viewers, so a changed rule
 * may need new values in both the first and second tests.
 */
#include "enlaces_desglose.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <QStringList>

using namespace desglose;

namespace {

// One row of the table. Leaving tc empty means the key is not compared at all; setting it means
// all five parts are, and an omitted cuenta then requires the account to come back empty.
struct Caso {
    const char* nombre;
    Visor visor;
    QString direccion;
    Accion accion;
    const char* tc = "";
    const char* sucursal = "";
    const char* numero = "";
    const char* letra = "";
    const char* cuenta = "";
};

// Folder part of a link already resolved to a full address; most rows omit it and start at the
// marker.
const QString kCarpeta = "file:///tmp/rendalia-1000/";

} // namespace

TEST(EnlacesDesglose, TablaDeCasos) {
    const Caso casos[] = {
        // The voucher link on each page, cut anywhere in the address.
        {"venta en stock", Visor::Stock, kCarpeta + "_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A", Accion::Venta,
         "FC", "0001", "00001234", "A"},
        {"minusculas", Visor::Recibo, "_tc_fc_sucursal_0001_numero_00001234_letra_a", Accion::Venta, "fc", "0001",
         "00001234", "a"},
        {"compra", Visor::Asiento, "_TC_OC_SUCURSAL_0002_NUMERO_00000077_LETRA_X", Accion::Compra, "OC", "0002",
         "00000077", "X"},
        {"recibo desde el asiento", Visor::Asiento, "_TC_CB_SUCURSAL_0001_NUMERO_00000055_LETRA_X", Accion::Recibo,
         "CB", "0001", "00000055", "X"},
        {"AJP en ningun lado", Visor::Comprobante, "_TC_AJP_SUCURSAL_0001_NUMERO_00000001_LETRA_A", Accion::Nada, "AJP",
         "0001", "00000001", "A"},
        {"IR en el visor de stock", Visor::Stock, "_TC_IR_SUCURSAL_0003_NUMERO_00000009_LETRA_A", Accion::Nada, "IR",
         "0003", "00000009", "A"},
        {"IR en el comprobante", Visor::Comprobante, "_TC_IR_SUCURSAL_0003_NUMERO_00000009_LETRA_A", Accion::Stock,
         "IR", "0003", "00000009", "A"},
        {"IR en el detalle", Visor::Detalle, "_TC_IR_SUCURSAL_0003_NUMERO_00000009_LETRA_A", Accion::Stock, "IR",
         "0003", "00000009", "A"},
        {"NCPE en el stock", Visor::Stock, "_TC_NCPE_SUCURSAL_0001_NUMERO_00000001_LETRA_X", Accion::AsientoNCPE,
         "NCPE", "0001", "00000001", "X"},
        {"NCPE en el recibo", Visor::Recibo, "_TC_NCPE_SUCURSAL_0001_NUMERO_00000001_LETRA_X", Accion::Nada, "NCPE",
         "0001", "00000001", "X"},
        {"OT solo en el detalle", Visor::Detalle, "_TC_OT_SUCURSAL_0001_NUMERO_00000013_LETRA_X", Accion::Venta, "OT",
         "0001", "00000013", "X"},
        {"OT en el stock", Visor::Stock, "_TC_OT_SUCURSAL_0001_NUMERO_00000013_LETRA_X", Accion::Nada, "OT", "0001",
         "00000013", "X"},
        // With the account: one-letter letter and the account after _CUENTA_.
        {"cuenta en el comprobante", Visor::Comprobante,
         "_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_CUENTA_1120100001", Accion::Venta, "FC", "0001", "00001234",
         "A", "1120100001"},
        {"cuenta en otro visor", Visor::Asiento, "_TC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_CUENTA_1120100001",
         Accion::Venta, "FC", "0001", "00001234", "A_CUENTA_1120100001"},
        // The stock and receipt pages name a purchase voucher's account too.
        {"cuenta en el stock", Visor::Stock, "_TC_OC_SUCURSAL_0002_NUMERO_00000077_LETRA_X_CUENTA_2110200002",
         Accion::Compra, "OC", "0002", "00000077", "X", "2110200002"},
        {"cuenta en el recibo", Visor::Recibo, "_TC_OC_SUCURSAL_0002_NUMERO_00000077_LETRA_X_CUENTA_2110200002",
         Accion::Compra, "OC", "0002", "00000077", "X", "2110200002"},
        // Entry links.
        {"asiento en el stock", Visor::Stock, "_VER_ASIENTOTC_IR_SUCURSAL_0003_NUMERO_00000009_LETRA_A",
         Accion::Asiento, "IR", "0003", "00000009", "A"},
        {"asiento con cuenta", Visor::Comprobante,
         "_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A_CABCUENTA_1120100001", Accion::Asiento, "FC",
         "0001", "00001234", "A", "1120100001"},
        // The unreconciled list names the account after "_Cuenta_".
        {"asiento de la lista de pendientes", Visor::Comprobante,
         "_VER_ASIENTOTC_NCPE_SUCURSAL_0001_NUMERO_00000001_LETRA_X_Cuenta_1120100001", Accion::Asiento, "NCPE",
         "0001", "00000001", "X", "1120100001"},
        {"asiento en el asiento", Visor::Asiento, "_VER_ASIENTOTC_FC_SUCURSAL_0001_NUMERO_00001234_LETRA_A",
         Accion::Navegar},
        // Article links: only the entry and receipt viewers; they win over _TC_.
        {"articulo en el recibo", Visor::Recibo, kCarpeta + "%5CARTICULO_101", Accion::Articulo},
        {"articulo con barra", Visor::Asiento, "x\\articulo_101", Accion::Articulo},
        {"articulo y voucher", Visor::Asiento, "_TC_FC_SUCURSAL_0001_NUMERO_1_LETRA_A\\ARTICULO_101", Accion::Articulo},
        {"articulo sin barra", Visor::Recibo, "ARTICULO_101", Accion::Nada},
        {"articulo en el stock", Visor::Stock, "\\ARTICULO_101", Accion::Navegar},
        // Malformed: a later marker missing or out of order opens nothing.
        {"sin letra", Visor::Stock, "_TC_FC_SUCURSAL_0001_NUMERO_00001234", Accion::Nada},
        {"fuera de orden", Visor::Recibo, "_TC_FC_NUMERO_1_SUCURSAL_0001_LETRA_A", Accion::Nada},
        {"tc vacio", Visor::Comprobante, "_TC__SUCURSAL_0001_NUMERO_1_LETRA_A", Accion::Nada},
        {"asiento sin sucursal", Visor::Recibo, "_VER_ASIENTOTC_FC_NUMERO_1_LETRA_A", Accion::Nada},
        // Not ours: the page's own address, other pages.
        {"la propia pagina", Visor::Recibo, kCarpeta + "FrmControlDiferenciasRECIBODetalle.htm", Accion::Navegar},
        {"otra direccion", Visor::Stock, "https://example.com/", Accion::Navegar},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const Enlace e = InterpretarEnlace(k.direccion, k.visor);
        EXPECT_EQ(e.accion, k.accion);
        // Nada cancels the click too: the AJP link opens nothing, yet the browser must not follow
        // it. Only Navegar leaves the click to the browser.
        EXPECT_EQ(e.Cancelar(), k.accion != Accion::Navegar);
        // Article rows set no key and share article 101, including the one whose address also
        // holds a voucher key.
        if (k.accion == Accion::Articulo) {
            EXPECT_EQ(e.articulo, "101");
            continue;
        }
        // Rows without an expected key stop here. Rows with Nada that do set tc, such as IR in the
        // stock viewer, go on: the key must be cut even when the viewer opens nothing for that
        // voucher.
        if (QString(k.tc).isEmpty()) continue;
        EXPECT_EQ(e.tc, k.tc);
        EXPECT_EQ(e.sucursal, k.sucursal);
        EXPECT_EQ(e.numero, k.numero);
        // Where the viewer does not read accounts, the letter takes the whole tail: the Asiento
        // row expects A_CUENTA_1120100001 here and an empty cuenta, while Comprobante splits the
        // same address into A and 1120100001.
        EXPECT_EQ(e.letra, k.letra);
        EXPECT_EQ(e.cuenta, k.cuenta);
    }
}

TEST(EnlacesDesglose, ReglasPorVisor) {
    // The rows below fill these fields by position, so reordering the bools would still compile
    // but compare the wrong rules.
    struct Fila { Visor v; bool art, stock, ventas, compras, recibos, ncpe, asientos, cuenta; };
    const Fila filas[] = {
        {Visor::Stock, false, false, true, true, true, true, true, true},
        {Visor::Asiento, true, false, true, true, true, false, false, false},
        {Visor::Comprobante, false, true, true, true, true, true, true, true},
        {Visor::Recibo, true, false, true, true, true, false, true, true},
        {Visor::Detalle, false, true, true, true, true, true, true, false},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(int(f.v));
        const ReglasVisor& r = Reglas(f.v);
        EXPECT_EQ(r.articulos, f.art);
        EXPECT_EQ(r.stock, f.stock);
        EXPECT_EQ(r.ventas, f.ventas);
        EXPECT_EQ(r.compras, f.compras);
        EXPECT_EQ(r.recibos, f.recibos);
        EXPECT_EQ(r.ncpe, f.ncpe);
        EXPECT_EQ(r.asientos, f.asientos);
        EXPECT_EQ(r.cuenta, f.cuenta);
        // No column for this one: OT counts as a sale in the detail viewer alone, matching the OT
        // rows of the first test, Venta there and Nada in the stock viewer.
        EXPECT_EQ(r.otEnVentas, f.v == Visor::Detalle);
    }
}

TEST(EnlacesDesglose, PartesHostilesVuelvenIntactas) {
    // Written targets carry every part encoded; the cutter gives them back.
    const QStringList hostiles = {"_LETRA_", "_CUENTA_x", "\" onclick=x", "<b>", "a b", "%41", "\\ARTICULO_1", "ñ"};
    // Several values imitate the address syntax: a raw _LETRA_ could be taken for a marker, and
    // %41 must return as those three characters, not as the A that one decoding too many would
    // give.
    for (const QString& h : hostiles) {
        SCOPED_TRACE(h.toStdString());
        // The same value goes in as branch and as account, so it is tried both before a following
        // marker and at the end of the address.
        const QString d = DestinoComprobanteCuenta("FC", h, "00000001", "A", h);
        EXPECT_FALSE(d.contains('"'));
        EXPECT_FALSE(d.contains(' '));
        // Comprobante reads the account in voucher links and in entry links, so it serves both
        // round trips.
        const Enlace e = InterpretarEnlace(d, Visor::Comprobante);
        EXPECT_EQ(e.accion, Accion::Venta);
        EXPECT_EQ(e.sucursal, h);
        EXPECT_EQ(e.cuenta, h);
        const Enlace a = InterpretarEnlace(DestinoAsientoCuenta("CB", "0001", h, "X", h), Visor::Comprobante);
        EXPECT_EQ(a.accion, Accion::Asiento);
        EXPECT_EQ(a.numero, h);
        EXPECT_EQ(a.cuenta, h);
        // Recibo is used because Comprobante does not take article links.
        EXPECT_EQ(InterpretarEnlace(DestinoArticulo(h), Visor::Recibo).articulo, h);
    }
}
