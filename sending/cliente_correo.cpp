#include "cliente_correo.h"

#include "ajustes.h"
#include "curl_comun.h"
#include "texto_cortado.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

struct LiberarLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

bool SoloAscii(const QString& t) {
    for (QChar ch : t)
        if (ch.unicode() > 126 || (ch.unicode() < 32 && ch != '\t')) return false;
    return true;
}

bool EsDireccion(const QString& d) {
    static const QRegularExpression valida(R"(^[^@\s<>,;"]+@[^@\s<>,;"]+$)");
    return valida.match(d).hasMatch();
}

// Header values never carry line breaks (no header injection).
QString SinSaltos(QString t) {
    t.replace('\r', ' ');
    t.replace('\n', ' ');
    return t;
}

// A MIME boundary: "=_" never occurs in quoted-printable or base64 text.
QByteArray Frontera() { return "=_Rendalia_" + QUuid::createUuid().toRfc4122().toHex(); }

// Quoted-printable (RFC 2045): printable ASCII as it is, everything else as
// "=XX", a blank ending a line as a code, every line break as CR LF, lines of
// at most 76 characters with soft breaks ("=" CR LF).
QByteArray QuotedPrintable(const QByteArray& datos) {
    QByteArray r;
    r.reserve(datos.size() + datos.size() / 8);
    qsizetype columna = 0;
    for (qsizetype i = 0; i < datos.size(); ++i) {
        const auto c = static_cast<unsigned char>(datos[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < datos.size() && datos[i + 1] == '\n') ++i;
            r += "\r\n";
            columna = 0;
            continue;
        }
        const bool alFinal = i + 1 == datos.size() || datos[i + 1] == '\r' || datos[i + 1] == '\n';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !alFinal);
        const QByteArray trozo =
            literal ? QByteArray(1, char(c)) : "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        if (columna + trozo.size() > 75) {
            r += "=\r\n";
            columna = 0;
        }
        r += trozo;
        columna += trozo.size();
    }
    return r;
}

// The message as curl reads it, on the transfer's thread. Asked for more once
// all of it was taken: every byte given before has been written to the
// connection, and the end of data goes right after.
struct Lectura {
    const QByteArray* datos;
    qsizetype hecho;
    std::atomic<bool>* leido;
};
size_t Leer(char* destino, size_t tam, size_t n, void* usuario) {
    auto* l = static_cast<Lectura*>(usuario);
    const qsizetype resta = l->datos->size() - l->hecho;
    if (resta <= 0) {
        *l->leido = true;
        return 0;
    }
    const size_t parte = std::min(static_cast<size_t>(resta), tam * n);
    std::memcpy(destino, l->datos->constData() + l->hecho, parte);
    l->hecho += static_cast<qsizetype>(parte);
    return parte;
}

qint64 AhoraMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int Observar(CURL*, curl_infotype tipo, char* datos, size_t largo, void* usuario) {
    auto* e = static_cast<ClienteCorreo::Escucha*>(usuario);
    // The server spoke, or took bytes of the message: it is not silent.
    if (tipo == CURLINFO_HEADER_IN || tipo == CURLINFO_DATA_IN || tipo == CURLINFO_SSL_DATA_IN ||
        tipo == CURLINFO_DATA_OUT)
        e->ultimaSenalMs = AhoraMs();
    // The transfer failed (curl wrote its error text, then tells it here,
    // before any farewell is written): whether the end reached the server is
    // what the socket says now.
    if (tipo == CURLINFO_TEXT && e->mensajeLeido && e->errores && *e->errores && e->socket != CURL_SOCKET_BAD)
        e->Fin(CurlComun::SinAcuse(e->socket) == 0, true);
    // The server answered after the end: it had the end.
    if (tipo == CURLINFO_HEADER_IN && e->mensajeLeido) e->Fin(true, true);
    if (tipo != CURLINFO_HEADER_OUT && tipo != CURLINFO_HEADER_IN) return 0;
    ClienteCorreo::Dialogo* d = &e->dialogo;
    const QString texto = QString::fromUtf8(datos, static_cast<qsizetype>(largo)).trimmed();
    if (tipo == CURLINFO_HEADER_IN) {
        if (texto.isEmpty()) return 0;
        d->respuesta = CortarTexto(texto.section('\n', -1).trimmed(), 300);
        // The first refusal is the one that ended the send (a QUIT follows it).
        if ((d->respuesta.startsWith('4') || d->respuesta.startsWith('5')) && d->rechazo.isEmpty()) {
            d->rechazo = d->respuesta;
            d->comandoRechazado = d->comando;
            d->direccionRechazada = d->direccion;
        }
        return 0;
    }
    d->comando = texto.section(' ', 0, 0).section(':', 0, 0).toUpper();
    d->direccion.clear();
    if (d->comando == "MAIL" || d->comando == "RCPT") {
        static const QRegularExpression angulos("<([^<>]*)>");
        d->direccion = angulos.match(texto).captured(1);
    }
    return 0;
}

