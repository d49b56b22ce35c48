#pragma once
// Writes a laid-out document as one HTML file: each page a positioned box in
// millimetres, each text an escaped absolutely placed span, pictures inline.
// No script and no outside reference, so a mail reader shows it as printed.

#include "maquetador.h"

namespace Reportes {

// Each stored text isolated as the page prints it (TextoAislado): a name's
// direction controls reorder nothing around it.
QString TextoHtml(const Documento& doc);
// The file written whole or not at all; a failure told in `fallo`, with why.
bool ExportarHtml(const Documento& doc, const QString& ruta, QString* fallo = nullptr);

} // namespace Reportes
