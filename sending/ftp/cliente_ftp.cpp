/*
 * Works an FTP server through libcurl: login, folders, listings, renames, deletions, uploads and
 * downloads. OpenConnection must succeed first; it proves the login and stores the server, user,
 * password and starting folder. No session stays open after that: each request gets a fresh handle
 * from Preparar and logs in again, and the current folder is kept here as text. Correr runs the
 * request on a transfer thread while the calling thread shows the waiting sign and reports
 * progress. Failures leave their text in error_ unless callar_ is set, and ocupado_ refuses a
 * second request during the first.
 */
#include "cliente_ftp.h"

#include "carpetas.h"
#include "cartel.h"
#include "curl_comun.h"
#include "dialogos.h"
#include "registro_errores.h"
#include "texto_aislado.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <atomic>
#include <utility>

// ------------------------------------------------------------ list

void ListaFtp::Add(const EntradaFtp& e) {
    // Names are compared without regard to case, and the first entry of a name wins: after
    // "Readme", a "README" is dropped.
    if (Item(e.Filename)) return;
    // The index is taken before the append, so the current size is the new entry's place counted
    // from 0.
    indice_.insert(e.Filename.toCaseFolded(), entradas_.size());
    entradas_ << e;
}

// Positions run from 1 to the count; any other gives null. The pointer leads into the list itself,
// so it holds only until the list is next changed.
const EntradaFtp* ListaFtp::Item(int posicion) const {
    return posicion >= 1 && posicion <= entradas_.size() ? &entradas_[posicion - 1] : nullptr;
}

const EntradaFtp* ListaFtp::Item(const QString& nombre) const {
    const auto it = indice_.constFind(nombre.toCaseFolded());
    if (it == indice_.cend()) return nullptr;
    ++examinadas_;
    return &entradas_[*it];
}

// Reads one listing line in the Unix form ("-rw-r--r-- 1 u g 1536 Mar 5 14:07 a.txt") or the DOS
// form ("03-05-24 02:07PM 1536 a.txt"). False for a line in neither form, such as "total 12", and
// for names that must not be listed. `hoy` supplies the year where the line has none.
bool LeerLineaListado(const QString& linea, EntradaFtp& e, const QDate& hoy) {
    static const QRegularExpression reUnix(
        R"(^([dl\-])([rwxsStT\-]{9})\S*\s+\d+\s+\S+\s+\S+\s+(\d+)\s+(\w{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s+(.+)$)");
    static const QRegularExpression dos(R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})(AM|PM)\s+(<DIR>|\d+)\s+(.+)$)");
    e = EntradaFtp{};
    if (const auto m = reUnix.match(linea.trimmed()); m.hasMatch()) {
        e.Directory = m.captured(1) == "d";
        // Read-only means that none of the nine permission letters is a "w", whether for owner,
        // group or others.
        e.ReadOnly = !m.captured(2).contains('w');
        e.FileSize = m.captured(3).toLongLong();
        static const QStringList meses{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
        const int mes = meses.indexOf(m.captured(4).toLower()) + 1;
        const int dia = m.captured(5).toInt();
        QDate fecha;
        QTime hora(0, 0);
        if (m.captured(6).contains(':')) {
            // A one-digit hour is padded to fit the format: "9:05" becomes "09:05".
            hora = QTime::fromString(m.captured(6).rightJustified(5, '0'), "HH:mm");
            fecha = QDate(hoy.year(), qMax(mes, 1), dia);
            // A line with a time carries no year, so this year is assumed and a date more than one
            // day ahead moves back a year: on 10 January, "Dec 30" is last December's. The day of
            // grace allows for a server clock ahead of this one.
            if (fecha > hoy.addDays(1)) fecha = fecha.addYears(-1);
        } else {
            fecha = QDate(m.captured(6).toInt(), qMax(mes, 1), dia);
        }
        e.LastWriteTime = QDateTime(fecha, hora);
        QString nombre = m.captured(7);
        // A link is listed as "name -> target"; only the part before the arrow is its name in this
        // folder.
        if (m.captured(1) == "l" && nombre.contains(" -> ")) nombre = nombre.section(" -> ", 0, 0);
        e.Filename = nombre;
    } else if (const auto d = dos.match(linea.trimmed()); d.hasMatch()) {
        int anio = d.captured(3).toInt();
        // Two-digit years turn at 70: 69 is 2069 and 70 is 1970.
        if (anio < 100) anio += anio < 70 ? 2000 : 1900;
        // The remainder makes 12 count as 0 before the afternoon's 12 are added: 12 AM is 0, 12 PM
        // is 12 and 2 PM is 14.
        int h = d.captured(4).toInt() % 12;
        if (d.captured(6) == "PM") h += 12;
        // The DOS form puts the month first, so "03-05" is 5 March.
        e.LastWriteTime = QDateTime(QDate(anio, d.captured(1).toInt(), d.captured(2).toInt()), QTime(h, d.captured(5).toInt()));
        e.Directory = d.captured(7) == "<DIR>";
        e.FileSize = e.Directory ? 0 : d.captured(7).toLongLong();
        e.Filename = d.captured(8);
    } else {
        return false;
    }
    e.Normal = !e.Directory;
    e.Archive = !e.Directory;
    // A listing line gives a single time, so all three take it.
    e.CreationTime = e.LastAccessTime = e.LastWriteTime;
    // A name no folder can hold ("/", a control character) is the server's
    // doing: kept out, it can name no other path, here or in a local folder.
    static const QRegularExpression ajeno(R"([/\x00-\x1f\x7f])");
    return e.Filename != "." && e.Filename != ".." && !e.Filename.contains(ajeno);
}

