#pragma once
// What the page windows (voucher detail, drill-down viewers) do with their
// page: show it, find text, print, preview and set the page up, and the
// window's size. A failure is told to the operator ("No se pudo ...") and
// the page stays.

#include <exception>
#include <functional>

class QKeyEvent;
class QPageSetupDialog;
class QPrintPreviewDialog;
class QPrinter;
class QString;
class QTextBrowser;
class QToolBar;
class QUrl;
class QWidget;

namespace visor {

// Ctrl+Break, which closes a page window, however it arrives: Cancel,
// Ctrl+Pause, or the Break keysym X11 sends for Ctrl+Pause (which Qt
// leaves without a key code of its own).
bool EsCtrlBreak(const QKeyEvent* e);
// Shows a page file the way every viewer does: read as Latin-1 (UTF-8 when
// it reads as such), its folder the place of its style sheet. A file that cannot be read leaves a notice
// in the browser; false then.
bool MostrarPagina(QTextBrowser& pagina, const QString& ruta);

// The address of a clicked link as the page wrote it. The browser hands on a
// normalised URL (it turns "%5F" into "_"); the link's own text is taken
// from under the mouse or the keyboard cursor when it is the same link.
QString DireccionEnlace(const QTextBrowser& pagina, const QUrl& url);

// Opening size of a page window: most of the screen, centred; never
// narrower than its toolbar, so every button ("Salir" too) stays in sight.
// Nothing of it is kept for the next opening.
void AbrirVentanaPagina(QWidget& ventana, const QToolBar& barra);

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
