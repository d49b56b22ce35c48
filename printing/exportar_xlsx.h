#pragma once
// Writes a laid-out document as an .xlsx workbook (libxlsxwriter): each line
// of each page one row, each text in the column of its place on the page
// (texts standing at the same place share a column across the document), a
// page break where a page ends. Amounts printed right-aligned ("1.234,56",
// "-12,5") become numbers with the same decimals, so the sheet adds them up,
// also when a caption is printed before them in one text ("TOTAL $ 1.234,56":
// the caption takes a free cell on its left); codes with leading zeros stay
// text. Pictures go in at their line; rules and
// boxes are left out.

#include "maquetador.h"

namespace Reportes {

// A failure told in `fallo`, with why.
bool ExportarXlsx(const Documento& doc, const QString& ruta, QString* fallo = nullptr);

// The number a right-aligned printed text stands for; false for any other text.
bool ImporteImpreso(const QString& texto, double& valor, int& decimales, bool& agrupado);

} // namespace Reportes