// ------------------------------------------------------------ client

struct ClienteFtp::Impl {
    // curl keeps a pointer to this buffer and writes into it during the transfer, so it lives with
    // the client and not with one request.
    char error[CURL_ERROR_SIZE] = {0};
    QByteArray respuesta; // the server's last reply, all its lines
};

// What a transfer moved, as both threads share it: the transfer's thread
// counts, the calling thread reports.
struct ClienteFtp::Carga {
    // Not owned: the file belongs to the upload or download routine, which stays in Correr until
    // the transfer has ended.
    QFileDevice* archivo = nullptr;
    bool subida = false;
    qint64 total = 0;
    std::atomic<qint64> hecho{0};     // bytes read from or written to the local file
    std::atomic<bool> empezo{false};  // data began to move
    std::atomic<bool> fallo{false};   // the local file failed
    qint64 avisado = 0;               // the last block reported
};

// One request: its handle, what it answers, what it carries.
struct ClienteFtp::Pedido {
    CurlComun::Manejador h;
    curl_slist* comandos = nullptr;
    QByteArray datos; // a listing's text
    long codigo = 0;  // the server's last reply code
    QString entrada;  // the folder the login left us in
    // -1 stands for a size the server did not give.
    curl_off_t largo = -1;
    CURLcode resultado = CURLE_OK;
    bool cancelado = false; // by the operator
    // The handle goes first, because curl holds on to the command list without copying it and must
    // not outlive it.
    ~Pedido() {
        h.reset();
        curl_slist_free_all(comandos);
    }
};

namespace {
// Keeps the server's last reply: its lines come in as headers; a line
// "nnn text" ends a reply, so the next line starts another.
int GuardarRespuesta(CURL*, curl_infotype tipo, char* datos, size_t largo, void* destino) {
    // curl also hands over its own notes, the commands sent and the data; only lines coming from
    // the server belong to the reply.
    if (tipo != CURLINFO_HEADER_IN) return 0;
    QByteArray& r = *static_cast<QByteArray*>(destino);
    static const QRegularExpression fin("(^|\\n)\\d{3} [^\\n]*\\n?$");
    // The clearing waits for the next line, so a finished reply stays readable. "230-Hola"
    // followed by "230 Listo" is kept as one reply, and a later "257 ..." starts afresh.
    if (fin.match(QString::fromLatin1(r)).hasMatch()) r.clear();
    r += QByteArray(datos, qsizetype(largo)).replace("\r", "");
    return 0;
}

QString Codificar(const QString& ruta) {
    QStringList partes = ruta.split('/');
    // Each part is encoded apart from the slashes, which must stay separators: "a b/c#1" becomes
    // "a%20b/c%231".
    for (QString& p : partes) p = QString::fromLatin1(QUrl::toPercentEncoding(p));
    return partes.join('/');
}

size_t Juntar(char* p, size_t t, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(p, qsizetype(t * n));
    // curl takes any count other than the one it offered as a failed write and stops.
    return t * n;
}

// Claims everything was taken. Without a write function curl would send the body to standard
// output.
size_t Descartar(char*, size_t t, size_t n, void*) { return t * n; }

// Hands curl what it asks of the local file, completing short reads. On the
// transfer's thread.
size_t Leer(char* buffer, size_t t, size_t n, void* datos) {
    auto& c = *static_cast<ClienteFtp::Carga*>(datos);
    c.empezo = true;
    // Never reads past the size announced at the start: a file that grows meanwhile is sent up to
    // that size, and a request beyond it returns 0, which curl takes as the end of the file.
    const qint64 quiero = qMin<qint64>(qint64(t * n), c.total - c.hecho);
    qint64 leidos = 0;
    while (leidos < quiero) {
        const qint64 r = c.archivo->read(buffer + leidos, quiero - leidos);
        // No bytes before the announced size means a read error or a file that shrank; either way
        // the upload is aborted and marked as the local file's failure.
        if (r <= 0) {
            c.fallo = true;
            return CURL_READFUNC_ABORT;
        }
        leidos += r;
    }
    c.hecho += leidos;
    return size_t(leidos);
}

// Writes what arrives, completing short writes. On the transfer's thread.
size_t Escribir(char* buffer, size_t t, size_t n, void* datos) {
    auto& c = *static_cast<ClienteFtp::Carga*>(datos);
    c.empezo = true;
    const qint64 largo = qint64(t * n);
    qint64 escritos = 0;
    while (escritos < largo) {
        const qint64 r = c.archivo->write(buffer + escritos, largo - escritos);
        if (r <= 0) {
            c.fallo = true;
            // Taking fewer bytes than offered makes curl stop; `fallo` then tells Correr that the
            // cause was the local disk and not the server.
            return 0;
        }
        escritos += r;
    }
    c.hecho += largo;
    return size_t(largo);
}

// For texts shown to the operator only; the paths sent to the server are built from the name as
// given.
QString Nombre(const QString& n) { return TextoAislado(TextoDeUnaLinea(n)); }

const QString kEsperaServidor = QStringLiteral("Cancelar: deja de esperar al servidor");
} // namespace

