#pragma once
// A printed PDF as pdftotext -layout reads it (the tests skip without the tool).

#include <QProcess>
#include <QStandardPaths>
#include <QString>

inline QString TextoPdfLayout(const QString& archivo) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", archivo, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
