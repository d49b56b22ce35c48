#pragma once
// Loopback peers of the sending tests: a test CA with server certificates
// (openssl), and the Python servers of tests/sending/pares. A peer that
// cannot start makes its test skip with the reason; nothing passes silently.

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct Certificados {
    QString ca, cert, clave;               // the trusted test CA and its server certificate
    QString caAjena, certAjeno, claveAjena; // another authority's
    QString error;                          // why they could not be made
};
// Made once per test program.
const Certificados& CertificadosPrueba();

class Par {
public:
    // Starts a peer script with arguments; Listo() false and Error() set on failure.
    Par(const QString& script, const QStringList& argumentos);
    ~Par();
    bool Listo() const { return listo_; }
    QString Error() const { return error_; }
    QList<int> Puertos() const { return puertos_; }

private:
    std::unique_ptr<QProcess> proceso_;
    bool listo_ = false;
    QString error_;
    QList<int> puertos_;
};

// The send's two loopback peers, SMTP and HTTPS, with the test CA trusted
// by the program (RENDALIA_CORREO_CA, RENDALIA_ENVIO_CA).
struct ParesDeEnvio {
    // Empty when both answer; else why not, for the test to skip with.
    QString IniciarPares();

    QTemporaryDir buzon, host;
    std::unique_ptr<Par> smtp, https;
};

QString Python();
QString RutaPar(const QString& nombre);
// A loopback port nothing listens on: one taken from the system and let go
// (0 when none could be taken).
int PuertoLibre();
