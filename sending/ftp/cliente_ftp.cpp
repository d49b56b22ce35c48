#include "cliente_ftp.h"

#include "curl_comun.h"
#include "puerta_eventos.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

// ------------------------------------------------------------ list

void ListaFtp::Add(const EntradaFtp& e) {
    if (Item(e.Filename)) return;
    entradas_ << e;
}

const EntradaFtp* ListaFtp::Item(int posicion) const {
    return posicion >= 1 && posicion <= entradas_.size() ? &entradas_[posicion - 1] : nullptr;
}

const EntradaFtp* ListaFtp::Item(const QString& nombre) const {
    for (const EntradaFtp& e : entradas_)
        if (e.Filename.compare(nombre, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

bool LeerLineaListado(const QString& linea, EntradaFtp& e, const QDate& hoy) {
    static const QRegularExpression reUnix(
        R"(^([dl\-])([rwxsStT\-]{9})\S*\s+\d+\s+\S+\s+\S+\s+(\d+)\s+(\w{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s+(.+)$)");
    static const QRegularExpression dos(R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})(AM|PM)\s+(<DIR>|\d+)\s+(.+)$)");
    e = EntradaFtp{};
    if (const auto m = reUnix.match(linea.trimmed()); m.hasMatch()) {
        e.Directory = m.captured(1) == "d";
        e.ReadOnly = !m.captured(2).contains('w');
        e.FileSize = m.captured(3).toLongLong();
        static const QStringList meses{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
        const int mes = meses.indexOf(m.captured(4).toLower()) + 1;
        const int dia = m.captured(5).toInt();
        QDate fecha;
        QTime hora(0, 0);
        if (m.captured(6).contains(':')) {
            hora = QTime::fromString(m.captured(6).rightJustified(5, '0'), "HH:mm");
            fecha = QDate(hoy.year(), qMax(mes, 1), dia);
            if (fecha > hoy.addDays(1)) fecha = fecha.addYears(-1);
        } else {
            fecha = QDate(m.captured(6).toInt(), qMax(mes, 1), dia);
        }
        e.LastWriteTime = QDateTime(fecha, hora);
        QString nombre = m.captured(7);
        if (m.captured(1) == "l" && nombre.contains(" -> ")) nombre = nombre.section(" -> ", 0, 0);
        e.Filename = nombre;
    } else if (const auto d = dos.match(linea.trimmed()); d.hasMatch()) {
        int anio = d.captured(3).toInt();
        if (anio < 100) anio += anio < 70 ? 2000 : 1900;
        int h = d.captured(4).toInt() % 12;
        if (d.captured(6) == "PM") h += 12;
        e.LastWriteTime = QDateTime(QDate(anio, d.captured(1).toInt(), d.captured(2).toInt()), QTime(h, d.captured(5).toInt()));
        e.Directory = d.captured(7) == "<DIR>";
        e.FileSize = e.Directory ? 0 : d.captured(7).toLongLong();
        e.Filename = d.captured(8);
    } else {
        return false;
    }
    e.Normal = !e.Directory;
    e.Archive = !e.Directory;
    e.CreationTime = e.LastAccessTime = e.LastWriteTime;
    return e.Filename != "." && e.Filename != "..";
}

// ------------------------------------------------------------ client

struct ClienteFtp::Impl {
    CurlComun::Manejador h;
    char error[CURL_ERROR_SIZE] = {0};
    QByteArray respuesta; // the server's last reply, all its lines
};

namespace {
// Keeps the server's last reply: its lines come in as headers; a line
// "nnn text" ends a reply, so the next line starts another.
int GuardarRespuesta(CURL*, curl_infotype tipo, char* datos, size_t largo, void* destino) {
    if (tipo != CURLINFO_HEADER_IN) return 0;
    QByteArray& r = *static_cast<QByteArray*>(destino);
    static const QRegularExpression fin("(^|\\n)\\d{3} [^\\n]*\\n?$");
    if (fin.match(QString::fromLatin1(r)).hasMatch()) r.clear();
    r += QByteArray(datos, qsizetype(largo)).replace("\r", "");
    return 0;
}

void Escuchar(CURL* h, QByteArray& respuesta) {
    respuesta.clear();
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, GuardarRespuesta);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &respuesta);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
}
} // namespace

