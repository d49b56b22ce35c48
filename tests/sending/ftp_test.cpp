// The FTP client against a loopback pyftpdlib server.

#include "cliente_ftp.h"
#include "dialogos_guion.h"
#include "operador.h"
#include "pares.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each byte follows from its position: 3, 10, 17 and so on, repeating after 251 bytes. That period
// fits neither 255 nor 256, so a lost, repeated or swapped block changes the content: byte 0 is 3,
// while byte 255 is 31.
QByteArray Bytes(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b.append(char((i * 7 + 3) % 251));
    return b;
}

// The ASSERT leaves only this helper, not the test that called it. The file is flushed and closed
// when f goes out of scope, so the content is on disk once the call returns.
void Escribir(const QString& ruta, const QByteArray& b) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// A file that cannot be opened reads as empty, so comparing with empty content does not prove that
// the file exists.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Each test gets its own server process, its own folders and a client already connected in binary
// mode. Tests compare what the client reports with what lies on disk in the served folder.
class FtpPar : public ::testing::Test {
protected:
    void SetUp() override {
        par = std::make_unique<Par>("ftp_par.py", QStringList{servidor.path(), "--ordenes=" + Ordenes()});
        // A peer that does not start skips the test; once it is up, a failed login is a real
        // failure, and the ASSERT below then keeps the test body from running.
        if (!par->Listo()) GTEST_SKIP() << "El servidor FTP de prueba no arranca: " << par->Error().toStdString();
        // Each progress report is kept as "done/total", so a test can compare the whole sequence
        // and not just its end.
        ftp.FileTransferProgress = [this](qint64 a, qint64 t) { eventos << QString("%1/%2").arg(a).arg(t); };
        ftp.SetTransferBinary();
        ASSERT_TRUE(ftp.OpenConnection("127.0.0.1", "usuario", "clave", par->Puertos()[0])) << ftp.GetLastErrorMessage().toStdString();
    }
    // The command log has a folder of its own: inside the served one it would show up in listings
    // and upset their counts.
    QString Ordenes() const { return registro.filePath("ordenes.txt"); }
    // The commands the server received since the last call.
    QStringList OrdenesRecibidas() {
        QFile f(Ordenes());
        // The log's closing line end would give one empty command more, hence SkipEmptyParts. No
        // log file means no commands.
        const QStringList o = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                                            : QStringList();
        f.close();
        QFile::remove(Ordenes());
        return o;
    }

    // Members are destroyed in reverse order, so the client goes first, then the server process,
    // and the folders it serves last.
    QTemporaryDir servidor, local, registro;
    std::unique_ptr<Par> par;
    ClienteFtp ftp;
    QStringList eventos;
};

