#pragma once
// Finds an article from what was typed or scanned: its code, main barcode,
// DUN, four alternative barcodes, or a supplier's code (directly or through
// the supplier's price list), after removing a quantity prefix ("3*code"),
// a batch prefix ("15A123") and, with a weighed-barcode layout set, cutting
// the code, weight, quantity or amount out of a scale label.
// Codes compare in their stored form (FormatoCodigo, width 25), barcodes
// also as typed (the family's other programs and the article creation store
// them so); every value is bound. In the barcode look-ups the row's IDUNIDAD is the unit of the
// matched barcode (the article's own unit as fallback) and UDBASE is always
// the article's base unit.

#include "moneda.h"

#include <QString>
#include <memory>

class Recordset;

bool ExisteArticulo(QString& Codigo, std::unique_ptr<Recordset>& RsArticulo, bool SoloLectura, bool& BuscarTalCual,
                    QString& Descripcion, const QString& CuentaProveedor, QString& UdBase,
                    const QString& ListaProveedor, double& Cantidad, Moneda& Precio, QString& Lote,
                    const QString& TipoComprobante, int& ModoAvisoUnidad);