namespace {

QString Codificar(const QString& ruta) {
    QStringList partes = ruta.split('/');
    for (QString& p : partes) p = QString::fromLatin1(QUrl::toPercentEncoding(p));
    return partes.join('/');
}

size_t Juntar(char* p, size_t t, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(p, qsizetype(t * n));
    return t * n;
}

size_t Descartar(char*, size_t t, size_t n, void*) { return t * n; }

struct Carga {
    QFile* archivo = nullptr;
    qint64 total = 0, hecho = 0, proximo = ClienteFtp::kBloque;
    bool fallo = false;
    const std::function<void(qint64, qint64)>* aviso = nullptr;
};

void Avisar(Carga& c, qint64 actual) {
    if (c.aviso && *c.aviso) (*c.aviso)(actual, c.total);
}

// Hands curl at most one block, completing short reads of the local file.
size_t Leer(char* buffer, size_t t, size_t n, void* datos) {
    Carga& c = *static_cast<Carga*>(datos);
    const qint64 quiero = qMin<qint64>(qint64(t * n), qMin<qint64>(ClienteFtp::kBloque, c.total - c.hecho));
    qint64 leidos = 0;
    while (leidos < quiero) {
        const qint64 r = c.archivo->read(buffer + leidos, quiero - leidos);
        if (r <= 0) {
            c.fallo = true;
            return CURL_READFUNC_ABORT;
        }
        leidos += r;
    }
    c.hecho += leidos;
    if (leidos == ClienteFtp::kBloque) {
        DejarPasarEventos();
        Avisar(c, c.hecho);
    }
    return size_t(leidos);
}

// Writes what arrives, completing short writes; one report per full block.
size_t Escribir(char* buffer, size_t t, size_t n, void* datos) {
    Carga& c = *static_cast<Carga*>(datos);
    const qint64 largo = qint64(t * n);
    qint64 escritos = 0;
    while (escritos < largo) {
        const qint64 r = c.archivo->write(buffer + escritos, largo - escritos);
        if (r <= 0) {
            c.fallo = true;
            return 0;
        }
        escritos += r;
    }
    c.hecho += largo;
    const qint64 bloques = (c.total / ClienteFtp::kBloque) * ClienteFtp::kBloque;
    while (c.proximo <= c.hecho && c.proximo <= bloques) {
        DejarPasarEventos();
        Avisar(c, c.proximo);
        c.proximo += ClienteFtp::kBloque;
    }
    return size_t(largo);
}

} // namespace

ClienteFtp::ClienteFtp() : d_(std::make_unique<Impl>()) { CurlComun::Iniciar(); }
ClienteFtp::~ClienteFtp() { CloseConnection(); }

void ClienteFtp::Registrar(int codigo, const QString& operacion, const QString& mensaje) {
    error_ = operacion + " error code: " + QString::number(codigo) + " Message: " + mensaje;
}

bool ClienteFtp::RegistrarRespuesta(long codigo) {
    // A refusal by the server is told in the server's own words.
    const QString r = QString::fromUtf8(d_->respuesta).trimmed();
    if (codigo < 400 || r.isEmpty()) return false;
    error_ = r;
    if (!OcultarMsg && RespuestaServidor) RespuestaServidor(r);
    return true;
}

QString ClienteFtp::RutaAbsoluta(const QString& nombre) const {
    if (nombre.startsWith('/')) return nombre;
    QString base = actual_;
    if (!base.endsWith('/')) base += '/';
    return base + nombre;
}

