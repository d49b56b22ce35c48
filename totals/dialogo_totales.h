#pragma once
// What the totals engine needs of the voucher closing dialog. The real
// dialog (FrmMvVentasTotales) lives with the dialog's own subsystem; tests
// use a fake. Setting a variable never loads the dialog; the operations do.
// This base class is a dialog that is never shown: it accepts nothing.

#include "moneda.h"

#include <QString>
#include <functional>
#include <memory>

class DialogoTotales {
public:
    virtual ~DialogoTotales() = default;

    // Hand-over variables.
    QString pCondicionIVA, pIdPercepIVA, pIdPercepIB;
    bool pTotalManual = false;
    Moneda pParcial, pImpuestoInterno, pimpuestoITC, pNetoGravado, pNetoGravado1, pNetoGravado2, pNetoGravado3,
        pNetoNoGravado;
    QString pAlicIVA, pAlicIVA2, pAlicIVA3, pAlicIVARec;
    Moneda pImporteIVA, pImporteIVARec, pImporteIVA2, pImporteIVA3, pImporteFCAnticipo;
    double pDescuento = 0, pDescuento1 = 0, pDescuento2 = 0, pDescuento3 = 0;
    Moneda pServiciosSinIVA, pRepuestosSinIVA, pOtrosSinIVA;
    bool pNoHabilitarMediosDePago = false, pEsProveedores = false, pEsFacturaContado = false,
         pTieneTasaIVADiferencial = false;
    Moneda pImporteIvaServicios, pNetoGravadoServicios, pNetoNOGravadoServicios;
    Moneda pImporteIvaInsumos, pNetoGravadoInsumos, pNetoNOGravadoInsumos;
    Moneda pImporteIvaOtrosC, pNetoGravadoOtrosC, pNetoNOGravadoOtrosC;
    Moneda pPercepcionOTRAS, pTotalCobrarComanda, pCotizacion, pPercepcionIVA, pPercepcionIBrutos, pTotal;
    double PorcMDescuento1 = 0, PorcMDescuento2 = 0, PorcMDescuento3 = 0, PorcMDescuento4 = 0, PorcMDescuento5 = 0;
    bool YaPaso = false;

    // Values read back after acceptance.
    bool pAcepto = false;
    Moneda pImporteDescuento, pImporteDescuento1, pImporteDescuento2, pImporteDescuento3, pSubtotal;
    Moneda pNetoGravado1CDto, pNetoGravado2CDto, pNetoGravado3CDto;
    short scCuotas = 0;
    bool esSolicitudCredito = false;
    Moneda scImporte;
    Moneda mTotalRetGan, mTotalRetIB, mTotalRetIVA;
    bool pCargoMediosDePago = false, pImprimirRecibo = false;
    Moneda ImpMDescuento1, ImpMDescuento2, ImpMDescuento3, ImpMDescuento4, ImpMDescuento5;

    // Controls: a totals field by its data field, the named text boxes
    // (TxtTot_Debitos, TxtTot_Cobrado, TxtTot_Creditos, TxtTot_Descuentos,
    // TxtAnticipo) and the "not to cost" check box (0, 1 or 2 for greyed).
    virtual void HabilitarCampo(const QString& /*dataField*/, bool /*habilitado*/) {}
    virtual void PonerTextoCampo(const QString& /*dataField*/, const QString& /*texto*/) {}
    virtual QString TextoControl(const QString& /*nombre*/) { return QString(); }
    virtual void PonerTextoControl(const QString& /*nombre*/, const QString& /*texto*/) {}
    virtual int ValorNoPasarACosto() { return 0; }
    virtual void OcultarSolapaTotales() {}

    // Operations of the dialog.
    virtual void CalcularTotales(bool /*CalcularIVA*/, bool /*ReCalcularNeto*/) {}
    virtual void InicializaGrids() {}
    virtual void MediosPagoDefault() {}
    virtual void ObtieneTotales(bool& /*lerror*/) {}
    // Shows the dialog modally; returns once it hides itself.
    virtual void MostrarModal() {}
    virtual bool Visible() const { return false; }
    virtual void Ocultar() {}
    virtual void Descargar() {}
};

// Creates the dialog instance a totals record owns; without a factory the
// record gets the never-shown base dialog.
using FabricaDialogoTotales = std::function<std::unique_ptr<DialogoTotales>()>;
void InstalarFabricaDialogoTotales(FabricaDialogoTotales fabrica);
std::unique_ptr<DialogoTotales> CrearDialogoTotales();
