#include "cobranzas_ruta.h"

#include "grabacion_cobranzas.h"
#include "utilidades.h"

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
    for (const FilaDocumento& fila : planilla.documentos)
        if (fila.marcado && !fila.EsTotales()) r << CobranzaDeFila(fila);
    return r;
}

int DesmarcarGrabados(PlanillaRuta& planilla, const ResultadoGrabacion& resultado) {
    int n = 0;
    for (const ReciboGrabado& r : resultado.recibos) {
        if (!r.grabado && !r.incierto) continue;
        const int i = planilla.BuscarDocumento(r.documento.clave);
        if (i < 0) continue;
        planilla.Marcar(i, false);
        ++n;
    }
    return n;
}

bool CamposDeLaRuta(const PlanillaRuta& planilla, const QString& vendedor, const QString& fecha) {
    if (!planilla.rutaCargada) return false;
    const QString v = vendedor.trimmed().isEmpty() ? QString() : Utilidades::FormatoCodigo(vendedor, 4);
    if (v != planilla.vendedorRuta) return false;
    const QDate cargada = FechaDeRuta(planilla.fechaRuta), campo = FechaDeRuta(fecha);
    if (cargada.isValid() || campo.isValid()) return cargada == campo;
    return fecha.trimmed() == planilla.fechaRuta;
}

QString MensajeRutaCambiada(const PlanillaRuta& planilla, const QString& consecuencia) {
    QString ruta;
    if (planilla.rutaCargada)
        ruta = QString(" (vendedor %1, fecha %2)")
                   .arg(planilla.vendedorRuta.trimmed().isEmpty() ? QString("todos") : planilla.vendedorRuta.trimmed(),
                        planilla.fechaRuta);
    return QString::fromUtf8("El vendedor o la fecha ya no son los de la ruta cargada%1. %2")
        .arg(ruta, consecuencia.isEmpty()
                       ? QString::fromUtf8("No se grabó ninguna cobranza: vuelva a cargar la ruta con \"Cargar Datos "
                                           ">>>\", marque los comprobantes y grabe otra vez.")
                       : consecuencia);
}
