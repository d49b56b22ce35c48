#pragma once
// FrmEnviar: the send form. One object for the program's life: its public
// members and private state (sender account, LinkAdjunto, budget-link
// setting) keep their values between openings, while the window is built
// anew at each opening and its load runs again.
//
// E-mail goes through ClienteCorreo (SMTP over TLS) or the Outlook helper;
// WhatsApp through a WhatsApp Web link opened by the desktop, after the
// attachments were uploaded to the upload host. Every attempt is logged.
//
// Where the form would block (the modal show, message-box-like notices, the
// desktop opener, the look-up form, the image viewer) a replaceable function
// stands, so tests drive the form offscreen.

#include "cuenta_correo.h"
#include "frm_cons_cpte_vtas_detalle.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class ConexionDatos;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QToolBar;
class QImage;

class VentanaEnviar;
struct DatosRegistroEnvio;

// What a look-up gave back.
struct EleccionConsulta {
    QVariant valorDevuelto;
    std::optional<QStringList> valores;
};

class FrmEnviar : public visor::EnvioPagina {
public:
    explicit FrmEnviar(ConexionDatos& c);
    ~FrmEnviar() override;

    // Entry of the viewer's "MAIL": the page as message and attachment.
    void EnviarMail_Especial(const QString& Cuenta, const QString& Arch) override;
    // The same for the page of a voucher: its key and its customer fill the
    // sender, recipients and subject as an automatic voucher mail does.
    void EnviarPaginaComprobante(const QString& tc, const QString& idComprobante, const QString& cuenta,
                                 const QString& Arch) override;

    // Public members (the dialog's parameters).
    bool MostrarAntes = false;
    QString ArchivoWeb;
    QString TC, IdComprobante, Cuenta;
    QString archAdjunto;
    bool EnvioManual = false;
    bool pSilencioso = false;
    bool pSalir = false;
    QString IdEvento;

    // The window of the current opening (built by Abrir, gone after it closes).
    VentanaEnviar* w() const { return ventana_; }
    // Builds a new window and runs the load sequence.
    void Abrir();
    void Form_Load();
    void Form_Unload();

    void CargaMensaje();
    void VerificarContacto();
    void cmdSend_Click();
    bool EnviarPyMail();
    void BotonPresionado(const QString& caption);
    void Tecla(int key);
    void cmdExit_Click();
    void cmdSalir_Click();
    void cmdBrowse_Click();
    void AbrirAdjunto(QString queArchivo, bool mostrarVentana);
    void CmdConsultar_Click();
    void cmdConsultarContacto_Click();
    void optMetodoEnvio_Click(int indice);
    void EnviarWhatsapp();
    void CopiarWhatsapp();
    // A chosen file's picture (conDia) or a pasted one: shown, saved under
    // its key, reduced and uploaded; the link appended to the message.
    void PegarImagen(const QImage& imagen, bool conDia = false);
    // The picture drawn as the image viewer draws it: at its natural size
    // when it fits the box (centred there), else scaled down to fit.
    static void Escalar_Imagen(const QImage& Img1, QLabel* Destino);
    void cmdPegar_Click();
    void CmdBuscar_Click();
    void cmdAbrirImg_Click();
    void ParaPierdeFoco();
    // False when a step's error was answered Abort: the caller's operation ends.
    bool ObtenerLink(bool cambiarLink);
    // The budget's documents: printed, uploaded to the budget folder, recorded
    // for the account, and the message replaced by the signing link. False
    // when a step's error was answered Abort.
    bool ObtenerLinkDocumentos();
    // Mails one voucher by the automatic-mail rules (or forced): documents,
    // fields, then an immediate send or the form for the operator.
    void VerificaeMail(QString& cuenta, QString& tc, const QString& idComprobante, bool& porPantalla, bool& forzarEnvio,
                       const QString& eMailFijo = QString());
    // The image key: the server's year, month, (day,) hour, minute and second
    // as plain numbers one after the other; a paste's has no day.
    QString ClaveImagen(bool conDia);

    // A send is talking to the server (the window lets events through).
    bool Enviando() const { return hablando_; }

    void RegistrarEnvio(bool hayError, const QString& textoError = QString(), const QString& codigoActivador = QString(),
                        bool esWhatsapp = false);
    static QString ColorARGB(const QString& color);
    // Progress and status lines of the "Estado" panel.
    void MostrarProgreso(int porcentaje);
    void MostrarEstado(const QString& linea);

    // Form state.
    CuentaCorreo cuenta;
    QString LinkAdjunto;
    QString GeneraLinkPresupuesto;

