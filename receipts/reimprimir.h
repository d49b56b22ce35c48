#pragma once
// The reprint of any voucher by its type code and 13-character id: receipts
// and payment orders rebuild their print rows first (their own layout, or
// "LiqOPG" for payments), purchase invoices print straight from the database
// selected by the supplier's account, every other type goes through the
// sales voucher's print rows. The caller learns whether anything printed and
// why not; the operator has already been told.

#include "imprimir_comprobante.h"

#include <QString>

class ConexionDatos;

namespace recibos {

struct PedidoReimpresion {
    QString tc;                 // trimmed (and put in its stored upper-case form) by the call
    QString idComprobante;      // branch 1-4, number 5-12, letter 13, cut by position
    QString cuenta;             // receipts, payments (applied documents) and FCC (selection)
    QString fecha;              // FCC only: the printer's date argument
    int codigoDestino = 0;      // 0 the preview, 1 the printer, 2 PDF
    Impresion::ClaveImpresion clave = Impresion::ClaveImpresion::Actual();
};

enum class RamaReimpresion { Recibo, Pago, CompraProveedor, General };
RamaReimpresion RamaDe(const QString& tc);

// What the dispatcher asks of the printer, without printing: the report
// name, the selection terms and the branch, for a trimmed type code.
struct PlanReimpresion {
    RamaReimpresion rama = RamaReimpresion::General;
    QString tc;                 // trimmed, upper case
    QString sucursal, numero, letra;
    QString reporte;
    Impresion::Seleccion seleccion;
};
PlanReimpresion PlanDe(const PedidoReimpresion& p);

Impresion::ResultadoImpresion ReimprimirComprobante(ConexionDatos& c, PedidoReimpresion& pedido);

} // namespace recibos
