/*
 * Reprints a voucher by sorting its type code into one of four branches and sending it down the
 * matching print path. PlanDe works out the branch, the parts of the id and the report without
 * using the connection, and ReimprimirComprobante acts on that plan. The general branch leaves
 * first, purchase invoices print with a selection, and receipts and payments print only after
 * their rows have been filled.
 */
#include "reimprimir.h"

#include "configuracion.h"
#include "dialogos.h"
#include "recibo_auxiliar.h"
#include "texto_entero.h"

namespace recibos {

RamaReimpresion RamaDe(const QString& tc) {
    const QString t = tc.trimmed();
    if (EsRecibo(t)) return RamaReimpresion::Recibo;
    if (EsPago(t)) return RamaReimpresion::Pago;
    if (t.compare("FCC", Qt::CaseInsensitive) == 0) return RamaReimpresion::CompraProveedor;
    return RamaReimpresion::General;
}

PlanReimpresion PlanDe(const PedidoReimpresion& p) {
    PlanReimpresion r;
    r.tc = p.tc.trimmed().toUpper();
    r.rama = RamaDe(r.tc);
    // A short id yields shorter or empty parts, not an error: mid() stops at the end.
    // "000100001234A" gives 0001, 00001234 and A.
    r.sucursal = p.idComprobante.mid(0, 4);
    r.numero = p.idComprobante.mid(4, 8);
    r.letra = p.idComprobante.mid(12, 1);
    r.reporte = r.rama == RamaReimpresion::Pago ? QString("LiqOPG") : r.tc;
    if (r.rama == RamaReimpresion::CompraProveedor) r.seleccion.Agregar("C_MV_CPTE", "CUENTA", p.cuenta.trimmed());
    return r;
}

Impresion::ResultadoImpresion ReimprimirComprobante(ConexionDatos& c, PedidoReimpresion& p) {
    using namespace Impresion;
    PlanReimpresion plan = PlanDe(p);
    // Changes the caller's own request, which keeps the trimmed upper-case code afterwards.
    p.tc = plan.tc;
    if (plan.rama == RamaReimpresion::General)
        return ReimprimirComprobanteVenta(c, plan.tc, p.idComprobante, p.codigoDestino, p.clave);

    PedidoImpresion pi;
    pi.tc = plan.tc;
    pi.idComprobante = p.idComprobante;
    pi.reporte = plan.reporte;
    pi.seleccion = plan.seleccion;
    pi.codigoDestino = p.codigoDestino;
    pi.clave = p.clave;
    if (plan.rama == RamaReimpresion::CompraProveedor) {
        pi.fecha = p.fecha;
        return ImprimirComprobante(c, pi);
    }

    PedidoRecibo pr;
    pr.tc = plan.tc;
    pr.sucursal = plan.sucursal;
    pr.numero = plan.numero;
    pr.letra = plan.letra;
    pr.cuenta = p.cuenta;
    pr.copiasPorPagina = 1;
    pr.itemsPorPagina = Utilidades::TextoAEntero(Cfg("CobranzasItems"));
    pr.clave = p.clave;
    const ResultadoRecibo rr = GeneraAuxiliarRecibo_PagoCobranza(c, pr);
    if (!rr.ok) {
        // Nothing is printed: the rows left under this workstation are another
        // voucher's. A failure was already shown with its Retry.
        ResultadoImpresion r;
        r.motivo = rr.Motivo();
        // True on both paths: either the fill showed its failure already or the next line shows
        // the reason.
        r.avisado = true;
        if (!rr.avisado) MsgBox(r.motivo, Estilo::Informacion | Estilo::SoloAceptar, "Aviso al Operador");
        return r;
    }
    pi.formulasExtra = rr.formulas;
    return ImprimirComprobante(c, pi);
}

} // namespace recibos
