// The FTP browser offscreen against the loopback server.

#include "cartel.h"
#include "dialogos_guion.h"
#include "dll_display.h"
#include "frm_main_ftp.h"
#include "operador.h"
#include "pares.h"
#include "qstring_gtest.h"
#include "texto_aislado.h"
#include "traducciones_qt.h"
#include "ventanas_progreso.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTranslator>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct DialogosConArchivos : DialogosGuion {
    QQueue<QString> archivos;
    QString ElegirArchivo(const QString&, const QString&, const QString&, bool) override {
        return archivos.isEmpty() ? QString() : archivos.dequeue();
    }
};

class FrmFtp : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes.path());
        dialogos = std::make_shared<DialogosConArchivos>();
        InstalarDialogos(dialogos);
        par = std::make_unique<Par>("ftp_par.py", QStringList{servidor.path()});
        if (!par->Listo()) GTEST_SKIP() << "El servidor FTP de prueba no arranca: " << par->Error().toStdString();
    }
    void TearDown() override { InstalarDialogos(nullptr); }

    // The login boxes filled in for the test server listening at `puerto`.
    static void Llenar(FrmMainFtp& f, decltype(FrmMainFtp::puerto) puerto) {
        f.puerto = puerto;
        f.txtServer->setText("127.0.0.1");
        f.txtUser->setText("usuario");
        f.txtPassword->setText("clave");
    }
    // Logged in to the test server, the form shown.
    void Conectar(FrmMainFtp& f) {
        Llenar(f, par->Puertos()[0]);
        f.cmdConnect_Click();
        ASSERT_TRUE(f.mFTP.Conectado()) << f.mFTP.GetLastErrorMessage().toStdString();
        f.show();
    }
    static void Escribir(const QString& ruta, const QByteArray& datos) {
        QFile g(ruta);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(datos);
    }

    QTemporaryDir servidor, local, ajustes;
    std::unique_ptr<Par> par;
    std::shared_ptr<DialogosConArchivos> dialogos;
};

TEST_F(FrmFtp, ConectaListaSubeSinComandosYNoGuardaLaClave) {
    Escribir(servidor.filePath("a.txt"), "12345");
    FrmMainFtp f;
    EXPECT_EQ(f.windowTitle(), "No Conectado.");
    EXPECT_TRUE(f.optPassive->isChecked()); // the mode shown is the one in force
    EXPECT_TRUE(f.mFTP.ModoPasivo());
    f.ListarDirectorio();
    ASSERT_EQ(f.lv->topLevelItemCount(), 1);
    EXPECT_EQ(f.lv->topLevelItem(0)->text(0), "..");
    Llenar(f, par->Puertos()[0]);
    f.cmdConnect_Click();
    EXPECT_TRUE(f.windowTitle().startsWith("Conectado a 127.0.0.1 como usuario"));
    ASSERT_EQ(f.lv->topLevelItemCount(), 2);
    EXPECT_EQ(f.lv->topLevelItem(1)->text(1), "5");
    EXPECT_EQ(f.lv->topLevelItem(1)->text(3), " A  -  -  -  N  -  -  -  - ");

    const QString archivo = local.filePath("grande.bin");
    Escribir(archivo, QByteArray(1000, 'x'));
    dialogos->archivos.enqueue(archivo);
    int llamadas = 0;
    f.durantetransferencia = [&] {
        ++llamadas;
        EXPECT_FALSE(f.ComandosHabilitados());
    };
    f.cmdUpload_Click();
    EXPECT_GT(llamadas, 0);
    // The progress window's bar followed the transfer without being shown:
    // from 0 to the size, left at the last full block (3 of 255 bytes), as
    // the form's own bar.
    EXPECT_EQ(VentanaFrmMsg().pb->maximum(), 1000);
    EXPECT_EQ(VentanaFrmMsg().pb->value(), 765);
    EXPECT_EQ(f.pb->maximum(), 1000);
    EXPECT_EQ(f.pb->value(), 765);
    EXPECT_FALSE(VentanaFrmMsg().isVisible());
    EXPECT_TRUE(f.ComandosHabilitados());
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("Subida de archivos completa en "));
    EXPECT_EQ(f.lv->topLevelItemCount(), 3);
    EXPECT_TRUE(QFile::exists(servidor.filePath("grande.bin")));

    dialogos->entradas.enqueue("nueva");
    f.cmdCreateDir_Click();
    EXPECT_EQ(f.lv->topLevelItemCount(), 4);
    const auto filas = f.lv->findItems("nueva", Qt::MatchExactly);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0]->text(1), "< DIRECTORIO >");

    // An empty file comes down as an empty file; one gone from the server
    // fails with a message that says why, never an empty box.
    QFile(servidor.filePath("vacio.txt")).open(QIODevice::WriteOnly);
    f.ListarDirectorio();
    const auto vacio = f.lv->findItems("vacio.txt", Qt::MatchExactly);
    ASSERT_EQ(vacio.size(), 1);
    f.lv->setCurrentItem(vacio[0]);
    dialogos->mostrados.clear();
    const QString bajado = local.filePath("vacio_bajado.txt");
    dialogos->archivos.enqueue(bajado);
    f.cmdDownload_Click();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("Bajada completada en ")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_TRUE(QFileInfo::exists(bajado));
    EXPECT_EQ(QFileInfo(bajado).size(), 0);
    ASSERT_TRUE(QFile::remove(servidor.filePath("a.txt")));
    const auto ida = f.lv->findItems("a.txt", Qt::MatchExactly);
    ASSERT_EQ(ida.size(), 1);
    f.lv->setCurrentItem(ida[0]);
    dialogos->mostrados.clear();
    dialogos->archivos.enqueue(local.filePath("a_bajado.txt"));
    f.cmdDownload_Click();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.contains("a.txt")) << dialogos->mostrados[0].texto.toStdString();
    EXPECT_FALSE(QFile::exists(local.filePath("a_bajado.txt")));

    QSettings s("QvFTPCliente", "Settings");
    EXPECT_EQ(s.value("Server").toString(), "127.0.0.1");
    EXPECT_EQ(s.value("User").toString(), "usuario");
    EXPECT_FALSE(s.contains("Password"));
    f.cmdDisconnect_Click();
    EXPECT_EQ(f.lv->topLevelItemCount(), 0);
    EXPECT_EQ(f.windowTitle(), "No Conectado");
}

