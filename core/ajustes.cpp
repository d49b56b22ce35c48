/*
 * Resolves every deployment setting through Valor, which the named getters call with a fixed key
 * and default. Nothing is kept between calls, so each one looks at the environment again and then,
 * if need be, at the INI file.
 */
#include "ajustes.h"

#include "archivoini.h"

namespace Ajustes {

QString Valor(const QString& clave, const QString& defecto) {
    const QByteArray variable = "RENDALIA_" + clave.toUpper().toLatin1();
    // A variable that is set but empty still wins and gives an empty text.
    if (qEnvironmentVariableIsSet(variable.constData())) return qEnvironmentVariable(variable.constData());
    return ArchivoIni::LeerValor("qt517kd.ini", "Rendalia", clave, defecto);
}

QString UsuarioBaseDatos(const QString& baseDatos) { return Valor("USUARIO_BD", baseDatos); }
QString ClaveBaseDatos(const QString& baseDatos) { return Valor("CLAVE_BD", baseDatos); }

QString BaseEstadisticas() { return Valor("BASE_ESTADISTICAS", "XQ_ESTADISTICAS"); }
// The default is the configured database name, so changing BASE_ESTADISTICAS alone also changes
// this login and its password.
QString UsuarioEstadisticas() { return Valor("USUARIO_ESTADISTICAS", BaseEstadisticas()); }
QString ClaveEstadisticas() { return Valor("CLAVE_ESTADISTICAS", BaseEstadisticas()); }

QString ServidorRemoto() { return Valor("SERVIDOR_REMOTO", "replica-central"); }
QString ServidorRemotoAlterno() { return Valor("SERVIDOR_REMOTO_ALTERNO", "replica-alterna"); }
QString PalabraBaseRemota() { return Valor("BASE_REMOTA", "REPLICAGRUPO"); }

QString UsuarioSupervisor() { return Valor("USUARIO_SUPERVISOR", "SUPERVISOR TELVARA MC"); }
QString UsuarioIni() { return Valor("USUARIO_INI", "Telvara"); }
QString ClaveIni() { return Valor("CLAVE_INI", "orvenix"); }

QString SitioFabricante() { return Valor("SITIO_FABRICANTE", "https://rendalia.example/"); }

} // namespace Ajustes
