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

// Whether the save wrote a receipt, or may have, or found a balance other
// than the one shown: the route on screen no longer is the database's.
bool GrabacionCambioLaRuta(const ResultadoGrabacion& resultado);

// After a save that did not end cleanly, when the route cannot be read
// again (the link is gone): the documents whose receipts were saved are
// unchecked and show the balance left by what their receipt applied, so a
// second save does not collect them twice; those whose receipt may have been
// saved (a link lost with its COMMIT) are unchecked too, and those found
// already collected show the balance read under the lock. The totals row
// follows. Returns how many were unchecked.
int DesmarcarGrabados(PlanillaRuta& planilla, const ResultadoGrabacion& resultado);

// After a save that did not end cleanly, the route read again into `nueva`:
// each document checked in `anterior` and not saved (nor possibly saved, nor
// found already collected) is checked again with its amount and concept
// while its balance is the one it was marked against. Returns those whose
// balance changed meanwhile, left unchecked ("FC 0001-00000101 A").
QStringList ConservarMarcas(PlanillaRuta& nueva, const PlanillaRuta& anterior, const ResultadoGrabacion& resultado);

// Whether the salesman and date fields still show the route the lists were
// loaded for (codes compared in their stored form, dates as dates). The save
// refuses when they do not: its receipts would be filed under another route.
bool CamposDeLaRuta(const PlanillaRuta& planilla, const QString& vendedor, const QString& fecha);

// The operator's message when the fields no longer match the loaded route;
// `consecuencia` says what was not done (by default, the save's).
QString MensajeRutaCambiada(const PlanillaRuta& planilla, const QString& consecuencia = QString());