ClienteFtp::ClienteFtp() : d_(std::make_unique<Impl>()) { CurlComun::Iniciar(); }
ClienteFtp::~ClienteFtp() { CloseConnection(); }

// Builds the error text, for example "DeleteFTPFile error code: 0 Message: no hay conexion". A
// name in nombreFijo_ replaces the operation's, so the Simple calls report under their own.
void ClienteFtp::Registrar(int codigo, const QString& operacion, const QString& mensaje) {
    if (callar_) return;
    error_ = (nombreFijo_.isEmpty() ? operacion : nombreFijo_) + " error code: " + QString::number(codigo) +
             " Message: " + mensaje;
}

// True means the server's reply accounts for the failure, and then the caller must not record
// another text. That holds while callar_ is set too, though nothing is stored.
bool ClienteFtp::RegistrarRespuesta(long codigo) {
    // A refusal by the server is told in the server's own words.
    const QString r = QString::fromUtf8(d_->respuesta).trimmed();
    if (codigo < 400 || r.isEmpty()) return false;
    if (callar_) return true;
    error_ = r;
    if (!OcultarMsg && RespuestaServidor) RespuestaServidor(r);
    return true;
}

// The progress callbacks run while a transfer is under way, and one of them may call the client
// again. A second request would clear the error and reply buffers that the first is still using,
// so it is refused.
bool ClienteFtp::Libre(const QString& operacion) {
    if (!ocupado_) return true;
    Registrar(0, operacion, "hay una transferencia en curso");
    return false;
}

QString ClienteFtp::CausaNombreInvalido(const QString& nombre) {
    for (const QChar c : nombre) {
        const char16_t u = c.unicode();
        // Accepts everything but the control ranges 00-1F, 7F and 80-9F; an escape character, for
        // instance, is told as "U+001B".
        if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) continue;
        if (u == '\t') return QString::fromUtf8("el nombre lleva una tabulación");
        if (u == '\r' || u == '\n') return QString::fromUtf8("el nombre lleva un salto de línea");
        return QString::fromUtf8("el nombre lleva un carácter de control (U+%1)")
            .arg(QString::number(u, 16).toUpper().rightJustified(4, '0'));
    }
    return QString();
}

bool ClienteFtp::NombreAceptable(const QString& nombre, const QString& operacion) {
    // A line break would end the command and start another of the name's;
    // any other control character makes a name the listings leave out.
    const QString causa = CausaNombreInvalido(nombre);
    if (causa.isEmpty()) return true;
    Registrar(0, operacion, causa + ": " + Nombre(nombre));
    return false;
}

// From "/pub", "a.txt" gives "/pub/a.txt"; a name that starts with "/" is taken as it is.
QString ClienteFtp::RutaAbsoluta(const QString& nombre) const {
    if (nombre.startsWith('/')) return nombre;
    QString base = actual_;
    if (!base.endsWith('/')) base += '/';
    return base + nombre;
}

