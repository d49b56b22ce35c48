// Sending from the form: by mail (the mail client or Outlook), the switch
// between mail and WhatsApp, WhatsApp itself, and how a send ends.

#include "frm_enviar.h"
#include "frm_enviar_p.h"

#include "acciones_pagina.h"
#include "ajustes.h"
#include "ayudante_outlook.h"
#include "carpetas.h"
#include "curl_comun.h"
#include "cliente_correo.h"
#include "conexiondatos.h"
#include "configuracion.h"
#include "contactos.h"
#include "dialogos.h"
#include "documentos_correo.h"
#include "consultas_impresion.h"
#include "estado_envio.h"
#include "frm_img_new.h"
#include "frm_msgbox.h"
#include "infosistema.h"
#include "lib_clscons3.h"
#include "puerta_eventos.h"
#include "recordset.h"
#include "registro_envio.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "subida_adjunto.h"
#include "texto_correo.h"
#include "whatsapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

using namespace frm_enviar::detalle;

// ------------------------------------------------------------ outcome

void FrmEnviar::EnvioCorrecto() {
    RegistrarEnvio(false);
    if (!ventana_) return;
    if (!IdEvento.isEmpty()) {
        ventana_->lblProgress->clear();
        ventana_->hide();
        return;
    }
    if (gDestinatarios().size() - 1 > 1) {
        ventana_->lblProgress->clear();
        return;
    }
    if (!pSilencioso) mostrarAviso("Mensaje Enviado correctamente", 64, "Aviso del mail", 2);
    ventana_->lblProgress->clear();
}

void FrmEnviar::EnvioFallido() { EnvioError("No se pudo enviar el correo, verifique la configuracion de la cuenta"); }

void FrmEnviar::EnvioError(const QString& razon) {
    if (MostrarAntes && !pSilencioso)
        MsgBox(QString::fromUtf8("El envío del Email falló por las posibles razones:: ") + kBr + razon, Estilo::SoloAceptar,
               QApplication::applicationName());
    if (ventana_) {
        ventana_->lblProgress->clear();
        QApplication::restoreOverrideCursor();
        ventana_->cmdSend->setEnabled(true);
    }
    RegistrarEnvio(true, razon);
}

void FrmEnviar::EnvioSinConfirmar(const QString& texto) {
    // Told in every mode but the silent one, whether the form was shown or
    // not: the operator checks before sending it again.
    if (!pSilencioso) MsgBox(texto, Estilo::Exclamacion, QString::fromUtf8("Envío sin confirmar"));
    if (ventana_) {
        ventana_->lblProgress->clear();
        QApplication::restoreOverrideCursor();
        ventana_->cmdSend->setEnabled(true);
    }
    RegistroEnvio::RegistrarSinConfirmar(c_, DatosRegistro(), texto);
}

// ------------------------------------------------------------ send

void FrmEnviar::cmdSend_Click() {
    if (!ventana_ || enviando_) return;
    gModoEnvio() = ventana_->ChkAutomatico->isChecked() ? 1 : 0;
    if (Campo("Asunto").trimmed().isEmpty()) {
        MsgBox("Debe informar el asunto del mensaje", Estilo::Informacion, "Aviso al operador!");
        ventana_->Linea("Asunto")->setFocus();
        return;
    }
    enviando_ = true;
    EnviarPyMail();
    enviando_ = false;
}

void FrmEnviar::CierreEnvio() {
    EnvioManual = false;
    pSalir = true;
    if (ventana_) ventana_->cmdSend->setEnabled(true);
    if (MostrarAntes && !Campo("De").trimmed().isEmpty() && Cfg("email_de").trimmed().isEmpty())
        GrabaDfg("email_de", Campo("De").trimmed(), QString(), false, "DATOS", true);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    Cerrar();
}

