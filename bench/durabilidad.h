#pragma once
// How durable each commit is on the database a benchmark measures, printed
// beside its save figures: the throw-away PostgreSQL server of the tests runs
// without fsync (scripts/pg-prueba; RENDALIA_PG_DURADERO=1 keeps the server's
// defaults), while SQLite syncs its log on every commit.

#include "conexiondatos.h"

#include <QString>

inline QString Durabilidad(ConexionDatos& c) {
    try {
        if (c.motor() == Motor::PostgreSQL) {
            const QString fsync = c.Escalar("SHOW fsync").toString();
            const QString sincronica = c.Escalar("SHOW synchronous_commit").toString();
            return QString("fsync=%1, synchronous_commit=%2%3")
                .arg(fsync, sincronica,
                     fsync == "off" || sincronica == "off" ? QString(": cada commit sin esperar al disco")
                                                           : QString(": cada commit espera al disco"));
        }
        static const char* const niveles[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
        const int nivel = c.Escalar("PRAGMA synchronous").toInt();
        return QString("journal_mode=%1, synchronous=%2%3")
            .arg(c.Escalar("PRAGMA journal_mode").toString(), nivel >= 0 && nivel < 4 ? niveles[nivel] : "?",
                 nivel >= 2 ? QString(": cada commit espera al disco") : QString(": sin esperar al disco en cada commit"));
    } catch (const std::exception&) {
        return "durabilidad desconocida";
    }
}