int AnotarSocket(void* usuario, curl_socket_t s, curlsocktype) {
    static_cast<ClienteCorreo::Escucha*>(usuario)->socket = s;
    return CURL_SOCKOPT_OK;
}

// What the server left unanswered, as the operator reads it.
QString LoQueEsperaba(const ClienteCorreo::Dialogo& d, bool finEnviado) {
    if (d.comando.isEmpty()) return QString::fromUtf8("su saludo.");
    if (d.comando == "DATA" && d.respuesta.startsWith("354"))
        return finEnviado ? QString::fromUtf8("su respuesta al final del mensaje.")
                          : QString::fromUtf8("que tomara el mensaje.");
    return QString::fromUtf8("su respuesta a %1.").arg(d.comando);
}

} // namespace

void ClienteCorreo::Escucha::Fin(bool llego, bool final) {
    const std::lock_guard<std::mutex> l(cerrojo);
    if (resuelto) return;
    finDelMensaje = llego;
    resuelto = final;
}

ClienteCorreo::ClienteCorreo() {
    CurlComun::Iniciar();
    PuertoTlsImplicito = Ajustes::Valor("CORREO_PUERTO_TLS_IMPLICITO", "465").toInt();
    const int espera = Ajustes::Valor("CORREO_SEGUNDOS_SIN_RESPUESTA", "60").toInt();
    if (espera > 0) SegundosEspera = espera;
}
ClienteCorreo::~ClienteCorreo() = default;

QByteArray ClienteCorreo::EncabezadoCodificado(const QString& texto) {
    const QString t = SinSaltos(texto);
    if (SoloAscii(t)) return t.toLatin1();
    return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}

QString ClienteCorreo::DireccionPura(const QString& texto) {
    static const QRegularExpression angulos("<([^<>]+)>");
    const auto m = angulos.match(texto);
    return (m.hasMatch() ? m.captured(1) : texto).trimmed();
}

namespace ErrorCorreo {

Aviso AvisoDeError(const ErrorApp& e) {
    switch (e.numero) {
    case DatosCuenta:
        return {QString::fromUtf8("Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta"),
                "Aviso al Operador"};
    case SinConexion:
        // The reason below names the server and port that were tried: a
        // closed port is told apart from a network that is down.
        return {QString::fromUtf8(" No hay conexión a internet. Proceso cancelado.") +
                    (e.descripcion.isEmpty() ? QString() : "\r\n" + e.descripcion),
                "Error al enviar correo"};
    case FaltanDatos:
        return {"Faltan Datos. Verifique su Configuracion", "Error al enviar correo"};
    case ClaveIncorrecta:
        return {QString::fromUtf8("La dirección de correo y/o la contraseña\r\nno son correctas."),
                QString::fromUtf8(" No se envió el correo ")};
    case Incierto:
        return {e.descripcion, QString::fromUtf8("Envío sin confirmar")};
    default:
        return {e.descripcion, QString::fromUtf8(" No se envió el correo. ")};
    }
}

} // namespace ErrorCorreo

QString ClienteCorreo::Servidor() const { return QString("%1:%2").arg(servidor_).arg(puerto_); }

