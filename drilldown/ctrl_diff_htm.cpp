/*
 * Gives the drill-down pages their shared style sheet and head by passing fixed texts to
 * EstiloPaginas and visor; the sheet is written and linked under the same kArchivoEstilo, so head
 * and file cannot drift apart.
 */
#include "ctrl_diff_htm.h"

#include "cons_cptes_vtas.h"
#include "estilo_paginas.h"
#include "pagina_html.h"

namespace desglose {

const QStringList& LineasEstiloCtrlDiff() {
    static const QStringList lineas = EstiloPaginas::Lineas(
        "/* Control de Diferencias: style sheet */",
        {".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"});
    return lineas;
}

// The title is escaped here, so callers pass plain text; one escaped beforehand would show its
// entities.
QString CabeceraCtrlDiff(const QString& titulo, bool conFrames, const QDate& fecha) {
    return EstiloPaginas::Cabecera("Control de Diferencias", kArchivoEstilo, visor::EscaparHtml(titulo), conFrames, fecha);
}

void clsCtrlDiff_HTM::writeStyleCSS(const QString& carpeta) const {
    visor::EscribirHoja(carpeta, kArchivoEstilo, LineasEstiloCtrlDiff());
}

QString clsCtrlDiff_HTM::ObtenerColorNivel(const QString& cuenta) { return visor::ObtenerColorNivel(cuenta); }
int clsCtrlDiff_HTM::ObtenerProximaCuenta(const QString& cuenta) { return visor::ObtenerProximaCuenta(cuenta); }
int clsCtrlDiff_HTM::ObtenerAnteriorCuenta(const QString& cuenta) { return visor::ObtenerAnteriorCuenta(cuenta); }

} // namespace desglose
