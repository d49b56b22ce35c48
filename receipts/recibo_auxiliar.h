#pragma once
// Print data of a receipt (CB, CBCT, CBFP) or a payment order (PG, PGFP,
// OPG): the work rows of AUX_MV_CPTE, each row an applied document on the
// left and one payment mean of the voucher's entry on the right, then the
// further applications, blank rows up to the lines of a copy, the copies
// (TIPO holds the copy number) and the report formulas.
//
// A fill is one transaction under this workstation's print key: a failed
// statement leaves nothing of it and names the step; a voucher with neither
// applications nor entry lines is reported, not printed empty. Another
// workstation's rows are never read, counted or copied.

#include "moneda.h"
#include "soporte_impresion.h"

#include <QString>
#include <QStringList>

class ConexionDatos;

namespace recibos {

struct PedidoRecibo {
    QString tc;                 // CB, CBCT, CBFP, PG, PGFP, OPG (any case, blanks around)
    QString sucursal, numero, letra;
    QString cuenta;             // not blank: applied documents of this account only
    int copiasPorPagina = 1;
    int itemsPorPagina = -1;    // lines of one copy; -1: no blank rows
    Impresion::ClaveImpresion clave = Impresion::ClaveImpresion::Actual();
};

// The running totals of a fill, for the formulas and the tests.
struct TotalesRecibo {
    Moneda importeCpte, aplicado, saldo, mediosPago;
    Moneda retIva, retOtras, retSuss, retIibb, retGanancias, descuentos;
    QString concepto;
    Moneda Anticipo() const {
        return mediosPago + descuentos + retGanancias + retIibb + retIva + retOtras + retSuss - aplicado;
    }
};

struct ResultadoRecibo {
    bool ok = false;
    bool vacio = false;         // neither applications nor entry lines: nothing to print
    QString paso;               // the step that failed
    QString error;              // its message
    QStringList formulas;       // the twelve report formulas, in order
    TotalesRecibo totales;
    int layout = 0;             // 1: applications drive the rows; 2: entry lines do
    bool avisado = false;       // a failure the operator was shown (Abort/Retry/Ignore) and left
    int respuesta = 0;          // and the answer it got
    QString Motivo() const;     // the operator's text when not ok
};

bool EsRecibo(const QString& tc);       // CB, CBCT, CBFP
bool EsPago(const QString& tc);         // PG, PGFP, OPG
bool EsCreditoDelCliente(const QString& tc); // NC, NCFP, CB, CBCT, CBFP: the customer's credits

ResultadoRecibo GeneraAuxiliarRecibo_PagoCobranza(ConexionDatos& c, const PedidoRecibo& pedido);

// "Prm_X = 'value'" with the value's apostrophes doubled.
QString FormulaReporte(const QString& nombre, const QString& valor, const QString& igual = " = ");
// The words of an amount in proper case ("Mil Doscientos Pesos Con 50/100").
QString PalabrasImporte(const Moneda& importe);

} // namespace recibos