ErrorApp ClienteCorreo::ErrorRegistrado() const {
    ErrorApp e = error_;
    if (!textoCurl_.isEmpty()) e.descripcion += " [" + textoCurl_ + "]";
    return e;
}

void ClienteCorreo::Fallo(const Desenlace& d) {
    const auto r = static_cast<CURLcode>(d.codigoCurl);
    const Dialogo& dialogo = escucha_.dialogo;
    error_ = ErrorApp{};
    error_.origen = "ClienteCorreo";
    // curl's own words (English) go to the error log, never to the operator.
    textoCurl_ = d.textoCurl.isEmpty() ? QString::fromUtf8(curl_easy_strerror(r)) : d.textoCurl;
    // The server answered the message (or a command before it) with a refusal.
    if (d.respuesta >= 400 && r != CURLE_LOGIN_DENIED && r != CURLE_ABORTED_BY_CALLBACK && !d.callado) {
        error_.numero = ErrorCorreo::Rechazado;
        const QString dice = dialogo.rechazo;
        const QString& direccion = dialogo.direccionRechazada;
        if (dialogo.comandoRechazado == "RCPT" && !direccion.isEmpty()) {
            rechazado_ = direccion;
            error_.descripcion = QString::fromUtf8("El servidor de correo rechazó al destinatario %1: %2").arg(direccion, dice);
        } else if (dialogo.comandoRechazado == "MAIL" && !direccion.isEmpty()) {
            error_.descripcion = QString::fromUtf8("El servidor de correo rechazó al remitente %1: %2").arg(direccion, dice);
        } else {
            error_.descripcion = QString::fromUtf8("El servidor de correo %1 rechazó el mensaje").arg(Servidor()) +
                                 (dice.isEmpty() ? QString(".") : ": " + dice);
        }
        return;
    }
    // Once the message's end went out, silence, a Cancel or a cut link says
    // nothing of whether it arrived.
    if (d.finEnviado) {
        error_.numero = ErrorCorreo::Incierto;
        error_.descripcion = QString::fromUtf8("No se sabe si el correo llegó a %1: el servidor %2 no respondió después "
                                               "de recibirlo. Revise antes de volver a enviarlo.")
                                 .arg(destinatarios_.join(", "), Servidor());
        return;
    }
    // Reached, then silent: the server, not the connection, is what failed;
    // the seconds told are the ones that passed since the step began.
    if (d.callado) {
        error_.numero = ErrorCorreo::NoResponde;
        error_.descripcion = QString::fromUtf8("El servidor de correo %1 no responde: pasaron %2 segundos desde que empezó "
                                               "el envío y no lo confirmó. Esperaba %3")
                                 .arg(Servidor())
                                 .arg(d.pasadosMs / 1000)
                                 .arg(LoQueEsperaba(dialogo, d.finEnviado));
        return;
    }
    if (r == CURLE_ABORTED_BY_CALLBACK) {
        error_.numero = ErrorCorreo::Cancelado;
        error_.descripcion = QString::fromUtf8("Se canceló el envío del correo.");
        return;
    }
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        error_.numero = ErrorCorreo::SinConexion;
        error_.descripcion = QString::fromUtf8("No se pudo conectar con el servidor de correo %1.").arg(Servidor());
        break;
    case CURLE_LOGIN_DENIED:
        error_.numero = ErrorCorreo::ClaveIncorrecta;
        error_.descripcion =
            QString::fromUtf8("El servidor de correo %1 no aceptó el usuario y la contraseña.").arg(Servidor());
        break;
    case CURLE_URL_MALFORMAT:
        error_.numero = ErrorCorreo::FaltanDatos;
        error_.descripcion = QString::fromUtf8("Los datos del servidor de correo %1 no son válidos.").arg(Servidor());
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
        error_.numero = ErrorCorreo::Transporte;
        error_.descripcion =
            QString::fromUtf8("Se cortó la conexión con el servidor de correo %1 y el mensaje no llegó.").arg(Servidor());
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        error_.numero = ErrorCorreo::Transporte;
        error_.descripcion = QString::fromUtf8("El servidor de correo %1 no ofrece una conexión segura válida: su "
                                               "certificado no es de confianza o no es el de ese servidor.")
                                 .arg(Servidor());
        break;
    default:
        error_.numero = ErrorCorreo::Transporte;
        error_.descripcion =
            (CurlComun::EsFalloTls(r) ? QString::fromUtf8("El servidor de correo %1 no ofrece una conexión segura válida.")
                                      : QString::fromUtf8("El servidor de correo %1 no completó el envío."))
                .arg(Servidor());
    }
}

