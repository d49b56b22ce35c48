#pragma once
// Print data of sales vouchers: everything a voucher's layout shows is
// written into the print work tables AUX_MV_CPTE (header, task, item, batch,
// other-concept and footer rows, then the amount in words, header text and
// payment form on every row) and AUX_MV_CPTEQR (QR code and logos), keyed by
// the workstation and program instance.
//
// A fill is one transaction: when a statement fails nothing of it stays, and
// the result names the step, so no voucher prints with lines missing.

#include "moneda.h"
#include "soporte_impresion.h"

#include <QList>
#include <QString>
#include <QStringList>

class ConexionDatos;

namespace Impresion {

struct PedidoAuxiliar {
    QString tc;                     // type code, or "Todo" with listaIds
    QString sucursalDesde, numeroDesde, letraDesde, complementoDesde = "0";
    int filasTitulo = 3;            // rows of a section title block
    QString sucursalHasta, numeroHasta, letraHasta, complementoHasta;
    QList<qint64> listaIds;         // V_MV_CPTE ids
    QStringList listaComprobantes;  // 13-character voucher ids of type tc
    QString idTarea;                // one task only (no header, items, concepts, footer)
    bool acumular = false;          // keep this key's earlier rows
    ClaveImpresion clave = ClaveImpresion::Actual();
};

struct ResultadoAuxiliar {
    bool ok = true;
    QString paso;          // the step that failed
    QString error;         // its database message
    QString tc;            // the type code as the fill normalised it
    int comprobantes = 0;  // vouchers written
    bool avisado = false;  // a failure the operator was shown (Abort/Retry/Ignore) and left
    int respuesta = 0;     // and the answer it got
    QStringList avisos;    // what the operator was told after the fill (a QR left out for want of a rate)
};

// One voucher by its 13-character id: the form every caller uses.
PedidoAuxiliar PedidoDeComprobante(const QString& tc, const QString& idComprobante);

ResultadoAuxiliar GeneraAuxiliarComprobantes(ConexionDatos& c, const PedidoAuxiliar& pedido);

// The section title of the items and tasks by type; the logo position
// ("NO", "IZ", "CE") of a type by the configuration.
QString PosicionLogo(ConexionDatos& c, const QString& tc, const QList<qint64>& listaIds = {});

// Whether the item's unit price and total are shown with VAT added.
struct RenglonIva {
    QString tc, idComprobante, condicionIva;
    Moneda importe, importeSinIva, alicuota;
};
bool AgregaIva(const RenglonIva& r, bool robaIvaProforma);

} // namespace Impresion
