#pragma once
// Register type (sub-journal) of a voucher type and the next entry number of
// a month, period and register type. Both only read: the number a save
// stores is taken with TomarNumeroAsiento (numeracion_segura.h).

#include "conexiondatos.h"
#include "recordset.h"
#include "sentencia.h"

#include <QString>
#include <QVariant>

namespace ast {

// Code of the default register: the character 255 ("ÿ") followed by "RS".
QString RegistroPorDefecto();

// Sub-journal code of a voucher type, or four blanks when it has none.
// Errors go to the error box ("ObtieneTipoRegCont$"); leaving gives "".
QString ObtieneTipoRegCont(const QString& tc);

// Next entry number (1 or more) for a month, fiscal period and register
// type, over MV_ASIENTOS and the cost-centre entries. A blank register means
// the default register ("" or RegistroPorDefecto()). 0 when the operator
// leaves an error.
int ValidaTCRegistraciones(const QVariant& mes, const QVariant& periodo, const QVariant& tipoReg);

// The reading of that next entry number as select-list columns
// (NRO_ASIENTO, USADO_CCOSTO), for a statement that reads other things too,
// and the number from a row of it (a second read only when the cost-centre
// entries already use the next number). Throw on errors.
Sentencia ColumnasSiguienteAsiento(int mes, int periodo, const QString& tipoReg);
int SiguienteAsientoDe(ConexionDatos& c, const Recordset& rs, int mes, int periodo, const QString& tipoReg);

namespace detalle {
// The same reading on a given connection; throws on errors.
int SiguienteAsientoEn(ConexionDatos& c, int mes, int periodo, const QString& tipoReg);
}

} // namespace ast
