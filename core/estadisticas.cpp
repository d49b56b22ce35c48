/*
 * Opens the session's two secondary connections, to the statistics database and to a remote one,
 * both with the main connection's provider. ConectaEstadisticas should run first, since it sets
 * the session time-out that ConexionBaseRemota applies when it tries the configured servers. Those
 * servers' keys are also read from the statistics configuration. With an explicit server, the
 * outcome is recorded in the terminal's row through the main connection.
 */
#include "estadisticas.h"

#include "acceso.h"
#include "ajustes.h"
#include "configuracion.h"
#include "dialogos.h"
#include "puerta_eventos.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "soporte_sesion.h"
#include "utilidades.h"
#include "util_general.h"

#include <QCoreApplication>
#include <functional>

namespace {

constexpr int kTiempoDefecto = 45;
constexpr int kTiempoRemoto = 360;

// Programs whose changes leave master data pending for an unreachable terminal.
const QStringList kProgramasClientes{"CLIPRO"};
const QStringList kProgramasTablas{"TABLAS", "VENDEDORES"};
const QStringList kProgramasArticulos{"ARTICULOS", "ARTICULOS2", "PLANILLA", "PLANILLA2"};

// A step of the remote connection: Retry runs it again, anything else
// leaves the routine.
bool Paso(const std::function<void()>& f) {
    // The whole step runs again on each retry, so f must be repeatable. The steps passed here are
    // updates that assign values outright, and running one twice does no harm.
    for (;;) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            const ErrorApp err = ErrorDeExcepcion(e);
            if (MuestraError(err, Estilo::ReintentarCancelar, "Conexion Base Remota") != Respuesta::Reintentar)
                return false;
        }
    }
}

// Fills in the connection data and tries to connect. The result is not returned: callers ask
// r.Conectado().
void PrepararRemota(ConexionDatos& r, const QString& servidor, const QString& base, const QString& usuario,
                    const QString& clave) {
    r.Proveedor = gConexion().ProveedorActivo();
    r.Servidor = ServidorConexion(servidor.trimmed());
    r.BaseDatos = base.trimmed();
    r.Usuario = usuario.trimmed();
    r.Clave = clave.trimmed();
    DejarPasarEventos();
    ConectarExistente(r);
}

} // namespace

void ConectaEstadisticas() {
    Sesion& s = gSesion();
    ConexionDatos& e = s.conexionEstadisticas;
    // Set before anything can fail, so an unreachable server or a missing table leaves the
    // default.
    s.timeOut = kTiempoDefecto;
    if (e.Conectado()) e.Desconectar();
    e.Proveedor = gConexion().ProveedorActivo();
    e.Servidor = gConexion().Servidor;
    e.BaseDatos = Ajustes::BaseEstadisticas();
    e.Usuario = Ajustes::UsuarioEstadisticas();
    e.Clave = Ajustes::ClaveEstadisticas();
    if (ConectarExistente(e)) {
        try {
            // A statistics database without its table is as good as none.
            if (e.ExisteTabla("TA_CONFIGURACION")) {
                const double v = ValorNumerico(CfgXQ("TimeOut"));
                // Values outside the 16-bit range are ignored and leave 45: 90000 does, while 120
                // is taken. The check also keeps the cast to int within range.
                if (v >= -32768 && v <= 32767) s.timeOut = static_cast<int>(v);
                // A zero is written back as a row of the group "BaseDeDatos"; the session itself
                // still ends with 45, through the last check below.
                if (s.timeOut == 0) GrabaCfgXQ("TimeOut", 0, QString(), false, "BaseDeDatos", true);
            }
        } catch (const std::exception&) {
            // Undoes a value already taken, such as the 0 set just before a failing write.
            s.timeOut = kTiempoDefecto;
        }
    }
    // Zero or negative: no usable time-out was configured.
    if (s.timeOut <= 0) s.timeOut = kTiempoDefecto;
}

