#pragma once
// The main form's "Ver  Comprobante": reprints the selected document through
// the reprint dispatcher and tells the operator when nothing was printed.

class FrmCobranzasReparto;

namespace recibos {

// Installs the command on the form (enables it when a document is chosen).
// The destination is the dispatcher's: 0 the preview.
void InstalarVerComprobante(FrmCobranzasReparto& forma, int codigoDestino = 0);

} // namespace recibos
