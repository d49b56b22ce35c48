#pragma once
// Small pieces of the voucher print: fixed-width digits, the tax authority's
// codes, batch and serial lists, the QR text and its picture, and the
// workstation key of the print work rows.

#include "moneda.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class ConexionDatos;

namespace Impresion {

// The number as digits without separator: the integer part zero-filled to at
// least `enteros` digits ("-" first when negative), then exactly `decimales`
// digits, cut (never rounded) or zero-filled. The text's decimal separator is
// the regional one (SeparadorDecimal); the second form names it.
QString FormateaNumeroFijo(const QString& numero, int enteros, int decimales);
QString FormateaNumeroFijo(const QString& numero, int enteros, int decimales, const QString& separador);

// The tax authority's voucher-type code of an invoice, debit or credit note
// by its letter (FC, ND, NC: A 1, 2, 3; B 6, 7, 8; C 11, 12, 13; E 19, 20,
// 21; M 51, 52, 53; an electronic credit invoice, `esFce`: A 201, 202, 203;
// B 206, 207, 208; C 211, 212, 213), of a ticket-invoice (TKFC: A 81, B 82)
// and a ticket (TK B 83), as TA_CODIGOS_AFIP holds them; 0 for any other
// type or letter, which the authority never numbers.
int CodigoTipoCpteAfip(const QString& tc, const QString& letra, bool esFce);
// The authority's currency code of a description of TA_MONEDAS, any case,
// with or without accents and dots, singular or plural, or its ISO code:
// "PES" pesos, "DOL" the US dollar, "060" the euro, "012" the real and the
// other codes of the authority's currency table; empty when the
// description names none of them (the caller tells it, never guesses).
QString CodigoMonedaAfip(const QString& descripcion);
// The same for a currency code as the voucher stores it: "1" (also blank
// or "0") is pesos without a look-up; any other through its TA_MONEDAS row
// (none: empty). A failed look-up raises.
QString CodigoMonedaAfip(ConexionDatos& c, const QString& moneda);

// The authority's document-type code of a description of TA_TIPODOCUMENTO,
// any case, with or without dots: CUIT 80, CUIL 86, CDI 87, LE 89, LC 90,
// PASAPORTE 94, DNI 96; anything else (none too) 99, "other".
int CodigoTipoDocAfip(const QString& descripcion);
// The same for a document-type code as the customer and the voucher store
// it, through its row of TA_TIPODOCUMENTO. A failed look-up raises.
int CodigoTipoDocAfip(ConexionDatos& c, const QString& tipoDocumento);

// Items of a "|" list: one leading "|" dropped, blanks around items dropped,
// always followed by one empty element. Returns the count of items.
int Cuenta_Series_Y_Lotes(const QString& lista, QStringList& items);
// Each item of the first list whose partner at the same position in the
// second is a positive amount, followed by one blank. Characters of code 255
// are removed from the first list first.
QString Cuenta_Series_Lotes(const QString& lotes, const QString& cantidades);

// The thirteen values of the tax authority's QR code, as the print computes them.
struct DatosQr {
    int version = 1;
    QDate fecha;
    QString cuit;            // digits only
    int puntoVenta = 0;
    int tipoCpte = 0;
    qint64 numero = 0;
    QString importe;         // FormateaNumeroFijo(importe, 13, 2)
    QString moneda = "PES";
    QString cotizacion = "1"; // "1" or FormateaNumeroFijo(rate, 13, 6)
    int tipoDocRec = 0;
    QString nroDocRec;       // digits only
    QString tipoCodAut = "A";
    QString codAut;          // the CAE; empty when the voucher has none
};

// The authority's published QR text: its address, "?p=" and the base64 of
// the JSON object ver, fecha, cuit, ptoVta, tipoCmp, nroCmp, importe, moneda,
// ctz, tipoDocRec, nroDocRec, tipoCodAut, codAut.
QString TextoQrAfip(const DatosQr& d);
// The QR code of a text as a PNG picture; empty when it cannot be made.
QByteArray ImagenQr(const QString& texto, int puntosPorModulo = 6);
// The picture of the voucher's QR code from its thirteen values; none (empty)
// for a voucher without authorisation code, which the authority never saw.
QByteArray GenerarImagenQr(const DatosQr& d);

// An amount as the words are given it: as it stands, every stored decimal
// ("343550", "1234,5", "1234,5678": regional separator, no trailing zeros), so
// a whole amount reads " con 00/100" and the words cut the cents.
QString TextoImporteEnLetras(const Moneda& importe);

// Whole content of a file; empty when it is missing or unreadable.
QByteArray LeerArchivo(const QString& ruta);

// Key of a workstation's print work rows: the session key (gPcUsuario) and
// the running program instance, so two instances never mix their rows.
struct ClaveImpresion {
    QString pcUsuario;
    QString instancia;
    QString Texto() const { return pcUsuario + "#" + instancia; }
    QString Prefijo() const { return pcUsuario + "#"; }
    // This session's key: gPcUsuario (or the computer and user names when the
    // session has none yet) and the process id.
    static ClaveImpresion Actual();
};

// Removes the print work rows of this workstation's instances that no longer
// run (a numeric instance whose process is gone).
void BorraFilasInstanciasMuertas(ConexionDatos& c, const ClaveImpresion& clave);

} // namespace Impresion
