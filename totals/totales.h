#pragma once
// The voucher totals record: what a caller tells the engine about one voucher
// and what the totals pass and the closing dialog hand back. Creating the
// object reads its configuration flags and the company's VAT condition and
// default rates; every field is then read and written directly.
//
// The record reads through the connection it is given (by default the
// session's), so a save running on its own connection and thread can keep
// one without touching the session.

#include "dialogo_totales.h"
#include "grilla_lineas.h"
#include "vista_importe.h"
#include "moneda.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ConexionDatos;
class Recordset;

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
    // The record's own closing dialog, created on first use.
    std::unique_ptr<DialogoTotales> FrmMvVTotales;
    DialogoTotales* Dialogo();

    // Zeroes the amounts of a new pass (VAT rates and context stay).
    void Inicializa();
    // Company (or business unit) VAT condition and default rates.
    void VerAlicIVA();

    // Amount arithmetic.
    double ImporteIVA(Moneda Importe, double TasaIVA = 0) const;
    static Moneda ImporteConIva(Moneda Importe, double Alic);
    static Moneda ImporteSinAlicIva(Moneda Importe, double Alic);
    Moneda ImporteConIvaSegunLetra(Moneda Importe, const QString& Letra, bool Exento = false,
                                   bool ClienteExentoIVA = false, double Alic = 0) const;
    Moneda ImporteSinIvaSegunLetra(Moneda Importe, QString& Letra, bool Exento = false, bool ClienteExento = false,
                                   double Alic = 0);
    static Moneda ImportePorcentajeDto(Moneda Importe, double PorcDto);
    static Moneda ImporteMenosPorcDto(Moneda Importe, double PorcDto);
    Moneda ImporteIVAREC(Moneda Importe, Moneda AlicuotaIREC = Moneda());
    static Moneda ImportePercep5329() { return Moneda(); }
    Moneda ImporteProporcionalPercep(const GrillaLineas& MSFlexGrid1, const GrillaLineas& MSFlexGrid2,
                                     const GrillaLineas& MSFlexGrid3) const;
    // Converts a foreign-currency amount at the rate of the voucher day.
    Moneda ImporteMoneda(Moneda Importe, bool& lHayError, const QString& Moneda_ = "1");
    Moneda ImporteMoneda(Moneda Importe, bool& lHayError, const QString& Moneda_, Moneda& Cotizacion,
                         int& IdCotizacion, QString& Fecha);
    // Empties the card-surcharge lines of the grid it is given.
    void EliminaRecargoTjt(GrillaLineas* MSFlexGrid3);

    // Shows a total (and the unit totals and net, by panel key) in a status
    // bar and a label; either may be absent.
    void MuestraImporte(const QString& Importe, PanelesImporte* StatB = nullptr, EtiquetaImporte* LblBlack = nullptr,
                        const QString& neto = QString()) const;

    // Line totals of the three grids, for the row just edited.
    void TotalizaLineaTareas(GrillaLineas& MSFlexGrid1, int Linea, const QString& Letra, const QString& IDTAREA,
                             bool TotalFinal = false, bool EsExentoDeIvaServicios = false);
    void TotalizaLineaArticulos(GrillaLineas& MSFlexGrid2, int Linea, QString& Letra, const QString& IdArticulo,
                                bool TotalFinal = false, bool Compras = false, bool EsExentoDeIvaArticulos = false,
                                bool Redondear = true, const QString& TC = QString(), bool RobaIvaProforma = true);
    void TotalizaLineaOtrosConceptos(GrillaLineas& MSFlexGrid3, int Linea, const QString& Letra,
                                     bool TotalFinal = false, bool Compras = false, bool ExentoIva = false);

    // Unit price of an article for one voucher line, from a price list or
    // the article master, with its offers, currency, VAT and, on purchases,
    // the supplier discounts. Arguments the caller may read back are
    // references; the grid's current row receives the offer cells.
    struct ArgumentosLista {
        bool TieneIVA = false;
        Moneda PrecioConIVA;
        QString TipoLista = "V";
        double TasaIVA = 0;
        QString FechaCPte;
        double MPorcRecargo = 0;
        QString MonedaCpte = "1";
        QString CodArtPro;
        Moneda Precio_Lista;
        bool esproveedores = false;
        GrillaLineas* MsFlexGrid = nullptr;
        bool SinMensajeError = false;
        double CantidadOferta = 0;
        const Recordset* RsArt23 = nullptr;
        double DtoGlobal = 0;
    };
    Moneda ImporteLista(const QString& idLista, short& ClasePR, const QString& CodArticulo, ArgumentosLista& a);

    // Running totals of one whole-voucher pass.
    struct Pasada {
        Moneda Parcial, NetoGravado, NetoNoGravado, TotalIVA, ImporteIVARec, ImpuestoInterno, ImpuestoITC;
        float AlicIVA1 = 0, AlicIVA2 = 0, AlicIVA3 = 0;
        Moneda ImporteIVA1, ImporteIVA2, ImporteIVA3, NetoGravado1, NetoGravado2, NetoGravado3;
        Moneda ServiciosSinIVA, RepuestosSinIVA, OtrosSinIVA;
        Moneda ImporteIvaServicios, NetoGravadoServicios, NetoNOGravadoServicios;
        Moneda ImporteIvaInsumos, NetoGravadoInsumos, NetoNOGravadoInsumos;
        Moneda ImporteIvaOtrosC, NetoGravadoOtrosC, NetoNOGravadoOtrosC;
        Moneda PercepcionIVA, PercepcionIBrutos, RecargoTarjeta;
        bool VariasTasas = false;
    };
    struct ArgumentosTotalizar {
        QString CondIVACliente, Letra;
        bool ExIvaServicios = false, ExIvaArticulos = false, ExIvaOtros = false;
        bool MuestraFormTotales = true;
        QString Proveedor = "NOENVIADO", CondicionCpra;
        bool SoloTotalizar = false;
        QString IDPercIB, IdPercIVA;
        bool Totalmanual = false;
        QString TcCtrol, Sucursal;
        bool TotalizaTarjeta = false;
    };
    // Totals a whole voucher over its three grids (any may be absent). The
    // running totals of the last pass stay readable in UltimaPasada.
    void Totalizar(GrillaLineas* MSFlexGrid1, GrillaLineas* MSFlexGrid2, GrillaLineas* MSFlexGrid3,
                   ArgumentosTotalizar& a);
    Pasada UltimaPasada;
    // Silent passes: the voucher total, and its net (taxed plus untaxed).
    Moneda ObtieneImporte(GrillaLineas* MSFlexGrid1, GrillaLineas* MSFlexGrid2, GrillaLineas* MSFlexGrid3,
                          const QString& CondIVACliente = QString(), const QString& Letra = QString(),
                          const QString& IDPercIB = QString(), const QString& IdPercIVA = QString(),
                          bool ExIvaServicios = false, bool ExIvaArticulos = false, bool ExIvaOtros = false);
    Moneda ObtieneImporteNeto(GrillaLineas* MSFlexGrid1, GrillaLineas* MSFlexGrid2, GrillaLineas* MSFlexGrid3,
                              const QString& CondIVACliente = QString(), const QString& Letra = QString(),
                              const QString& IDPercIB = QString(), const QString& IdPercIVA = QString(),
                              bool ExIvaServicios = false, bool ExIvaArticulos = false, bool ExIvaOtros = false);
    // The two perceptions of a sale over the running totals of a pass.
    void Percepciones(Pasada& p, const QString& IdPercIVA, const QString& IDPercIB, const QString& Sucursal);
    // An on-line gross-income rate; nothing in this program fills it.
    QString gPercepcionIBOnLine;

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
    // point-of-sale programs, which steer PreciosFinales and the VAT rates,
    // and of its article-master and spreadsheet programs, whose master prices
    // carry no offer. Settings (PROGRAMA_COMPRAS, PROGRAMAS_PUNTO_VENTA,
    // PROGRAMAS_MAESTRO_ARTICULOS, lists separated by ";") whose defaults
    // never match this program.
    static QString ProgramaCompras();
    static QStringList ProgramasPuntoDeVenta();
    static QStringList ProgramasMaestroArticulos();
    static bool EsProgramaCompras();