namespace {
// A fresh handle for one command on the connection's server.
CurlComun::Manejador Preparar(const QString& servidor, int puerto, const QString& usuario, const QString& clave,
                              const QString& ruta, bool pasivo, bool ascii, char* error, const QString& ca) {
    auto h = CurlComun::Nuevo();
    QString r = ruta;
    if (r.startsWith('/')) r = "%2F" + Codificar(r.mid(1));
    else r = Codificar(r);
    const QByteArray url = QString("ftp://%1:%2/%3").arg(servidor).arg(puerto).arg(r).toUtf8();
    curl_easy_setopt(h.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(h.get(), CURLOPT_USERNAME, usuario.toUtf8().constData());
    curl_easy_setopt(h.get(), CURLOPT_PASSWORD, clave.toUtf8().constData());
    curl_easy_setopt(h.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(h.get(), CURLOPT_FTP_RESPONSE_TIMEOUT, 60L);
    curl_easy_setopt(h.get(), CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    CurlComun::ExigirTls(h.get(), ca);
    if (!pasivo) curl_easy_setopt(h.get(), CURLOPT_FTPPORT, "-");
    if (ascii) curl_easy_setopt(h.get(), CURLOPT_TRANSFERTEXT, 1L);
    error[0] = 0;
    return h;
}
} // namespace

bool ClienteFtp::OpenConnection(const QString& servidor, const QString& usuario, const QString& clave, int puerto) {
    CloseConnection();
    if (ocupado_) return false;
    servidor_ = servidor.trimmed();
    usuario_ = usuario;
    clave_ = clave;
    puerto_ = puerto;
    auto h = Preparar(servidor_, puerto_, usuario_, clave_, "", pasivo_, false, d_->error, ArchivoCA);
    curl_easy_setopt(h.get(), CURLOPT_NOBODY, 1L);
    Escuchar(h.get(), d_->respuesta);
    const CURLcode r = curl_easy_perform(h.get());
    if (r != CURLE_OK) {
        long codigo = 0;
        curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &codigo);
        if (!RegistrarRespuesta(codigo))
            Registrar(r, "InternetConnect", QString::fromUtf8(*d_->error ? d_->error : curl_easy_strerror(r)));
        clave_.clear();
        return false;
    }
    char* entrada = nullptr;
    curl_easy_getinfo(h.get(), CURLINFO_FTP_ENTRY_PATH, &entrada);
    actual_ = entrada && *entrada ? QString::fromUtf8(entrada) : QStringLiteral("/");
    conectado_ = true;
    return true;
}

void ClienteFtp::CloseConnection() {
    conectado_ = false;
    clave_.clear();
}

bool ClienteFtp::Comando(const QStringList& comandos, const QString& operacion) {
    if (!conectado_ || ocupado_) {
        Registrar(0, operacion, ocupado_ ? "hay una transferencia en curso" : "no hay conexion");
        return false;
    }
    QString base = actual_;
    if (!base.endsWith('/')) base += '/';
    auto h = Preparar(servidor_, puerto_, usuario_, clave_, base, pasivo_, false, d_->error, ArchivoCA);
    curl_slist* lista = nullptr;
    for (const QString& c : comandos) lista = curl_slist_append(lista, c.toUtf8().constData());
    curl_easy_setopt(h.get(), CURLOPT_QUOTE, lista);
    curl_easy_setopt(h.get(), CURLOPT_NOBODY, 1L);
    Escuchar(h.get(), d_->respuesta);
    const CURLcode r = curl_easy_perform(h.get());
    curl_slist_free_all(lista);
    if (r != CURLE_OK) {
        long codigo = 0;
        curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &codigo);
        if (!RegistrarRespuesta(codigo))
            Registrar(codigo ? int(codigo) : r, operacion, QString::fromUtf8(*d_->error ? d_->error : curl_easy_strerror(r)));
        return false;
    }
    return true;
}

bool ClienteFtp::RenameFTPFile(const QString& e, const QString& n) {
    return Comando({"RNFR " + RutaAbsoluta(e), "RNTO " + RutaAbsoluta(n)}, "RenameFTPFile");
}
bool ClienteFtp::CreateFTPDirectory(const QString& c) { return Comando({"MKD " + RutaAbsoluta(c)}, "CreateFTPDirectory"); }
bool ClienteFtp::RemoveFTPDirectory(const QString& c) { return Comando({"RMD " + RutaAbsoluta(c)}, "RemoveFTPDirectory"); }
bool ClienteFtp::DeleteFTPFile(const QString& r) { return Comando({"DELE " + RutaAbsoluta(r)}, "DeleteFTPFile"); }

QString ClienteFtp::GetFTPDirectory() {
    if (!conectado_) {
        Registrar(0, "FtpGetCurrentDirectory", "no hay conexion");
        return QString();
    }
    return actual_;
}

bool ClienteFtp::SetFTPDirectory(const QString& carpeta) {
    QString destino;
    if (carpeta == "..") {
        destino = actual_.endsWith('/') && actual_.size() > 1 ? actual_.chopped(1) : actual_;
        destino = destino.left(destino.lastIndexOf('/'));
        if (destino.isEmpty()) destino = "/";
    } else {
        destino = RutaAbsoluta(carpeta);
    }
    if (!Comando({"CWD " + destino}, "FtpSetCurrentDirectory")) return false;
    actual_ = destino;
    return true;
}

void ClienteFtp::FtpCreaArbolDirectorios(const QString& carpeta) {
    const QString guardado = error_;
    const bool entero = SetFTPDirectory(carpeta.startsWith('/') ? carpeta : "/" + carpeta);
    if (!entero) error_ = guardado;
    QString ruta;
    for (const QString& parte : carpeta.split('/')) {
        if (parte.trimmed().isEmpty()) continue;
        ruta += "/" + parte.trimmed();
        if (entero) {
            SetFTPDirectory(ruta);
        } else {
            SetFTPDirectory(ruta);
            CreateFTPDirectory(ruta);
            SetFTPDirectory(ruta);
        }
    }
}

qint64 ClienteFtp::GetFTPFileSize(const QString& archivo) {
    if (!conectado_) {
        Registrar(0, "FtpFindFirstFile", "no hay conexion");
        return -2;
    }
    auto h = Preparar(servidor_, puerto_, usuario_, clave_, RutaAbsoluta(archivo), pasivo_, false, d_->error, ArchivoCA);
    curl_easy_setopt(h.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, Descartar);
    curl_easy_setopt(h.get(), CURLOPT_HEADERFUNCTION, Descartar);
    const CURLcode r = curl_easy_perform(h.get());
    if (r == CURLE_REMOTE_FILE_NOT_FOUND) return -1;
    if (r != CURLE_OK) {
        Registrar(r, "FtpFindFirstFile", QString::fromUtf8(*d_->error ? d_->error : curl_easy_strerror(r)));
        return -2;
    }
    curl_off_t largo = -1;
    curl_easy_getinfo(h.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &largo);
    return largo < 0 ? -1 : qint64(largo);
}

const ListaFtp* ClienteFtp::GetDirectoryListing(const QString& filtro) {
    lista_.Clear();
    if (!conectado_ || ocupado_) {
        Registrar(0, "FtpFindFirstFile", "no hay conexion");
        return nullptr;
    }
    QString base = actual_;
    if (!base.endsWith('/')) base += '/';
    auto h = Preparar(servidor_, puerto_, usuario_, clave_, base, pasivo_, false, d_->error, ArchivoCA);
    QByteArray datos;
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, Juntar);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &datos);
    const CURLcode r = curl_easy_perform(h.get());
    if (r != CURLE_OK) {
        Registrar(r, "InternetFindNextFile", QString::fromUtf8(*d_->error ? d_->error : curl_easy_strerror(r)));
        return nullptr;
    }
    const QRegularExpression patron(QRegularExpression::wildcardToRegularExpression(filtro == "*.*" ? "*" : filtro),
                                    QRegularExpression::CaseInsensitiveOption);
    for (const QString& linea : QString::fromUtf8(datos).split('\n', Qt::SkipEmptyParts)) {
        EntradaFtp e;
        if (LeerLineaListado(linea.trimmed(), e) && patron.match(e.Filename).hasMatch()) lista_.Add(e);
    }
    return lista_.Count() ? &lista_ : nullptr;
}

