#pragma once
// The save of a cash movement: two entry lines of MV_ASIENTOS (the cash
// account against the counter account), the voucher number and the book
// advance, all in one transaction on the connection given. Nothing here
// reads session globals, so a save may run on any thread with its own
// connection.
//
// Numbers are taken inside the transaction: the voucher number from the
// type's book (the number the operator typed when the book lets it be
// changed), the entry number under its lock. A save that fails anywhere
// rolls back whole: no line, no control row, no advanced book.

#include "conexiondatos.h"
#include "moneda.h"
#include "moneda_cuenta.h"
#include "numeracion_segura.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace caja {

// The purchase VAT-book data accepted in the VAT-book dialog, as texts of its
// fields (named by their DataField). Handed to the save by value.
struct DatosLibroIva {
    QString CuentaDesc, CONDIVA, ivacuit;
    QString LIVA_TC, LIVA_SUC, LIVA_NRO, LIVA_LET, FechaSubDiario;
    QString AlicIva, ImporteIVA, AlicIVARec, ImpIVARec, AlicIVA2, ImpIVA2, AlicIVA3, ImpIVA3;
    QString ImpuestoInt, NetoGravado, NetoNoGravado, PercepIVA, PercepIb, TOTAL, TOTAL2;
};

struct MovimientoCaja {
    QString tc, sucursal, numero, letra;
    bool numeroEditable = false;   // the book lets the operator choose the number
    QString cuenta;                // "Medio de Pago"
    QString cuentaContra;          // "Imputacion"
    QDate fecha;
    Moneda importe;                // sign as entered
    QString tipoMovimiento;        // "INGRESOS" (any case) debits the cash account
    QString detalle;
    QString idVendedor;
    QString recepcion;             // origin voucher (Cpte_Origen)
    QString caja;                  // gCaja
    QString unidadNegocio;         // the business-unit combo's text
    QString usuario;
    std::optional<DatosLibroIva> libroIva;
};

// What a save needs to know before its transaction: the fiscal period of
// the date and the register type of the voucher type.
struct Contabilidad {
    int periodo = 1;
    QString tipoReg;
};

struct ResultadoGrabacion {
    // Incierto: the link went with the COMMIT and the database could not be
    // asked whether the movement is there (numero says which it would be).
    enum Estado { Grabado, Duplicado, Rechazado, Incierto };
    Estado estado = Rechazado;
    QString mensaje;      // for the operator when refused
    int estilo = 0;       // message-box style of that message
    QString titulo;
    ast::NumeroComprobante numero; // the number stored
    int asiento = 0;
};

// The refusal of a movement with no business unit.
inline const QString kSinUnidadGasto =
    QStringLiteral("No se ha informado la unidad de negocio del gasto, elijala y vuelva a intentarlo");

// "D" when the movement type reads INGRESOS (any case), else "H".
QString LadoCuenta(const QString& tipoMovimiento);

// Builds the two INSERTs of the entry (VAT-book columns on line 1 only).
// Both amounts are in pesos; each line carries its account's currency and
// rate (`monedas`: the cash account's, then the counter account's; none:
// pesos at 1).
Sentencias LineasAsiento(const MovimientoCaja& m, const ast::NumeroComprobante& n, int asiento,
                         const Contabilidad& ct, const QDateTime& grabacion, const ast::MonedaCuenta* monedas = nullptr);

// Validates the accounts, takes the numbers and writes the entry in one
// transaction. An account in another currency needs its rate in force on
// the movement's day: without one nothing is written (Rechazado). A duplicate key comes back as Duplicado (the caller proposes a
// new number and tries again); anything else that fails as Rechazado with
// the text to show. A COMMIT whose answer was lost with the link goes
// through the outcome check: Grabado when the database has the movement,
// Rechazado when it has not, Incierto when it could not be asked.
ResultadoGrabacion GrabarMovimiento(ConexionDatos& c, const MovimientoCaja& m, const Contabilidad& ct);

// Period and register type read on the session connection.
Contabilidad ContabilidadDe(const QString& tc, const QDate& fecha);

} // namespace caja
