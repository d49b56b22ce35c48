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

// The body of a part of a received message after its headers, up to the
// next boundary ("\r\n--").
QByteArray Cuerpo(const QString& data, const QString& encabezado) {
    const qsizetype cab = data.indexOf(encabezado);
    if (cab < 0) return {};
    const qsizetype inicio = data.indexOf("\r\n\r\n", cab) + 4;
    return data.mid(inicio, data.indexOf("\r\n--", inicio) - inicio).toUtf8();
}

QByteArray DesdeQuotedPrintable(QByteArray qp) {
    qp.replace("=\r\n", "");
    QByteArray r;
    for (qsizetype i = 0; i < qp.size(); ++i) {
        if (qp[i] == '=' && i + 2 < qp.size()) {
            r += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            r += qp[i];
        }
    }
    return r;
}

// The message is written by the component itself: both alternatives arrive
// byte for byte (long lines, "=", blanks at a line's end, lines that begin
// with a dot or are one, any line break as CR LF, non-ASCII), the attachment
// whole over several base64 lines with its name quoted, and no line of the
// message is longer than 76 characters.
TEST_F(CorreoPar, ElMensajeLlegaIntactoEnSusPartes) {
    QTemporaryDir dir;
    const QString adjunto = dir.filePath("informe \"marzo\" \\ 2025.bin");
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i) bytes += char((i * 37 + 11) % 256);
    {
        QFile f(adjunto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString largo = QString::fromUtf8("ñandú=") .repeated(40);
    const QString texto = largo + "\r\nfin con blancos  \t\r\n.\r\n.punto\rsolo CR\nsolo LF\r\n\r\n=3D literal";
    const QString html = "<HTML><BODY>" + largo + "<BR>\n.x</BODY></HTML>";
    ClienteCorreo m;
    m.ArchivoCA = ca;
    m.SegundosEspera = 10;
    ASSERT_TRUE(m.Conectar("localhost", "usuario", "clave", par->Puertos()[0])) << m.UltimoError().descripcion.toStdString();
    ASSERT_TRUE(m.Crear());
    m.Remitente = "caja@rendalia.test";
    ASSERT_TRUE(m.AgregarDestinatario("cliente@destino.test"));
    m.Motivo = "Partes";
    m.MensajeTexto = texto;
    m.MensajeHTML = html;
    ASSERT_TRUE(m.Adjuntar(adjunto));
    ASSERT_TRUE(m.Enviar()) << m.UltimoError().descripcion.toStdString();
    EXPECT_TRUE(m.FinDelMensajeEnviado());
    const auto msgs = Mensajes();
    ASSERT_EQ(msgs.size(), 1);
    const QString data = msgs[0]["data"].toString();
    QString esperado = texto;
    esperado.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    EXPECT_EQ(QString::fromUtf8(DesdeQuotedPrintable(Cuerpo(data, "Content-Type: text/plain; charset=utf-8"))), esperado);
    EXPECT_EQ(QString::fromUtf8(DesdeQuotedPrintable(Cuerpo(data, "Content-Type: text/html; charset=utf-8"))),
              QString(html).replace("\n", "\r\n"));
    EXPECT_TRUE(data.contains("filename=\"informe \\\"marzo\\\" \\\\ 2025.bin\"")) << data.left(2000).toStdString();
    EXPECT_EQ(QByteArray::fromBase64(Cuerpo(data, "filename=")), bytes);
    for (const QString& l : data.split("\r\n")) EXPECT_LE(l.size(), 76) << l.toStdString();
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
        // The operator reads Spanish only, naming the server; curl's words
        // are kept for the error log.
        const QString d = m.UltimoError().descripcion, registro = m.ErrorRegistrado().descripcion;
        const QString servidor = QString("localhost:%1").arg(par->Puertos()[k.indice]);
        EXPECT_TRUE(d.startsWith(QString::fromUtf8("El servidor de correo %1 no ofrece una conexión segura válida").arg(servidor)))
            << d.toStdString();
        EXPECT_FALSE(d.contains("SSL") || d.contains("certificate", Qt::CaseInsensitive)) << d.toStdString();
        EXPECT_TRUE(registro.startsWith(d + " [")) << registro.toStdString();
        EXPECT_FALSE(d.contains("clave") || registro.contains("clave"));
        if (k.verificacion) {
            EXPECT_TRUE(d.endsWith(QString::fromUtf8("su certificado no es de confianza o no es el de ese servidor.")))
                << d.toStdString();
            EXPECT_TRUE(registro.contains("certificate problem", Qt::CaseInsensitive)) << registro.toStdString();
            EXPECT_FALSE(registro.contains("setting certificate", Qt::CaseInsensitive)) << registro.toStdString();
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

// A server that takes the login and then goes quiet before the message: the
// send ends after the wait as a server that does not answer (never as no
// connection), naming the server, in Spanish, with what it waited for, and
// the seconds it gives passed indeed since the send began; a Cancel ends it
// as cancelled, well before the wait. One that takes the whole message and
// never answers its end: whether the mail arrived is unknown, after the wait
// and after a Cancel alike, and the server holds the complete mail. The
// caller's wait ran all along, also while the server sat on the message's end.
TEST_F(CorreoPar, ServidorQueCallaSeDiceComoTalYSeCancela) {
    struct Caso {
        const char* nombre;
        QString cuenta, para, espera;
        int callado, cancelado; // the error after the wait, and after a Cancel
    };
    const Caso casos[] = {{"calla tras el login", "mudo@rendalia.test", "cliente@destino.test", "MAIL",
                           ErrorCorreo::NoResponde, ErrorCorreo::Cancelado},
                          {"calla tras los datos", "caja@rendalia.test", "mudo-datos@destino.test", "final del mensaje",
                           ErrorCorreo::Incierto, ErrorCorreo::Incierto}};
    const QString servidor = QString("localhost:%1").arg(par->Puertos()[0]);
    int retenidos = 0;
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
            EXPECT_FALSE(m.FinDelMensajeEnviado());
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
            const int numero = cancelar ? k.cancelado : k.callado;
            EXPECT_EQ(m.UltimoError().numero, numero) << d.toStdString();
            EXPECT_EQ(m.FinDelMensajeEnviado(), numero == ErrorCorreo::Incierto);
            if (cancelar) {
                EXPECT_EQ(llamadas, 11);
            }
            if (numero == ErrorCorreo::NoResponde) {
                const QString inicio = "El servidor de correo " + servidor + " no responde: pasaron ";
                EXPECT_TRUE(d.startsWith(inicio)) << d.toStdString();
                EXPECT_TRUE(d.endsWith(QString::fromUtf8(" segundos desde que empezó el envío y no lo confirmó. "
                                                         "Esperaba su respuesta a ") + k.espera + "."))
                    << d.toStdString();
                // Never fewer than the wait, never more than really passed.
                const int dichos = SegundosDichos(d);
                EXPECT_GE(dichos, 1) << d.toStdString();
                EXPECT_LE(dichos * 1000, pasados) << d.toStdString();
            } else if (numero == ErrorCorreo::Incierto) {
                EXPECT_EQ(d, QString::fromUtf8("No se sabe si el correo llegó a mudo-datos@destino.test: el servidor ") +
                                 servidor +
                                 QString::fromUtf8(" no respondió después de recibirlo. Revise antes de volver a enviarlo."));
                // While the server sat on the message, the line said so.
                EXPECT_TRUE(estados.contains("Esperando que el servidor confirme el correo")) << estados.join('|').toStdString();
                ++retenidos;
            }
            EXPECT_TRUE(m.DestinatarioRechazado().isEmpty());
        }
    }
    EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json"}).isEmpty());
    // Each mail whose fate was unknown is a complete mail on the server.
    const QStringList retenidas = QDir(buzon.path()).entryList({"callado_*.json"});
    EXPECT_EQ(retenidas.size(), retenidos);
    for (const QString& n : retenidas) {
        QFile f(buzon.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).object()["data"].toString().contains("hola"));
    }
}

