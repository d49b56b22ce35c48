/*
 * Builds a filter with bound values for one entry, sets up the report engine and prints the layout
 * that fits the flags. The filter text and the value list must grow in the same order, since each
 * ? takes the next value.
 */
#include "impresion_asiento.h"

#include "comun_p.h"
#include "configuracion.h"
#include "errores.h"
#include "motorreportes.h"

namespace ast {

using namespace detalle;

namespace {

// Blank text, decimals and letters all throw, naming the field in que, so a bad number never turns
// into a filter on 0.
int Entero(const QString& texto, const char* que) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorBaseDatos(ErrorApp{ErrorNativo::Conversion, QString(que) + " no valido: " + texto, "ImprimeAsiento"});
    return v;
}

} // namespace

bool ImprimeAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                    const QString& mesOperativo, const QString& nroAsiento, const QVariant& periodo, bool centroCosto,
                    bool vistaPrevia, bool ochentaMm) {
    // The selection as a bound filter over the layout's query.
    QString seleccion;
    QVariantList valores;
    // With period 0 the month and entry number are not even converted, so they may be blank.
    const bool porClave = ValNumero(Plano(periodo)) == 0;
    if (!porClave) {
        seleccion = "MV_ASIENTOS.PERIODO = ? AND ";
        valores << Entero(Plano(periodo), "Periodo");
    }
    seleccion += "MV_ASIENTOS.TC = ? AND MV_ASIENTOS.SUCURSAL = ? AND MV_ASIENTOS.NUMERO = ? AND MV_ASIENTOS.LETRA = ?";
    valores << tc.trimmed() << sucursal.trimmed() << numero.trimmed() << letra.trimmed();
    if (!porClave) {
        seleccion += " AND MV_ASIENTOS.MES_OPERATIVO = ? AND MV_ASIENTOS.\"NUMERO ASIENTO\" = ?";
        valores << Entero(mesOperativo, "Mes operativo") << Entero(nroAsiento, "Numero de asiento");
    }

    MotorReportes& motor = gReporte();
    motor.Destino = vistaPrevia ? MotorReportes::DestinoVentana : MotorReportes::DestinoImpresora;
    motor.OpcionImpresion = true;

    QString reporte = "Asientos", subreporte;
    // Cost centre wins when both layout flags are set.
    if (centroCosto) {
        reporte = "AsientoCCosto";
        subreporte = "AsientoSueldosCC";
    } else if (ochentaMm) {
        reporte = "Asientos_80mm";
    }
    const QString empresa = Cfg("NOMBRE", nullptr, "DATOS");
    // The name goes inside a quoted literal, so its quotes are doubled: A'B is passed as 'A''B'.
    const QStringList formulas{"EMPRESA = " + QString("'") + QString(empresa).replace("'", "''") + "'",
                               "ENQUEMONEDA = '1'"};
    const bool hecho = motor.Imprimir(reporte, formulas, seleccion, valores, subreporte);
    // The result is held so that Finalizar also runs after Imprimir returns false.
    motor.Finalizar(10);
    return hecho;
}

} // namespace ast