// A fresh handle for one request on the connection's server, in the mode
// the connection took.
std::unique_ptr<ClienteFtp::Pedido> ClienteFtp::Preparar(const QString& ruta, bool ascii) {
    auto p = std::make_unique<Pedido>();
    p->h = CurlComun::Nuevo();
    CURL* h = p->h.get();
    QString r = ruta;
    // In an FTP address a plain leading slash only separates the host, and the path would count
    // from the login folder. Encoded as %2F it means the root: "/pub/a b" becomes "%2Fpub/a%20b".
    if (r.startsWith('/')) r = "%2F" + Codificar(r.mid(1));
    else r = Codificar(r);
    // The path goes in last on purpose: put in earlier, the "%2" of its "%2F" would be taken for
    // the port's place marker.
    const QByteArray url = QString("ftp://%1:%2/%3").arg(servidor_).arg(puerto_).arg(r).toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // curl copies these strings, so the temporaries may go. The error buffer and the debug data
    // below are kept as pointers and must outlive the handle.
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario_.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, clave_.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, d_->error);
    // Silence ends every wait: the connection and login, each reply, the data.
    const long espera = std::max(1, SegundosSinRespuesta);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, espera);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, espera);
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, espera * 1000); // active mode: the server's call back
    // Fewer than 1 byte a second throughout the wait ends the transfer; a slow one that keeps
    // moving goes on.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, espera);
    // Enters the target folder with a single CWD of the whole path instead of one for each level.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // Keeps curl from using signals for its timeouts, which would not do in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    CurlComun::ExigirTls(h, ArchivoCA);
    // "-" lets curl choose the local address the server calls back in active mode.
    if (!pasivoConexion_) curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    if (ascii) curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 1L);
    // Cleared for each request, so a failure cannot be told with the text of an earlier one.
    d_->error[0] = 0;
    d_->respuesta.clear();
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, GuardarRespuesta);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &d_->respuesta);
    // curl calls the debug function only in verbose mode; without this line the server's replies
    // would not be kept.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    return p;
}

// Reports whole blocks only, one call for each, even when several arrived since the last look. A
// file of 2.5 blocks is reported at 1 and at 2; the closing report of the upload or download
// covers the rest.
void ClienteFtp::AvisarBloques(Carga& c, bool subida) {
    const qint64 bloques = (c.total / kBloque) * kBloque;
    const qint64 hasta = qMin<qint64>(c.hecho, bloques);
    while (c.avisado + kBloque <= hasta) {
        c.avisado += kBloque;
        // An upload sets the bar before it reports, a download after.
        if (subida && VentanaProgreso) VentanaProgreso(Fase::Bloque, c.avisado, c.total, subida);
        if (FileTransferProgress) FileTransferProgress(c.avisado, c.total);
        if (!subida && VentanaProgreso) VentanaProgreso(Fase::Bloque, c.avisado, c.total, subida);
    }
}

bool ClienteFtp::Correr(Pedido& p, const QString& operacion, const QString& que, const QString& cancelar, Carga* carga,
                        const std::function<QString()>& operacionDe, const std::function<QString()>& siSeCancela) {
    // Runs a prepared request to its end, with ocupado_ set while it lasts. `operacionDe` and
    // `siSeCancela` are asked only after the transfer, because the name and the warning they give
    // depend on how far it got.
    ocupado_ = true;
    const bool subida = carga && carga->subida;
    CartelDeEspera cartel("Servidor FTP");
    const QString servidor = QString("Servidor %1:%2").arg(servidor_).arg(puerto_);
    bool cancelado = false;
    const auto entreTanto = [&](const CurlComun::Avance&) {
        QString linea = que;
        if (carga) {
            AvisarBloques(*carga, subida);
            // Sizes are rounded up to whole KB, so a single byte shows as 1 KB and not 0.
            linea += QString(" (%1 de %2 KB)").arg((carga->hecho + 1023) / 1024).arg((carga->total + 1023) / 1024);
        }
        cancelado = !cartel.Mostrar(linea, servidor, cancelar);
        return !cancelado;
    };
    // Read and freed on the transfer's thread: freeing a connection says
    // QUIT and waits for its answer.
    const CURLcode r = CurlComun::Ejecutar(p.h.get(), entreTanto, [&p](CURLcode) {
        curl_easy_getinfo(p.h.get(), CURLINFO_RESPONSE_CODE, &p.codigo);
        char* entrada = nullptr;
        curl_easy_getinfo(p.h.get(), CURLINFO_FTP_ENTRY_PATH, &entrada);
        // The text belongs to the handle, so it is copied before the handle is freed below.
        if (entrada) p.entrada = QString::fromUtf8(entrada);
        curl_easy_getinfo(p.h.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &p.largo);
        p.h.reset();
    });
    cartel.Cerrar();
    ocupado_ = false;
    // Blocks that moved after the last look of the waiting loop are still reported.
    if (carga) AvisarBloques(*carga, subida);
    p.resultado = r;
    // Cancelling counts only if it is what stopped curl: a transfer that finished just as the
    // operator cancelled is a success.
    p.cancelado = cancelado && r == CURLE_ABORTED_BY_CALLBACK;
    // A success records nothing: callers read the error only after a failure.
    if (r == CURLE_OK && !(carga && carga->fallo)) return true;
    if (carga && carga->fallo) return false; // the caller tells the local file's failure
    RegistrarFallo(p, operacionDe ? operacionDe() : operacion, siSeCancela ? siSeCancela() : QString());
    return false;
}

