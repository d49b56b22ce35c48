#pragma once
// Writes a laid-out document as an RTF file a word processor opens much as it
// was printed: one paragraph per line of the page, set down at its height,
// each text at a tab stop where its alignment puts it (left, centred or
// right edge) with its font, size, bold and italic; pictures as PNG; each
// page its own section of the page's size. Rules and boxes are left out.

#include "maquetador.h"

#include <QByteArray>

namespace Reportes {

QByteArray TextoRtf(const Documento& doc);
bool ExportarRtf(const Documento& doc, const QString& ruta);

} // namespace Reportes