bool ClienteCorreo::Conectar(const QString& servidor, const QString& usuario, const QString& clave, int puerto) {
    conectado_ = false;
    textoCurl_.clear();
    servidor_ = servidor.trimmed();
    usuario_ = usuario.trimmed();
    clave_ = clave;
    puerto_ = puerto;
    if (servidor_.isEmpty() || puerto_ <= 0 || puerto_ > 65535) {
        error_ = ErrorApp{ErrorCorreo::FaltanDatos, "Faltan el servidor o el puerto de correo", "ClienteCorreo"};
        return false;
    }
    auto h = CurlComun::Nuevo();
    if (!h) return false;
    char buffer[CURL_ERROR_SIZE] = {0};
    PrepararServidor(h.get(), buffer);
    curl_easy_setopt(h.get(), CURLOPT_CONNECT_ONLY, 1L);
    if (!Ejecutar(h, buffer, QString("Conectando con %1:%2").arg(servidor_).arg(puerto_))) return false;
    conectado_ = true;
    return true;
}

bool ClienteCorreo::Ejecutar(CurlComun::Manejador& h, const char* errores, const QString& paso) {
    // The wait is kept here, on the calling thread: some steps of curl block
    // for their whole time-out in one call (the answer to the message's end,
    // then the QUIT), which would hold the window and say half the time.
    const qint64 espera = qint64(std::max(1, SegundosEspera)) * 1000;
    const qint64 inicio = AhoraMs();
    escucha_.ultimaSenalMs = inicio;
    bool callado = false;
    const auto entreTanto = [&](const CurlComun::Avance& a) {
        // The message's end went out once the server's side took every byte
        // written after the message was read whole.
        const bool llego = escucha_.mensajeLeido && a.sinAcuse == 0;
        if (a.conectado) escucha_.Fin(llego, false);
        if (a.conectado && AhoraMs() - escucha_.ultimaSenalMs >= espera) {
            callado = true;
            escucha_.Fin(llego, true);
            return false;
        }
        if (!EntreTanto) return true;
        const bool seguir =
            escucha_.finDelMensaje
                ? EntreTanto(QString::fromUtf8("Esperando que el servidor confirme el correo"))
                : EntreTanto(a.enviados > 0 ? paso + QString(" (%1 KB)").arg((a.enviados + 1023) / 1024) : paso);
        // Cancelled: what was seen just now is the outcome.
        if (!seguir) escucha_.Fin(a.conectado ? llego : bool(escucha_.finDelMensaje), true);
        return seguir;
    };
    long respuesta = 0;
    curl_off_t conexion = 0;
    // Read and freed on the transfer's thread: freeing a connection still
    // open says QUIT and waits for its answer.
    const CURLcode r = CurlComun::Ejecutar(h.get(), entreTanto, [&](CURLcode) {
        curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &respuesta);
        curl_easy_getinfo(h.get(), CURLINFO_CONNECT_TIME_T, &conexion);
        h.reset();
    });
    // Answered: the server had the end. A write that failed: the end could
    // not go out whole.
    if (r == CURLE_OK || r == CURLE_SEND_ERROR) {
        const std::lock_guard<std::mutex> l(escucha_.cerrojo);
        escucha_.finDelMensaje = r == CURLE_OK && escucha_.mensajeLeido;
        escucha_.resuelto = true;
    }
    if (r == CURLE_OK) return true;
    Desenlace d;
    d.codigoCurl = r;
    d.textoCurl = QString::fromUtf8(errores);
    d.respuesta = respuesta;
    d.pasadosMs = AhoraMs() - inicio;
    d.finEnviado = escucha_.finDelMensaje;
    // Our own count of the silence, or curl's time-out once the server was
    // reached: silent as well.
    const bool alcanzado = conexion > 0 || !escucha_.dialogo.respuesta.isEmpty();
    d.callado = callado || (r == CURLE_OPERATION_TIMEDOUT && alcanzado);
    Fallo(d);
    return false;
}