// The cause is chosen in order: the operator's cancelling, the server's own refusal, curl's
// detailed text and, when that is empty, curl's general text for the code.
void ClienteFtp::RegistrarFallo(const Pedido& p, const QString& operacion, const QString& siSeCancela) {
    if (p.cancelado) Registrar(p.resultado, operacion, QString::fromUtf8("Se canceló la operación.") + siSeCancela);
    else if (!RegistrarRespuesta(p.codigo))
        Registrar(p.resultado, operacion, QString::fromUtf8(*d_->error ? d_->error : curl_easy_strerror(p.resultado)));
}

bool ClienteFtp::OpenConnection(const QString& servidor, const QString& usuario, const QString& clave, int puerto) {
    if (!Libre("InternetConnect")) return false;
    CloseConnection();
    servidor_ = servidor.trimmed();
    usuario_ = usuario;
    clave_ = clave;
    puerto_ = puerto;
    // The mode counts from this connection to the next.
    pasivoConexion_ = pasivo_;
    auto p = Preparar("", false);
    // No body and no file in the address: the request only connects and logs in, which is enough
    // to test the account and learn the starting folder.
    curl_easy_setopt(p->h.get(), CURLOPT_NOBODY, 1L);
    if (!Correr(*p, "InternetConnect", "Conectando con el servidor FTP", "Cancelar: no se conecta")) {
        // A refused login leaves no password behind, and conectado_ stays false from the
        // CloseConnection above.
        clave_.clear();
        return false;
    }
    actual_ = p->entrada.isEmpty() ? QStringLiteral("/") : p->entrada;
    conectado_ = true;
    return true;
}

// Sends nothing to the server, since each request has already closed its own connection; it only
// forgets the password and refuses further work until the next OpenConnection.
void ClienteFtp::CloseConnection() {
    conectado_ = false;
    clave_.clear();
}

bool ClienteFtp::Comando(const QStringList& comandos, const QString& operacion, const QString& que) {
    if (!Libre(operacion)) return false;
    if (!conectado_) {
        Registrar(0, operacion, "no hay conexion");
        return false;
    }
    // The whole command line is checked, name included, before anything is sent.
    for (const QString& c : comandos)
        if (!NombreAceptable(c, operacion)) return false;
    QString base = actual_;
    if (!base.endsWith('/')) base += '/';
    auto p = Preparar(base, false);
    for (const QString& c : comandos) p->comandos = curl_slist_append(p->comandos, c.toUtf8().constData());
    // curl sends these commands in order after the login and stops at the first one refused, so a
    // failed RNFR is not followed by its RNTO.
    curl_easy_setopt(p->h.get(), CURLOPT_QUOTE, p->comandos);
    curl_easy_setopt(p->h.get(), CURLOPT_NOBODY, 1L);
    return Correr(*p, operacion, que, kEsperaServidor);
}

bool ClienteFtp::RenameFTPFile(const QString& e, const QString& n) {
    // Both commands must travel in one request: RNTO works only right after RNFR in the same
    // session, and each request here has a session of its own.
    return Comando({"RNFR " + RutaAbsoluta(e), "RNTO " + RutaAbsoluta(n)}, "RenameFTPFile",
                   "Renombrando " + Nombre(e));
}
bool ClienteFtp::CreateFTPDirectory(const QString& c) {
    return Comando({"MKD " + RutaAbsoluta(c)}, "CreateFTPDirectory", "Creando la carpeta " + Nombre(c));
}
bool ClienteFtp::RemoveFTPDirectory(const QString& c) {
    return Comando({"RMD " + RutaAbsoluta(c)}, "RemoveFTPDirectory", "Eliminando la carpeta " + Nombre(c));
}
bool ClienteFtp::DeleteFTPFile(const QString& r) {
    return Comando({"DELE " + RutaAbsoluta(r)}, "DeleteFTPFile", "Eliminando el archivo " + Nombre(r));
}

QString ClienteFtp::GetFTPDirectory() {
    if (!conectado_) {
        Registrar(0, "FtpGetCurrentDirectory", "no hay conexion");
        return QString();
    }
    return actual_;
}

