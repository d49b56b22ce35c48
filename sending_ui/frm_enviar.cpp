// The send form: its fields, loading it for a page or a voucher, the
// contacts, the send log, the automatic mail of invoicing, and the one
// installed instance.

#include "frm_enviar.h"
#include "acceso.h"
#include "frm_enviar_p.h"

#include "acciones_pagina.h"
#include "ajustes.h"
#include "ayudante_outlook.h"
#include "carpetas.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "consultas_impresion.h"
#include "contactos.h"
#include "controles_formulario.h"
#include "dialogos.h"
#include "documentos_correo.h"
#include "enlaces_presupuesto.h"
#include "envio_aux.h"
#include "estado_envio.h"
#include "frm_img_new.h"
#include "frm_msgbox.h"
#include "infosistema.h"
#include "lib_clscons3.h"
#include "limite_caracteres.h"
#include "recordset.h"
#include "registro_envio.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "texto_correo.h"
#include "texto_cortado.h"
#include "whatsapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Executable names of family programs whose send form behaves differently.
const QString kProgramaFacturacionAutomatica = QStringLiteral("FACTURACIONAUTO");
const QString kProgramaCrm = QStringLiteral("Crm");
const QString kProgramaControlTareas = QStringLiteral("ControlTareas");

// Compares the running program's name, ignoring case, with the setting named by ajuste; porDefecto
// stands in when nothing is configured, so a renamed executable needs a setting and no code
// change.
bool EsPrograma(const char* ajuste, const QString& porDefecto) {
    return NombrePrograma().compare(Ajustes::Valor(ajuste, porDefecto), Qt::CaseInsensitive) == 0;
}

// The static lives inside the function, so it is built on the first call and depends on no
// start-up order between source files. It is empty until InstalarEnvio, and the returned reference
// lets the install functions replace or reset it.
std::shared_ptr<FrmEnviar>& Instalado() {
    static std::shared_ptr<FrmEnviar> f;
    return f;
}

} // namespace

namespace frm_enviar::detalle {

bool EsFacturacionAutomatica() { return EsPrograma("PROGRAMA_FACTURACION_AUTOMATICA", kProgramaFacturacionAutomatica); }

// Only "SI", in any letter case, turns Outlook on; an empty or different value counts as no.
bool UsaOutlook() { return Cfg("eMail_Outlook").compare("SI", Qt::CaseInsensitive) == 0; }

// Only the text colour changes, on a copy of the widget's own palette. The normal colour comes
// from the application's palette, because the widget's own may still be grey from an earlier call.
QPalette PaletaGris(const QWidget* w, bool gris) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, gris ? QColor(Qt::gray) : QApplication::palette().color(QPalette::Text));
    return p;
}

} // namespace frm_enviar::detalle

using namespace frm_enviar::detalle;

// ---------------------------------------------------------------- form

FrmEnviar::FrmEnviar(ConexionDatos& c) : c_(c) {
    // Everything that shows a dialog or reaches the desktop goes through these function members,
    // and the constructor gives each a working default. exec() returns when the dialog closes, so
    // code placed after mostrarModal runs once the operator has finished.
    mostrarModal = [](FrmEnviar& f) {
        if (f.w()) f.w()->exec();
    };
    mostrarAviso = [](const QString& m, int estilo, const QString& t, int espera) {
        MostrarMensajeTemporal(m, estilo, t, espera);
    };
    // StrictMode makes a malformed address an invalid QUrl, where Qt's default tolerant mode would
    // try to repair it into a different one.
    abrirUrl = [](const QString& url) { return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)); };
    consultar = [](const QString& sql, const QString& campo, bool checks, const QStringList& extras,
                   const QVariantList& parametros) {
        // gConsulta() is a shared object, so Checks and CampoDevuelto are set on every call;
        // otherwise the values of the previous query would still apply.
        Lib_ClsCons3& q = gConsulta();
        q.Checks = checks;
        q.CampoDevuelto = campo;
        // ConsultaSearch takes a pointer to a list it may modify, hence the local copy of the
        // const argument; a null pointer stands for no extra fields.
        QStringList cmps = extras;
        q.ConsultaSearch(sql, extras.isEmpty() ? nullptr : &cmps, QString(), nullptr, nullptr, QString(), false,
                         QString(), parametros);
        return EleccionConsulta{q.ValorDevuelto, q.Valores};
    };
    verImagen = [](const QString& ruta) {
        FrmImgNew v;
        v.pImagen = ruta;
        v.Cargar();
        v.exec();
    };
    abrirArchivo = [](const QString& archivo, const QString&) { return InfoSistema::EjecutarShell("open", archivo); };
}