TEST_F(FtpPar, SubidasYBajadasPorBloquesConSuProgreso) {
    struct Caso {
        int bytes;
        QStringList subida, bajada;
    };
    // One report is due for each block of up to 255 bytes, and a block shorter than that ends the
    // transfer, even an empty one. So 256 bytes give 255 and 256, while 255 bytes give a full
    // block and then an empty one that repeats 255/255. An empty file gives the single report 0/0.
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
        // Cleared before each transfer, since the callback goes on adding to the same list.
        eventos.clear();
        // The blanks around the local path are deliberate: the upload has to trim them to find the
        // file.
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
        // For the empty case Leer gives the same result with or without a file, so only this line
        // shows that one was created.
        EXPECT_TRUE(QFileInfo::exists(destino));
    }
    // A missing file fails with a text that says so; the size query alone
    // records nothing, not even in the progress window's line.
    const QString antes = ftp.GetLastErrorMessage();
    // (A success takes nothing off the line: the last refusal stays.)
    QStringList dichas;
    QString ultima;
    // The callback refers to locals of this test, so it is valid only while the body runs.
    ftp.RespuestaServidor = [&](const QString& r) {
        ultima = r;
        if (!r.isEmpty()) dichas << r;
    };
    // An unknown size is -1, because 0 is a real answer: a0.bin gave it above.
    EXPECT_EQ(ftp.GetFTPFileSize("no_esta.bin"), -1);
    EXPECT_EQ(ftp.GetLastErrorMessage(), antes);
    EXPECT_TRUE(dichas.isEmpty());
    EXPECT_FALSE(ftp.FTPDownloadFile(local.filePath("x"), "no_esta.bin"));
    // The refusal must come before the local file is created, or an empty one would be left
    // behind.
    EXPECT_FALSE(QFile::exists(local.filePath("x")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().contains("no_esta.bin")) << ftp.GetLastErrorMessage().toStdString();
    // Each pair lacks one of the two names. Neither transfer may wipe the text left by the refusal
    // above.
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
    // "*.*" stands for every entry: sub has no dot in its name and is still counted.
    const ListaFtp* l = ftp.GetDirectoryListing("*.*");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Count(), 2);
    // Lookup by name ignores letter case; both spellings find the same entry.
    ASSERT_NE(l->Item("UNO.TXT"), nullptr);
    EXPECT_EQ(l->Item("uno.txt")->FileSize, 4);
    EXPECT_FALSE(l->Item("uno.txt")->Directory);
    EXPECT_TRUE(l->Item("sub")->Directory);
    EXPECT_EQ(ftp.GetFTPDirectory(), "/");

    ASSERT_TRUE(ftp.RenameFTPFile("uno.txt", "dos.txt")) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(servidor.filePath("dos.txt")));
    // The rename above already took uno.txt away, so the source no longer exists.
    EXPECT_FALSE(ftp.RenameFTPFile("uno.txt", "tres.txt"));
    // Refused by the server: its reply alone.
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("550")) << ftp.GetLastErrorMessage().toStdString();
    ASSERT_TRUE(ftp.CreateFTPDirectory("nueva"));
    EXPECT_TRUE(QDir(servidor.filePath("nueva")).exists());
    ASSERT_TRUE(ftp.SetFTPDirectory("nueva"));
    EXPECT_EQ(ftp.GetFTPDirectory(), "/nueva");
    // A null listing also means an empty folder, not just a failure. Directory() can still be read
    // then, and holds none of the two entries listed before.
    EXPECT_EQ(ftp.GetDirectoryListing(), nullptr);
    EXPECT_EQ(ftp.Directory().Count(), 0);
    ASSERT_TRUE(ftp.SetFTPDirectory(".."));
    EXPECT_EQ(ftp.GetFTPDirectory(), "/");
    // A refused change of folder leaves the client where it was.
    EXPECT_FALSE(ftp.SetFTPDirectory("no_existe"));
    EXPECT_EQ(ftp.GetFTPDirectory(), "/");
    // A transfer with no name moves nothing and records nothing.
    const QString antes = ftp.GetLastErrorMessage();
    EXPECT_FALSE(ftp.FTPUploadFile("  ", "x.txt"));
    EXPECT_FALSE(ftp.FTPDownloadFile(local.filePath("y.txt"), " "));
    EXPECT_EQ(ftp.GetLastErrorMessage(), antes);
    // The name is relative, so this works only because the client went back to the root first.
    ASSERT_TRUE(ftp.RemoveFTPDirectory("nueva"));
    EXPECT_FALSE(QDir(servidor.filePath("nueva")).exists());
    ASSERT_TRUE(ftp.DeleteFTPFile("dos.txt"));
    EXPECT_FALSE(QFile::exists(servidor.filePath("dos.txt")));
    // The whole path tried first says nothing; each level not there yet
    // says it once (its entry fails before it is made).
    // (A success takes nothing off the line: the last refusal stays.)
    QStringList dichas;
    QString ultima;
    // ultima takes every report, even an empty one, while dichas keeps those with text. An empty
    // report after a success would therefore make the two disagree.
    ftp.RespuestaServidor = [&](const QString& r) {
        ultima = r;
        if (!r.isEmpty()) dichas << r;
    };
    // Blanks around a level are trimmed and the empty level between the two slashes is skipped,
    // which leaves datos, 2024 and enero. The client ends up inside the last one.
    ftp.FtpCreaArbolDirectorios("datos/ 2024 //enero");
    EXPECT_TRUE(QDir(servidor.filePath("datos/2024/enero")).exists());
    EXPECT_EQ(ftp.GetFTPDirectory(), "/datos/2024/enero");
    // One refusal for each of the three levels, as none existed. The failed attempt at the whole
    // path would make it four if it were reported.
    EXPECT_EQ(dichas.size(), 3) << dichas.join(" | ").toStdString();
    EXPECT_EQ(ultima, dichas.value(2)) << "a success records nothing";
    dichas.clear();
    // The client already stands in enero; the leading slash makes the path count from the root, so
    // no second tree grows inside the first. The path exists now, so nothing is refused.
    ftp.FtpCreaArbolDirectorios("/datos/2024/enero");
    EXPECT_TRUE(dichas.isEmpty()) << dichas.join(" | ").toStdString();
    EXPECT_EQ(ftp.GetFTPDirectory(), "/datos/2024/enero");
    // The password never shows in an error text.
    EXPECT_FALSE(ftp.GetLastErrorMessage().contains("clave"));
}

