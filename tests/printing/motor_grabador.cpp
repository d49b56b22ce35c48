/*
 * Looks up a recorded formula by its trimmed, upper-cased name.
 */
#include "motor_grabador.h"

#include "maquetador.h"

QString ImpresionGrabada::Formula(const QString& nombre) const {
    return Reportes::LeerFormulas(formulas).value(nombre.trimmed().toUpper());
}
