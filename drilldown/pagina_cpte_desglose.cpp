#include "enlaces_desglose.h"
#include "marco_desglose.h"
#include "moneda.h"
#include "pagina_comprobante.h"
#include "paginas_desglose.h"
#include "utilidades.h"

#include <QLocale>

namespace desglose {

using visor::EscaparHtml;
using visor::Fec;
using visor::Num;
using visor::Txt;

void SeccionesAplicacion(MarcoPagina& m, const ArgsPagina& a, const Clave& k, const QString* cuenta);

namespace {

// Minutes stored, hours shown with two decimals; read as a number, so a
// stored 90.5 is 1.51 whatever the decimal separator; null shows nothing.
QString TextoHoras(const QVariant& v) {
    if (v.isNull()) return {};
    const Moneda horas = Moneda::DesdeVariant(v).Dividir(Moneda::DesdeEntero(60), Redondeo::MitadArriba)
                             .Redondear(2, Redondeo::MitadArriba);
    return horas.Texto(2).replace('.', QLocale().decimalPoint());
}

} // namespace

bool GenerarHTMLComprobante(ConexionDatos& c, const QString& ruta, const ArgsPagina& a) {
    MarcoPagina m(c, a.hoy);
    if (!m.Abrir(ruta, "BSC001CBTEdetalle")) return false;
    m.Titulo("V_TA_CPTE", a.tc, a.sucursal, a.numero, a.letra);
    const Clave k = ClaveDesglose(a.tc, a.sucursal, a.numero, a.letra);
    const QString cuenta = a.cuenta.trimmed();
    const bool venta = a.esVenta;
    Rs cab;
    m.Paso([&] {
        QVariantList v{k.tc, k.Id()};
        if (venta) {
            cab = m.Consulta(
                visor::SqlCabeceraVenta(),
                v);
        } else {
            // A purchase voucher is known by account, type and id; without an
            // account, the first by account of those that share type and id.
            QString filtro;
            if (!cuenta.isEmpty()) {
                filtro = " AND h.CUENTA = ?";
                v << cuenta;
            }
            cab = m.Consulta(
                "SELECT h.NOMBRE, h.DOMICILIO, h.LOCALIDAD, h.CUENTA, h.CODIGOPOSTAL, h.FECHA, h.COMENTARIOS, "
                "h.TELEFONO, a.CONTACTO, h.UNEGOCIO, u.DESCRIPCION AS UNEGOCIODESCRIPCION, h.IMPORTE, h.IMPORTE_S_IVA, "
                "h.PORCDESCUENTO1, h.IMPDESCUENTO1, h.PORCDESCUENTO2, h.IMPDESCUENTO2, h.PORCDESCUENTO3, "
                "h.IMPDESCUENTO3, h.PORCDESCUENTO4, h.IMPDESCUENTO4, h.IMPORTEIMPUESTOSINTERNOS, h.ALICIVA, "
                "h.ALICIVA2, h.IMPORTEIVA, h.ALICIVAREC, h.IMPORTEIVAREC, h.IMPORTEIVA2 "
                "FROM C_MV_CPTE h LEFT OUTER JOIN MA_CUENTASADIC a ON h.CUENTA = a.CODIGO "
                "LEFT OUTER JOIN V_TA_UNIDADNEGOCIO u ON h.UNEGOCIO = u.CODIGO "
                "WHERE h.TC = ? AND h.IDCOMPROBANTE = ?" + filtro + " ORDER BY h.CUENTA, h.ID",
                v);
        }
    });
    if (cab && !cab->Fin()) {
        const Recordset& h = *cab;
        // The account of the rows read below: the header's own for purchases.
        const QString cuentaCpte = h.Texto("CUENTA").trimmed();
        m.Paso([&] {
            m.Linea("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=5><B>Sr/s.:</B></TD>"
                    "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=27 NOWRAP>" + Txt(h, "NOMBRE") +
                    "</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>" + Txt(h, "CUENTA") +
                    "</TD><TD> </TD><TD class=TableCabeceraValor COLSPAN=14><B>" + EscaparHtml(a.tc) + " " +
                    EscaparHtml(a.sucursal) + EscaparHtml(a.numero) + EscaparHtml(a.letra) + "</B></TD>");
            m.Linea("<TD class=TableCabeceraValor ALIGN=CENTER COLSPAN=6 NOWRAP>" +
                    (venta ? Txt(h, "IDCOMPLEMENTO") : QString()) + "</TD></TR>");
            m.Linea("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Domicilio:</B></TD>"
                    "<TD  class=TableCabeceravalor COLSPAN=27 NOWRAP>" + Txt(h, "DOMICILIO") +
                    "</TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=8><B>Localidad:</B></TD>"
                    "<TD class=TableCabeceravalor COLSPAN=27 NOWRAP>" + Txt(h, "LOCALIDAD") +
                    "</TD><TD  COLSPAN=4> </TD><TD class=TableCabeceraCaption COLSPAN=5><B>Cp.</B></TD>"
                    "<TD class=TableCabeceraValor COLSPAN=4 NOWRAP>" + Txt(h, "CODIGOPOSTAL") +
                    "</TD><TD COLSPAN=3> </TD><TD class=TableCabeceraCaption COLSPAN=11><B>Fecha:</B></TD>"
                    "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=5 NOWRAP>" + Fec(h, "FECHA") + "</TD></TR>");
            m.Linea("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=15><B>Observaciones:</B></TD>"
                    "<TD class=TableCabeceraValor COLSPAN=1><B>" + Txt(h, "COMENTARIOS") +
                    "</B></TD></TR><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=4><B>Contacto:</B></TD>"
                    "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=19>" + Txt(h, "CONTACTO") +
                    "</TD><TD COLSPAN=8> </TD><TD class=TableCabeceraCaption COLSPAN=4><B>Tel:</B></TD>"
                    "<TD COLSPAN=3> </TD><TD class=TableCabeceraValor COLSPAN=6>" + Txt(h, "TELEFONO") +
                    "</TD><TD COLSPAN=3> </TD>");
            if (venta) {
                m.Linea("<TD class=TableCabeceraCaption COLSPAN=7><B><I>Inicio</I></B></TD>"
                        "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=10 NOWRAP>" + Fec(h, "FECHAESTINICIO") +
                        "</FONT></TD></TR>");
                m.Linea(QString::fromUtf8("<TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=7><B>Matrícula:</B></TD>") +
                        "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>" + Txt(h, "MATRICULA") +
                        " </TD><TD class=TableCabeceraCaption COLSPAN=6><B>Modelo:</B></TD>"
                        "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=6>" + Txt(h, "MODELO") +
                        "</TD><TD class=TableCabeceraCaption COLSPAN=4><B>Serie:</B></TD>"
                        "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=10>" + Txt(h, "SERIE") +
                        "</TD><TD class=TableCabeceraCaption COLSPAN=7><B>Vence:</B></TD>"
                        "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=9 NOWRAP>" + Fec(h, "FECHAESTFIN") +
                        "</TD></TR> ");
            } else {
                m.Linea("</TR>");
            }
            m.Linea("</TABLE>");
        });
        if (venta)
            m.Paso([&] {
                const QString vendedor = Utilidades::ValorNoNulo(h.Valor("IDVENDEDOR"));
                const QString cond = Utilidades::ValorNoNulo(h.Valor("IDCOND_CPRA_VTA"));
                const QString nombre =
                    Utilidades::ValorNoNulo(m.c().BuscarValor("V_TA_VENDEDORES", vendedor, "NOMBRE", "IDVENDEDOR"));
                const QString texto =
                    Utilidades::ValorNoNulo(m.c().BuscarValor("V_TA_CPRA_VTA", cond, "DESCRIPCION", "IDCOND_CPRA_VTA"));
                m.Linea("<TABLE><TR VALIGN=TOP><TD class=TableCabeceraCaption COLSPAN=7><B>Vendedor:</B></TD>"
                        "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=17>" + Txt(h, "IDVENDEDOR") + " " +
                        EscaparHtml(nombre) + " </TD><TD class=TableCabeceraCaption COLSPAN=6><B>Cond. Venta:</B></TD>"
                        "<TD COLSPAN=2> </TD><TD class=TableCabeceraValor COLSPAN=6>" + Txt(h, "IDCOND_CPRA_VTA") + " " +
                        EscaparHtml(texto) + "</TD></TR> </TABLE>");
            });

        // Line rows: sales by the header's complement (a null complement
        // selects the rows of a null complement), purchases by the account.
        auto filtroLineas = [&](QVariantList& v) -> QString {
            if (venta) {
                const QVariant comp = h.Valor("IDCOMPLEMENTO");
                if (comp.isNull()) return " AND IDCOMPLEMENTO IS NULL";
                v << comp.toString();
                return " AND IDCOMPLEMENTO = ?";
            }
            // Rows stored without an account belong to the voucher.
            if (cuentaCpte.isEmpty()) return QString();
            v << cuentaCpte;
            return " AND (CUENTA = ? OR CUENTA IS NULL)";
        };
        const QString cabInsumos = QString("<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                                           "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle >UNIDAD</TD>"
                                           "<TD CLASS=TableCABDetalle ALIGN=right >CANTIDAD</TD>"
                                           "<TD CLASS=TableCABDetalle ALIGN=RIGHT >IMPORTE</TD>") +
                                   (venta ? "<TD CLASS=TableCABDetalle ALIGN=RIGHT >DTO</TD>" : "") +
                                   "<TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>";
        m.Seccion(
            [&] {
                QVariantList v{k.tc, k.Id()};
                const QString f = filtroLineas(v);
                return m.Consulta(QString("SELECT IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL") +
                                      (venta ? ", IMPORTEDTO FROM V_MV_CPTEINSUMOS" : " FROM C_MV_CPTEINSUMOS") +
                                      " WHERE TC = ? AND IDCOMPROBANTE = ?" + f + " ORDER BY ID",
                                  v);
            },
            kAperturaSeccion + Leyenda("INSUMOS") + kTablaSeccion + cabInsumos,
            [&](const Recordset& r) {
                return "<TR VALIGN=TOP>" +
                       (venta ? "<TD CLASS=TableROWDetalle>   <font color=BLACK>" + EscaparHtml(r.Texto("IDARTICULO").trimmed()) + "</TD>"
                              : "<TD CLASS=TableROWDetalle>  <font color=BLACK>" + EscaparHtml(r.Texto("IDARTICULO").trimmed()) + " </TD>") +
                       "<TD CLASS=TableROWDetalle> <font color=BLACK>" + EscaparHtml(r.Texto("DESCRIPCION").trimmed()) +
                       " </TD><TD CLASS=TableROWDetalle>" + Txt(r, "IDUNIDAD") + "</TD>" + kCeldaDerecha +
                       Num(r, "CANTIDAD") + "</TD>" + kCeldaDerecha + Num(r, "IMPORTE") + "</TD>" +
                       (venta ? kCeldaDerecha + Num(r, "IMPORTEDTO") + "</TD>" : QString()) + kCeldaDerecha +
                       Num(r, "TOTAL") + "</TD></TR>";
            });
        m.Seccion(
            [&] {
                QVariantList v{k.tc, k.Id()};
                const QString f = filtroLineas(v);
                return m.Consulta(QString("SELECT IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL FROM ") +
                                      (venta ? "V_MV_CPTETAREAS" : "C_MV_CPTETAREAS") +
                                      " WHERE TC = ? AND IDCOMPROBANTE = ?" + f + " ORDER BY ID",
                                  v);
            },
            kAperturaSeccion + Leyenda("TAREAS") + kTablaSeccion +
                "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>CODIGO</TD>"
                "<TD CLASS=TableCABDetalle>DESCRIPCION</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >HORAS</TD>"
                "<TD CLASS=TableCABDetalle ALIGN=RIGHT >VALOR</TD><TD CLASS=TableCABDetalle ALIGN=RIGHT >TOTAL</TD></TR>",
            [&](const Recordset& r) {
                return "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>   " + EscaparHtml(r.Texto("IDTAREA").trimmed()) +
                       " </TD><TD CLASS=TableROWDetalle> " + EscaparHtml(r.Texto("DESCRIPCION").trimmed()) + " </TD>" +
                       kCeldaDerecha + EscaparHtml(TextoHoras(r.Valor("HORAS"))) + "</TD>" + kCeldaDerecha +
                       Num(r, "VALORHORA") + "</TD>" + kCeldaDerecha + Num(r, "TOTAL") + "</TD></TR>";
            });
        m.Seccion(
            [&] {
                QVariantList v{k.tc, k.Id()};
                const QString f = filtroLineas(v);
                return m.Consulta(QString("SELECT TIPO_OBS, OBSERVACION, IMPORTE FROM ") +
                                      (venta ? "V_MV_CPTE_OBSERV" : "C_MV_CPTE_OBSERV") +
                                      " WHERE TC = ? AND IDCOMPROBANTE = ?" + f + " ORDER BY ID",
                                  v);
            },
            kAperturaSeccion + Leyenda("OBSERVACIONES") + kTablaSeccion +
                "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD CLASS=TableCABDetalle>TIPO</TD>"
                "<TD CLASS=TableCABDetalle>OBSERVACIONES</TD><TD CLASS=TableCABDetalle ALIGN =RIGHT >IMPORTE</TD></TR>",
            [&](const Recordset& r) {
                return "<TR VALIGN=TOP><TD CLASS=TableROWDetalle>  " + EscaparHtml(r.Texto("TIPO_OBS").trimmed()) +
                       " </TD><TD CLASS=TableROWDetalle>" + Txt(r, "OBSERVACION") + "</TD>" + kCeldaDerecha +
                       Num(r, "IMPORTE") + "</TD></TR>";
            });

        // Totals footer.
        m.Paso([&] {
            const QString vacioIzq = "<td class=TableCABpIE ></td>";
            const QString vacioDer = "<td class=TableCABpIE></td>";
            auto dto = [&](int n) {
                const QString i = QString::number(n);
                return "<td class=TableCABpIE >" + i + " (" + Num(h, "PORCDESCUENTO" + i) + ") % " +
                       Num(h, "IMPDESCUENTO" + i) + " $</td>";
            };
            auto iva = [&](const char* alic, const char* imp) {
                return "<td class=TableCABpIE ALIGN=CENTER>" + Num(h, alic) + "% " + Num(h, imp) + "</td>";
            };
            const QString ivaVacio = "<td class=TableCABpIE ALIGN=CENTER></td>";
            m.Linea("</table></table><br><hr HEIGHT=3 NOSHADE><table WIDTH=100% NOSHADE BORDER=0  CELLSPACING=0 "
                    "CELLPADDING=0><tr BGCOLOR=#C0C0C0>"
                    "<td class=TableCABpIE > <B> SUBTOTAL:   </B></td><td class=TableCABpIE> <B> DESCUENTOS:   </B></td>"
                    "<td class=TableCABpIE> <B> IMPUESTOS:   </B></td><td class=TableCABpIE> <B> IVA:   </B></td>"
                    "<td class=TableCABpIE> <B> IVA RECARGO:   </B></td><td class=TableCABpIE ALIGN=right> <B> TOTAL $:   "
                    "</B></td></tr><TR><td class=TableCABpIE ALIGN=CENTER >" + Num(h, "IMPORTE_S_IVA") + "</td>" + dto(1) +
                    "<td class=TableCABpIE ALIGN=CENTER >" + Num(h, "IMPORTEIMPUESTOSINTERNOS") + "</td>" +
                    iva("ALICIVA", "IMPORTEIVA") + "<td class=TableCABpIE ALIGN=CENTER>(" + Num(h, "ALICIVAREC") + ") % " +
                    Num(h, "IMPORTEIVAREC") + " $</td><td class=TableCABpIE ALIGN=right><B>" + Num(h, "IMPORTE") +
                    "</B></td></tr><TR>" + vacioIzq + dto(2) + vacioIzq + iva("ALICIVA2", "IMPORTEIVA2") + vacioDer +
                    vacioDer + "</tr><TR>");
            m.Linea(vacioIzq + dto(3) + vacioIzq + (venta ? iva("ALICIVA3", "IMPIVA3") : ivaVacio) + vacioDer + vacioDer +
                    "</tr><TR>");
            m.Linea(vacioIzq + dto(4) + vacioIzq + (venta ? iva("ALICIVA4", "IMPIVA4") : ivaVacio) + vacioDer + vacioDer +
                    "</tr></table> <hr HEIGHT=3 NOSHADE>");
        });

        SeccionesAplicacion(m, a, k, &a.cuenta);

        m.Seccion(
            [&] { return ConsultaHistorialVenta(m, k, h, venta); },
            AperturaHistorial(), [&](const Recordset& r) { return FilaHistorial(r); });
        m.Paso([&] { m.Linea(LineaUnidadNegocio(h)); });
    }
    m.Paso([&] { m.Linea("</TABLE>"); });
    m.Paso([&] {
        m.Linea("<br> <HR NOSHADE> " + Ancla(DestinoAsientoCuenta(a.tc, a.sucursal, a.numero, a.letra, a.cuenta)) +
                " [VER ASIENTO] <HR NOSHADE>");
    });
    m.Cerrar();
    return true;
}

} // namespace desglose
