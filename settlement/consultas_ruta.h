#pragma once
// Every statement of the route load in one place. Values are always bound;
// the optional filters of the route query are added by the builders below.
// Voucher types are stored in upper case: literals are written upper case and
// bound types are upper-cased by the caller.

#include "sentencia.h"

#include <QDate>
#include <QString>

class ConexionDatos;

namespace SqlRuta {

// Salesman assignment for a date: entry lines and voucher headers of
// customer accounts (11201...) without a salesman take their account's one.
// Bound: the date.
extern const QString AsignarVendedorAsientos;
extern const QString AsignarVendedorComprobantes;

// The day's unpaid proforma invoices, in number order. Bound: the date.
extern const QString ProformasImpagas;
// Pending receipts (CB, CBFP) of one account and date. Bound: account, date.
extern const QString RecibosPendientes;
// The same for every account with an unpaid proforma of the date, by account
// and then in the order above. Bound: the date, the date.
extern const QString RecibosPendientesDelDia;
// Locks a voucher header while an application is decided (PostgreSQL adds
// FOR UPDATE; SQLite's immediate transaction already holds the write lock).
// Bound: type, id.
QString BloquearComprobante(const QString& sqlBloqueo);
// What is still unpaid of a document. Bound: type, id, account.
// How many lines and headers of the day the assignments would still give
// their salesman. Bound: the date, twice.
extern const QString PorAsignar;
extern const QString PendienteDocumento;
// The same balance as stored, not rounded to the cent (the view's TOTAL -
// PAGO). Bound: type, id, account.
extern const QString PendienteExactoDocumento;
// The unpaid view's mark of a document whose balance it cannot read. Bound:
// type, id, account.
extern const QString IlegibleDocumento;
// What is unpaid of a document / unapplied of a credit, with ILEGIBLE, the
// total or application that is no number ("columna|valor"), NULL when both
// are read; IMPORTE is then NULL. The third column is the balance as stored,
// before it is rounded to the cent. Bound: type, id, account.
extern const QString PendienteDocumentoLegible;
extern const QString PendienteCreditoLegible;
// The automatic application row. Bound: account, receipt type, branch,
// number, letter, document type, branch, number, letter, amount.
extern const QString InsertarAplicacion;

// Header line of every entry of the route, its side (DH), with what each document has paid
// (PAGO, null when it is not unpaid) and its lines' count and bulk and
// kilogram sums (each one, on SQLite, the mark "kCantBl|value" of a quantity
// stored as text: SqlSumaLegible). Bound: the expense type, then the salesman and the date
// when given.
// conPorAsignar: also the lines the salesman assignment would give the
// salesman (his code bound twice), for the checks before any write.
QString Ruta(const ConexionDatos& c, bool conVendedor, bool conFecha, bool conPorAsignar = false);
// Line count and bulk and kilogram sums (or marks, as above) of one voucher.
// Bound: id, type.
QString CantidadesComprobante(const ConexionDatos& c);
// Delivery notes of a salesman and date, one row per note, its sums as
// above. Bound: salesman, date.
QString ResumenRemitos(const ConexionDatos& c);
// The columns the sums' marks name.
extern const QString kCantBl;
extern const QString kCantKg;

// Finishing date of the route whose key is the date text. Bound: the text.
extern const QString FinalizacionViaje;

// The route's row of MV_VIAJES as every reader takes it: missing, open
// (FECHA_FINALIZACION NULL), finished on a date, or holding a value that is
// no date ('' or a word, which SQLite keeps), which is named and never read
// as open or as missing. A failed query raises to the caller.
struct EstadoViaje {
    bool existe = false;
    QDate finalizada;  // valid: finished
    QString ilegible;  // why its finishing date cannot be read; empty when it can
    bool Abierto() const { return existe && !finalizada.isValid() && ilegible.isEmpty(); }
};
EstadoViaje LeerViaje(ConexionDatos& c, const QString& clave, bool bloquear = false);
// The highest route key (column NRO).
extern const QString UltimaGuia;
// Cash-count lines carrying a load guide. Bound: the guide.
extern const QString LineasDeConteoDeGuia;

// The load's statements readied on `c` before the session's first load:
// step `paso` (from 0) prepares one of them and runs it once with a date no
// entry has, so that the server has read what it needs of its catalogue and
// planned it, and the first load prepares nothing again. It reads no row,
// writes none and locks none (on SQLite the salesman assignment is not run:
// it would take the write lock). Returns false once no step is left; a step
// that fails is skipped.
bool PrepararCarga(ConexionDatos& c, int paso);

} // namespace SqlRuta
