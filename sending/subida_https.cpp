/*
 * Sends a local file to an upload host as one multipart POST, and converts file names and paths
 * between Unicode and Windows-1252. SubirArchivoHTTPS reads the whole file into memory, has
 * ArmarCuerpo wrap it, puts the encoded destination in the query and hands the request to
 * CurlComun::Ejecutar, whose progress feeds the banner. The outcome is then sorted in a fixed
 * order: cancel, transfer error, HTTP status, success. Both directions of the character conversion
 * read the one table k1252, so the body, the query and the decoding of URLs agree on the code
 * page. Nothing else is shared between calls.
 */
#include "subida_https.h"

#include <QUrl>

#include "ajustes.h"
#include "carpetas.h"
#include "curl_comun.h"
#include "dialogos.h"
#include "registro_errores.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

namespace SubidaHttps {

namespace {
// 0x80..0x9F of Windows-1252 (0 where the code page has no character).
const char16_t k1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QByteArray A1252(const QString& t) {
    QByteArray b;
    for (QChar ch : t) {
        const int v = ByteWindows1252(ch);
        // One "?" per QChar outside the code page, so a character stored as a surrogate pair, such
        // as an emoji, gives two.
        b.append(v < 0 ? '?' : static_cast<char>(v));
    }
    return b;
}

int ValorHex(QChar c) {
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    if (c >= 'a' && c <= 'f') return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
    return -1;
}

// curl's write callback: the answer may come in several pieces, so each is appended. Returning
// anything but tam * n would make curl abort the transfer with a write error.
size_t Juntar(char* p, size_t tam, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(p, static_cast<qsizetype>(tam * n));
    return tam * n;
}
} // namespace

int ByteWindows1252(QChar ch) {
    const char16_t u = ch.unicode();
    // These two ranges have the same numbers in Unicode and Windows-1252; what is left is either
    // in k1252 or has no byte. The euro sign U+20AC is entry 0 and gives 0x80, while the control
    // U+0081 gives -1.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (k1252[i] != 0 && k1252[i] == u) return 0x80 + i;
    return -1;
}

QChar CaracterWindows1252(unsigned char b) {
    // A byte with no character becomes the control code of the same number: 0x81 gives U+0081.
    // That does not convert back, since ByteWindows1252 answers -1 for it.
    if (b >= 0x80 && b <= 0x9F) return k1252[b - 0x80] ? QChar(k1252[b - 0x80]) : QChar(b);
    return QChar(b);
}

QString URLEncode(const QString& texto) {
    QString r;
    for (QChar ch : texto) {
        const char16_t u = ch.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' || u == '_' ||
            u == '.' || u == '!') {
            r += ch;
        } else if (u == ' ') {
            r += '+';
        } else {
            const int b = ByteWindows1252(ch);
            // The padding keeps two digits for bytes below 16: a line feed gives "%0A", not "%A".
            // A "/" is encoded too, as "%2F", so a whole path travels as one query value.
            r += '%' + QString::number(b < 0 ? '?' : b, 16).toUpper().rightJustified(2, '0');
        }
    }
    return r;
}

QString GetStringFile(QString& valor, bool forzar, bool* ok) {
    if (ok) *ok = true;
    QString t = valor;
    // Done before any decoding, so a "+" written as "%2B" is still a plus sign in the result.
    if (forzar) t.replace('+', ' ');
    // Escaped percent signs are parked as a null character, so that they are not taken for the
    // start of another escape: "%2541" must end as "%41", not as "A". They are put back after the
    // loop.
    t.replace("%25", QString(QChar(0)), Qt::CaseInsensitive);
    int i;
    while ((i = t.indexOf('%')) >= 0) {
        const int a = i + 2 < t.size() ? ValorHex(t[i + 1]) : -1;
        const int b = i + 2 < t.size() ? ValorHex(t[i + 2]) : -1;
        // Also reached when fewer than two characters follow the "%". valor is assigned only after
        // the loop, so a failed call leaves it as it was.
        if (a < 0 || b < 0) {
            if (ok) *ok = false;
            return QString();
        }
        const QString codigo = t.mid(i, 3);
        // Replaces every occurrence of this escape at once, in either letter case: "%f1" also
        // decodes a later "%F1".
        t.replace(codigo, QString(CaracterWindows1252(static_cast<unsigned char>(a * 16 + b))), Qt::CaseInsensitive);
    }
    t.replace(QChar(0), '%');
    t.replace('/', '\\');
    valor = t;
    return QString(t).replace(' ', '_');
}

QString NombreArchivoDeUrl(const QString& url) {
    const int i = url.lastIndexOf('/');
    if (i < 0) return QString();
    QString v = url.mid(i + 1);
    return GetStringFile(v, true);
}

