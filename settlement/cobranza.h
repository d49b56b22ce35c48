#pragma once
// One collected document as the save of collections takes it: the route
// list's key, the collected amount and what the receipt records copy from
// the document. The form's documents list maps its checked rows onto this.

#include "moneda.h"

#include <QList>
#include <QString>

struct CobranzaAGrabar {
    QString clave;          // ClaveDocumento of the documents list ("d" + type(4) + id(13) + account)
    QString tc;             // document type, trimmed ("FC", "FP", "NCFP" ...)
    QString sucursal;       // 4 characters
    QString numero;         // 8 characters
    QString letra;          // 1 character
    QString cuenta;         // customer account of the document
    QString cliente;        // name as listed (messages and log only)
    Moneda importe;         // the document's amount (Importe column)
    Moneda saldo;           // its balance (Saldo column)
    Moneda cobrado;         // collected amount (Cobrado column); only > 0 is saved
    QString concepto;       // Concepto cell; blank gives "Cob. <type> <id>"
    bool proforma = false;  // a proforma invoice: the receipt is a CBFP

    QString IdComprobante() const { return sucursal + numero + letra; }
    // Receipt type: CBFP for a proforma invoice, CBCT otherwise.
    QString TipoRecibo() const { return proforma ? "CBFP" : "CBCT"; }
    // "FC 0001-00000102 A" for messages.
    QString Descripcion() const;

    // The document's type, id and account decoded from its list key, as the
    // readers of the documents list decode it (characters 2-5 trimmed, 6-18,
    // 19 on). The proforma flag follows the type. Amounts stay zero.
    static CobranzaAGrabar DesdeClave(const QString& claveDocumento);
};

using CobranzasAGrabar = QList<CobranzaAGrabar>;
