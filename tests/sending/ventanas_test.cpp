// The timed notice, the image viewer, the WhatsApp panel's pictures, the
// boxes with Retry of a picture or an attachment that fails, and the
// helper's time-out, offscreen.

#include "ayudante_outlook.h"
#include "base_prueba.h"
#include "carpetas.h"
#include "envio_aux.h"
#include "frm_img_new.h"
#include "frm_msgbox.h"
#include "maquetador.h"
#include "registro_errores.h"
#include "archivoini.h"
#include "estilo_form.h"
#include "sesion.h"
#include "ventanas_progreso.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

TEST(AvisoTemporal, SeCierraSoloHasta32SegundosYEligeSuImagen) {
    struct Caso {
        int estilo, imagen;
    };
    for (const Caso k : {Caso{16, 0}, Caso{64, 1}, Caso{32, 2}, Caso{48, 3}, Caso{20, 4}, Caso{0, 4}}) {
        FrmMsgBox f;
        f.ElegirImagen(k.estilo);
        EXPECT_EQ(f.ImagenVisible(), k.imagen) << k.estilo;
    }
    // 32 s is armed; 33 s and 40 s do not fit the wait's 16-bit milliseconds:
    // the notice stays until the operator closes it.
    for (const int espera : {32, 33, 40}) {
        FrmMsgBox largo;
        largo.Espera = espera;
        largo.show();
        EXPECT_EQ(largo.reloj->isActive(), espera == 32) << espera;
        if (espera == 32) {
            EXPECT_EQ(largo.reloj->interval(), 32000);
        }
        largo.close();
    }
    FrmMsgBox cero;
    cero.show();
    EXPECT_FALSE(cero.reloj->isActive());
    cero.close();
    // One second closes by itself, without blocking the event loop (a timer
    // of the test keeps firing meanwhile); two seconds stay clearly longer.
    int tics = 0;
    QTimer tic;
    QObject::connect(&tic, &QTimer::timeout, [&] { ++tics; });
    tic.start(50);
    QElapsedTimer t;
    t.start();
    MostrarMensajeTemporal("Mensaje Enviado correctamente", 64, "Aviso del mail", 1);
    const qint64 uno = t.elapsed();
    EXPECT_GE(uno, 900);
    EXPECT_GE(tics, 5);
    t.restart();
    MostrarMensajeTemporal("Mensaje Enviado correctamente", 64, "Aviso del mail", 2);
    const qint64 dos = t.elapsed();
    EXPECT_GE(dos, 1800);   // a coarse timer may fire 5% early
    EXPECT_GT(dos, uno + 400) << uno << " ms, " << dos << " ms";
}

TEST(VisorImagen, CreceAlActivarseYCentraEnSuArea) {
    QTemporaryDir d;
    QImage img(200, 150, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString ruta = d.filePath("foto.png");
    ASSERT_TRUE(img.save(ruta));
    FrmImgNew v;
    v.pImagen = ruta;
    ASSERT_TRUE(v.Cargar());
    EXPECT_EQ(v.windowTitle(), ruta);
    v.resize(100, 140);
    v.show();
    // Each activation grows the window by 10 twips (a pixel) each way.
    QCoreApplication::processEvents(); // the showing's own activation, if any
    const QSize antes = v.size();
    QEvent activa(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&v, &activa);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.size(), antes + QSize(1, 1));
    const QRectF a = v.AreaDibujo();
    EXPECT_DOUBLE_EQ(a.center().x(), v.width() / 2.0);
    EXPECT_DOUBLE_EQ(a.center().y(), v.height() / 2.0);
    FrmImgNew vacio;
    vacio.pImagen = "ab";
    EXPECT_FALSE(vacio.Cargar());
}

class AvisoConReintento : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(AvisoConReintento);

// The operator's answer to the box, after doing something first (mending the file).
struct DialogosQueArreglan : DialogosGuion {
    std::function<void()> antes;
    int Mensaje(const QString& texto, int estilo, const QString& titulo) override {
        if (antes) antes();
        return DialogosGuion::Mensaje(texto, estilo, titulo);
    }
};