bool ClienteFtp::FTPUploadFile(QString local, QString remoto) {
    local = local.trimmed();
    remoto = remoto.trimmed();
    if (local.isEmpty() || remoto.isEmpty()) {
        Registrar(0, "FtpOpenFile:PutFile", "falta el nombre del archivo local o remoto");
        return false;
    }
    if (!conectado_ || ocupado_) {
        Registrar(0, "FtpOpenFile:PutFile", ocupado_ ? "hay una transferencia en curso" : "no hay conexion");
        return false;
    }
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly)) {
        Registrar(0, "FtpOpenFile:PutFile", f.errorString());
        return false;
    }
    ocupado_ = true;
    Carga c;
    c.archivo = &f;
    c.total = f.size();
    c.aviso = &FileTransferProgress;
    auto h = Preparar(servidor_, puerto_, usuario_, clave_, RutaAbsoluta(remoto), pasivo_, ascii_, d_->error, ArchivoCA);
    curl_easy_setopt(h.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h.get(), CURLOPT_READFUNCTION, Leer);
    curl_easy_setopt(h.get(), CURLOPT_READDATA, &c);
    curl_easy_setopt(h.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(c.total));
    const CURLcode r = curl_easy_perform(h.get());
    ocupado_ = false;
    if (r != CURLE_OK || c.fallo) {
        Registrar(r, c.fallo ? "InternetWriteFile" : "FtpOpenFile:PutFile",
                  c.fallo ? f.errorString() : QString::fromUtf8(*d_->error ? d_->error : curl_easy_strerror(r)));
        return false;
    }
    Avisar(c, c.total);
    return true;
}