// Deleting a null pointer does nothing, so a form that never opened a window needs no test here.
FrmEnviar::~FrmEnviar() { delete ventana_.data(); }

// Reads a field by its data name. No window and an unknown name both give an empty string, which
// callers cannot tell from a blank field.
QString FrmEnviar::Campo(const QString& dataField) const {
    if (!ventana_) return QString();
    // The text box keeps line feeds only; the sending code's line break is CR LF.
    if (dataField.compare("Mensaje", Qt::CaseInsensitive) == 0)
        return ventana_->Mensaje()->toPlainText().replace('\n', QStringLiteral("\r\n"));
    QLineEdit* l = ventana_->Linea(dataField);
    return l ? l->text() : QString();
}

// The counterpart of Campo; without a window, or with an unknown name, it does nothing. In the
// message box a CR LF becomes one line break, which Campo turns back into CR LF.
void FrmEnviar::FijarCampo(const QString& dataField, const QString& valor) {
    if (!ventana_) return;
    if (dataField.compare("Mensaje", Qt::CaseInsensitive) == 0) {
        ventana_->Mensaje()->setPlainText(valor);
        return;
    }
    QLineEdit* l = ventana_->Linea(dataField);
    if (!l) return;
    // The box's limit is for what the operator types: a text the program
    // puts in (a voucher's list of addresses) is never cut, or a recipient
    // would be lost without a word.
    const qsizetype largo = CaracteresDe(valor);
    // The limit is only ever raised, and before setText, which would otherwise cut the value. With
    // a limit of 50, a text of 80 characters raises it to 80, and it stays there for later typing.
    // A limit of 0 or less is taken as none.
    if (LimiteDeCaracteres(l) > 0 && largo > LimiteDeCaracteres(l)) LimitarCaracteres(l, int(largo));
    l->setText(valor);
}

void FrmEnviar::FijarMensajeWhatsapp(const QString& valor) {
    if (!ventana_) return;
    QPlainTextEdit* m = ventana_->txtMensajeWhatsapp;
    // The limit is raised here as in FijarCampo, so a text built by the program enters the box
    // whole.
    const qsizetype largo = CaracteresDe(valor);
    if (LimiteDeCaracteres(m) > 0 && largo > LimiteDeCaracteres(m)) LimitarCaracteres(m, int(largo));
    m->setPlainText(valor);
}

// Returns false only when the step was abandoned. If the step ends otherwise without assigning id,
// the caller's value stays, which is 0 in ObtenerLink.
bool FrmEnviar::IdContactoPara(qint64& id) {
    return EjecutarPaso("ObtenerLink", [&] { id = Contactos::ObtenerIdContacto(c_, Campo("Para")); }) !=
           Desenlace::Abandonado;
}

// Each opening destroys the previous window and starts with a new one, so pointers to the old
// window or its fields must not be kept across this call. Form_Load reads ArchivoWeb,
// MostrarAntes, EnvioManual, archAdjunto and pSilencioso, so whatever should affect the load has
// to be set beforehand, and field values afterwards.
void FrmEnviar::Abrir() {
    delete ventana_.data();
    ventana_ = new VentanaEnviar(*this);
    Form_Load();
}

void FrmEnviar::EnviarMail_Especial(const QString& cuentaArg, const QString& Arch) { EnviarPagina(cuentaArg, Arch, false); }

void FrmEnviar::EnviarPaginaComprobante(const QString& tc, const QString& idComprobante, const QString& cuentaArg,
                                        const QString& Arch) {
    // The voucher's data is stored before EnviarPagina runs, because CamposDelComprobante and the
    // signing link read it from these members.
    TC = tc.trimmed();
    IdComprobante = idComprobante.trimmed();
    Cuenta = cuentaArg.trimmed();
    EnviarPagina(Cuenta, Arch, true);
}