// A link that falls in the middle of the message: whatever its size (one
// the program's socket takes whole before the cut reaches it, one that it
// cannot), the message's end never reached the server, so the mail was not
// sent and is told so, never as a mail whose fate is unknown.
TEST_F(CorreoPar, ElEnlaceCortadoAMitadDelMensajeNoLoEnvia) {
    for (const int largo : {19 * 1024, 200 * 1024}) {
        SCOPED_TRACE(largo);
        // The check's link goes through whole; the send's is cut once 4 KB
        // went through it.
        Par proxy("proxy_par.py", QStringList{QString::number(par->Puertos()[0]), "medio", "4096"});
        ASSERT_TRUE(proxy.Listo()) << proxy.Error().toStdString();
        const QString servidor = QString("localhost:%1").arg(proxy.Puertos()[0]);
        ClienteCorreo m;
        m.ArchivoCA = ca;
        m.SegundosEspera = 10;
        bool esperoConfirmacion = false;
        m.EntreTanto = [&](const QString& estado) {
            esperoConfirmacion = esperoConfirmacion || estado == "Esperando que el servidor confirme el correo";
            return true;
        };
        ASSERT_TRUE(m.Conectar("localhost", "usuario", "clave", proxy.Puertos()[0]))
            << m.UltimoError().descripcion.toStdString();
        ASSERT_TRUE(m.Crear());
        m.Remitente = "caja@rendalia.test";
        ASSERT_TRUE(m.AgregarDestinatario("cliente@destino.test"));
        m.Motivo = "Cortado";
        m.MensajeTexto = QString(largo, 'z');
        EXPECT_FALSE(m.Enviar());
        EXPECT_FALSE(m.FinDelMensajeEnviado());
        EXPECT_FALSE(esperoConfirmacion);
        EXPECT_EQ(m.UltimoError().numero, ErrorCorreo::Transporte) << m.UltimoError().descripcion.toStdString();
        EXPECT_EQ(m.UltimoError().descripcion,
                  QString::fromUtf8("Se cortó la conexión con el servidor de correo %1 y el mensaje no llegó.").arg(servidor));
    }
    EXPECT_TRUE(QDir(buzon.path()).entryList({"msg_*.json", "callado_*.json"}).isEmpty());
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