// A picture that cannot be read is told, saying why, with Retry, Ignore and
// Abort: Retry reads it again, Ignore and Abort open the window without a
// picture. No path opens it without a word.
TEST_P(AvisoConReintento, ImagenQueNoSeLeeSeAvisaConReintentar) {
    const QString danada = dir.filePath("danada.png");
    {
        QFile f(danada);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es una imagen");
    }
    const QString falta = dir.filePath("no_existe.png");
    struct Caso {
        QString ruta;
        int respuesta;
        QString porque; // empty: any reason
    };
    for (const Caso& k : {Caso{danada, Respuesta::Ignorar, {}},
                          Caso{falta, Respuesta::Abortar, QString::fromUtf8("el archivo no existe")}}) {
        SCOPED_TRACE(k.ruta.toStdString());
        dialogos->mostrados.clear();
        dialogos->respuestas.enqueue(k.respuesta);
        FrmImgNew v;
        v.pImagen = k.ruta;
        EXPECT_FALSE(v.Cargar());
        EXPECT_TRUE(v.Imagen().isNull());
        EXPECT_EQ(v.windowTitle(), k.ruta);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_TRUE(texto.contains("No se pudo cargar la imagen " + k.ruta + ": " + k.porque)) << texto.toStdString();
        EXPECT_EQ(dialogos->mostrados[0].estilo & 7, Estilo::AbortarReintentarIgnorar);
    }
    // Retry after the operator put a good picture in its place.
    auto arreglan = std::make_shared<DialogosQueArreglan>();
    arreglan->antes = [&] {
        QImage buena(20, 10, QImage::Format_RGB32);
        buena.fill(Qt::blue);
        buena.save(danada, "PNG");
    };
    arreglan->respuestas.enqueue(Respuesta::Reintentar);
    InstalarDialogos(arreglan);
    FrmImgNew v;
    v.pImagen = danada;
    EXPECT_TRUE(v.Cargar());
    EXPECT_EQ(v.Imagen().size(), QSize(20, 10));
    EXPECT_EQ(arreglan->mostrados.size(), 1);
    InstalarDialogos(dialogos);
    // A path too short to be one: no picture and no box.
    dialogos->mostrados.clear();
    FrmImgNew corto;
    corto.pImagen = "ab";
    EXPECT_FALSE(corto.Cargar());
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
}

// An attachment that cannot be written is told as ExportarArchivo tells a
// failure, with Abort, Retry and Ignore, never left out without a word:
// Retry writes it again once its place is free.
TEST_P(AvisoConReintento, DocumentoQueNoSeEscribeSeAvisaConReintentar) {
    Reportes::Documento doc;
    doc.nombre = "CB";
    const QString ruta = dir.filePath("cliente_CB1.HTML");
    ASSERT_TRUE(QDir().mkpath(ruta)); // a folder stands where the file goes
    // The log keeps the answer given ("Anular" is Abort), not one assumed before the box.
    for (int respuesta : {Respuesta::Abortar, Respuesta::Ignorar}) {
        dialogos->mostrados.clear();
        dialogos->respuestas.enqueue(respuesta);
        EXPECT_FALSE(EnvioAux::EscribirDocumentoConAviso(doc, ruta, EnvioAux::FormatoHtml));
        QFile log(RutaLogErrores());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QStringList lineas = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
        ASSERT_FALSE(lineas.isEmpty());
        EXPECT_TRUE(lineas.last().endsWith(QString::fromUtf8("Respondió : ") + PalabraRespuesta(respuesta)))
            << lineas.last().toStdString();
    }
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    // The box names the file and says why it could not be written.
    const QString aviso = dialogos->mostrados[0].texto;
    // The error's number stands between the box's words and the error's own.
    EXPECT_TRUE(aviso.startsWith("Ha ocurrido el siguiente error al intentar exportar el Archivo 50000 No se pudo "
                                 "generar el archivo " + ruta + ": "))
        << aviso.toStdString();
    EXPECT_EQ(dialogos->mostrados[0].titulo, "ExportarArchivo");
    EXPECT_EQ(dialogos->mostrados[0].estilo, Estilo::Pregunta | Estilo::AbortarReintentarIgnorar);
    auto arreglan = std::make_shared<DialogosQueArreglan>();
    arreglan->antes = [&] { QDir(ruta).removeRecursively(); };
    arreglan->respuestas.enqueue(Respuesta::Reintentar);
    InstalarDialogos(arreglan);
    EXPECT_TRUE(EnvioAux::EscribirDocumentoConAviso(doc, ruta, EnvioAux::FormatoHtml));
    EXPECT_EQ(arreglan->mostrados.size(), 1);
    EXPECT_TRUE(QFileInfo(ruta).isFile());
    InstalarDialogos(dialogos);
}

