#include "servidor_propio.h"

#include <QProcessEnvironment>

namespace {
const QString kScript = QStringLiteral(RENDALIA_PG_PRUEBA);
}

bool ServidorPropio::Iniciar() {
    QProcess p;
    // Durable from the start: the test servers' speed options (no fsync, commits
    // acknowledged before they are written) lose acknowledged commits when the
    // server stops as a crash would, and a test compares what the program
    // reported with what the server kept.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("RENDALIA_PG_DURADERO", "1");
    p.setProcessEnvironment(e);
    p.start("bash", {kScript, "start"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return false;
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& par : salida.simplified().split(' ')) {
        if (par.startsWith("RENDALIA_PG=")) servidor = par.mid(12);
        if (par.startsWith("RENDALIA_PG_DIR=")) carpeta = par.mid(16);
    }
    return !servidor.isEmpty() && !carpeta.isEmpty();
}

bool ServidorPropio::IniciarConBase(const QString& base, ConexionDatos& c) {
    if (!Iniciar()) return false;
    {
        ConexionDatos admin;
        admin.Servidor = servidor;
        admin.Usuario = "postgres";
        admin.BaseDatos = "postgres";
        if (!admin.Conectar()) return false;
        admin.Ejecutar("CREATE DATABASE " + base);
    }
    c.Desconectar();
    c.Servidor = servidor;
    c.Usuario = "postgres";
    c.Clave.clear();
    c.BaseDatos = base;
    return c.Conectar();
}

bool ServidorPropio::PgCtl(const QStringList& orden) {
    QProcess p;
    p.start("bash", QStringList{"-c",
                                "bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1); "
                                "if [ \"$(id -u)\" = 0 ]; then runuser -u postgres -- \"$bin/pg_ctl\" \"$@\"; "
                                "else \"$bin/pg_ctl\" \"$@\"; fi",
                                "_", "-D", carpeta + "/datos", "-l", carpeta + "/servidor.log", "-w"} +
                        orden);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

bool ServidorPropio::Arrancar() {
    // "start" does not reuse the options of the first start, as "restart" does.
    return PgCtl({"-o", "-p " + servidor.section(':', 1) + " -k " + carpeta + " -c listen_addresses=127.0.0.1", "start"});
}

ServidorPropio::~ServidorPropio() {
    if (carpeta.isEmpty()) return;
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("RENDALIA_PG_DIR", carpeta);
    p.setProcessEnvironment(e);
    p.start("bash", {kScript, "stop"});
    p.waitForFinished(60000);
}
