#pragma once
// From the loaded route to the save and back: the checked documents of the
// documents list as the save takes them, and the check marks of the
// documents whose receipts were saved.

#include "cobranza.h"
#include "filas_ruta.h"

struct ResultadoGrabacion;

// One document row as the save takes it (the totals row gives an empty key).
CobranzaAGrabar CobranzaDeFila(const FilaDocumento& fila);

// Every checked document, in list order, whatever its collected amount (the
// save tells the operator of those not above zero); never the totals row.
CobranzasAGrabar CobranzasAGrabarDe(const PlanillaRuta& planilla);

// After a save that did not end cleanly the form keeps its lists: the
// documents whose receipts were saved are unchecked there, so a second
// save does not collect them twice; so are those whose receipt may have been
// saved (a link lost with its COMMIT), until the route is loaded again.
// Returns how many were unchecked.
int DesmarcarGrabados(PlanillaRuta& planilla, const ResultadoGrabacion& resultado);

// Whether the salesman and date fields still show the route the lists were
// loaded for (codes compared in their stored form, dates as dates). The save
// refuses when they do not: its receipts would be filed under another route.
bool CamposDeLaRuta(const PlanillaRuta& planilla, const QString& vendedor, const QString& fecha);

// The operator's message when the fields no longer match the loaded route;
// `consecuencia` says what was not done (by default, the save's).
QString MensajeRutaCambiada(const PlanillaRuta& planilla, const QString& consecuencia = QString());
