#pragma once
// A printed PDF as pdftotext -layout reads it (the tests skip without the tool).

#include <algorithm>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

inline QString TextoPdfLayout(const QString& archivo) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", archivo, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The least height of a PDF's words as pdftotext -bbox boxes them (about
// 1.16 times the letters' size in points).
inline double AltoMinimoPalabrasPdf(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    static const QRegularExpression palabra(R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">)re");
    double menor = 1e9;
    for (auto it = palabra.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        menor = std::min(menor, m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    return menor;
}
