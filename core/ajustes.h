#pragma once
// Deployment settings that used to be built into the program (database
// logins, the statistics database, the remote servers, the supervisor login).
// Each keeps its old value as default and can be changed without a new build:
// the environment variable RENDALIA_<KEY> wins, then the key of section
// [Rendalia] of "qt517kd.ini" in the data folder, then the default.

#include <QString>

namespace Ajustes {
QString Valor(const QString& clave, const QString& defecto);

// Database login of a session: the database's own name unless configured.
QString UsuarioBaseDatos(const QString& baseDatos);   // USUARIO_BD
QString ClaveBaseDatos(const QString& baseDatos);     // CLAVE_BD
// Statistics database: its name is also its login and password by default.
QString BaseEstadisticas();                           // BASE_ESTADISTICAS
QString UsuarioEstadisticas();                        // USUARIO_ESTADISTICAS
QString ClaveEstadisticas();                          // CLAVE_ESTADISTICAS
// Remote servers of the company group and their default database word.
QString ServidorRemoto();                             // SERVIDOR_REMOTO
QString ServidorRemotoAlterno();                      // SERVIDOR_REMOTO_ALTERNO
QString PalabraBaseRemota();                          // BASE_REMOTA
// Login name that counts as the family's supervisor in the access log.
QString UsuarioSupervisor();                          // USUARIO_SUPERVISOR
// Default user and password of the INI branch of start-up.
QString UsuarioIni();                                 // USUARIO_INI
QString ClaveIni();                                   // CLAVE_INI
// Maker's web address shown in the connection dialog.
QString SitioFabricante();                            // SITIO_FABRICANTE
}