// Completes sender, recipient and subject, each only when still blank, so values already in the
// form win. It relies on Cuenta being set and returns false only when a step was abandoned; the
// caller must then stop.
bool FrmEnviar::CamposDelComprobante(const QString& tc, const QString& idComprobante, const QString& eMailFijo) {
    QString descripcion;
    if (EjecutarPaso("VerificaeMail", [&] {
            descripcion = c_.BuscarValor("MA_CUENTAS", Cuenta, "DESCRIPCION", "CODIGO").toString();
        }) == Desenlace::Abandonado)
        return false;
    if (Campo("De").trimmed().isEmpty()) FijarCampo("De", Cfg("email_de").trimmed());
    if (!Cuenta.trimmed().isEmpty() && Campo("Para").trimmed().isEmpty()) {
        // A fixed address wins and skips the search for the voucher's addresses; without an
        // account the recipient is left as it is.
        QString para = eMailFijo;
        if (para.isEmpty() &&
            EjecutarPaso("VerificaeMail", [&] { para = Impresion::ObtieneMailsComprobante(c_, tc, Cuenta); }) ==
                Desenlace::Abandonado)
            return false;
        FijarCampo("Para", para);
    }
    // The account's description as stored: it ends the subject, so there is
    // nothing after it to reorder (the mail's header takes its breaks as blanks).
    if (Campo("Asunto").trimmed().isEmpty()) FijarCampo("Asunto", tc + " " + idComprobante + " " + descripcion);
    return true;
}

void FrmEnviar::EnviarPagina(const QString& cuentaArg, const QString& Arch, bool delComprobante) {
    const QString temporal = EnvioAux::CarpetaTemporal();
    // Form_Load decides on the preview from MostrarAntes and ArchivoWeb, so both are set before
    // Abrir.
    MostrarAntes = true;
    ArchivoWeb = Arch;
    QString destinatario;
    QString deUsuario;
    bool hayUsuario = false;
    // Abort in a step ends the opening: no form is shown half filled.
    if (EjecutarPaso("EnviarMail_Especial", [&] {
            auto rs = c_.AbrirRecordset("SELECT MAIL FROM MA_CUENTASADIC WHERE CODIGO = ?", {cuentaArg});
            // An account without a row leaves the recipient empty; for a voucher,
            // CamposDelComprobante then looks for its addresses.
            if (!rs->Fin()) destinatario = rs->Texto("MAIL");
        }) == Desenlace::Abandonado)
        return;
    if (EjecutarPaso("EnviarMail_Especial", [&] {
        const Sentencia delUsuario = SqlEsUsuario(c_, "TA_USUARIOS", "NOMBRE", gSesion().usuario);
        auto rs = c_.AbrirRecordset("SELECT EMAIL_USUARIO FROM TA_USUARIOS WHERE " + delUsuario.sql,
                                    delUsuario.valores);
        if (!rs->Fin()) {
            // Kept apart from the address because a user whose stored address is empty still
            // counts as found, and that decides below whether the form is loaded when there is no
            // page.
            hayUsuario = true;
            deUsuario = rs->Texto("EMAIL_USUARIO");
        }
    }) == Desenlace::Abandonado)
        return;
    // No page: nothing is shown; the user's row still loads the form, hidden.
    if (Arch.isEmpty() && !hayUsuario) return;
    Abrir();
    // Written after Abrir, since the window is new; it replaces the sender that Form_Load took
    // from the mail account.
    if (hayUsuario) FijarCampo("De", deUsuario);
    if (Arch.isEmpty()) return;
    QString pagina;
    QFile f(Arch);
    if (f.open(QIODevice::ReadOnly)) {
        // The viewer writes Latin-1 pages; a page in UTF-8 is read as such.
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString todo = utf8(bytes);
        if (utf8.hasError()) todo = QString::fromLatin1(bytes);
        // The page's own line ends are dropped; a line break inside one of
        // its texts (a stored name's LF or CR LF) is first made one mark,
        // as the screens show it, never two words joined.
        todo = TextoCorreo::MarcarSaltos(todo);
        // Removing CR first and then joining at LF drops both halves of a CR LF: "<tr>" CR LF
        // "<td>" becomes "<tr><td>". MarcarSaltos must already have run, because afterwards a
        // break inside a text can no longer be told from one between tags.
        todo.remove('\r');
        pagina = todo.split('\n').join(QString());
    } else {
        MsgBox(Carpetas::FalloDeArchivo("No se pudo leer el archivo " + Arch, f, Carpetas::Uso::Leer, "frmEnviar"),
               Estilo::Critico, "Aviso al operador");
    }
    EnvioAux::CrearEstiloCtrlDiff(c_, temporal);
    ventana_->txtAttach->setText(Arch + ";");
    // Replaces the template or default text that CargaMensaje put in during the load.
    FijarCampo("Mensaje", pagina);
    FijarCampo("Para", destinatario);
    if (delComprobante) {
        if (!CamposDelComprobante(TC, IdComprobante)) {
            // The operator abandoned a step, so the window is closed without having been shown.
            Cerrar();
            return;
        }
        // Still no sender: the address the mail goes out from.
        if (Campo("De").trimmed().isEmpty()) FijarCampo("De", cuenta.UsuarioCorreo.trimmed());
    }
    mostrarModal(*this);
    // The window may be gone after the modal run, so the pointer is tested again before use.
    if (ventana_ && ventana_->isVisible()) ventana_->close();
}

