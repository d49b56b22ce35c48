// The timed notice, the image viewer, the WhatsApp panel's pictures and the
// helper's time-out, offscreen.

#include "ayudante_outlook.h"
#include "frm_img_new.h"
#include "frm_msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

TEST(AvisoTemporal, SeCierraSoloParaCualquierEsperaYEligeSuImagen) {
    struct Caso {
        int estilo, imagen;
    };
    for (const Caso k : {Caso{16, 0}, Caso{64, 1}, Caso{32, 2}, Caso{48, 3}, Caso{20, 4}, Caso{0, 4}}) {
        FrmMsgBox f;
        f.ElegirImagen(k.estilo);
        EXPECT_EQ(f.ImagenVisible(), k.imagen) << k.estilo;
    }
    // 40 s does not overflow: the timer is armed for 40,000 ms.
    FrmMsgBox largo;
    largo.Espera = 40;
    largo.show();
    EXPECT_TRUE(largo.reloj->isActive());
    EXPECT_EQ(largo.reloj->interval(), 40000);
    largo.close();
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

TEST(VisorImagen, NoCreceAlActivarseYCentraEnSuArea) {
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
    const QSize antes = v.size();
    v.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.size(), antes);
    const QRectF a = v.AreaDibujo();
    EXPECT_DOUBLE_EQ(a.center().x(), v.width() / 2.0);
    EXPECT_DOUBLE_EQ(a.center().y(), v.height() / 2.0);
    FrmImgNew vacio;
    vacio.pImagen = "ab";
    EXPECT_FALSE(vacio.Cargar());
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
