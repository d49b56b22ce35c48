#pragma once
// A desk with no program for any file type: while it lives, an "xdg-open"
// first on PATH answers as the real one does there (its English words on
// stderr, over more than one line; status 3). EscritorioSinAbridor: a desk
// with no xdg-open at all.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

struct EscritorioSinProgramas {
    QTemporaryDir bin;
    QByteArray path = qgetenv("PATH");

    EscritorioSinProgramas() {
        QFile f(bin.filePath("xdg-open"));
        if (f.open(QIODevice::WriteOnly)) {
            f.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                    "echo \"Try 'xdg-open --help' for more information.\" >&2\nexit 3\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    }
    ~EscritorioSinProgramas() { qputenv("PATH", path); }

    // Lets the event loop run until `listo` holds (the openers ended and told
    // it); a minute at most (or `ms`), so a broken program fails instead of
    // hanging.
    template <typename F>
    static void EsperarHasta(F listo, int ms = 60000) {
        QElapsedTimer reloj;
        reloj.start();
        while (!listo() && reloj.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }

    // The English the openers may say, which no box shows.
    static QStringList Ingles() {
        return {"no method available", "xdg-open --help", "No such file", "execve", "Permission denied"};
    }
};

// A desk without the opener itself: while it lives, the PATH holds only an
// empty folder, so "xdg-open" cannot even start.
struct EscritorioSinAbridor {
    QTemporaryDir bin;
    QByteArray path = qgetenv("PATH");

    EscritorioSinAbridor() { qputenv("PATH", bin.path().toLocal8Bit()); }
    ~EscritorioSinAbridor() { qputenv("PATH", path); }
};