bool FrmEnviar::EnviarPyMail() {
    VentanaEnviar* v = ventana_;
    if (!v) return false;
    if (!EsFacturacionAutomatica())
        GrabaDfg("UM_" + gSesion().usuario.trimmed() + NombrePrograma().trimmed(), QString(), Campo("Mensaje"), false,
                 "DATOS", true);
    Contactos::CamposContacto campos{v->TxtNombre->text(), v->TxtCargo->text(), v->TxtTelefono->text()};
    Contactos::GrabarContacto(c_, Campo("Para"), campos);

    if (UsaOutlook()) {
        if (EnviarDesdeOutLook()) CierreEnvio();
        return false;
    }
    if (cuenta.UsuarioCorreo.trimmed().isEmpty()) {
        const QString t = "No hay una cuenta de correo para enviar: configure la del usuario, la de la empresa "
                          "(email_usuario) o la de la instalacion (CORREO_USUARIO).";
        if (!pSilencioso) MsgBox(t, Estilo::Critico, "Aviso al operador");
        RegistrarEnvio(true, "SIN CUENTA DE CORREO");
        return false;
    }
    const ServidorSmtp srv = ServidorDeCuenta(cuenta, Cfg("email_puerto"));
    ClienteCorreo correo;
    correo.ArchivoCA = Ajustes::Valor("CORREO_CA", QString());
    // While the server is talked to, the banner shows what goes on and its
    // Cancel stops the send; the window stays painted meanwhile.
    CartelDeEspera cartel("Enviando correo");
    const QString servidor = QString("Servidor %1:%2").arg(srv.host).arg(srv.puerto);
    correo.EntreTanto = [&](const QString& estado) {
        // Once the message's end went out, a Cancel no longer keeps it from
        // arriving: it only stops the wait for the server's answer.
        return cartel.Mostrar(estado, servidor,
                              correo.FinDelMensajeEnviado()
                                  ? QString::fromUtf8("Cancelar: deja de esperar; no se sabrá si el correo llegó")
                                  : QString::fromUtf8("Cancelar: el correo no se envía"));
    };
    // A send cancelled before the message's end went out is what the
    // operator asked for: no message, no send-log row, the form open as it was.
    auto cancelado = [&] {
        if (correo.UltimoError().numero != ErrorCorreo::Cancelado) return false;
        v->lblProgress->setText(QString::fromUtf8("Envío cancelado"));
        return true;
    };
    // Each talk with the server: the window's own commands wait, and the
    // banner goes before any message about the outcome.
    auto hablar = [&](const std::function<bool()>& paso) {
        hablando_ = true;
        const auto fin = qScopeGuard([&] {
            hablando_ = false;
            cartel.Cerrar();
        });
        return paso();
    };
    if (!hablar([&] { return correo.Conectar(srv.host, cuenta.UsuarioCorreo, cuenta.ClaveCorreo, srv.puerto); })) {
        if (cancelado()) return false;
        // Only a login the server refused is the connection message; a server
        // that cannot be reached (no connection) or offers no valid TLS is an
        // error of the component, told by its number. Neither leaves a
        // send-log row: nothing was sent, and the form stays open. curl's own
        // words go to the error log only.
        AnotarError(correo.ErrorRegistrado(), 5, "EnviarPyMail");
        if (!pSilencioso) {
            if (correo.UltimoError().numero == ErrorCorreo::ClaveIncorrecta) {
                MsgBox("No se ha podido autenticar en el server SMTP con los parametros indicados" + kBr +
                           "Verifique los puertos habituales son: 587 465 25 " +
                           QString::fromUtf8("verifique tambien usuario y contraseña") + kBr + "y vuelva a intentarlo",
                       Estilo::Critico, "Aviso al operador");
            } else {
                const ErrorCorreo::Aviso aviso = ErrorCorreo::AvisoDeError(correo.UltimoError());
                MsgBox(aviso.texto, Estilo::Critico, aviso.titulo);
            }
        }
        return false;
    }
    v->cmdSend->setEnabled(false);
    v->lstStatus->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restaurar = [v] {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        v->cmdSend->setEnabled(true);
    };
    if (!correo.Crear()) {
        if (!pSilencioso)
            MsgBox("No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
                   Estilo::Critico, "Aviso al operador");
        CierreEnvio();
        return false;
    }
    const QString de = Campo("De");
    if (de.contains('@')) {
        correo.Remitente = cuenta.UsuarioCorreo;
        correo.ResponderA = de;
    } else if (!Cfg("email_de").trimmed().isEmpty()) {
        correo.Remitente = cuenta.UsuarioCorreo;
        correo.ResponderA = Cfg("email_de").trimmed();
    } else {
        if (!pSilencioso) MsgBox("Por favor escriba el Email De, y vuelva a intentar", Estilo::Informacion, "Aviso al operador");
        v->Linea("De")->setFocus();
        restaurar();
        return false;
    }
    const QString para = Campo("Para");
    if (para.trimmed().compare(Contactos::kSeleccionMultiple, Qt::CaseInsensitive) == 0 && gDestinatarios().size() > 1) {
        for (const QString& d : gDestinatarios().mid(1)) correo.AgregarDestinatario(d);
    } else if (para.trimmed().contains(';')) {
        // Every part as it stands, an empty one too; a part the component
        // refuses is left out.
        for (const QString& d : para.split(';')) correo.AgregarDestinatario(d);
    } else if (!correo.AgregarDestinatario(para)) {
        if (!pSilencioso)
            MsgBox("No se ha podido agregar los destinatarios el correo con los parametros indicados, verifiquelo y "
                   "vuelva a intentarlo",
                   Estilo::Critico, "Aviso al operador");
        restaurar();
        return false;
    }
    correo.Motivo = TextoCorreo::Motivo(Campo("Asunto"));
    // A page's stored texts read in both parts as the screens show them: a
    // line break inside a name is one mark, never a <BR> or nothing.
    const QString mensaje = TextoCorreo::MarcarSaltos(Campo("Mensaje"));
    const QString cuerpoHtml = TextoCorreo::CuerpoHtml(mensaje);
    // A page in the message travels as its text in the plain part.
    const QString texto = TextoCorreo::TextoPlano(mensaje);
    if (v->Mensaje()->isVisible() || !v->isVisible()) {
        correo.MensajeTexto = TextoCorreo::Limpiar(texto);
        correo.MensajeHTML = TextoCorreo::Limpiar(cuerpoHtml);
    } else if (cuenta.ServidorCorreo.compare("Otro", Qt::CaseInsensitive) == 0) {
        const QStringList partes = v->txtAttach->text().trimmed().split(';');
        if (partes.size() >= 2 && !partes[1].trimmed().isEmpty()) {
            const QFileInfo fi(partes[1]);
            SubidaAdjunto::uploadAdjuntoWeb({partes[1], fi.fileName().section('.', 0, 0), fi.suffix(), true}, pSilencioso);
            PedidoSubida primero{partes[0], QDate::currentDate().toString("yyyyMMdd"), partes[0].section('.', 1), false};
            if (auto l = SubidaAdjunto::uploadAdjuntoWeb(primero, pSilencioso)) LinkAdjunto = *l;
        }
        if (LinkAdjunto.trimmed().isEmpty()) {
            correo.MensajeTexto = TextoCorreo::Limpiar(texto);
            correo.MensajeHTML = TextoCorreo::Limpiar(cuerpoHtml);
        } else {
            correo.MensajeTexto = correo.MensajeHTML = "Adjunto link con la informacion: " + LinkAdjunto;
        }
    } else {
        correo.MensajeTexto = texto;
        correo.MensajeHTML = mensaje;
    }
    // A stored name in a page reorders nothing after it in the HTML part
    // either (the plain part's cells are isolated as they are made). Only
    // HTML is isolated: the line breaks of a typed plain message are its
    // lines, never marks.
    if (correo.MensajeHTML != mensaje || TextoCorreo::EsHtml(mensaje))
        correo.MensajeHTML = TextoCorreo::AislarHtml(correo.MensajeHTML);
    // A file listed that cannot be attached stops the send, one or several:
    // the mail would go without a document it announces, logged as sent.
    for (const QString& a : Whatsapp::PartesAdjunto(v->txtAttach->text())) {
        if (correo.Adjuntar(a)) continue;
        if (!pSilencioso)
            MsgBox("No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva a intentarlo",
                   Estilo::Critico, "Aviso al operador");
        CierreEnvio();
        return false;
    }
    const bool enviado = hablar([&] { return correo.Enviar(); });
    if (enviado) {
        EnvioCorrecto();
    } else if (cancelado()) {
        restaurar();
        return false;
    } else if (correo.UltimoError().numero == ErrorCorreo::Incierto) {
        AnotarError(correo.ErrorRegistrado(), 5, "EnviarPyMail");
        EnvioSinConfirmar(correo.UltimoError().descripcion);
    } else if (correo.UltimoError().numero == ErrorCorreo::Rechazado) {
        // The operator and the send log get the refusal's own words; the
        // server's reply (a refused address named) goes to the error log.
        AnotarError(correo.ErrorRegistrado(), 5, "EnviarPyMail");
        EnvioFallido();
    } else {
        // An error of the component (no connection, a server that stopped
        // answering, missing data, a refused login, the account's own data):
        // told by its number in every mode,
        // no send-log row, and the form stays open for a correction. The
        // pointer comes back; the hidden send button stays as the send left
        // it, while "Enviar" and F2 send again.
        AnotarError(correo.ErrorRegistrado(), 5, "EnviarPyMail");
        if (!pSilencioso) {
            const ErrorCorreo::Aviso aviso = ErrorCorreo::AvisoDeError(correo.UltimoError());
            MsgBox(aviso.texto, Estilo::Critico, aviso.titulo);
        }
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        return false;
    }
    CierreEnvio();
    return false;
}

