/*
 * Composes the viewer's caption and writes a voucher's style sheet and page into one folder,
 * returning where they went and whether the page was written.
 */
#include "visor.h"

#include "carpetas.h"
#include "cons_cptes_vtas.h"
#include "pagina_solicitud.h"
#include "registro_errores.h"
#include "utilidades.h"


namespace visor {

QString TituloVisor(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    return "Detalle del Comprobante " + tc + " " + sucursal + numero + letra;
}

PaginaEscrita EscribirPaginaComprobante(ConexionDatos& c, const ParametrosPagina& p, bool esSPNL,
                                        const QString& carpeta) {
    PaginaEscrita r;
    // The slash must be there first, because the file name is simply appended.
    r.carpeta = Utilidades::CarpetaConBarra(carpeta.isEmpty() ? Carpetas::TemporalPrivada() : carpeta);
    r.ruta = r.carpeta + kArchivoPagina;
    clsConsCptesVtas cls(c);
    // Only the style sheet is guarded here; an exception from either page generator would reach
    // the caller.
    try {
        cls.writeStyleCSS(r.carpeta);
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "writeStyleCSS");
    }
    // The page reaches its path whole or not at all; one not written is not shown.
    r.escrita = esSPNL ? GenerarHTMLSolicitud(c, r.ruta, p) : GenerarHTMLComprobante(c, r.ruta, p);
    return r;
}

} // namespace visor
