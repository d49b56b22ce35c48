/*
 * Starts Python peer servers as child processes and makes the certificates they present. A peer
 * announces itself with a line holding LISTO and its ports; the constructor waits for that line,
 * and the destructor ends the process. The certificates come from openssl and are shared by all
 * callers in the program. Failures are kept as text rather than thrown, so the caller has to look
 * at Listo() or the error before using a peer.
 */
#include "pares.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

QString Python() { return QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }
QString RutaPar(const QString& nombre) { return QString(PARES_DIR) + "/" + nombre; }

// The zeroed address leaves the port at 0, which asks the system to pick one, and getsockname
// reads it back. Closing the socket frees it again, so the port is known to be free only at that
// moment.
int PuertoLibre() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    const bool tomado = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) == 0;
    ::close(s);
    return tomado ? ntohs(a.sin_port) : 0;
}

namespace {

// A program that does not start, runs past 60 seconds or exits with a code other than 0 counts as
// failure. The error then holds the whole command and its output.
bool Openssl(const QStringList& args, QString& error) {
    QProcess p;
    p.start("openssl", args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        error = "openssl " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString();
        return false;
    }
    return true;
}

// Every file name begins with nombre, so two authorities can share a folder. The steps depend on
// each other: the authority's own certificate, then the server's key and request, then the
// signature over it; the first failure stops the rest.
bool Autoridad(const QString& dir, const QString& nombre, QString& ca, QString& cert, QString& clave, QString& error) {
    ca = dir + "/" + nombre + "_ca.crt";
    const QString caClave = dir + "/" + nombre + "_ca.key";
    cert = dir + "/" + nombre + "_srv.crt";
    clave = dir + "/" + nombre + "_srv.key";
    const QString csr = dir + "/" + nombre + "_srv.csr", ext = dir + "/" + nombre + "_ext.cnf";
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Both names are listed so that a client checking the host accepts localhost as well as
    // 127.0.0.1.
    f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
            "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    f.close();
    // -nodes leaves the keys without a passphrase, so nothing stops to ask for one.
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    return Openssl(QStringList{"req", "-x509"} + ec + QStringList{"-keyout", caClave, "-out", ca, "-days", "3", "-subj",
                                                                   "/CN=Rendalia prueba " + nombre},
                   error) &&
           Openssl(QStringList{"req"} + ec + QStringList{"-keyout", clave, "-out", csr, "-subj", "/CN=localhost"}, error) &&
           Openssl({"x509", "-req", "-in", csr, "-CA", ca, "-CAkey", caClave, "-CAcreateserial", "-out", cert, "-days",
                    "3", "-extfile", ext},
                   error);
}

} // namespace

const Certificados& CertificadosPrueba() {
    // Made once for the program, so in a folder that outlives the test that
    // made them (each test's TMPDIR is given back after it): the program's own
    // HOME, itself a throw-away folder.
    static QTemporaryDir dir(QDir(qEnvironmentVariable("HOME", QDir::tempPath())).filePath("certificados-XXXXXX"));
    static Certificados c = [] {
        Certificados r;
        if (QStandardPaths::findExecutable("openssl").isEmpty()) {
            r.error = "openssl no esta instalado (apt-get install openssl)";
            return r;
        }
        if (!Autoridad(dir.path(), "propia", r.ca, r.cert, r.clave, r.error)) return r;
        // An openssl failure here still reaches the caller through r.error, which IniciarPares
        // checks.
        Autoridad(dir.path(), "ajena", r.caAjena, r.certAjeno, r.claveAjena, r.error);
        return r;
    }();
    return c;
}

Par::Par(const QString& script, const QStringList& argumentos) : proceso_(std::make_unique<QProcess>()) {
    // Kept apart so that warnings on the error channel cannot land inside the LISTO line.
    proceso_->setProcessChannelMode(QProcess::SeparateChannels);
    proceso_->start(Python(), QStringList{RutaPar(script)} + argumentos);
    if (!proceso_->waitForStarted(10000)) {
        error_ = script + " no pudo iniciarse: " + proceso_->errorString();
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    QByteArray salida;
    while (reloj.elapsed() < 30000) {
        if (!proceso_->waitForReadyRead(200) && proceso_->state() == QProcess::NotRunning) break;
        salida += proceso_->readAllStandardOutput();
        const int i = salida.indexOf("LISTO");
        // Output may arrive in pieces, so the line counts only once its end is there; otherwise
        // "LISTO 21" could be taken for a port when 2121 was on its way. "LISTO 2121 2122" gives
        // the ports 2121 and 2122.
        if (i >= 0 && salida.indexOf('\n', i) > 0) {
            const QList<QByteArray> partes = salida.mid(i, salida.indexOf('\n', i) - i).trimmed().split(' ');
            for (int k = 1; k < partes.size(); ++k) puertos_ << partes[k].toInt();
            listo_ = true;
            return;
        }
    }
    // Reached when the process ends early or 30 seconds pass without the line.
    error_ = script + " no pudo iniciarse: " + QString::fromLocal8Bit(proceso_->readAllStandardError());
}

Par::~Par() {
    if (proceso_->state() == QProcess::NotRunning) return;
    // Closing its input is the request to end. The peer has 5 seconds for it before being killed.
    proceso_->closeWriteChannel();
    if (!proceso_->waitForFinished(5000)) {
        proceso_->kill();
        proceso_->waitForFinished(2000);
    }
}

QString ParesDeEnvio::IniciarPares() {
    const Certificados& cert = CertificadosPrueba();
    if (!cert.error.isEmpty()) return cert.error;
    smtp = std::make_unique<Par>("smtp_par.py", QStringList{buzon.path(), cert.cert, cert.clave, cert.certAjeno, cert.claveAjena});
    if (!smtp->Listo()) return "El servidor SMTP de prueba no arranca: " + smtp->Error();
    https = std::make_unique<Par>("https_par.py", QStringList{host.path(), cert.cert, cert.clave, cert.certAjeno, cert.claveAjena});
    if (!https->Listo()) return "El servidor HTTPS de prueba no arranca: " + https->Error();
    // Set only once both peers are up. The other authority is not passed on, so its certificate
    // has nothing to vouch for it. The variables hold for the whole process.
    qputenv("RENDALIA_CORREO_CA", cert.ca.toLocal8Bit());
    qputenv("RENDALIA_ENVIO_CA", cert.ca.toLocal8Bit());
    return {};
}