// Enter through the window: in the folder box it goes to that folder and
// presses no button (a "&Conectar" pressed by the way would reconnect and
// list the root); in the server box it connects nothing; on a focused
// button it presses that button.
TEST_F(FrmFtp, EnterEnUnaCajaNoPulsaNingunBoton) {
    ASSERT_TRUE(QDir(servidor.path()).mkdir("sub"));
    Escribir(servidor.filePath("sub/dentro.txt"), "1");
    FrmMainFtp f;
    Llenar(f, par->Puertos()[0]);
    f.show();
    ActivarVentana(&f);
    ClicEnVentana(f.txtServer);
    TeclaEnVentana(f.txtServer, Qt::Key_Return);
    EXPECT_EQ(f.windowTitle(), "No Conectado.") << "Enter in a box connects nothing";
    f.cmdConnect->setFocus();
    TeclaEnVentana(f.cmdConnect, Qt::Key_Return);
    ASSERT_TRUE(f.windowTitle().startsWith("Conectado a 127.0.0.1")) << "Enter on the focused button presses it";
    const QString titulo = f.windowTitle();
    ClicEnVentana(f.TxtDir);
    TeclaEnVentana(f.TxtDir, Qt::Key_A, Qt::ControlModifier);
    EscribirEnVentana(f.TxtDir, "/sub");
    TeclaEnVentana(f.TxtDir, Qt::Key_Return);
    EXPECT_EQ(f.TxtDir->text(), "/sub");
    EXPECT_EQ(f.lv->findItems("dentro.txt", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(f.windowTitle(), titulo) << "no reconnection";
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    f.cmdDisconnect_Click();
}


// A command the server refuses is told in the server's own words, in the
// box and in the progress window's line; hidden progress writes no line.
TEST_F(FrmFtp, UnaNegativaDelServidorSeDiceConSusPalabras) {
    QDir(servidor.path()).mkdir("sub");
    FrmMainFtp f;
    Llenar(f, par->Puertos()[0]);
    f.cmdConnect_Click();
    ASSERT_TRUE(f.mFTP.Conectado());
    f.show();
    VentanaFrmMsg().Label1->setText("...");
    for (const bool oculta : {false, true}) {
        SCOPED_TRACE(oculta);
        f.mFTP.OcultarMsg = oculta;
        dialogos->mostrados.clear();
        dialogos->entradas.enqueue("sub");
        ClicEnVentana(f.cmdCreateDir);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString dicho = dialogos->mostrados[0].texto;
        EXPECT_TRUE(dicho.startsWith("550")) << dicho.toStdString();
        EXPECT_FALSE(dicho.contains("error code")) << dicho.toStdString();
        EXPECT_EQ(VentanaFrmMsg().Label1->text(), oculta ? "..." : dicho);
        VentanaFrmMsg().Label1->setText("...");
    }
    f.hide();
}

// A server that takes the connection and never says a word: the banner
// shows the wait with its Cancel, and each way the operator presses it ends
// the wait; the form says it could not connect and stays as it was (Esc
// went to the Cancel, not to the form).
TEST_F(FrmFtp, LaConexionSeCancelaDesdeElCartel) {
    Par mudo("ftp_par.py", {servidor.path(), "--mudo"});
    ASSERT_TRUE(mudo.Listo()) << mudo.Error().toStdString();
    InstalarCartel(std::make_shared<Dll_Display>());
    const auto quitar = qScopeGuard([] { InstalarCartel(nullptr); });
    FrmMainFtp f;
    Llenar(f, mudo.Puertos()[0]);
    f.show();
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        ActivarVentana(&f);
        dialogos->mostrados.clear();
        QString servidorDicho;
        DuranteLaEspera p(
            "Servidor FTP",
            [&] {
                servidorDicho = gCartel().Estado().lineas[1];
                QApplication::setActiveWindow(&f); // the operator is in the form
                PulsarCancelarDelCartel(modo);
            },
            [] { return gCartel().Estado().lineas[0] == "Conectando con el servidor FTP"; });
        ClicEnVentana(f.cmdConnect);
        EXPECT_EQ(p.pulsadas, 1);
        EXPECT_TRUE(p.dentro);
        EXPECT_EQ(servidorDicho, QString("Servidor 127.0.0.1:%1").arg(mudo.Puertos()[0]));
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto, "No se pudo conectar");
        EXPECT_TRUE(f.mFTP.GetLastErrorMessage().contains(QString::fromUtf8("Se canceló la operación.")))
            << f.mFTP.GetLastErrorMessage().toStdString();
        EXPECT_FALSE(f.mFTP.Conectado());
        EXPECT_EQ(f.windowTitle(), "No Conectado.");
        EXPECT_FALSE(gCartel().Estado().abierto);
        EXPECT_TRUE(f.isVisible());
    }
    f.hide();
}

