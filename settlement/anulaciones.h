#pragma once
// Commands of the main form that change stored vouchers of the loaded route:
// deleting a collection or an expense (with its entry lines, applications,
// header and route links), annulling an expense's entry, moving the checked
// documents to another delivery zone and finishing the route.
//
// Each runs in one transaction with bound values and tells the operator the
// outcome only after it is known: "Comprobante Anulado" follows a commit
// that succeeded.

#include "conexiondatos.h"
#include "filas_ruta.h"

#include <QString>
#include <QStringList>
#include <functional>

// A voucher as the route lists show it.
struct ComprobanteRuta {
    QString tc;        // trimmed type
    QString sucursal;  // 4
    QString numero;    // 8
    QString letra;     // 1
    QString IdComprobante() const { return sucursal + numero + letra; }
    bool Valido() const { return !tc.isEmpty() && sucursal.size() == 4 && numero.size() == 8 && letra.size() == 1; }
    // From the voucher column ("TC_SNL"): the type, one blank, the id. The
    // text is split at its first blank; a text without one is not valid.
    static ComprobanteRuta DesdeTexto(const QString& textoComprobante);
    // From a list key ("d" + type padded to 4 + id(13) + account).
    static ComprobanteRuta DesdeClave(const QString& clave);
};

// The selected row of the collections or expenses list, as the form reads it.
struct SeleccionRuta {
    bool haySeleccion = false;
    QString clave;        // ClaveDocumento
    QString comprobante;  // "TC_SNL" cell
    QString concepto;     // "Concepto" cell
    QString importe;      // "Importe" cell, shown as it stands
    bool esGasto = false; // from the expenses list (a collection otherwise)
};

enum class ResultadoAnulacion {
    NadaHecho,  // refused before anything was sent, or answered No
    Anulado,    // committed: "Comprobante Anulado" was shown
    Fallo,      // rolled back: the operator was told
    Incierto,   // the link went with the COMMIT and the database could not be asked: the operator was told
};

// "Borrar Cobranza seleccionada" / "Borrar Gasto seleccionado": deletes the
// selected voucher's entry lines, its own applications, its header and its
// route links in one transaction, after the confirmation. fechaRuta is the
// date field; a text that is not a date refuses ("NUMERO DE REPARTO
// INCORRECTO"). The form reloads that list alone unless NadaHecho.
ResultadoAnulacion BorrarComprobanteDeRuta(ConexionDatos& c, const QString& fechaRuta, const SeleccionRuta& fila);

// "Anular Gasto": deletes the entry lines of the selected expense and its
// route links ('VJ' rows naming it) in one transaction, after the
// confirmation. The lists are not reloaded.
ResultadoAnulacion AnularGasto(ConexionDatos& c, const SeleccionRuta& fila);

// The zones offered by "Mover comprobantes a otra zona de reparto" (the
// statement the form hands to the look-up service, returned column "zona").
QString SqlZonasReparto();

// Writes the zone into the header of every listed voucher ("TC_SNL" cells of
// the checked documents) in one transaction. Texts that are not vouchers
// (the totals row) are passed over; with no voucher nothing is sent. A
// blank zone (the look-up cancelled) does nothing and shows nothing.
// Ends with "Proceso Finalizado" or the database's description of the error;
// a COMMIT whose answer was lost goes through the outcome check (done is
// done; not done or not known is said so). Returns the number of headers
// changed, -1 on failure. Like every write here (the deletions, the
// finish), it is refused while a write of the session has an unknown
// outcome (ConexionDatos::SinDesenlace).
int MoverComprobantesAZona(ConexionDatos& c, const QString& zona, const QStringList& comprobantes);

// "Finalizar Reparto": asks, runs the save (grabar returns true when it ended
// without error; the save shows its own messages) and, only after a clean
// save, writes the route's finishing date (MV_VIAJES, keyed by the date
// text) and tells the outcome: an update that finds no route row is an
// error. A route already finished is neither saved into nor finished
// again: the operator is told so. Returns true when the route was finished;
// `noConfirmado`, when given, tells whether the operator answered the
// question with anything but Yes.
bool FinalizarReparto(ConexionDatos& c, const QString& fechaRuta, const std::function<bool()>& grabar,
                      bool* noConfirmado = nullptr);
