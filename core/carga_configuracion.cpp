/*
 * Fills the session shared by the whole program from the stored settings, the user's row and the
 * company's data. CargaConfiguracion runs top to bottom and later parts lean on earlier ones: the
 * user's row can override a setting and gives the business unit, which is checked before the
 * company's data is asked for with it. Steps that touch the database run inside Paso, so one that
 * throws does not stop the rest. EsAlicuotaIVA stands apart and reads its rates from the settings,
 * not from the session.
 */
#include "carga_configuracion.h"
#include "acceso.h"

#include "configuracion.h"
#include "empresa.h"
#include "recordset.h"
#include "sesion.h"
#include "soporte_sesion.h"
#include "utilidades.h"
#include "util_general.h"

#include <QTime>
#include <cstdlib>
#include <functional>

namespace {

// The three flag styles of the settings.
bool SoloSi(const QString& v) { return IgualSinMayusculas(v, "SI"); }                       // as stored
bool SoloSiRecortado(const QString& v) { return IgualSinMayusculas(v.trimmed(), "SI"); }
// Unlike the two above, any text other than NO turns the flag on, so a setting nobody has stored
// counts as yes.
bool SalvoNo(const QString& v) { return !IgualSinMayusculas(v.trimmed(), "NO"); }            // missing: true
// Here a blank setting is off, which is the difference from SalvoNo: the option must be stored to
// be on, though any word but NO will do.
bool PresenteSalvoNo(const QString& v) { return !v.trimmed().isEmpty() && !IgualSinMayusculas(v, "NO"); }

QString Leer(const QString& clave) { return Cfg(clave); }

// Runs one step and swallows its standard exceptions. Whatever the step wrote to the session
// before throwing stays written, and a return inside the step leaves only that step.
void Paso(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception&) {
        // the load goes on with the next step
    }
}

// Rounds to a whole number before dividing by the scale, so the division drops nothing; a half
// goes to the even side, "2,5" to 2 and "3,5" to 4.
long long Entero(const QString& texto) {
    return Utilidades::TextoAMoneda(texto).Redondear(0, Redondeo::MitadPar).Diezmilesimos() / Moneda::Escala;
}

// Programs of the family that sell: they take the sales decimals.
const QStringList kProgramasVentas{"VENTAS",        "VENTASPOS",      "VENTASFISCAL",    "VENTASFISCAL2",
                                   "COMANDAFISCAL", "COMANDAFISCAL2", "PRESUPUESTOS",    "ORDENTRABAJO",
                                   "INFORMEDIFERIDO", "FACTURACIONAUTO"};

bool EsProgramaVentas() { return kProgramasVentas.contains(NombrePrograma(), Qt::CaseInsensitive); }

} // namespace

