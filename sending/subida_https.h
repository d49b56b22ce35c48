#pragma once
// One HTTPS multipart upload: a POST whose only part "archivo" is the file,
// with the destination path in the query ("?ruta_destino=" + URLEncode).
// The peer certificate and host name are always checked; ENVIO_CA (a
// deployment setting) adds trusted authorities. Messages go through the
// dialog service whatever the send form's silent flag says.

#include <QByteArray>
#include <QString>

namespace SubidaHttps {

// Windows-1252 byte of a character, or -1 when it has none.
int ByteWindows1252(QChar ch);
QChar CaracterWindows1252(unsigned char b);

// ASCII letters and digits and "-_.!" as they are, blank as "+", anything
// else as "%XX" of its Windows-1252 byte ("%3F" for a character outside it).
QString URLEncode(const QString& texto);

// Decodes a URL's last segment into a file name ("+" as blank when forzar,
// "%XX" as Windows-1252, "/" as "\"); valor keeps the decoded text; the result
// has blanks as "_". ok false for a "%" without two hex digits.
QString GetStringFile(QString& valor, bool forzar = true, bool* ok = nullptr);
QString NombreArchivoDeUrl(const QString& url);

// The request body for a file's bytes; the boundary is chosen so that it does
// not occur in the file.
struct Cuerpo {
    QByteArray boundary;
    QByteArray datos;
};
Cuerpo ArmarCuerpo(const QString& nombreArchivo, const QByteArray& contenido);
Cuerpo ArmarCuerpo(const QString& nombreArchivo, const QByteArray& contenido, const QByteArray& boundary);

struct Resultado {
    bool ok = false;
    long estado = 0;         // HTTP status, 0 when no answer
    QString respuesta;
    QString error;           // the message shown (none for a cancel)
    bool cancelado = false;  // the operator pressed the banner's Cancel
    bool incierto = false;   // the whole body went out and no answer came:
                             // the host may have kept the file
};
// Uploads with the banner and its Cancel, the window live meanwhile; false
// after showing "Error: El archivo especificado no existe: ", "Error en la
// subida: " (the host's answer), or a reason in Spanish naming the host and
// port: a host silent for ENVIO_SEGUNDOS_SIN_RESPUESTA seconds (60) before it
// took the file ("... no responde: pasaron N segundos desde que empezó la
// subida ..."), or after it ("No se sabe si el archivo llegó ..."), no
// connection, no valid TLS, a cut link; curl's own words go to XQERR.LOG
// only. False without a message when cancelled: the caller tells a cancel
// that came after the whole file went out (incierto, its words in error).
Resultado SubirArchivoHTTPS(const QString& url, const QString& rutaArchivo, const QString& rutaDestino);

} // namespace SubidaHttps