// The caller must give a boundary that does not occur in contenido, or the host would end the part
// early. The CR LF before the closing boundary belongs to the delimiter, not to the file, so the
// file's bytes go out unchanged.
Cuerpo ArmarCuerpo(const QString& nombreArchivo, const QByteArray& contenido, const QByteArray& boundary) {
    Cuerpo c;
    c.boundary = boundary;
    c.datos = "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"archivo\"; filename=\"" +
              A1252(nombreArchivo) + "\"\r\n" + "Content-Type: application/octet-stream\r\n\r\n";
    c.datos += contenido;
    c.datos += "\r\n--" + boundary + "--\r\n";
    return c;
}

// Draws a new random boundary until the file does not contain it.
Cuerpo ArmarCuerpo(const QString& nombreArchivo, const QByteArray& contenido) {
    QByteArray b;
    do {
        b = "---------------------------" +
            QByteArray::number(QRandomGenerator::global()->generate64(), 16).toUpper();
    } while (contenido.contains(b));
    return ArmarCuerpo(nombreArchivo, contenido, b);
}

Resultado SubirArchivoHTTPS(const QString& url, const QString& rutaArchivo, const QString& rutaDestino) {
    Resultado r;
    const QFileInfo fi(rutaArchivo);
    // Also refuses a folder, which exists but is not a file.
    if (!fi.isFile()) {
        r.error = "Error: El archivo especificado no existe: " + rutaArchivo;
        MsgBox(r.error, Estilo::Critico, "Error");
        return r;
    }
    QFile f(rutaArchivo);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = "Se produjo un error: " + Carpetas::FalloDeArchivo("No se pudo leer el archivo " + rutaArchivo, f, Carpetas::Uso::Leer,
                                          "SubirArchivoHTTPS");
        MsgBox(r.error, Estilo::Critico, "Error");
        return r;
    }
    const QByteArray contenido = f.readAll();
    f.close();
    if (contenido.isEmpty()) {
        r.error = QString::fromUtf8("Se produjo un error: el archivo está vacío: ") + rutaArchivo;
        MsgBox(r.error, Estilo::Critico, "Error");
        return r;
    }
    const Cuerpo cuerpo = ArmarCuerpo(fi.fileName(), contenido);
    auto h = CurlComun::Nuevo();
    const QByteArray direccion = (url + "?ruta_destino=" + URLEncode(rutaDestino)).toUtf8();
    char buffer[CURL_ERROR_SIZE] = {0};
    QByteArray respuesta;
    curl_easy_setopt(h.get(), CURLOPT_URL, direccion.constData());
    curl_easy_setopt(h.get(), CURLOPT_ERRORBUFFER, buffer);
    curl_easy_setopt(h.get(), CURLOPT_POST, 1L);
    // curl keeps only the pointer, so cuerpo must live until the transfer ends. The explicit size
    // below matters because a file may hold zero bytes, where curl would otherwise stop counting.
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDS, cuerpo.datos.constData());
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(cuerpo.datos.size()));
    curl_slist* cab = nullptr;
    cab = curl_slist_append(cab, ("Content-Type: multipart/form-data; boundary=" + cuerpo.boundary).constData());
    cab = curl_slist_append(cab, "Cache-Control: no-cache");
    // An empty value removes the header: curl would otherwise announce a large body with "Expect:
    // 100-continue" and wait for the host's go-ahead before sending it.
    cab = curl_slist_append(cab, "Expect:");
    curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, cab);
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, Juntar);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &respuesta);
    // A host that stays silent this long (no byte taken, no answer) is given
    // up; a slow one that still moves is not.
    int espera = Ajustes::Valor("ENVIO_SEGUNDOS_SIN_RESPUESTA", "60").toInt();
    // Text that is not a number reads as 0, which curl would take as no limit at all.
    if (espera <= 0) espera = 60;
    curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_TIME, static_cast<long>(espera));
    CurlComun::ExigirTls(h.get(), Ajustes::Valor("ENVIO_CA", QString()));
    // The window stays live meanwhile; the banner's Cancel stops the upload.
    CartelDeEspera cartel("Subiendo archivo");
    const QUrl direccionUrl(url);
    const QString servidor = QString("%1:%2").arg(direccionUrl.host()).arg(direccionUrl.port(443));
    QElapsedTimer reloj;
    reloj.start();
    CurlComun::Avance ultimo;
    const CURLcode res = CurlComun::Ejecutar(
        h.get(),
        [&](const CurlComun::Avance& a) {
            // Once the host holds the whole file, a Cancel no longer keeps it
            // from arriving: it only stops the wait for the host's answer.
            const bool entero = a.enviados >= cuerpo.datos.size() && a.conectado && a.sinAcuse == 0;
            // Sizes are rounded up to whole KB: 1 byte shows as 1, 1025 bytes as 2. The total is
            // that of the body, a little more than the file.
            return cartel.Mostrar(QString("Subiendo %1 (%2 de %3 KB)")
                                      .arg(fi.fileName())
                                      .arg((a.enviados + 1023) / 1024)
                                      .arg((cuerpo.datos.size() + 1023) / 1024),
                                  "Servidor " + servidor,
                                  entero ? QString::fromUtf8("Cancelar: deja de esperar; no se sabrá si el archivo llegó")
                                         : QString::fromUtf8("Cancelar: el archivo no se sube"));
        },
        {}, &ultimo);
    // Taken before any message box opens, so the seconds reported do not include the time a box
    // stays on screen.
    const qint64 pasadosMs = reloj.elapsed();
    cartel.Cerrar();
    // curl does not copy the header list, so it can be freed only once the transfer is over.
    curl_slist_free_all(cab);
    // Every byte of the body went out, taken by the host's side of the link
    // (written to our socket is not enough: a link that falls takes it
    // along): from then on whether the host kept the file is its answer,
    // which did not come.
    curl_off_t subidos = 0;
    curl_easy_getinfo(h.get(), CURLINFO_SIZE_UPLOAD_T, &subidos);
    const bool cuerpoEnviado = subidos >= cuerpo.datos.size() && ultimo.conectado && ultimo.sinAcuse == 0;
    // Tested before the general error branch, which would otherwise show a box and log a cancel as
    // a failure.
    if (res == CURLE_ABORTED_BY_CALLBACK) {
        // What the operator asked for: said in the result, no message. No
        // link is given either way.
        r.cancelado = true;
        r.incierto = cuerpoEnviado;
        r.error = cuerpoEnviado ? QString::fromUtf8("No se sabe si el archivo llegó al servidor de subida %1: se dejó de "
                                                    "esperar su respuesta después de enviarlo entero.")
                                      .arg(servidor)
                                : QString::fromUtf8("Se canceló la subida del archivo.");
        return r;
    }
    if (res != CURLE_OK) {
        curl_off_t conexion = 0;
        // Stays 0 when no connection was made. It tells apart two cases that share
        // CURLE_OPERATION_TIMEDOUT: a host that connected and went silent, and one that was never
        // reached. So the order of the branches below matters.
        curl_easy_getinfo(h.get(), CURLINFO_CONNECT_TIME_T, &conexion);
        if (cuerpoEnviado) {
            r.incierto = true;
            r.error = QString::fromUtf8("No se sabe si el archivo llegó al servidor de subida %1: no respondió después de "
                                        "recibirlo.")
                          .arg(servidor);
        } else if (res == CURLE_OPERATION_TIMEDOUT && conexion > 0) {
            r.error = QString::fromUtf8("El servidor de subida %1 no responde: pasaron %2 segundos desde que empezó la "
                                        "subida sin que tomara el archivo.")
                          .arg(servidor)
                          .arg(pasadosMs / 1000);
        } else if (res == CURLE_COULDNT_CONNECT || res == CURLE_COULDNT_RESOLVE_HOST || res == CURLE_OPERATION_TIMEDOUT) {
            r.error = QString::fromUtf8("No se pudo conectar con el servidor de subida %1.").arg(servidor);
        } else if (CurlComun::EsFalloTls(res)) {
            r.error = QString::fromUtf8("El servidor de subida %1 no ofrece una conexión segura válida.").arg(servidor);
        } else {
            r.error = QString::fromUtf8("Se cortó la conexión con el servidor de subida %1 y el archivo no llegó.").arg(servidor);
        }
        // Any other failure is "Se produjo un error: " and its description;
        // one whose fate is unknown is said as such.
        if (!r.incierto) r.error = "Se produjo un error: " + r.error;
        // curl's own words (English) go to the error log, never to the operator.
        const QString curl = QString::fromUtf8(*buffer ? buffer : curl_easy_strerror(res));
        AnotarError(ErrorApp{static_cast<int>(res), r.error + " [" + curl + "]", "SubidaHttps"}, 5, "SubirArchivoHTTPS");
        MsgBox(r.error, Estilo::Critico, "Error");
        return r;
    }
    curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &r.estado);
    r.respuesta = QString::fromUtf8(respuesta);
    // Only 200 counts as success; another 2xx such as 201 is reported as an error too. incierto
    // stays false here, because the host did answer.
    if (r.estado != 200) {
        r.error = "Error en la subida: " + QString::number(r.estado) + " - " + r.respuesta;
        MsgBox(r.error, Estilo::Critico, "Error");
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace SubidaHttps
