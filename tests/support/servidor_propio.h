#pragma once
// A PostgreSQL server of one test's own, so stopping it (gently or as a
// crash would) disturbs no other test program running beside it. It runs
// with the server's durable defaults (fsync, synchronous commits), from its
// first start and after every restart: a commit it acknowledged outlives an
// immediate stop, so what a program reported can be compared with what it kept.

#include "conexiondatos.h"

#include <QProcess>
#include <QString>
#include <QStringList>

class ServidorPropio {
public:
    bool Iniciar();
    // Starts it, makes the database `base` and connects `c` to it (user postgres).
    bool IniciarConBase(const QString& base, ConexionDatos& c);
    // pg_ctl on this server's data folder ("-m", "immediate", "stop"...).
    bool PgCtl(const QStringList& orden);
    // Starts it again after a stop, on the same port.
    bool Arrancar();
    ~ServidorPropio();
    QString servidor, carpeta;
};