TEST_F(FtpPar, ModoActivoYClaveIncorrecta) {
    // Set before connecting again, since the mode is taken up when the connection is opened.
    ftp.SetModeActive();
    ASSERT_TRUE(ftp.OpenConnection("127.0.0.1", "usuario", "clave", par->Puertos()[0]));
    Escribir(local.filePath("act.bin"), Bytes(300));
    ASSERT_TRUE(ftp.FTPUploadFile(local.filePath("act.bin"), "act.bin")) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(Leer(servidor.filePath("act.bin")), Bytes(300));
    // A second client, so that the refused login leaves the connection of ftp alone.
    ClienteFtp otro;
    EXPECT_FALSE(otro.OpenConnection("127.0.0.1", "usuario", "mala", par->Puertos()[0]));
    EXPECT_TRUE(otro.GetLastErrorMessage().startsWith("530")) << otro.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(otro.GetLastErrorMessage().contains("mala"));
    // Without a login the call has to fail by itself.
    EXPECT_FALSE(otro.DeleteFTPFile("act.bin"));
}

// Active and ASCII at first. The mode counts from the connection on: one
// chosen while connected waits for the next connection; the transfer type
// counts at once.
TEST_F(FtpPar, ElModoCuentaDesdeLaConexionYElTipoEnCadaTransferencia) {
    // A fresh client is needed to see the initial values, as SetUp has already switched ftp to
    // binary.
    const ClienteFtp nuevo;
    EXPECT_FALSE(nuevo.ModoPasivo());
    EXPECT_TRUE(nuevo.TransferenciaAscii());
    Escribir(local.filePath("m.bin"), Bytes(300));
    // The client may use either the older or the extended command for each mode, so both spellings
    // count.
    const auto pasivo = [](const QStringList& o) { return o.contains("PASV") || o.contains("EPSV"); };
    const auto activo = [](const QStringList& o) { return o.contains("PORT") || o.contains("EPRT"); };
    // Drops what the login and earlier steps logged, so that the next read holds the commands of
    // one upload.
    OrdenesRecibidas();
    ftp.SetModePassive(); // connected active: still active until the next connection
    ASSERT_TRUE(ftp.FTPUploadFile(local.filePath("m.bin"), "m1.bin")) << ftp.GetLastErrorMessage().toStdString();
    QStringList o = OrdenesRecibidas();
    EXPECT_TRUE(activo(o)) << o.join(",").toStdString();
    EXPECT_FALSE(pasivo(o)) << o.join(",").toStdString();
    // The binary type chosen in SetUp is still in force.
    EXPECT_TRUE(o.contains("TYPE I")) << o.join(",").toStdString();
    // This connection takes up the passive mode chosen above.
    ASSERT_TRUE(ftp.OpenConnection("127.0.0.1", "usuario", "clave", par->Puertos()[0]));
    ftp.SetTransferASCII();
    // Emptied after the type was chosen, so the TYPE A found below was sent for the upload itself.
    OrdenesRecibidas();
    ASSERT_TRUE(ftp.FTPUploadFile(local.filePath("m.bin"), "m2.bin")) << ftp.GetLastErrorMessage().toStdString();
    o = OrdenesRecibidas();
    EXPECT_TRUE(pasivo(o)) << o.join(",").toStdString();
    EXPECT_FALSE(activo(o)) << o.join(",").toStdString();
    EXPECT_TRUE(o.contains("TYPE A")) << o.join(",").toStdString();
    // A new connection that fails leaves none.
    EXPECT_FALSE(ftp.OpenConnection("127.0.0.1", "usuario", "mala", par->Puertos()[0]));
    EXPECT_FALSE(ftp.Conectado());
    EXPECT_FALSE(ftp.DeleteFTPFile("m1.bin"));
    EXPECT_TRUE(QFile::exists(servidor.filePath("m1.bin")));
}

