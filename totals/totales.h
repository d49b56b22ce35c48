#pragma once
// The voucher totals record: what a caller tells the engine about one voucher
// and what the totals pass and the closing dialog hand back. Creating the
// object reads its configuration flags and the company's VAT condition and
// default rates; every field is then read and written directly.
//
// The record reads through the connection it is given (by default the
// session's), so a save running on its own connection and thread can keep
// one without touching the session.

#include "moneda.h"

#include <QString>
#include <QStringList>

class ConexionDatos;
class FrmMvVentasTotales; // the closing dialog, built with its own subsystem

class clsTotales {
public:
    clsTotales();
    explicit clsTotales(ConexionDatos& c);
    clsTotales(const clsTotales&) = delete;
    clsTotales& operator=(const clsTotales&) = delete;

    // Voucher identity and context.
    QString apTC, apCpte, pTC;
    QString mUnegocio;
    QString mTc, mSucursal, mNumero, mLetra, mProveedor, mFechaCpte;
    Moneda mCotizacion;
    bool mEsProveedores = false;
    bool mEsModificacion = false;
    bool mEsFacturaContado = false;
    bool PEnControladorFiscal = false;
    bool mNoMostrarMediosDePago = false;
    bool mOcultarTotales = false;
    bool NoCalculaDescuentos = false;
    bool gDevolucionProveedor = false;
    Moneda mTotalCobrarComanda;
    double ia_TotFinal = 0, ia_TotNetoGravado = 0, ia_TotIVA21 = 0, ia_TotIVA105 = 0;

    // VAT condition and default rates (VerAlicIVA).
    QString mCondicionIvaEmpresa;
    double gAlicIVA = 0;
    double gAlicIvaRec = 0;

    // Discounts.
    double mDescuento = 0, mDescuento1 = 0, mDescuento2 = 0, mDescuento3 = 0;
    Moneda mImporteDescuento, mImporteDescuento1, mImporteDescuento2, mImporteDescuento3;
    double MPorcMDescuento1 = 0, MPorcMDescuento2 = 0, MPorcMDescuento3 = 0, MPorcMDescuento4 = 0,
           MPorcMDescuento5 = 0;
    Moneda MImpMDescuento1, MImpMDescuento2, MImpMDescuento3, MImpMDescuento4, MImpMDescuento5;
    double MPorcRecargo = 0;
    Moneda mImporteFCAnticipo;
    bool mNoTrasladarDtoACosto = false;
    Moneda mSubtotal;

    // Net amounts and VAT.
    QString mAlicIVA, mAlicIVA2, mAlicIVA3, mAlicIVARec;
    Moneda mImporteIVA, mImporteIVA2, mImporteIVA3, mImporteIVARec;
    Moneda mImporteNetoDelIVA, mImporteNetoDelIVA1, mImporteNetoDelIVA2, mImporteNetoDelIVA3;
    Moneda mNetoGravado1CDto, mNetoGravado2CDto, mNetoGravado3CDto;
    Moneda mImporteIVAInsumos, mImporteIVAOtros;
    Moneda mNetoGravado, mNetoNoGravado, mNetoNOGravadoInsumos;
    bool PIvaComputable = false;

    // Perceptions, withholdings and other taxes.
    QString mCtaPercepcionesOTRAS;
    Moneda mPercepcionIVA, mPercepcionOTRAS, mPercepcionIBrutos, mPercepcionGanancias, mRetencionGanancias;
    Moneda mImpuestoInterno, mImpuestoITC;
    Moneda mPorcentajeRetGan, mPorcentajeRetIB, mPorcentajeRetIVA;

    // Totals.
    Moneda mTotal, mServiciosSinIVA, mRepuestosSinIVA, mOtrosSinIVA;
    Moneda mTotalM3, mTotalBL, mTotalKG;

    // Payment totals read back from the dialog.
    Moneda mTotalDebitos, mTotalCobrado, mTotalCreditos, mTotalDescuentos;
    Moneda mTotalRetGan, mTotalRetIB, mTotalRetIVA, mTotalRetOTRAS, mTotalAnticipo;
    bool mTienePagos = false;
    bool mImprimirRecibo = false;
    QString MpNombreEfectivo, MpNombreTarjeta;
    short scCuotas = 0;
    bool esSolicitudCredito = false;
    Moneda scImporte;

    // Dialog link.
    bool aceptar = false;
    FrmMvVentasTotales* FrmMvVTotales = nullptr;

    // Zeroes the amounts of a new pass (VAT rates and context stay).
    void Inicializa();
    // Company (or business unit) VAT condition and default rates.
    void VerAlicIVA();

    // Configuration flags read at creation.
    short ClasePrecioOferta() const { return mClasePrecioOferta; }
    bool OfertaCantidadPrecioUnitario() const { return mOfertaCantidadPrecioUnitario; }
    bool OfertaPorDescuento() const { return mOfertaPorDescuento; }
    bool UsaMultiplesDescuentosCompras() const { return mUsaMultiplesDescuentosCompras; }
    bool Clase2ConIVA() const { return mClase2ConIVA; }
    bool MaestroArticuloConIVA() const { return mMaestroArticuloConIVA; }
    bool CompraSoloLoDeLista() const { return mCompraSoloLoDeLista; }
    bool PreciosFinales() const { return mPreciosFinales; }
    bool PreciosFinalesPerc() const { return mPreciosFinalesPerc; }
    bool PreciosFinalesNeto() const { return mPreciosFinalesNeto; }
    bool CompraImporteListaBruto() const { return mCompraImporteListaBruto; }

    // Executable names of the family's purchases program and of its two
    // point-of-sale programs, which steer PreciosFinales and the VAT rates.
    static const QString& ProgramaCompras();
    static const QStringList& ProgramasPuntoDeVenta();

private:
    void Crear();
    QString Cfg(const QString& clave);
    bool EsSi(const QString& clave);
    void LeerAlicuotas();

    ConexionDatos& c_;
    short mClasePrecioOferta = 0;
    bool mOfertaCantidadPrecioUnitario = false;
    bool mOfertaPorDescuento = false;
    bool mUsaMultiplesDescuentosCompras = false;
    bool mClase2ConIVA = false;
    bool mMaestroArticuloConIVA = false;
    bool mCompraSoloLoDeLista = false;
    bool mPreciosFinales = false;
    bool mPreciosFinalesPerc = false;
    bool mPreciosFinalesNeto = false;
    bool mCompraImporteListaBruto = false;
};

// Numeric value at the start of a text, blanks ignored ("12abc" -> 12, "x" -> 0).
double ValorInicial(const QString& texto);
