#pragma once
// Writes a laid-out document as an RTF file a word processor opens as it was
// printed, page for page: each page its own section of the page's size and
// margins; one paragraph per printed line, of exact height with its exact
// space above, so a page's lines never run onto another page; each text at a
// tab stop where its alignment puts it (left, centred or right edge), with
// its font, size, bold and italic, cut or wrapped at its box as the page
// prints it and cut before the next text's stop; each line of a wrapped text
// at the text's own stop; pictures as PNG where the page prints them. Rules
// and boxes are left out.

#include "maquetador.h"

#include <QByteArray>

namespace Reportes {

QByteArray TextoRtf(const Documento& doc);
bool ExportarRtf(const Documento& doc, const QString& ruta);

} // namespace Reportes