private:
    void Crear();
    // The operator told that a currency has no rate for a moment (no row,
    // or a stored rate of 0 or NULL).
    void AvisoSinCotizacion(const QString& moneda, const QString& fecha);
    // The rate a price in another currency converts at; none (told unless
    // `callar`) when the table holds no rate above 0 for it.
    std::optional<Moneda> CotizacionDePrecio(const QString& moneda, QString& fecha, bool callar);
    QString Cfg(const QString& clave);
    // Several settings in one query; a missing key is one blank.
    QHash<QString, QString> LeerClaves(const QStringList& claves);
    void VerAlicIVA(const QHash<QString, QString>* leidas);
    void PasadaTareas(const GrillaLineas& g, Pasada& p, const ArgumentosTotalizar& a);
    void PasadaArticulos(const GrillaLineas* g, Pasada& p, const ArgumentosTotalizar& a);
    void PasadaOtros(const GrillaLineas* g, Pasada& p, const ArgumentosTotalizar& a);
    // One statement of Totalizar under its handler: Retry runs that statement
    // again, Ignore goes on with the next one, any other answer leaves the
    // pass. A statement is one assignment, so a retried or skipped failure
    // never counts an earlier part of its line twice or leaves a later part out.
    bool Sentencia(const std::function<void()>& f);
    void Sumar(Moneda& total, Moneda valor);
    // Files a taxed line under one of the three rate slots.
    void Archivar(Pasada& p, double tasa, Moneda iva, Moneda neto);
    bool pasoTotalizarAbandonado_ = false;
    // Hands a pass over to the closing dialog and reads the accepted figures back.
    void IntercambioDialogo(Pasada& p, ArgumentosTotalizar& a);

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

// Helpers shared by the engine's operations.
namespace Totales {
// A floating result as an amount: 4 decimals, halves to even.
Moneda ADinero(double d);
// The product of two amounts, 4 decimals, halves to even.
Moneda Producto(Moneda a, Moneda b);
// An amount rounded as FmtMoneda prints it (decimals -1: the configured ones).
QString Formato(Moneda m, int decimales = -1);
Moneda Redondeado(Moneda m, int decimales = -1);
// Plain text of an amount: up to 4 decimals, no grouping, the locale's
// decimal separator (as every other cell of the grids).
QString TextoDinero(Moneda m);
// Plain text of a floating value: up to 15 significant digits.
QString TextoDoble(double d);
// The calendar day of a date text ("dd/mm/yyyy", ISO, with or without time).
QDate DiaDeTexto(const QString& texto);
}

// Numeric value at the start of a text, blanks ignored ("12abc" -> 12, "x" -> 0).
double ValorInicial(const QString& texto);