// Prepares a new window before it is shown. The account is read before the sender is filled from
// it, and GeneraLinkPresupuesto is refreshed here, so ObtenerLink depends on a load having taken
// place.
void FrmEnviar::Form_Load() {
    VentanaEnviar* v = ventana_;
    if (pSilencioso) v->setWindowState(Qt::WindowMinimized);
    // A report attachment is exported to a temporary PDF that takes its place. Only a successful
    // export changes archAdjunto and the field; otherwise the path stays as it was.
    if (archAdjunto.contains(".RPT", Qt::CaseInsensitive)) {
        QString ext = "PDF";
        const QString destino = EnvioAux::ArchivoTemporal(QString(), ext);
        if (EnvioAux::ExportarReporte(archAdjunto, destino, EnvioAux::FormatoPdf)) {
            archAdjunto = destino;
            v->txtAttach->setText(destino);
        }
    }
    v->lblinfo2->setVisible(UsaOutlook());
    GeneraLinkPresupuesto = Cfg("GeneralinkPrespuesto");
    cuenta = CargaCuentaEmail(c_, gSesion().usuario);
    // The preparation and the preview belong to the account's loading: a
    // loading that failed ends before them, and the load goes on.
    if (cuenta.leida) {
        // Position 0 of the shared list is an empty filler and recipients start at 1, the same
        // layout CmdConsultar_Click builds. Resetting it here drops the selection of an earlier
        // opening.
        gDestinatarios() = QStringList{QString()};
        v->WebBrowser1->setAcceptDrops(false);
        // The preview needs a page, MostrarAntes and an opening that is not manual. The message
        // field is 84 high with it and 364 without, except in the task timer.
        const bool vista = !ArchivoWeb.isEmpty() && MostrarAntes && !EnvioManual;
        if (vista) visor::MostrarPagina(*v->WebBrowser1, ArchivoWeb);
        v->WebBrowser1->setVisible(vista);
        if (vista) v->WebBrowser1->raise();
        v->Mensaje()->setVisible(true);
        // The task timer keeps the field's height; the preview covers it.
        if (!EsPrograma("PROGRAMA_CONTROL_TAREAS", kProgramaControlTareas))
            v->Mensaje()->setFixedHeight(vista ? 84 : 364);
    }
    CargaMensaje();
    // Only a blank sender is filled, so an address already in the field is kept.
    if (Campo("De").trimmed().isEmpty()) FijarCampo("De", cuenta.DireccionRemitente);
    VerificarContacto();
    // The CRM sends no WhatsApp from here.
    if (EsPrograma("PROGRAMA_CRM", kProgramaCrm)) {
        v->optMetodoEnvio[1]->setChecked(false);
        v->optMetodoEnvio[1]->setEnabled(false);
    }
}

// Keeps any message already present. A blank one takes the user's template, and if that has
// nothing readable either, it becomes two line breaks and the configured name.
void FrmEnviar::CargaMensaje() {
    if (!ventana_) return;
    if (Campo("Mensaje").trimmed().isEmpty()) {
        QString plantilla;
        if (!EsFacturacionAutomatica()) {
            QString aux;
            // The key joins prefix, user and program without separators: user "ANA" in program
            // "Crm" reads "UM_ANACrm". Automatic invoicing skips the template, so its blank
            // messages go straight to the default text.
            Cfg("UM_" + gSesion().usuario.trimmed() + NombrePrograma().trimmed(), &aux);
            plantilla = aux;
        }
        // One "http:" anywhere discards the whole template; "https:" does not match, because of
        // its "s" before the colon.
        if (plantilla.contains("http:", Qt::CaseInsensitive)) plantilla.clear();
        FijarCampo("Mensaje", plantilla);
    }
    // Control characters are stripped before the test, so a message made only of them counts as
    // blank too.
    if (TextoCorreo::Limpiar(Campo("Mensaje")).trimmed().isEmpty())
        FijarCampo("Mensaje", kBr + kBr + Cfg("Nombre").trimmed());
}

