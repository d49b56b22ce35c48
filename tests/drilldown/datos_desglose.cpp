/*
 * Fills a test database with a small set of vouchers that point at one another: an invoice, a
 * receipt applied to it, a purchase order shared by two suppliers, its receptions and the payment
 * order that settles it. Lookup tables go in first, then each document with its header, lines,
 * accounting entry and history, as far as it has them. The documents are tied together only by
 * repeated literals: branch 0001, number 00001234 and letter A make the key 000100001234A.
 * Changing a number, account or padded code therefore means changing it in each table that repeats
 * it.
 */
#include "datos_desglose.h"

#include "conexiondatos.h"

#include <QStringList>

namespace {

// Runs a literal statement, its text taken as UTF-8, with the values of `v` bound in order to its
// ? marks.
void Sql(ConexionDatos& c, const char* sql, const QVariantList& v = {}) { c.Ejecutar(QString::fromUtf8(sql), v); }

// One entry line: voucher key, entry (register type, month, number), line.
void Linea(ConexionDatos& c, const QString& tc, const QString& s, const QString& n, const QString& l,
           const QString& tipoReg, int mes, int asiento, int secuencia, const QString& cuenta, const QString& dh,
           const QString& importe, const QVariant& banco = {}, const QVariant& cheque = {},
           const QVariant& vencimiento = {}, const QVariant& cuotas = {}) {
    // The date, business unit and period are fixed, so a line keeps 2026-03-02 even when its
    // voucher's header has a later day. DETALLE is built from the key, as in "FC 0001-00001234 A".
    // Bank, cheque, due date and instalments come last and stay empty variants unless the caller
    // gives them.
    c.Ejecutar("INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, TIPO_REG, MES_OPERATIVO, \"NUMERO ASIENTO\", "
               "SECUENCIA, CUENTA, \"DEBE-HABER\", IMPORTE, DETALLE, UNEGOCIO, IDBANCO, NROCOMPROBANTEBANCARIO, "
               "VENCIMIENTO, TJ_CUOTAS, PERIODO) VALUES ('2026-03-02', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '   1', ?, ?, ?, ?, 2026)",
               {tc, s, n, l, tipoReg, mes, asiento, secuencia, cuenta, dh, importe,
                tc + " " + s + "-" + n + " " + l, banco, cheque, vencimiento, cuotas});
}

// A purchase's rows carry the supplier's account, as the program writes them.
void AgregarAccion(ConexionDatos& c, const QString& tc, const QString& id, int complemento, const QString& tipo,
            const QString& fecha, const QString& usuario, const QVariant& comentario, const QVariant& asiento = {},
            const QVariant& cuenta = {}) {
    // The comment goes into SYSTEMUSER. Register type and month are filled only along with an
    // entry number: `asiento` 8 gives CM, 3, 8, while without it all three columns get an empty
    // variant.
    c.Ejecutar("INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, "
               "SYSTEMUSER, TIPO_REG, MES_OPERATIVO, NUMEROASIENTO, CUENTA) VALUES (?, ?, ?, ?, ?, ?, 'CAJA1', ?, ?, ?, ?, ?)",
               {tc, id, complemento, tipo, fecha, usuario, comentario, asiento.isNull() ? QVariant() : QVariant("CM"),
                asiento.isNull() ? QVariant() : QVariant(3), asiento, cuenta});
}

} // namespace

