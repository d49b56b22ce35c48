#pragma once
// A tax-authority QR read back from a picture as a phone would (zbarimg).

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

inline QString Zbarimg() { return QStandardPaths::findExecutable("zbarimg"); }

// The JSON object the authority's address carries in the PNG `png`; empty
// when none is read. `leido` gets the raw text read.
inline QJsonObject LeerQrAfip(const QString& png, QString& leido) {
    QProcess lector;
    lector.start(Zbarimg(), {"--raw", "-q", png});
    if (!lector.waitForFinished(60000)) return {};
    leido = QString::fromUtf8(lector.readAllStandardOutput()).trimmed();
    const QString prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
    if (!leido.startsWith(prefijo)) return {};
    return QJsonDocument::fromJson(QByteArray::fromBase64(leido.mid(prefijo.size()).toLatin1())).object();
}
