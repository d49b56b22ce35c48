#pragma once
// Paints a laid-out document on a paged device: a PDF writer or a printer
// (which also serves the print preview). Each page takes its own size.

#include "maquetador.h"

class QPagedPaintDevice;
class QPrinter;

namespace Reportes {

// False when the device cannot be painted on.
bool Pintar(const Documento& doc, QPagedPaintDevice& dispositivo);
bool Pintar(const Documento& doc, QPrinter& impresora);
// Writes the document as a PDF file, whole or not at all. A failure is told
// in `fallo` (the operator's words, with why: Carpetas::GuardarArchivo).
bool ExportarPdf(const Documento& doc, const QString& ruta, QString* fallo = nullptr);

} // namespace Reportes
