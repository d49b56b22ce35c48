#pragma once
// The stock sqlite3 shell on a database file: what any other tool finds in
// it, with the engine's own functions and nothing of the program's.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

struct SalidaShellSqlite {
    bool hallado = false; // the shell is installed
    int codigo = -1;
    QString salida; // standard output and error, trimmed
};

inline SalidaShellSqlite ShellSqlite(const QString& archivo, const QString& sql) {
    SalidaShellSqlite r;
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    r.hallado = !shell.isEmpty();
    if (!r.hallado) return r;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(shell, {"-batch", "-bail", "-cmd", ".timeout 15000", archivo, sql});
    if (!p.waitForFinished(120000)) p.kill();
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.salida = QString::fromUtf8(p.readAll()).trimmed();
    return r;
}