// A download whose data never comes: the banner names the file and its
// Cancel ends the wait; the box says so, no local file is left and the
// commands answer again.
TEST_F(FrmFtp, UnaBajadaSeCancelaDesdeElCartel) {
    Escribir(servidor.filePath("calla.bin"), QByteArray(1000, 'c'));
    InstalarCartel(std::make_shared<Dll_Display>());
    const auto quitar = qScopeGuard([] { InstalarCartel(nullptr); });
    FrmMainFtp f;
    ASSERT_NO_FATAL_FAILURE(Conectar(f));
    const QString destino = local.filePath("calla.bin");
    for (const ModoCancelar modo : {ModoCancelar::Esc, ModoCancelar::Clic}) {
        SCOPED_TRACE(NombreModo(modo));
        ActivarVentana(&f);
        const auto filas = f.lv->findItems("calla.bin", Qt::MatchExactly);
        ASSERT_EQ(filas.size(), 1);
        f.lv->setCurrentItem(filas[0]);
        dialogos->mostrados.clear();
        dialogos->archivos.enqueue(destino);
        bool habilitados = true;
        DuranteLaEspera p(
            "Servidor FTP",
            [&] {
                habilitados = f.ComandosHabilitados();
                QApplication::setActiveWindow(&f); // the operator is in the form
                PulsarCancelarDelCartel(modo);
            },
            [] { return gCartel().Estado().lineas[0].startsWith("Bajando calla.bin"); });
        ClicEnVentana(f.cmdDownload);
        EXPECT_EQ(p.pulsadas, 1);
        EXPECT_FALSE(habilitados);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto,
                  QString::fromUtf8("FtpOpenFile:GetFile error code: 42 Message: Se canceló la operación. El archivo "
                                    "local queda como estaba."));
        EXPECT_FALSE(QFileInfo::exists(destino));
        EXPECT_TRUE(f.ComandosHabilitados());
        EXPECT_FALSE(gCartel().Estado().abierto);
    }
    f.hide();
}

