// The mail component against loopback SMTP peers: STARTTLS and implicit TLS
// with a test CA; plain and untrusted peers are refused.

#include "cliente_correo.h"
#include "pares.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class CorreoPar : public ::testing::Test {
protected:
    void SetUp() override {
        const Certificados& c = CertificadosPrueba();
        if (!c.error.isEmpty()) GTEST_SKIP() << c.error.toStdString();
        par = std::make_unique<Par>("smtp_par.py", QStringList{buzon.path(), c.cert, c.clave, c.certAjeno, c.claveAjena});
        if (!par->Listo()) GTEST_SKIP() << "El servidor SMTP de prueba no arranca: " << par->Error().toStdString();
        ca = c.ca;
    }

    QList<QJsonObject> Mensajes() {
        QList<QJsonObject> r;
        for (int intento = 0; intento < 50; ++intento) {
            const QStringList a = QDir(buzon.path()).entryList({"msg_*.json"}, QDir::Files, QDir::Name);
            if (!a.isEmpty()) {
                for (const QString& n : a) {
                    QFile f(buzon.filePath(n));
                    f.open(QIODevice::ReadOnly);
                    r << QJsonDocument::fromJson(f.readAll()).object();
                }
                return r;
            }
            QThread::msleep(50);
        }
        return r;
    }

    QTemporaryDir buzon;
    std::unique_ptr<Par> par;
    QString ca;
};