// The session's user must be set and the connection open before this call, since the user's row
// decides the unit and the price classes.
void CargaConfiguracion(const QString& carpetaPrograma) {
    Sesion& s = gSesion();
    std::srand(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay()));
    s.tablaConfiguracion = "ta_configuracion";

    s.mostrarStockEnConsultas = SoloSi(Leer("MostrarStockenConsultas"));
    s.tituloClientes = Leer("TituloClientes").trimmed();
    s.tituloProveedores = Leer("TituloProveedores").trimmed();
    // The name is joined with no separator, so carpetaPrograma has to end in one.
    s.archivoDocTareas = carpetaPrograma + "XqDOCTareas.kzd";
    s.exigeClaveConsultaLike = SoloSi(Leer("EXIGECLAVECONSULTALIKEARTICULOS"));
    s.usaConsultaLike = SoloSi(Leer("UsaConsultaLike"));
    s.cantidadDecimales = Leer("CantidadDecimales");
    s.confidencialidad = SoloSi(Leer("SS_CONFIDENCIALIDAD"));
    // With 2 general decimals and 4 for sales, a sales program ends with 4 and any other keeps 2;
    // a sales figure of 0 keeps the general one too.
    if (EsProgramaVentas() && ValorNumerico(Leer("CantidadDecimalesVentas")) > 0)
        s.cantidadDecimales = Leer("CantidadDecimalesVentas");
    s.usaMultiplesMonedas = SoloSi(Leer("UsaMultilesMonedas"));
    s.usaFacturaProforma = SoloSi(Leer("UsaFacturaProforma"));
    s.usaCCosto = SoloSi(Leer("USACCOSTO"));
    s.usaStockUdKg = SoloSi(Leer("USA_STK_STOCK_UDKG"));

    Paso([&] {
        ConexionDatos& c = gConexion();
        // The user's row by the login's rule, in one trip: the table is small.
        auto rs = c.AbrirRecordset("SELECT * FROM TA_USUARIOS");
        while (!rs->Fin() && !MismoUsuario(rs->Texto("NOMBRE"), s.usuario)) rs->Siguiente();
        // With no matching row or a blank user the step ends here, and the unit, the price classes
        // and the proforma flag stay as they stood.
        if (rs->Fin() || s.usuario.trimmed().isEmpty()) return;
        s.unidadNegocio = Utilidades::ValorNoNulo(rs->Valor("UNegocio"));
        // The user's column is looked at only when the general setting is on, so it can take the
        // proforma invoice away from a user but never grant it; a null leaves the setting in
        // force.
        if (s.usaFacturaProforma) {
            const QVariant v = rs->Valor("verproforma");
            if (v.isValid() && !v.isNull()) s.usaFacturaProforma = v.toBool();
        }
        s.clasesPrecioUsuario = Utilidades::QuitarCaracteres(Utilidades::ValorNoNulo(rs->Valor("clasepusa")).trimmed(), ",");
    });
    // A user with no unit, or with one its table does not hold, works under
    // none (every writer that files under the unit refuses then), never
    // under another unit. A table that cannot be read leaves the unit as
    // the user's row has it.
    if (s.unidadNegocio.trimmed().isEmpty()) s.unidadNegocio.clear();
    else
        Paso([&] {
            if (gConexion()
                    .Escalar("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO WHERE UPPER(CODIGO) = UPPER(?)", {s.unidadNegocio})
                    .toInt() == 0)
                s.unidadNegocio.clear();
        });

    s.unidadM3 = Leer("UNIDADDEMEDIDA_M3").trimmed();
    s.unidadBL = Leer("UNIDADDEMEDIDA_BL").trimmed();
    s.unidadKG = Leer("UNIDADDEMEDIDA_KG").trimmed();
    s.periodo = static_cast<int>(ValorNumerico(Leer("PERIODO")));
    s.razonSocialPorUneg = SoloSiRecortado(Leer("RazonSocialPorUneg"));
    s.validaCodigoBarra = SoloSiRecortado(Leer("VALIDACODIGOBARRA"));

    s.colorFondo = Entero(Leer("CFondo"));
    s.colorLetra = Entero(Leer("CLetra"));
    const long long celeste = ColorRGB(230, 243, 255);
    // Text in the colour of its background could not be read, as when both settings give 0. Light
    // blue is then stored and used as the background, and 0 is stored for the letters.
    if (s.colorFondo == s.colorLetra) {
        GrabaDfg("CFondo", celeste, QString(), false, "DATOS", true, false);
        s.colorFondo = celeste;
        GrabaDfg("CLetra", 0, QString(), false, "DATOS", true, false);
    }
    // This replacement and the next change only the session; the stored colour stays. A background
    // of 0 gets this far only when the letters have another colour, as equal ones were settled
    // above.
    if (s.colorFondo == 16776960) s.colorFondo = celeste; // cyan
    if (s.colorFondo == 0) s.colorFondo = ColorRGB(255, 252, 229);

    s.moduloOrdenDeTrabajo = SalvoNo(Leer("ModuloOrdenDeTrabajo"));
    s.vModificaCPrecio = PresenteSalvoNo(Leer("V_ModificaCPrecio"));
    s.cModificaCPrecio = PresenteSalvoNo(Leer("C_ModificaCPrecio"));
    s.maderera = PresenteSalvoNo(Leer("MADERERA"));
    s.madTiras = Leer("MAD_TIRAS").trimmed();
    s.madP2 = Leer("MAD_P2").trimmed();
    s.madML = Leer("MAD_ML").trimmed();
    s.madM2 = Leer("MAD_M2").trimmed();
    s.madHojas = Leer("MAD_HOJAS").trimmed();
    s.madMLP2 = Leer("MAD_ML_P2").trimmed();
    s.madM2P2 = Leer("MAD_M2_P2").trimmed();
    s.madMLM2 = Leer("MAD_ML_M2").trimmed();
    s.cuentaCtroDist = Leer("CuentaCtroDist").trimmed();
    s.maxDto = Utilidades::TextoAMoneda(Leer("MaxDto").trimmed());
    s.maxDtoProforma = Utilidades::TextoAMoneda(Leer("MaxDtoProforma").trimmed());
    s.pideClaveStockNeg = PresenteSalvoNo(Leer("PideClave_StockNeg"));
    s.pideClaveMarkUpBase = PresenteSalvoNo(Leer("PideClave_MarkUpBase"));
    s.pideClaveLimiteCredito = PresenteSalvoNo(Leer("PideClave_LimiteCredito"));
    s.bloqueoActivo = SoloSi(Leer("SS_BloqueoActivo"));
    s.utilizarFechaDia = SoloSi(Leer("UTILIZARFECHADIA"));
    s.asignaLoteIng = SoloSi(Leer("AsignacionAutomaticaDeLoteING"));
    s.asignaLoteIngOp = SoloSi(Leer("AsignacionAutomaticaDeLoteINGOP"));

    s.condicionIvaEmpresa = static_cast<int>(ValorNumerico(Leer("CONDIVAEMPRESA")));
    // The condition is sought in order: CONDIVAEMPRESA, then CONDIVA if that gives 0, then the
    // session's own text below, and 1 when all leave it at 0.
    if (s.condicionIvaEmpresa == 0) s.condicionIvaEmpresa = static_cast<int>(ValorNumerico(Leer("CONDIVA")));
    // Must come after the unit has been checked, because the data is asked for by unit. The local
    // d is dropped; the lines below read the session's text instead.
    Paso([&] {
        DatosEmpresa d;
        ObtieneDatosEmpresa(s.unidadNegocio, d);
    });
    bool ok = false;
    const int condicion = s.condicionIvaEmpresaTexto.trimmed().toInt(&ok);
    // A text that is a whole number wins over both settings, while a blank or a word leaves ok
    // false and keeps what they gave.
    if (ok) s.condicionIvaEmpresa = condicion;
    if (s.condicionIvaEmpresa == 0) s.condicionIvaEmpresa = 1;

    s.topDefault = Leer("Top_Default");
    // Kept as text, like the setting itself, with 1000 standing in when it is blank.
    if (s.topDefault.trimmed().isEmpty()) s.topDefault = "1000";
}

bool EsAlicuotaIVA(double alicuota) {
    // The double is turned into a Moneda first so that both sides compare exactly: a rate held as
    // 20.9999999999 equals a stored 21.
    const Moneda tasa = Moneda::DesdeDouble(alicuota, Redondeo::MitadPar);
    for (const char* clave : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"})
        if (Utilidades::TextoAMoneda(Cfg(clave)) == tasa) return true;
    return false;
}