// An upload the server never confirms: Cancel ends the wait, and the box
// says the server may hold part of the file.
TEST_F(FrmFtp, UnaSubidaCanceladaDiceQueElServidorPuedeTenerUnaParte) {
    const QString origen = local.filePath("calla_sube.bin");
    Escribir(origen, QByteArray(1000, 's'));
    InstalarCartel(std::make_shared<Dll_Display>());
    const auto quitar = qScopeGuard([] { InstalarCartel(nullptr); });
    FrmMainFtp f;
    ASSERT_NO_FATAL_FAILURE(Conectar(f));
    ActivarVentana(&f);
    dialogos->mostrados.clear();
    dialogos->archivos.enqueue(origen);
    // Cancel once the whole file was handed over and the wait is for the
    // server's word.
    DuranteLaEspera p("Servidor FTP", [] { PulsarCancelarDelCartel(ModoCancelar::Clic); },
                      [] { return gCartel().Estado().lineas[0] == "Subiendo calla_sube.bin (1 de 1 KB)"; });
    ClicEnVentana(f.cmdUpload);
    EXPECT_EQ(p.pulsadas, 1);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto,
              QString::fromUtf8("InternetWriteFile2 error code: 42 Message: Se canceló la operación. El archivo del "
                                "servidor puede haber quedado incompleto."));
    EXPECT_TRUE(f.ComandosHabilitados());
    EXPECT_FALSE(gCartel().Estado().abierto);
    f.hide();
}

// A long listing, through the window: every entry gets its row, each name
// looked up once at most (the list's work grows with the entries, not with
// their square); a name holding U+202E is shown isolated, so it reads in the
// order it is stored, and the row still downloads the file of that name.
TEST_F(FrmFtp, ListaLargaEnOrdenYNombresAislados) {
    constexpr int kArchivos = 3000;
    for (int i = 0; i < kArchivos; ++i) Escribir(servidor.filePath(QString("f%1.txt").arg(i, 5, 10, QChar('0'))), "x");
    const QString invertido = QString::fromUtf8("rtl\u202Etxt.exe");
    Escribir(servidor.filePath(invertido), "contenido");
    FrmMainFtp f;
    ASSERT_NO_FATAL_FAILURE(Conectar(f));
    ASSERT_EQ(f.lv->topLevelItemCount(), 1 + kArchivos + 1);
    EXPECT_EQ(f.mFTP.Directory().Count(), kArchivos + 1);
    EXPECT_LE(f.mFTP.Directory().EntradasExaminadas(), f.mFTP.Directory().Count());
    const auto filas = f.lv->findItems(TextoAislado(invertido), Qt::MatchExactly);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0]->text(0), QString::fromUtf8("\u2068rtltxt.exe\u2069"));
    f.lv->setCurrentItem(filas[0]);
    const QString destino = local.filePath("bajado.exe");
    dialogos->archivos.enqueue(destino);
    f.cmdDownload_Click();
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("Bajada completada en ")) << dialogos->mostrados[0].texto.toStdString();
    QFile bajado(destino);
    ASSERT_TRUE(bajado.open(QIODevice::ReadOnly));
    EXPECT_EQ(bajado.readAll(), "contenido");
    f.hide();
}