// The caption is set as the field's real text and only the colour tells it apart, so text()
// returns the caption. Code reading these fields has to compare with the Contactos constants to
// know that nothing was entered.
void FrmEnviar::PonerMarcador(QLineEdit* campo, const QString& texto, bool gris) {
    campo->setText(texto);
    campo->setPalette(PaletaGris(campo, gris));
}

void FrmEnviar::VerificarContacto() {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    std::optional<Contactos::DatosContacto> d;
    try {
        // A failed search is logged and then treated as an unknown contact, so it does not stop
        // the form from loading.
        d = Contactos::BuscarContacto(c_, Campo("Para"));
    } catch (const std::exception& e) {
        AnotarError(ErrorDeExcepcion(e), 5, "VerificarContacto");
    }
    if (d) {
        // A contact that exists but lacks a value shows that field's grey caption instead of an
        // empty box.
        auto poner = [this](QLineEdit* campo, const QString& valor, const QString& marcador) {
            if (valor.isEmpty()) PonerMarcador(campo, marcador, true);
            else PonerMarcador(campo, valor, false);
        };
        poner(v->TxtNombre, d->nombre, Contactos::kNombre);
        poner(v->TxtCargo, d->cargo, Contactos::kCargo);
        poner(v->TxtTelefono, d->telefono, Contactos::kCelular);
    } else {
        PonerMarcador(v->TxtNombre, QString(), false);
        PonerMarcador(v->TxtCargo, Contactos::kCargo, true);
        PonerMarcador(v->TxtTelefono, Contactos::kCelular, true);
        // The name is where a new contact's data begins. During Form_Load the window is not
        // visible yet, so the focus is not moved then.
        if (v->isVisible()) v->TxtNombre->setFocus();
    }
    // In test mode subject and message are overwritten on every call, so also each time the
    // recipient field loses the focus.
    if (gSesion().parametroAdicional.compare("Email_Prueba", Qt::CaseInsensitive) == 0) {
        FijarCampo("Asunto", "MENSAJE DE PRUEBA ORVENIX");
        FijarCampo("Mensaje", "Este es un mensaje de prueba para ajustar el envio de e-mail, si lo recibe le "
                              "agradecira responder. " +
                                  kBr + "Muchas gracias" + kBr + kBr + "Equipo de soporte" + kBr + "Progracion Orvenix");
    }
}

void FrmEnviar::ParaPierdeFoco() {
    VerificarContacto();
    ObtenerLink(true);
}

// Puts the signing link for the current recipient into the message. False means only that the
// contact step was abandoned; having nothing to do gives true, so callers can go on.
bool FrmEnviar::ObtenerLink(bool cambiarLink) {
    if (!ventana_ || !cambiarLink) return true;
    // The recipient's contact first, whatever the voucher.
    qint64 id = 0;
    if (!IdContactoPara(id)) return false;
    const bool condicion = EnlacesPresupuesto::CondicionPresupuesto(TC, GeneraLinkPresupuesto);
    if (!condicion) return true;
    const QString sitio = Ajustes::Valor("ENVIO_SITIO_PRESUPUESTOS", QString()).trimmed();
    if (sitio.isEmpty()) return true; // no signing site configured: no link
    // The contact's id is part of the link, so a changed recipient needs a new link; CambiarAncla
    // works it into the current message.
    const QString direccion =
        EnlacesPresupuesto::ObtenerLinkPresupuesto(sitio, Cuenta, Cfg("DATABASE_ID_WEB"), QString::number(id));
    FijarCampo("Mensaje", EnlacesPresupuesto::CambiarAncla(Campo("Mensaje"), EnlacesPresupuesto::Ancla(direccion), true));
    return true;
}

// Dispatches by caption, ignoring case. The same caption runs the WhatsApp or the mail command
// depending on which panel is visible.
void FrmEnviar::BotonPresionado(const QString& caption) {
    VentanaEnviar* v = ventana_;
    if (!v || enviando_) return; // no command runs inside a send
    const QString k = caption.toUpper();
    if (v->WhatsappVisible()) {
        if (k == "ENVIAR") EnviarWhatsapp();
        else if (k == "CONSULTAR") cmdConsultarContacto_Click();
        else if (k == "CERRAR") cmdSalir_Click();
    } else {
        if (k == "ENVIAR") cmdSend_Click();
        else if (k == "CONSULTAR") CmdConsultar_Click();
        else if (k == "CERRAR") cmdExit_Click();
    }
    // The command just run may have closed the window, so the member is tested again before v is
    // used.
    if (!ventana_) return;
    if (k == "EMAIL") {
        v->accWhatsapp->setChecked(false);
        v->accEmail->setChecked(true);
        optMetodoEnvio_Click(0);
    } else if (k == "WHATSAPP") {
        v->accEmail->setChecked(false);
        v->accWhatsapp->setChecked(true);
        optMetodoEnvio_Click(1);
    }
}