    // Replaceable steps.
    std::function<void(FrmEnviar&)> mostrarModal;                // default: exec the window
    std::function<void(const QString&, int, const QString&, int)> mostrarAviso; // timed notice
    std::function<bool(const QString&)> abrirUrl;                // desktop opener
    std::function<EleccionConsulta(const QString& sql, const QString& campo, bool checks, const QStringList& extras,
                                   const QVariantList& parametros)>
        consultar;
    std::function<void(const QString&)> verImagen;               // image viewer
    std::function<bool(const QString&, const QString&)> abrirArchivo; // "Abrir": the shell

private:
    QString Campo(const QString& dataField) const;
    void FijarCampo(const QString& dataField, const QString& valor);
    // The WhatsApp message as the program makes it, never cut to the box's limit.
    void FijarMensajeWhatsapp(const QString& valor);
    // The contact id of "Para", read in the link routines' step; false when
    // its error was answered Abort.
    bool IdContactoPara(qint64& id);
    void Cerrar();
    void EnviarPagina(const QString& cuenta, const QString& Arch, bool delComprobante);
    // Blank "De", "Para" and "Asunto" from the voucher: the configured sender,
    // the customer's voucher addresses (or eMailFijo), type, id and customer.
    // False when a step's error was answered Abort: the operation ends there.
    bool CamposDelComprobante(const QString& tc, const QString& idComprobante, const QString& eMailFijo = QString());
    void PonerMarcador(QLineEdit* campo, const QString& texto, bool gris);
    bool EnviarDesdeOutLook();
    void EnvioCorrecto();
    void EnvioFallido();
    void EnvioError(const QString& razon);
    // The message's end reached the server and no answer came: the operator
    // is told so (unless silent) and the row says it is unconfirmed.
    void EnvioSinConfirmar(const QString& texto);
    void CierreEnvio();
    DatosRegistroEnvio DatosRegistro() const;
    void GeneraThumb(const QString& tmp, const QString& id);
    // What the uploads lack (empty when they can run), told at most once
    // between two switches to WhatsApp, whatever asks for an upload.
    QString FaltaParaSubirDicha();

    ConexionDatos& c_;
    bool faltaDicha_ = false;
    QPointer<VentanaEnviar> ventana_;
    bool enviando_ = false;
    bool hablando_ = false;
};

class VentanaEnviar : public QDialog {
    Q_OBJECT
public:
    VentanaEnviar(FrmEnviar& f);
    // The window's height for the way of sending now shown (never below
    // what its panels need).
    void AjustarAlto(int alto);

    QToolBar* Pluvex1 = nullptr;
    QAction *accEnviar = nullptr, *accConsultar = nullptr, *accCerrar = nullptr, *accEmail = nullptr,
            *accWhatsapp = nullptr;
    QCheckBox* ChkAutomatico = nullptr;
    QLabel *lblinfo2 = nullptr, *LblMailWSapp = nullptr;
    QRadioButton* optMetodoEnvio[2] = {nullptr, nullptr};
    QGroupBox *fraDatos = nullptr, *fraMensaje = nullptr, *fraEstado = nullptr, *frameWhatsapp = nullptr;
    QList<QWidget*> txtfields; // De, Para, Asunto (QLineEdit), Mensaje (QPlainTextEdit), RutaImagen (QLineEdit)
    QLineEdit *TxtNombre = nullptr, *TxtCargo = nullptr, *TxtTelefono = nullptr;
    QLineEdit* txtAttach = nullptr;          // the list of paths, ";" between them
    QPushButton *cmdSend = nullptr, *cmdBrowse = nullptr, *CmdAbrir = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QLabel* lblProgress = nullptr;
    QListWidget* lstStatus = nullptr;
    QLineEdit* txtParaWhatsapp = nullptr;
    QPlainTextEdit* txtMensajeWhatsapp = nullptr;
    QPushButton *CmdCopiar = nullptr, *cmdPegar = nullptr, *cmdAbrirImg = nullptr, *CmdBuscar = nullptr;
    QLabel *lblAviso = nullptr, *PicLogo = nullptr;
    QFrame* frmEspera = nullptr;

    QLineEdit* Linea(const QString& dataField) const;
    QPlainTextEdit* Mensaje() const;
    bool WhatsappVisible() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    FrmEnviar& f_;
};

// The program's send form, installed as the viewer's "MAIL"; uninstall it
// before the application object ends.
void InstalarEnvio(ConexionDatos& c);
void DesinstalarEnvio();
