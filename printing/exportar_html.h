#pragma once
// Writes a laid-out document as one HTML file: each page a positioned box in
// millimetres, each text an escaped absolutely placed span, pictures inline.
// No script and no outside reference, so a mail reader shows it as printed.

#include "maquetador.h"

namespace Reportes {

QString TextoHtml(const Documento& doc);
bool ExportarHtml(const Documento& doc, const QString& ruta);

} // namespace Reportes
