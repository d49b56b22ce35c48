/*
 * Makes a blocking HTTP GET out of Qt's asynchronous network classes. Get runs a local event loop
 * until the reply finishes, while handlers sharing its local flags gather the body in pieces,
 * enforce the size cap and abort when a timer runs out. After the loop, the flags and the reply
 * are tested in a fixed order: too large, timed out, cut short, no HTTP status. Each of those
 * outcomes leaves a text for the operator in error and 0 in estado; otherwise the server's status
 * stands, HTTP errors included.
 */
#include "cliente_http.h"

#include "carpetas.h"
#include "configuracion.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

// The settings are whole seconds, so "15" becomes 15000 ms. A missing, non-numeric, zero or
// negative value keeps the default of its field.
EsperasHttp EsperasHttp::DesdeConfiguracion() {
    EsperasHttp e;
    bool ok = false;
    const int conexion = Cfg("WS_ESPERA_CONEXION").trimmed().toInt(&ok);
    if (ok && conexion > 0) e.conexionMs = conexion * 1000;
    const int total = Cfg("WS_ESPERA_TOTAL").trimmed().toInt(&ok);
    if (ok && total > 0) e.totalMs = total * 1000;
    return e;
}

// The whole address goes first, since replacing its query beforehand would stop the full text from
// matching. The query is then searched alone, in case the message quotes only that part. Empty
// strings are skipped because QString::replace with an empty search text inserts the substitute
// around every character.
QString TextoSinDireccion(QString texto, const QUrl& direccion) {
    for (const auto formato : {QUrl::FullyEncoded, QUrl::PrettyDecoded}) {
        const QString d = direccion.toString(formato);
        if (!d.isEmpty()) texto.replace(d, QStringLiteral("(dirección)"));
    }
    const QString consulta = direccion.query(QUrl::FullyEncoded);
    if (!consulta.isEmpty()) texto.replace(consulta, QStringLiteral("..."));
    const QString consultaLegible = direccion.query(QUrl::PrettyDecoded);
    if (!consultaLegible.isEmpty()) texto.replace(consultaLegible, QStringLiteral("..."));
    return texto;
}

QString ClienteHttpQt::TextoRespuestaExcesiva(qint64 tope) {
    // Whole megabytes, rounded down: 5242880 reads "5 MB", while 500000 is shown in bytes.
    const QString medida = tope >= 1024 * 1024 ? QString::number(tope / (1024 * 1024)) + QStringLiteral(" MB")
                                               : QString::number(tope) + QStringLiteral(" bytes");
    return QStringLiteral("La respuesta del servidor supera el tope de ") + medida +
           QStringLiteral(" y no se leyó");
}

QString ClienteHttpQt::TextoRespuestaIncompleta(qint64 llegados, qint64 anunciados) {
    return QStringLiteral("La respuesta del servidor llegó incompleta: %1 de %2 bytes").arg(llegados).arg(anunciados);
}