TEST_F(CorreoPar, StarttlsEImplicitoEntreganCuerposAdjuntoYResponderA) {
    QTemporaryDir dir;
    const QString adjunto = dir.filePath("comprobante.pdf");
    {
        QFile f(adjunto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 contenido de prueba");
    }
    for (int i : {0, 1}) {
        SCOPED_TRACE(i == 0 ? "STARTTLS" : "TLS implicito");
        ClienteCorreo m;
        m.ArchivoCA = ca;
        m.SegundosEspera = 10;
        const int puerto = par->Puertos()[i];
        if (i == 1) m.PuertoTlsImplicito = puerto;
        ASSERT_TRUE(m.Conectar("localhost", "usuario", "clave", puerto)) << m.UltimoError().descripcion.toStdString();
        ASSERT_TRUE(m.Crear());
        m.Remitente = "caja@rendalia.test";
        m.ResponderA = "operador@empresa.test";
        ASSERT_TRUE(m.AgregarDestinatario("cliente@destino.test"));
        ASSERT_TRUE(m.AgregarDestinatario("Otro Cliente <otro@destino.test>"));
        m.Motivo = QString::fromUtf8("Factura de octubre ñandú");
        m.MensajeTexto = QString::fromUtf8("Hola\r\nAdjunto el comprobante: ñ");
        m.MensajeHTML = "<HTML><BODY>Hola<BR>\nAdjunto</BODY></HTML>";
        ASSERT_TRUE(m.Adjuntar(adjunto));
        ASSERT_TRUE(m.Enviar()) << m.UltimoError().descripcion.toStdString();
        const auto msgs = Mensajes();
        ASSERT_EQ(msgs.size(), 1);
        for (const QString& n : QDir(buzon.path()).entryList({"msg_*.json"})) QFile::remove(buzon.filePath(n));
        const QJsonObject o = msgs[0];
        EXPECT_EQ(o["from"].toString(), "caja@rendalia.test");
        EXPECT_EQ(o["to"].toVariant().toStringList(), (QStringList{"cliente@destino.test", "otro@destino.test"}));
        const QString data = o["data"].toString();
        EXPECT_TRUE(data.contains("Reply-To: operador@empresa.test"));
        EXPECT_TRUE(data.contains("Subject: =?UTF-8?B?" + QString::fromLatin1(QString::fromUtf8("Factura de octubre ñandú").toUtf8().toBase64())));
        EXPECT_TRUE(data.contains("text/plain; charset=utf-8"));
        EXPECT_TRUE(data.contains("text/html; charset=utf-8"));
        EXPECT_TRUE(data.contains("multipart/alternative"));
        EXPECT_TRUE(data.contains("filename=\"comprobante.pdf\""));
        EXPECT_TRUE(data.contains(QString::fromLatin1(QByteArray("%PDF-1.4 contenido de prueba").toBase64())));
    }
}

TEST_F(CorreoPar, PuertosInseguroYNoConfiableSeRechazan) {
    struct Caso {
        const char* nombre;
        int indice;
        QString ca;
        bool verificacion; // refused by the certificate check itself
    };
    // "sin la CA de prueba": a real authority file that does not sign the
    // server, so the refusal is the server's certificate, not a missing file.
    const QString ajena = CertificadosPrueba().caAjena;
    ASSERT_TRUE(QFileInfo(ajena).isFile());
    const Caso casos[] = {{"sin TLS", 2, ca, false},
                          {"certificado de otra autoridad", 3, ca, true},
                          {"sin la CA de prueba", 0, ajena, true}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ClienteCorreo m;
        m.ArchivoCA = k.ca;
        m.SegundosEspera = 10;
        if (k.indice == 3) m.PuertoTlsImplicito = par->Puertos()[3];
        EXPECT_FALSE(m.Conectar("localhost", "usuario", "clave", par->Puertos()[k.indice]));
        EXPECT_EQ(m.UltimoError().numero, ErrorCorreo::Transporte);
        const QString d = m.UltimoError().descripcion;
        EXPECT_FALSE(d.contains("clave"));
        if (k.verificacion) {
            EXPECT_TRUE(d.contains("certificate problem", Qt::CaseInsensitive)) << d.toStdString();
            EXPECT_FALSE(d.contains("setting certificate", Qt::CaseInsensitive)) << d.toStdString();
        }
    }
    EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(CorreoPar, ClaveIncorrectaYDestinatarioRechazado) {
    ClienteCorreo m;
    m.ArchivoCA = ca;
    m.SegundosEspera = 10;
    EXPECT_FALSE(m.Conectar("localhost", "usuario", "otra", par->Puertos()[0]));
    EXPECT_EQ(m.UltimoError().numero, ErrorCorreo::ClaveIncorrecta);
    ASSERT_TRUE(m.Conectar("localhost", "usuario", "clave", par->Puertos()[0]));
    ASSERT_TRUE(m.Crear());
    m.Remitente = "caja@rendalia.test";
    ASSERT_TRUE(m.AgregarDestinatario("cliente@destino.test"));
    ASSERT_TRUE(m.AgregarDestinatario("Rechazado <rechazar@destino.test>"));
    m.Motivo = "x";
    EXPECT_FALSE(m.Enviar());
    // The refusal names the address the server refused, in its own words.
    EXPECT_EQ(m.UltimoError().numero, ErrorCorreo::Rechazado);
    EXPECT_EQ(m.DestinatarioRechazado(), "rechazar@destino.test");
    EXPECT_EQ(m.UltimoError().descripcion,
              QString::fromUtf8("El servidor de correo rechazó al destinatario rechazar@destino.test: 550 destinatario rechazado"));
    EXPECT_TRUE(Mensajes().isEmpty());
    EXPECT_FALSE(m.AgregarDestinatario(""));
    EXPECT_FALSE(m.AgregarDestinatario("sin arroba"));
}

// The seconds a "no responde" message gives, or -1.
int SegundosDichos(const QString& d) {
    static const QRegularExpression pasaron("pasaron (\\d+) segundos");
    const auto m = pasaron.match(d);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A server that takes the login and then goes quiet, before the message or
// after taking all of it: the send ends after the wait as a server that does
// not answer (never as no connection), naming the server, in Spanish first
// and what it waited for after, and the seconds it gives passed indeed. The
// caller's wait ran all along, also while the server sat on the message's
// end; its answer to a Cancel is the cancel, well before the wait.
TEST_F(CorreoPar, ServidorQueCallaSeDiceComoTalYSeCancela) {
    struct Caso {
        const char* nombre;
        QString cuenta, para, espera;
    };
    const Caso casos[] = {{"calla tras el login", "mudo@rendalia.test", "cliente@destino.test", "MAIL"},
                          {"calla tras los datos", "caja@rendalia.test", "mudo-datos@destino.test", "final del mensaje"}};
    const QString servidor = QString("localhost:%1").arg(par->Puertos()[0]);
    for (const Caso& k : casos) {
        for (const bool cancelar : {false, true}) {
            SCOPED_TRACE(std::string(k.nombre) + (cancelar ? ", cancelado" : ""));
            QFile::remove(buzon.filePath("callado_tras_los_datos"));
            ClienteCorreo m;
            m.ArchivoCA = ca;
            m.SegundosEspera = cancelar ? 30 : 1;
            int llamadas = 0; // while the server sits silent
            QStringList estados;
            m.EntreTanto = [&](const QString& estado) {
                estados << estado;
                const bool callado = k.para.startsWith("mudo-datos")
                                         ? QFileInfo::exists(buzon.filePath("callado_tras_los_datos"))
                                         : estado.startsWith("Enviando");
                return !(cancelar && callado && ++llamadas > 10);
            };
            ASSERT_TRUE(m.Conectar("localhost", k.cuenta, "clave", par->Puertos()[0]))
                << m.UltimoError().descripcion.toStdString();
            EXPECT_TRUE(estados.value(0).startsWith("Conectando con localhost:")) << estados.value(0).toStdString();
            ASSERT_TRUE(m.Crear());
            m.Remitente = k.cuenta;
            ASSERT_TRUE(m.AgregarDestinatario(k.para));
            m.Motivo = "x";
            m.MensajeTexto = "hola";
            estados.clear();
            QElapsedTimer reloj;
            reloj.start();
            EXPECT_FALSE(m.Enviar());
            const qint64 pasados = reloj.elapsed();
            EXPECT_FALSE(estados.isEmpty());
            EXPECT_TRUE(estados.value(0).startsWith("Enviando el correo"));
            const QString d = m.UltimoError().descripcion;
            if (cancelar) {
                EXPECT_EQ(m.UltimoError().numero, ErrorCorreo::Cancelado) << d.toStdString();
                EXPECT_EQ(llamadas, 11);
            } else {
                EXPECT_EQ(m.UltimoError().numero, ErrorCorreo::NoResponde);
                const QString inicio = "El servidor de correo " + servidor + " no responde: pasaron ";
                EXPECT_TRUE(d.startsWith(inicio)) << d.toStdString();
                EXPECT_TRUE(d.contains(QString::fromUtf8("sin respuesta y no confirmó el envío. Esperaba su respuesta ") +
                                       (k.espera == "MAIL" ? "a " : "al ") + k.espera))
                    << d.toStdString();
                // Never fewer than the wait, never more than really passed.
                const int dichos = SegundosDichos(d);
                EXPECT_GE(dichos, 1) << d.toStdString();
                EXPECT_LE(dichos * 1000, pasados) << d.toStdString();
            }
            EXPECT_TRUE(m.DestinatarioRechazado().isEmpty());
        }
    }
    EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
}

// Each failure to reach a server, or to trust it, names the server and the
// port it tried, in what the operator reads: a closed port, a server silent
// after the greeting's answer, a certificate of another authority.
TEST_F(CorreoPar, LosFallosNombranServidorYPuerto) {
    const int cerrado = PuertoLibre();
    ASSERT_NE(cerrado, 0);
    struct Caso {
        const char* nombre;
        int puerto;
        QString usuario;
        int numero;
    };
    const Caso casos[] = {{"puerto cerrado", cerrado, "usuario", ErrorCorreo::SinConexion},
                          {"servidor que calla", par->Puertos()[0], "mudo@rendalia.test", ErrorCorreo::NoResponde},
                          {"certificado de otra autoridad", par->Puertos()[3], "usuario", ErrorCorreo::Transporte}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ClienteCorreo m;
        m.ArchivoCA = ca;
        m.SegundosEspera = 1;
        m.PuertoTlsImplicito = par->Puertos()[3];
        bool listo = m.Conectar("localhost", k.usuario, "clave", k.puerto);
        if (listo) { // silent only once the message is on its way
            ASSERT_TRUE(m.Crear());
            m.Remitente = k.usuario;
            ASSERT_TRUE(m.AgregarDestinatario("cliente@destino.test"));
            listo = m.Enviar();
        }
        EXPECT_FALSE(listo);
        EXPECT_EQ(m.UltimoError().numero, k.numero);
        const ErrorCorreo::Aviso aviso = ErrorCorreo::AvisoDeError(m.UltimoError());
        EXPECT_TRUE(aviso.texto.contains(QString("localhost:%1").arg(k.puerto))) << aviso.texto.toStdString();
        EXPECT_FALSE(aviso.texto.contains("clave"));
        if (k.numero == ErrorCorreo::SinConexion) {
            EXPECT_TRUE(aviso.texto.startsWith(QString::fromUtf8(" No hay conexión a internet. Proceso cancelado.\r\n")))
                << aviso.texto.toStdString();
        }
    }
}

} // namespace
