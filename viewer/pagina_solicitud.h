#pragma once
// The purchase-request page (SOLICITUDPNL and its items), written by the
// voucher viewer when its opener asks for it.

#include "pagina_comprobante.h"

namespace visor {
bool GenerarHTMLSolicitud(ConexionDatos& c, const QString& ruta, const ParametrosPagina& p);
}
