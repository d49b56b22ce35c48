#pragma once
// The drill-down viewer window, one class set up per kind (stock voucher,
// accounting entry, voucher with account, receipt): the page in a
// QTextBrowser (no scripting, links dispatched in code) under the
// seven-button toolbar. "MAIL" and "CONSULTAR" do nothing here. Ctrl+Break
// hides the viewer (ending its modal display); Escape does not.

#include "visores_desglose.h"

#include <QDate>
#include <QDialog>
#include <QPrinter>
#include <functional>

class ConexionDatos;
class QLineEdit;
class QPageSetupDialog;
class QPrintPreviewDialog;
class QTextBrowser;
class QToolBar;
class QUrl;

namespace desglose {

class FrmControlDiferencias : public QDialog {
    Q_OBJECT
public:
    FrmControlDiferencias(ConexionDatos& c, Tipo tipo, QWidget* padre = nullptr);
    ~FrmControlDiferencias() override;

    Tipo tipo() const { return tipo_; }

    // The load step: the window's opening size, then the session start-up
    // repeated; never ends the program.
    void Form_Load();
    // Writes and shows the page of a document. `esVenta` and `cuenta` go to
    // the builder (the entry viewer reads only the account, the stock and
    // receipt viewers only esVenta).
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool esVenta = true, const QString& cuenta = QString());
    // A toolbar button by its key, as a click.
    void Boton(const QString& clave);
    bool Buscar(const QString& texto, bool haciaAtras = false);
    // A clicked address, as the browser hands it on.
    void AbrirEnlace(const QString& direccion);

    QString RutaPagina() const { return ruta_; }
    bool PaginaEscrita() const { return escrita_; }

    QToolBar* Toolbar1 = nullptr;
    QTextBrowser* wbExplorer = nullptr;
    QWidget* BarraBuscar = nullptr;
    QLineEdit* TxtBuscar = nullptr;

    // Print, preview and page set-up dialogs; tests replace them.
    std::function<bool(QPrinter&)> elegirImpresora;
    std::function<void(QPrintPreviewDialog&)> mostrarVistaPrevia;
    std::function<void(QPageSetupDialog&)> mostrarConfiguracion;

    // Tests fix the folder and the date the page prints.
    QString carpeta;
    QDate hoy;

signals:
    // Hidden or closed: the shared entry viewer drops itself.
    void Descargado();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Hidden by the program (closed, Ctrl+Break): its size is kept.
    void hideEvent(QHideEvent* e) override;

private:
    void Form_Unload();
    void Navegar(const QString& ruta);
    void Imprimir();
    void VistaPreliminar();
    void ConfigurarImpresora();

    ConexionDatos& c_;
    Tipo tipo_;
    QString ruta_;
    bool escrita_ = false;
    QPrinter impresora_;
};

} // namespace desglose
