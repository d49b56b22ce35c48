#pragma once
// Entry points of the cash box for the settlement's main form.
//
//   "+ Gasto" / Ctrl+G: CargarGasto(this, salesman, date), then reload the
//   route's lists. Opens "Movimientos de Caja" for a route expense: the
//   expense type (EQU_CYB_CreditoCaja), the cash account (MedioDePagoContado;
//   none when the setting or its account is missing), the route date (fixed)
//   and the concept "Gastos Reparto Vendedor <code>". Returns how many
//   movements were saved while it was open.
//
//   "Billetes": AbrirConteoBilletes(this, salesman, date). Opens "Conteo de
//   Billetes" for the salesman's cash box and the route date; gCaja holds
//   the salesman code only while the count is open (GuardaCaja restores it
//   on every way out).

#include <QString>

class QWidget;

namespace caja {

int CargarGasto(QWidget* padre, const QString& vendedor, const QString& fecha);
void AbrirConteoBilletes(QWidget* padre, const QString& vendedor, const QString& fecha);

// Puts a cash box into gCaja for its own lifetime.
class GuardaCaja {
public:
    explicit GuardaCaja(const QString& caja);
    ~GuardaCaja();
    GuardaCaja(const GuardaCaja&) = delete;
    GuardaCaja& operator=(const GuardaCaja&) = delete;

private:
    QString previa_;
};

} // namespace caja
