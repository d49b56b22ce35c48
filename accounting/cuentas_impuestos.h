#pragma once
// Ledger accounts of the withholdings and perceptions of IVA, Ingresos Brutos
// and Ganancias and of discounts, on a collection (sale side) or a payment.

#include <QString>

namespace ast {

// Reads the one row of TA_CUENTASIVA. The four accounts are written; their
// values on entry are not read. Errors go to the error box ("CuentaIVADF").
void CuentaIVADF(QString& cuentaIva, QString& cuentaIngresosBrutos, QString& cuentaGanancias, QString& cuentaDescuento,
                 bool venta);

} // namespace ast
