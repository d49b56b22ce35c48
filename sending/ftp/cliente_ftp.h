#pragma once
// FTP client over libcurl (ftp://): one connection's server, login and
// current folder; transfers in blocks of 255 bytes with a progress report
// after each block and once at the end; listing into a keyed list;
// rename, folder creation and removal, deletion, size.
//
// Passive mode by default (SetModeActive uses CURLOPT_FTPPORT "-"); binary
// or ASCII transfers. Sizes are 64-bit. A download truncates a longer local
// file; short reads and writes are completed; every handle is freed, also
// after a failure. While a transfer runs the client refuses other commands.
// Failures leave "<operation> error code: <n> Message: <text>" in
// GetLastErrorMessage (never the password); a login or command the server
// refused leaves the server's reply alone.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct EntradaFtp {
    bool ReadOnly = false, Hidden = false, System = false, Directory = false, Archive = false, Normal = false,
         Temporary = false, Compressed = false, Offline = false;
    QDateTime CreationTime, LastAccessTime, LastWriteTime;
    qint64 FileSize = 0;
    QString Filename;
};

// Entries in the order added, reached by 1-based position or by name (any case).
class ListaFtp {
public:
    void Add(const EntradaFtp& e);    // a name already listed (any case) is not added twice
    void Clear() { entradas_.clear(); }
    int Count() const { return int(entradas_.size()); }
    const EntradaFtp* Item(int posicion) const;
    const EntradaFtp* Item(const QString& nombre) const;
    QList<EntradaFtp>::const_iterator begin() const { return entradas_.begin(); }
    QList<EntradaFtp>::const_iterator end() const { return entradas_.end(); }

private:
    QList<EntradaFtp> entradas_;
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

    bool OcultarMsg = false;
    // Raised after every block and once at the end (current, total).
    std::function<void(qint64, qint64)> FileTransferProgress;
    QString ArchivoCA;   // for servers that offer TLS
    // The server's reply to a refused login or command, unless OcultarMsg.
    std::function<void(const QString&)> RespuestaServidor;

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
    // An absolute remote path for a name relative to the current folder.
    QString RutaAbsoluta(const QString& nombre) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    bool Comando(const QStringList& comandos, const QString& operacion);
    void Registrar(int codigo, const QString& operacion, const QString& mensaje);
    // The server refused (reply code 400 or above): its reply is the error.
    bool RegistrarRespuesta(long codigo);

    ListaFtp lista_;
    QString error_;
    QString servidor_, usuario_, clave_, actual_ = "/";
    int puerto_ = 21;
    bool conectado_ = false, ocupado_ = false, ascii_ = true, pasivo_ = true;
};
