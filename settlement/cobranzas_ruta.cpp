/*
 * Carries the checked rows of a route out to the save and brings the result back to the lists,
 * matching receipts to rows by document key. If the route was read again, the marks still valid
 * move to the new copy; otherwise the old copy is corrected in place. Two further functions
 * compare the form's fields with the loaded route and word the refusal.
 */
#include "cobranzas_ruta.h"

#include "grabacion_cobranzas.h"
#include "utilidades.h"

#include <QSet>

#include <algorithm>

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

bool GrabacionCambioLaRuta(const ResultadoGrabacion& resultado) {
    return std::any_of(resultado.recibos.cbegin(), resultado.recibos.cend(),
                       [](const ReciboGrabado& r) { return r.Resuelto(); });
}

int DesmarcarGrabados(PlanillaRuta& planilla, const ResultadoGrabacion& resultado) {
    int n = 0;
    FilaDocumento* totales = nullptr;
    for (FilaDocumento& d : planilla.documentos)
        if (d.EsTotales()) totales = &d;
    for (const ReciboGrabado& r : resultado.recibos) {
        if (!r.Resuelto()) continue;
        const int i = planilla.BuscarDocumento(r.documento.clave);
        if (i < 0) continue;
        FilaDocumento& d = planilla.documentos[i];
        // With a shown balance of 100 and 30 read under the lock, the change is 70: paid rises by
        // 70 and the balance becomes 30. A resolved receipt with neither flag set is unchecked
        // with its amounts untouched.
        Moneda cambio; // how much the balance went down
        if (r.grabado) cambio = r.aplicado;
        else if (r.saldoCambiado) cambio = d.saldo - r.saldoActual;
        d.pagado += cambio;
        d.saldo -= cambio;
        if (totales) {
            totales->pagado += cambio;
            totales->saldo -= cambio;
        }
        planilla.Marcar(i, false);
        ++n;
    }
    return n;
}

QStringList ConservarMarcas(PlanillaRuta& nueva, const PlanillaRuta& anterior, const ResultadoGrabacion& resultado) {
    QSet<QString> resueltos;
    for (const ReciboGrabado& r : resultado.recibos)
        if (r.Resuelto()) resueltos << r.documento.clave;
    QStringList cambiados;
    for (const FilaDocumento& antes : anterior.documentos) {
        if (!antes.marcado || antes.EsTotales() || resueltos.contains(antes.clave)) continue;
        const int i = nueva.BuscarDocumento(antes.clave);
        if (i < 0) continue; // no longer on the route
        FilaDocumento& d = nueva.documentos[i];
        // The collected amount was chosen against the old balance, so a document marked at 100
        // that now owes 80 is reported instead of checked again.
        if (d.saldo != antes.saldo || !d.PuedeMarcarse()) {
            cambiados << CobranzaAGrabar::DesdeClave(antes.clave).Descripcion();
            continue;
        }
        d.marcado = true;
        d.cobrado = antes.cobrado;
        d.concepto = antes.concepto;
    }
    return cambiados;
}

bool CamposDeLaRuta(const PlanillaRuta& planilla, const QString& vendedor, const QString& fecha) {
    if (!planilla.rutaCargada) return false;
    const QString v = vendedor.trimmed().isEmpty() ? QString() : Utilidades::FormatoCodigo(vendedor, 4);
    if (v != planilla.vendedorRuta) return false;
    const QDate cargada = FechaDeRuta(planilla.fechaRuta), campo = FechaDeRuta(fecha);
    // One valid date is enough to compare as dates, so a valid date never matches an unreadable
    // one; the raw text decides only when neither can be read.
    if (cargada.isValid() || campo.isValid()) return cargada == campo;
    return fecha.trimmed() == planilla.fechaRuta;
}

QString MensajeRutaCambiada(const PlanillaRuta& planilla, const QString& consecuencia) {
    QString ruta;
    if (planilla.rutaCargada)
        ruta = QString(" (vendedor %1, fecha %2)")
                   .arg(planilla.vendedorRuta.trimmed().isEmpty() ? QString("todos") : planilla.vendedorRuta.trimmed(),
                        planilla.fechaRuta);
    // Both values go into a single arg call, which substitutes in one pass, so a percent sign
    // inside the route text cannot be taken for a placeholder.
    return QString::fromUtf8("El vendedor o la fecha ya no son los de la ruta cargada%1. %2")
        .arg(ruta, consecuencia.isEmpty()
                       ? QString::fromUtf8("No se grabó ninguna cobranza: vuelva a cargar la ruta con \"Cargar Datos "
                                           ">>>\", marque los comprobantes y grabe otra vez.")
                       : consecuencia);
}
