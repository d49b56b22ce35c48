/*
 * Picks, by document kind, the window title, page file and HTML builder of a drill-down viewer,
 * and writes that page with its style sheet into one folder. Titles and file names come from a
 * single table indexed by the kind, while the builder is chosen in a separate switch, so a new
 * kind needs both.
 */
#include "visores_desglose.h"

#include "carpetas.h"
#include "ctrl_diff_htm.h"
#include "registro_errores.h"
#include "utilidades.h"

#include <QDir>
#include <QFile>

namespace desglose {

const DatosTipo& Datos(Tipo t) {
    // Rows must follow the order of `Tipo`, whose value is the index: Recibo, 3, reads the fourth
    // row.
    static const DatosTipo datos[] = {
        {"FrmControlDiferenciasTCSTOCK", "Detalle del Comprobante", "FrmControlDiferenciasTCSTOCK.htm", Visor::Stock},
        {"FrmControlDiferenciasCBTECTABLE", "Detalle del Comprobante Contable", "FrmControlDiferenciasCBTECTABLE.htm",
         Visor::Asiento},
        {"FrmControlDiferenciasCBTEDetalle", "Detalle del Comprobante", "FrmControlDiferenciasCBTEDetalle.htm",
         Visor::Comprobante},
        {"FrmControlDiferenciasRECIBODetalle", "Detalle del Recibo", "FrmControlDiferenciasRECIBODetalle.htm",
         Visor::Recibo},
    };
    return datos[static_cast<int>(t)];
}

QString TituloMostrar(Tipo t, const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    // A receipt drops the table's "del Recibo", since its type code follows directly; an entry
    // gives "Detalle del Comprobante Contable " before the code.
    const QString inicio = t == Tipo::Recibo ? "Detalle de " : QString(Datos(t).tituloInicial) + " ";
    return inicio + tc + " " + sucursal + numero + letra;
}

PaginaDesglose EscribirPaginaDesglose(ConexionDatos& c, Tipo t, const ArgsPagina& a, const QString& carpeta) {
    PaginaDesglose r;
    r.carpeta = Utilidades::CarpetaConBarra(QDir::fromNativeSeparators(carpeta.isEmpty() ? Carpetas::TemporalPrivada()
                                                                                         : carpeta));
    // Plain concatenation, so it relies on the trailing slash added above.
    r.ruta = r.carpeta + Datos(t).archivo;
    clsCtrlDiff_HTM cls(c);
    cls.hoy = a.hoy;
    // Caught separately so that a style failure still lets the page be built; an exception from a
    // builder below reaches the caller.
    try {
        cls.writeStyleCSS(r.carpeta);
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 0, "writeStyleCSS");
    }
    switch (t) {
    case Tipo::Stock: r.escrita = GenerarHTMLStock(c, r.ruta, a); break;
    case Tipo::Asiento: r.escrita = GenerarHTMLAsiento(c, r.ruta, a); break;
    case Tipo::Comprobante: r.escrita = GenerarHTMLComprobante(c, r.ruta, a); break;
    case Tipo::Recibo: r.escrita = GenerarHTMLRecibo(c, r.ruta, a); break;
    }
    return r;
}

} // namespace desglose
