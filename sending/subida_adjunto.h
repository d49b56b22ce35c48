#pragma once
// Puts one local file on the maker's upload host under the installation's
// folder and gives back the link it is served at. The host is the
// deployment setting ENVIO_HOST_SUBIDA (empty by default: nothing is uploaded,
// as with a missing customer code FTP_CODIGOCTA of the statistics database).
//
// Generated names carry a zero-padded server stamp and a random suffix, so
// an upload never replaces another and its link cannot be guessed.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

struct PedidoSubida {
    QString archivoOriginal;
    QString nombreArchivo;      // empty: "DOCUMENTO_TMP"
    QString ext = "pdf";        // dots removed
    bool mantenerNombre = false;
    bool esContrato = false;    // forces mantenerNombre
    bool esPresupuesto = false;
};

struct DestinoSubida {
    QString nombre;     // upload name
    QString rutaRemota; // "/Clientes/<code>/..."
    QString link;       // "https://" + host + rutaRemota
};

namespace SubidaAdjunto {

// The upload name and remote path (pure: server time, PC date and suffix given).
DestinoSubida Destino(PedidoSubida p, const QString& codigoCliente, const QString& host,
                      const QDateTime& servidor, const QDate& hoyPc, const QString& sufijo);
QString SufijoAleatorio();

// What an upload needs and this installation lacks, in plain words (the
// statistics database that keeps the customer code, the code, the upload
// host); empty when nothing is missing. The customer code is put in `codigo`.
// Without the statistics database the code is not asked of it, so no
// "No hay conexion" box comes before the one that says what is missing.
QString FaltaParaSubir(QString* codigo = nullptr);

// Uploads; the text for LinkAdjunto: the link, or "** Error al subir el
// archivo " + name. nullopt when nothing was tried (FaltaParaSubir said what
// is missing, in one box): the caller's LinkAdjunto stays. The notices are
// not shown when silencioso.
std::optional<QString> uploadAdjuntoWeb(const PedidoSubida& p, bool silencioso);

// Writes one line (CR LF), appending unless noAgrega. Errors are ignored.
void crearArchivo(const QString& ruta, const QString& dato, bool noAgrega = false);

} // namespace SubidaAdjunto
