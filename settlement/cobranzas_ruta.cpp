#include "cobranzas_ruta.h"

#include "grabacion_cobranzas.h"

CobranzaAGrabar CobranzaDeFila(const FilaDocumento& fila) {
    if (fila.EsTotales()) return {};
    CobranzaAGrabar d = CobranzaAGrabar::DesdeClave(fila.clave);
    d.cliente = fila.nombre;
    d.importe = fila.importe;
    d.saldo = fila.saldo;
    d.cobrado = fila.Cobrado();
    d.concepto = fila.concepto;
    return d;
}

CobranzasAGrabar CobranzasAGrabarDe(const PlanillaRuta& planilla) {
    CobranzasAGrabar r;
    for (int i : planilla.DocumentosACobrar()) r << CobranzaDeFila(planilla.documentos[i]);
    return r;
}

int DesmarcarGrabados(PlanillaRuta& planilla, const ResultadoGrabacion& resultado) {
    int n = 0;
    for (const ReciboGrabado& r : resultado.recibos) {
        if (!r.grabado) continue;
        const int i = planilla.BuscarDocumento(r.documento.clave);
        if (i < 0) continue;
        planilla.Marcar(i, false);
        ++n;
    }
    return n;
}