void FrmEnviar::Tecla(int key) {
    VentanaEnviar* v = ventana_;
    if (!v || enviando_) return; // no command runs inside a send
    // The chosen method decides between the two sets of commands. Escape acts only in mail mode.
    const bool wa = v->optMetodoEnvio[1]->isChecked();
    if (key == Qt::Key_F2) wa ? EnviarWhatsapp() : cmdSend_Click();
    else if (key == Qt::Key_F5) wa ? cmdConsultarContacto_Click() : CmdConsultar_Click();
    else if (key == Qt::Key_Escape && !wa) cmdExit_Click();
}

void FrmEnviar::Cerrar() {
    if (ventana_) ventana_->close();
}

// Resets what belongs to one opening. EnvioManual has to go back to false, or the next load would
// show no preview.
void FrmEnviar::Form_Unload() {
    pSalir = true;
    EnvioManual = false;
    archAdjunto.clear(); // an opening's attachment does not reach the next one
}

void FrmEnviar::cmdExit_Click() {
    // VerificaeMail sends a forced mail without confirmation only while this mode is 1, so leaving
    // through this command ends that. cmdSalir_Click leaves the mode alone.
    gModoEnvio() = 2;
    EnvioManual = false;
    pSalir = true;
    Cerrar();
}

void FrmEnviar::cmdSalir_Click() {
    pSalir = true;
    EnvioManual = false;
    Cerrar();
}

void FrmEnviar::cmdBrowse_Click() {
    const QStringList elegidos = Dialogos().ElegirArchivos("Select File Attachment(s)", QString(),
                                                           "All Files (*);;HTML Files (*.htm *.html *.shtml);;Images "
                                                           "(*.bmp *.jpg *.gif)");
    if (elegidos.isEmpty()) {
        // A cancelled choice leaves the attachments untouched, and the notice is held back in
        // silent mode.
        if (!pSilencioso) MsgBox("No se eligio ningun archivo.", Estilo::Critico, "Error");
        return;
    }
    // Every file chosen at once, in the chooser's order, each after a ";"
    // when the field already holds something.
    QString texto = ventana_->txtAttach->text();
    // With "a.pdf" in the field, choosing b.pdf and c.pdf gives "a.pdf;b.pdf;c.pdf". A field that
    // already ends in ";" gets an empty part, which PartesAdjunto skips.
    for (const QString& ruta : elegidos) texto = texto.isEmpty() ? ruta : texto + ";" + ruta;
    ventana_->txtAttach->setText(texto);
}

void FrmEnviar::AbrirAdjunto(QString queArchivo, bool mostrarVentana) {
    // Each listed path opens by itself; empty parts are skipped.
    for (const QString& p : Whatsapp::PartesAdjunto(queArchivo)) abrirArchivo(p, mostrarVentana ? "6" : "0");
}

QString FrmEnviar::ColorARGB(const QString& color) { return EnvioAux::ColorHTML(color); }

void FrmEnviar::MostrarProgreso(int porcentaje) {
    if (ventana_) ventana_->lblProgress->setText(QString::number(porcentaje) + "%");
}

void FrmEnviar::MostrarEstado(const QString& linea) {
    if (!ventana_) return;
    ventana_->lstStatus->addItem(linea);
    // Making the new line current moves the list to it; the selection is cleared afterwards so
    // that the line does not stay highlighted.
    ventana_->lstStatus->setCurrentRow(ventana_->lstStatus->count() - 1);
    ventana_->lstStatus->scrollToBottom();
    ventana_->lstStatus->clearSelection();
}

// ------------------------------------------------------------ contacts

void FrmEnviar::CmdConsultar_Click() {
    const EleccionConsulta r = consultar("SELECT * FROM VT_E_MAIL ORDER BY RAZONSOCIAL", "email", true, {}, {});
    QString texto;
    if (r.valores && !r.valores->isEmpty()) {
        // One chosen address is shown as itself; from the second on, the field shows only
        // kSeleccionMultiple and the addresses themselves are in gDestinatarios, from position 1.
        // Code that sends must therefore read the list and not the field in that case.
        QStringList d{QString()};
        for (const QString& v : *r.valores) {
            d << v;
            texto = texto.isEmpty() ? v : Contactos::kSeleccionMultiple;
        }
        gDestinatarios() = d;
    }
    FijarCampo("Para", texto);
}