bool ClienteFtp::FTPDownloadFile(QString local, QString remoto) {
    local = local.trimmed();
    remoto = remoto.trimmed();
    if (local.isEmpty() || remoto.isEmpty()) {
        Registrar(0, "FtpOpenFile:GetFile", "falta el nombre del archivo local o remoto");
        return false;
    }
    if (ocupado_) {
        Registrar(0, "FtpOpenFile:GetFile", "hay una transferencia en curso");
        return false;
    }
    // An empty remote file comes down as an empty file. Every failure leaves
    // its own text: the caller shows it.
    const qint64 tam = GetFTPFileSize(remoto);
    if (tam == -1) {
        Registrar(0, "FtpFindFirstFile", "no existe el archivo " + remoto);
        return false;
    }
    if (tam < 0) return false;
    // Into a temporary sibling first: a failed download leaves the old file.
    QFile f(local + ".part");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Registrar(0, "FtpOpenFile:GetFile", f.errorString());
        return false;
    }
    ocupado_ = true;
    Carga c;
    c.archivo = &f;
    c.total = tam;
    c.aviso = &FileTransferProgress;
    auto h = Preparar(servidor_, puerto_, usuario_, clave_, RutaAbsoluta(remoto), pasivo_, ascii_, d_->error, ArchivoCA);
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, Escribir);
    curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &c);
    const CURLcode r = curl_easy_perform(h.get());
    ocupado_ = false;
    f.close();
    if (r != CURLE_OK || c.fallo) {
        Registrar(r, "InternetReadFile", QString::fromUtf8(*d_->error ? d_->error : curl_easy_strerror(r)));
        QFile::remove(local + ".part");
        return false;
    }
    QFile::remove(local);
    if (!QFile::rename(local + ".part", local)) {
        Registrar(0, "InternetReadFile", "no se pudo escribir " + local);
        return false;
    }
    Avisar(c, c.hecho);
    return true;
}

bool ClienteFtp::SimpleFTPPutFile(const QString& local, const QString& remoto) {
    const auto aviso = FileTransferProgress;
    FileTransferProgress = nullptr;
    const bool ok = FTPUploadFile(local, remoto);
    FileTransferProgress = aviso;
    if (!ok) error_.replace("FtpOpenFile:PutFile", "SimpleFtpPutFile");
    return ok;
}

bool ClienteFtp::SimpleFTPGetFile(const QString& local, const QString& remoto) {
    const auto aviso = FileTransferProgress;
    FileTransferProgress = nullptr;
    const bool ok = FTPDownloadFile(local, remoto);
    FileTransferProgress = aviso;
    return ok;
}

QString ClienteFtp::MuestraMB(qint64 suma, qint64 total) {
    const QLocale l;
    auto mb = [&l](qint64 v) {
        QString t = l.toString(double(v) / 1024.0 / 1024.0, 'f', 2);
        if (t.startsWith('0') && t.size() > 1 && !t[1].isDigit()) t.remove(0, 1);
        return t;
    };
    return mb(suma) + " de " + mb(total) + " MB";
}
