// The sending waits driven as the operator drives them: the banner's Cancel
// pressed each way (a click, Space, Return, Alt+C, Esc on the form or on the
// banner, the banner's close) ends the mail send and the upload; F2 on the
// send form meanwhile, and its close, run nothing.

#include "base_prueba.h"
#include "cartel.h"
#include "configuracion.h"
#include "dll_display.h"
#include "frm_enviar.h"
#include "operador.h"
#include "pares.h"
#include "recordset.h"
#include "sesion.h"
#include "subida_adjunto.h"
#include "subida_https.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class EnvioPorVentana : public BasePrueba, protected ParesDeEnvio {
protected:
    void SetUp() override {
        BasePrueba::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (const QString falta = IniciarPares(); !falta.isEmpty()) GTEST_SKIP() << falta.toStdString();
        // A quiet peer is waited for long: only Cancel ends the wait here.
        qputenv("RENDALIA_CORREO_SEGUNDOS_SIN_RESPUESTA", "30");
        qputenv("RENDALIA_ENVIO_SEGUNDOS_SIN_RESPUESTA", "30");
        GrabaDfg("email_server", "Otro");
        GrabaDfg("email_usuario", "mudo@rendalia.test"); // the peer goes quiet after the login
        GrabaDfg("email_password", "clave");
        GrabaDfg("eMail_OtroServer", "localhost");
        GrabaDfg("email_puerto", QString::number(smtp->Puertos()[0]));
        GrabaDfg("eMail_De", "ventas@empresa.test");
        pagina = dir.filePath("pagina.htm");
        QFile f(pagina);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Hola</body></html>\n");
        f.close();
        InstalarCartel(cartel);
    }
    void TearDown() override {
        InstalarCartel(nullptr);
        for (const char* v : {"RENDALIA_CORREO_CA", "RENDALIA_ENVIO_CA", "RENDALIA_CORREO_SEGUNDOS_SIN_RESPUESTA",
                              "RENDALIA_ENVIO_SEGUNDOS_SIN_RESPUESTA"})
            qunsetenv(v);
        BasePrueba::TearDown();
    }
    int Enviados() {
        return c().Escalar("SELECT COUNT(*) FROM V_MA_EMAILMOV").toInt();
    }

    QString pagina;
    std::shared_ptr<Dll_Display> cartel = std::make_shared<Dll_Display>();
};
RENDALIA_EN_AMBOS_MOTORES(EnvioPorVentana);

} // namespace

// The send form shown modal, a server that goes quiet after the login (the
// banner says the mail is being sent): F2
// and the close on the form during the send run nothing; the banner's
// Cancel ends it: no message, no send-log row, nothing delivered, the form
// open with its send button usable. Each way of pressing Cancel.
TEST_P(EnvioPorVentana, ElEnvioSeCancelaDesdeElCartel) {
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        dialogos->mostrados.clear();
        FrmEnviar form(c());
        form.mostrarAviso = [](const QString&, int, const QString&, int) {};
        int pulsadas = 0;
        bool dentro = false, abierto = false, botonListo = false;
        QString progreso;
        form.mostrarModal = [&](FrmEnviar& f) {
            f.w()->setWindowModality(Qt::ApplicationModal);
            f.w()->show();
            QApplication::setActiveWindow(f.w());
            f.w()->Linea("Para")->setText("uno@destino.test");
            f.w()->Linea("Asunto")->setText("Prueba");
            DuranteLaEspera p("Enviando correo", [&] {
                QApplication::setActiveWindow(f.w());
                TeclaEnVentana(f.w(), Qt::Key_F2);
                CerrarVentana(f.w());
                PulsarCancelarDelCartel(modo);
            }, [] { return gCartel().Estado().lineas[0].startsWith("Enviando el correo"); });
            f.cmdSend_Click();
            pulsadas = p.pulsadas;
            dentro = p.dentro;
            abierto = f.w()->isVisible();
            botonListo = f.w()->cmdSend->isEnabled();
            progreso = f.w()->lblProgress->text();
            f.cmdSalir_Click();
        };
        form.EnviarMail_Especial("", pagina);
        EXPECT_EQ(pulsadas, 1);
        EXPECT_TRUE(dentro);
        EXPECT_TRUE(abierto) << "not closed inside the send";
        EXPECT_TRUE(botonListo);
        EXPECT_EQ(progreso, QString::fromUtf8("Envío cancelado"));
        EXPECT_TRUE(dialogos->mostrados.isEmpty()) << dialogos->mostrados.value(0).texto.toStdString();
        EXPECT_FALSE(gCartel().Estado().abierto);
        EXPECT_EQ(Enviados(), 0);
        EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
    }
}

