#pragma once
// The book choice as a pure step on a given connection: no message, no
// session state. The proposal routine and the number taken at save time
// (numeracion_segura.cpp) both use it.

#include "conexiondatos.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace ast::detalle {

struct EleccionTalonario {
    bool hayTalonarios = false; // the type has rows in V_TA_CPTE
    bool elegido = false;       // a book with room was chosen
    bool agotados = false;      // a used-up book was passed and none chosen
    QString suc, num, letra, hasta;
    bool modifica = false;
    int talonario = 0;          // the chosen book
    // First book with room that another rule turned down (branch or unit):
    bool hayRespaldo = false;
    int talonarioRespaldo = 0;
    QString sucRespaldo, numRespaldo;
    double hastaElegido = 0, hastaRespaldo = 0; // <L>_NRO_HASTA of each
};

// The user's own branch and letter for sales invoices, notes and work orders.
void SucursalDelUsuario(ConexionDatos& c, const QString& tc, QString& suc, QString& letra, const QString& usuario);

// One row of V_TA_CPTE as read: values by upper-case column name.
struct LibroTalonario {
    QHash<QString, QVariant> valores;
    QVariant Valor(const QString& columna) const { return valores.value(columna.toUpper()); }
};

// Every book of a type in book order; `bloquear` locks them for the
// caller's transaction (PostgreSQL; SQLite's saving transaction already
// holds the write lock).
QList<LibroTalonario> LeerTalonarios(ConexionDatos& c, const QString& tipo, bool bloquear);

// Choice of a book for `tc` (already the numbering type). suc, num, letra and
// hasta are the caller's values; the result holds the outputs. A letter that
// is not a voucher letter throws ErrorNumeracion.
EleccionTalonario ElegirTalonario(ConexionDatos& c, const QString& tc, const QString& suc, const QString& num,
                                  const QString& letra, const QString& fecha, const QString& unegocio,
                                  const QString& hasta);

// The same choice among books already read (every book of the type, in book order).
EleccionTalonario ElegirTalonarioEntre(const QList<LibroTalonario>& libros, const QString& tc, const QString& suc,
                                       const QString& num, const QString& letra, const QString& fecha,
                                       const QString& unegocio, const QString& hasta);

// Stock vouchers: their numbers are moved past V_MV_STOCK's rows.
const QStringList& TiposDeStock();
// Types whose numbers are revised against rows other than entry lines
// (trips, stock vouchers) or not against entry lines at all (OC).
bool RevisionPropia(const QString& tc);

QString MensajeAgotados(const QString& tc);
QString MensajeSinTalonario();
// Throws ErrorNumeracion for a letter that is not a voucher letter.
[[noreturn]] void LetraNoValida(const QString& letra);
// Setting NUM_<type> read on a given connection.
QString TCNumeracionEn(ConexionDatos& c, const QString& tc);

} // namespace ast::detalle

namespace ast::detalle {

// The number moved past the vouchers already stored (trips, stock vouchers,
// purchase orders, entry lines). `pasarControles` tells that the proposed
// number has no entry lines and is still to be moved past the numbers
// recorded as taken (control rows).
struct NumeroRevisado {
    QString num;
    bool pasarControles = false;
};
NumeroRevisado RevisarNumero(ConexionDatos& c, const QString& tc, const QString& suc, const QString& num,
                             const QString& letra);

// Whether the control table records the number as taken (by the numbering
// type's stored code).
bool ExisteControl(ConexionDatos& c, const QString& tipo, const QString& suc, const QString& num, const QString& L);
// From `revisado` on, the first number neither recorded as taken nor, past
// `revisado` itself, with entry lines; above 99999999 when none is left.
qint64 PasarNumerosTomados(ConexionDatos& c, const QString& tipo, const QString& tc, const QString& suc,
                           qint64 revisado, const QString& letra);

bool ExisteComprobanteContableEn(ConexionDatos& c, const QString& tc, const QString& suc, const QString& num,
                                 const QString& letra, QString& mesYAsiento, const QString& cuenta);

} // namespace ast::detalle