bool ClienteCorreo::Crear() {
    creado_ = conectado_;
    destinatarios_.clear();
    adjuntos_.clear();
    Remitente.clear();
    ResponderA.clear();
    Motivo.clear();
    MensajeTexto.clear();
    MensajeHTML.clear();
    if (!creado_) error_ = ErrorApp{ErrorCorreo::FaltanDatos, "No hay conexion con el servidor de correo", "ClienteCorreo"};
    return creado_;
}

bool ClienteCorreo::AgregarDestinatario(const QString& direccion) {
    const QString d = DireccionPura(direccion);
    if (!creado_ || !EsDireccion(d)) {
        error_ = ErrorApp{ErrorCorreo::FaltanDatos, "Destinatario no valido: " + direccion, "ClienteCorreo"};
        return false;
    }
    destinatarios_ << d;
    return true;
}

bool ClienteCorreo::Adjuntar(const QString& ruta) {
    const QFileInfo fi(ruta.trimmed());
    if (!creado_ || ruta.trimmed().isEmpty() || !fi.isFile() || !fi.isReadable()) {
        error_ = ErrorApp{ErrorCorreo::FaltanDatos, "No se puede adjuntar: " + ruta, "ClienteCorreo"};
        return false;
    }
    adjuntos_ << fi.absoluteFilePath();
    return true;
}

void ClienteCorreo::PrepararServidor(void* curl, char* errores) {
    CURL* h = static_cast<CURL*>(curl);
    escucha_.dialogo = Dialogo{};
    escucha_.mensajeLeido = false;
    escucha_.finDelMensaje = false;
    {
        const std::lock_guard<std::mutex> l(escucha_.cerrojo);
        escucha_.resuelto = false;
    }
    escucha_.socket = CURL_SOCKET_BAD;
    escucha_.errores = errores;
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, AnotarSocket);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &escucha_);
    rechazado_.clear();
    textoCurl_.clear();
    // A server never reached, or one that has not greeted, answered EHLO and
    // taken the login within the wait (counted from the start: a server that
    // dribbles never ends it), is given up after the wait. One reached and
    // then silent (no answer to a command, no byte of the message taken, no
    // answer after it) is given up by Ejecutar's own count; curl's other
    // time-outs stay behind it only as a last resort.
    const long espera = std::max(1, SegundosEspera);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, espera);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, 2 * espera);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 2 * espera);
    // The connection ends with the transfer, on its own thread: never later,
    // in a QUIT waited for on the window's.
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, Observar);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &escucha_);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    // 465 speaks TLS from the first byte; any other port must upgrade.
    const bool implicito = puerto_ == PuertoTlsImplicito;
    const QByteArray url = QString("%1://%2:%3").arg(implicito ? "smtps" : "smtp", servidor_).arg(puerto_).toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData()); // curl keeps its own copy of each text
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errores);
    if (!implicito) curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    CurlComun::ExigirTls(h, ArchivoCA);
    if (!usuario_.isEmpty()) {
        const QByteArray u = usuario_.toUtf8(), k = clave_.toUtf8();
        curl_easy_setopt(h, CURLOPT_USERNAME, u.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, k.constData());
    }
}

