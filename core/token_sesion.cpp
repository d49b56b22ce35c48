#include "token_sesion.h"

#include "carpetas.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

QString Carpeta() {
    const QString dir = Carpetas::TemporalPrivada() + "sesiones/";
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

QString Archivo(const QString& token) {
    return Carpeta() + QString::fromLatin1(QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

QString Normal(const QString& t) { return t.trimmed().toUpper(); }

void BorrarVencidos() {
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    QDir dir(Carpeta());
    for (const QString& nombre : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> lineas = f.readAll().split('\n');
        f.close();
        if (lineas.size() < 4 || lineas[3].toLongLong() < ahora) f.remove();
    }
}

} // namespace

namespace TokenSesion {

QString Emitir(const QString& usuario, const QString& baseDatos, const QString& servidor) {
    BorrarVencidos();
    QByteArray azar(32, 0);
    for (auto& b : azar) b = char(QRandomGenerator::system()->bounded(256));
    const QString token = QString::fromLatin1(azar.toHex());
    QSaveFile f(Archivo(token));
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const qint64 vence = QDateTime::currentSecsSinceEpoch() + kVigenciaSegundos;
    f.write((Normal(usuario) + "\n" + Normal(baseDatos) + "\n" + Normal(servidor) + "\n" + QString::number(vence) + "\n")
                .toUtf8());
    return f.commit() ? token : QString();
}

bool Consumir(const QString& token, const QString& usuario, const QString& baseDatos, const QString& servidor) {
    if (token.size() != 64) return false;
    for (QChar c : token)
        if (!c.isDigit() && (c < u'a' || c > u'f')) return false;
    QFile f(Archivo(token));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lineas = f.readAll().split('\n');
    f.close();
    // Consumed first: a token that cannot be removed is never accepted.
    if (!f.remove()) return false;
    if (lineas.size() < 4) return false;
    return QString::fromUtf8(lineas[0]) == Normal(usuario) && QString::fromUtf8(lineas[1]) == Normal(baseDatos) &&
           QString::fromUtf8(lineas[2]) == Normal(servidor) &&
           lineas[3].toLongLong() >= QDateTime::currentSecsSinceEpoch();
}

QString Recibido() {
    const QString t = qEnvironmentVariable(kVariable);
    qunsetenv(kVariable);
    return t;
}

} // namespace TokenSesion