bool FrmEnviar::EnviarDesdeOutLook() {
    AyudanteOutlook::Pedido p;
    p.ayudante = AyudanteOutlook::RutaAyudante();
    p.para = Campo("Para").trimmed();
    p.asunto = Campo("Asunto");
    // A page's stored texts marked as the mail-client road marks them; the
    // body's HTML is made and isolated when its file is written.
    p.mensaje = TextoCorreo::MarcarSaltos(Campo("Mensaje"));
    p.adjunto = ventana_ ? ventana_->txtAttach->text().trimmed() : QString();
    const QFileInfo fi(p.ayudante);
    if (p.ayudante.isEmpty() || !fi.isFile()) {
        mostrarAviso("NO SE ENCUENTRA EL ARCHIVO:" + kBr + p.ayudante + kBr + "NECESARIO PARA EL ENVIO DE EMAIL POR OUTLOOK",
                     16, "AVISO AL OPERADOR", 5);
        RegistrarEnvio(true, "NO SE ENCUENTRA EL ARCHIVO:" + p.ayudante);
        return true;
    }
    // The run's first failure is asked (Abort, Retry, Ignore) and written to
    // its log; once answered Retry or Ignore, a later failure is the send's
    // own: told, no row, the form open. Abort ends here and the form closes.
    bool preguntado = false;
    QString rutaLog;
    auto preguntar = [&](int numero, const QString& texto) {
        if (!rutaLog.isEmpty())
            AyudanteOutlook::AppendLogFile(rutaLog, "ERROR VB: " + QString::number(numero) + " - " + texto);
        const int r = MuestraError(ErrorApp{numero, texto, "EnviarDesdeOutLook"},
                                   Estilo::AbortarReintentarIgnorar | Estilo::Critico, "EnviarDesdeOutLook");
        preguntado = r == Respuesta::Reintentar || r == Respuesta::Ignorar;
        return r;
    };
    auto delEnvio = [&](const QString& texto) {
        if (!pSilencioso) MsgBox(texto, Estilo::Critico, QString::fromUtf8(" No se envió el correo. "));
        return false;
    };
    if (p.para.isEmpty()) {
        // Ignore goes on with no recipient (the helper then answers); Retry
        // meets the same error again.
        const QString vacio = QString::fromUtf8("Destinatario vacío (--to).");
        const int r = preguntar(-2147221494, vacio);
        if (r == Respuesta::Reintentar) return delEnvio(vacio);
        if (r != Respuesta::Ignorar) return true;
    }
    using E = AyudanteOutlook::Resultado::Estado;
    AyudanteOutlook::Resultado r;
    // A body that cannot be written: Retry writes it again, Ignore starts
    // the helper without it.
    while (!AyudanteOutlook::EscribirCuerpo(p, r)) {
        rutaLog = r.rutaLog;
        if (preguntado) return delEnvio(r.dicho);
        const int respuesta = preguntar(ErrorNativo::Otro, r.dicho);
        if (respuesta == Respuesta::Ignorar) break;
        if (respuesta != Respuesta::Reintentar) return true;
    }
    rutaLog = r.rutaLog;
    AyudanteOutlook::Iniciar(p, r);
    AyudanteOutlook::Correr(p, r);
    // A helper that cannot be started: Retry starts it again; with Ignore
    // there is nothing to wait for, and the run ends.
    while (r.estado == E::NoInicio) {
        const QString porque = "No se pudo iniciar " + p.ayudante;
        if (preguntado) return delEnvio(porque);
        if (preguntar(ErrorNativo::Otro, porque) != Respuesta::Reintentar) return true;
        AyudanteOutlook::Correr(p, r);
    }
    switch (r.estado) {
    case E::Enviado:
        EnvioCorrecto();
        QFile::remove(r.rutaCuerpo);
        return true;
    case E::Fallo: {
        const QString codigo = QString::fromUtf8("EXE devolvió código ") + QString::number(r.codigoSalida);
        if (!r.errores.trimmed().isEmpty())
            Carpetas::DichoAlOperador(codigo, QString(), r.errores, QStringLiteral("EnviarPorOutlook"));
        // The refusal first (its box and row), then the helper's code, its
        // log and what it said: Ignore logs the code as well and the run
        // ends; Retry meets the same code again; Abort ends here, the body's
        // file kept.
        EnvioFallido();
        const QString texto = codigo + kBr + "Log: " + r.rutaLog + kBr + r.errores;
        if (preguntado) return delEnvio(texto);
        const int respuesta = preguntar(-2147221501, texto);
        if (respuesta == Respuesta::Ignorar) {
            RegistrarEnvio(true, QString(), codigo);
            QFile::remove(r.rutaCuerpo);
            return true;
        }
        if (respuesta == Respuesta::Reintentar) return delEnvio(texto);
        return true;
    }
    case E::TiempoAgotado:
        // The time-out is the send's error: told, no row, the form open.
        return delEnvio(QString::fromUtf8("Timeout esperando envío por Outlook. Revisá Outlook (alertas / modal). Log: ") +
                        r.rutaLog);
    case E::SinCuerpo:
    case E::NoEncontrado:
    case E::NoInicio:
        return false;
    }
    return false;
}