void FrmEnviar::cmdConsultarContacto_Click() {
    const EleccionConsulta r = consultar("SELECT NOMBRE_Y_APELLIDO, CELULAR, TELEFONO FROM VT_MA_CUENTAS_CONTACTOS "
                                         "WHERE CUENTA = ? ORDER BY NOMBRE_Y_APELLIDO",
                                         "celular", false, {"celular", "telefono"}, {Cuenta});
    QString res = r.valorDevuelto.toString();
    if (r.valores && !r.valores->isEmpty()) {
        // The values follow the order of the extra fields in the query, mobile at 0 and telephone
        // at 1, so changing that list changes what is read here. The telephone is used only when
        // the mobile is blank.
        res = r.valores->at(0);
        if (res.trimmed().isEmpty() && r.valores->size() > 1) res = r.valores->at(1);
    }
    if (ventana_) ventana_->txtParaWhatsapp->setText(res);
}

// ------------------------------------------------------------ send log

DatosRegistroEnvio FrmEnviar::DatosRegistro() const {
    // Takes the form's values as they are at the time of the call. Without a window the form's
    // fields come out empty, while voucher, account and user are still recorded.
    DatosRegistroEnvio d;
    d.de = Campo("De");
    d.para = Campo("Para"); // as it stands, "Seleccion Multiple" too
    d.asunto = Campo("Asunto");
    d.mensaje = Campo("Mensaje");
    d.adjunto = ventana_ ? ventana_->txtAttach->text() : QString();
    d.paraWhatsapp = ventana_ ? ventana_->txtParaWhatsapp->text() : QString();
    d.mensajeWhatsapp = ventana_ ? ventana_->txtMensajeWhatsapp->toPlainText() : QString();
    d.usuario = gSesion().usuario;
    d.tc = TC;
    d.idComprobante = IdComprobante;
    d.cuenta = Cuenta;
    d.cuentaEmail = cuenta.UsuarioCorreo;
    return d;
}

void FrmEnviar::RegistrarEnvio(bool hayError, const QString& textoError, const QString& codigoActivador, bool esWhatsapp) {
    RegistroEnvio::RegistrarEnvio(c_, DatosRegistro(), hayError, textoError, codigoActivador, esWhatsapp);
}

// ------------------------------------------------------------ automatic mail