namespace {
// Why the request failed, in Spanish, from the network's error kind; its own
// words (English, without the address) go to the log.
QString FalloDeRed(const QNetworkReply& respuesta, const QUrl& direccion) {
    QString porque;
    switch (respuesta.error()) {
    case QNetworkReply::ConnectionRefusedError: porque = QString::fromUtf8("el servidor rechazó la conexión"); break;
    case QNetworkReply::RemoteHostClosedError: porque = QString::fromUtf8("el servidor cortó la conexión"); break;
    case QNetworkReply::HostNotFoundError: porque = QString::fromUtf8("no se encontró el servidor"); break;
    case QNetworkReply::TimeoutError: porque = QString::fromUtf8("se agotó el tiempo de espera del servidor"); break;
    case QNetworkReply::OperationCanceledError: porque = QString::fromUtf8("se canceló la consulta"); break;
    case QNetworkReply::SslHandshakeFailedError:
        porque = QString::fromUtf8("el servidor no ofrece una conexión segura válida");
        break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: porque = QString::fromUtf8("no hay conexión a la red"); break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: porque = QString::fromUtf8("falló el proxy de la red"); break;
    default: porque = QString::fromUtf8("falló la comunicación (error de red número %1)").arg(int(respuesta.error())); break;
    }
    return Carpetas::DichoAlOperador(
        QStringLiteral("No se pudo consultar el servidor"), porque,
        TextoSinDireccion(respuesta.errorString(), direccion) + QString(" (QNetworkReply %1)").arg(int(respuesta.error())),
        QStringLiteral("ClienteHttp"));
}

// Shows the wait cursor for as long as the object lives, so every way out of Get restores it.
// Override cursors stack, hence exactly one restore per set, and both are skipped when the
// application has no GUI.
class CursorEspera {
public:
    CursorEspera() : activo_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (activo_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CursorEspera() {
        if (activo_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool activo_;
};

// A reply that began and then ended short. The announced length is the
// bytes on the wire: it is compared only when they were not compressed.
// Replies that carry no body (204, 304) announce a length they never send.
bool Incompleta(const QNetworkReply& respuesta, const QUrl& direccion, RespuestaHttp& r) {
    const QByteArray codificacion = respuesta.rawHeader("Content-Encoding").trimmed().toLower();
    bool conLargo = false;
    const qint64 anunciado = respuesta.header(QNetworkRequest::ContentLengthHeader).toLongLong(&conLargo);
    const bool conCuerpo = r.estado >= 200 && r.estado != 204 && r.estado != 304;
    // With 1000 bytes announced and 600 read, the reply counts as incomplete.
    if (conLargo && conCuerpo && (codificacion.isEmpty() || codificacion == "identity") && r.leidos < anunciado) {
        r.error = ClienteHttpQt::TextoRespuestaIncompleta(r.leidos, anunciado);
        return true;
    }
    // Errors below 100 are the network's (the link broke, the server
    // closed); those above answer for the HTTP status, which stands.
    const int e = respuesta.error();
    // A reply with no announced length, or a compressed one, passes the test above, so a broken
    // link shows only here. A 404 carries error 203 and is left to its status.
    if (e > QNetworkReply::NoError && e < 100) {
        r.error = FalloDeRed(respuesta, direccion);
        return true;
    }
    return false;
}
} // namespace

RespuestaHttp ClienteHttpQt::Get(const QUrl& direccion) {
    RespuestaHttp r;
    if (!direccion.isValid() || (direccion.scheme() != u"http" && direccion.scheme() != u"https")) {
        r.error = QStringLiteral("Dirección no válida");
        return r;
    }
    CursorEspera cursor;
    QNetworkAccessManager red;
    QNetworkRequest pedido(direccion);
    // Redirects are followed, except from https down to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt's timeout restarts whenever data moves, so a reply that trickles in is ended only by the
    // total timer below.
    pedido.setTransferTimeout(esperas_.totalMs);
    // The manager owns the reply, so it needs no delete. The handlers use bucle as their context,
    // and bucle is destroyed before red, so none can run while the reply is being torn down.
    QNetworkReply* respuesta = red.get(pedido);
    // The network thread stops reading when this much waits unread, so the
    // reply is taken a piece at a time and never runs ahead of the cap.
    respuesta->setReadBufferSize(kTrozo);

    QEventLoop bucle;
    bool empezo = false, vencio = false, excedida = false;
    // Cut off as soon as the announced or received size passes the cap.
    const auto vigilarTope = [&] {
        const qint64 anunciado = respuesta->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (excedida || (r.datos.size() <= tope_ && anunciado <= tope_)) return;
        excedida = true;
        r.datos.clear();
        respuesta->abort();
    };
    const auto leer = [&] {
        // abort() closes the reply, so nothing is read after it.
        if (excedida || !respuesta->isOpen()) return;
        const QByteArray trozo = respuesta->read(kTrozo);
        r.leidos += trozo.size();
        r.datos += trozo;
    };
    QTimer conexion, total;
    conexion.setSingleShot(true);
    total.setSingleShot(true);
    QObject::connect(respuesta, &QNetworkReply::metaDataChanged, &bucle, [&] {
        empezo = true;
        vigilarTope();
    });
    QObject::connect(respuesta, &QNetworkReply::readyRead, &bucle, [&] {
        empezo = true;
        while (!excedida && respuesta->bytesAvailable() > 0) {
            leer();
            vigilarTope();
        }
    });
    // This limit covers everything up to the first headers or data, not just the connection. The
    // timer is never stopped: once empezo is true, its firing does nothing.
    QObject::connect(&conexion, &QTimer::timeout, &bucle, [&] {
        if (!empezo) {
            vencio = true;
            respuesta->abort();
        }
    });
    QObject::connect(&total, &QTimer::timeout, &bucle, [&] {
        vencio = true;
        respuesta->abort();
    });
    QObject::connect(respuesta, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    conexion.start(esperas_.conexionMs);
    total.start(esperas_.totalMs);
    // A reply already finished would not emit its signal again, and the loop would never quit.
    // User input is held back so that clicks and keys cannot re-enter the calling form during the
    // wait.
    if (!respuesta->isFinished()) bucle.exec(QEventLoop::ExcludeUserInputEvents);

    r.estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The reply can finish with bytes still in its buffer; they are drained here under the same
    // cap.
    while (!excedida && respuesta->isOpen() && respuesta->bytesAvailable() > 0) {
        leer();
        vigilarTope();
    }
    // The cap and the timers come before the network error because both abort the reply, which
    // would otherwise be reported as a cancelled request.
    if (excedida || r.datos.size() > tope_) {
        r.datos.clear();
        r.error = TextoRespuestaExcesiva(tope_);
        r.estado = 0;
    } else if (vencio) {
        r.error = QStringLiteral("Se agotó el tiempo de espera del servidor");
        r.estado = 0;
    } else if (r.estado != 0 && Incompleta(*respuesta, direccion, r)) {
        // A partial body is dropped, so the caller cannot take it for a whole one.
        r.datos.clear();
        r.estado = 0;
    } else if (r.estado == 0) {
        const auto e = respuesta->error();
        // Only these four errors set it; proxy failures, for instance, do not.
        r.sinConexion = e == QNetworkReply::ConnectionRefusedError || e == QNetworkReply::HostNotFoundError ||
                        e == QNetworkReply::TemporaryNetworkFailureError || e == QNetworkReply::NetworkSessionFailedError;
        r.error = FalloDeRed(*respuesta, direccion);
    }
    return r;
}
