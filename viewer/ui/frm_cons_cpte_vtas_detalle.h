#pragma once
// "Detalle del Comprobante": the voucher page in a QTextBrowser (no
// scripting, links dispatched in code) under the seven-button toolbar:
// find, preview, print, page set-up, mail, query (does nothing) and exit.
// Ctrl+Break closes it; Escape does not.

#include "pagina_comprobante.h"

#include <QDate>
#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

class ConexionDatos;
class QAction;
class QLineEdit;
class QPageSetupDialog;
class QPrintPreviewDialog;
class QTextBrowser;
class QToolBar;
class QWidget;
class ServicioDialogos;

namespace visor {

// The send form as the mail button uses it; the sending subsystem installs
// it. Until then "MAIL" tells the operator the send form is missing.
class EnvioPagina {
public:
    virtual ~EnvioPagina() = default;
    virtual void EnviarMail_Especial(const QString& cuenta, const QString& archivo) = 0;
    // The page of a voucher (type, 13-character id, its customer's account).
    virtual void EnviarPaginaComprobante(const QString& tc, const QString& idComprobante, const QString& cuenta,
                                         const QString& archivo) {
        (void)tc;
        (void)idComprobante;
        EnviarMail_Especial(cuenta, archivo);
    }
};
void InstalarEnvioPagina(std::shared_ptr<EnvioPagina> envio);

// The session start-up the viewer repeats on load. The service given is the
// program's dialog service: during the repeat a request to end the program
// is turned into a message, so the viewer still opens.
void FijarInicioRepetido(std::function<bool()> inicio, std::shared_ptr<ServicioDialogos> dialogos);
// Runs such a repeated start-up (the drill-down viewers repeat it too): a
// failure is noted and an end of the program it asks for is recorded, not
// carried out. True when the start-up went through.
bool CorrerInicioRepetido(const std::function<bool()>& inicio, const std::shared_ptr<ServicioDialogos>& dialogos);

class FrmConsCpteVtasDetalle : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsCpteVtasDetalle(ConexionDatos& c, QWidget* padre = nullptr);
    ~FrmConsCpteVtasDetalle() override;

    // The load step: the window's opening size, then the session start-up
    // repeated (never ends the program).
    void Form_Load();
    // Writes and shows the page of a voucher.
    void Mostrar(const QString& iTc, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
                 bool EsVenta);
    bool EsSPNL = false;

    // A toolbar button by its key ("IMPRIMIR", "MAIL" ...), as a click.
    void Boton(const QString& clave);
    // Finds the next occurrence in the page; false when there is none.
    bool Buscar(const QString& texto, bool haciaAtras = false);

    QString RutaPagina() const { return ruta_; }
    // The voucher shown (its key as Mostrar got it) and whether it is a sale.
    const ParametrosPagina& Pagina() const { return pagina_; }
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
    void keyPressEvent(QKeyEvent* e) override;
    // Hidden by the program (closed, Ctrl+Break): its size is kept.
    void hideEvent(QHideEvent* e) override;

private:
    void Navegar(const QString& ruta);
    void AbrirEnlace(const QUrl& url);
    void Imprimir();
    void VistaPreliminar();
    void ConfigurarImpresora();
    void Mail();

    ConexionDatos& c_;
    QString ruta_;
    ParametrosPagina pagina_;
    bool escrita_ = false;
    QPrinter impresora_;
};

// Installs this viewer as the one the route closing report opens.
void InstalarVisorDetalle(std::shared_ptr<ServicioDialogos> dialogos);

} // namespace visor
