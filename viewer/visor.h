#pragma once
// The voucher viewer without its window: where its page goes, its caption,
// and writing the style sheet and the page for one voucher.

#include "pagina_comprobante.h"

#include <QString>

class ConexionDatos;

namespace visor {

// File name of the voucher page in the private temporary folder.
inline constexpr const char* kArchivoPagina = "FrmConsCpteVtasDetalle.htm";

// "Detalle del Comprobante FC 000100001234A".
QString TituloVisor(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra);

struct PaginaEscrita {
    QString carpeta;   // the private temporary folder, ending in "/"
    QString ruta;      // the page file
    bool escrita = false;
};

// Writes "Style.css" (a failure there leaves the page without styles) and
// the page into the private temporary folder; `escrita` only when the page
// is on disk whole (an older one stays, never to be shown for it). With
// esSPNL the purchase-request page is written instead.
PaginaEscrita EscribirPaginaComprobante(ConexionDatos& c, const ParametrosPagina& p, bool esSPNL = false,
                                        const QString& carpeta = QString());

} // namespace visor
