#pragma once
// Operative date range of the company and the letter of a sales invoice.

#include <QDateTime>
#include <QString>

namespace ast {

// True when the date lies between FECHAOPERDESDE and FECHAOPERHASTA (group
// DATOS, "dd/mm/yyyy"), both included. A setting that is not a date is
// reported at every call; a bad lower end leaves the range open below, a bad
// upper end refuses every date after 30/12/1899.
bool ValidaFechaOperativa(const QDateTime& fecha);
bool ValidaFechaOperativa(const QDate& fecha);

// A date setting of group DATOS, read as every date setting is: "dd/mm/yyyy",
// "d/m/yyyy", "d/m/yy" or ISO. A blank one is `porDefecto` (blank: no date).
// One that holds no date is told in one box, `aviso` with "%1" standing for
// the text read, and gives an invalid date.
QDate FechaConfigurada(const QString& clave, const QString& aviso, const QString& porDefecto = QString());
// The same without the box, for a caller that tells it later; `texto` gets
// the text read.
QDate LeerFechaConfigurada(const QString& clave, const QString& porDefecto = QString(), QString* texto = nullptr);

// "A", "B" or "C" from the VAT condition of the company and of the customer
// (only their leading numbers count).
QString ObtieneLetraComprobante(const QString& condicionEmpresa, const QString& condicionCliente);

} // namespace ast
