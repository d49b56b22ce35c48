#pragma once
// Session state shared by every form: the connections, the logged user, the
// cash box and the configuration values the start-up loads. One instance,
// owned by main() (a local object that ends before the application object),
// so the connections close while Qt SQL still lives; gSesion() reaches that
// owner and never owns it.

#include "conexiondatos.h"
#include "moneda.h"
#include "sentencias_sql.h"

#include <QString>

struct Sesion {
    // The first one made becomes the session gSesion() reaches.
    Sesion();
    // Closes every connection (and its reading companion) and lets go.
    ~Sesion();
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;
    void CerrarConexiones();

    ConexionDatos conexion;              // gConexion
    ConexionDatos conexionEstadisticas;  // gConexionEstadisticas
    ConexionDatos conexionRemota;        // gConexionRemota
    ConexionDatos conexionConsulta;      // the look-ups' own connection (UsarUDBC)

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

    // Written by start-up, in this order.
    qint64 colorLetra = 0;          // gColorLetra, as RGB(r,g,b) = r + g*256 + b*65536
    qint64 colorFondo = 0xFFFFFF;   // gColorFondo
    int flatToolbars = 1;           // gFlatToolbars
    QString menu;                   // gMenu
    QString dsnReportes;            // gDsnReportes (never carries a password)
    int timeOut = 45;               // gTimeOut, seconds
    int estiloSkin = 4;             // gEstiloSkin
    QString archivoAyuda;           // the application's help file

    // Configuration load: flags and texts every form reads.
    bool mostrarStockEnConsultas = false;  // gMostrarStockEnConsultas
    QString tituloClientes;                // gTituloClientes
    QString tituloProveedores;             // gTituloProveedores
    QString archivoDocTareas;              // gArchivoDocTareas
    bool exigeClaveConsultaLike = false;   // gExigeClaveConsultaLike
    bool usaConsultaLike = false;          // gUsaConsultaLike
    bool confidencialidad = false;         // gConfidencialidad
    bool usaMultiplesMonedas = false;      // gUsaMultiplesMonedas
    bool usaFacturaProforma = false;       // gUsaFacturaProforma
    bool usaCCosto = false;                // gUsaCCosto
    bool usaStockUdKg = false;             // gUsaStockUdKg
    QString clasesPrecioUsuario;           // gClasesPrecioUsuario
    QString unidadM3, unidadBL, unidadKG;  // gUnidadM3, gUnidadBL, gUnidadKG
    int periodo = 0;                       // gPeriodo
    bool razonSocialPorUneg = false;       // gRazonSocialPorUneg
    bool validaCodigoBarra = false;        // gValidaCodigoBarra
    bool moduloOrdenDeTrabajo = true;      // gModuloOrdenDeTrabajo
    bool vModificaCPrecio = false;         // gVModificaCPrecio
    bool cModificaCPrecio = false;         // gCModificaCPrecio
    bool maderera = false;                 // gMaderera
    QString madTiras, madP2, madML, madM2, madHojas, madMLP2, madM2P2, madMLM2; // gMad*
    QString cuentaCtroDist;                // gCuentaCtroDist
    Moneda maxDto;                         // gMaxDto
    Moneda maxDtoProforma;                 // gMaxDtoProforma
    bool pideClaveStockNeg = false;        // gPideClaveStockNeg
    bool pideClaveMarkUpBase = false;      // gPideClaveMarkUpBase
    bool pideClaveLimiteCredito = false;   // gPideClaveLimiteCredito
    bool bloqueoActivo = false;            // gBloqueoActivo
    bool asignaLoteIng = false;            // gAsignaLoteIng
    bool asignaLoteIngOp = false;          // gAsignaLoteIngOp
    int condicionIvaEmpresa = 0;           // gCondicionIvaEmpresa
    QString condicionIvaEmpresaTexto;      // gCondicionIvaEmpresaTexto
    QString topDefault;                    // gTopDefault
};

// The owner's session. A program that made none (a tool, a benchmark) gets
// one made on first use and ended with the application object (or never,
// without one): no static object holds a connection.
Sesion& gSesion();
// The session connection (gConexion).
inline ConexionDatos& gConexion() { return gSesion().conexion; }
// Name of the running program (stored in access, error and audit rows).
QString NombrePrograma();
