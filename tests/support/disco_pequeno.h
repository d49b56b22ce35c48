#pragma once
// A tiny file system of the test's own mounted on a folder (tmpfs), which a
// test fills to its last byte: what the program's writes meet on a full
// disk. Needs the right to mount (root); Montado() is false without it.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class DiscoPequeno {
public:
    explicit DiscoPequeno(const QString& carpeta, const char* tamano = "size=64k") : carpeta_(carpeta) {
        const QByteArray opciones = QByteArray(tamano) + ",mode=0700";
        montado_ = ::mount("rendalia-prueba", QFile::encodeName(carpeta_).constData(), "tmpfs",
                           MS_NOSUID | MS_NODEV | MS_NOEXEC, opciones.constData()) == 0;
        error_ = montado_ ? 0 : errno;
    }
    ~DiscoPequeno() {
        if (montado_) ::umount2(QFile::encodeName(carpeta_).constData(), MNT_DETACH);
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;

    bool Montado() const { return montado_; }
    int Error() const { return error_; }
    // Fills the disk with a file of its own, leaving `libres` bytes free
    // (whole pages). False when the disk would not fill.
    bool Llenar(qint64 libres = 0) {
        const QByteArray relleno = QFile::encodeName(carpeta_ + "/.relleno");
        const int fd = ::open(relleno.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const QByteArray bloque(4096, 'r');
        qint64 escritos = 0;
        for (ssize_t n; (n = ::write(fd, bloque.constData(), size_t(bloque.size()))) > 0;) escritos += n;
        const bool lleno = errno == ENOSPC;
        const bool ok = ::ftruncate(fd, std::max<qint64>(0, (escritos / 4096) * 4096 - libres)) == 0;
        ::close(fd);
        return lleno && ok;
    }
    // Room again: the filler removed.
    void Vaciar() { QFile::remove(carpeta_ + "/.relleno"); }

private:
    QString carpeta_;
    bool montado_ = false;
    int error_ = 0;
};
