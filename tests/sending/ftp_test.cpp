// The FTP client against a loopback pyftpdlib server.

#include "cliente_ftp.h"
#include "pares.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b.append(char((i * 7 + 3) % 251));
    return b;
}

void Escribir(const QString& ruta, const QByteArray& b) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class FtpPar : public ::testing::Test {
protected:
    void SetUp() override {
        par = std::make_unique<Par>("ftp_par.py", QStringList{servidor.path()});
        if (!par->Listo()) GTEST_SKIP() << "El servidor FTP de prueba no arranca: " << par->Error().toStdString();
        ftp.FileTransferProgress = [this](qint64 a, qint64 t) { eventos << QString("%1/%2").arg(a).arg(t); };
        ftp.SetTransferBinary();
        ASSERT_TRUE(ftp.OpenConnection("127.0.0.1", "usuario", "clave", par->Puertos()[0])) << ftp.GetLastErrorMessage().toStdString();
    }

    QTemporaryDir servidor, local;
    std::unique_ptr<Par> par;
    ClienteFtp ftp;
    QStringList eventos;
};

TEST_F(FtpPar, SubidasYBajadasPorBloquesConSuProgreso) {
    struct Caso {
        int bytes;
        QStringList subida, bajada;
    };
    const Caso casos[] = {
        {0, {"0/0"}, {"0/0"}},
        {255, {"255/255", "255/255"}, {"255/255", "255/255"}},
        {256, {"255/256", "256/256"}, {"255/256", "256/256"}},
        {510, {"255/510", "510/510", "510/510"}, {"255/510", "510/510", "510/510"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.bytes);
        const QString nombre = QString("a%1.bin").arg(k.bytes);
        Escribir(local.filePath(nombre), Bytes(k.bytes));
        eventos.clear();
        ASSERT_TRUE(ftp.FTPUploadFile(" " + local.filePath(nombre) + " ", nombre)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(eventos, k.subida);
        EXPECT_EQ(Leer(servidor.filePath(nombre)), Bytes(k.bytes));
        EXPECT_EQ(ftp.GetFTPFileSize(nombre), k.bytes);
        // Download over a longer local file: the result holds exactly the remote bytes.
        const QString destino = local.filePath("bajado.bin");
        Escribir(destino, QByteArray(2000, 'z'));
        eventos.clear();
        ASSERT_TRUE(ftp.FTPDownloadFile(destino, nombre)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(eventos, k.bajada);
        EXPECT_EQ(Leer(destino), Bytes(k.bytes)) << "an empty remote file comes down empty";
        EXPECT_TRUE(QFileInfo::exists(destino));
    }
    // A missing file fails with a text that says so; the size query alone records nothing.
    EXPECT_EQ(ftp.GetFTPFileSize("no_esta.bin"), -1);
    EXPECT_FALSE(ftp.FTPDownloadFile(local.filePath("x"), "no_esta.bin"));
    EXPECT_FALSE(QFile::exists(local.filePath("x")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().contains("no_esta.bin")) << ftp.GetLastErrorMessage().toStdString();
    for (const auto& [l, r] : {std::pair<QString, QString>{"", "a0.bin"}, {local.filePath("y"), "  "}}) {
        ftp.FTPDownloadFile(l, r);
        const QString bajada = ftp.GetLastErrorMessage();
        ftp.FTPUploadFile(l, r);
        EXPECT_FALSE(bajada.isEmpty());
        EXPECT_FALSE(ftp.GetLastErrorMessage().isEmpty());
    }
}

TEST_F(FtpPar, ListadoRenombreCarpetasYBorrado) {
    Escribir(servidor.filePath("uno.txt"), "hola");
    QDir(servidor.path()).mkdir("sub");
    const ListaFtp* l = ftp.GetDirectoryListing("*.*");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Count(), 2);
    ASSERT_NE(l->Item("UNO.TXT"), nullptr);
    EXPECT_EQ(l->Item("uno.txt")->FileSize, 4);
    EXPECT_FALSE(l->Item("uno.txt")->Directory);
    EXPECT_TRUE(l->Item("sub")->Directory);
    EXPECT_EQ(ftp.GetFTPDirectory(), "/");

    ASSERT_TRUE(ftp.RenameFTPFile("uno.txt", "dos.txt")) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(servidor.filePath("dos.txt")));
    EXPECT_FALSE(ftp.RenameFTPFile("uno.txt", "tres.txt"));
    // Refused by the server: its reply alone.
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("550")) << ftp.GetLastErrorMessage().toStdString();
    ASSERT_TRUE(ftp.CreateFTPDirectory("nueva"));
    EXPECT_TRUE(QDir(servidor.filePath("nueva")).exists());
    ASSERT_TRUE(ftp.SetFTPDirectory("nueva"));
    EXPECT_EQ(ftp.GetFTPDirectory(), "/nueva");
    EXPECT_EQ(ftp.GetDirectoryListing(), nullptr);
    EXPECT_EQ(ftp.Directory().Count(), 0);
    ASSERT_TRUE(ftp.SetFTPDirectory(".."));
    EXPECT_EQ(ftp.GetFTPDirectory(), "/");
    EXPECT_FALSE(ftp.SetFTPDirectory("no_existe"));
    EXPECT_EQ(ftp.GetFTPDirectory(), "/");
    ASSERT_TRUE(ftp.RemoveFTPDirectory("nueva"));
    EXPECT_FALSE(QDir(servidor.filePath("nueva")).exists());
    ASSERT_TRUE(ftp.DeleteFTPFile("dos.txt"));
    EXPECT_FALSE(QFile::exists(servidor.filePath("dos.txt")));
    ftp.FtpCreaArbolDirectorios("datos/ 2024 //enero");
    EXPECT_TRUE(QDir(servidor.filePath("datos/2024/enero")).exists());
    EXPECT_EQ(ftp.GetFTPDirectory(), "/datos/2024/enero");
    // The password never shows in an error text.
    EXPECT_FALSE(ftp.GetLastErrorMessage().contains("clave"));
}

TEST_F(FtpPar, ModoActivoYClaveIncorrecta) {
    ftp.SetModeActive();
    ASSERT_TRUE(ftp.OpenConnection("127.0.0.1", "usuario", "clave", par->Puertos()[0]));
    Escribir(local.filePath("act.bin"), Bytes(300));
    ASSERT_TRUE(ftp.FTPUploadFile(local.filePath("act.bin"), "act.bin")) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(Leer(servidor.filePath("act.bin")), Bytes(300));
    ClienteFtp otro;
    EXPECT_FALSE(otro.OpenConnection("127.0.0.1", "usuario", "mala", par->Puertos()[0]));
    EXPECT_TRUE(otro.GetLastErrorMessage().startsWith("530")) << otro.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(otro.GetLastErrorMessage().contains("mala"));
    EXPECT_FALSE(otro.DeleteFTPFile("act.bin"));
}

TEST(ListadoFtp, LineasUnixYDos) {
    const QDate hoy(2025, 3, 10);
    struct Caso {
        QString linea;
        bool ok, dir;
        qint64 tam;
        QString nombre;
        QDateTime fecha;
    };
    const Caso casos[] = {
        {"-rw-r--r--   1 u g   5000000000 Mar 01 12:30 grande archivo.zip", true, false, 5000000000LL, "grande archivo.zip",
         QDateTime(QDate(2025, 3, 1), QTime(12, 30))},
        {"drwxr-xr-x   2 u g         4096 Dec 31  2023 viejos", true, true, 4096, "viejos", QDateTime(QDate(2023, 12, 31), QTime(0, 0))},
        {"-rw-r--r--   1 u g   1 Dec 31 10:00 futuro", true, false, 1, "futuro", QDateTime(QDate(2024, 12, 31), QTime(10, 0))},
        {"03-05-25  09:07PM       <DIR>          Carpeta", true, true, 0, "Carpeta", QDateTime(QDate(2025, 3, 5), QTime(21, 7))},
        {"03-05-2025  09:07AM              123 a.txt", true, false, 123, "a.txt", QDateTime(QDate(2025, 3, 5), QTime(9, 7))},
        {"total 12", false, false, 0, "", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.linea.toStdString());
        EntradaFtp e;
        ASSERT_EQ(LeerLineaListado(k.linea, e, hoy), k.ok);
        if (!k.ok) continue;
        EXPECT_EQ(e.Directory, k.dir);
        EXPECT_EQ(e.FileSize, k.tam);
        EXPECT_EQ(e.Filename, k.nombre);
        EXPECT_EQ(e.LastWriteTime, k.fecha);
    }
    EXPECT_EQ(ClienteFtp::MuestraMB(512 * 1024, 1024 * 1024), QLocale().toString(0.5, 'f', 2).mid(1) + " de " +
                                                                   QLocale().toString(1.0, 'f', 2) + " MB");
}

} // namespace