// A transfer the server refuses is told in its own words, also in the
// progress window's line unless hidden; the plain calls record their own
// names.
TEST_F(FtpPar, UnaTransferenciaRechazadaSeDiceConLasPalabrasDelServidor) {
    Escribir(local.filePath("r.bin"), Bytes(10));
    // (A success takes nothing off the line: the last refusal stays.)
    QStringList dichas;
    QString ultima;
    ftp.RespuestaServidor = [&](const QString& r) {
        ultima = r;
        if (!r.isEmpty()) dichas << r;
    };
    // Hiding mutes only the callback. The error text is recorded in both rounds, and when shown,
    // the single report equals it.
    for (const bool oculta : {false, true}) {
        SCOPED_TRACE(oculta);
        ftp.OcultarMsg = oculta;
        dichas.clear();
        EXPECT_FALSE(ftp.FTPUploadFile(local.filePath("r.bin"), "no_hay/r.bin"));
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("550")) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(dichas, oculta ? QStringList() : QStringList{ftp.GetLastErrorMessage()});
    }
    // OcultarMsg is still true from the last round, and the text is recorded all the same. Its
    // prefix is spelled with "Ftp", unlike the method's name, and the comparison heeds letter
    // case.
    EXPECT_FALSE(ftp.SimpleFTPGetFile(local.filePath("s.bin"), "no_esta.bin"));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("SimpleFtpGetFile error code: ")) << ftp.GetLastErrorMessage().toStdString();
    // Here it is the local file that is missing, not the remote one.
    EXPECT_FALSE(ftp.SimpleFTPPutFile(local.filePath("no_esta.bin"), "s.bin"));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("SimpleFtpPutFile error code: ")) << ftp.GetLastErrorMessage().toStdString();
}

// A name with a line break would end its command and start another: it is
// refused before anything is sent.
TEST_F(FtpPar, UnNombreConSaltoDeLineaNoLlegaAlServidor) {
    Escribir(servidor.filePath("queda.txt"), "x");
    Escribir(servidor.filePath("a.txt"), "a");
    // Sent as it stands, this tail would end the current command and make the server delete
    // queda.txt, the file that serves as witness.
    const QString cola = "\r\nDELE /queda.txt";
    OrdenesRecibidas();
    EXPECT_FALSE(ftp.RenameFTPFile("a.txt", "b" + cola));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("RenameFTPFile error code: 0")) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(ftp.DeleteFTPFile("a.txt" + cola));
    // A bare line feed is refused as well as the CR LF pair.
    EXPECT_FALSE(ftp.CreateFTPDirectory("n\nDELE /queda.txt"));
    // The null character is added as a QChar because a string literal would end at it.
    EXPECT_FALSE(ftp.RemoveFTPDirectory(QString("n") + QChar(0) + "x"));
    EXPECT_FALSE(ftp.SetFTPDirectory("n" + cola));
    EXPECT_EQ(ftp.GetFTPDirectory(), "/");
    EXPECT_TRUE(QFile::exists(servidor.filePath("queda.txt")));
    EXPECT_TRUE(QFile::exists(servidor.filePath("a.txt")));
    // A rename takes two commands, the first with the valid name a.txt. An empty log shows that
    // both names are checked before either is sent.
    EXPECT_TRUE(OrdenesRecibidas().isEmpty()) << "nothing was sent";
}

