#pragma once
// The statistics connection (where every session takes its command
// time-out) and the remote connection to another database of the group.

#include <QString>

// Opens gConexionEstadisticas on the session's server and sets gTimeOut
// (45 unless the statistics key "TimeOut" says otherwise). Never fails:
// an unreachable statistics database leaves 45.
void ConectaEstadisticas();

// Opens gConexionRemota: on the given server, or (server empty) on the
// configured first and then second choice, writing missing keys with their
// defaults. With a terminal code, the terminal's state in V_TA_TPV is
// recorded. Port "3306": false at once.
bool ConexionBaseRemota(const QString& servidor, const QString& baseDatos, const QString& usuario,
                        const QString& password, const QString& terminal, const QString& puerto);
