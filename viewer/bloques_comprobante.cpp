/*
 * Builds the SQL and the HTML pieces for the top and bottom of a voucher page. SqlCabeceraCompra
 * gives the select for a purchase header, and the other functions turn a header record into table
 * markup, returned as text and not written anywhere here. The functions share no state: what
 * varies comes in through the record, the esVenta flag and, for the header block, paginaDetalle.
 * The seller line and the footer also take the connection, because they look descriptions up by
 * code. Purchase headers carry fewer columns than sales ones, so the fields found only in sales
 * are read behind esVenta.
 */
#include "bloques_comprobante.h"

#include "conexiondatos.h"
#include "moneda.h"
#include "moneda_cuenta.h"
#include "pagina_html.h"
#include "recordset.h"
#include "utilidades.h"
#include "valor_guardado.h"

namespace visor {

// The two placeholders are bound in order: voucher type, then voucher number. filtro is glued
// directly after the last condition, so it is either empty or starts with a space and its own AND;
// orden must name at least one column, since ORDER BY is always written. The outer joins keep a
// voucher whose account has no additional data or whose business unit is missing; CONTACTO or
// UNEGOCIODESCRIPCION is then null.
QString SqlCabeceraCompra(const QString& filtro, const QString& orden) {
    return "SELECT h.NOMBRE, h.DOMICILIO, h.LOCALIDAD, h.CUENTA, h.CODIGOPOSTAL, h.FECHA, h.COMENTARIOS, "
           "h.OBSERVACIONES, h.TELEFONO, a.CONTACTO, h.UNEGOCIO, u.DESCRIPCION AS UNEGOCIODESCRIPCION, h.ANULADA, "
           "h.IMPORTE, h.COTIZACION, h.IMPORTE_S_IVA, h.PORCDESCUENTO1, h.IMPDESCUENTO1, h.PORCDESCUENTO2, "
           "h.IMPDESCUENTO2, h.PORCDESCUENTO3, h.IMPDESCUENTO3, h.PORCDESCUENTO4, h.IMPDESCUENTO4, "
           "h.IMPORTEIMPUESTOSINTERNOS, h.ALICIVA, h.ALICIVA2, h.IMPORTEIVA, h.ALICIVAREC, h.IMPORTEIVAREC, "
           "h.IMPORTEIVA2 "
           "FROM C_MV_CPTE h LEFT OUTER JOIN MA_CUENTASADIC a ON h.CUENTA = a.CODIGO "
           "LEFT OUTER JOIN V_TA_UNIDADNEGOCIO u ON h.UNEGOCIO = u.CODIGO "
           "WHERE h.TC = ? AND h.IDCOMPROBANTE = ?" + filtro + " ORDER BY " + orden;
}

// Returns the header table as consecutive pieces of markup. Some pieces leave a row open for the
// next one to finish, so they must be written in order and none can be dropped alone.
QStringList LineasCabecera(const Recordset& h, const ClaveTexto& k, bool esVenta, bool paginaDetalle) {
    const auto E = EscaparHtml;
    QStringList l;
    // The key's parts do not come through Txt, so they are escaped here. Only the type is set
    // apart by a space: FA, 0001, 00001234 and A read "FA 000100001234A".
    l << "<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>Sr/s.:</B></TD>"
         "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>" + Txt(h, "NOMBRE") +
         "</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>" + Txt(h, "CUENTA") +
         "</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>" + E(k.tc) + " " + E(k.sucursal) +
         E(k.numero) + E(k.letra) + "</B></TD>";
    // Closes the first row in both cases. For a purchase the cell stays, but empty, because the
    // purchase select has no IDCOMPLEMENTO.
    l << "<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>" + (esVenta ? Txt(h, "IDCOMPLEMENTO") : QString()) +
         "</TD></TR>";
    // The detail page marks an annulled voucher; the drill-down page does not.
    const QVariant anulada = paginaDetalle ? h.Valor("ANULADA") : QVariant();
    if (AnuladaGuardada(anulada, esVenta ? "ANULADA de V_MV_CPTE" : "ANULADA de C_MV_CPTE"))
        l << "<TR VALIGN=TOP><TD CLASS=TableRow2 ALIGN=CENTER COLSPAN=6 NOWRAP>Comprobante ANULADO</TD></TR>";
    l << "<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Domicilio:</B></TD>"
         "<TD  class=TableCabeceravalor COLSPAN=27 NOWRAP>" + Txt(h, "DOMICILIO") +
         "</TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Localidad:</B></TD>"
         "<TD class=TableCabeceravalor COLSPAN=27 NOWRAP>" + Txt(h, "LOCALIDAD") +
         "</TD><TD  COLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Cp.</B></TD>"
         "<TD class=TableCabeceraValor COLSPAN=4 NOWRAP>" + Txt(h, "CODIGOPOSTAL") +
         "</TD><TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11><B>Fecha:</B></TD>"
         "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>" + Fec(h, "FECHA") + "</TD></TR>";
    // The detail page shows the comments and the remarks; the drill-down
    // page the comments alone.
    l << "<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD>"
         "<TD class=TableCabeceraValor COLSPAN=1><B>" + Txt(h, "COMENTARIOS") + "</B></TD>" +
         (paginaDetalle ? "<TD class=TableCabeceraValor COLSPAN=1><B>" + Txt(h, "OBSERVACIONES") + "</B></TD>"
                           : QString()) +
         "</TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=4><B>Contacto:</B></TD>"
         "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=19>" + Txt(h, "CONTACTO") +
         "</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD>"
         "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>" + Txt(h, "TELEFONO") + "</TD><TD COLSPAN=3> </TD>";
    // The contact and telephone row is still open here. A sale adds the start date to it and then
    // a whole row for MATRICULA, MODELO, SERIE and the end date, none of which the purchase select
    // returns.
    if (esVenta) {
        l << "<TD class=TableCabeceraCaption COLSPAN=7><B><I>Inicio</I></B></TD>"
             "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>" + Fec(h, "FECHAESTINICIO") +
             "</FONT></TD></TR>";
        l << QString::fromUtf8("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=7><B>Matrícula:</B></TD>") +
                 "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>" + Txt(h, "MATRICULA") +
                 " </TD><TD class=TableCabeceraCaption COLSPAN=6><B>Modelo:</B></TD>"
                 "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=6>" + Txt(h, "MODELO") +
                 "</TD><TD class=TableCabeceraCaption COLSPAN=4><B>Serie:</B></TD>"
                 "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=10>" + Txt(h, "SERIE") +
                 "</TD><TD class=TableCabeceraCaption COLSPAN=7><B>Vence:</B></TD>"
                 "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=9 NOWRAP>" + Fec(h, "FECHAESTFIN") + "</TD></TR> ";
    } else {
        // A purchase has nothing to add, but the open row still has to be closed before the table
        // ends.
        l << "</TR>";
    }
    l << "</TABLE>";
    return l;
}

// Needs a header with IDVENDEDOR and IDCOND_CPRA_VTA, which the purchase select above does not
// return. Each code is printed beside the description found for it.
QString LineaVendedor(ConexionDatos& c, const Recordset& h) {
    const QString vendedor = Utilidades::ValorNoNulo(h.Valor("IDVENDEDOR"));
    const QString cond = Utilidades::ValorNoNulo(h.Valor("IDCOND_CPRA_VTA"));
    const QString nombre = Utilidades::ValorNoNulo(c.BuscarValor("V_TA_VENDEDORES", vendedor, "NOMBRE", "IDVENDEDOR"));
    const QString texto = Utilidades::ValorNoNulo(c.BuscarValor("V_TA_CPRA_VTA", cond, "DESCRIPCION", "IDCOND_CPRA_VTA"));
    return "<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=7><B>Vendedor:</B></TD>"
           "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>" + Txt(h, "IDVENDEDOR") + " " + EscaparHtml(nombre) +
           " </TD><TD class=TableCabeceraCaption COLSPAN=6><B>Cond. Venta:</B></TD>"
           "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=6>" + Txt(h, "IDCOND_CPRA_VTA") + " " +
           EscaparHtml(texto) + "</TD></TR> </TABLE>";
}

// Returns the footer table in three pieces that belong together in order: the first also holds the
// headings and the first two rows, and each of the first two ends by opening the row the next one
// fills.
QStringList LineasPie(ConexionDatos& c, const Recordset& h, bool esVenta) {
    QString moneda = "$";
    // The name is escaped as it is read, so moneda and unidad go into the markup as they are. With
    // a null MONEDA no lookup is made and "$" stays. For code 1 described as PESOS, the total
    // heading says PESOS while the discounts keep "$".
    if (esVenta && !h.Valor("MONEDA").isNull())
        moneda = EscaparHtml(Utilidades::ValorNoNulo(c.BuscarValor("TA_MONEDAS", h.Texto("MONEDA"), "DESCRIPCION", "CODIGO")));
    // The discount and surcharge amounts are the voucher's: "$" only in pesos
    // (blank, 0 or 1), its currency's name otherwise.
    const QString unidad = esVenta && moneda != "$" && !ast::EsMonedaPesos(h.Texto("MONEDA")) ? moneda : "$";
    // A null tax counts as 0: a voucher without withholdings still shows its
    // internal taxes.
    Moneda impuestos = ImporteGuardado(h.Valor("IMPORTEIMPUESTOSINTERNOS"), "IMPORTEIMPUESTOSINTERNOS");
    // The withholdings are added for sales only; the purchase select lacks these columns. Internal
    // taxes of 10 with withholdings of 1.50, 0 and 0.25 show as 11.75.
    if (esVenta)
        for (const char* campo : {"RETIVA_IMPORTE", "RETIBR_IMPORTE", "RETGAN_IMPORTE"})
            impuestos += ImporteGuardado(h.Valor(campo), campo);
    const QString vacioIzq = "<td class=TableCABpIE ></td>";
    const QString vacioDer = "<td class=TableCABpIE></td>";
    const QString ivaVacio = "<td class=TableCABpIE ALIGN=CENTER></td>";
    // Every discount row, VAT rate and the surcharge are written whatever the
    // voucher holds; a null leaves its place empty.
    auto dto = [&](int n) {
        // The number picks the column pair and is also printed: 2 reads PORCDESCUENTO2 and
        // IMPDESCUENTO2 and starts the cell with "2 (".
        const QString i = QString::number(n);
        return "<td class=TableCABpIE >" + i + " (" + Num(h, "PORCDESCUENTO" + i) + ") % " + Num(h, "IMPDESCUENTO" + i) +
               " " + unidad + "</td>";
    };
    auto iva = [&](const char* alic, const char* imp) {
        return "<td class=TableCABpIE ALIGN=CENTER>" + Num(h, alic) + "% " + Num(h, imp) + "</td>";
    };
    const QString recargo =
        "<td class=TableCABpIE ALIGN=CENTER>(" + Num(h, "ALICIVAREC") + ") % " + Num(h, "IMPORTEIVAREC") + " " + unidad + "</td>";
    // Six cells in the order of the headings: subtotal, discount, taxes, VAT, surcharge VAT and
    // total.
    const QString fila1 = "<td class=TableCABpIE ALIGN=CENTER >" + Num(h, "IMPORTE_S_IVA") + "</td>" + dto(1) +
                          "<td class=TableCABpIE ALIGN=CENTER >" + EscaparHtml(TextoNumero(QVariant::fromValue(impuestos))) +
                          "</td>" + iva("ALICIVA", "IMPORTEIVA") + recargo +
                          "<td class=TableCABpIE ALIGN=right><B>" + Num(h, "IMPORTE") + "</B></td>";
    // Rows 2 to 4 fill only the discount and VAT columns; the blanks bring them to the same six
    // cells as the first row, so the columns stay aligned.
    auto fila = [&](int n, const QString& celdaIva) { return vacioIzq + dto(n) + vacioIzq + celdaIva + vacioDer + vacioDer; };
    // Purchases have only two VAT rates in their select, so rows 3 and 4 take the blank VAT cell
    // instead of reading ALICIVA3 and ALICIVA4.
    return {"<br><hr HEIGHT=3 NOSHADE><table WIDTH=100% NOSHADE BORDER=0  CELLSPACING=0 CELLPADDING=0><tr BGCOLOR=#C0C0C0>"
            "<td class=TableCABpIE > <B> SUBTOTAL:   </B></td><td class=TableCABpIE> <B> DESCUENTOS:   </B></td>"
            "<td class=TableCABpIE> <B> IMPUESTOS:   </B></td><td class=TableCABpIE> <B> IVA:   </B></td>"
            "<td class=TableCABpIE> <B> IVA RECARGO:   </B></td><td class=TableCABpIE ALIGN=right> <B> TOTAL " +
                moneda + " </B></td></tr><TR>" + fila1 + "</tr><TR>" + fila(2, iva("ALICIVA2", "IMPORTEIVA2")) + "</tr><TR>",
            fila(3, esVenta ? iva("ALICIVA3", "IMPIVA3") : ivaVacio) + "</tr><TR>",
            fila(4, esVenta ? iva("ALICIVA4", "IMPIVA4") : ivaVacio) + "</tr></table> <hr HEIGHT=3 NOSHADE>"};
}

} // namespace visor