bool ClienteCorreo::ArmarMensaje(QByteArray& m) {
    const QString remitente = DireccionPura(Remitente);
    const QByteArray mixto = Frontera(), alternativo = Frontera();
    m.clear();
    auto linea = [&m](const QByteArray& l) { m += l + "\r\n"; };
    linea("Date: " + QLocale::c().toString(QDateTime::currentDateTimeUtc(), "ddd, dd MMM yyyy HH:mm:ss").toLatin1() +
          " +0000");
    linea("From: <" + remitente.toUtf8() + ">");
    linea("To: " + destinatarios_.join(", ").toUtf8());
    if (!ResponderA.trimmed().isEmpty()) linea("Reply-To: " + EncabezadoCodificado(ResponderA.trimmed()));
    linea("Subject: " + EncabezadoCodificado(Motivo));
    const QString dominio = remitente.section('@', 1).isEmpty() ? "localhost" : remitente.section('@', 1);
    linea("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + dominio.toUtf8() + ">");
    linea("MIME-Version: 1.0");
    // The boundary on a folded line of its own: no line passes 76 characters.
    linea("Content-Type: multipart/mixed;");
    linea(" boundary=\"" + mixto + "\"");
    linea("");
    linea("--" + mixto);
    linea("Content-Type: multipart/alternative;");
    linea(" boundary=\"" + alternativo + "\"");
    linea("Content-Disposition: inline");
    linea("");
    auto texto = [&](const char* tipo, const QString& cuerpo) {
        linea("--" + alternativo);
        linea(QByteArray("Content-Type: ") + tipo + "; charset=utf-8");
        linea("Content-Transfer-Encoding: quoted-printable");
        linea("");
        linea(QuotedPrintable(cuerpo.toUtf8()));
    };
    texto("text/plain", MensajeTexto);
    if (!MensajeHTML.isEmpty()) texto("text/html", MensajeHTML);
    linea("--" + alternativo + "--");
    for (const QString& a : adjuntos_) {
        QFile f(a);
        if (!f.open(QIODevice::ReadOnly)) {
            error_ = ErrorApp{ErrorCorreo::FaltanDatos, "No se puede adjuntar: " + a, "ClienteCorreo"};
            return false;
        }
        QString nombre = SinSaltos(QFileInfo(a).fileName());
        nombre.replace('\\', "\\\\").replace('"', "\\\"");
        linea("--" + mixto);
        linea("Content-Type: application/octet-stream");
        linea("Content-Disposition: attachment; filename=\"" + nombre.toUtf8() + "\"");
        linea("Content-Transfer-Encoding: base64");
        linea("");
        const QByteArray b64 = f.readAll().toBase64();
        for (qsizetype i = 0; i < b64.size(); i += 76) linea(b64.mid(i, 76));
    }
    linea("--" + mixto + "--");
    return true;
}

bool ClienteCorreo::Enviar() {
    if (!creado_ || destinatarios_.isEmpty()) {
        error_ = ErrorApp{ErrorCorreo::FaltanDatos, "El correo no tiene destinatarios", "ClienteCorreo"};
        return false;
    }
    // The account's user name is the sender: a name that is no address is a
    // wrong account, never a message sent from nobody.
    if (!EsDireccion(DireccionPura(Remitente))) {
        error_ = ErrorApp{ErrorCorreo::DatosCuenta, "La cuenta del remitente no es una direccion de correo: " + Remitente,
                          "ClienteCorreo"};
        return false;
    }
    textoCurl_.clear();
    QByteArray mensaje;
    if (!ArmarMensaje(mensaje)) return false;
    auto h = CurlComun::Nuevo();
    if (!h) return false;
    char buffer[CURL_ERROR_SIZE] = {0};
    PrepararServidor(h.get(), buffer);

    const QByteArray from = ("<" + DireccionPura(Remitente) + ">").toUtf8();
    curl_easy_setopt(h.get(), CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcpt = nullptr;
    for (const QString& d : destinatarios_) rcpt = curl_slist_append(rcpt, ("<" + d + ">").toUtf8().constData());
    std::unique_ptr<curl_slist, LiberarLista> rcptGuard(rcpt);
    curl_easy_setopt(h.get(), CURLOPT_MAIL_RCPT, rcpt);
    // The message is read from here, so the moment its last byte was handed
    // to the connection (curl then writes the end of data at once) is known;
    // its size is not given, so curl reads it to the end.
    Lectura lectura{&mensaje, 0, &escucha_.mensajeLeido};
    curl_easy_setopt(h.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h.get(), CURLOPT_READFUNCTION, Leer);
    curl_easy_setopt(h.get(), CURLOPT_READDATA, &lectura);
    return Ejecutar(h, buffer, "Enviando el correo");
}