// The CWD only proves that the folder can be entered, as its session ends with the request. What
// lasts is actual_, from which later paths are built, so it changes only after the server agrees.
bool ClienteFtp::SetFTPDirectory(const QString& carpeta) {
    QString destino;
    if (carpeta == "..") {
        destino = actual_.endsWith('/') && actual_.size() > 1 ? actual_.chopped(1) : actual_;
        // The parent is worked out on the text: "/a/b" gives "/a", while "/a" and "/" both give an
        // empty text, which becomes "/".
        destino = destino.left(destino.lastIndexOf('/'));
        if (destino.isEmpty()) destino = "/";
    } else {
        destino = RutaAbsoluta(carpeta);
    }
    if (!Comando({"CWD " + destino}, "FtpSetCurrentDirectory", "Entrando en la carpeta " + Nombre(destino))) return false;
    actual_ = destino;
    return true;
}

// Walks the path level by level, so "a/b" visits "/a" and then "/a/b"; empty parts are skipped and
// spaces around a part trimmed. Nothing is returned: the last folder that could be entered stays
// current and GetFTPDirectory tells it.
void ClienteFtp::FtpCreaArbolDirectorios(const QString& carpeta) {
    // The first try, the whole path as given (a relative one from the
    // current folder), records nothing; the levels then run from the root.
    const bool callaba = std::exchange(callar_, true);
    const bool entero = SetFTPDirectory(carpeta);
    callar_ = callaba;
    QString ruta;
    for (const QString& parte : carpeta.split('/')) {
        if (parte.trimmed().isEmpty()) continue;
        ruta += "/" + parte.trimmed();
        if (entero) {
            SetFTPDirectory(ruta);
        } else {
            SetFTPDirectory(ruta);
            // A level that already exists is refused by the server; the result is ignored because
            // the CWD that follows settles whether the folder can be used.
            CreateFTPDirectory(ruta);
            SetFTPDirectory(ruta);
        }
    }
}

