#pragma once
// Numbers that are stored: taken inside the saving transaction.
//
// The proposal routines (numeracion.h, asientos.h) only read. A saver takes
// the number it stores with one of the calls below, INSIDE its own open
// transaction (`Transaccion t(c); ... t.Confirmar();`), after everything that
// may refuse the save has been checked and before writing its rows:
//
//     Transaccion t(c);
//     const auto cpte = ast::TomarNumeroYAvanzar(c, "CBCT", unidadNegocio);
//     const int asiento = ast::TomarNumeroAsiento(c, mes, periodo, tipoReg);
//     ... INSERT the header, entry lines and applications with
//         cpte.sucursal / cpte.numero / cpte.letra / cpte.IdComprobante() ...
//     t.Confirmar();
//
// What they guarantee:
//  - The voucher book rows of the numbering type are locked first (PostgreSQL:
//    SELECT ... FOR UPDATE, always in TALONARIO order; SQLite: the caller's
//    BEGIN IMMEDIATE already holds the write lock). Two sessions saving the
//    same type wait for each other; they never get the same number.
//  - The number is the chosen book's next number, moved past vouchers that
//    already exist (the same rules as the proposal) and past numbers that
//    already have a control row (those are never deleted here); the book's
//    <L>_ULTIMO_NRO is advanced to number + 1 and the control row
//    (V_MV_CTROL_CPTE, primary key TC, SUCURSAL, NUMERO, LETRA) is written,
//    all in the caller's transaction: a save that rolls back advances nothing.
//  - Entry numbers are serialised per (period, month, register type) by a lock
//    row in TA_NUMERACION_BLOQUEO and checked by the unique index of
//    MV_ASIENTOS on (PERIODO, MES_OPERATIVO, TIPO_REG, "NUMERO ASIENTO",
//    SECUENCIA).
//  - A type with no book, books all used up, a number past the book's range or
//    a letter other than A, B, C, E, R, X, M throw ErrorNumeracion, whose
//    Mostrar() shows the operator the message; the caller rolls back.
//  - Called outside a transaction they throw and touch nothing.
// Each call uses only the connection it is given (no session globals), so a
// session may run on any thread with its own connection.

#include "conexiondatos.h"
#include "errores.h"
#include "sentencia.h"

#include <QString>

namespace ast {

struct NumeroComprobante {
    QString tc;           // the type asked for
    QString tcNumeracion; // the type whose book was used (NUM_<type>)
    QString sucursal;     // "0001"
    QString numero;       // "00000123"
    QString letra;        // "X"
    int talonario = 0;    // the book advanced
    QString IdComprobante() const { return sucursal + numero + letra; }
};

// A save that cannot be numbered. The text is the one the operator reads.
class ErrorNumeracion : public ErrorBaseDatos {
public:
    ErrorNumeracion(const QString& texto, int estilo, const QString& titulo);
    int estilo() const { return estilo_; }
    QString titulo() const { return titulo_; }
    // Shows the message through the dialog service.
    void Mostrar() const;

private:
    int estilo_;
    QString titulo_;
};

// Takes the next number of `tc` for a new voucher and advances its book.
// unidadNegocio: the books of that unit first (empty: any). letra: the
// letter wanted ("*L" only books issuing L). sucursal: "" any, "*NNNN" only
// books of branch NNNN. propiaSerie: ignore the NUM_<type> setting.
NumeroComprobante TomarNumeroYAvanzar(ConexionDatos& c, const QString& tc, const QString& unidadNegocio,
                                      const QString& letra = "X", const QString& sucursal = QString(),
                                      bool propiaSerie = false);

// The type whose books number `tc`: the setting NUM_<type> when set, else
// the type itself. A setting: a save may read it once before its first number.
QString TipoDeNumeracion(ConexionDatos& c, const QString& tc);

// The same, in steps, for a saver that reads everything its voucher needs in
// one statement once its locks are held (on a server each statement is a
// round trip); the guarantees are the same:
//
//     Transaccion t(c);
//     const auto p = ast::ProponerNumeroBloqueado(c, "CBCT", unidad);   // books locked
//     ast::BloquearNumeroAsiento(c, mes, periodo, tipoReg);              // entry key locked
//     ... one SELECT with ast::ColumnaNumeroOcupado(c, p) and
//         ast::ColumnasSiguienteAsiento(...) (asientos.h) among its columns ...
//     Sentencias escrituras;
//     const auto cpte = ast::ConfirmarNumero(c, p, rs->Entero("CPTE_OCUPADO") != 0, escrituras);
//     ... run `escrituras` (book advance, control row) with the voucher's rows ...
struct NumeroPropuesto {
    NumeroComprobante numero; // the chosen book's next number, not yet checked
    QString tipo;             // stored form of the numbering type
    double hasta = 0;         // the book's last number (0: none)
};
// Locks the books of the numbering type and chooses one (arguments as
// TomarNumeroYAvanzar). Throws ErrorNumeracion as it does.
NumeroPropuesto ProponerNumeroBloqueado(ConexionDatos& c, const QString& tc, const QString& unidadNegocio,
                                        const QString& letra = "X", const QString& sucursal = QString(),
                                        bool propiaSerie = false, const QString& tcNumeracion = QString());
// The same proposal read without locks and outside a transaction: what a
// save stopped before its locks would have taken, for its record.
NumeroPropuesto ProponerNumeroSinBloqueo(ConexionDatos& c, const QString& tc, const QString& unidadNegocio,
                                         const QString& letra = "X", const QString& sucursal = QString(),
                                         bool propiaSerie = false, const QString& tcNumeracion = QString());
// A select-list column CPTE_OCUPADO: 0 when the proposed number is free (no
// entry lines, no control row), 1 otherwise or when a full revision is due.
Sentencia ColumnaNumeroOcupado(ConexionDatos& c, const NumeroPropuesto& p);
// The number to store: the proposed one when free, else the full revision
// (more reads). Appends the book's advance and the control row to
// `escrituras`, which the caller runs in the same transaction.
NumeroComprobante ConfirmarNumero(ConexionDatos& c, const NumeroPropuesto& p, bool ocupado, Sentencias& escrituras);

// Records a number the operator typed (books that allow it): checks it
// against the type's books, refuses a voucher that already exists, writes its
// control row (a duplicate fails on the key) and moves the book on when the
// number is at or past its next number.
NumeroComprobante TomarNumeroIndicado(ConexionDatos& c, const QString& tc, const QString& sucursal,
                                      const QString& numero, const QString& letra, bool propiaSerie = false);

// The writes that take `n` as TomarNumeroYAvanzar runs them (its control
// row, its book's advance), with their values: for the record of a save
// that did not go through. Reads the numbering type when `n` has none.
Sentencias EscriturasDelNumero(ConexionDatos& c, const NumeroComprobante& n);

// Next entry number of a month, fiscal period and register type (blank
// register: the default register), taken under its lock row.
int TomarNumeroAsiento(ConexionDatos& c, int mesOperativo, int periodo, const QString& tipoReg);
// Its lock alone; the number is then read with ColumnasSiguienteAsiento and
// SiguienteAsientoDe (asientos.h) in the same transaction.
void BloquearNumeroAsiento(ConexionDatos& c, int mesOperativo, int periodo, const QString& tipoReg);

} // namespace ast
