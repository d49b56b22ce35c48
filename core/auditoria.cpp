#include "auditoria.h"

#include "infosistema.h"
#include "scripts_bd.h"
#include "sentencias_sql.h"
#include "sesion.h"
#include "utilidades.h"

void GrabaAccionComprobante(const QString& tc, const QString& idComprobante, QString& complemento, bool creacion,
                            bool modificacion, bool /*sinEfecto*/, const QString& textoLibre, const QString& cuenta,
                            bool esError) {
    if (complemento.isEmpty()) complemento = "0";
    try {
        ConexionDatos& c = gConexion();
        const QString accion = esError ? "ER" : creacion ? "A" : modificacion ? "M" : "B";
        const QString proceso = Utilidades::AjustarAncho(NombrePrograma().trimmed() + " " +
                                                         gSesion().parametroAdicional, 255);
        // The shared list, left empty afterwards like every statement built in it.
        CamposValores& lista = gSesion().camposValores;
        lista = CamposValores{
            {"TC", {}, Utilidades::FormatoCodigo(tc.trimmed(), 4)},
            {"IdComprobante", {}, idComprobante},
            {"IdComplemento", {}, complemento.trimmed().toLongLong()},
            {"Tipo_accion", {}, accion},
            {"FECHAHORA", {}, FechaServidor()},
            {"Usuario", {}, gSesion().usuario},
            {"PC", {}, InfoSistema::NombrePC()},
            {"SYSTEMUSER", {}, Utilidades::AjustarAncho(textoLibre, 255).trimmed()},
            {"Proceso", {}, proceso},
            {"ProcesoLote", {}, QString("")},
            {"Cuenta", {}, Utilidades::AjustarAncho(cuenta.trimmed(), 15).trimmed()},
        };
        Sentencia s(" INSERT INTO V_MV_CPTEACCIONES ");
        ArmaInsert(s, lista, true);
        c.Ejecutar(s);
    } catch (const std::exception&) {
        // history rows never interrupt the caller
    }
}

void GrabaErrorAux(const QString& sql, QString& proceso, int numero, const QString& descripcion, ConexionDatos& c) {
    if (proceso.isEmpty()) proceso = NombrePrograma();
    try {
        // To the minute, as the row has always carried it.
        const QDateTime ahora = QDateTime::currentDateTime();
        const QDateTime fecha(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute()));
        const QString pc = InfoSistema::NombrePC();
        const QString usuario = gSesion().usuario;
        // Written now when the database is free, else once it is (the
        // write that failed may have been stopped by the very lock or link
        // that keeps the row out), by the next start if the program ends
        // first. Whole: the connection cuts a text longer than its column
        // with a mark, and logs the whole of it.
        c.AplazarFila(FilaAuxErr{proceso, fecha, numero, descripcion, sql, pc, usuario});
    } catch (const std::exception&) {
        // error rows never interrupt the caller
    }
}

void GrabaErrorAux(const QString& sql, QString& proceso, int numero, const QString& descripcion) {
    GrabaErrorAux(sql, proceso, numero, descripcion, gConexion());
}
