#pragma once
// What the page windows (voucher detail, drill-down viewers) do with their
// page: find text, print, preview and set the page up. A failure is told to
// the operator ("No se pudo ...") and the page stays.

#include <exception>
#include <functional>

class QKeyEvent;
class QPageSetupDialog;
class QPrintPreviewDialog;
class QPrinter;
class QString;
class QTextBrowser;
class QWidget;

namespace visor {

// Ctrl+Break, which closes a page window, however it arrives: Cancel,
// Ctrl+Pause, or the Break keysym X11 sends for Ctrl+Pause (which Qt
// leaves without a key code of its own).
bool EsCtrlBreak(const QKeyEvent* e);

// The operator's notice of a page action that failed.
void AvisoErrorPagina(const QString& accion, const std::exception& e);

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