// Gives the size, -1 when the server reports the file missing or gives no size, and -2 for any
// other failure, with its text recorded.
qint64 ClienteFtp::GetFTPFileSize(const QString& archivo) {
    if (!Libre("FtpFindFirstFile")) return -2;
    if (!conectado_) {
        Registrar(0, "FtpFindFirstFile", "no hay conexion");
        return -2;
    }
    if (!NombreAceptable(archivo, "FtpFindFirstFile")) return -2;
    auto p = Preparar(RutaAbsoluta(archivo), false);
    curl_easy_setopt(p->h.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(p->h.get(), CURLOPT_WRITEFUNCTION, Descartar);
    curl_easy_setopt(p->h.get(), CURLOPT_HEADERFUNCTION, Descartar);
    // Missing is no failure: nothing is recorded.
    const bool callaba = std::exchange(callar_, true);
    const bool ok = Correr(*p, "FtpFindFirstFile", "Consultando el archivo " + Nombre(archivo), kEsperaServidor);
    // The previous value comes back, not plain false, so a caller that was already silent stays
    // so. Failures other than a missing file are then recorded explicitly below.
    callar_ = callaba;
    if (ok) return p->largo < 0 ? -1 : qint64(p->largo);
    if (p->resultado == CURLE_REMOTE_FILE_NOT_FOUND) return -1;
    RegistrarFallo(*p, "FtpFindFirstFile");
    return -2;
}

const ListaFtp* ClienteFtp::GetDirectoryListing(const QString& filtro) {
    // The list is reused from call to call: pointers from an earlier listing stop being valid
    // here, even when this call is then refused.
    lista_.Clear();
    if (!Libre("FtpFindFirstFile")) return nullptr;
    if (!conectado_) {
        Registrar(0, "FtpFindFirstFile", "no hay conexion");
        return nullptr;
    }
    QString base = actual_;
    if (!base.endsWith('/')) base += '/';
    auto p = Preparar(base, false);
    curl_easy_setopt(p->h.get(), CURLOPT_WRITEFUNCTION, Juntar);
    curl_easy_setopt(p->h.get(), CURLOPT_WRITEDATA, &p->datos);
    // The failure is named after the first search when nothing had come yet, and after the
    // following one once some of the listing had arrived.
    const bool ok = Correr(*p, "FtpFindFirstFile", "Leyendo la carpeta " + Nombre(actual_), kEsperaServidor, nullptr,
                           [p = p.get()] { return p->datos.isEmpty() ? "FtpFindFirstFile" : "InternetFindNextFile"; });
    // "*.*" would demand a dot and lose names such as "README", so it is read as "*".
    const QRegularExpression patron(QRegularExpression::wildcardToRegularExpression(filtro == "*.*" ? "*" : filtro),
                                    QRegularExpression::CaseInsensitiveOption);
    // Cut short, the lines that came whole stay listed.
    QByteArray datos = p->datos;
    // Everything after the last line break goes, since half a line could pass for a shorter name.
    // With no break at all, lastIndexOf gives -1 and nothing is kept.
    if (!ok) datos.truncate(datos.lastIndexOf('\n') + 1);
    for (const QString& linea : QString::fromUtf8(datos).split('\n', Qt::SkipEmptyParts)) {
        EntradaFtp e;
        if (LeerLineaListado(linea.trimmed(), e) && patron.match(e.Filename).hasMatch()) lista_.Add(e);
    }
    // Null stands for a failure and also for a listing in which no name matched.
    return ok && lista_.Count() ? &lista_ : nullptr;
}

bool ClienteFtp::FTPUploadFile(QString local, QString remoto) {
    const QString op = "FtpOpenFile:PutFile";
    local = local.trimmed();
    remoto = remoto.trimmed();
    if (local.isEmpty() || remoto.isEmpty()) return false; // nothing to move, nothing recorded
    if (!Libre(op)) return false;
    if (!conectado_) {
        Registrar(0, op, "no hay conexion");
        return false;
    }
    if (!NombreAceptable(remoto, op)) return false;
    // The local file first: the remote one is not opened for a file that cannot be read.
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly)) {
        Registrar(0, op, f.errorString());
        return false;
    }
    Carga c;
    c.archivo = &f;
    c.subida = true;
    // The size is fixed here: it is announced to curl and is the limit Leer reads up to.
    c.total = f.size();
    if (VentanaProgreso) VentanaProgreso(Fase::Inicio, 0, c.total, true);
    auto p = Preparar(RutaAbsoluta(remoto), ascii_);
    curl_easy_setopt(p->h.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(p->h.get(), CURLOPT_READFUNCTION, Leer);
    curl_easy_setopt(p->h.get(), CURLOPT_READDATA, &c);
    curl_easy_setopt(p->h.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(c.total));
    // The error's operation depends on the progress: the opening name if nothing was asked of the
    // file, "InternetWriteFile2" once every byte was handed over, "InternetWriteFile" in between.
    const bool ok = Correr(
        *p, op, "Subiendo " + Nombre(QFileInfo(remoto).fileName()), "Cancelar: el archivo no se sube entero", &c,
        [&c, op] { return !c.empezo ? op : c.hecho >= c.total ? QString("InternetWriteFile2") : QString("InternetWriteFile"); },
        [&c] { return c.empezo ? QString::fromUtf8(" El archivo del servidor puede haber quedado incompleto.") : QString(); });
    if (!ok) {
        // Correr records nothing when the local file fails, so its reason is told here while `f`
        // still holds it.
        if (c.fallo) Registrar(0, "InternetWriteFile", "No se pudo leer el archivo " + local + ": " + f.errorString());
        return false;
    }
    // Closes the progress at the full size, including the last part that fills no block.
    if (FileTransferProgress) FileTransferProgress(c.total, c.total);
    if (VentanaProgreso) VentanaProgreso(Fase::Fin, c.total, c.total, true);
    return true;
}

// Records the failure before asking, so its text is already in place if the operator gives up.
// True only for Retry.
bool ClienteFtp::ReintentarLocal(const QString& que, const QFileDevice& archivo) {
    const QString dicho = Carpetas::FalloDeArchivo(que, archivo, Carpetas::Uso::Escribir, "ftpdownloadfile");
    Registrar(0, "FtpOpenFile:GetFile", dicho);
    // The file's error code can be 0 when the failure was not its own, and the message needs a
    // number of at least 1.
    const int numero = std::max(1, int(archivo.error()));
    return MuestraError(ErrorApp{numero, dicho, "ClienteFtp"}, 18, "ftpdownloadfile") == Respuesta::Reintentar;
}

