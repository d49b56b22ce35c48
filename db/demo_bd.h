#pragma once
// Demo data: a small company with today's routes, and large generated sets
// for benchmarks (set-based statements, so a million vouchers take seconds).

#include "conexiondatos.h"

#include <QDate>

namespace DemoBD {
// Password of the demo users (documented in the README).
QString ClaveDemo();
// Loads the demo company once; does nothing when the database already has users.
void Cargar(ConexionDatos& c, const QDate& hoy = QDate::currentDate());
// The voucher detail page's demo (lines, tasks, history, applications both
// ways, an order note's preparation, a budget's work order, a stock
// reception) over the demo company; once, and only when it is loaded.
void CargarVisor(ConexionDatos& c, const QDate& hoy = QDate::currentDate());
// The receipt and payment order to print (cash, cheque, card, retentions and
// applications) over the demo company; once, and only when it is loaded.
void CargarRecibos(ConexionDatos& c, const QDate& hoy = QDate::currentDate());
// Adds what the drill-down viewers read (a purchase order with its reception
// reports, a payment order with cheque, transfer and card lines, their
// history) over the demo company; once, and only when it is loaded.
void CargarDesglose(ConexionDatos& c, const QDate& hoy = QDate::currentDate());
// Salesman 5's route of the demo's day with the shapes the other routes
// lack (vouchers in dollars and euros, their route receipts, a dollar
// proforma and its receipt, an electronic credit invoice, a header discount,
// a ticket-invoice, cash movements, a dollar cash account and its count);
// apart from Cargar, whose tests count its rows and entry numbers. Once, and
// only when the demo is loaded.
void CargarDivisas(ConexionDatos& c, const QDate& hoy = QDate::currentDate());
// The day the demo's routes carry (that of its invoice A 0001-00000102);
// invalid when the database holds no demo.
QDate DiaDeLaDemo(ConexionDatos& c);

// A SQLite demo whose routes are of a day before `hoy` is kept aside, its
// files renamed "<name>-<yyyymmdd>" (the administration file with it, so it
// still opens under that name), and `c` reconnects to a new, empty file for
// today's demo. Anything else is left as it is: another engine, a database
// that holds no demo or today's, and a file another program has open.
struct Renovacion {
    enum class Resultado { SinCambio, Guardada, EnUso };
    Resultado resultado = Resultado::SinCambio;
    QDate dia;         // the demo's day
    QString guardada;  // where the old demo is now
};
Renovacion GuardarDemoAnterior(ConexionDatos& c, const QDate& hoy = QDate::currentDate());

// Adds generated customers, vouchers and a route of `ruta` documents today
// (and `articulos` articles); names are built from lists of real-looking
// surnames, first names, trades and streets.
void CargarGrande(ConexionDatos& c, int clientes, int comprobantes, int ruta,
                  const QDate& hoy = QDate::currentDate(), int articulos = 0);
}
