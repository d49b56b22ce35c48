/*
 * Builds the voucher totals record from its configuration and sets the VAT condition and default
 * rates it works with. Construction reads the settings in one query, fills the flags from them,
 * and hands the same values to VerAlicIVA. Inicializa starts a new pass: it works out the rates
 * again and then clears the amounts. Because the rates depend on mUnegocio and mEsProveedores, a
 * caller that changes either must run VerAlicIVA or Inicializa before relying on them.
 */
#include "totales.h"

#include "ajustes_guardados.h"
#include "conexiondatos.h"
#include "recordset.h"
#include "sesion.h"
#include "utilidades.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Two blank texts count as equal here, so a caller must rule out blanks itself where they should
// not match.
bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The name is joined into the SQL text, since a table cannot be a bound argument; a blank or
// rejected name falls back to the default table.
QString TablaConfiguracion() {
    const QString t = gSesion().tablaConfiguracion.trimmed();
    return !t.isEmpty() && ConexionDatos::NombreValido(t) ? t : QString("TA_CONFIGURACION");
}

} // namespace

// Only the space character is removed, so digits it separated join up: "1 234 kg" gives 1234. A
// comma ends the number, so "12,5" gives 12.
double ValorInicial(const QString& texto) {
    QString t = texto;
    t.remove(' ');
    static const QRegularExpression numero(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    const auto m = numero.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

QString clsTotales::ProgramaCompras() { return Ajustes::ValorGuardado("PROGRAMA_COMPRAS", "XQCOMPRAS").trimmed(); }

// A blank name never matches.
bool clsTotales::EsProgramaCompras() {
    const QString nombre = ProgramaCompras();
    return !nombre.isEmpty() && Igual(NombrePrograma(), nombre);
}

namespace {
// Blank entries are dropped, so "A; ;B" gives A and B and no program can match an empty name.
QStringList Lista(const QString& clave, const QString& defecto) {
    QStringList nombres;
    for (const QString& n : Ajustes::ValorGuardado(clave, defecto).split(';'))
        if (!n.trimmed().isEmpty()) nombres << n.trimmed();
    return nombres;
}
} // namespace

QStringList clsTotales::ProgramasPuntoDeVenta() {
    return Lista("PROGRAMAS_PUNTO_VENTA", "XQPUNTOVENTA;XQPUNTOVENTATACTIL");
}

QStringList clsTotales::ProgramasMaestroArticulos() {
    return Lista("PROGRAMAS_MAESTRO_ARTICULOS", "XQARTICULOS;XQMAESTROARTICULOS;XQPLANILLA;XQPLANILLAPRECIOS");
}

clsTotales::clsTotales() : clsTotales(gConexion()) {}

// The connection is held by reference and not owned, so it must outlive the record.
clsTotales::clsTotales(ConexionDatos& c) : c_(c) { Crear(); }

// A setting as Cfg reads it with the group "DATOS" (any group, that one
// first), on this record's connection. A missing key is one blank.
QString clsTotales::Cfg(const QString& clave) { return LeerClaves({clave}).value(clave.trimmed().toUpper(), " "); }

QHash<QString, QString> clsTotales::LeerClaves(const QStringList& claves) {
    QHash<QString, QString> valores;
    QStringList marcas;
    QVariantList argumentos;
    for (const QString& clave : claves) {
        const QString k = clave.trimmed().toUpper();
        // Each key starts as one blank, so a key without a row still has an entry; rows found
        // later overwrite it.
        valores.insert(k, " ");
        marcas << "?";
        argumentos << k;
    }
    // Without keys the query would end in "IN ()", which is not valid SQL.
    if (argumentos.isEmpty()) return valores;
    auto rs = c_.AbrirRecordset("SELECT UPPER(Clave), Valor FROM " + TablaConfiguracion() +
                                    " WHERE UPPER(Clave) IN (" + marcas.join(", ") + ")"
                                    " ORDER BY CASE WHEN UPPER(Grupo) = 'DATOS' THEN 0 ELSE 1 END DESC",
                                argumentos);
    // Rows of other groups come first, so the "DATOS" row has the last word.
    for (; !rs->Fin(); rs->Siguiente())
        valores.insert(Utilidades::ValorNoNulo(rs->Valor(0)).trimmed().toUpper(), Utilidades::ValorNoNulo(rs->Valor(1)));
    return valores;
}

namespace {
// A key that Crear reads must be listed here; otherwise it comes back as one blank, which makes a
// flag false and a number 0.
const QStringList& ClavesDeCreacion() {
    static const QStringList claves{"ClasePrecioOferta", "OfertaCantidadPrecioUnitario", "OfertaPorDescuento",
                                    "UsaMultiplesDescuentosCompras", "Clase2ConIVA", "MaestroArticuloConIVA",
                                    "CompraSoloLoDeLista", "PreciosFinales", "PreciosFinalesPerc",
                                    "PreciosFinalesNeto", "CompraImporteListaBruto", "CONDIVAEMPRESA", "PIVA",
                                    "PIVARec"};
    return claves;
}
} // namespace

// Every setting of the record comes in one query; the business unit needs
// none at creation, since a new record has no unit yet.
void clsTotales::Crear() {
    const QHash<QString, QString> cfg = LeerClaves(ClavesDeCreacion());
    auto valor = [&](const char* clave) { return cfg.value(QString(clave).toUpper(), " "); };
    auto si = [&](const char* clave) { return Igual(valor(clave), "SI"); };
    // With the default rounding mode halves go to even: "2.5" gives 2 and "3.5" gives 4. A missing
    // setting gives 0.
    mClasePrecioOferta = short(std::rint(ValorInicial(valor("ClasePrecioOferta"))));
    mOfertaCantidadPrecioUnitario = si("OfertaCantidadPrecioUnitario");
    mOfertaPorDescuento = si("OfertaPorDescuento");
    // mEsProveedores is still false during construction, so at this point only the purchases
    // program can keep the rates under a condition of 5 or 7.
    VerAlicIVA(&cfg);
    mUsaMultiplesDescuentosCompras = si("UsaMultiplesDescuentosCompras");
    mClase2ConIVA = si("Clase2ConIVA");
    mMaestroArticuloConIVA = si("MaestroArticuloConIVA");
    mCompraSoloLoDeLista = si("CompraSoloLoDeLista");
    mPreciosFinales = si("PreciosFinales");
    mPreciosFinalesPerc = si("PreciosFinalesPerc");
    mPreciosFinalesNeto = si("PreciosFinalesNeto");
    const QString programa = NombrePrograma().trimmed();
    // The program name overrides the setting read above. The point-of-sale check runs last, so a
    // name configured in both places ends with final prices on.
    if (EsProgramaCompras()) mPreciosFinales = false;
    for (const QString& pdv : ProgramasPuntoDeVenta())
        if (Igual(programa, pdv)) mPreciosFinales = true;
    mCompraImporteListaBruto = si("CompraImporteListaBruto");
    MpNombreEfectivo.clear();
    MpNombreTarjeta.clear();
}

void clsTotales::VerAlicIVA() { VerAlicIVA(nullptr); }

void clsTotales::VerAlicIVA(const QHash<QString, QString>* leidas) {
    QString condicion;
    bool porUnidad = false;
    const QString unidad = mUnegocio.trimmed();
    QHash<QString, QString> cfg;
    // The values already read serve only while there is no business unit, because they lack the
    // unit's own condition key.
    if (leidas && unidad.isEmpty()) {
        cfg = *leidas;
    } else {
        QStringList claves{"CONDIVAEMPRESA", "PIVA", "PIVARec"};
        if (!unidad.isEmpty()) claves << "CONDICIONIVA_UN_" + unidad;
        cfg = LeerClaves(claves);
    }
    auto valor = [&](const QString& clave) { return cfg.value(clave.toUpper(), " "); };
    if (!unidad.isEmpty()) {
        auto rs = c_.AbrirRecordset("SELECT CUIT FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ?",
                                    {Utilidades::FormatoCodigo(mUnegocio, 4)});
        // A unit with a CUIT uses its own condition even when that setting is missing. The
        // condition is then empty, counts as 0 below, and the rates stay as configured. A unit
        // without a CUIT takes the company's condition.
        if (!rs->Fin() && !Utilidades::ValorNoNulo(rs->Valor(0)).isEmpty()) {
            condicion = valor("CONDICIONIVA_UN_" + unidad).trimmed();
            porUnidad = true;
        }
    }
    if (!porUnidad) condicion = valor("CONDIVAEMPRESA");
    mCondicionIvaEmpresa = condicion;

    // "PIVARec" and "PIVAREC" are one key: keys compare without case.
    auto leer = [&] {
        gAlicIVA = Utilidades::TextoAMoneda(valor("PIVA")).ADouble();
        gAlicIvaRec = Utilidades::TextoAMoneda(valor("PIVARec")).ADouble();
    };
    leer();
    // Only the leading number counts, so a condition such as "5 - text" gives 5, while "57"
    // matches neither code.
    const double n = ValorInicial(condicion);
    if (n == 5 || n == 7) {
        // Not a VAT taxpayer: no VAT on sales; purchases keep the rates.
        gAlicIVA = 0;
        gAlicIvaRec = 0;
        // Reading again restores both rates just zeroed, from the settings already in memory and
        // without another query.
        if (EsProgramaCompras() || mEsProveedores) leer();
    }
}

void clsTotales::Inicializa() {
    VerAlicIVA();
    mDescuento = mDescuento1 = mDescuento2 = mDescuento3 = 0;
    // The list holds pointers so that the assignment reaches the fields themselves. An amount left
    // out keeps its value from the previous pass, as the payment totals and mNetoGravado1CDto do.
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
