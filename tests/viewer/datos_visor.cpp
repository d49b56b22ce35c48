/*
 * Fills a database with a small, linked set of vouchers whose values are chosen to exercise the
 * detail page. Catalogue rows (types, accounts, salesman, articles) go in first, then each voucher
 * header followed by its dependent rows. Nothing here checks that rows match: they are tied
 * together only by repeated literals, such as type plus IDCOMPROBANTE, account codes and padded
 * ids. Changing one of those literals means changing it wherever it recurs. Headers go through
 * Cabecera, the other rows straight through Sql.
 */
#include "datos_visor.h"

#include "conexiondatos.h"

namespace {

// The default empty list serves statements written wholly with literals; the others bind v to
// their question marks in order.
void Sql(ConexionDatos& c, const char* sql, const QVariantList& v = {}) { c.Ejecutar(QString::fromUtf8(sql), v); }

// Inserts one voucher header. The 35 columns take 31 bound values in column order plus four fixed
// ones: complement '0', salesman and business unit '   1', and sale condition '1'. IDCOMPROBANTE
// must be the branch, number and letter joined: 0001, 00001234 and A give 000100001234A.
void Cabecera(ConexionDatos& c, QVariantList v) {
    while (v.size() < 31) v << QVariant();
    // A short list is padded with nulls on the right, so callers may drop trailing columns but
    // must write a null for each gap before a later value. The receipt passes 30 values, leaving
    // FECHAESTINICIO null.
    Sql(c,
        "INSERT INTO V_MV_CPTE (FECHA, TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, "
        "DOMICILIO, LOCALIDAD, CODIGOPOSTAL, TELEFONO, COMENTARIOS, OBSERVACIONES, IMPORTE, IDVENDEDOR, UNEGOCIO, "
        "ANULADA, IDCOND_CPRA_VTA, MONEDA, IMPORTE_S_IVA, PORCDESCUENTO1, IMPDESCUENTO1, IMPORTEIMPUESTOSINTERNOS, "
        "RETIVA_IMPORTE, RETIBR_IMPORTE, RETGAN_IMPORTE, ALICIVA, IMPORTEIVA, ALICIVAREC, IMPORTEIVAREC, "
        "NROORDENDETRABAJO, MATRICULA, FECHAESTINICIO) "
        "VALUES (?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '   1', '   1', ?, '1', ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?)",
        v);
}

} // namespace

