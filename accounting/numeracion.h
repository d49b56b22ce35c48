#pragma once
// Voucher numbering: the voucher books (V_TA_CPTE), the next number of a
// voucher and the book advance, as the voucher forms call them.
//
// A voucher number goes through three stages: a proposal (the book choice and
// Obtener_Nro_Comprobante), the save of the voucher, and the advance of its
// book. The routines in this header only PROPOSE: they read without locks and
// reserve nothing, so two operators may be offered the same number. The number
// that is stored must be taken inside the saving transaction with
// TomarNumeroYAvanzar (numeracion_segura.h), which locks the book, takes the
// number, advances the book and writes the control row in that transaction.
//
// Voucher key: type TC (up to 4 characters) and IdComprobante = branch (4
// digits) + number (8 digits) + letter (one of A, B, C, E, R, X, M).
// Routines report errors through the connection's error box (retry, ignore,
// leave) with their own name, as the voucher forms expect.

#include "sentencia.h"

#include <QString>

namespace ast {

// The book the last choice or validation settled on (TALONARIO); 0 at start.
// Read by the book advance. Shared session state of the user-interface thread.
extern int gTalonario;

// Chooses the book of a new voucher and returns the branch ("0001"), the
// next number ("00000123") and the letter it gives. suc may be "*NNNN" (only
// books whose A_SUC_DEFAULT is NNNN), letra "*L" (only books issuing L).
// A type without books gives "1", "1", "X"; when every book is used up the
// operator is told so and branch and number come back empty.
void Obtener_Nro_Comprobante_Contable(const QString& tc, QString& suc, QString& num, QString& letra, bool& modifica,
                                      const QString& fecha, const QString& unegocio, QString& hasta);

// Checks branch, number and letter against the books of a type; on False
// `mensaje` says why. Moves gTalonario to the book whose range holds the
// number. An empty letter becomes "X" in the caller's variable.
bool ValidaNumeracion(const QString& tc, const QString& suc, const QString& num, QString& letra, QString& mensaje,
                      const QString& fecha);

// Type whose book a type uses: the setting NUM_<type> when set, else itself.
QString ObtieneTCNumeracion(const QString& tc);

// Proposes branch, number and letter of a new voucher of `tc` (given back
// unchanged): the book's next number moved past the vouchers already stored.
// `chequear` false stops after the book choice. `propiaSerie` ignores NUM_.
void Obtener_Nro_Comprobante(QString& tc, QString& suc, QString& num, QString& letra, bool& editable, bool chequear,
                             const QString& sinUso, const QString& unegocio, bool propiaSerie);

// True when MV_ASIENTOS holds lines of the voucher; `mesYAsiento` receives
// "MM - NNNNNN" of the first line. A non-empty account restricts the lines.
bool ExisteComprobanteContable(const QString& tc, const QString& suc, const QString& num, const QString& letra,
                               QString& mesYAsiento, const QString& cuenta = QString(), bool sinBloqueo = true);

// Moves the current book on after a voucher was saved: `num` is the voucher's
// number plus one; the book only moves forward.
//  - immediate mode (modoSQL false): updates the book now, inside the
//    caller's transaction when one is open (a rolled-back save then advances
//    nothing), else in a transaction of its own;
//  - statement mode: fills `sql` with the UPDATE of the book and, when due,
//    the INSERT of the control row, with bound values, for the caller's batch.
// tc comes back as the caller passed it; an empty letter becomes "X".
void ConsultaComprobante(QString& tc, const QString& sistema, const QString& suc, const QString& num, QString& letra,
                         bool modoSQL, Sentencias& sql, bool conControl, bool sinAvance);

} // namespace ast
