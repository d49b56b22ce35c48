#pragma once
// FTP client over libcurl (ftp://): one connection's server, login and
// current folder; transfers in blocks of 255 bytes with a progress report
// after each block and once at the end; listing into a keyed list;
// rename, folder creation and removal, deletion, size.
//
// Active mode and ASCII at first (SetModeActive uses CURLOPT_FTPPORT "-");
// the mode is taken at OpenConnection and counts until the next one. Sizes
// are 64-bit. A download replaces the local file whole only once it came
// down whole; short reads and writes are completed; every handle is freed,
// also after a failure.
//
// Every request runs on a thread of its own while the calling thread shows
// the banner ("Servidor FTP") with its Cancel (a click, Esc, its close), keeps
// the windows painted and raises the block reports; a server silent for
// SegundosSinRespuesta seconds is given up. While one runs the client
// refuses other commands. A name holding a control character (a tab, a line
// break, a NUL ...) is refused before anything is sent (CausaNombreInvalido);
// a listed name holding "/" or a control character is left out of the list.
// A success records nothing: the last error (and the progress window's reply
// line) stays until the next failure.
// A binary download shorter than the size the server announced is refused:
// the local file stays as it was.
// Failures leave "<operation> error code: <n> Message: <text>" in
// GetLastErrorMessage (never the password); a login, command or transfer the
// server refused leaves the server's reply alone. A local file the download
// cannot write is asked about (Retry starts the download again).

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QFileDevice;

struct EntradaFtp {
    bool ReadOnly = false, Hidden = false, System = false, Directory = false, Archive = false, Normal = false,
         Temporary = false, Compressed = false, Offline = false;
    QDateTime CreationTime, LastAccessTime, LastWriteTime;
    qint64 FileSize = 0;
    QString Filename;
};

// Entries in the order added, reached by 1-based position or by name (any
// case), the name through an index: listing n names costs n look-ups, not
// n * n comparisons.
class ListaFtp {
public:
    void Add(const EntradaFtp& e);    // a name already listed (any case) is not added twice
    void Clear() {
        entradas_.clear();
        indice_.clear();
    }
    int Count() const { return int(entradas_.size()); }
    const EntradaFtp* Item(int posicion) const;
    const EntradaFtp* Item(const QString& nombre) const;
    QList<EntradaFtp>::const_iterator begin() const { return entradas_.begin(); }
    QList<EntradaFtp>::const_iterator end() const { return entradas_.end(); }
    // Entries looked at by name since the list was made (the work done).
    qint64 EntradasExaminadas() const { return examinadas_; }

private:
    QList<EntradaFtp> entradas_;
    QHash<QString, qsizetype> indice_; // case-folded name -> position
    mutable qint64 examinadas_ = 0;
};

// One line of a LIST answer (Unix "ls -l" or DOS form); false for others.
bool LeerLineaListado(const QString& linea, EntradaFtp& e, const QDate& hoy = QDate::currentDate());

class ClienteFtp {
public:
    ClienteFtp();
    ~ClienteFtp();
    ClienteFtp(const ClienteFtp&) = delete;
    ClienteFtp& operator=(const ClienteFtp&) = delete;

    static constexpr int kBloque = 255;

    // Kept for the callers that set them; the client never passes them on.
    QVariant pProxyName, pProxyPass;
    bool OcultarMsg = false;
    // Raised after every block and once at the end (current, total), on the
    // calling thread.
    std::function<void(qint64, qint64)> FileTransferProgress;
    QString ArchivoCA;   // for servers that offer TLS
    int SegundosSinRespuesta = 60;
    // The server's reply to a refused login or command, unless OcultarMsg;
    // an empty text once a request succeeded (the reply no longer stands).
    std::function<void(const QString&)> RespuestaServidor;
    // The progress window's bar and text (the widgets side sets it): a
    // transfer starts (size, whether it is an upload), a block went, it ended.
    enum class Fase { Inicio, Bloque, Fin };
    std::function<void(Fase, qint64 actual, qint64 total, bool subida)> VentanaProgreso;

    const ListaFtp& Directory() const { return lista_; }
    QString GetLastErrorMessage() const { return error_; }
    bool Conectado() const { return conectado_; }
    bool EnTransferencia() const { return ocupado_; }

    bool OpenConnection(const QString& servidor, const QString& usuario, const QString& clave, int puerto = 21);
    void CloseConnection();

    bool SimpleFTPPutFile(const QString& local, const QString& remoto);
    bool SimpleFTPGetFile(const QString& local, const QString& remoto);
    bool FTPUploadFile(QString local, QString remoto);
    bool FTPDownloadFile(QString local, QString remoto);
    bool RenameFTPFile(const QString& existente, const QString& nuevo);
    bool CreateFTPDirectory(const QString& carpeta);
    bool RemoveFTPDirectory(const QString& carpeta);
    bool DeleteFTPFile(const QString& remoto);
    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString& carpeta);
    void FtpCreaArbolDirectorios(const QString& carpeta);
    // Size of a remote file; -1 when missing, -2 when the query failed.
    qint64 GetFTPFileSize(const QString& archivo);
    // Lists the current folder; null when nothing is listed (Directory() then empty).
    const ListaFtp* GetDirectoryListing(const QString& filtro = "*.*");

    void SetTransferASCII() { ascii_ = true; }
    void SetTransferBinary() { ascii_ = false; }
    void SetModeActive() { pasivo_ = false; }
    void SetModePassive() { pasivo_ = true; }
    bool ModoPasivo() const { return pasivo_; }
    bool TransferenciaAscii() const { return ascii_; }

    static QString MuestraMB(qint64 suma, qint64 total);
    // Why a name cannot go to the server, in Spanish ("el nombre lleva una
    // tabulación"); empty when it can. A control character would end the
    // command or make a name no listing shows.
    static QString CausaNombreInvalido(const QString& nombre);
    // An absolute remote path for a name relative to the current folder.
    QString RutaAbsoluta(const QString& nombre) const;

    struct Carga;
    struct Pedido;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool Comando(const QStringList& comandos, const QString& operacion, const QString& que);
    void Registrar(int codigo, const QString& operacion, const QString& mensaje);
    // The server refused (reply code 400 or above): its reply is the error.
    bool RegistrarRespuesta(long codigo);
    // False, with the error recorded, while a request runs or for a name
    // that could end the command it goes in.
    bool Libre(const QString& operacion);
    bool NombreAceptable(const QString& nombre, const QString& operacion);
    std::unique_ptr<Pedido> Preparar(const QString& ruta, bool ascii);
    // Runs a prepared request to its end (see above); false on failure,
    // with the error recorded under `operacion` (or what `operacionDe` names
    // once the request ended).
    bool Correr(Pedido& p, const QString& operacion, const QString& que, const QString& cancelar, Carga* carga = nullptr,
                const std::function<QString()>& operacionDe = {}, const std::function<QString()>& siSeCancela = {});
    void RegistrarFallo(const Pedido& p, const QString& operacion, const QString& siSeCancela = {});
    void AvisarBloques(Carga& c, bool subida);
    // A local file the download could not write, asked about; true: Retry.
    bool ReintentarLocal(const QString& que, const QFileDevice& archivo);

    ListaFtp lista_;
    QString error_;
    QString servidor_, usuario_, clave_, actual_ = "/";
    int puerto_ = 21;
    bool conectado_ = false, ocupado_ = false, ascii_ = true, pasivo_ = false, pasivoConexion_ = false;
    bool callar_ = false;    // a try that records nothing
    QString nombreFijo_;     // the operation name every failure records
};
