#pragma once
// The page window the voucher detail and the drill-down viewers share: the
// page in a QTextBrowser (no scripting, links dispatched in code) under the
// seven-button toolbar (find, preview, print, page set-up, mail, query,
// exit) and the find bar, which Ctrl+F opens too. Each viewer sets it up
// with its own name, caption and size, and says what its links open, what
// "MAIL" does and how Ctrl+Break unloads it. "CONSULTAR" does nothing;
// Escape does not close it.

#include <QDate>
#include <QDialog>
#include <QPrinter>
#include <functional>

class QLineEdit;
class QPageSetupDialog;
class QPrintPreviewDialog;
class QTextBrowser;
class QToolBar;
class QUrl;

namespace visor {

class VentanaPagina : public QDialog {
    Q_OBJECT
public:
    ~VentanaPagina() override;

    // A toolbar button by its key ("IMPRIMIR", "MAIL" ...), as a click.
    void Boton(const QString& clave);
    // Finds the next occurrence in the page; false when there is none.
    bool Buscar(const QString& texto, bool haciaAtras = false);
    // A clicked address as the page wrote it. Opening what it names never
    // ends the program: a failure is noted and the page stays.
    void AbrirEnlace(const QString& direccion);

    QString RutaPagina() const { return ruta_; }
    bool PaginaEscrita() const { return escrita_; }

    QToolBar* Toolbar1 = nullptr;
    QTextBrowser* wbExplorer = nullptr;
    QWidget* BarraBuscar = nullptr;
    QLineEdit* TxtBuscar = nullptr;

    // Where the dialogs of print, preview and page set-up are shown; tests
    // replace them (no test blocks on a window).
    std::function<bool(QPrinter&)> elegirImpresora;
    std::function<void(QPrintPreviewDialog&)> mostrarVistaPrevia;
    std::function<void(QPageSetupDialog&)> mostrarConfiguracion;

    // Tests fix the folder and the date the page prints.
    QString carpeta;
    QDate hoy;

protected:
    // `nombre` is the objectName its saved size and place are kept under.
    VentanaPagina(const QString& nombre, const QString& titulo, const QSize& tam, QWidget* padre);

    // The opening size: the saved one, else most of the screen.
    void AbrirVentana();
    // The date the page prints: `hoy` when a test fixed it, else today.
    QDate FechaPagina() const;
    // Keeps the page written and shows it; one that was not written leaves
    // "No se pudo escribir la página <deQue>." in its place.
    void MostrarEscrita(const QString& ruta, bool escrita, const QString& deQue);
    void AvisoNoEscrita(const QString& deQue);

    // Opens what a link of this viewer names; may throw.
    virtual void Despachar(const QString& direccion) = 0;
    // "MAIL": nothing unless the viewer sends its page.
    virtual void Mail() {}
    // Ctrl+Break, however it arrives: closes the window unless the viewer
    // unloads otherwise.
    virtual void CtrlBreak() { close(); }

    void keyPressEvent(QKeyEvent* e) override;

private:
    void Imprimir();
    void VistaPreliminar();
    void ConfigurarImpresora();

    QString ruta_;
    bool escrita_ = false;
    QPrinter impresora_;
};

} // namespace visor
