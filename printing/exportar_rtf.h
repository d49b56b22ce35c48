#pragma once
// Writes a laid-out document as an RTF file a word processor opens as it was
// printed, page for page: each page its own section of the page's size and
// margins; one paragraph per printed line, of exact height with its exact
// space above, so the lines stand where the page has them; each text at a
// tab stop where its alignment puts it (left, centred or right edge), with
// its font, size, bold and italic, in the lines the page prints it in; a
// text longer than the room before the next text's stop goes on below it,
// at its own stop (the page grows as the print's band does: nothing is cut);
// pictures as PNG where the page prints them. Rules and boxes are left out.

#include "maquetador.h"

#include <QByteArray>

namespace Reportes {

// Each stored text isolated as the page prints it (TextoAislado).
QByteArray TextoRtf(const Documento& doc);
// The file written whole or not at all; a failure told in `fallo`, with why.
bool ExportarRtf(const Documento& doc, const QString& ruta, QString* fallo = nullptr);

} // namespace Reportes
