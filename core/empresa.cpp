#include "empresa.h"
#include "valor_guardado.h"
#include "acceso.h"

#include "configuracion.h"
#include "recordset.h"
#include "sesion.h"
#include "utilidades.h"
#include "util_general.h"

namespace {

// The rows of the per-unit agent keys; true when the user's unit is among them.
bool UnidadEsAgente(const QString& prefijo, bool* hayFilas) {
    auto rs = gConexion().AbrirRecordset("SELECT * FROM TA_CONFIGURACION WHERE UPPER(CLAVE) LIKE ? AND UPPER(VALOR) = 'SI'",
                                         {prefijo + "%"});
    *hayFilas = !rs->Fin();
    const QString buscada = prefijo + gSesion().unidadNegocio.trimmed();
    for (; !rs->Fin(); rs->Siguiente()) {
        if (IgualSinMayusculas(rs->Texto("Clave").trimmed(), buscada)) return true; // the query kept only SI rows
    }
    return false;
}

} // namespace

void ObtieneDatosEmpresa(const QString& unidad, DatosEmpresa& d) {
    if (!unidad.isEmpty()) {
        // The view and its key are the schema's own: no catalogue read to
        // check the column first (on PostgreSQL two more trips at start-up,
        // before the window paints). Units are kept in their stored code form.
        auto rs = gConexion().AbrirRecordset("SELECT * FROM v_ta_unidadNegocio WHERE codigo = ?",
                                             {Utilidades::FormatoCodigo(unidad, 4)});
        if (!rs->Fin()) {
            d.nombre = Utilidades::ValorNoNulo(rs->Valor("razon_social"));
            d.cuit = Utilidades::ValorNoNulo(rs->Valor("Cuit"));
            const QString sufijo = unidad.trimmed();
            if (!d.cuit.isEmpty()) {
                d.inicioActividades = Cfg("INICIO_ACTIVIDADES_UN_" + sufijo).trimmed();
                d.ingresosBrutos = Cfg("INGRESOS_BRUTOS_UN_" + sufijo).trimmed();
                d.condicionIva = Cfg("CONDICIONIVA_UN_" + sufijo).trimmed();
                d.domicilio = Cfg("DOMICILIO_UN_" + sufijo).trimmed();
            } else {
                d.nombre.clear();
                d.inicioActividades.clear();
                d.ingresosBrutos.clear();
                d.condicionIva.clear();
                d.domicilio.clear();
            }
            d.puntoDeVenta = Utilidades::ValorNoNulo(rs->Valor("PDV")).trimmed();
        }
    }
    if (d.nombre.isEmpty()) d.nombre = Cfg("NOMBRE");
    if (d.cuit.isEmpty()) d.cuit = Cfg("cuit");
    if (d.condicionIva.isEmpty()) d.condicionIva = Cfg("CONDIVAEMPRESA");
    if (d.inicioActividades.isEmpty()) d.inicioActividades = Cfg("INICIOACTIVIDADES").trimmed();
    if (d.ingresosBrutos.isEmpty()) d.ingresosBrutos = Cfg("NROINGRESOSBRUTOS").trimmed();
    if (d.domicilio.isEmpty())
        d.domicilio = Cfg("CALLE") + " " + Cfg("NUMERO") + "  " + Cfg("PISO") + " " + Cfg("Departamento");

    Sesion& s = gSesion();
    s.condicionIvaEmpresaTexto = d.condicionIva;
    bool ok = false;
    const int n = d.condicionIva.trimmed().toInt(&ok);
    // Everything above stays set; the caller's handler decides what follows.
    if (!ok) throw ValorIlegible("CONDIVAEMPRESA", d.condicionIva, QString::fromUtf8("no es un número entero"));
    s.condicionIvaEmpresa = n;
}

bool EsAgenteRetPerc() {
    if (!IgualSinMayusculas(Cfg("AGENTEDERETENCION"), "SI")) return false;
    bool hayFilas = false;
    const bool unidad = UnidadEsAgente("AGENTE_RETPERC_UN_", &hayFilas);
    return hayFilas ? unidad : true;
}

bool EsAgenteRetGan() {
    const bool empresa = IgualSinMayusculas(Cfg("AGENTEDERETENCIONGAN"), "SI");
    bool hayFilas = false;
    const bool unidad = UnidadEsAgente("AGENTE_RETGAN_UN_", &hayFilas);
    if (empresa && !hayFilas) return true;
    return unidad;
}

bool EsAdminCentral(const QString& usuario) {
    const Sentencia delUsuario = SqlEsUsuario(gConexion(), "TA_USUARIOS", "NOMBRE", usuario);
    const QVariant v = gConexion().Escalar(
        "SELECT ADMINCENTRAL FROM TA_USUARIOS WHERE " + delUsuario.sql, delUsuario.valores);
    // Blank (no row, or Null): False; a text that is no truth value is a
    // conversion error for the caller's handler.
    return LogicoGuardado(v, "ADMINCENTRAL de TA_USUARIOS", false);
}
