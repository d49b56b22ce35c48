#include "bloques_comprobante.h"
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
using visor::Mon;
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
            cab = m.Consulta(visor::SqlCabeceraCompra(filtro, "h.CUENTA, h.ID"), v);
        }
    });
    if (cab && !cab->Fin()) {
        const Recordset& h = *cab;
        // The account of the rows read below: the header's own for purchases.
        const QString cuentaCpte = h.Texto("CUENTA").trimmed();
        m.Paso([&] {
            for (const QString& l : visor::LineasCabecera(h, {a.tc, a.sucursal, a.numero, a.letra}, venta)) m.Linea(l);
        });
        if (venta) m.Paso([&] { m.Linea(visor::LineaVendedor(m.c(), h)); });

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
                       Num(r, "CANTIDAD") + "</TD>" + kCeldaDerecha + Mon(r, "IMPORTE") + "</TD>" +
                       (venta ? kCeldaDerecha + Mon(r, "IMPORTEDTO") + "</TD>" : QString()) + kCeldaDerecha +
                       Mon(r, "TOTAL") + "</TD></TR>";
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
                       Mon(r, "VALORHORA") + "</TD>" + kCeldaDerecha + Mon(r, "TOTAL") + "</TD></TR>";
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
                       Mon(r, "IMPORTE") + "</TD></TR>";
            });

        // Totals band, as the detail viewer writes it.
        m.Paso([&] {
            for (const QString& l : visor::LineasPie(m.c(), h, venta)) m.Linea(l);
        });

        SeccionesAplicacion(m, a, k, &a.cuenta);

        m.Seccion(
            [&] { return ConsultaHistorialVenta(m, k, h, venta); },
            AperturaHistorial(), [&](const Recordset& r) { return FilaHistorial(r); });
        m.Paso([&] { m.Linea(LineaUnidadNegocio(h)); });
    }
    m.Paso([&] {
        m.Linea("<br> <HR NOSHADE> " + Ancla(DestinoAsientoCuenta(a.tc, a.sucursal, a.numero, a.letra, a.cuenta)) +
                " [VER ASIENTO] <HR NOSHADE>");
    });
    m.Cerrar();
    return true;
}

} // namespace desglose