TEST(AyudanteOutlookTiempo, AlVencerSoloMuereElHijoIniciado) {
    QTemporaryDir d;
    const QString pidArchivo = d.filePath("pid");
    const QString script = d.filePath("lento.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Far longer than any run: a time-out that waited for the end would show as a hung test.
        // Only the helper's run (it has arguments) writes its pid: a late write by the
        // neighbour on a busy machine would name the wrong process.
        f.write("#!/bin/sh\n[ $# -gt 0 ] && echo $$ > \"" + pidArchivo.toUtf8() + "\"\nexec sleep 3600\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A second process with the same program name must survive the time-out.
    QProcess vecino;
    vecino.start(script, {});
    ASSERT_TRUE(vecino.waitForStarted());
    AyudanteOutlook::Pedido p;
    p.ayudante = script;
    p.para = "a@b.test";
    p.asunto = "x";
    p.mensaje = "hola";
    p.msEspera = 500;
    QFile::remove(pidArchivo);
    const auto r = AyudanteOutlook::Ejecutar(p);
    EXPECT_EQ(r.estado, AyudanteOutlook::Resultado::Estado::TiempoAgotado);
    // The child it started is gone (ended, not left sleeping) when the call returns.
    QFile pid(pidArchivo);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t hijo = pid.readAll().trimmed().toInt();
    ASSERT_GT(hijo, 0);
    QFile estado(QString("/proc/%1/stat").arg(hijo));
    EXPECT_TRUE(!estado.open(QIODevice::ReadOnly) || estado.readAll().contains(") Z "))
        << "the timed-out child still runs";
    EXPECT_TRUE(QFile::exists(r.rutaCuerpo)); // the body stays after a time-out
    QFile log(r.rutaLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("TIMEOUT esperando EXE"));
    EXPECT_EQ(vecino.state(), QProcess::Running);
    vecino.kill();
    vecino.waitForFinished();
}

} // namespace

// The mail's body on a full disk (the private temporary folder on a tiny
// file system of the test's own, filled up): no body is written, the helper
// is not run with a body that is not all there, and why is said in Spanish.
// Needs the right to mount one (root); skipped without it.
TEST(AyudanteOutlookDisco, UnCuerpoQueNoEntraNoSeEnvia) {
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString disco = d.filePath("disco");
    ASSERT_TRUE(QDir().mkpath(disco));
    const QByteArray punto = QFile::encodeName(disco);
    if (::mount("rendalia-prueba", punto.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=32k,mode=0700") != 0)
        GTEST_SKIP() << "no tiny file system can be mounted here (errno " << errno << ")";
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const auto restaurar = qScopeGuard([&] {
        qputenv("TMPDIR", tmpdir);
        ::umount2(punto.constData(), MNT_DETACH);
    });
    qputenv("TMPDIR", punto);
    ASSERT_TRUE(Carpetas::TemporalPrivada().startsWith(disco));
    {
        const int fd = ::open(QFile::encodeName(disco + "/relleno").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray bloque(4096, 'r');
        while (::write(fd, bloque.constData(), size_t(bloque.size())) > 0) {
        }
        ::close(fd);
    }
    const QString corrio = d.filePath("corrio"), script = d.filePath("ayudante.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ntouch \"" + corrio.toUtf8() + "\"\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    AyudanteOutlook::Pedido p;
    p.ayudante = script;
    p.para = "a@b.test";
    p.asunto = "x";
    p.mensaje = QString(8000, 'h');
    const auto r = AyudanteOutlook::Ejecutar(p);
    EXPECT_EQ(r.estado, AyudanteOutlook::Resultado::Estado::SinCuerpo);
    EXPECT_TRUE(r.dicho.endsWith(": no queda espacio en el disco")) << r.dicho.toStdString();
    EXPECT_FALSE(QFileInfo::exists(corrio)) << "the helper ran without its body";
    EXPECT_FALSE(QFileInfo::exists(r.rutaCuerpo)) << "no short body left";
}

// The reception window takes the user's skin number to the nearest whole
// (halves to the even one); a number beyond 16 bits keeps the former one.
// Only the skin: the user's font is not laid on its labels.
class SkinDeRecepcion : public BasePrueba {};
RENDALIA_EN_AMBOS_MOTORES(SkinDeRecepcion);

TEST_P(SkinDeRecepcion, NumeroAlEnteroMasCercanoYSoloElSkin) {
    struct Caso {
        const char* valor;
        int skin;
    };
    constexpr int kAnterior = 1;
    const Caso casos[] = {{"3.6", 4},           {"3.4", 3},         {"2.5", 2},      {"3.5", 4},
                          {"-2.5", -2},         {"2.5x", 2},        {"x", 0},        {"40000", kAnterior},
                          {"32767.5", kAnterior}, {"-32769", kAnterior}, {"-32768.5", -32768}};
    const QString ini = Carpetas::ArchivoDatos("qt517kd.ini");
    ASSERT_TRUE(ArchivoIni::EscribirValor(ini, PrefijoSeccionEstilo() + "Font", "Font", "Letra del usuario"));
    for (const Caso& k : casos) {
        ASSERT_TRUE(ArchivoIni::EscribirValor(ini, PrefijoSeccionEstilo() + "Styles", "Styles", k.valor));
        gSesion().estiloSkin = kAnterior;
        FrmNotificacionRecepcioon f;
        EXPECT_EQ(gSesion().estiloSkin, k.skin) << k.valor;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), PaletaSkin(k.skin).color(QPalette::Window))
            << k.valor;
        EXPECT_NE(f.LblInfo->font().family(), "Letra del usuario") << k.valor;
    }
    gSesion().estiloSkin = 4;
}