// These are plain inserts that don't look at what is already there, so a second call on the same
// database would send each row again. BaseDesglose calls it once per test, from SetUp.
void CargarDatosDesglose(ConexionDatos& c) {
    // The name holds <, > and &, which an HTML page shows as text only when they are escaped.
    Sql(c, "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', 'NOMBRE', 'DISTRIBUIDORA <SUR> & CIA', '')");
    // Codes padded with spaces are stored that way: '   1' here and '  11' for the bank are the
    // same texts the documents below carry, so the padding has to match for a lookup to find them.
    Sql(c, "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   1', 'CASA CENTRAL')");
    Sql(c, "INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'PEREZ JUAN CARLOS')");
    Sql(c, "INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION) VALUES ('1', 'CONTADO')");
    Sql(c, "INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('  11', 'BANCO NACION')");
    Sql(c, "INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('   1', 'DEPOSITO CENTRAL')");
    // Each text is code|description: "CB|RECIBO" splits into p[0] = CB and p[1] = RECIBO.
    for (const char* t : {"FC|FACTURA", "CB|RECIBO", "OPG|ORDEN DE PAGO", "IR|INFORME DE RECEPCION", "OC|ORDEN DE COMPRA"}) {
        const QStringList p = QString(t).split('|');
        Sql(c, "INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, DESCRIPCION) VALUES (?, 'VENTAS', 1, ?)", {p[0], p[1]});
    }
    // FC reads FACTURA A here and FACTURA in TA_COMPROBANTES, so the wording on a page tells which
    // table it came from.
    Sql(c, "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, DESCRIPCION) VALUES ('FC', 1, 'VENTAS', 'FACTURA A')");
    Sql(c, "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, DESCRIPCION) VALUES ('OC', 1, 'COMPRAS', 'ORDEN DE COMPRA')");
    // The account names are shorter than those in the headers (MOLINOS DEL LITORAL against MOLINOS
    // DEL LITORAL S.A.), which keeps the two sources distinguishable.
    for (const char* t : {"1120100001|ALMACEN LOS ANDES", "1110100001|CAJA PESOS", "1110200001|CHEQUES DE TERCEROS",
                          "1140100001|TARJETA VISA", "4110100001|VENTAS", "2110100001|IVA DEBITO FISCAL",
                          "5110100001|COSTO DE VENTAS", "1150100001|MERCADERIAS", "2110200001|MOLINOS DEL LITORAL",
                          "2110200002|ACOPIO SUR"}) {
        const QStringList p = QString(t).split('|');
        Sql(c, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES (?, ?)", {p[0], p[1]});
    }
    Sql(c, "INSERT INTO MA_CUENTASADIC (CODIGO, IDVENDEDOR, CONTACTO) VALUES ('1120100001', '   1', 'Sra. Rosa')");

    // Invoice FC 0001-00001234 A, complement 0 (complement 1 stays off).
    Sql(c, "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, "
           "DOMICILIO, LOCALIDAD, CODIGOPOSTAL, TELEFONO, COMENTARIOS, IMPORTE, IDVENDEDOR, UNEGOCIO, ANULADA, "
           "IDCOND_CPRA_VTA, IMPORTE_S_IVA, PORCDESCUENTO1, IMPDESCUENTO1, IMPORTEIMPUESTOSINTERNOS, ALICIVA, IMPORTEIVA, "
           "ALICIVA2, IMPORTEIVA2, ALICIVA3, IMPIVA3, MATRICULA, FECHAESTINICIO, FECHAESTFIN) VALUES ('2026-03-02', 'FC', "
           "'000100001234A', '0', '0001', '00001234', 'A', '1120100001', 'ALMACEN LOS ANDES S.R.L.', 'Bv. Pellegrini 2450', "
           "'Santa Fe', '3000', '0342-4561234', 'Entrega <tarde> & sin sello', 1210.5, '   1', '   1', 0, '1', 1000.5, 10, "
           "100.05, 0, 21, 210.1, 10.5, 5, 27, 1.35, 'AB 123 CD', '2026-03-01', '2026-03-09')");
    // The code is padded on the left and the description has a space at each end. 3 x 12.705 =
    // 38.115 leaves a third decimal in the total.
    Sql(c, "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
           "IMPORTE, TOTAL, IMPORTEDTO) VALUES ('FC', '000100001234A', '0', '                      101', ' YERBA 1KG ', 'UN', "
           "3, 12.705, 38.115, 0)");
    // Type and key are the invoice's own, so only a filter on IDCOMPLEMENTO keeps this row off its
    // page.
    Sql(c, "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD) VALUES "
           "('FC', '000100001234A', '1', '999', 'OTRO COMPLEMENTO', 1)");
    // Hours stored in minutes: 90, 90.5 (read as a number) and none.
    Sql(c, "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) "
           "VALUES ('FC', '000100001234A', '0', ' T1 ', 'ARMADO', 90, 100, 150)");
    // 90.5 minutes are 1.50833 hours, which at 100 an hour make 150.83; cutting the minutes to 90
    // would give 150, the same as T1.
    Sql(c, "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) "
           "VALUES ('FC', '000100001234A', '0', 'T2', 'CONTROL', 90.5, 100, 150.83)");
    Sql(c, "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) "
           "VALUES ('FC', '000100001234A', '0', 'T3', 'SIN HORAS', NULL, 100, 0)");
    Sql(c, "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE) "
           "VALUES ('FC', '000100001234A', '0', 'FLETE', 'Flete a cargo del cliente', 50)");
    AgregarAccion(c, "FC", "000100001234A", 0, "A", "2026-03-02 10:15:00", "ADMIN", "alta desde reparto");
    // A type in lower case and no comment at all, next to the complete row above.
    AgregarAccion(c, "FC", "000100001234A", 0, "b", "2026-03-03 09:00:00", "CAJERO", QVariant());
    AgregarAccion(c, "FC", "000100001234A", 1, "M", "2026-03-04 09:00:00", "OTRO", "otro complemento");
    // An unusual type, a time of midnight and entry number 8, which ties the row to the cost entry
    // CM 3-8 below.
    AgregarAccion(c, "FC", "000100001234A", 0, "ZZ", "2026-03-05 00:00:00", "ADMIN", "costo", 8);
    // Two entries: the sale (VT 3-7) with a line marked neither way, and
    // the cost (CM 3-8).
    Linea(c, "FC", "0001", "00001234", "A", "VT", 3, 7, 1, "1120100001", "D", "1210.5");
    Linea(c, "FC", "0001", "00001234", "A", "VT", 3, 7, 2, "4110100001", "H", "1000.4");
    Linea(c, "FC", "0001", "00001234", "A", "VT", 3, 7, 3, "2110100001", "H", "210.1");
    // Without this line the entry balances: 1000.4 + 210.1 = 1210.5. Counting X on either side
    // would put that sum out by 5.
    Linea(c, "FC", "0001", "00001234", "A", "VT", 3, 7, 4, "2110100001", "X", "5");
    // The voucher key is the same as the sale's, so only the register type and entry number
    // separate the two. This one balances by itself at 800.
    Linea(c, "FC", "0001", "00001234", "A", "CM", 3, 8, 1, "5110100001", "D", "800");
    Linea(c, "FC", "0001", "00001234", "A", "CM", 3, 8, 2, "1150100001", "H", "800");

    // Receipt CB 0001-00000055 X: cash, card in 3 instalments, cheque.
    Sql(c, "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, "
           "COMENTARIOS, IMPORTE, UNEGOCIO, IMPDESCUENTO1, IMPDESCUENTO2, RETGAN_IMPORTE) VALUES ('2026-03-04', 'CB', "
           "'000100000055X', '0', '0001', '00000055', 'X', '1120100001', 'ALMACEN LOS ANDES S.R.L.', 'A cuenta', 100, "
           "'   1', 5, NULL, NULL)");
    Linea(c, "CB", "0001", "00000055", "X", "CO", 3, 9, 1, "1120100001", "H", "-100");
    Linea(c, "CB", "0001", "00000055", "X", "CO", 3, 9, 2, "1110100001", "D", "50");
    // The two empty braces skip bank and cheque, so that the date and the 3 land in due date and
    // instalments.
    Linea(c, "CB", "0001", "00000055", "X", "CO", 3, 9, 3, "1140100001", "D", "30", {}, {}, "2026-04-04", 3);
    Linea(c, "CB", "0001", "00000055", "X", "CO", 3, 9, 4, "1110200001", "D", "20", "  11", "00012345", "2026-03-20");
    // The plain columns name the voucher that applies, the _ORIGEN ones the voucher it applies to:
    // here the receipt covers 100 of the invoice's 1210.5.
    Sql(c, "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
           "LETRA_ORIGEN, IMPORTE) VALUES ('1120100001', 'CB', '0001', '00000055', 'X', 'FC', '0001', '00001234', 'A', 100)");
    AgregarAccion(c, "CB", "000100000055X", 0, "A", "2026-03-04 11:00:00", "CAJERO", "cobranza");

    // Purchase order OC 0002-00000077 X of two suppliers (same type and
    // number), received twice; the first supplier's is applied to by the
    // receptions and paid by a payment order.
    for (const char* p : {"2110200002|ACOPIO SUR S.A.|999", "2110200001|MOLINOS DEL LITORAL S.A.|242"}) {
        // Account, name and amount. ACOPIO SUR goes in first with 999, so a lookup by type and
        // number alone may well land on the wrong supplier; 242, which is 200 + 42, marks the
        // right one.
        const QStringList v = QString(p).split('|');
        c.Ejecutar("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, IMPORTE, "
                   "IMPORTE_S_IVA, ALICIVA, IMPORTEIVA, ALICIVA2, IMPORTEIVA2, UNEGOCIO) VALUES ('OC', '000200000077X', "
                   "'0002', '00000077', 'X', ?, ?, '2026-03-01', ?, 200, 21, 42, 0, 0, '   1')",
                   {v[0], v[1], v[2]});
        // The description carries the supplier's name, so a line listed under the other supplier's
        // order shows at once.
        c.Ejecutar("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                   "IMPORTE, TOTAL) VALUES ('OC', '000200000077X', ?, ' 5 ', ?, 'BU', 2, 100, 200)",
                   {v[0], "HARINA DE " + v[1]});
    }
    // Only the first supplier's order has a task: 120 minutes are 2 hours, at 10 an hour 20.
    Sql(c, "INSERT INTO C_MV_CPTETAREAS (TC, IDCOMPROBANTE, CUENTA, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) VALUES "
           "('OC', '000200000077X', '2110200001', 'FLT', 'FLETE', 120, 10, 20)");
    // Voucher, date and sequence. Three rows make two receptions, as 000300000009A has two lines;
    // the sequence also serves, padded, as the article code.
    for (const char* r : {"000300000009A|2026-03-02|1", "000300000009A|2026-03-02|2", "000300000010A|2026-03-03|1"}) {
        const QStringList v = QString(r).split('|');
        c.Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, FECHA, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, SECUENCIA, "
                   "CUENTAPROVEEDOR, IDCOMPLEMENTO, UNEGOCIO, IDDEPOSITO, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
                   "COSTO, PRECIOVENTA, ANULADO) VALUES ('IR', ?, ?, 'OC', '000200000077X', ?, '2110200001', 0, '   1', "
                   "'   1', ?, ' HARINA 000 ', 'BU', 1, 100, 121, 0)",
                   {v[0], v[1], v[2].toInt(), "                       " + v[2]});
    }
    // Only reception 0003-00000009 A gets an application row, with amount 0. Number 00000010 is
    // tied to the order just by the origin columns of its stock row.
    Sql(c, "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
           "LETRA_ORIGEN, IMPORTE) VALUES ('2110200001', 'IR', '0003', '00000009', 'A', 'OC', '0002', '00000077', 'X', 0)");
    // The empty braces stand for the entry number, so that the account reaches the last parameter.
    AgregarAccion(c, "IR", "000300000009A", 0, "A", "2026-03-02 08:00:00", "DEPOSITO", "recepcion parcial", {},
                  "2110200001");
    AgregarAccion(c, "IR", "000300000009A", 1, "M", "2026-03-02 09:00:00", "DEPOSITO", "otro complemento", {},
                  "2110200001");

    // Payment order OPG 0001-00000015 X: the supplier on the debit side,
    // then a cheque with its bank.
    // Its header is in the voucher headers (where a link reaches it) and, for
    // the purchase side of the page, in the purchase headers.
    Sql(c, "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, IMPORTE, "
           "COMENTARIOS, UNEGOCIO, IMPDESCUENTO1, RETGAN_IMPORTE) VALUES ('OPG', '000100000015X', '0001', '00000015', 'X', "
           "'2110200001', 'MOLINOS DEL LITORAL S.A.', '2026-03-05', 242, 'Pago OC 77', '   1', 2, 3)");
    // Key, account, date and amounts repeat the header above, so the two must change together.
    Sql(c, "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, IMPORTE, "
           "COMENTARIOS, UNEGOCIO, IMPDESCUENTO1) VALUES ('OPG', '000100000015X', '0001', '00000015', 'X', "
           "'2110200001', 'MOLINOS DEL LITORAL S.A.', '2026-03-05', 242, 'Pago OC 77', '   1', 2)");
    Linea(c, "OPG", "0001", "00000015", "X", "PG", 3, 2, 1, "2110200001", "D", "242");
    Linea(c, "OPG", "0001", "00000015", "X", "PG", 3, 2, 2, "1110200001", "H", "242", "  11", "A-10000", "2026-03-20");
    // 242 is the full amount of the MOLINOS order; the account says which of the two orders with
    // this number is paid.
    Sql(c, "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
           "LETRA_ORIGEN, IMPORTE) VALUES ('2110200001', 'OPG', '0001', '00000015', 'X', 'OC', '0002', '00000077', 'X', 242)");
    AgregarAccion(c, "OPG", "000100000015X", 0, "A", "2026-03-05 12:00:00", "ADMIN", "pago");
}
