/*
 * Looks up workstation facts on request, keeping no state, and reduces an open request to one
 * cleaned target for the desktop.
 */
#include "infosistema.h"

#include "abrir_escritorio.h"
#include "carpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace InfoSistema {

QString NombrePC() { return QSysInfo::machineHostName(); }

QString UsuarioWindows() {
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty()) {
        // With USER unset, the account entry of the real uid supplies the name; without an entry
        // the result stays empty.
        if (const passwd* pw = getpwuid(getuid())) u = QString::fromLocal8Bit(pw->pw_name);
    }
    return u;
}

QString CarpetaTemporal() { return Carpetas::TemporalSistema(); }

bool EjecutarShell(const QString& verbo, const QString& archivo, const QString& parametros, const QString& carpeta) {
    const QString v = verbo.trimmed().toLower();
    if (!v.isEmpty() && v != "open") return false;
    QString destino = archivo.trimmed();
    // The size test stops a lone quote from counting as both ends.
    if (destino.startsWith('"') && destino.endsWith('"') && destino.size() >= 2) destino = destino.mid(1, destino.size() - 2);
    if (destino.isEmpty()) return false;
    Q_UNUSED(parametros);
    if (!carpeta.isEmpty() && QDir::isRelativePath(destino) && !destino.contains("://")) destino = QDir(carpeta).filePath(destino);
    // A desk with no program for the file's type says so, with its path.
    return AbrirConElEscritorio(destino, QCoreApplication::applicationName());
}

} // namespace InfoSistema
