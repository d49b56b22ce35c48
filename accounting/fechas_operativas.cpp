/*
 * Reads date settings, checks a moment against the configured operative range and picks an invoice
 * letter. LeerFechaConfigurada does the parsing, FechaConfigurada adds the warning box, and
 * ValidaFechaOperativa calls the latter for both ends.
 */
#include "fechas_operativas.h"

#include "comun_p.h"
#include "configuracion.h"
#include "dialogos.h"
#include "scripts_bd.h"

namespace ast {

using namespace detalle;

namespace {

const QDate FechaCero(1899, 12, 30);

} // namespace

QDate LeerFechaConfigurada(const QString& clave, const QString& porDefecto, QString* texto) {
    QString t = Cfg(clave, nullptr, "DATOS").trimmed();
    if (t.isEmpty()) t = porDefecto.trimmed();
    // The caller gets the text after the default was applied, so a warning shows what was really
    // parsed.
    if (texto) *texto = t;
    return LeerFecha(t);
}

QDate FechaConfigurada(const QString& clave, const QString& aviso, const QString& porDefecto) {
    QString texto;
    const QDate d = LeerFechaConfigurada(clave, porDefecto, &texto);
    if (!d.isValid()) MsgBox(QString(aviso).replace("%1", texto), Estilo::Critico | Estilo::SoloAceptar, "AVISO AL OPERADOR");
    return d;
}

bool ValidaFechaOperativa(const QDateTime& fecha) {
    QDate desde = FechaConfigurada("FECHAOPERDESDE", "Verifique la configuracion FECHA DESDE en Fechas Operativas Posibles");
    QDate hasta = FechaConfigurada("FECHAOPERHASTA", "Verifique la configuracion FECHA HASTA en Fechas Operativas Posibles");
    if (!desde.isValid()) desde = FechaCero;
    if (!hasta.isValid()) hasta = FechaCero;
    // The ends are midnights; the date keeps its time of day.
    return desde.startOfDay() <= fecha && fecha <= hasta.startOfDay();
}

// A bare date is taken at midnight, so the day of the upper end itself is accepted.
bool ValidaFechaOperativa(const QDate& fecha) { return ValidaFechaOperativa(fecha.startOfDay()); }

QString ObtieneLetraComprobante(const QString& condicionEmpresa, const QString& condicionCliente) {
    if (ValNumero(condicionEmpresa) != 1) return "C";
    const double cliente = ValNumero(condicionCliente);
    if (cliente == 1) return "A";
    // The server's date decides, not the voucher's: customer condition 5 gives B up to 30/06/2021
    // and A from 01/07/2021.
    if (cliente == 5) return FechaServidor().date() >= QDate(2021, 7, 1) ? "A" : "B";
    return "B";
}

} // namespace ast