// A local file the download cannot write is asked about: Retry downloads
// again, any other answer leaves it with its reason.
TEST_F(FtpPar, UnArchivoLocalQueNoSePuedeEscribirSePregunta) {
    // Records each question and then lets the test's function answer, which may also change the
    // disk before the answer is returned.
    struct Dialogos : DialogosGuion {
        std::function<int()> responder;
        int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
            mostrados << MensajeMostrado{texto, estilo, titulo};
            return responder();
        }
    };
    auto d = std::make_shared<Dialogos>();
    InstalarDialogos(d);
    Escribir(servidor.filePath("b.bin"), Bytes(600));
    const QString carpeta = local.filePath("nueva");
    const QString destino = carpeta + "/b.bin";
    // The first attempt fails because the folder is missing. The answer creates it and returns 4,
    // the value for Retry, so the second attempt can write.
    d->responder = [&] {
        QDir().mkdir(carpeta); // the operator makes room, then Retry
        return 4;
    };
    eventos.clear();
    EXPECT_TRUE(ftp.FTPDownloadFile(destino, "b.bin")) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(Leer(destino), Bytes(600));
    // 600 bytes are 255 + 255 + 90. The list holds a single run, so the failed attempt reported no
    // progress.
    EXPECT_EQ(eventos, (QStringList{"255/600", "510/600", "600/600"}));
    ASSERT_EQ(d->mostrados.size(), 1);
    EXPECT_TRUE(d->mostrados[0].texto.contains("No se pudo crear el archivo " + destino)) << d->mostrados[0].texto.toStdString();
    EXPECT_TRUE(d->mostrados[0].titulo.contains("ftpdownloadfile")) << d->mostrados[0].titulo.toStdString();
    d->mostrados.clear();
    // Any value but 4 ends the matter: one question, no file, and the reason kept as the error
    // text.
    d->responder = [] { return 3; };
    const QString otro = local.filePath("no_hay/b.bin");
    EXPECT_FALSE(ftp.FTPDownloadFile(otro, "b.bin"));
    EXPECT_EQ(d->mostrados.size(), 1);
    EXPECT_TRUE(ftp.GetLastErrorMessage().contains("No se pudo crear el archivo " + otro)) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(otro));
    // Takes the test's dialogs out again, so that they do not answer for the tests that follow.
    InstalarDialogos(nullptr);
}

// A server that goes silent is given up after its bound, whatever it was
// doing: the connection, the data of a download or an upload. The old local
// file stays, and the client goes on working.
TEST_F(FtpPar, UnServidorCalladoSeDejaTrasSuEspera) {
    // One second keeps the test short, as each silent case below waits out the whole bound.
    ftp.SegundosSinRespuesta = 1;
    Escribir(servidor.filePath("calla.bin"), Bytes(1000));
    // An earlier local copy that must survive: the download may not truncate it before data
    // arrives.
    Escribir(local.filePath("calla.bin"), "viejo");
    // Active: the server never calls back.
    EXPECT_FALSE(ftp.FTPDownloadFile(local.filePath("calla.bin"), "calla.bin"));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("FtpOpenFile:GetFile error code: ")) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(Leer(local.filePath("calla.bin")), "viejo");
    // Passive: the data never comes, or is never taken.
    ftp.SetModePassive();
    ASSERT_TRUE(ftp.OpenConnection("127.0.0.1", "usuario", "clave", par->Puertos()[0]));
    EXPECT_FALSE(ftp.FTPDownloadFile(local.filePath("calla.bin"), "calla.bin"));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("FtpOpenFile:GetFile error code: 28")) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(Leer(local.filePath("calla.bin")), "viejo");
    // Giving up must also clear the transfer state.
    EXPECT_FALSE(ftp.EnTransferencia());
    Escribir(local.filePath("sube.bin"), Bytes(1000));
    EXPECT_FALSE(ftp.FTPUploadFile(local.filePath("sube.bin"), "calla_sube.bin"));
    EXPECT_TRUE(ftp.GetLastErrorMessage().contains("error code: 28")) << ftp.GetLastErrorMessage().toStdString();
    // The same client can still list the folder after both abandoned transfers.
    EXPECT_NE(ftp.GetDirectoryListing(), nullptr) << ftp.GetLastErrorMessage().toStdString();

    // A second peer that gives its port but stays mute, so here the wait is for the connection
    // itself.
    Par mudo("ftp_par.py", {servidor.path(), "--mudo"});
    ASSERT_TRUE(mudo.Listo()) << mudo.Error().toStdString();
    ClienteFtp otro;
    otro.SegundosSinRespuesta = 1;
    EXPECT_FALSE(otro.OpenConnection("127.0.0.1", "usuario", "clave", mudo.Puertos()[0]));
    EXPECT_TRUE(otro.GetLastErrorMessage().startsWith("InternetConnect error code: 28")) << otro.GetLastErrorMessage().toStdString();
    EXPECT_FALSE(otro.Conectado());
}