// A new name with a control character is refused in words before the server
// is asked, and the file keeps its name and its row; a refusal the server
// gave earlier stays on the progress window's line and as the last error
// once a command succeeds (a success records nothing).
TEST_F(FrmFtp, NombreConCaracterDeControlSeRechazaYElExitoDejaElError) {
    QTranslator* traduccion = InstalarTraduccionesQt();
    const auto quitar = qScopeGuard([traduccion] {
        if (!traduccion) return;
        QCoreApplication::removeTranslator(traduccion);
        delete traduccion;
    });
    Escribir(servidor.filePath("viejo.txt"), "1");
    QDir(servidor.path()).mkdir("sub");
    FrmMainFtp f;
    ASSERT_NO_FATAL_FAILURE(Conectar(f));
    ActivarVentana(&f);
    const auto elegir = [&f](const QString& nombre) {
        const auto filas = f.lv->findItems(nombre, Qt::MatchExactly);
        ASSERT_EQ(filas.size(), 1);
        f.lv->setCurrentItem(filas[0]);
    };
    struct Caso {
        QString nombre, causa;
    };
    const Caso casos[] = {{"nuevo\tnombre.txt", QString::fromUtf8("el nombre lleva una tabulación")},
                          {QString("nuevo") + QChar(0x1B) + "x", QString::fromUtf8("el nombre lleva un carácter de control (U+001B)")}};
    for (const Caso& k : casos) {
        ASSERT_NO_FATAL_FAILURE(elegir("viejo.txt"));
        dialogos->mostrados.clear();
        dialogos->entradas.enqueue(k.nombre);
        ClicEnVentana(f.cmdRename);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_EQ(dialogos->mostrados[0].texto,
                  "No se puede usar ese nombre: " + k.causa + ". Los nombres no pueden llevar caracteres de control.");
        EXPECT_TRUE(QFile::exists(servidor.filePath("viejo.txt")));
        EXPECT_EQ(f.lv->findItems("viejo.txt", Qt::MatchExactly).size(), 1);
    }
    // A folder name likewise.
    dialogos->mostrados.clear();
    dialogos->entradas.enqueue("otra\tcarpeta");
    ClicEnVentana(f.cmdCreateDir);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith("No se puede usar ese nombre"));
    EXPECT_EQ(QDir(servidor.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"sub"});
    // The server refuses a folder that exists; then a rename goes through.
    dialogos->mostrados.clear();
    dialogos->entradas.enqueue("sub");
    ClicEnVentana(f.cmdCreateDir);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_TRUE(VentanaFrmMsg().Label1->text().startsWith("550")) << VentanaFrmMsg().Label1->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(elegir("viejo.txt"));
    dialogos->mostrados.clear();
    dialogos->entradas.enqueue("nuevo.txt");
    ClicEnVentana(f.cmdRename);
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].texto, "Se ha renombrado al archivo correctamente");
    EXPECT_TRUE(VentanaFrmMsg().Label1->text().startsWith("550")) << VentanaFrmMsg().Label1->text().toStdString();
    EXPECT_TRUE(f.mFTP.GetLastErrorMessage().startsWith("550")) << f.mFTP.GetLastErrorMessage().toStdString();
    EXPECT_EQ(f.lv->findItems("nuevo.txt", Qt::MatchExactly).size(), 1);
    f.hide();
}

// A binary download the server cuts short yet calls complete ("226" after
// half the size it announced): the box says so and the local file is the
// old one, whole.
TEST_F(FrmFtp, BajadaBinariaMasCortaQueSuTamanoNoReemplazaElArchivo) {
    Escribir(servidor.filePath("corto.bin"), QByteArray(1000, 'n'));
    const QString destino = local.filePath("corto.bin");
    Escribir(destino, "el archivo viejo");
    FrmMainFtp f;
    ASSERT_NO_FATAL_FAILURE(Conectar(f));
    ASSERT_TRUE(f.optBin->isChecked());
    const auto filas = f.lv->findItems("corto.bin", Qt::MatchExactly);
    ASSERT_EQ(filas.size(), 1);
    f.lv->setCurrentItem(filas[0]);
    dialogos->mostrados.clear();
    dialogos->archivos.enqueue(destino);
    ClicEnVentana(f.cmdDownload);
    // Told as a failure (curl may see the cut itself, else the size check does).
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    const QString dicho = dialogos->mostrados[0].texto;
    EXPECT_TRUE(dicho.startsWith("InternetReadFile")) << dicho.toStdString();
    EXPECT_FALSE(dicho.contains("completada")) << dicho.toStdString();
    QFile viejo(destino);
    ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
    EXPECT_EQ(viejo.readAll(), "el archivo viejo");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{"corto.bin"}) << "no part left beside it";
    f.hide();
}

} // namespace
