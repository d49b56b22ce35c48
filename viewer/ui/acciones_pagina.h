#pragma once
// What the page windows (voucher detail, drill-down viewers) do with their
// page: find text, print, preview and set the page up. The windows keep
// their own error notice around each call.

#include <functional>

class QPageSetupDialog;
class QPrintPreviewDialog;
class QPrinter;
class QString;
class QTextBrowser;
class QWidget;

namespace visor {

// Finds from the cursor on, then once more from the other end, as a find
// dialog wraps.
bool BuscarEnPagina(QTextBrowser& pagina, const QString& texto, bool haciaAtras);
// Prints on the printer the operator chooses (elegir false: nothing printed).
void ImprimirPagina(QTextBrowser& pagina, QPrinter& impresora, const std::function<bool(QPrinter&)>& elegir);
void VistaPreliminarPagina(QWidget* padre, QTextBrowser& pagina, QPrinter& impresora,
                           const std::function<void(QPrintPreviewDialog&)>& mostrar);
void ConfigurarImpresoraPagina(QWidget* padre, QPrinter& impresora,
                               const std::function<void(QPageSetupDialog&)>& mostrar);

} // namespace visor