void FrmEnviar::VerificaeMail(QString& cuentaArg, QString& tc, const QString& idComprobante, bool& porPantalla,
                              bool& forzarEnvio, const QString& eMailFijo) {
    // forzarEnvio and porPantalla are references, so the caller sees the changes made here. A
    // forced send skips the rule table and always goes on to the form; an unforced one needs an
    // active rule for the voucher type.
    if (ventana_ && ventana_->ChkAutomatico->isChecked()) forzarEnvio = true;
    // tc refers to the caller's variable; the value it had on entry is put back after the form has
    // run.
    const QString tcOriginal = tc;
    bool sinConfirmacion = false;
    struct Regla {
        QString de, para, asunto, mensaje;
    };
    // Empty on the forced path; further down that decides whether the fields come from
    // CamposDelComprobante or from the rule.
    std::optional<Regla> regla;
    DocumentosCorreo::Resultado docs;
    // Every step's Abort ends the operation at once: nothing more is filled,
    // shown or sent.
    auto documentos = [&]() {
        if (!tc.isEmpty()) docs = DocumentosCorreo::GeneraAdjuntosMail(c_, cuentaArg, tc, idComprobante, porPantalla);
        return !docs.abandonado;
    };
    if (forzarEnvio) {
        sinConfirmacion = gModoEnvio() == 1;
        porPantalla = false;
        if (!documentos()) return;
    } else {
        bool hay = false;
        if (EjecutarPaso("VerificaeMail", [&] {
            QString patron = tc;
            // The backslash must be escaped first, or those added for "%" and "_" would be
            // doubled. "F_A" becomes the pattern "%F\_A%", which finds "XF_A1" but not "FBA". Only
            // the first matching row is used.
            patron.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
            auto rs = c_.AbrirRecordset("SELECT DE, PARA, ASUNTO, MENSAJE, SINCONFIRMACION FROM V_MA_EMAIL WHERE "
                                        "UPPER(CODIGOACTIVADOR) LIKE UPPER(?) ESCAPE '\\' AND BAJA = 0",
                                        {"%" + patron + "%"});
            if (rs->Fin()) return;
            hay = true;
            regla = Regla{rs->Texto("DE"), rs->Texto("PARA"), rs->Texto("ASUNTO"), rs->Texto("MENSAJE")};
            // A NULL leaves sinConfirmacion false, so the operator is asked before sending.
            if (!rs->Valor("SINCONFIRMACION").isNull()) sinConfirmacion = rs->Logico("SINCONFIRMACION");
        }) == Desenlace::Abandonado)
            return;
        // No active rule for this voucher type means no mail; a window left from before is closed.
        if (!hay) {
            if (ventana_) ventana_->close();
            return;
        }
        // With porPantalla the work ends once the documents are made, and no send form opens.
        if (!documentos() || porPantalla) return;
    }
    // Opened only after the documents are ready, so abandoning them leaves no new window. The
    // assignments that follow go into the new window's empty fields.
    Abrir();
    VentanaEnviar* v = ventana_;
    ArchivoWeb = Impresion::GeneraArchivoPie();
    TC = tc;
    IdComprobante = idComprobante;
    Cuenta = cuentaArg;
    const QString lista = DocumentosCorreo::Lista(docs);
    v->txtAttach->setText(lista);
    archAdjunto = lista;
    QString descripcion;
    if (EjecutarPaso("VerificaeMail", [&] {
            if (Cuenta.trimmed().isEmpty()) return;
            // The WhatsApp number comes from the FAX column of the customer view; without an
            // account this step does nothing.
            const QString fax = c_.BuscarValor("VT_CLIENTES", Cuenta, "FAX", "CODIGO").toString();
            v->txtParaWhatsapp->setText(fax);
            v->LblMailWSapp->setText(fax);
        }) == Desenlace::Abandonado)
        return;
    if (!regla) {
        if (!CamposDelComprobante(tc, idComprobante, eMailFijo)) return;
    } else {
        if (EjecutarPaso("VerificaeMail", [&] {
                descripcion = c_.BuscarValor("MA_CUENTAS", Cuenta, "DESCRIPCION", "CODIGO").toString();
            }) == Desenlace::Abandonado)
            return;
        FijarCampo("De", regla->de);
        QString para = eMailFijo;
        if (para.isEmpty() &&
            EjecutarPaso("VerificaeMail", [&] { para = Impresion::ObtieneMailsComprobante(c_, tc, Cuenta); }) ==
                Desenlace::Abandonado)
            return;
        FijarCampo("Para", para);
        // The fixed address comes first, then the voucher's own addresses, and the rule's
        // recipient only when both are blank.
        if (Campo("Para").trimmed().isEmpty()) FijarCampo("Para", regla->para);
        // Subject "Factura" with tc "FC", voucher "123" and description "X" gives "Factura(FC 123)
        // X".
        FijarCampo("Asunto", regla->asunto + "(" + tc + " " + idComprobante + ")" + " " + descripcion);
        FijarCampo("Mensaje", regla->mensaje);
    }
    // The condition is tested here as well because ObtenerLink looks up the contact before testing
    // it, and vouchers without a link do not need that step.
    if (EnlacesPresupuesto::CondicionPresupuesto(tc, GeneraLinkPresupuesto) && !ObtenerLink(true)) return;
    // Takes back the preview layout Form_Load may have set: the message field gets its full height
    // again.
    v->WebBrowser1->hide();
    v->Mensaje()->setFixedHeight(364);
    CargaMensaje();
    MostrarAntes = false;
    if (sinConfirmacion) {
        // Sends from the loaded window without showing it. The window is tested again afterwards
        // because the send may have closed it.
        cmdSend_Click();
        if (ventana_) ventana_->close();
    } else {
        // Cleared before the modal run, since the exit commands and Form_Unload set it to true.
        pSalir = false;
        MostrarAntes = true;
        mostrarModal(*this);
        if (ventana_ && ventana_->isVisible()) ventana_->close();
    }
    tc = tcOriginal;
}

// ------------------------------------------------------------ install

void InstalarEnvio(ConexionDatos& c) {
    // A second install replaces the earlier instance, and the page viewer is given the new one at
    // once, so both use the same form.
    Instalado() = std::make_shared<FrmEnviar>(c);
    visor::InstalarEnvioPagina(Instalado());
}

void DesinstalarEnvio() {
    // The viewer's reference is cleared before the instance is released, so the viewer does not go
    // on using a form that has been uninstalled.
    visor::InstalarEnvioPagina(nullptr);
    Instalado().reset();
}
