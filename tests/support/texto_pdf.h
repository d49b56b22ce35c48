#pragma once
// A printed PDF as pdftotext -layout reads it (the tests skip without the tool).

#include <algorithm>
#include <QProcess>
#include <QRegularExpression>
#include <QList>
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

// Every word of a printed PDF with its box, as pdftotext -bbox reads it
// (points from the page's top left corner), and the width of its pages.
struct CajaPdf {
    QString texto;
    double x0, y0, x1, y1;
    int pagina;
};
struct CajasPdf {
    QList<CajaPdf> palabras;
    double anchoPagina = 0;
    // The words reading `texto`, in reading order.
    QList<CajaPdf> Todas(const QString& texto) const {
        QList<CajaPdf> r;
        for (const CajaPdf& p : palabras)
            if (p.texto == texto) r << p;
        return r;
    }
};
inline CajasPdf LeerCajasPdf(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    CajasPdf r;
    static const QRegularExpression pagina(R"re(<page width="([\d.]+)")re");
    static const QRegularExpression palabra(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    if (const auto m = pagina.match(salida); m.hasMatch()) r.anchoPagina = m.captured(1).toDouble();
    int n = 0;
    for (auto it = palabra.globalMatch(salida); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == "<page ") {
            ++n;
            continue;
        }
        QString t = m.captured(5);
        t.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
        r.palabras << CajaPdf{t, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                 m.captured(4).toDouble(), n};
    }
    return r;
}