// ------------------------------------------------------------ switch

void FrmEnviar::optMetodoEnvio_Click(int indice) {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    v->optMetodoEnvio[indice == 1 ? 1 : 0]->setChecked(true);
    // Either way the window is 709 pixels high: it fits a 1366 x 768 screen
    // with its title bar, every button and the picture in view.
    constexpr int kAltoFormulario = 709;
    if (indice != 1) {
        v->setWindowTitle("Formulario Envio de eMail");
        v->frameWhatsapp->hide();
        v->fraDatos->show();
        v->fraMensaje->show();
        v->fraEstado->show();
        v->AjustarAlto(kAltoFormulario);
        return;
    }
    LinkAdjunto.clear();
    v->frameWhatsapp->show();
    v->fraDatos->hide();
    v->fraMensaje->hide();
    v->fraEstado->hide();
    v->AjustarAlto(kAltoFormulario);
    v->setWindowTitle("Formulario Envio de Whatsapp");
    faltaDicha_ = false;
    if (archAdjunto.isEmpty()) archAdjunto = v->txtAttach->text();
    QStringList partes = Whatsapp::PartesAdjunto(archAdjunto);
    // What the uploads lack is said once, not once per attachment; the
    // upload notice shows only while something is uploaded.
    if (!partes.isEmpty() && !FaltaParaSubirDicha().isEmpty()) partes.clear();
    if (!partes.isEmpty()) {
        v->frmEspera->show();
        v->frmEspera->raise();
        DejarPasarEventos();
    }
    const QString hoy = QDate::currentDate().toString("yyyyMMdd");
    // A page stays a page: only a PDF is named one (the viewer's voucher
    // page is HTML, and a customer's browser would not open it as a PDF).
    auto extension = [](const QString& parte) { return parte.contains(".pdf", Qt::CaseInsensitive) ? "PDF" : "HTML"; };
    if (partes.size() == 1) {
        PedidoSubida p;
        p.archivoOriginal = partes[0];
        // A voucher's document goes under its key.
        p.nombreArchivo = TC.isEmpty() ? hoy : TC + IdComprobante;
        p.ext = extension(partes[0]);
        if (auto l = SubidaAdjunto::uploadAdjuntoWeb(p, pSilencioso)) LinkAdjunto = *l;
    } else if (partes.size() > 1) {
        QStringList links;
        for (int i = 0; i < partes.size(); ++i) {
            PedidoSubida p;
            p.archivoOriginal = partes[i];
            p.nombreArchivo = hoy + "_" + QString::number(i);
            p.ext = extension(partes[i]);
            if (auto l = SubidaAdjunto::uploadAdjuntoWeb(p, pSilencioso)) links << *l;
        }
        LinkAdjunto = Whatsapp::ListaDeLinks(links);
    }
    v->frmEspera->hide();
    FijarMensajeWhatsapp(Whatsapp::TextoDesdeCorreo(Campo("Mensaje"), Campo("Asunto"), LinkAdjunto));
}

