#include "totales.h"

#include "conexiondatos.h"
#include "recordset.h"
#include "sesion.h"
#include "utilidades.h"

#include <QRegularExpression>
#include <cmath>

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

QString TablaConfiguracion() {
    const QString t = gSesion().tablaConfiguracion.trimmed();
    return !t.isEmpty() && ConexionDatos::NombreValido(t) ? t : QString("TA_CONFIGURACION");
}

} // namespace

double ValorInicial(const QString& texto) {
    QString t = texto;
    t.remove(' ');
    static const QRegularExpression numero(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    const auto m = numero.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

const QString& clsTotales::ProgramaCompras() {
    static const QString nombre = "XQCOMPRAS";
    return nombre;
}

const QStringList& clsTotales::ProgramasPuntoDeVenta() {
    static const QStringList nombres{"XQPUNTOVENTA", "XQPUNTOVENTATACTIL"};
    return nombres;
}

clsTotales::clsTotales() : clsTotales(gConexion()) {}

clsTotales::clsTotales(ConexionDatos& c) : c_(c) { Crear(); }

// A setting as Cfg reads it with the group "DATOS" (any group, that one
// first), on this record's connection. A missing key is one blank.
QString clsTotales::Cfg(const QString& clave) {
    auto rs = c_.AbrirRecordset("SELECT Valor FROM " + TablaConfiguracion() +
                                    " WHERE UPPER(Clave) = UPPER(?)"
                                    " ORDER BY CASE WHEN UPPER(Grupo) = 'DATOS' THEN 0 ELSE 1 END",
                                {clave.trimmed()});
    if (rs->Fin()) return " ";
    return Utilidades::ValorNoNulo(rs->Valor(0));
}

bool clsTotales::EsSi(const QString& clave) { return Igual(Cfg(clave), "SI"); }

void clsTotales::Crear() {
    mClasePrecioOferta = short(std::rint(ValorInicial(Cfg("ClasePrecioOferta"))));
    mOfertaCantidadPrecioUnitario = EsSi("OfertaCantidadPrecioUnitario");
    mOfertaPorDescuento = EsSi("OfertaPorDescuento");
    VerAlicIVA();
    mUsaMultiplesDescuentosCompras = EsSi("UsaMultiplesDescuentosCompras");
    mClase2ConIVA = EsSi("Clase2ConIVA");
    mMaestroArticuloConIVA = EsSi("MaestroArticuloConIVA");
    mCompraSoloLoDeLista = EsSi("CompraSoloLoDeLista");
    mPreciosFinales = EsSi("PreciosFinales");
    mPreciosFinalesPerc = EsSi("PreciosFinalesPerc");
    mPreciosFinalesNeto = EsSi("PreciosFinalesNeto");
    const QString programa = NombrePrograma().trimmed();
    if (Igual(programa, ProgramaCompras())) mPreciosFinales = false;
    for (const QString& pdv : ProgramasPuntoDeVenta())
        if (Igual(programa, pdv)) mPreciosFinales = true;
    mCompraImporteListaBruto = EsSi("CompraImporteListaBruto");
    MpNombreEfectivo.clear();
    MpNombreTarjeta.clear();
}

void clsTotales::LeerAlicuotas() {
    gAlicIVA = Utilidades::TextoAMoneda(Cfg("PIVA")).ADouble();
    gAlicIvaRec = Utilidades::TextoAMoneda(Cfg("PIVARec")).ADouble();
}

void clsTotales::VerAlicIVA() {
    QString condicion;
    bool porUnidad = false;
    if (!mUnegocio.trimmed().isEmpty()) {
        auto rs = c_.AbrirRecordset("SELECT CUIT FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ?",
                                    {Utilidades::FormatoCodigo(mUnegocio, 4)});
        if (!rs->Fin() && !Utilidades::ValorNoNulo(rs->Valor(0)).isEmpty()) {
            condicion = Cfg("CONDICIONIVA_UN_" + mUnegocio.trimmed()).trimmed();
            porUnidad = true;
        }
    }
    if (!porUnidad) condicion = Cfg("CONDIVAEMPRESA");
    mCondicionIvaEmpresa = condicion;

    LeerAlicuotas();
    const double n = ValorInicial(condicion);
    if (n == 5 || n == 7) {
        // Not a VAT taxpayer: no VAT on sales; purchases keep the rates.
        gAlicIVA = 0;
        gAlicIvaRec = 0;
        if (Igual(NombrePrograma(), ProgramaCompras()) || mEsProveedores) LeerAlicuotas();
    }
}

void clsTotales::Inicializa() {
    VerAlicIVA();
    mDescuento = mDescuento1 = mDescuento2 = mDescuento3 = 0;
    for (Moneda* m : {&mImporteFCAnticipo, &mImporteDescuento, &mImporteDescuento1, &mImporteDescuento2,
                      &mImporteDescuento3, &mSubtotal, &mImporteIVA, &mImporteIVARec, &mImporteIVA2, &mImporteIVA3,
                      &mImporteNetoDelIVA, &mImporteNetoDelIVA1, &mImporteNetoDelIVA2, &mImporteNetoDelIVA3,
                      &mImporteIVAInsumos, &mImporteIVAOtros, &mPercepcionIVA, &mPercepcionOTRAS,
                      &mPercepcionIBrutos, &mPercepcionGanancias, &mRetencionGanancias, &mImpuestoInterno,
                      &mImpuestoITC, &mNetoGravado, &mNetoNoGravado, &mNetoNOGravadoInsumos, &mTotal,
                      &mServiciosSinIVA, &mRepuestosSinIVA, &mOtrosSinIVA, &mTotalM3, &mTotalBL, &mTotalKG})
        *m = Moneda();
    mCtaPercepcionesOTRAS.clear();
}
