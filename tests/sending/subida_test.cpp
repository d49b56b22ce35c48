// The HTTPS upload against a loopback host with the test CA.

#include "cartel.h"
#include "dialogos_guion.h"
#include "pares.h"
#include "registro_errores.h"
#include "subida_https.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SubidaPar : public ::testing::Test {
protected:
    void SetUp() override {
        dialogos = std::make_shared<DialogosGuion>();
        InstalarDialogos(dialogos);
        const Certificados& c = CertificadosPrueba();
        if (!c.error.isEmpty()) GTEST_SKIP() << c.error.toStdString();
        par = std::make_unique<Par>("https_par.py", QStringList{host.path(), c.cert, c.clave, c.certAjeno, c.claveAjena});
        if (!par->Listo()) GTEST_SKIP() << "El servidor HTTPS de prueba no arranca: " << par->Error().toStdString();
        qputenv("RENDALIA_ENVIO_CA", c.ca.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("RENDALIA_ENVIO_CA"); }

    QString Url(int i) { return QString("https://localhost:%1/uploadvb6.aspx").arg(par->Puertos()[i]); }
    QByteArray Leer(const QString& n) {
        QFile f(host.filePath(n));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    std::shared_ptr<DialogosGuion> dialogos;
    QTemporaryDir host, local;
    std::unique_ptr<Par> par;
};

TEST_F(SubidaPar, CuerpoExactoConElTextoDelLimiteEnElArchivo) {
    // The file holds a would-be boundary; the request's boundary must differ
    // and the bytes travel unchanged.
    const QByteArray contenido = QByteArray("-----------------------------ABC\r\n--x--\r\n") + QByteArray(300, '\0') + "fin";
    const QString ruta = local.filePath(QString::fromUtf8("Año 2025.pdf"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    const auto r = SubidaHttps::SubirArchivoHTTPS(Url(0), ruta, "/Clientes/123/202503/DOCUMENTO_TMP_1.pdf");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(dialogos->mostrados.isEmpty());
    const QJsonObject peticion = QJsonDocument::fromJson(Leer("peticion_001.json")).object();
    EXPECT_EQ(peticion["path"].toString(), "/uploadvb6.aspx?ruta_destino=%2FClientes%2F123%2F202503%2FDOCUMENTO_TMP_1.pdf");
    const QJsonObject cab = peticion["headers"].toObject();
    const QString tipo = cab["Content-Type"].toString();
    ASSERT_TRUE(tipo.startsWith("multipart/form-data; boundary=---------------------------"));
    EXPECT_EQ(cab["Cache-Control"].toString(), "no-cache");
    const QByteArray boundary = tipo.section("boundary=", 1).toLatin1();
    EXPECT_FALSE(contenido.contains(boundary));
    const QByteArray esperado = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"archivo\"; filename=\"A\xF1o 2025.pdf\"\r\n" +
                                "Content-Type: application/octet-stream\r\n\r\n" + contenido + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(Leer("peticion_001.bin"), esperado);
}

TEST_F(SubidaPar, NoConfiableFallidoYFaltanteDanFalsoConSuMensaje) {
    const QString ruta = local.filePath("a.pdf");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    struct Caso {
        const char* nombre;
        QString url, archivo, destino, prefijo;
    };
    const Caso casos[] = {
        {"certificado de otra autoridad", Url(1), ruta, "/a",
         QString::fromUtf8("Se produjo un error: El servidor de subida localhost:%1 no ofrece una conexión segura válida.")
             .arg(par->Puertos()[1])},
        {"el host responde 500", Url(0), ruta, "/falla", "Error en la subida: 500 - FALLA"},
        {"archivo faltante", Url(0), local.filePath("no.pdf"), "/a", "Error: El archivo especificado no existe: "},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->mostrados.clear();
        const auto r = SubidaHttps::SubirArchivoHTTPS(k.url, k.archivo, k.destino);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        EXPECT_TRUE(dialogos->mostrados[0].texto.startsWith(k.prefijo)) << dialogos->mostrados[0].texto.toStdString();
        EXPECT_EQ(dialogos->mostrados[0].titulo, "Error");
    }
    // Only the 500 request reached the host: the untrusted one never sent its body.
    EXPECT_EQ(QDir(host.path()).entryList({"peticion_*.bin"}).size(), 1);
}

// The banner as the upload sees it: its lines, and a Cancel pressed after
// some steps when asked.
class CartelContado : public Cartel {
public:
    int pasosHastaCancelar = -1; // -1: never
    // Counted only once this holds (unset: from the start).
    std::function<bool()> contarDesde;
    int pasos = 0, inicios = 0, cierres = 0;
    QString titulo, primeraLinea, segundaLinea;
    void CartelInicio(const QString& t, int) override {
        ++inicios;
        titulo = t;
    }
    void CartelMostrar(bool& cancelado, const std::optional<QVariant>& l1, const std::optional<QVariant>& l2,
                       const std::optional<QVariant>&) override {
        if (l1 && primeraLinea.isEmpty()) primeraLinea = l1->toString();
        if (l2 && segundaLinea.isEmpty()) segundaLinea = l2->toString();
        cancelado = pasosHastaCancelar >= 0 && (!contarDesde || contarDesde()) && ++pasos > pasosHastaCancelar;
    }
    void CartelCerrar() override { ++cierres; }
    void Siempre_Visible(bool) override {}
};

// A host that never answers: the upload waits with the banner (the caller's
// thread is never stuck in one call) and ends after the wait, or at the
// banner's Cancel with no message at all; the banner is closed either way
// and named the host with its port. Whether the host took the whole file
// tells the two apart: one that took it may have kept it (said so after the
// wait, flagged and worded for the caller after a Cancel pressed once the
// host held the file), one that never read it is a host that does not
// answer, told with the seconds since the upload began. The operator reads
// Spanish naming the host and port; curl's own words go to XQERR.LOG.
TEST_F(SubidaPar, HostQueNoRespondeSeDiceOSeCancela) {
    const QString chico = local.filePath("a.pdf"), grande = local.filePath("grande.pdf");
    {
        QFile f(chico);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        QFile g(grande);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(QByteArray(16 * 1024 * 1024, 'g')); // more than the link's buffers hold
    }
    auto cartel = std::make_shared<CartelContado>();
    InstalarCartel(cartel);
    const auto fin = qScopeGuard([] {
        InstalarCartel(nullptr);
        qunsetenv("RENDALIA_ENVIO_SEGUNDOS_SIN_RESPUESTA");
    });
    const QString servidor = QString("localhost:%1").arg(par->Puertos()[0]);
    struct Caso {
        const char* nombre;
        QString archivo, destino;
        bool cancelar, tomado;
    };
    const Caso casos[] = {{"tomado, sin respuesta", chico, "/calla", false, true},
                          {"tomado, cancelada", chico, "/calla", true, true},
                          {"sin leer, sin respuesta", grande, "/sinleer", false, false},
                          {"sin leer, cancelada", grande, "/sinleer", true, false}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        dialogos->mostrados.clear();
        *cartel = CartelContado{};
        cartel->pasosHastaCancelar = k.cancelar ? 5 : -1;
        // A file the host took is cancelled once the host holds it all.
        if (k.tomado)
            cartel->contarDesde = [this] { return !QDir(host.path()).entryList({"peticion_*.json"}).isEmpty(); };
        for (const QString& n : QDir(host.path()).entryList({"peticion_*"})) QFile::remove(host.filePath(n));
        const int espera = k.cancelar ? 30 : 1;
        qputenv("RENDALIA_ENVIO_SEGUNDOS_SIN_RESPUESTA", QByteArray::number(espera));
        const qint64 registroAntes = QFileInfo(RutaLogErrores()).size();
        QElapsedTimer reloj;
        reloj.start();
        const auto r = SubidaHttps::SubirArchivoHTTPS(Url(0), k.archivo, k.destino);
        const qint64 pasados = reloj.elapsed();
        // Only the host that read the file kept anything.
        EXPECT_EQ(QDir(host.path()).entryList({"peticion_*.bin"}).size(), k.tomado ? 1 : 0);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.cancelado, k.cancelar);
        EXPECT_EQ(r.incierto, k.tomado);
        EXPECT_EQ(cartel->titulo, "Subiendo archivo");
        EXPECT_TRUE(cartel->primeraLinea.startsWith("Subiendo " + QFileInfo(k.archivo).fileName()))
            << cartel->primeraLinea.toStdString();
        EXPECT_EQ(cartel->segundaLinea, "Servidor " + servidor);
        EXPECT_EQ(cartel->inicios, 1);
        EXPECT_EQ(cartel->cierres, 1);
        if (k.cancelar) {
            EXPECT_EQ(cartel->pasos, 6);
            EXPECT_EQ(r.error, k.tomado ? QString::fromUtf8("No se sabe si el archivo llegó al servidor de subida ") +
                                              servidor +
                                              QString::fromUtf8(": se dejó de esperar su respuesta después de enviarlo "
                                                                "entero.")
                                        : QString::fromUtf8("Se canceló la subida del archivo."));
            EXPECT_TRUE(dialogos->mostrados.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogos->mostrados.size(), 1);
        const QString texto = dialogos->mostrados[0].texto;
        EXPECT_EQ(texto, r.error);
        if (k.tomado) {
            EXPECT_EQ(texto, QString::fromUtf8("No se sabe si el archivo llegó al servidor de subida ") + servidor +
                                 QString::fromUtf8(": no respondió después de recibirlo."));
        } else {
            static const QRegularExpression forma(QString::fromUtf8(
                R"(^Se produjo un error: El servidor de subida (\S+) no responde: pasaron (\d+) segundos desde que empezó la subida sin que )"
                R"(tomara el archivo\.$)"));
            const auto m = forma.match(texto);
            ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
            EXPECT_EQ(m.captured(1), servidor);
            EXPECT_GE(m.captured(2).toInt(), espera);
            EXPECT_LE(m.captured(2).toLongLong() * 1000, pasados);
        }
        QFile log(RutaLogErrores());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(registroAntes);
        const QString registro = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(registro.contains(texto + " [")) << registro.toStdString();
    }

}

} // namespace
