#pragma once
// What the replication reads of the configuration, on the connection it is
// given (so a second operator's connection reads its own database): the
// TA_CONFIGURACION value by key in any group, one blank when the key is
// missing; whether a table goes to the company-group database; which flag of
// a point of sale withholds a table; and the login of each target.

#include <QString>

class ConexionDatos;

namespace Replicacion {

// Valor of the key (any group, key compared ignoring case); " " when missing,
// and then *aux is empty.
QString CfgEn(ConexionDatos& c, const QString& clave, QString* aux = nullptr);

// Whether changes of the table go to the company-group database
// (GRP_Deshabilitado, GRP_Tablas, GRP_CHECKS with the session's additional
// parameter).
bool TablaReplicable(ConexionDatos& c, const QString& tabla, const QString& parametroAdicional);

// Column of V_TA_TPV whose true value withholds the table from a point of
// sale: "OL_EXCEPTOARTICULOS" ... ; "" for TA_CONFIGURACION (always sent);
// QString() (null) for a table never sent to a point of sale.
QString ColumnaExcepcion(const QString& tabla);

// Login of a target database. The family logs in with the database name as
// user and password; deployments set RENDALIA_USUARIO_REPLICACION /
// RENDALIA_CLAVE_REPLICACION (or the same keys of the INI file) for every
// target, or USUARIO_TPV_<code> / CLAVE_TPV_<code> and USUARIO_GRUPO /
// CLAVE_GRUPO for one. An empty code means the company-group database.
QString UsuarioDestino(const QString& codigoTpv, const QString& base);
QString ClaveDestino(const QString& codigoTpv, const QString& base);

} // namespace Replicacion
