#pragma once
// Session state shared by every form: the connections, the logged user, the
// cash box and the configuration values the start-up loads. One instance.

#include "conexiondatos.h"
#include "sentencias_sql.h"

#include <QString>

struct Sesion {
    ConexionDatos conexion;              // gConexion
    ConexionDatos conexionEstadisticas;  // gConexionEstadisticas
    ConexionDatos conexionRemota;        // gConexionRemota

    QString usuario;             // gUsuario
    QString password;            // gPassword (never logged)
    QString caja;                // gCaja
    QString unidadNegocio;       // gUNegocio
    QString pcUsuario;           // gPcUsuario
    bool administrador = false;  // gAdministrador
    QString parametroAdicional;  // gParametroAdicional

    QString tablaConfiguracion;  // gTablaConfiguracion
    QString cantidadDecimales;   // gCantidadDecimales
    bool utilizarFechaDia = false; // gUtilizarFechaDia

    CamposValores camposValores; // gCamposValores
};

Sesion& gSesion();
// The session connection, as the Parts call it.
inline ConexionDatos& gConexion() { return gSesion().conexion; }
// Name of the running program (stored in access, error and audit rows).
QString NombrePrograma();