QString FrmEnviar::FaltaParaSubirDicha() {
    const QString falta = SubidaAdjunto::FaltaParaSubir();
    if (!falta.isEmpty() && !faltaDicha_) {
        faltaDicha_ = true;
        if (!pSilencioso) MsgBox(falta, Estilo::Informacion, "Aviso");
    }
    return falta;
}

// ------------------------------------------------------------ WhatsApp

void FrmEnviar::EnviarWhatsapp() {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    const QString tel = v->txtParaWhatsapp->text(), texto = v->txtMensajeWhatsapp->toPlainText();
    const QString aviso = Whatsapp::Validar(tel, texto);
    if (!aviso.isEmpty()) {
        MsgBox(aviso, Estilo::Informacion, "Aviso");
        return;
    }
    const QString link = Whatsapp::ArmarLink(tel, texto);
    if (abrirUrl(link)) {
        RegistrarEnvio(false, QString(), QString(), true);
    } else {
        if (!pSilencioso) MsgBox("No se pudo abrir el enlace de WhatsApp en el navegador.", Estilo::Critico, "Aviso");
        RegistrarEnvio(true, QString(), "NO SE PUDO ABRIR EL ENLACE", true);
    }
    pSalir = true;
}

void FrmEnviar::CopiarWhatsapp() {
    VentanaEnviar* v = ventana_;
    if (!v) return;
    QApplication::clipboard()->setText(v->txtMensajeWhatsapp->toPlainText());
    // "COPIADO" painted, then one second's pause on this thread, then gone.
    // Events pass through the one door: the notice paints, no key or click
    // reaches a window meanwhile.
    v->lblAviso->show();
    DejarPasarEventos();
    QThread::msleep(1000);
    DejarPasarEventos();
    if (ventana_) ventana_->lblAviso->hide();
}