bool ConexionBaseRemota(const QString& servidor, const QString& baseDatos, const QString& usuario,
                        const QString& password, const QString& terminal, const QString& puerto) {
    if (puerto.trimmed() == "3306") return false;
    Sesion& s = gSesion();
    ConexionDatos& r = s.conexionRemota;
    // The connection object belongs to the session and is reused, so the previous link is closed
    // before its data change.
    if (r.Conectado()) r.Desconectar();

    if (servidor.isEmpty()) {
        struct Opcion {
            QString sufijo;
            QString servidorDefecto;
        };
        // The suffix picks the set of keys: the first pass reads grserver, grdbname, gruser and
        // grpass, the second grServer1, grdbname1, gruser1 and grpass1. The differing capitals do
        // not matter, as keys are compared without regard to case.
        const Opcion opciones[] = {{"", Ajustes::ServidorRemoto()}, {"1", Ajustes::ServidorRemotoAlterno()}};
        for (const Opcion& o : opciones) {
            const QString palabra = Ajustes::PalabraBaseRemota();
            const QString claves[4] = {(o.sufijo.isEmpty() ? "grserver" : "grServer") + o.sufijo, "grdbname" + o.sufijo,
                                       "gruser" + o.sufijo, "grpass" + o.sufijo};
            const QString defectos[4] = {o.servidorDefecto, palabra, palabra, palabra};
            QString valores[4];
            for (int i = 0; i < 4; ++i) {
                valores[i] = CfgXQ(claves[i]);
                // A missing key reads as a blank, so it is caught here together with an empty
                // value. A stored value is never overwritten.
                if (valores[i].trimmed().isEmpty()) {
                    GrabaCfgXQ(claves[i], defectos[i], QString(), false, "DATOS", true);
                    valores[i] = defectos[i];
                }
            }
            // The attempt uses the session's time-out, so the second choice is not held up by the
            // long one; kTiempoRemoto is set once connected.
            r.FijarTiempoEspera(s.timeOut);
            PrepararRemota(r, valores[0], valores[1], valores[2], valores[3]);
            if (r.Conectado()) {
                r.FijarTiempoEspera(kTiempoRemoto);
                return true;
            }
        }
        return false;
    }

    PrepararRemota(r, servidor, baseDatos, usuario, password);
    const QString codigo = Utilidades::FormatoCodigo(terminal);
    ConexionDatos& c = gConexion();
    if (r.Conectado()) {
        r.FijarTiempoEspera(kTiempoRemoto);
        if (!terminal.isEmpty() &&
            !Paso([&] { c.Ejecutar("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = ?", {codigo}); }))
            return false;
        return true;
    }
    if (terminal.isEmpty()) return false;
    // The terminal is marked as disconnected before its pending flags are set. If the operator
    // gives up here, no flag is written. The server's date is read again on each retry.
    if (!Paso([&] {
            c.Ejecutar("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = ? WHERE CODIGO = ?",
                       {FechaServidor(), codigo});
        }))
        return false;
    const QString programa = NombrePrograma();
    QString pendiente;
    // The running program decides what the terminal must be sent later: VENDEDORES, for example,
    // sets PEND_TABLAS alone. A program in none of the lists leaves the flags as they were.
    if (kProgramasClientes.contains(programa, Qt::CaseInsensitive)) pendiente = "PEND_CLIENTES = 1, PEND_PROVEEDORES = 1";
    else if (kProgramasTablas.contains(programa, Qt::CaseInsensitive)) pendiente = "PEND_TABLAS = 1";
    else if (kProgramasArticulos.contains(programa, Qt::CaseInsensitive)) pendiente = "PEND_ARTICULOS = 1, PEND_PRECIOS = 1";
    // The result is not looked at, because the answer is false either way: there is no remote
    // connection.
    if (!pendiente.isEmpty())
        Paso([&] { c.Ejecutar("UPDATE V_TA_TPV SET " + pendiente + " WHERE CODIGO = ?", {codigo}); });
    return false;
}
