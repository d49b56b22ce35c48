#include "carpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QString ConBarra(QString c) {
    if (!c.endsWith('/')) c += '/';
    return c;
}
}

namespace Carpetas {

QString Programa() {
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                               : QDir::currentPath();
    return ConBarra(dir);
}

QString Datos() {
    QString dir = qEnvironmentVariable("RENDALIA_DATOS").trimmed();
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share";
        dir += "/Rendalia";
    }
    QDir().mkpath(dir);
    return ConBarra(dir);
}

QString ArchivoDatos(const QString& nombre) {
    const QString destino = Datos() + nombre;
    if (!QFileInfo::exists(destino)) {
        for (const QString& origen : {Programa() + nombre, QString(":/semillas/") + nombre}) {
            if (QFileInfo::exists(origen)) {
                if (QFile::copy(origen, destino))
                    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
                break;
            }
        }
    }
    return destino;
}

QString TemporalSistema() {
    QString dir = qEnvironmentVariable("TMPDIR").trimmed();
    if (dir.isEmpty()) dir = QDir::tempPath();
    return ConBarra(dir);
}

QString TemporalPrivada() {
    const QString dir = TemporalSistema() + QString("rendalia-%1").arg(getuid());
    QDir().mkpath(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return ConBarra(dir);
}

} // namespace Carpetas