bool ClienteFtp::FTPDownloadFile(QString local, QString remoto) {
    const QString op = "FtpOpenFile:GetFile";
    local = local.trimmed();
    remoto = remoto.trimmed();
    if (local.isEmpty() || remoto.isEmpty()) return false; // nothing to move, nothing recorded
    if (!Libre(op)) return false;
    // An empty remote file comes down as an empty file. Every failure leaves
    // its own text: the caller shows it.
    const qint64 tam = GetFTPFileSize(remoto);
    if (tam == -1) {
        Registrar(0, "FtpFindFirstFile", "no existe el archivo " + remoto);
        return false;
    }
    // The reason was already recorded by GetFTPFileSize.
    if (tam < 0) return false;
    // A retry after a local failure starts over with a new temporary file, count and request, and
    // downloads from the first byte; only the size is not asked again.
    for (;;) {
        // Written beside the file and put in its place once whole: a failed
        // download leaves the old file as it was.
        QSaveFile f(local);
        // Unbuffered: a full disk fails the write that meets it, never only
        // the commit (which would put the short file in place).
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            if (ReintentarLocal("No se pudo crear el archivo " + local, f)) continue;
            return false;
        }
        Carga c;
        c.archivo = &f;
        c.total = tam;
        if (VentanaProgreso) VentanaProgreso(Fase::Inicio, 0, c.total, false);
        auto p = Preparar(RutaAbsoluta(remoto), ascii_);
        curl_easy_setopt(p->h.get(), CURLOPT_WRITEFUNCTION, Escribir);
        curl_easy_setopt(p->h.get(), CURLOPT_WRITEDATA, &c);
        const qint64 bloques = (tam / kBloque) * kBloque;
        const bool ok = Correr(
            *p, op, "Bajando " + Nombre(QFileInfo(remoto).fileName()), "Cancelar: el archivo no se baja", &c,
            [&c, op, bloques, tam] {
                // With a size of 2.5 blocks, a failure after the second block is named
                // "InternetReadFile2", the read of the remainder; before that it is
                // "InternetReadFile".
                return !c.empezo ? op
                       : c.hecho >= bloques && tam % kBloque ? QString("InternetReadFile2")
                                                              : QString("InternetReadFile");
            },
            [] { return QString::fromUtf8(" El archivo local queda como estaba."); });
        // Looked at before `ok`, because Correr also returns false for a local failure but leaves
        // it unrecorded.
        if (c.fallo) {
            // The question comes before the writing is cancelled, while `f` still holds the error
            // of the failed write.
            const bool otraVez = ReintentarLocal("No se pudo escribir el archivo " + local, f);
            f.cancelWriting();
            if (otraVez) continue;
            return false;
        }
        if (!ok) {
            f.cancelWriting();
            return false;
        }
        // In binary mode the bytes are the file's: fewer than the size the
        // server announced is a cut transfer, whatever its "226" said.
        if (!ascii_ && c.hecho < tam) {
            f.cancelWriting();
            Registrar(0, "InternetReadFile",
                      QString::fromUtf8("El servidor anunció %1 bytes y envió %2: la bajada quedó incompleta. El archivo "
                                        "local queda como estaba.")
                          .arg(tam)
                          .arg(c.hecho.load()));
            return false;
        }
        // The commit is what replaces the old file; until it succeeds the target is untouched.
        if (!f.flush() || !f.commit()) {
            const bool otraVez = ReintentarLocal("No se pudo escribir el archivo " + local, f);
            f.cancelWriting();
            if (otraVez) continue;
            return false;
        }
        if (FileTransferProgress) FileTransferProgress(c.hecho, c.total);
        if (VentanaProgreso) VentanaProgreso(Fase::Fin, c.hecho, c.total, false);
        return true;
    }
}

// The same upload without progress reports and under a fixed name in error texts. The callbacks
// are set aside and put back at the end, so an early return added in between would leave them off.
bool ClienteFtp::SimpleFTPPutFile(const QString& local, const QString& remoto) {
    const auto aviso = FileTransferProgress;
    const auto ventana = VentanaProgreso;
    FileTransferProgress = nullptr;
    VentanaProgreso = nullptr;
    nombreFijo_ = "SimpleFtpPutFile";
    const bool ok = FTPUploadFile(local, remoto);
    nombreFijo_.clear();
    FileTransferProgress = aviso;
    VentanaProgreso = ventana;
    return ok;
}

bool ClienteFtp::SimpleFTPGetFile(const QString& local, const QString& remoto) {
    const auto aviso = FileTransferProgress;
    const auto ventana = VentanaProgreso;
    FileTransferProgress = nullptr;
    VentanaProgreso = nullptr;
    // Set for the whole download, so the size query's failures carry this name as well.
    nombreFijo_ = "SimpleFtpGetFile";
    const bool ok = FTPDownloadFile(local, remoto);
    nombreFijo_.clear();
    FileTransferProgress = aviso;
    VentanaProgreso = ventana;
    return ok;
}

QString ClienteFtp::MuestraMB(qint64 suma, qint64 total) {
    const QLocale l;
    auto mb = [&l](qint64 v) {
        QString t = l.toString(double(v) / 1024.0 / 1024.0, 'f', 2);
        // A zero before the decimal sign is dropped: 524288 bytes of 10485760 read ".50 de 10.00
        // MB", with the separators of the current locale.
        if (t.startsWith('0') && t.size() > 1 && !t[1].isDigit()) t.remove(0, 1);
        return t;
    };
    return mb(suma) + " de " + mb(total) + " MB";
}
