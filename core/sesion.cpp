#include "sesion.h"

#include <QCoreApplication>
#include <QFileInfo>

Sesion& gSesion() {
    static Sesion s;
    return s;
}

QString NombrePrograma() {
    if (QCoreApplication::instance()) {
        const QString n = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (!n.isEmpty()) return n;
    }
    return "Rendalia";
}