// Only inserts and never clears, so it expects a database that has the tables but not these rows;
// a second call would try to insert everything again.
void CargarDatosVisor(ConexionDatos& c) {
    // The angle brackets and the ampersand have a meaning in HTML, so this name shows whether a
    // page writes them as text or as markup.
    Sql(c, "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', 'NOMBRE', 'DISTRIBUIDORA <SUR> & CIA', '')");
    // The code keeps its leading spaces because the headers store '   1'; a plain '1' would be a
    // different string.
    Sql(c, "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   1', 'CASA CENTRAL')");
    Sql(c, "INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'PEREZ JUAN CARLOS')");
    Sql(c, "INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION) VALUES ('1', 'CONTADO')");
    Sql(c, "INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('   1', 'PESOS')");
    // Each entry is code and description split at the bar. ZZ is left out on purpose, since the
    // last voucher below needs a type with no row here.
    for (const char* t : {"FC|FACTURA", "CB|RECIBO", "NP|NOTA DE PEDIDO", "PR|PRESUPUESTO", "RM|REMITO"}) {
        const QStringList p = QString(t).split('|');
        Sql(c, "INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, DESCRIPCION) VALUES (?, 'VENTAS', 1, ?)",
            {p[0], p[1]});
    }
    // The customer's account has no payment means, while the next three do; that tells the
    // receipt's first entry from the ones that say how it was paid.
    Sql(c, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('1120100001', 'ALMACEN LOS ANDES', NULL)");
    // The spaces around the name are deliberate and show whether the page trims it.
    Sql(c, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('1110100001', ' CAJA PESOS ', 'EF')");
    Sql(c, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('1110300001', 'TARJETA VISA', 'TJ')");
    Sql(c, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('1110200001', 'CHEQUES DE TERCEROS', 'CH')");
    Sql(c, "INSERT INTO MA_CUENTASADIC (CODIGO, IDVENDEDOR, CONTACTO) VALUES ('1120100001', '   1', 'Sra. Rosa')");
    // Article ids are padded on the left, and the invoice items and preparation lines repeat the
    // same padding so that they match.
    Sql(c, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('                      101', 'YERBA 1KG', 'UN')");
    Sql(c, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('                      102', 'AZUCAR 1KG', 'UN')");

    // Invoice FC 0001-00001234 A: items, tasks, notes, history, applied to a
    // delivery note and paid in part by a receipt of another date.
    Cabecera(c, {"2026-03-02", "FC", "000100001234A", "0001", "00001234", "A", "1120100001", "ALMACEN LOS ANDES S.R.L.",
                 "Bv. Pellegrini 2450", "Santa Fe", "3000", "0342-4561234", "Entrega por la tarde", "Sin sello", "1210.5",
                 0, "   1", "1000.5", "0", "0", "10", "0", "0", "0", "21", "210", "0", "0", QVariant(), "AB 123 CD",
                 "2026-03-01"});
    // The figures carry three decimals to exercise rounding: 10.5 plus 21% is 12.705, and three
    // units make 38.115.
    Sql(c, "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, ALICIVA, IMPORTE_S_IVA, "
           "IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, IMPORTEDTO) VALUES "
           "('FC', '000100001234A', '0', '                      101', ' YERBA 1KG ', 21, 10.5, 'UN', 3, 12.705, 38.115, 0)");
    // Here the net price is null while the final price is set (2 at 900 make 1800), and there is a
    // discount of 1.25.
    Sql(c, "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, ALICIVA, IMPORTE_S_IVA, "
           "IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, IMPORTEDTO) VALUES "
           "('FC', '000100001234A', '0', '                      102', 'AZUCAR 1KG', 21, NULL, 'UN', 2, 900, 1800, 1.25)");
    // Another complement's line stays off the page.
    Sql(c, "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD) VALUES "
           "('FC', '000100001234A', '1', '999', 'OTRO COMPLEMENTO', 1)");
    // HORAS holds minutes: 90 is an hour and a half, which at 100 an hour gives the total of 150.
    Sql(c, "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) "
           "VALUES ('FC', '000100001234A', '0', ' T1 ', 'ARMADO', 90, 100, 150)");
    // Null time with an hourly rate present: the total is 0.
    Sql(c, "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) "
           "VALUES ('FC', '000100001234A', '0', 'T2', 'CONTROL', NULL, 100, 0)");
    Sql(c, "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE) "
           "VALUES ('FC', '000100001234A', '0', 'FLETE', 'Flete a cargo del cliente', 50)");
    Sql(c, "INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER) "
           "VALUES ('FC', '000100001234A', 0, 'A', '2026-03-02 10:15:00', 'ADMIN', 'CAJA1', 'alta desde reparto')");
    // A lower case action code and a null SYSTEMUSER, unlike the row before.
    Sql(c, "INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER) "
           "VALUES ('FC', '000100001234A', 0, 'm', '2026-03-03 09:00:00', 'CAJERO', 'CAJA2', NULL)");
    // Belongs to complement 1, while the invoice is complement 0, so it is not part of this
    // invoice's history.
    Sql(c, "INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER) "
           "VALUES ('FC', '000100001234A', 1, 'B', '2026-03-04 09:00:00', 'OTRO', 'CAJA3', 'otro complemento')");
    // An action code unlike the single letters above, stamped exactly at midnight.
    Sql(c, "INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, PC, SYSTEMUSER) "
           "VALUES ('FC', '000100001234A', 0, 'ZZ', '2026-03-05 00:00:00', 'ADMIN', 'CAJA1', 'codigo propio')");
    // The invoice applies to its delivery note (no amount shown) and the
    // receipt applies to the invoice.
    Sql(c, "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
           "LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ('1120100001', 'FC', '0001', '00001234', 'A', "
           "'RM', '0001', '00000007', 'R', 1210.5, 'FC', '000100001234A')");
    // The plain columns name the voucher that applies and the ORIGEN ones the voucher it applies
    // to. This pays 100 of the invoice's 1210.5; the PRINT columns repeat the receipt with its
    // number joined.
    Sql(c, "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
           "LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) VALUES ('1120100001', 'CB', '0001', '00000055', 'X', "
           "'FC', '0001', '00001234', 'A', 100, 'CB', '000100000055X')");

    // Receipt CB 0001-00000055 X: line 1 the customer's (negative), then the means.
    Cabecera(c, {"2026-03-04", "CB", "000100000055X", "0001", "00000055", "X", "1120100001", "ALMACEN LOS ANDES S.R.L.",
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "100", QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // Shared by the receipt's four entries; only sequence, account, side, amount, due date,
    // instalments and bank number vary. DEBE-HABER is quoted because an unquoted hyphen would read
    // as a minus sign.
    const char* asiento = "INSERT INTO MV_ASIENTOS (FECHA, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
                          "IMPORTE, VENCIMIENTO, TJ_CUOTAS, NROCOMPROBANTEBANCARIO) VALUES ('2026-03-04', 'CB', '0001', "
                          "'00000055', 'X', ?, ?, ?, ?, ?, ?, ?)";
    // The customer's -100 balances the three means that follow: 50 in cash, 30 by card and 20 by
    // cheque.
    Sql(c, asiento, {1, "1120100001", "H", -100, QVariant(), QVariant(), QVariant()});
    Sql(c, asiento, {2, "1110100001", "D", 50, QVariant(), QVariant(), QVariant()});
    // The card entry has a due date and three instalments, but no bank number.
    Sql(c, asiento, {3, "1110300001", "D", 30, "2026-04-04", 3, QVariant()});
    // The cheque number is bound as text to keep its leading zeros.
    Sql(c, asiento, {4, "1110200001", "D", 20, "2026-03-20", 0, "00012345"});

    // Order note NP 0001-00000020 X with its preparation (one line short).
    Cabecera(c, {"2026-03-01", "NP", "000100000020X", "0001", "00000020", "X", "1120100001", "ALMACEN LOS ANDES S.R.L.",
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "500", QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // Id 7 ties this preparation to its two detail rows; the note itself is found by type and
    // IDCOMPROBANTE.
    Sql(c, "INSERT INTO MV_PREPARACION (IDPREPARACION, TC, IDCOMPROBANTE, FECHA_INICIO, FECHA_FINALIZACION, USUARIO) "
           "VALUES (7, 'NP', '000100000020X', '2026-03-01 08:00:00', '2026-03-01 09:30:00', 'DEPOSITO')");
    // Prepared in full, 10 of 10, in contrast with the next line.
    Sql(c, "INSERT INTO MV_PREPARACION_DETALLES (IDPREPARACION, IDARTICULO, IDUNIDAD, CANTIDAD, CANTIDADPREPARADA) "
           "VALUES (7, '                      101', 'UN', 10, 10)");
    // The short line: 4.5 prepared of 5 ordered, a fractional difference of 0.5.
    Sql(c, "INSERT INTO MV_PREPARACION_DETALLES (IDPREPARACION, IDARTICULO, IDUNIDAD, CANTIDAD, CANTIDADPREPARADA) "
           "VALUES (7, '                      102', 'UN', 5, 4.5)");

    // Budget PR 0001-00000030 X with its work order.
    Cabecera(c, {"2026-03-01", "PR", "000100000030X", "0001", "00000030", "X", "1120100001", "ALMACEN LOS ANDES S.R.L.",
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "750", QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), "000100000031X", QVariant(), QVariant()});

    // Delivery note RM 0001-00000007 R with a stock reception (two lines).
    Cabecera(c, {"2026-03-01", "RM", "000100000007R", "0001", "00000007", "R", "1120100001", "ALMACEN LOS ANDES S.R.L.",
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "0", QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // Both rows name the same reception and differ only in SECUENCIA, so a query that does not
    // group them finds it twice.
    for (int sec : {1, 2})
        Sql(c, "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, FECHA, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, SECUENCIA) "
               "VALUES ('IR', '000200000009A', '2026-03-02', 'RM', '000100000007R', ?)",
            {sec});

    // A voucher type the type table does not know.
    Cabecera(c, {"2026-03-01", "ZZ", "000100000001A", "0001", "00000001", "A", "1120100001", "CLIENTE",
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "1", QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
}
