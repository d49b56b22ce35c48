#pragma once
// Print-time look-ups of a voucher: printer settings per type, the payment
// means of the receipt that paid it, its accounting entries, the mail
// addresses of its customer and the mail footer page.

#include "moneda.h"

#include <QString>
#include <QStringList>

class ConexionDatos;

namespace Impresion {

struct ConfigImpresora {
    bool encontrada = false;   // a row of TA_CONFIG_IMP_CPTE applied
    QString impresora;         // name, "|", port
    int copias = 0;
    int lineas = 0;
    QString destinoDefault;
};

// The row of this workstation (its key compared without regard to case)
// before the row without user. The key defaults to the computer and user
// names. Type PEC reads the settings of PE.
ConfigImpresora ObtieneImpresoraComprobante(ConexionDatos& c, const QString& tc, const QString& letra,
                                            QString usuario = QString());

struct DetallePagos {
    Moneda efectivo, tarjeta, otros, cheque;
    QString descEfectivo, descTarjeta, descOtros, descCheque;
};

// Payment means of the receipt applied to an invoice (CBCT) or proforma
// (CBFP): the first receipt by key, its entry lines with a payment mean.
DetallePagos DetallePagosComprobante(ConexionDatos& c, const QString& tc, const QString& idComprobante);

// Distinct accounting entries of a voucher on a date ("dd/mm/yyyy" or ISO).
struct AsientoComprobante {
    QString numeroAsiento, mesOperativo, periodo;
};
QList<AsientoComprobante> AsientosComprobante(ConexionDatos& c, const QString& tc, const QString& idComprobante,
                                              const QString& fecha);
// Prints each entry through the accounting entry report to the preview
// ("AsientoCCosto" with the cost-centre flag, else "Asientos"). Returns how
// many entries were printed.
int ImprimeAsientosComprobante(ConexionDatos& c, const QString& tc, const QString& idComprobante,
                               const QString& fecha, bool centroDeCosto);

// Mail addresses of the account's contacts that take this voucher type,
// joined by ";"; the account's own address when none. An address of blanks
// is none: no recipient of blanks, and the account's address stands in.
QString ObtieneMailsComprobante(ConexionDatos& c, const QString& tc, const QString& cuenta);
// Writes the mail footer page (the company name, HTML-escaped) into the
// private temporary folder and returns its path. A failure is shown with
// its retry (MuestraError); empty when the file was not written.
QString GeneraArchivoPie();

} // namespace Impresion