TEST(ListadoFtp, LineasUnixYDos) {
    // A fixed "today" keeps the result the same whenever the test runs, because lines without a
    // year are dated against it.
    const QDate hoy(2025, 3, 10);
    struct Caso {
        QString linea;
        bool ok, dir;
        qint64 tam;
        QString nombre;
        QDateTime fecha;
    };
    // With today at 10 March 2025, "Mar 01" falls in 2025, but "Dec 31" would lie ahead and so
    // belongs to 2024. A line with a year has no time and gets midnight. The DOS form puts the
    // month first: 03-05-25 09:07PM is 5 March 2025, 21:07. The first size does not fit in 32
    // bits.
    const Caso casos[] = {
        {"-rw-r--r--   1 u g   5000000000 Mar 01 12:30 grande archivo.zip", true, false, 5000000000LL, "grande archivo.zip",
         QDateTime(QDate(2025, 3, 1), QTime(12, 30))},
        {"drwxr-xr-x   2 u g         4096 Dec 31  2023 viejos", true, true, 4096, "viejos", QDateTime(QDate(2023, 12, 31), QTime(0, 0))},
        {"-rw-r--r--   1 u g   1 Dec 31 10:00 futuro", true, false, 1, "futuro", QDateTime(QDate(2024, 12, 31), QTime(10, 0))},
        {"03-05-25  09:07PM       <DIR>          Carpeta", true, true, 0, "Carpeta", QDateTime(QDate(2025, 3, 5), QTime(21, 7))},
        {"03-05-2025  09:07AM              123 a.txt", true, false, 123, "a.txt", QDateTime(QDate(2025, 3, 5), QTime(9, 7))},
        {"total 12", false, false, 0, "", {}},
        // A name no folder holds is the server's doing: not listed.
        {"-rw-r--r--   1 u g   1 Mar 01 12:30 ../../.bashrc", false, false, 0, "", {}},
        {"03-05-25  09:07PM              123 sub/a.txt", false, false, 0, "", {}},
        {QString("-rw-r--r--   1 u g   1 Mar 01 12:30 a") + QChar('\r') + "DELE b", false, false, 0, "", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.linea.toStdString());
        EntradaFtp e;
        ASSERT_EQ(LeerLineaListado(k.linea, e, hoy), k.ok);
        // For a rejected line only the result counts; what is left in the entry is not compared.
        if (!k.ok) continue;
        EXPECT_EQ(e.Directory, k.dir);
        EXPECT_EQ(e.FileSize, k.tam);
        EXPECT_EQ(e.Filename, k.nombre);
        EXPECT_EQ(e.LastWriteTime, k.fecha);
    }
    // The first figure loses its leading character: 0.50 becomes .50, giving ".50 de 1.00 MB"
    // where the decimal sign is a point. The expected text is built with QLocale so that it
    // follows the machine's own sign.
    EXPECT_EQ(ClienteFtp::MuestraMB(512 * 1024, 1024 * 1024), QLocale().toString(0.5, 'f', 2).mid(1) + " de " +
                                                                   QLocale().toString(1.0, 'f', 2) + " MB");
}

} // namespace