// An upload to a host that takes the file and never answers, from a window
// of the program: the banner's Cancel, pressed once the host holds the whole
// file, ends it with no message of its own and a result that says the file
// may have arrived; F2 on the window meanwhile runs nothing. Each way of
// pressing Cancel.
TEST_P(EnvioPorVentana, LaSubidaSeCancelaDesdeElCartel) {
    const QString ruta = dir.filePath("a.pdf");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QWidget ventana;
    auto* campo = new QLineEdit(&ventana);
    ventana.show();
    for (const ModoCancelar modo : kModosCancelar) {
        SCOPED_TRACE(NombreModo(modo));
        dialogos->mostrados.clear();
        for (const QString& n : QDir(host.path()).entryList({"peticion_*"})) QFile::remove(host.filePath(n));
        DuranteLaEspera p("Subiendo archivo", [&] {
            QApplication::setActiveWindow(&ventana);
            campo->setFocus();
            TeclaEnVentana(campo, Qt::Key_A);
            PulsarCancelarDelCartel(modo);
        }, [this] { return !QDir(host.path()).entryList({"peticion_*.json"}).isEmpty(); });
        const auto r = SubidaHttps::SubirArchivoHTTPS(
            QString("https://localhost:%1/uploadvb6.aspx").arg(https->Puertos()[0]), ruta, "/calla");
        EXPECT_EQ(p.pulsadas, 1);
        EXPECT_TRUE(p.dentro);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelado);
        EXPECT_TRUE(r.incierto);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8("No se sabe si el archivo llegó al servidor de subida localhost:%1")
                                           .arg(https->Puertos()[0])))
            << r.error.toStdString();
        EXPECT_TRUE(dialogos->mostrados.isEmpty());
        EXPECT_TRUE(campo->text().isEmpty());
        EXPECT_FALSE(gCartel().Estado().abierto);
    }
}

// The send form's upload of an attachment cancelled from the banner once the
// host holds the whole file: the banner named the host with its port, and
// the operator who pressed Cancel is told that the file may have arrived
// (no link is given).
TEST_P(EnvioPorVentana, LaSubidaCanceladaTrasEnviarElArchivoEnteroSeAvisa) {
    const QString ruta = dir.filePath("calla.pdf"); // "calla": the host keeps it and never answers
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200 * 1024, 'p'));
    }
    const QString servidor = QString("localhost:%1").arg(https->Puertos()[0]);
    qputenv("RENDALIA_ENVIO_HOST_SUBIDA", servidor.toLocal8Bit());
    // The customer code lives on the statistics database: here, a twin of the test's.
    ConexionDatos& est = gSesion().conexionEstadisticas;
    const auto limpiar = qScopeGuard([&est] {
        est.Desconectar();
        qunsetenv("RENDALIA_ENVIO_HOST_SUBIDA");
    });
    auto gemela = c().Gemela();
    est.Servidor = gemela->Servidor;
    est.BaseDatos = gemela->BaseDatos;
    est.Usuario = gemela->Usuario;
    est.Clave = gemela->Clave;
    ASSERT_TRUE(est.Conectar()) << est.UltimoErrorConexion().toStdString();
    GrabaCfgXQ("FTP_CODIGOCTA", "123");
    dialogos->mostrados.clear();
    // What the banner's Cancel said, each time it was seen to change.
    QStringList cancelarDice;
    QTimer lector;
    lector.setInterval(5);
    QObject::connect(&lector, &QTimer::timeout, [&] {
        const EstadoCartel e = gCartel().Estado();
        if (e.titulo == "Subiendo archivo" && (cancelarDice.isEmpty() || cancelarDice.last() != e.lineas[2]))
            cancelarDice << e.lineas[2];
    });
    lector.start();
    const QString yaEntero = QString::fromUtf8("Cancelar: deja de esperar; no se sabrá si el archivo llegó");
    QString lineaServidor;
    DuranteLaEspera p("Subiendo archivo", [&] {
        lineaServidor = gCartel().Estado().lineas[1];
        PulsarCancelarDelCartel(ModoCancelar::Clic);
    }, [&] {
        return !QDir(host.path()).entryList({"peticion_*.json"}).isEmpty() && gCartel().Estado().lineas[2] == yaEntero;
    });
    PedidoSubida pedido;
    pedido.archivoOriginal = ruta;
    pedido.nombreArchivo = "calla";
    pedido.mantenerNombre = true;
    const auto link = SubidaAdjunto::uploadAdjuntoWeb(pedido, false);
    lector.stop();
    EXPECT_EQ(p.pulsadas, 1) << "pressed once the banner said the whole file went";
    EXPECT_EQ(lineaServidor, "Servidor " + servidor);
    // Once the whole file went, Cancel only stops the wait, and says so to the end.
    ASSERT_FALSE(cancelarDice.isEmpty());
    EXPECT_EQ(cancelarDice.last(), yaEntero) << cancelarDice.join(" | ").toStdString();
    for (const QString& dicho : cancelarDice)
        EXPECT_TRUE(dicho == yaEntero || dicho == QString::fromUtf8("Cancelar: el archivo no se sube")) << dicho.toStdString();
    EXPECT_EQ(link.value_or(QString()), "** Error al subir el archivo calla.pdf");
    ASSERT_EQ(dialogos->mostrados.size(), 1);
    EXPECT_EQ(dialogos->mostrados[0].titulo, "Subida sin confirmar");
    EXPECT_EQ(dialogos->mostrados[0].texto,
              QString::fromUtf8("No se sabe si el archivo llegó al servidor de subida ") + servidor +
                  QString::fromUtf8(": se dejó de esperar su respuesta después de enviarlo entero."));
    EXPECT_FALSE(gCartel().Estado().abierto);
}
